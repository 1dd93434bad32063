#pragma once

namespace brakka {

struct Game;

inline constexpr int PLAYER_HIT_R = 10;
inline constexpr double INVUL_AFTER_HIT = 0.55;

void collisions(Game& g);
void damage_player(Game& g, int dmg);

}  // namespace brakka
