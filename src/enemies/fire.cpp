#include "enemies/fire.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numbers.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "screens/achievements.h"

namespace brakka {

namespace {

constexpr double PI = std::numbers::pi;

// One volley's common set-up: source, colour, speed and the aim at the player.
struct Volley {
    Game& g;
    double x, y;
    Colour c;
    double spd;
    double base;

    void at(double a, double f, int size, Beh beh = Beh::none) {
        g.ebullets.push_back(EnemyBullet{x, y, std::cos(a) * spd * f, std::sin(a) * spd * f, c, size, beh, false});
    }
    void add(double dx, double dy, int size = 8) { g.ebullets.push_back(EnemyBullet{x, y, dx, dy, c, size, Beh::none, false}); }
};

}  // namespace

void enemy_fire(Game& g, double x, double y, Colour c, PAT pat, bool boss) {
    const Player& p = g.player;
    const double ax = p.x - x;
    const double ay = p.y - y;
    const double base = std::atan2(ay, ax);
    const double t = wall_now(g);
    double spd = ENEMY_BULLET_SPEED * bscale(g) * (boss ? 1.35 : 1.0);
    if (t < p.time_slow_until) spd *= 0.6;
    Volley v{g, x, y, c, spd, base};

    switch (pat) {
        case PAT::SINGLE: {
            const double len = std::max(1.0, std::hypot(ax, ay));
            v.add(ax / len * spd, ay / len * spd);
            break;
        }
        case PAT::FOUR:
            for (double a : {0.0, PI / 2, PI, 3 * PI / 2}) v.at(base + a, 1, 8);
            break;
        case PAT::EIGHT:
            for (int i = 0; i < 8; ++i) v.at(base + i * 2 * PI / 8, 1, 7);
            break;
        case PAT::SPIRAL: {
            const int n = boss ? 6 : 5;
            const double turn = t * (boss ? 2.3 : 2.0);
            for (int i = 0; i < n; ++i) v.at(base + turn + i * 0.35 * PI, 0.95, 7);
            break;
        }
        case PAT::SPREAD: {
            // Offsets run from (-n) // 2 to n // 2 without 0: nine bullets lean one step to the left.
            const int n = boss ? 12 : 9;
            const double step = to_radians(boss ? 1.05 : 0.9);
            for (int i = floor_div(-n, 2); i <= floor_div(n, 2); ++i)
                if (i != 0) v.at(base + i * step, 0.92, 7);
            break;
        }
        case PAT::HOMING: {
            const int n = boss ? 3 : 2;
            for (int i = 0; i < n; ++i) {
                const double jitter = g.rng.uniform(-0.18, 0.18);
                v.at(base + jitter, 0.72, 9, Beh::homing);
            }
            break;
        }
        case PAT::WAVE: {
            const int n = boss ? 7 : 5;
            const int mid = boss ? 3 : 2;
            for (int i = 0; i < n; ++i) v.at(base + (i - mid) * 0.14 + 0.28 * std::sin(3.0 * t), 1, 8);
            break;
        }
        case PAT::RING: {
            // Every seventh slot stays empty, leaving gaps that turn with the clock.
            const int slots = boss ? 18 : 14;
            for (int i = 0; i < slots; ++i)
                if (i % 7 != 0) v.at(i * 2 * PI / slots + 0.4 * t, 0.9, 7);
            break;
        }
        case PAT::SPLIT: {
            const double jitter = g.rng.uniform(-0.28, 0.28);
            v.at(base + jitter, 1, 9, Beh::split);
            break;
        }
        case PAT::LASER: {
            const int n = boss ? 6 : 4;
            for (int i = 0; i < n; ++i) {
                const double jitter = g.rng.uniform(-0.06, 0.06);
                v.at(base + jitter, 1 + 0.26 * i, 9);
            }
            break;
        }
        case PAT::CROSS:
            for (double a : {0.0, PI / 2, PI, 3 * PI / 2}) {
                v.at(base + a - 0.14, 1, 8);
                v.at(base + a + 0.14, 1, 8);
            }
            break;
        case PAT::VORTEX: {
            const int n = boss ? 6 : 4;
            for (int i = 0; i < n; ++i) v.at(0.9 * t + i * 2 * PI / n, 0.7, 8, Beh::homing);
            break;
        }
    }
}

void update_enemy_bullets(Game& g) {
    const double W = g.canvas->width();
    const double H = g.canvas->height();
    const Player& p = g.player;
    constexpr double HOMING_STEER = 0.08;  // px per frame added toward the player, every frame
    constexpr double HOMING_CAP = ENEMY_BULLET_SPEED * 1.6;
    constexpr double SPLIT_CHANCE = 0.012;  // per frame: on average after about 83 frames
    constexpr double SPLIT_TURN_DEG = 15;   // each child turns this far from the parent's heading
    constexpr double SPLIT_SPEED = ENEMY_BULLET_SPEED * 0.85;
    constexpr double REFLECT_R2 = 20.0 * 20.0;  // strictly closer than 20 px to the player
    constexpr double REFLECT_SPEED = ENEMY_BULLET_SPEED * 1.2;
    constexpr double CULL_MARGIN = 60;  // px outside the window before a bullet is removed

    const std::size_t n = g.ebullets.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (g.ebullets[i].dead) continue;
        // Re-indexed after every append: a split may move the list.
        EnemyBullet& b = g.ebullets[i];
        b.x += b.dx;
        b.y += b.dy;

        if (b.beh == Beh::homing) {
            const double vx = p.x - b.x;
            const double vy = p.y - b.y;
            const double len = std::max(1.0, std::hypot(vx, vy));
            b.dx += HOMING_STEER * (vx / len);
            b.dy += HOMING_STEER * (vy / len);
            const double sp = std::hypot(b.dx, b.dy);
            if (sp > HOMING_CAP) {
                b.dx = b.dx / sp * HOMING_CAP;
                b.dy = b.dy / sp * HOMING_CAP;
            }
        } else if (b.beh == Beh::split) {
            const double roll = g.rng.random();
            if (roll < SPLIT_CHANCE) {
                const double a = std::atan2(b.dy, b.dx);
                const EnemyBullet parent = b;
                g.ebullets[i].dead = true;
                const int size = std::max(4, parent.size - 2);
                for (double ca : {a - to_radians(SPLIT_TURN_DEG), a + to_radians(SPLIT_TURN_DEG)})
                    g.ebullets.push_back(EnemyBullet{parent.x, parent.y, std::cos(ca) * SPLIT_SPEED,
                                                     std::sin(ca) * SPLIT_SPEED, parent.color, size, Beh::none, false});
                continue;
            }
        }

        if (p.reflect > 0.0) {
            const double rx = b.x - p.x;
            const double ry = b.y - p.y;
            if (rx * rx + ry * ry < REFLECT_R2) {
                const double roll = g.rng.random();
                if (roll < p.reflect) {
                    const double len = std::max(1.0, std::hypot(rx, ry));
                    b.dx = rx / len * REFLECT_SPEED;
                    b.dy = ry / len * REFLECT_SPEED;
                    event_shielded(g);
                    continue;  // a turned bullet is not culled in the frame it turns
                }
            }
        }

        if (b.x < -CULL_MARGIN || b.x > W + CULL_MARGIN || b.y < -CULL_MARGIN || b.y > H + CULL_MARGIN) b.dead = true;
    }
    std::erase_if(g.ebullets, [](const EnemyBullet& b) { return b.dead; });
}

}  // namespace brakka
