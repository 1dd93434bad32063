#pragma once
#include "enemies/enemy_types.h"

namespace brakka {

struct Game;

void build_enemies(Game& g);  // ENEMIES, then ELITES and ULTRAS derived from it
void build_bosses(Game& g);   // BOSSES as written (two phases each)
void ensure_three_phases_hard(Game& g);

}  // namespace brakka
