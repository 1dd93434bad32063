#include "combat/weapons.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "base/numbers.h"
#include "base/pmath.h"
#include "game/game.h"

namespace brakka {

void build_weapons(Game& g) {
    g.WEAPONS.clear();
    // clang-format off
    //                             dmg   fire_cd  mag  reload_s  pellets  spread  sfx
    g.WEAPONS.set("pistol",  WeaponDef{1.0,  10,      40,  0.0,      1,       0.0,    "shoot_pistol"});
    g.WEAPONS.set("shotgun", WeaponDef{0.7,  22,      6,   1.1,      7,       10.0,   "shoot_shotgun"});
    g.WEAPONS.set("minigun", WeaponDef{0.55, 2,       150, 1.8,      1,       4.0,    "shoot_minigun"});
    g.WEAPONS.set("laser",   WeaponDef{1.25, 8,       20,  1.2,      1,       0.0,    "shoot_laser"});
    // clang-format on
}

const WeaponDef& current_weapon(const Game& g) { return g.WEAPONS.at(g.player.weapon.name); }

void fire_weapon(Game& g, double dx, double dy) {
    const WeaponDef& def = current_weapon(g);
    WeaponState& w = g.player.weapon;
    if (w.reloading) return;
    if (w.mag <= 0) {
        // An empty trigger pull starts the reload instead of shooting.
        start_reload(g);
        return;
    }
    const double base = pmath::atan2(dy, dx);
    for (int i = 0; i < def.pellets; ++i) {
        double ang = base;
        if (def.spread > 0) {
            const double dev = g.rng.uniform(-def.spread, def.spread);
            ang += to_radians(dev);
        }
        make_bullet(g, pmath::cos(ang), pmath::sin(ang), def.dmg);
    }
    w.mag -= 1;  // one round per shot, however many pellets it throws
    w.fire_t = def.fire_cd;
    play_sfx(g, def.sfx);
}

void start_reload(Game& g) {
    WeaponState& w = g.player.weapon;
    if (w.reloading) return;
    const WeaponDef& def = current_weapon(g);
    if (w.mag >= def.mag || w.reserve <= 0) return;
    w.reloading = true;
    w.reload_until = wall_now(g) + def.reload_s;
    play_sfx(g, "reload");
}

void handle_reload_tick(Game& g) {
    WeaponState& w = g.player.weapon;
    if (!w.reloading || wall_now(g) < w.reload_until) return;
    // The magazine fills to the weapon held now, which may be smaller than the count: then the
    // surplus goes back to the reserve.
    const int need = current_weapon(g).mag - w.mag;
    const int take = std::min(need, w.reserve);
    w.mag += take;
    w.reserve -= take;
    w.reloading = false;
}

void make_bullet(Game& g, double dx, double dy, double dmg_mult, double speed_mult) {
    const Player& p = g.player;
    const EffectSet& fx = p.effects;
    Bullet b;
    b.x = p.x;
    b.y = p.y;
    b.dx = dx * BULLET_SPEED * speed_mult;
    b.dy = dy * BULLET_SPEED * speed_mult;
    b.dmg = static_cast<int>(std::max(1LL, round_half_even(p.dmg * dmg_mult)));
    b.pierce = fx.contains(Effect::pierce);
    b.ric = p.ricochet;
    b.burn = fx.contains(Effect::burn);
    b.freeze = fx.contains(Effect::ice);
    b.poison = fx.contains(Effect::poison);
    b.chain = fx.contains(Effect::lightning);
    b.grav = fx.contains(Effect::gravity);
    b.laser = fx.contains(Effect::laser);
    b.ttl = 2.0;
    b.returned = false;
    if (b.laser) {
        b.dx *= 1.35;
        b.dy *= 1.35;
        b.dmg += 1;
    }
    g.bullets.push_back(b);
    // The mirror shot rolls once per bullet, so the pellets of one blast mirror independently.
    if (fx.contains(Effect::clone)) {
        const double roll = g.rng.random();
        if (roll < p.clone_ch) {
            b.dx = -b.dx;
            b.dy = -b.dy;
            g.bullets.push_back(b);
        }
    }
}

}  // namespace brakka
