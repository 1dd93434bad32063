#pragma once
#include <vector>

#include "combat/combat_types.h"

namespace brakka {

struct Game;
struct Enemy;

inline constexpr int PLAYER_HIT_R = 10;
// A player bullet hits an enemy or a boss whose centre is closer than these (pixels).
inline constexpr double BULLET_ENEMY_HIT_R = 17;
inline constexpr double BULLET_BOSS_HIT_R = 26;
inline constexpr double INVUL_AFTER_HIT = 0.55;

void collisions(Game& g);

// The enemies' positions in list order, in the game's scratch storage; valid until an enemy moves
// or the list changes. A removed enemy keeps its place, marked, so indices match `enemies`.
std::vector<EnemyPos>& pack_enemy_positions(Game& g);
void damage_player(Game& g, int dmg);

// An ordinary enemy's death, the same whatever killed it: marked removed (the pass under way
// compacts the list at its end), one point, the achievement hook of the kind of kill, then the
// kill drop where the enemy lies.
void kill_enemy(Game& g, Enemy& e, void (*hook)(Game&));

}  // namespace brakka
