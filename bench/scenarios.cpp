#include "scenarios.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "enemies/fire.h"
#include "enemies/waves.h"
#include "items/pickups.h"
#include "run/frame_step.h"
#include "shell/shell.h"

namespace brakka::bench {

namespace {

constexpr double INVULNERABLE = 1e9;       // seconds: hits land but never count
constexpr int RESERVE_FLOOR = 1000;        // rounds kept in reserve for long runs
constexpr std::size_t PICKUPS_KEPT = 40;   // per list: loot that nobody collects
constexpr double REACH2 = 16.0 * 16.0;      // loot this close to the player would be taken
constexpr int BOSS_HP_FLOOR = 1000;        // GOD stays alive and in its third phase
constexpr int BOSS_HP_REFILL = 3000;       // below a third of 10500: third phase
constexpr double BULLET_BAND = 0.05;

// The peak player: the minigun and every passive that multiplies bullets or their work.
constexpr std::string_view PEAK_PASSIVES[] = {"W_MIN", "TRI", "PIE", "GRV", "LGT", "CLN", "TUR"};

// The parts of the player that loot changes.
bool same_kit(const Player& a, const Player& b) {
    return a.effects == b.effects && a.dmg == b.dmg && a.speed_mult == b.speed_mult && a.max_hp == b.max_hp &&
           a.armor == b.armor && a.vamp == b.vamp && a.luck == b.luck && a.ricochet == b.ricochet &&
           a.magnet == b.magnet && a.aura_slow == b.aura_slow && a.aura_r == b.aura_r && a.reflect == b.reflect &&
           a.golem == b.golem && a.regen == b.regen && a.phoenix == b.phoenix && a.clone_ch == b.clone_ch &&
           a.lives == b.lives && a.owned_weapons.size() == b.owned_weapons.size() &&
           a.owned_melee.size() == b.owned_melee.size() && a.actives.size() == b.actives.size();
}

void restore_kit(Player& p, const Player& kit) {
    p.effects = kit.effects;
    p.dmg = kit.dmg;
    p.speed_mult = kit.speed_mult;
    p.max_hp = kit.max_hp;
    p.hp = std::min(p.hp, static_cast<double>(kit.max_hp));
    p.armor = kit.armor;
    p.vamp = kit.vamp;
    p.luck = kit.luck;
    p.ricochet = kit.ricochet;
    p.magnet = kit.magnet;
    p.aura_slow = kit.aura_slow;
    p.aura_r = kit.aura_r;
    p.reflect = kit.reflect;
    p.golem = kit.golem;
    p.regen = kit.regen;
    p.phoenix = kit.phoenix;
    p.clone_ch = kit.clone_ch;
    p.lives = kit.lives;
    if (p.owned_weapons.size() != kit.owned_weapons.size()) p.owned_weapons = kit.owned_weapons;
    if (p.owned_melee.size() != kit.owned_melee.size()) p.owned_melee = kit.owned_melee;
    if (p.actives.size() != kit.actives.size()) p.actives = kit.actives;
}

// Everything loot can add that allocates when it is first taken: every active ability and every
// weapon unlock. A player at wave 99 has long collected them; the HUD then lists 28 actives.
void own_everything_loot_adds(Game& g) {
    for (const auto& [key, def] : g.actives) pick_active(g, key);
    for (const auto& [key, def] : g.powerups)
        if (!def.p.grant_weapon.empty() || !def.p.grant_melee.empty()) apply_passive(g, key);
}

}  // namespace

std::string_view name_of(Scenario s) {
    switch (s) {
        case Scenario::wave1: return "wave1";
        case Scenario::peak: return "peak";
        case Scenario::storm: return "storm";
        case Scenario::boss100: return "boss100";
    }
    return "?";
}

bool parse_scenario(std::string_view text, Scenario& out) {
    for (Scenario s : {Scenario::wave1, Scenario::peak, Scenario::storm, Scenario::boss100}) {
        if (name_of(s) == text) {
            out = s;
            return true;
        }
    }
    return false;
}

Load load_of(Scenario s) {
    switch (s) {
        case Scenario::wave1: return {8, 0, false};          // filled in from the wave rules
        case Scenario::peak: return {288, 3000, false};
        case Scenario::storm: return {288, 13000, false};
        case Scenario::boss100: return {0, 0, true};
    }
    return {};
}

World::World(Scenario s, int w, int h, bool sdl) : scenario_(s), load_(load_of(s)) {
    if (sdl) {
        fonts_ = std::make_unique<FontSet>();
        auto sdl_canvas = std::make_unique<SdlCanvas>(w, h, *fonts_);
        own_sdl_ = sdl_canvas.get();
        own_canvas_ = std::move(sdl_canvas);
    } else {
        auto rec = std::make_unique<RecordingCanvas>(w, h);
        rec->keep = false;
        own_canvas_ = std::move(rec);
    }
    game_ = std::make_unique<Game>(clock_, *own_canvas_, sound_, SEED);
    build();
}

World::World(Scenario s, Canvas& canvas) : scenario_(s), load_(load_of(s)) {
    game_ = std::make_unique<Game>(clock_, canvas, sound_, SEED);
    build();
}

World::~World() = default;

void World::build() {
    Game& g = *game_;
    startup(g);
    g.state = GS::GAME;
    g.last_time = clock_.now();
    Player& p = g.player;
    HeldKeys held;
    held.set(Key::Up);  // fire upward, toward the spawn band, for the whole run

    switch (scenario_) {
        case Scenario::wave1: {
            // A plain wave 1: S × D enemies from the wave's pools, as next_wave_spawn makes them.
            g.wave = 1;
            g.current_alt_wave.clear();
            const int n = static_cast<int>(trunc_to_int(spawn_count(g) * g.settings.difficulty));
            load_.enemies = static_cast<std::size_t>(n);
            for (int i = 0; i < n; ++i) spawn_enemy(g);
            break;
        }
        case Scenario::peak:
        case Scenario::storm: {
            // The largest wave the rules allow: HORDE at wave 99 with difficulty 3.0.
            g.settings.difficulty = 3.0;
            g.wave = 99;
            g.current_alt_wave = "HORDE";
            const int n = static_cast<int>(trunc_to_int(spawn_count(g) * 1.6 * g.settings.difficulty));
            load_.enemies = static_cast<std::size_t>(n);
            for (int i = 0; i < n; ++i) spawn_enemy(g);
            for (std::string_view key : PEAK_PASSIVES) apply_passive(g, key);
            own_everything_loot_adds(g);
            held.set(Key::Num3);  // the minigun
            break;
        }
        case Scenario::boss100: {
            // GOD at a third of its hit points: the first two frame steps take it to phase 3.
            g.wave = 100;
            spawn_boss(g, 100);
            g.bosses.back().hp = BOSS_HP_REFILL;
            for (const auto& [key, def] : g.powerups) apply_passive(g, key);
            for (const auto& [key, def] : g.actives) pick_active(g, key);
            held.set(Key::Num3);
            break;
        }
    }
    p.inv = INVULNERABLE;
    g.held = held;
    kit_ = p;
    restore_load();
}

void World::tick() {
    Game& g = *game_;
    clock_.advance(FRAME_DT);
    const double now = clock_.now();
    g.dt = now - g.last_time;
    g.last_time = now;
}

void World::frame_step_now() {
    frame_step(*game_);
    flush();
}

void World::flush() {
    if (own_sdl_) own_sdl_->flush();
}

void World::fire_volleys_until(std::size_t n) {
    Game& g = *game_;
    if (g.enemies.empty()) return;
    while (g.ebullets.size() < n) {
        volley_from_ = (volley_from_ + 1) % g.enemies.size();
        const Enemy& e = g.enemies[volley_from_];
        enemy_fire(g, e, e.pat);
    }
}

// Loot the player would take in the next frame step. The player's kit stays the scenario's:
// such loot is cleared away between frames instead.
bool loot_in_reach(const Game& g) {
    const double px = g.player.x, py = g.player.y;
    for (const auto* list : {&g.ppick, &g.apick, &g.hearts})
        for (const Pickup& it : *list)
            if ((it.x - px) * (it.x - px) + (it.y - py) * (it.y - py) < REACH2) return true;
    return false;
}

bool World::drifted() const {
    const Game& g = *game_;
    const auto lo = static_cast<std::size_t>(static_cast<double>(load_.ebullets) * (1 - BULLET_BAND));
    const auto hi = static_cast<std::size_t>(static_cast<double>(load_.ebullets) * (1 + BULLET_BAND));
    return g.enemies.size() < load_.enemies || (load_.ebullets && (g.ebullets.size() < lo || g.ebullets.size() > hi)) ||
           (load_.boss && (g.bosses.empty() || g.bosses.front().hp < BOSS_HP_FLOOR)) ||
           g.ppick.size() > PICKUPS_KEPT || g.apick.size() > PICKUPS_KEPT || g.hearts.size() > PICKUPS_KEPT ||
           g.player.weapon.reserve < RESERVE_FLOOR || g.state != GS::GAME || loot_in_reach(g) ||
           !same_kit(g.player, kit_);
}

void World::restore_load() {
    Game& g = *game_;
    while (g.enemies.size() < load_.enemies) spawn_enemy(g);
    if (load_.ebullets) {
        if (g.ebullets.size() > load_.ebullets) {
            // The oldest bullets go first: what is left is what would still be flying.
            const auto extra = static_cast<std::ptrdiff_t>(g.ebullets.size() - load_.ebullets);
            g.ebullets.erase(g.ebullets.begin(), g.ebullets.begin() + extra);
        }
        fire_volleys_until(load_.ebullets);
    }
    if (load_.boss) {
        if (g.bosses.empty()) spawn_boss(g, 100);
        if (g.bosses.front().hp < BOSS_HP_FLOOR) g.bosses.front().hp = BOSS_HP_REFILL;
    }
    const double px = g.player.x, py = g.player.y;
    for (auto* list : {&g.ppick, &g.apick, &g.hearts}) {
        std::erase_if(*list, [&](const Pickup& it) {
            return (it.x - px) * (it.x - px) + (it.y - py) * (it.y - py) < REACH2;
        });
        if (list->size() > PICKUPS_KEPT)
            list->erase(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(list->size() - PICKUPS_KEPT));
    }
    if (g.player.weapon.reserve < RESERVE_FLOOR) g.player.weapon.reserve = 9999;
    if (!same_kit(g.player, kit_)) restore_kit(g.player, kit_);
    g.state = GS::GAME;
}

void World::warm_up(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (drifted()) restore_load();
        step();
    }
    if (drifted()) restore_load();
}

}  // namespace brakka::bench
