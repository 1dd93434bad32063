#pragma once
// The window icon: the application icon rendered to 64 × 64 RGBA bytes and embedded at build time.
#include <cstddef>

namespace brakka {

inline constexpr int WINDOW_ICON_SIZE = 64;

const unsigned char* embedded_icon_data();
std::size_t embedded_icon_size();

}  // namespace brakka
