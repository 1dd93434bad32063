#pragma once
#include "combat/combat_types.h"

namespace brakka {

struct Game;

inline constexpr double RETURN_SPEED = BULLET_SPEED * 1.2;
inline constexpr double GRAVITY_PULL = 0.12;
inline constexpr double BULLET_MARGIN = 40;

void update_player_bullets(Game& g, double dt);
// The player-bullet pass, then the enemy-bullet pass.
void update_bullets(Game& g, double dt);

}  // namespace brakka
