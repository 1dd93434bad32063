#pragma once
// Pure synthesis: sample buffers from sine tones.
#include <cstdint>
#include <utility>
#include <vector>

namespace brakka {

inline constexpr int SAMPLE_RATE = 22050;

std::vector<std::int16_t> make_tone(double freq = 440, double ms = 120, double volume = 0.25);
std::vector<std::int16_t> make_melody(const std::vector<std::pair<double, double>>& pattern, double vol = 0.12);

}  // namespace brakka
