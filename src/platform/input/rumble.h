#pragma once
// The rumble: a pad shakes when the player loses hit points, harder and longer for a life.
#include <SDL.h>

#include "platform/input/pad_view.h"

namespace brakka {

// A hit felt on the pad in use, at a strength of 0 to 1 for a number of milliseconds: short for hit
// points lost, stronger and longer for a life (the Phoenix's revival and the hit that ends the run
// count as one).
inline constexpr double HIT_RUMBLE = 0.4;
inline constexpr Uint32 HIT_RUMBLE_MS = 120;
inline constexpr double LIFE_RUMBLE = 0.9;
inline constexpr Uint32 LIFE_RUMBLE_MS = 400;

static_assert(LIFE_RUMBLE > HIT_RUMBLE && LIFE_RUMBLE_MS > HIT_RUMBLE_MS,
              "a lost life is felt stronger and longer than lost hit points");
static_assert(HIT_RUMBLE > 0 && LIFE_RUMBLE <= 1.0, "strengths are shares of the motors' full speed");

struct Rumble {
    double strength = 0;
    Uint32 ms = 0;
    bool operator==(const Rumble&) const = default;
};
// The rumble for what changed between two views a frame apart; none when nothing was lost.
Rumble rumble_for(const PadView& before, const PadView& now);

}  // namespace brakka
