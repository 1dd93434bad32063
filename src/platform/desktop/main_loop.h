#pragma once
// The program's life once the platform is up: start-up, then each frame begin_frame → poll →
// iterate → draw → pace → present until the game stops running.
#include <cstdint>

#include "base/clock.h"
#include "platform/desktop/window.h"

namespace brakka {

// Plays one program run on `platform` and returns the process's exit status.
int play(Platform& platform, Clock& clock, std::uint64_t seed);

}  // namespace brakka
