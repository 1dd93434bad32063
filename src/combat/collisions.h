#pragma once

namespace brakka {

struct Game;

inline constexpr int PLAYER_HIT_R = 10;
// A player bullet hits an enemy or a boss whose centre is closer than these (pixels).
inline constexpr double BULLET_ENEMY_HIT_R = 17;
inline constexpr double BULLET_BOSS_HIT_R = 26;
inline constexpr double INVUL_AFTER_HIT = 0.55;

void collisions(Game& g);
void damage_player(Game& g, int dmg);

}  // namespace brakka
