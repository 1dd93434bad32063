#include "run/run_state.h"

#include "audio/audio.h"
#include "base/numbers.h"
#include "game/game.h"
#include "items/actives.h"
#include "screens/achievements.h"

namespace brakka {

WeaponState weapon_reset_state(const Game& g) {
    WeaponState w;
    w.name = "pistol";
    w.mag = g.WEAPONS.at("pistol").mag;  // the table is built before any run starts
    w.reserve = 9999;
    w.fire_t = 0;
    w.reloading = false;
    w.reload_until = 0.0;
    return w;
}

MeleeState melee_reset_state() { return MeleeState{"knife", 0}; }

namespace {

void reserve_lists(Game& g) {
    g.bullets.reserve(1024);
    g.ebullets.reserve(16384);
    g.enemies.reserve(512);
    g.bosses.reserve(4);
    g.ppick.reserve(64);
    g.apick.reserve(64);
    g.hearts.reserve(64);
    g.melee_swings.reserve(32);
    g.enemy_pos.reserve(512);  // scratch of the hit passes, as long as the enemies can be
}

}  // namespace

void reset(Game& g) {
    Player p;
    p.x = static_cast<double>(floor_div(g.canvas->width(), 2));
    p.y = static_cast<double>(g.canvas->height() - 80);
    p.weapon = weapon_reset_state(g);
    p.melee = melee_reset_state();
    p.owned_weapons.insert("pistol");
    p.owned_melee.insert("knife");
    p.turrets.reserve(TURRET_COUNT);
    p.shockwaves.reserve(64);
    p.decoys.reserve(16);
    g.player = std::move(p);

    // clear() keeps the lists' capacity, so a new run allocates nothing it had before; the
    // room made here covers the heaviest waves, so no frame of a run has to grow a list.
    reserve_lists(g);
    g.bullets.clear();
    g.ebullets.clear();
    g.enemies.clear();
    g.bosses.clear();
    g.ppick.clear();
    g.apick.clear();
    g.hearts.clear();
    g.melee_swings.clear();

    g.wave = 0;
    g.current_alt_wave.clear();

    apply_audio_settings(g);
    ach_reset_wave(g);
}

bool owns_weapon(const Game& g, std::string_view name) { return g.player.owned_weapons.contains(name); }
bool owns_melee(const Game& g, std::string_view name) { return g.player.owned_melee.contains(name); }

}  // namespace brakka
