#include "combat/bullets.h"

#include "enemies/fire.h"

namespace brakka {

void update_player_bullets(Game&, double) {}
void update_bullets(Game& g, double dt) {
    update_player_bullets(g, dt);
    update_enemy_bullets(g);
}

}  // namespace brakka
