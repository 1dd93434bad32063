#pragma once
#include "enemies/enemy_types.h"

namespace brakka {

struct Game;

// One volley from a source at (x, y) with colour c.
void enemy_fire(Game& g, double x, double y, Colour c, PAT pat, bool boss = false);
inline void enemy_fire(Game& g, const Enemy& e, PAT pat) { enemy_fire(g, e.x, e.y, e.color, pat, false); }
inline void enemy_fire(Game& g, const Boss& b, PAT pat) { enemy_fire(g, b.x, b.y, b.color, pat, true); }
void update_enemy_bullets(Game& g);

}  // namespace brakka
