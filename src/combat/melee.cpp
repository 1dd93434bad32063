#include "combat/melee.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "base/numbers.h"
#include "base/pmath.h"
#include "combat/collisions.h"
#include "game/game.h"
#include "screens/achievements.h"

namespace brakka {

namespace {

constexpr double SWING_TTL = 0.14;     // seconds a swing stays in the field
constexpr double KNOCK_PIXELS = 5.0;   // push per hit for a knock factor of 1
constexpr double MIN_SPACING = 12.0;   // degrees between the centres of a multi-swing attack
constexpr double MIN_FIRE_DELAY = 0.2; // floor of a stunned enemy's fire delay

// A row of the table: the four values every weapon gives, then the optional ones.
MeleeDef row(int dmg, int arc, int range, int cd, double knock = 1.0, bool pierce = false, double stun = 0.0,
             int multi = 1) {
    return MeleeDef{dmg, arc, range, cd, knock, pierce, stun, multi};
}

void hit_enemy(Game& g, const MeleeSwing& s, std::size_t idx, double ex, double ey, double dist) {
    Enemy& e = g.enemies[idx];
    e.hp -= s.dmg;
    if (dist > 0) {
        e.x += ex / dist * s.knock * KNOCK_PIXELS;
        e.y += ey / dist * s.knock * KNOCK_PIXELS;
    }
    // Stun only ever adds to the delay, so the floor is a guard rather than a rule that bites.
    if (s.stun > 0) e.delay = std::max(MIN_FIRE_DELAY, e.delay + s.stun);
    if (e.hp <= 0) kill_enemy(g, e, event_melee_kill);  // the drop lands where this hit pushed it
}

}  // namespace

void build_melee(Game& g) {
    g.MELEE.clear();
    // clang-format off
    //                        dmg  arc  range  cd  knock  pierce  stun  multi
    g.MELEE.set("knife",  row(1,   60,  40,    22, 1.2));
    g.MELEE.set("sword",  row(2,   80,  55,    26, 1.6));
    g.MELEE.set("spear",  row(2,   30,  80,    28, 1.1,   true));
    g.MELEE.set("hammer", row(3,   70,  50,    36, 2.2,   false,  0.6));
    g.MELEE.set("katana", row(1,  100,  60,    12, 1.1,   false,  0.0,  2));
    // clang-format on
    g.MELEE_ORDER = {"knife", "sword", "spear", "hammer", "katana"};
}

void do_melee_attack(Game& g, double dx, double dy) {
    MeleeState& m = g.player.melee;
    const MeleeDef* def = g.MELEE.find(m.name);
    if (!def || m.cd_t > 0) return;
    m.cd_t = def->cd;

    const double base = to_degrees(pmath::atan2(dy, dx));
    const int swings = def->multi;
    const double spacing = std::max(MIN_SPACING, def->arc / static_cast<double>(std::max(1, swings * 2)));
    for (int i = 0; i < swings; ++i) {
        MeleeSwing s;
        s.x = g.player.x;
        s.y = g.player.y;
        s.ang = base + (i - (swings - 1) / 2.0) * spacing;
        s.arc = def->arc;
        s.range = def->range;
        s.dmg = def->dmg;
        s.knock = def->knock;
        // Game rule: pierce is carried for the record only, and a piercing swing hits its whole
        // sector like any other: every swing already reaches all it covers, so the spear stands
        // apart by its long reach and narrow arc instead.
        s.pierce = def->pierce;
        s.stun = def->stun;
        s.ttl = SWING_TTL;
        g.melee_swings.push_back(s);
    }
    play_sfx(g, "swing");
}

void update_melee(Game& g, double dt) {
    const std::size_t n_swings = g.melee_swings.size();
    bool killed = false;
    for (std::size_t si = 0; si < n_swings; ++si) {
        MeleeSwing& s = g.melee_swings[si];
        s.ttl -= dt;
        // A swing hurts on every frame of its life, not once: whatever stays in reach is hit again.
        const std::size_t n_enemies = g.enemies.size();
        for (std::size_t ei = 0; ei < n_enemies; ++ei) {
            const Enemy& e = g.enemies[ei];
            if (e.dead) continue;
            const double ex = e.x - s.x;
            const double ey = e.y - s.y;
            const double dist = pmath::hypot(ex, ey);
            if (dist <= s.range && ang_diff(to_degrees(pmath::atan2(ey, ex)), s.ang) <= s.arc / 2.0) {
                hit_enemy(g, s, ei, ex, ey, dist);
                killed = killed || g.enemies[ei].dead;
            }
        }
        if (s.ttl <= 0) s.dead = true;
    }
    if (killed) std::erase_if(g.enemies, [](const Enemy& e) { return e.dead; });
    std::erase_if(g.melee_swings, [](const MeleeSwing& s) { return s.dead; });
}

double ang_diff(double a, double b) {
    const double d = py_mod(a - b + 180.0, 360.0) - 180.0;
    return std::abs(d);
}

}  // namespace brakka
