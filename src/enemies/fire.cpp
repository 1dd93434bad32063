#include "enemies/fire.h"

namespace brakka {

void enemy_fire(Game&, double, double, Colour, PAT, bool) {}
void update_enemy_bullets(Game&) {}

}  // namespace brakka
