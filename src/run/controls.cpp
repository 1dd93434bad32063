#include "run/controls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/numbers.h"
#include "base/pmath.h"
#include "combat/melee.h"
#include "combat/weapons.h"
#include "game/game.h"
#include "run/run_state.h"

namespace brakka {

namespace {

constexpr std::array<double, 3> TRIPLE_DEGREES = {-15.0, 0.0, 15.0};

void move_player(Game& g) {
    const HeldKeys& k = g.held;
    Player& p = g.player;
    double sp = PLAYER_SPEED * p.speed_mult;
    if (k.shift()) sp *= SHIFT_FACTOR;
    // Each key on its own: opposite keys cancel and diagonals are not normalised.
    if (k[Key::A]) p.x -= sp;
    if (k[Key::D]) p.x += sp;
    if (k[Key::W]) p.y -= sp;
    if (k[Key::S]) p.y += sp;
    // The clamp also catches a dash or a resize since the last frame; a frame narrower than
    // twice the margin pins the coordinate to the margin.
    const double w = g.canvas->width(), h = g.canvas->height();
    p.x = std::max(EDGE_MARGIN, std::min(w - EDGE_MARGIN, p.x));
    p.y = std::max(EDGE_MARGIN, std::min(h - EDGE_MARGIN, p.y));
}

void choose_weapon(Game& g) {
    // Tested in key order, so the last held key of an owned weapon wins.
    for (std::size_t i = 0; i < WEAPON_ORDER.size(); ++i)
        if (g.held[digit_key(static_cast<int>(i) + 1)] && owns_weapon(g, WEAPON_ORDER[i]))
            g.player.weapon.name = WEAPON_ORDER[i];
}

// Walks MELEE_ORDER from the current melee weapon in direction step (+1 or -1), wrapping, and
// selects the first owned one; with nothing else owned the walk ends on the current weapon.
void cycle_melee(Game& g, int step) {
    const auto& order = g.MELEE_ORDER;
    const int n = static_cast<int>(order.size());
    const auto it = std::find(order.begin(), order.end(), g.player.melee.name);
    if (it == order.end()) return;
    const int at = static_cast<int>(it - order.begin());
    for (int i = 1; i <= n; ++i) {
        const std::string& cand = order[static_cast<std::size_t>(py_mod(at + step * i, n))];
        if (owns_melee(g, cand)) {
            g.player.melee.name = cand;
            return;
        }
    }
}

void aim_and_fire(Game& g) {
    const HeldKeys& k = g.held;
    Player& p = g.player;
    WeaponState& w = p.weapon;
    if (w.fire_t > 0) w.fire_t -= 1;

    double dx = 0, dy = 0;
    if (k[Key::Up]) dy = -1;
    else if (k[Key::Down]) dy = 1;
    else if (k[Key::Left]) dx = -1;
    else if (k[Key::Right]) dx = 1;
    const bool aiming = dx != 0 || dy != 0;

    if (aiming && (g.settings.autofire || p.fire_cd_pad <= 0) && w.fire_t <= 0 && !w.reloading) {
        if (p.effects.contains(Effect::triple)) {
            for (double deg : TRIPLE_DEGREES) {
                const double th = to_radians(deg);
                const double bx = pmath::cos(th) * dx - pmath::sin(th) * dy;
                const double by = pmath::sin(th) * dx + pmath::cos(th) * dy;
                fire_weapon(g, bx, by);
            }
        } else {
            fire_weapon(g, dx, dy);
        }
        // Set on every attempt, fired or not.
        p.fire_cd_pad = FIRE_PAD;
    }
    if (p.fire_cd_pad > 0) p.fire_cd_pad -= 1;
}

void swing(Game& g) {
    const HeldKeys& k = g.held;
    if (k.ctrl()) {
        const double mdx = k[Key::Right] ? 1.0 : (k[Key::Left] ? -1.0 : 0.0);
        const double mdy = k[Key::Down] ? 1.0 : (k[Key::Up] ? -1.0 : 0.0);
        if (mdx != 0 || mdy != 0) {
            const double len = pmath::hypot(mdx, mdy);
            do_melee_attack(g, mdx / len, mdy / len);
        }
    }
    if (g.player.melee.cd_t > 0) g.player.melee.cd_t -= 1;
}

}  // namespace

void handle_input(Game& g) {
    move_player(g);
    choose_weapon(g);
    if (g.held[Key::Z]) cycle_melee(g, +1);
    if (g.held[Key::X]) cycle_melee(g, -1);
    if (g.held[Key::R]) start_reload(g);
    aim_and_fire(g);
    swing(g);
}

}  // namespace brakka
