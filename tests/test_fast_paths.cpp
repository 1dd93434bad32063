// The hit passes read a packed copy of the enemies' positions. A plain loop over the same lists
// must give the same outcome, with ties at the radius, enemies sharing a spot and entries removed
// earlier in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "combat/bullets.h"
#include "combat/collisions.h"
#include "test_game.h"

using namespace brakka;

namespace {

using brakka::testing::TestGame;

struct Field {
    std::vector<Enemy> enemies;
    std::vector<Bullet> bullets;
};

// Integer positions, a quarter of the enemies on the spot of an earlier one, some removed; each
// bullet sits at an offset from an enemy whose squared length is below, at or above 289 (17 px).
Field random_field(std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(40, 400), hp(1, 3), dmg(1, 2), percent(0, 99), jitter(-20, 20);
    constexpr std::array<std::pair<int, int>, 8> OFFSETS = {
        {{17, 0}, {0, -17}, {-8, 15}, {15, 8}, {12, 12}, {16, -5}, {-9, 15}, {0, 0}}};  // 289 ×4, 288, 281, 306, 0
    Field f;
    for (int i = 0; i < 40; ++i) {
        Enemy e;
        if (i > 0 && percent(rng) < 25) {
            const Enemy& other = f.enemies[rng() % f.enemies.size()];
            e.x = other.x;
            e.y = other.y;
        } else {
            e.x = coord(rng);
            e.y = coord(rng);
        }
        e.hp = e.max_hp = hp(rng);
        e.name = std::to_string(i);
        e.dead = percent(rng) < 15;
        f.enemies.push_back(e);
    }
    for (int i = 0; i < 80; ++i) {
        Bullet b;
        const Enemy& at = f.enemies[rng() % f.enemies.size()];
        auto [ox, oy] = OFFSETS[rng() % OFFSETS.size()];
        if (percent(rng) < 20) ox = jitter(rng), oy = jitter(rng);
        b.x = at.x + ox;
        b.y = at.y + oy;
        b.dmg = dmg(rng);
        b.pierce = percent(rng) < 30;
        b.dead = percent(rng) < 10;
        b.ttl = i;  // names the bullet
        f.bullets.push_back(b);
    }
    return f;
}

struct Outcome {
    std::vector<std::pair<std::string, int>> enemies;  // name and hit points of those left
    std::vector<double> bullets;                       // names of those left
    long long score = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome_of(const std::vector<Enemy>& enemies, const std::vector<Bullet>& bullets, long long score) {
    Outcome o;
    for (const Enemy& e : enemies)
        if (!e.dead) o.enemies.emplace_back(e.name, e.hp);
    for (const Bullet& b : bullets)
        if (!b.dead) o.bullets.push_back(b.ttl);
    o.score = score;
    return o;
}

// Bullets against enemies as the rules say it: every bullet in order, every enemy in order that
// is still there and strictly within 17 px.
Outcome plain_bullet_pass(Field f) {
    long long score = 0;
    for (Bullet& b : f.bullets) {
        if (b.dead) continue;
        bool hit = false;
        for (Enemy& e : f.enemies) {
            if (e.dead) continue;
            const double dx = b.x - e.x, dy = b.y - e.y;
            if (!(dx * dx + dy * dy < 289.0)) continue;
            hit = true;
            e.hp -= b.dmg;
            if (e.hp <= 0) {
                e.dead = true;
                ++score;
            }
            if (!b.pierce) break;
        }
        if (hit && !b.pierce) b.dead = true;
    }
    return outcome_of(f.enemies, f.bullets, score);
}

}  // namespace

TEST(PackedHitPasses, BulletsAgainstEnemiesMatchAPlainLoop) {
    for (std::uint32_t seed : {1u, 2u, 3u, 17u, 99u, 2024u}) {
        std::mt19937 rng(seed);
        const Field f = random_field(rng);
        TestGame t(seed);
        t.g.player.x = -10000;  // out of reach: no contact damage
        t.g.player.score = 0;
        t.g.enemies = f.enemies;
        t.g.bullets = f.bullets;
        collisions(t.g);
        const Outcome want = plain_bullet_pass(f);
        EXPECT_GT(want.score, 0) << "seed " << seed << ": the field should hold kills";
        EXPECT_EQ(outcome_of(t.g.enemies, t.g.bullets, t.g.player.score), want) << "seed " << seed;
    }
}

TEST(PackedHitPasses, GravityPullsTowardTheNearestEnemyAPlainSearchFinds) {
    for (std::uint32_t seed : {5u, 6u, 7u, 41u, 500u}) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> coord(100, 400), percent(0, 99), step(-9, 9);
        // Each bullet lands on a spot with enemies around it at equal distances (30 px, and the
        // 18-24-30 triangle), in a shuffled order, some of them removed.
        TestGame t(seed);
        t.g.enemies.clear();
        t.g.bullets.clear();
        std::vector<Bullet> bullets;
        for (int i = 0; i < 12; ++i) {
            const double lx = coord(rng), ly = coord(rng);
            Bullet b;
            b.dx = step(rng);
            b.dy = step(rng);
            b.x = lx - b.dx;
            b.y = ly - b.dy;
            b.grav = true;
            b.ttl = 2.0;
            bullets.push_back(b);
            for (auto [ox, oy] : {std::pair{30, 0}, {-30, 0}, {0, 30}, {18, -24}, {-24, 18}}) {
                Enemy e;
                e.x = lx + ox;
                e.y = ly + oy;
                e.hp = e.max_hp = 5;
                e.dead = percent(rng) < 30;
                t.g.enemies.push_back(e);
            }
        }
        std::shuffle(t.g.enemies.begin(), t.g.enemies.end(), rng);
        t.g.bullets = bullets;
        update_player_bullets(t.g, 1.0 / 60.0);
        ASSERT_EQ(t.g.bullets.size(), bullets.size()) << "seed " << seed;
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            const Bullet& b = bullets[i];
            const double x = b.x + b.dx, y = b.y + b.dy;
            const Enemy* nearest = nullptr;
            double best = 0;
            for (const Enemy& e : t.g.enemies) {
                if (e.dead) continue;
                const double d2 = (e.x - x) * (e.x - x) + (e.y - y) * (e.y - y);
                if (!nearest || d2 < best) nearest = &e, best = d2;
            }
            ASSERT_NE(nearest, nullptr);
            const double ex = nearest->x - x, ey = nearest->y - y;
            const double d = std::max(1.0, std::hypot(ex, ey));
            EXPECT_EQ(t.g.bullets[i].dx, b.dx + ex / d * 0.12) << "seed " << seed << " bullet " << i;
            EXPECT_EQ(t.g.bullets[i].dy, b.dy + ey / d * 0.12) << "seed " << seed << " bullet " << i;
        }
    }
}
