#include "base/numbers.h"

#include <charconv>
#include <cstdio>

namespace brakka {

std::string format_real(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buf[64];
    // Plain (non-exponent) shortest form keeps screen texts like "16.799999999999997".
    double ax = std::fabs(x);
    std::to_chars_result res;
    if (ax != 0.0 && (ax >= 1e16 || ax < 1e-4)) {
        res = std::to_chars(buf, buf + sizeof buf, x);
    } else {
        res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    }
    std::string s(buf, res.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string format_fixed1(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", x);
    return buf;
}

}  // namespace brakka
