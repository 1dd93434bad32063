#pragma once
// The one context that holds all program-wide state. Nothing in the game is global: tests make
// as many independent Games as they like.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "base/canvas.h"
#include "base/clock.h"
#include "base/keys.h"
#include "base/ordered_map.h"
#include "base/rng.h"
#include "base/screen.h"
#include "base/sound.h"
#include "combat/combat_types.h"
#include "enemies/enemy_types.h"
#include "items/item_types.h"
#include "run/player.h"
#include "screens/screen_types.h"

namespace brakka {

struct Game {
    Game(Clock& clock, Canvas& canvas, Sound& sound, std::uint64_t seed);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- seams ----
    Clock* clock;
    Canvas* canvas;
    Sound* sound;
    Rng rng;

    // ---- shell ----
    GS state = GS::MENU;
    int menu_idx = 0;
    bool running = false;
    double last_time = 0;  // the wall clock at the start of the last iteration
    double dt = 0;
    HeldKeys held;   // keys held at the start of this iteration

    // ---- settings, HUD, bestiary ----
    Settings settings;
    int settings_cursor = 0;
    bool show_full = false;
    int tab_idx = 0;
    long long tab_scroll = 0;

    // ---- content tables (built at start-up, never changed afterwards) ----
    OrderedMap<std::string, WeaponDef> WEAPONS;
    OrderedMap<std::string, MeleeDef> MELEE;
    std::vector<std::string> MELEE_ORDER;
    OrderedMap<std::string, EnemyDef> ENEMIES;
    OrderedMap<std::string, EnemyDef> ELITES;
    OrderedMap<std::string, EnemyDef> ULTRAS;
    OrderedMap<int, BossDef> BOSSES;
    OrderedMap<std::string, PassiveDef> powerups;
    OrderedMap<std::string, ActiveDef> actives;

    // ---- achievements ----
    OrderedMap<std::string, Achievement> ACHIEVEMENTS;
    std::vector<Toast> ach_toasts;
    bool took_damage_this_wave = false;

    // ---- the run ----
    Player player;
    std::vector<Bullet> bullets;
    std::vector<EnemyBullet> ebullets;
    std::vector<Enemy> enemies;
    std::vector<Boss> bosses;
    std::vector<Pickup> ppick;
    std::vector<Pickup> apick;
    std::vector<Pickup> hearts;
    std::vector<MeleeSwing> melee_swings;
    int wave = 0;
    std::string current_alt_wave;

    // ---- scratch: rebuilt by each pass that uses it, so it carries nothing between passes and is
    // neither part of the run nor of its digest; kept here only to reuse its storage ----
    std::vector<EnemyPos> enemy_pos;
};

// The wall clock, read at the moment of the call.
inline double wall_now(Game& g) { return g.clock->now(); }

// One line of text (top-left corner at x, y).
inline void draw(Game& g, std::string_view t, double x, double y, Colour c = WHITE, FontId f = FontId::FONT) {
    g.canvas->text(t, x, y, c, f);
}

}  // namespace brakka
