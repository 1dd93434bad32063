#pragma once
#include "enemies/enemy_types.h"

namespace brakka {

struct Game;

EnemyDef E(std::string name, std::string glyph, Colour color, int hp, PAT pat, double delay, double spd, AI ai);
void build_enemies(Game& g);  // ENEMIES, then ELITES and ULTRAS derived from it
void build_bosses(Game& g);   // BOSSES as written (two phases each)
void ensure_three_phases_hard(Game& g);

}  // namespace brakka
