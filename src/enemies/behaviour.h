/*
 * Each per-frame update moves its movers, fires their volleys, then erases the dead.
 */
#pragma once
#include "enemies/enemy_types.h"

namespace brakka {

struct Game;

void update_enemy_ai(Game& g, Enemy& e, double dt);
void update_enemies(Game& g, double dt);
void update_boss_ai(Game& g, Boss& b, double dt);
void update_bosses(Game& g, double dt);

}  // namespace brakka
