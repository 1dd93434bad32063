#pragma once
#include <string_view>

namespace brakka {

struct Game;

double bscale(const Game& g);
int hp_scale(const Game& g, int base);
int spawn_count(const Game& g);
void spawn_enemy(Game& g, std::string_view ekey = {});
void spawn_boss(Game& g, int wv);
void next_wave_spawn(Game& g);

}  // namespace brakka
