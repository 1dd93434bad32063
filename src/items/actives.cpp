#include "items/actives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/nearest.h"
#include "base/pmath.h"
#include "combat/weapons.h"
#include "game/game.h"

namespace brakka {

namespace {

constexpr double SHIELD_UP_S = 3.0;
constexpr double SHIELD_CD_S = 10.0;
constexpr double TURRET_DELAY = 0.35;
constexpr double TURRET_DMG = 0.6;
constexpr double TURRET_SPEED = 1.1;
constexpr double NOVA_PUSH = 1.4;    // times the enemy bullet speed: 6.72 px per frame
constexpr double QUAKE_RING_S = 1.8;
constexpr double QUAKE_GAP_S = 0.2;

void icarus_dash(Game& g, int power, double) {
    Player& p = g.player;
    p.y -= 120 + 40 * power;  // the input step clamps into the window later in the frame
    p.inv = std::max(p.inv, 0.25 + 0.15 * power);
}

void hourglass(Game& g, int power, double now) {
    Player& p = g.player;
    p.time_slow_until = std::max(p.time_slow_until, now + 2 + power);
}

void holy_nova(Game& g, int power, double now) {
    Player& p = g.player;
    for (EnemyBullet& b : g.ebullets) {
        const double dx = b.x - p.x;
        const double dy = b.y - p.y;
        const double d = std::max(1.0, std::sqrt(dx * dx + dy * dy));
        b.dx = dx / d * ENEMY_BULLET_SPEED * NOVA_PUSH;
        b.dy = dy / d * ENEMY_BULLET_SPEED * NOVA_PUSH;
    }
    p.shockwaves.push_back(Shockwave{p.x, p.y, now, 1.4 + 0.2 * power});
}

void decoy(Game& g, int power, double now) {
    Player& p = g.player;
    p.decoys.push_back(Decoy{p.x, p.y, now + 3 + power});
}

void black_hole(Game& g, int power, double now) {
    Player& p = g.player;
    p.bhole = BlackHole{p.x, p.y, now + 3 + power};  // replaces any black hole already open
}

void angel_tears(Game& g, int power, double) {
    Player& p = g.player;
    p.hp = std::min(p.hp + 1 + power, static_cast<double>(p.max_hp));
    const int n = 12 + 3 * power;
    for (int i = 0; i < n; ++i) {
        const double a = g.rng.uniform(0.0, 2 * std::numbers::pi);
        make_bullet(g, pmath::cos(a), pmath::sin(a), 1.0, 1.0);
    }
}

void quake(Game& g, int power, double now) {
    Player& p = g.player;
    for (int i = 0; i <= 1 + power; ++i) p.shockwaves.push_back(Shockwave{p.x, p.y, now + QUAKE_GAP_S * i, QUAKE_RING_S});
}

// Each action runs at wherever the player stands now, after any earlier dash of the same press.
struct ActionRow {
    ActiveAction action;
    std::string_view code;
    void (*perform)(Game& g, int power, double now);
};

using A = ActiveAction;
// clang-format off
//  action  code   what it does
constexpr ActionRow ACTIONS[] = {
    {A::IC, "IC",  icarus_dash},   // Icarus Dash: jump up, brief invulnerability
    {A::SN, "SN",  hourglass},     // Hourglass: enemy fire slowed
    {A::NV, "NV",  holy_nova},     // Holy Nova: enemy bullets pushed away, one ring
    {A::DQ, "DQ",  decoy},         // Decoy: a decoy where the player stands
    {A::BH, "BH",  black_hole},    // Black Hole: pulls enemies in
    {A::HL, "HL",  angel_tears},   // Angel Tears: heal and a ring of bullets
    {A::EQ, "EQ",  quake},         // Quake: rings 0.2 s apart
};
// clang-format on

// The table is indexed by the action, so its rows stand in the enum's order.
constexpr bool rows_in_action_order() {
    for (std::size_t i = 0; i < std::size(ACTIONS); ++i)
        if (static_cast<std::size_t>(ACTIONS[i].action) != i) return false;
    return std::size(ACTIONS) == static_cast<std::size_t>(A::EQ) + 1;
}
static_assert(rows_in_action_order());

const ActionRow& row_of(ActiveAction a) { return ACTIONS[static_cast<std::size_t>(a)]; }

}  // namespace

std::string_view action_code(ActiveAction a) { return row_of(a).code; }

bool active_ready(const Game& g, const ActiveDef& def, const ActiveCooldown& cd, double now) {
    switch (def.cd_type) {
        case CooldownKind::time: return now >= cd.last_t + def.cd;
        case CooldownKind::wave: break;
    }
    return g.wave >= cd.last_w + def.cd;
}

void activate_all_actives(Game& g) {
    const double now = wall_now(g);  // one reading for the whole press
    for (auto& [key, cd] : g.player.actives) {
        const ActiveDef* def = g.actives.find(key);
        if (!def || !active_ready(g, *def, cd, now)) continue;
        row_of(def->action).perform(g, def->power, now);
        cd.last_t = now;
        cd.last_w = g.wave;
    }
}

void toggle_shield(Game& g) {
    const double now = wall_now(g);
    Player& p = g.player;
    if (!p.effects.contains(Effect::manual_shield) || now < p.shield_cd_until) return;
    p.shield_active = true;
    p.shield_until = now + SHIELD_UP_S;
    p.shield_cd_until = now + SHIELD_CD_S;
}

// Turrets have no position of their own: they shoot from the player's position.
void update_turrets(Game& g, double dt) {
    Player& p = g.player;
    if (!p.effects.contains(Effect::turret)) return;
    if (p.turrets.empty()) p.turrets.resize(TURRET_COUNT);
    // Firing changes neither the enemies nor the player, so one target serves all turrets this frame.
    bool searched = false;
    double ux = 0, uy = 0;
    const Enemy* target = nullptr;
    for (std::size_t i = 0; i < p.turrets.size(); ++i) {
        p.turrets[i].t += dt;
        if (p.turrets[i].t <= TURRET_DELAY) continue;
        if (!searched) {
            searched = true;
            // Bosses are never turret targets.
            target = nearest_to(g.enemies, p.x, p.y, [](std::size_t, const Enemy& e) { return e.dead; });
            if (target) {
                const double ang = pmath::atan2(target->y - p.y, target->x - p.x);
                ux = pmath::cos(ang);
                uy = pmath::sin(ang);
            }
        }
        if (!target) continue;
        p.turrets[i].t = 0.0;
        make_bullet(g, ux, uy, TURRET_DMG, TURRET_SPEED);
    }
}

// Game rule: a decoy is live while the wall clock is before its end; after that it leaves the
// list. Nothing reads an expired decoy, and dropping it keeps the list short over a long run.
void expire_decoys(Game& g) {
    const double now = wall_now(g);
    std::erase_if(g.player.decoys, [now](const Decoy& d) { return now >= d.until; });
}

}  // namespace brakka
