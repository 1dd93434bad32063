#include "base/numbers.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace brakka {

namespace {

#if defined(__cpp_lib_to_chars) && !defined(BRAKKA_NO_FLOAT_TO_CHARS)

// The shortest text that reads back as x: plain (fixed) or the shorter of plain and exponent.
std::string shortest_text(double x, bool fixed) {
    char buf[64];
    const std::to_chars_result res =
        fixed ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed) : std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

#else

// The same texts where the C++ library has no floating-point to_chars (the WebAssembly
// toolchain's): the fewest significant digits that read back as x, laid out as to_chars would.
std::string shortest_text(double x, bool fixed) {
    char buf[64];
    int p = 1;
    for (; p < 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, x);
        if (std::strtod(buf, nullptr) == x) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, x);
    const std::string e = buf;
    const bool negative = e[0] == '-';
    const std::size_t mark = e.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < mark; ++i)
        if (e[i] != '.') digits += e[i];
    const int exp = std::atoi(e.c_str() + mark + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string plain = negative ? "-" : "";
    if (exp >= n - 1) {
        // A whole number is written out exactly, every digit, as to_chars writes it.
        std::snprintf(buf, sizeof buf, "%.0f", x);
        plain = buf;
    } else if (exp >= 0) {
        plain += digits.substr(0, static_cast<std::size_t>(exp + 1)) + "." + digits.substr(static_cast<std::size_t>(exp + 1));
    } else {
        plain += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    }
    if (fixed) return plain;

    std::string sci = negative ? "-" : "";
    sci += digits.substr(0, 1);
    if (n > 1) sci += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    sci += tail;
    return plain.size() <= sci.size() ? plain : sci;
}

#endif

}  // namespace

std::string format_real(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    // Plain (non-exponent) shortest form keeps screen texts like "16.799999999999997".
    double ax = std::fabs(x);
    std::string s = shortest_text(x, !(ax != 0.0 && (ax >= 1e16 || ax < 1e-4)));
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string format_fixed1(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", x);
    return buf;
}

}  // namespace brakka
