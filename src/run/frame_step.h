#pragma once
#include "core/game.h"

namespace brakka {

inline constexpr double REGEN_CHANCE = 0.01;
inline constexpr int ENDURE_WAVE = 50;
inline constexpr int LAST_WAVE = 100;

// One frame of a run in GAME, sub-steps in their fixed order; ends by drawing the scene.
void frame_step(Game& g);

}  // namespace brakka
