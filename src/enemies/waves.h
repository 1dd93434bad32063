#pragma once
#include <span>
#include <string_view>

namespace brakka {

struct Game;

double bscale(const Game& g);
int hp_scale(const Game& g, int base);
int spawn_count(const Game& g);
void spawn_enemy(Game& g, std::string_view ekey = {});
void spawn_boss(Game& g, int wv);
void next_wave_spawn(Game& g);

// Where the keys of a wave's enemies come from.
enum class WaveKeys {
    listed,  // a uniform draw from the row's own keys
    elites,  // a uniform draw from the keys of ELITES
    pools,   // none: spawn_enemy draws from the current wave's pools
};

// One kind of ordinary wave: the first row whose bound lies above the wave's roll is taken.
struct WaveKind {
    double below;                       // the roll in [0, 1) that picks this row is below this
    std::string_view name;              // current_alt_wave; empty for a plain wave
    double factor;                      // the wave's size is S × factor × difficulty, cut toward zero
    WaveKeys keys;
    std::span<const char* const> list;  // the keys of a listed row
};

const WaveKind& wave_kind_of_roll(double roll);

}  // namespace brakka
