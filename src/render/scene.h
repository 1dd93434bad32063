#pragma once

namespace brakka {

struct Game;

// Draws the game scene and advances the two field effects (rings, black hole) by the wall clock.
void draw_game(Game& g);

}  // namespace brakka
