#include "enemies/behaviour.h"

namespace brakka {

void update_enemy_ai(Game&, Enemy&, double) {}
void update_enemies(Game&, double) {}
void update_boss_ai(Game&, Boss&, double) {}
void update_bosses(Game&, double) {}

}  // namespace brakka
