/*
 * Drives update_player_bullets pass by pass and checks the bullet list afterwards: movement,
 * ageing, edges, the boomerang turn and the pull on gravity bullets. The fixture sets up an empty
 * field before each test, which then adds bullets and enemies by hand or fires through
 * make_bullet. One pass moves a bullet by its whole velocity, whatever dt is; dt only shortens
 * ttl. The edges are those of the canvas at that moment, so resizing it moves them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/bullets.h"
#include "combat/weapons.h"
#include "run/run_state.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::DT;
using brakka::testing::TestGame;

namespace {

struct BulletFixture : ::testing::Test {
    TestGame t;  // 960 x 540
    Player& p() { return t.g.player; }
    void SetUp() override {
        reset(t.g);
        brakka::testing::empty_field_at(t.g, 480, 500);
    }
    // Adds one bullet, by default with no bounces and two seconds to live. Use the returned
    // reference only to set fields before the pass, as a removal or another push_back can move or
    // end the element.
    Bullet& add(double x, double y, double dx, double dy, int ric = 0, double ttl = 2.0) {
        Bullet b;
        b.x = x;
        b.y = y;
        b.dx = dx;
        b.dy = dy;
        b.ric = ric;
        b.ttl = ttl;
        t.g.bullets.push_back(b);
        return t.g.bullets.back();
    }
    void add_enemy(double x, double y) {
        Enemy e;
        e.x = x;
        e.y = y;
        t.g.enemies.push_back(e);
    }
    void pass(double dt = DT) { update_player_bullets(t.g, dt); }
};

}  // namespace

TEST_F(BulletFixture, MovesByItsVelocityAndAgesByDt) {
    add(100, 100, 3, -2);
    pass(0.25);
    ASSERT_EQ(t.g.bullets.size(), 1u);
    EXPECT_EQ(t.g.bullets[0].x, 103);
    EXPECT_EQ(t.g.bullets[0].y, 98);
    EXPECT_EQ(t.g.bullets[0].ttl, 1.75);
}

TEST_F(BulletFixture, LivesAboutTwoSecondsAtSixtyFrames) {
    // In a window 960 px wide the bullet would leave at the 104th move (10 + 9.2 * 104 = 966.8),
    // before its time is up.
    t.canvas.resize(100000, 100000);
    add(10, 10, 9.2, 0);
    int frames = 0;
    while (!t.g.bullets.empty() && frames < 1000) {
        pass();
        ++frames;
    }
    EXPECT_GE(frames, 120);
    EXPECT_LE(frames, 121);
}

TEST_F(BulletFixture, ExpiresWhenTtlReachesZero) {
    // Zero already counts as expired: 0.5 - 0.5 removes the first bullet, while the second has
    // 0.0000001 left and stays.
    add(100, 100, 1, 0, 0, 0.5);
    add(200, 100, 1, 0, 0, 0.5000001);
    pass(0.5);
    ASSERT_EQ(t.g.bullets.size(), 1u);
    EXPECT_EQ(t.g.bullets[0].x, 201);
}

TEST_F(BulletFixture, EdgesBounceOrRemove) {
    struct Case {
        const char* what;
        double x, y, dx, dy;
        int ric;
        bool alive;
        double edx, edy;
        int eric;
    };
    // The position after the move decides: 955 + 5 = 960 is still inside, 958 + 5 = 963 is not.
    // Each axis spends its own bounce, so a corner needs two. More than 40 px outside, a bullet is
    // removed even with bounces left: -25 - 15 = -40 stays, -30 - 15 = -45 goes.
    const Case cases[] = {
        {"left wall bounces", 2, 200, -5, 1, 1, true, 5, 1, 0},
        {"right wall bounces", 958, 200, 5, 1, 2, true, -5, 1, 1},
        {"ceiling bounces", 300, 3, 1, -5, 1, true, 1, 5, 0},
        {"floor bounces", 300, 538, 1, 5, 1, true, 1, -5, 0},
        {"corner spends two", 958, 538, 5, 5, 2, true, -5, -5, 0},
        {"corner with one left", 958, 538, 5, 5, 1, false, 0, 0, 0},
        {"no bounce leaves", 2, 200, -5, 0, 0, false, 0, 0, 0},
        {"no bounce leaves at the floor", 300, 538, 0, 5, 0, false, 0, 0, 0},
        {"on the left edge stays", 5, 200, -5, 0, 0, true, -5, 0, 0},
        {"on the right edge stays", 955, 200, 5, 0, 0, true, 5, 0, 0},
        {"on the top edge stays", 300, 5, 0, -5, 0, true, 0, -5, 0},
        {"on the bottom edge stays", 300, 535, 0, 5, 0, true, 0, 5, 0},
        {"bounce far outside is removed", -30, 200, -15, 0, 3, false, 0, 0, 0},
        {"bounce 40 px outside stays", -25, 200, -15, 0, 3, true, 15, 0, 2},
        {"outward again bounces again", -5, 200, -1, 0, 3, true, 1, 0, 2},
    };
    for (const Case& c : cases) {
        // The rows share one TestGame, so the field is rebuilt for each; a bullet left from the
        // row before would spoil the count.
        SetUp();
        add(c.x, c.y, c.dx, c.dy, c.ric);
        pass();
        SCOPED_TRACE(c.what);
        ASSERT_EQ(t.g.bullets.size(), c.alive ? 1u : 0u);
        if (!c.alive) continue;
        const Bullet& b = t.g.bullets[0];
        EXPECT_EQ(b.dx, c.edx);
        EXPECT_EQ(b.dy, c.edy);
        EXPECT_EQ(b.ric, c.eric);
    }
}

TEST_F(BulletFixture, TwoBouncesThenRemovedAtTheThirdEdge) {
    // Meets the right wall, the floor, then the ceiling. With a ttl of 100 it cannot die of age
    // within the 500 frames.
    add(900, 300, 20, 20, 2, 100);
    int frames = 0;
    int bounces_seen = 0;
    while (!t.g.bullets.empty() && frames < 500) {
        const int before = t.g.bullets[0].ric;
        pass();
        ++frames;
        if (!t.g.bullets.empty() && t.g.bullets[0].ric < before) ++bounces_seen;
    }
    EXPECT_TRUE(t.g.bullets.empty());
    EXPECT_EQ(bounces_seen, 2);
    EXPECT_LT(frames, 100);
}

TEST_F(BulletFixture, ShrinkingTheWindowRemovesOrBouncesBulletsOutside) {
    add(700, 100, 1, 0, 0);    // now outside, no bounce: removed
    add(700, 200, 1, 0, 1);    // bounces, but more than 40 px outside: removed as well
    add(520, 300, 1, 0, 1);    // bounces within the margin: stays
    t.canvas.resize(500, 540);
    pass();
    ASSERT_EQ(t.g.bullets.size(), 1u);
    EXPECT_EQ(t.g.bullets[0].y, 300);
    EXPECT_EQ(t.g.bullets[0].dx, -1);
    EXPECT_EQ(t.g.bullets[0].ric, 0);
}

TEST_F(BulletFixture, RemovalKeepsTheOrderOfTheRest) {
    add(100, 100, 1, 0);
    add(-50, 100, -1, 0);
    add(300, 100, 1, 0);
    // Goes by age while the second goes over the edge, so one pass removes for both reasons.
    add(400, 100, 1, 0, 0, 0.001);
    add(500, 100, 1, 0);
    pass();
    ASSERT_EQ(t.g.bullets.size(), 3u);
    EXPECT_EQ(t.g.bullets[0].x, 101);
    EXPECT_EQ(t.g.bullets[1].x, 301);
    EXPECT_EQ(t.g.bullets[2].x, 501);
}

// ---------------------------------------------------------------- boomerang

TEST_F(BulletFixture, BoomerangTurnsOnceTowardThePlayer) {
    p().effects.insert(Effect::boomer);
    // One DT takes ttl from 1.01 to below 1, which sets off the turn in this pass. The new speed
    // is 11.04 whatever it was before.
    add(480, 200, 0, -9.2, 0, 1.01);
    pass();
    ASSERT_EQ(t.g.bullets.size(), 1u);
    Bullet& b = t.g.bullets[0];
    EXPECT_TRUE(b.returned);
    EXPECT_NEAR(b.dx, 0, 1e-9);
    EXPECT_DOUBLE_EQ(b.dy, 11.04);
    EXPECT_DOUBLE_EQ(std::hypot(b.dx, b.dy), 11.04);

    // The player moves away: the bullet keeps its course.
    p().x = 100;
    pass();
    EXPECT_NEAR(t.g.bullets[0].dx, 0, 1e-9);
    EXPECT_DOUBLE_EQ(t.g.bullets[0].dy, 11.04);
}

TEST_F(BulletFixture, BoomerangAimsAtThePlayersCurrentPosition) {
    p().effects.insert(Effect::boomer);
    p().x = 300;
    p().y = 400;
    add(600, 9.2, 3, 0, 0, 1.001);  // after its move it sits at (603, 9.2)
    pass();
    const Bullet& b = t.g.bullets.at(0);
    const double a = std::atan2(400 - 9.2, 300 - 603.0);
    EXPECT_EQ(b.dx, std::cos(a) * 11.04);
    EXPECT_EQ(b.dy, std::sin(a) * 11.04);
}

TEST_F(BulletFixture, NoTurnWithoutTheEffectOrBeforeTheLastSecond) {
    add(480, 200, 0, -9.2, 0, 1.01);
    p().effects = {};
    pass();
    EXPECT_FALSE(t.g.bullets.at(0).returned);

    SetUp();
    p().effects.insert(Effect::boomer);
    add(480, 200, 0, -9.2, 0, 1.5);
    pass();
    EXPECT_FALSE(t.g.bullets.at(0).returned);
    EXPECT_EQ(t.g.bullets[0].dy, -9.2);
}

TEST_F(BulletFixture, EffectTakenLaterStillTurnsBulletsInFlight) {
    p().x = 10;
    p().y = 300;
    make_bullet(t.g, 1, 0);
    for (int i = 0; i < 40; ++i) pass();
    p().effects.insert(Effect::boomer);
    bool turned = false;
    for (int i = 0; i < 30 && !t.g.bullets.empty(); ++i) {
        pass();
        turned = turned || t.g.bullets[0].returned;
    }
    EXPECT_TRUE(turned);
}

TEST_F(BulletFixture, BulletThatLeavesBeforeTurningNeverReturns) {
    p().effects.insert(Effect::boomer);
    // So close to the ceiling the shot crosses the edge long before its last second, and the
    // effect has nothing left to turn.
    p().y = 20;
    make_bullet(t.g, 0, -1);
    for (int i = 0; i < 5; ++i) pass();
    EXPECT_TRUE(t.g.bullets.empty());
}

// ---------------------------------------------------------------- gravity

TEST_F(BulletFixture, GravityPullsTowardTheNearestEnemy) {
    add_enemy(800, 100);  // farther
    add_enemy(300, 300);  // nearest after the move
    Bullet& b = add(100, 300, 0, 0);
    b.grav = true;
    pass();
    const Bullet& after = t.g.bullets.at(0);
    // The enemy lies 200 px to the right, so the pull adds 200 / 200 * 0.12 on x and nothing on y.
    EXPECT_DOUBLE_EQ(after.dx, 0.12);
    EXPECT_DOUBLE_EQ(after.dy, 0.0);
}

TEST_F(BulletFixture, GravityTieGoesToTheFirstEnemyInTheList) {
    add_enemy(300, 200);
    add_enemy(300, 400);
    Bullet& b = add(300, 300, 0, 0);
    b.grav = true;
    pass();
    // Both enemies are 100 px away; only a strictly nearer one replaces the first found, so the
    // pull goes up.
    EXPECT_DOUBLE_EQ(t.g.bullets.at(0).dy, -0.12);
    EXPECT_DOUBLE_EQ(t.g.bullets.at(0).dx, 0.0);
}

TEST_F(BulletFixture, GravityDistanceIsFlooredAtOnePixel) {
    add_enemy(300.5, 300);
    Bullet& b = add(300, 300, 0, 0);
    b.grav = true;
    pass();
    // The offset of 0.5 is divided by 1, not by 0.5, so the pull fades at very close range and a
    // distance of 0 causes no division by zero.
    EXPECT_DOUBLE_EQ(t.g.bullets.at(0).dx, 0.5 * 0.12);
}

TEST_F(BulletFixture, GravityIgnoresBossesAndEmptyFields) {
    Boss boss;
    boss.x = 400;
    boss.y = 300;
    t.g.bosses.push_back(boss);
    Bullet& b = add(300, 300, 2, 1);
    b.grav = true;
    // Bosses are in a list of their own that the pull does not look at; without enemies the
    // velocity stays as it was.
    for (int i = 0; i < 10; ++i) pass();
    EXPECT_EQ(t.g.bullets.at(0).dx, 2);
    EXPECT_EQ(t.g.bullets.at(0).dy, 1);
}

TEST_F(BulletFixture, NonGravityBulletIsNotPulled) {
    add_enemy(300, 400);
    add(300, 300, 2, 0);
    pass();
    EXPECT_EQ(t.g.bullets.at(0).dx, 2);
    EXPECT_EQ(t.g.bullets.at(0).dy, 0);
}

TEST_F(BulletFixture, GravityGoesOnAfterTheBoomerangTurn) {
    p().effects.insert(Effect::boomer);
    add_enemy(700, 200);
    Bullet& b = add(480, 200, 0, 0, 0, 1.01);
    b.grav = true;
    pass();
    const Bullet& after = t.g.bullets.at(0);
    EXPECT_TRUE(after.returned);
    // The turn replaces the velocity and the pull is added after it: 0 + 0.12 on x toward the
    // enemy at the same height. In the other order the turn would wipe out the pull.
    EXPECT_NEAR(after.dx, 0.12, 1e-12);
    EXPECT_DOUBLE_EQ(after.dy, 11.04);
}
