// The order inside one frame, seen through the real main-loop iteration (events, frame step,
// drawing): what a sub-step does is already there for the sub-steps after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/collisions.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::held_of;
using brakka::testing::TestGame;

namespace {

constexpr double PX = 480, PY = 400;

// A run under way with an empty field but for what the test puts there, the player at (PX, PY).
struct RunningGame : TestGame {
    RunningGame() {
        start_run();
        brakka::testing::empty_field_at(g, PX, PY);
        g.player.inv = 0;
        g.player.score = 0;
    }
    // An enemy that neither moves nor fires; its hit points show every hit.
    Enemy& still_enemy(double x, double y, int hp = 1000) {
        Enemy e;
        e.x = x;
        e.y = y;
        e.hp = e.max_hp = hp;
        e.type = "L";
        e.pat = PAT::SINGLE;
        e.delay = 1e9;
        e.spd = 0;
        e.ai = AI::SPECIAL;
        g.enemies.push_back(e);
        return g.enemies.back();
    }
    Boss& still_boss(double x, double y, int hp = 100000) {
        Boss b;
        b.x = x;
        b.y = y;
        b.hp = b.max_hp = hp;
        b.delay = 1e9;
        b.spd = 0;
        b.ai = AI::SPECIAL;
        g.bosses.push_back(b);
        return g.bosses.back();
    }
};

}  // namespace

// A shot fired in a frame moves before the collision pass of that frame: an enemy 20 or 25 px
// above the player is hit at once (the bullet is 9.2 px closer), one 27 px away is not yet.
TEST(FrameOrder, AShotMovesAndHitsInTheFrameItIsFired) {
    struct Case { double above; bool hit; };
    for (auto c : {Case{20, true}, Case{25, true}, Case{27, false}}) {
        RunningGame t;
        Enemy& e = t.still_enemy(PX, PY - c.above);
        t.step({}, held_of({Key::Up}));
        ASSERT_EQ(t.g.player.weapon.mag, 39) << "one shot fired";
        EXPECT_EQ(e.hp, c.hit ? 999 : 1000) << c.above;
        EXPECT_EQ(t.g.bullets.size(), c.hit ? 0u : 1u) << c.above;
    }
}

// The swing made by the attack is tested in the same frame's melee update.
TEST(FrameOrder, ASwingsFirstHitsLandInTheFrameOfTheAttack) {
    RunningGame t;
    Enemy& e = t.still_enemy(PX + 20, PY);
    // Ctrl and an arrow also aim the gun; a long reload keeps it quiet here.
    t.g.player.weapon.reloading = true;
    t.g.player.weapon.reload_until = t.clock.now() + 100;
    t.step({}, held_of({Key::LCtrl, Key::Right}));
    ASSERT_TRUE(t.g.bullets.empty());
    ASSERT_EQ(t.g.melee_swings.size(), 1u);
    EXPECT_EQ(e.hp, 1000 - 1);
    EXPECT_GT(e.x, PX + 20) << "and pushed away";
}

// The pistol reloads in 0.0 s: the reload started by the controls is complete when the reload
// tick runs later in the same frame, whether R started it or an empty magazine did.
TEST(FrameOrder, ThePistolsInstantReloadCompletesInTheFrameItStarts) {
    struct Case { Key key; int mag; };
    for (auto c : {Case{Key::R, 12}, Case{Key::Up, 0}}) {
        RunningGame t;
        t.still_enemy(100, 100);
        WeaponState& w = t.g.player.weapon;
        w.mag = c.mag;
        t.step({}, held_of({c.key}));
        EXPECT_FALSE(w.reloading);
        EXPECT_EQ(w.mag, 40);
        EXPECT_EQ(w.reserve, 9999 - (40 - c.mag));
        EXPECT_TRUE(t.g.bullets.empty()) << "the empty-magazine trigger fires nothing";
    }
}

// Reflection turns a bullet in the enemy-bullet pass; one that is then still within 15 px of
// the player hits in the same frame's collision pass, one between 15 and 20 px flies off.
TEST(FrameOrder, AReflectedBulletWithinFifteenPixelsStillHits) {
    struct Case { double from, speed; bool hits; };
    for (auto c : {Case{12, 2, true}, Case{16, 2, true}, Case{19, 1, false}}) {
        RunningGame t;
        t.still_enemy(100, 100);
        t.g.player.reflect = 1.0;  // every roll reflects
        const double hp = t.g.player.hp;
        EnemyBullet b;
        b.x = PX + c.from;
        b.y = PY;
        b.dx = -c.speed;
        t.g.ebullets = {b};
        t.step();
        EXPECT_EQ(t.g.player.hp, c.hits ? hp - 1 : hp) << c.from;
        if (c.hits) {
            EXPECT_TRUE(t.g.ebullets.empty()) << c.from;
        } else {
            ASSERT_EQ(t.g.ebullets.size(), 1u);
            EXPECT_NEAR(t.g.ebullets[0].dx, 4.8 * 1.2, 1e-12) << "sent away from the player";
        }
    }
}

// A piercing bullet crossing a still target at 9.2 px per frame hits it on every frame it is
// within reach: an enemy 3 or 4 times, a boss 5 or 6, depending on where the frames fall.
TEST(FrameOrder, APiercingBulletHitsAStillTargetOnEveryFrameInReach) {
    struct Case { bool boss; double start; int hits; };
    for (auto c : {Case{false, -40, 4}, Case{false, -36.6, 3}, Case{true, -48.6, 6}, Case{true, -45.6, 5}}) {
        RunningGame t;
        Enemy& e = t.still_enemy(PX, 200);
        Boss* boss = c.boss ? &t.still_boss(PX, 200) : nullptr;
        if (boss) e.x = 50;  // keeps the wave going, out of the bullet's way
        Bullet b;
        b.x = PX + c.start - 9.2;  // the first step moves it to PX + start
        b.y = 200;
        b.dx = 9.2;
        b.pierce = true;
        t.g.bullets = {b};
        for (int f = 0; f < 12; ++f) t.step();
        const int lost = boss ? boss->max_hp - boss->hp : e.max_hp - e.hp;
        EXPECT_EQ(lost, c.hits) << c.start;
    }
}

// With vampirism a piercing bullet through three enemies in one frame draws once per hit, in
// list order, and heals for every draw below 0.6.
TEST(FrameOrder, PiercingWithVampirismDrawsOncePerHit) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        RunningGame t;
        for (int i = 0; i < 3; ++i) t.still_enemy(300 + 4 * i, 300);
        Player& p = t.g.player;
        p.vamp = 0.05;
        p.max_hp = 10;
        p.hp = 5;
        Bullet b;
        b.x = 304;
        b.y = 300;
        b.dmg = 3;
        b.pierce = true;
        t.g.bullets = {b};
        t.g.rng.seed(seed);
        collisions(t.g);
        Rng replay(seed);
        double want = 5;
        for (int i = 0; i < 3; ++i)
            if (replay.random() < 0.6) want += 3 * 0.05;
        EXPECT_DOUBLE_EQ(p.hp, want) << seed;
        EXPECT_EQ(t.g.rng.random(), replay.random()) << "exactly three draws, seed " << seed;
    }
}

// Chain lightning earlier in the frame may leave an enemy at 0 hit points in the list; the turret
// step later in that frame still takes it as the nearest target.
TEST(FrameOrder, ATurretMayAimAtAnEnemyChainLightningLeftAtZero) {
    RunningGame t;
    Game& g = t.g;
    g.player.effects.insert(Effect::turret);
    g.player.turrets = {Turret{0.35}, Turret{0.35}, Turret{0.35}};  // fire this frame
    t.still_enemy(700, 100);                                   // the bullet's target, far off
    Enemy& near = t.still_enemy(PX, PY - 30, 1);              // nearest to the player, 1 hp
    Bullet b;
    b.x = 700 - 9.2;
    b.y = 100;
    b.dx = 9.2;
    b.dmg = 2;
    b.chain = true;
    // The chain jumps to the only other enemy, which stands left of the player, nearer than the
    // struck one on the right.
    near.x = 600;
    near.y = 100;
    g.player.x = 640;
    g.player.y = 100;
    g.bullets = {b};
    t.step();
    ASSERT_EQ(g.enemies.size(), 2u) << "a chain kill stays in the list until the next update";
    EXPECT_LE(g.enemies[1].hp, 0);
    ASSERT_EQ(g.bullets.size(), 3u);
    for (const Bullet& tb : g.bullets) {
        EXPECT_LT(tb.dx, 0) << "toward the enemy left at 0 hp, left of the player";
        EXPECT_NEAR(tb.dy, 0, 1e-9);
    }
}
