// format_real's texts where the C++ library has no floating-point to_chars (the WebAssembly
// build) against std::to_chars's, here with both in one native program: this file is built with
// BRAKKA_NO_FLOAT_TO_CHARS, so brakka::format_real is the fallback, and std::to_chars the truth.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "base/numbers.h"

namespace {

// What the desktop's format_real gives, written out from std::to_chars.
std::string reference(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buf[64];
    const double ax = std::fabs(x);
    const auto r = (ax != 0.0 && (ax >= 1e16 || ax < 1e-4))
                       ? std::to_chars(buf, buf + sizeof buf, x)
                       : std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

TEST(FormatRealFallback, TextsTheGameShows) {
    const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.5, 16.8, 16.799999999999997, 0.30000000000000004,
                            100.0, 1234.5, 9999999999999998.0, 1e15, 1e16, 1.5e16, 123456789012345678.0,
                            1e-4, 9.9e-5, 1e-5, 1.234e-7, 5e-324, 1.7976931348623157e308, 2.0 / 3.0, 1e22, 1e21,
                            0.001, 0.0001, 33.333333333333336, NAN, INFINITY, -INFINITY};
    for (double x : cases) EXPECT_EQ(brakka::format_real(x), reference(x)) << "for " << x;
}

// Random bit patterns cover every exponent; random "nice" numbers the short texts.
TEST(FormatRealFallback, AgreesOnRandomDoubles) {
    std::mt19937_64 rng(12345);
    int differ = 0;
    for (int i = 0; i < 200000 && differ < 10; ++i) {
        const std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (i % 2) x = static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000) / std::pow(10.0, rng() % 8);
        const std::string got = brakka::format_real(x), want = reference(x);
        if (got != want) {
            ++differ;
            ADD_FAILURE() << "for " << x << ": " << got << " instead of " << want;
        }
    }
}

}  // namespace
