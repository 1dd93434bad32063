#pragma once

namespace brakka {

struct Game;
struct Enemy;

inline constexpr int PLAYER_HIT_R = 10;
inline constexpr double INVUL_AFTER_HIT = 0.55;

void collisions(Game& g);
void damage_player(Game& g, int dmg);

// An ordinary enemy's death, the same whatever killed it: marked removed (the pass under way
// compacts the list at its end), one point, the achievement hook of the kind of kill, then the
// kill drop where the enemy lies.
void kill_enemy(Game& g, Enemy& e, void (*hook)(Game&));

}  // namespace brakka
