#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "base/numbers.h"
#include "base/pmath.h"

using namespace brakka;

namespace {

constexpr double PI = std::numbers::pi;
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr double DENORM_MIN = std::numeric_limits<double>::denorm_min();
constexpr double DBL_MAX_ = std::numeric_limits<double>::max();
// Where sin and cos stay exact: n * pi/2 with |n| < 2^20.
constexpr double EXACT_ANGLE_LIMIT = 0x1.0p20 * (PI / 2);

struct Args {
    double y, x;
};

// A double of random sign, mantissa and a binary exponent in [lo, hi].
double random_double(std::mt19937_64& gen, int lo, int hi) {
    std::uniform_int_distribution<int> e(lo, hi);
    const double m = 1.0 + static_cast<double>(gen() >> 12) * 0x1.0p-52;
    return (gen() & 1 ? -1.0 : 1.0) * std::ldexp(m, e(gen));
}

// Angles as the game makes them and far beyond: both directions around the circle, the
// pattern tables' degrees, an hour of timers, far multiples of pi and pi/2 and their neighbours,
// random magnitudes, tiny ones, zeros, infinities and NaN.
std::vector<Args> angles() {
    std::vector<Args> v;
    constexpr int GRID = 100000;
    for (int i = 0; i <= GRID; ++i) v.push_back({-8 * PI + i * (16 * PI / GRID), 0});
    for (int deg = -720; deg <= 720; ++deg) {
        v.push_back({to_radians(deg), 0});
        v.push_back({to_radians(deg + 0.5), 0});
    }
    for (int frame = 0; frame < 60 * 3600; frame += 7) {
        const double t = frame / 60.0;
        for (double rate : {1.5, 2.0, 3.0}) v.push_back({rate * t, 0});
    }
    std::mt19937_64 gen(30);
    for (int i = 0; i < 20000; ++i) {
        const double n = static_cast<double>(static_cast<std::int64_t>(gen() % (1u << 20)) - (1 << 19));
        for (double m : {n * (PI / 2), n * PI}) {
            if (std::fabs(m) >= EXACT_ANGLE_LIMIT) continue;
            v.push_back({m, 0});
            v.push_back({std::nextafter(m, INF), 0});
            v.push_back({std::nextafter(m, -INF), 0});
        }
    }
    for (int i = 0; i < 50000; ++i) v.push_back({random_double(gen, -60, 20), 0});
    for (double x : {0x1.0p-26, 0x1.0p-27, 0x1.0p-28, 0x1.0p-500, 1e-300, DENORM_MIN, 0.0, INF, NAN_}) {
        v.push_back({x, 0});
        v.push_back({-x, 0});
    }
    return v;
}

// Pairs of random magnitudes from the smallest subnormal to the largest double, each side drawn
// apart (so one may be tiny next to the other), and pairs within a few orders of one.
void add_magnitude_pairs(std::vector<Args>& v, std::mt19937_64& gen) {
    for (int i = 0; i < 100000; ++i) {
        const double y = random_double(gen, -1074, 1023);
        const double x = random_double(gen, -1074, 1023);
        v.push_back({y, x});
        const double near_y = random_double(gen, -40, 40);
        const double near_x = random_double(gen, -40, 40);
        v.push_back({near_y, near_x});
    }
}

// Pairs for atan2: every direction at radii from tiny to huge, the game's offsets in pixels,
// random magnitudes each way (tiny and huge ratios), zeros, infinities and NaN in each place.
std::vector<Args> directions() {
    std::vector<Args> v;
    for (int i = 0; i < 20000; ++i) {
        const double a = -PI + i * (2 * PI / 20000);
        for (double r : {1e-300, 1e-5, 1.0, 640.0, 1e6, 1e300}) v.push_back({r * std::sin(a), r * std::cos(a)});
    }
    std::mt19937_64 gen(31);
    std::uniform_int_distribution<int> pixels(-1000, 1000);
    std::uniform_real_distribution<double> offset(-2000.0, 2000.0);
    for (int i = 0; i < 50000; ++i) {
        const double y = pixels(gen);
        const double x = pixels(gen);
        v.push_back({y, x});
        const double fy = offset(gen);
        const double fx = offset(gen);
        v.push_back({fy, fx});
    }
    add_magnitude_pairs(v, gen);
    const double special[] = {0.0, -0.0, 1.0, -1.0, DENORM_MIN, -DENORM_MIN, DBL_MAX_, -DBL_MAX_, INF, -INF, NAN_, 1e-300, 1e300};
    for (double y : special)
        for (double x : special) v.push_back({y, x});
    return v;
}

// Pairs for hypot: distances on the play field, random magnitudes each way (one side tiny next
// to the other too), subnormals, the largest doubles, zeros, infinities and NaN.
std::vector<Args> lengths() {
    std::vector<Args> v;
    std::mt19937_64 gen(32);
    std::uniform_real_distribution<double> offset(-2000.0, 2000.0);
    std::uniform_int_distribution<int> pixels(-2000, 2000);
    for (int i = 0; i < 100000; ++i) {
        const double y = offset(gen);
        const double x = offset(gen);
        v.push_back({y, x});
        const double py = pixels(gen);
        const double px = pixels(gen);
        v.push_back({py, px});
    }
    add_magnitude_pairs(v, gen);
    const double special[] = {0.0, -0.0, 3.0, -4.0, DENORM_MIN, 0x1.0p-1022, DBL_MAX_, -DBL_MAX_, INF, -INF, NAN_, 1e-300, 1e300};
    for (double y : special)
        for (double x : special) v.push_back({y, x});
    return v;
}

}  // namespace

// ---- the reference: the true value to far more bits than a double holds ----

// long double carries at least 64 bits of mantissa here (x87 on x86-64, 113 on arm64), eleven
// beyond a double's. The C library's sinl, cosl, atan2l and hypotl are within a few of its ulps,
// and sinl and cosl reduce by pi/2 with as many bits of pi as the argument needs: the reference
// lies within 1/256 of a double's ulp of the true value.
static_assert(std::numeric_limits<long double>::digits >= 64, "the reference needs a wider long double");

namespace {

// The spacing of doubles at the magnitude of v (a normal double's ulp, the subnormals' below).
long double double_ulp_at(long double v) {
    const long double a = std::fabs(v);
    if (a < std::numeric_limits<double>::min()) return std::numeric_limits<double>::denorm_min();
    return std::ldexp(1.0L, std::ilogb(a) - (std::numeric_limits<double>::digits - 1));
}

// How far `ours` lies from the reference, in ulps of a double there. A reference that rounds to
// an infinity or NaN must be met exactly (0, or infinitely far).
long double ulps_from(double ours, long double reference) {
    const double rounded = static_cast<double>(reference);
    if (!std::isfinite(rounded)) {
        const bool same = std::isnan(rounded) ? std::isnan(ours) : ours == rounded;
        return same ? 0.0L : std::numeric_limits<long double>::infinity();
    }
    if (!std::isfinite(ours)) return std::numeric_limits<long double>::infinity();
    return std::fabs(static_cast<long double>(ours) - reference) / double_ulp_at(reference);
}

}  // namespace

// The reference's own accuracy, at points whose values are known to 30 digits. A reference
// that reduced by a double's pi would give 0 for sin of the double nearest pi, and no digit of
// sin(1e22).
TEST(PortableMath, TheReferenceIsTrueToFarMoreBitsThanADouble) {
    struct Case {
        const char* what;
        long double got, want;
    };
    const Case cases[] = {
        {"sin(double pi)", std::sin(static_cast<long double>(PI)), 1.224646799147353177226065932274997997e-16L},
        {"cos(double pi/2)", std::cos(static_cast<long double>(PI / 2)), 6.123233995736765886130329661375001465e-17L},
        {"sin(1e22)", std::sin(1e22L), -0.8522008497671888017727058937530293683L},
        {"sin(1)", std::sin(1.0L), 0.8414709848078965066525023216302989996L},
        {"atan2(1, 3)", std::atan2(1.0L, 3.0L), 0.3217505543966421934014046143586613190L},
        {"hypot(1, 1)", std::hypot(1.0L, 1.0L), 1.414213562373095048801688724209698079L},
    };
    for (const Case& c : cases) EXPECT_LT(std::fabs(c.got - c.want) / double_ulp_at(c.want), 0x1.0p-10L) << c.what;
}

// The largest error against the reference over each sweep, in ulps, and the share of results
// that are not the reference rounded to a double. The bound is the header's promise, under one
// ulp of the true value (less the reference's own 1/256). The figures are what was measured on
// x86-64 (sin 0.757 ulp, cos 0.745, atan2 0.779, hypot 0.500; 0.87 %, 0.89 %, 0.24 % and
// 0.015 % not the nearest double) and catch an error that grows while still within the promise.
TEST(PortableMath, WithinOneUlpOfTheTrueValue) {
    struct Case {
        const char* name;
        double (*ours)(Args);
        long double (*reference)(Args);
        std::vector<Args> (*sweep)();
        double measured_worst_ulps;
        double measured_share_not_nearest;
    };
    const Case cases[] = {
        {"sin", [](Args a) { return pmath::sin(a.y); }, [](Args a) { return std::sin(static_cast<long double>(a.y)); }, angles, 0.76, 0.0087},
        {"cos", [](Args a) { return pmath::cos(a.y); }, [](Args a) { return std::cos(static_cast<long double>(a.y)); }, angles, 0.75, 0.0090},
        {"atan2", [](Args a) { return pmath::atan2(a.y, a.x); },
         [](Args a) { return std::atan2(static_cast<long double>(a.y), static_cast<long double>(a.x)); }, directions, 0.78, 0.0024},
        {"hypot", [](Args a) { return pmath::hypot(a.y, a.x); },
         [](Args a) { return std::hypot(static_cast<long double>(a.y), static_cast<long double>(a.x)); }, lengths, 0.501, 0.00015},
    };
    for (const Case& c : cases) {
        long double worst = 0;
        Args worst_at{0, 0};
        std::size_t not_nearest = 0;
        const std::vector<Args> args = c.sweep();
        for (const Args& a : args) {
            const double ours = c.ours(a);
            const long double reference = c.reference(a);
            const long double d = ulps_from(ours, reference);
            if (ulps_from(ours, static_cast<double>(reference)) != 0) ++not_nearest;
            if (d > worst) {
                worst = d;
                worst_at = a;
            }
        }
        const double share = static_cast<double>(not_nearest) / static_cast<double>(args.size());
        std::printf("%-6s %zu arguments: worst %.6f ulp, %.4f %% not the nearest double\n", c.name, args.size(),
                    static_cast<double>(worst), 100 * share);
        EXPECT_LT(worst, 1 - 0x1.0p-8L) << c.name << " at (" << worst_at.y << ", " << worst_at.x << ")";
        EXPECT_LE(worst, c.measured_worst_ulps) << c.name;
        EXPECT_LE(share, 2 * c.measured_share_not_nearest + 0.001) << c.name;
    }
}

// What IEEE 754 prescribes exactly: signed zeros, infinities, NaN, the quadrants of atan2.
TEST(PortableMath, SpecialValuesExactly) {
    struct Case {
        const char* what;
        double got, want;
    };
    const Case cases[] = {
        {"sin(+0)", pmath::sin(0.0), 0.0},
        {"sin(-0)", pmath::sin(-0.0), -0.0},
        {"cos(-0)", pmath::cos(-0.0), 1.0},
        {"sin(tiny)", pmath::sin(1e-300), 1e-300},
        {"sin(inf)", pmath::sin(INF), NAN_},
        {"cos(-inf)", pmath::cos(-INF), NAN_},
        {"sin(NaN)", pmath::sin(NAN_), NAN_},
        {"atan2(+0, +0)", pmath::atan2(0.0, 0.0), 0.0},
        {"atan2(-0, +0)", pmath::atan2(-0.0, 0.0), -0.0},
        {"atan2(+0, -0)", pmath::atan2(0.0, -0.0), PI},
        {"atan2(-0, -1)", pmath::atan2(-0.0, -1.0), -PI},
        {"atan2(1, 0)", pmath::atan2(1.0, 0.0), PI / 2},
        {"atan2(-1, -0)", pmath::atan2(-1.0, -0.0), -PI / 2},
        {"atan2(1, 1)", pmath::atan2(1.0, 1.0), PI / 4},
        {"atan2(-1, -1)", pmath::atan2(-1.0, -1.0), -3 * PI / 4},
        {"atan2(inf, inf)", pmath::atan2(INF, INF), PI / 4},
        {"atan2(inf, -inf)", pmath::atan2(INF, -INF), 3 * PI / 4},
        {"atan2(1, -inf)", pmath::atan2(1.0, -INF), PI},
        {"atan2(-1, inf)", pmath::atan2(-1.0, INF), -0.0},
        {"atan2(-inf, 5)", pmath::atan2(-INF, 5.0), -PI / 2},
        {"atan2(NaN, 1)", pmath::atan2(NAN_, 1.0), NAN_},
        {"atan2(1, NaN)", pmath::atan2(1.0, NAN_), NAN_},
        {"hypot(3, -4)", pmath::hypot(3.0, -4.0), 5.0},
        {"hypot(-0, 0)", pmath::hypot(-0.0, 0.0), 0.0},
        {"hypot(max, max)", pmath::hypot(DBL_MAX_, DBL_MAX_), INF},
        {"hypot(NaN, inf)", pmath::hypot(NAN_, INF), INF},
        {"hypot(-inf, NaN)", pmath::hypot(-INF, NAN_), INF},
        {"hypot(NaN, 1)", pmath::hypot(NAN_, 1.0), NAN_},
        {"hypot(min, 0)", pmath::hypot(DENORM_MIN, 0.0), DENORM_MIN},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
            continue;
        }
        EXPECT_EQ(c.got, c.want) << c.what;
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << ": the sign of zero";
    }
}
