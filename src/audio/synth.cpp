#include "audio/synth.h"

namespace brakka {

std::vector<std::int16_t> make_tone(double, double, double) { return {}; }
std::vector<std::int16_t> make_melody(const std::vector<std::pair<double, double>>&, double) { return {}; }

}  // namespace brakka
