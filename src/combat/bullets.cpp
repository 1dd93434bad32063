#include "combat/bullets.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/nearest.h"
#include "base/pmath.h"
#include "combat/collisions.h"
#include "enemies/fire.h"
#include "game/game.h"

namespace brakka {

namespace {

// Spends one bounce on an edge: false when none is left and the bullet is lost.
bool bounce(double& v, int& ric) {
    if (ric <= 0) return false;
    v = -v;
    ric -= 1;
    return true;
}

}  // namespace

void update_player_bullets(Game& g, double dt) {
    const Player& p = g.player;
    const bool boomer = p.effects.contains(Effect::boomer);
    const double w = g.canvas->width(), h = g.canvas->height();
    const std::size_t n = g.bullets.size();
    bool any_grav = false;
    for (std::size_t i = 0; i < n && !any_grav; ++i) any_grav = g.bullets[i].grav;
    // The gravity search reads every enemy for every gravity bullet; enemies do not move during
    // the bullet pass, so one packed copy serves the whole pass.
    std::span<const EnemyPos> targets;
    if (any_grav) targets = pack_enemy_positions(g);
    const auto removed = [](std::size_t, const EnemyPos& e) { return e.removed; };
    for (std::size_t i = 0; i < n; ++i) {
        Bullet& b = g.bullets[i];
        if (b.dead) continue;
        b.x += b.dx;
        b.y += b.dy;
        b.ttl -= dt;
        // The turn happens once; afterwards the bullet flies straight past where the player was.
        if (boomer && !b.returned && b.ttl < 1.0) {
            b.returned = true;
            const double a = pmath::atan2(p.y - b.y, p.x - b.x);
            b.dx = pmath::cos(a) * RETURN_SPEED;
            b.dy = pmath::sin(a) * RETURN_SPEED;
        }
        // A bounce flips the velocity without moving the bullet back in; the next move does that.
        if ((b.x < 0 || b.x > w) && !bounce(b.dx, b.ric)) {
            b.dead = true;
            continue;
        }
        if ((b.y < 0 || b.y > h) && !bounce(b.dy, b.ric)) {
            b.dead = true;
            continue;
        }
        // Bosses are never gravity targets.
        if (b.grav) {
            if (const EnemyPos* e = nearest_to(targets, b.x, b.y, removed)) {
                const double ex = e->x - b.x, ey = e->y - b.y;
                const double d = std::max(1.0, pmath::hypot(ex, ey));
                b.dx += ex / d * GRAVITY_PULL;
                b.dy += ey / d * GRAVITY_PULL;
            }
        }
        if (b.ttl <= 0 || b.x < -BULLET_MARGIN || b.x > w + BULLET_MARGIN || b.y < -BULLET_MARGIN ||
            b.y > h + BULLET_MARGIN) {
            b.dead = true;
        }
    }
    std::erase_if(g.bullets, [](const Bullet& b) { return b.dead; });
}

void update_bullets(Game& g, double dt) {
    update_player_bullets(g, dt);
    update_enemy_bullets(g);
}

}  // namespace brakka
