/*
 * Declares the heads-up display pass that draw_game runs after the player and before the toasts.
 */
#pragma once

namespace brakka {

struct Game;

inline constexpr int DISPLAY_LIMIT = 6;

void draw_hud(Game& g);

}  // namespace brakka
