#pragma once
// The game's arithmetic conventions, in one place: floor division, remainders that take the
// divisor's sign, rounding half to even, truncation toward zero and the on-screen text of reals.
#include <cmath>
#include <concepts>
#include <type_traits>
#include <cstdint>
#include <numbers>
#include <string>

namespace brakka {

// Integer division rounding toward minus infinity (-7 // 2 == -4).
template <std::integral A, std::integral B>
constexpr std::common_type_t<A, B> floor_div(A a, B b) {
    using T = std::common_type_t<A, B>;
    T q = static_cast<T>(a) / static_cast<T>(b);
    if ((static_cast<T>(a) % static_cast<T>(b) != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Remainder with the sign of the divisor (-1 mod 5 == 4).
template <std::integral A, std::integral B>
constexpr std::common_type_t<A, B> py_mod(A a, B b) {
    using T = std::common_type_t<A, B>;
    T r = static_cast<T>(a) % static_cast<T>(b);
    if (r != 0 && ((r < 0) != (b < 0))) r += static_cast<T>(b);
    return r;
}

inline double py_mod(double a, double b) {
    double r = std::fmod(a, b);
    if (r != 0.0 && ((r < 0.0) != (b < 0.0))) r += b;
    return r;
}

// Angles: the tables give degrees, the trigonometry takes radians.
constexpr double to_radians(double deg) { return deg * (std::numbers::pi / 180.0); }
constexpr double to_degrees(double rad) { return rad * (180.0 / std::numbers::pi); }

// Round half to even (2.5 -> 2, 3.5 -> 4), as a whole number.
inline long long round_half_even(double x) { return static_cast<long long>(std::nearbyint(x)); }

// Cut toward zero; values beyond the integer range saturate instead of being undefined.
inline long long trunc_to_int(double x) {
    if (!(x == x)) return 0;
    if (x >= 9.2e18) return INT64_MAX;
    if (x <= -9.2e18) return INT64_MIN;
    return static_cast<long long>(x);
}

// A drawing coordinate: truncated toward zero and kept far from the int limits.
inline int to_pixel(double x) {
    if (!(x == x)) return 0;
    if (x > 1e9) return 1'000'000'000;
    if (x < -1e9) return -1'000'000'000;
    return static_cast<int>(x);
}

// Shortest text that reads back as the same double, always with a decimal point: "1.0", "0.55".
std::string format_real(double x);

// A real rounded to one digit after the point ("1.2" for 1.2000000000000002).
std::string format_fixed1(double x);

}  // namespace brakka
