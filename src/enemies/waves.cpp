#include "enemies/waves.h"

namespace brakka {

double bscale(const Game&) { return 1.0; }
int hp_scale(const Game&, int base) { return base; }
int spawn_count(const Game&) { return 0; }
void spawn_enemy(Game&, std::string_view) {}
void spawn_boss(Game&, int) {}
void next_wave_spawn(Game&) {}

}  // namespace brakka
