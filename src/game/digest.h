#pragma once
// A 64-bit fingerprint of everything a run consists of: the player, every entity list, the wave,
// the screen state, the settings, the achievements and toasts, and the random generator's state.
// Two Games fed the same seed, clock and input must agree on it at every frame.
#include <cstdint>

#include "game/game.h"

namespace brakka {

std::uint64_t run_digest(const Game& g);

}  // namespace brakka
