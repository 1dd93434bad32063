#pragma once
#include "core/game.h"

namespace brakka {

inline constexpr int DISPLAY_LIMIT = 6;

void draw_hud(Game& g);

}  // namespace brakka
