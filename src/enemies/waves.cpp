/*
 * Turns the current wave number into enemies or a boss added to the game's lists. next_wave_spawn
 * reads g.wave, so the caller sets that first; every fifth wave goes to spawn_boss, and any other
 * wave rolls a WaveKind that decides the head count and where the keys come from. Each key then
 * passes through spawn_enemy, which copies the table row into a live Enemy and applies the wave
 * scaling. All randomness comes from g.rng, so adding, removing or reordering a draw changes
 * everything a seed produces afterwards.
 */
#include "enemies/waves.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "audio/audio.h"
#include "base/numbers.h"
#include "game/game.h"

namespace brakka {

// Grows by 0.018 per wave, giving 1.9 at wave 50, and stays at the 2.6 cap from wave 89 on.
double bscale(const Game& g) { return std::min(2.6, 1.0 + 0.018 * g.wave); }

// Adds one hit point per twelve full waves before any factor. Base 3 at wave 80 gives 3 + 6 = 9,
// then 11.25 cut to 11, then 14.85 cut to 14; a single combined factor would give 15.
int hp_scale(const Game& g, int base) {
    long long inc = base + std::max(0, floor_div(g.wave, 12));
    // From wave 80 both factors apply, each truncated on its own.
    if (g.wave >= 50) inc = trunc_to_int(static_cast<double>(inc) * 1.25);
    if (g.wave >= 80) inc = trunc_to_int(static_cast<double>(inc) * 1.35);
    return static_cast<int>(std::max(1LL, inc));
}

// Climbs to 47 at wave 40 and stays there until wave 49, when the second term first adds one.
int spawn_count(const Game& g) {
    int base = 7 + std::min(g.wave, 40);
    if (g.wave >= 45) base += floor_div(g.wave - 45, 4);
    return base;
}

namespace {

const EnemyDef* find_def(const Game& g, std::string_view key) {
    const std::string k(key);
    if (const EnemyDef* d = g.ENEMIES.find(k)) return d;
    if (const EnemyDef* d = g.ELITES.find(k)) return d;
    return g.ULTRAS.find(k);
}

// The tables a wave without a fixed key draws from; a table listed twice is twice as likely.
const OrderedMap<std::string, EnemyDef>& draw_pool(Game& g) {
    // Early waves return without a draw, so they use one random number request fewer per pooled
    // enemy than later ones.
    if (g.wave < 25) return g.ENEMIES;
    if (g.wave < 40) {
        const std::array<const OrderedMap<std::string, EnemyDef>*, 2> pools = {&g.ENEMIES, &g.ELITES};
        return *pools[g.rng.index(pools.size())];
    }
    if (g.wave < 60) {
        const std::array<const OrderedMap<std::string, EnemyDef>*, 2> pools = {&g.ELITES, &g.ULTRAS};
        return *pools[g.rng.index(pools.size())];
    }
    const std::array<const OrderedMap<std::string, EnemyDef>*, 3> pools = {&g.ELITES, &g.ULTRAS, &g.ULTRAS};
    return *pools[g.rng.index(pools.size())];
}

}  // namespace

void spawn_enemy(Game& g, std::string_view ekey) {
    std::string key(ekey);
    if (key.empty()) {
        // The table is chosen anew for each enemy, so one wave can mix tiers.
        const auto& table = draw_pool(g);
        if (table.empty()) return;
        key = table.entry(g.rng.index(table.size())).first;
    }
    const EnemyDef* def = find_def(g, key);
    if (!def) return;  // not a kind of any table: nothing to spawn

    const int W = g.canvas->width();
    // The inner max keeps the range valid on a canvas narrower than 100, where everything spawns
    // at x = 50.
    const long long x = g.rng.randint(50, std::max(50, W - 50));
    const long long y = g.rng.randint(40, 200);
    const int hp = hp_scale(g, def->hp);

    Enemy e;
    e.x = static_cast<double>(x);
    e.y = static_cast<double>(y);
    e.type = key;
    e.name = def->name;
    e.char_ = def->char_;
    e.color = def->color;
    e.hp = hp;
    e.max_hp = hp;
    e.pat = def->pat;
    // The wave factor bottoms out at 0.7 from wave 50, so a Whirl's 2.1 shrinks to 1.47 at most.
    e.delay = std::max(0.38, def->delay * std::max(0.7, 1 - 0.006 * g.wave));
    // The first volley is staggered against the unscaled delay, so late waves often open fire at once.
    const double r = g.rng.random();
    e.timer = r * def->delay;
    // Speed at most doubles, from wave 84 on; kinds with speed 0 stay at 0.
    e.spd = def->spd * (1 + std::min(1.0, 0.012 * g.wave));
    e.ai = def->ai;
    e.ai_t = 0.0;
    e.tx = static_cast<int>(x);
    e.ty = static_cast<int>(y);
    g.enemies.push_back(std::move(e));
}

void spawn_boss(Game& g, int wv) {
    const BossDef* def = g.BOSSES.find(wv);
    if (!def || def->ph.empty()) return;
    const BossPhase& p1 = def->ph.front();
    const int W = g.canvas->width();

    Boss b;
    b.x = floor_div(W, 2);
    b.y = 110;
    b.name = def->name;
    b.char_ = def->char_;
    b.color = def->color;
    // Boss health grows by 2% of the table value per wave and bypasses hp_scale: the Titan's 1440
    // becomes 2880 at wave 50.
    b.hp = static_cast<int>(trunc_to_int(def->hp * (1 + 0.02 * g.wave)));
    b.max_hp = b.hp;
    b.pat = p1.pat;
    b.delay = p1.delay;
    b.spd = p1.spd;
    b.timer = 0.0;
    b.phase = 0;
    // Points into the BOSSES row instead of copying it, so that row must outlive the boss.
    b.phases = &def->ph;
    b.ai = p1.ai;
    b.ai_t = 0.0;
    b.tx = floor_div(W, 2);
    b.ty = 110;
    b.quake = def->quake;
    g.bosses.push_back(std::move(b));
}

namespace {

// Number of enemies for a wave factor: S × factor, then × difficulty, cut toward zero.
int wave_size(int S, double factor, double D) { return static_cast<int>(trunc_to_int(S * factor * D)); }

// The key list must not be empty. The lists in use hold base keys only, so such waves stay free of
// elites and ultras however late they come.
void spawn_from(Game& g, int n, std::span<const char* const> keys) {
    for (int i = 0; i < n; ++i) {
        const char* key = keys[g.rng.index(keys.size())];
        spawn_enemy(g, key);
    }
}

void spawn_elites(Game& g, int n) {
    if (g.ELITES.empty()) return;
    for (int i = 0; i < n; ++i) {
        const std::string& key = g.ELITES.entry(g.rng.index(g.ELITES.size())).first;
        spawn_enemy(g, key);
    }
}

void spawn_pooled(Game& g, int n) {
    for (int i = 0; i < n; ++i) spawn_enemy(g);
}

// These arrays need static storage because the spans in WAVE_KINDS only refer to them.
constexpr std::array<const char*, 3> SWARM_KEYS = {"E", "H", "R"};
constexpr std::array<const char*, 2> SNIPER_KEYS = {"S", "C"};

// clang-format off
constexpr WaveKind WAVE_KINDS[] = {
    //  below  name       factor  keys               list
    {0.22,  "SWARM",   1.4,    WaveKeys::listed,  SWARM_KEYS},
    {0.38,  "ELITES",  1.1,    WaveKeys::elites,  {}},
    {0.5,   "SNIPERS", 0.9,    WaveKeys::listed,  SNIPER_KEYS},
    {0.66,  "HORDE",   1.6,    WaveKeys::pools,   {}},
    {1.0,   "",        1.0,    WaveKeys::pools,   {}},  // every other roll: a plain wave
};
// clang-format on

}  // namespace

const WaveKind& wave_kind_of_roll(double roll) {
    // Rows must stand in rising order of their bounds. A roll of 0.3 passes SWARM's 0.22 and stops
    // at ELITES' 0.38, so that kind comes up 16% of the time.
    for (const WaveKind& kind : WAVE_KINDS)
        if (roll < kind.below) return kind;
    return WAVE_KINDS[std::size(WAVE_KINDS) - 1];
}

void next_wave_spawn(Game& g) {
    // Cleared before the boss branch, so a boss wave does not keep the previous wave's name.
    g.current_alt_wave.clear();
    if (py_mod(g.wave, 5) == 0) {
        spawn_boss(g, g.wave);
        play_sfx(g, "boss");
        return;
    }

    const WaveKind& kind = wave_kind_of_roll(g.rng.random());
    g.current_alt_wave = kind.name;
    // At wave 12 and difficulty 1, a SWARM has 19 × 1.4 = 26.6, cut to 26 enemies.
    const int n = wave_size(spawn_count(g), kind.factor, g.settings.difficulty);
    switch (kind.keys) {
        case WaveKeys::listed: spawn_from(g, n, kind.list); break;
        case WaveKeys::elites: spawn_elites(g, n); break;
        case WaveKeys::pools: spawn_pooled(g, n); break;
    }
    play_sfx(g, "wave");
}

}  // namespace brakka
