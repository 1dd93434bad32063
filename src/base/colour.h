/*
 * Holds red, green and blue as plain ints without a range check, plus shared constants; equality
 * compares all three channels.
 */
#pragma once
#include <cstdint>

namespace brakka {

struct Colour {
    int r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour WHITE{255, 255, 255};
inline constexpr Colour GRAY{150, 150, 150};
inline constexpr Colour CYAN{90, 210, 255};
inline constexpr Colour YELLOW{255, 220, 60};
inline constexpr Colour BLACK{0, 0, 0};

}  // namespace brakka
