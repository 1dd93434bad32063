#pragma once
#include <string_view>

namespace brakka {

// Characters as the reader sees them, not bytes: a UTF-8 continuation byte does not start one.
constexpr long long utf8_length(std::string_view s) {
    long long n = 0;
    for (const char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace brakka
