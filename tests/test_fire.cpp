/*
 * Tests enemy fire in two halves: the volleys enemy_fire puts into the bullet list for a given
 * pattern, and what one pass of update_enemy_bullets does to bullets in flight as they move, home,
 * split, get turned or leave the field. A shared fixture pins the player, wave and clock, so
 * expected angles and speeds follow from plain arithmetic. Randomness is tested by replay: the
 * game's generator is seeded, a second Rng with the same seed makes the expected draws in the same
 * order, and the two digests must agree. A draw added, dropped or moved in the game therefore
 * fails here even when the bullets look right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <vector>

#include "enemies/fire.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180.0;

// A started game with an empty field, the player at (400, 300) and the clock at a fixed time.
struct FireGame : TestGame {
    // Reflection and slowed time are zeroed so that no test gets an extra random roll or a slower
    // bullet unless it asks for one.
    explicit FireGame(int wave = 1) {
        brakka::testing::empty_field_at(g, 400, 300);
        g.wave = wave;
        g.player.reflect = 0.0;
        g.player.time_slow_until = 0.0;
        clock.set(1'000'000.25);
    }
    // Clearing and reseeding first makes the result this volley alone, with the same draws for the
    // same seed. The list is returned as a copy, so a later volley or update leaves it unchanged.
    // From the default source (100, 100) the player lies at atan2(200, 300), about 33.7 degrees.
    std::vector<EnemyBullet> fire(PAT pat, bool boss, double x = 100, double y = 100, std::uint64_t seed = 9) {
        g.ebullets.clear();
        g.rng.seed(seed);
        enemy_fire(g, x, y, Colour{1, 2, 3}, pat, boss);
        return g.ebullets;
    }
    // Puts a bullet straight into the list, past enemy_fire, so a test can pick a velocity no
    // pattern would give. It appends without clearing, and the reference dies as soon as the list
    // grows or is rebuilt.
    EnemyBullet& bullet(double x, double y, double dx, double dy, Beh beh = Beh::none, int size = 8) {
        g.ebullets.push_back(EnemyBullet{x, y, dx, dy, Colour{9, 9, 9}, size, beh, false});
        return g.ebullets.back();
    }
};

double angle_of(const EnemyBullet& b) { return std::atan2(b.dy, b.dx); }
double speed_of(const EnemyBullet& b) { return std::hypot(b.dx, b.dy); }
// Signed difference of two angles, in (-pi, pi].
double angle_diff(double a, double b) { return std::remainder(a - b, 2 * PI); }

}  // namespace

TEST(Fire, EveryPatternHasItsCountSizeTagSpeedAndAngles) {
    struct Case {
        PAT pat;
        bool boss;
        int count;
        int size;
        Beh beh;
        // Multiplier on the volley's base speed for bullet i.
        std::function<double(int)> factor;
        std::function<double(int, double base, double t)> angle;  // null: drawn, checked elsewhere
    };
    auto one = [](int) { return 1.0; };
    auto flat = [](double f) { return [f](int) { return f; }; };
    // Rows are checked by index, so they fix the order of the bullets as well as their number. In
    // CROSS, i / 2 is integer division and picks the arm while i % 2 picks the side: bullets 0 and
    // 1 lie 0.14 rad either side of the aim, 2 and 3 do the same a quarter turn further on. LASER
    // bullets differ in speed, 1, 1.26, 1.52 and so on, which strings them out along nearly one
    // line.
    const std::vector<Case> cases = {
        {PAT::SINGLE, false, 1, 8, Beh::none, one, [](int, double b, double) { return b; }},
        {PAT::SINGLE, true, 1, 8, Beh::none, one, [](int, double b, double) { return b; }},
        {PAT::FOUR, false, 4, 8, Beh::none, one, [](int i, double b, double) { return b + i * PI / 2; }},
        {PAT::FOUR, true, 4, 8, Beh::none, one, [](int i, double b, double) { return b + i * PI / 2; }},
        {PAT::EIGHT, false, 8, 7, Beh::none, one, [](int i, double b, double) { return b + i * PI / 4; }},
        {PAT::EIGHT, true, 8, 7, Beh::none, one, [](int i, double b, double) { return b + i * PI / 4; }},
        {PAT::SPIRAL, false, 5, 7, Beh::none, flat(0.95), [](int i, double b, double t) { return b + 2.0 * t + i * 0.35 * PI; }},
        {PAT::SPIRAL, true, 6, 7, Beh::none, flat(0.95), [](int i, double b, double t) { return b + 2.3 * t + i * 0.35 * PI; }},
        {PAT::SPREAD, false, 9, 7, Beh::none, flat(0.92), nullptr},
        {PAT::SPREAD, true, 12, 7, Beh::none, flat(0.92), nullptr},
        {PAT::HOMING, false, 2, 9, Beh::homing, flat(0.72), nullptr},
        {PAT::HOMING, true, 3, 9, Beh::homing, flat(0.72), nullptr},
        {PAT::WAVE, false, 5, 8, Beh::none, one, [](int i, double b, double t) { return b + (i - 2) * 0.14 + 0.28 * std::sin(3 * t); }},
        {PAT::WAVE, true, 7, 8, Beh::none, one, [](int i, double b, double t) { return b + (i - 3) * 0.14 + 0.28 * std::sin(3 * t); }},
        {PAT::RING, false, 12, 7, Beh::none, flat(0.9), nullptr},
        {PAT::RING, true, 15, 7, Beh::none, flat(0.9), nullptr},
        {PAT::SPLIT, false, 1, 9, Beh::split, one, nullptr},
        {PAT::SPLIT, true, 1, 9, Beh::split, one, nullptr},
        {PAT::LASER, false, 4, 9, Beh::none, [](int i) { return 1 + 0.26 * i; }, nullptr},
        {PAT::LASER, true, 6, 9, Beh::none, [](int i) { return 1 + 0.26 * i; }, nullptr},
        {PAT::CROSS, false, 8, 8, Beh::none, one, [](int i, double b, double) { return b + (i / 2) * PI / 2 + (i % 2 ? 0.14 : -0.14); }},
        {PAT::CROSS, true, 8, 8, Beh::none, one, [](int i, double b, double) { return b + (i / 2) * PI / 2 + (i % 2 ? 0.14 : -0.14); }},
        {PAT::VORTEX, false, 4, 8, Beh::homing, flat(0.7), [](int i, double, double t) { return 0.9 * t + i * 2 * PI / 4; }},
        {PAT::VORTEX, true, 6, 8, Beh::homing, flat(0.7), [](int i, double, double t) { return 0.9 * t + i * 2 * PI / 6; }},
    };
    FireGame t(10);
    const double base = std::atan2(300.0 - 100.0, 400.0 - 100.0);
    const double now = t.clock.now();
    for (const auto& c : cases) {
        const auto bs = t.fire(c.pat, c.boss);
        const std::string what = std::string(name_of(c.pat)) + (c.boss ? " boss" : "");
        ASSERT_EQ(static_cast<int>(bs.size()), c.count) << what;
        // At wave 10 this is 4.8 × 1.18 = 5.664, and 7.6464 for a boss; the row's factor then
        // applies on top, so a boss's HOMING bullet flies at 0.72 of the latter.
        const double spd = 4.8 * (1.0 + 0.018 * 10) * (c.boss ? 1.35 : 1.0);
        for (int i = 0; i < c.count; ++i) {
            const EnemyBullet& b = bs[i];
            EXPECT_EQ(b.x, 100) << what;
            EXPECT_EQ(b.y, 100) << what;
            EXPECT_EQ(b.size, c.size) << what;
            EXPECT_EQ(b.beh, c.beh) << what;
            EXPECT_EQ(b.color, (Colour{1, 2, 3})) << what;
            EXPECT_NEAR(speed_of(b), spd * c.factor(i), 1e-9) << what << " bullet " << i;
            // An empty std::function tests false, and calling it would throw.
            if (c.angle) {
                // atan2 gives at most half a turn either way, while the expected SPIRAL angle is
                // about two million radians at this clock, so only the difference modulo a full
                // turn can be compared. Doubles of that size are some 2e-10 apart, which the
                // tolerance has to absorb.
                EXPECT_NEAR(angle_diff(angle_of(b), c.angle(i, base, now)), 0.0, 1e-9) << what << " bullet " << i;
            }
        }
    }
}

// Angles are turned back into whole steps from the aim. Offset 0 is absent from both lists, so no
// bullet goes straight at the player; the normal volley has five bullets on the negative side and
// four on the positive.
TEST(Fire, SpreadLeansOneStepToTheLeftAndBossSpreadIsSymmetric) {
    struct Case { bool boss; double step; std::vector<int> offsets; };
    FireGame t;
    const double base = std::atan2(200.0, 300.0);
    for (const auto& c : {Case{false, 0.9 * DEG, {-5, -4, -3, -2, -1, 1, 2, 3, 4}},
                          Case{true, 1.05 * DEG, {-6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6}}}) {
        const auto bs = t.fire(PAT::SPREAD, c.boss);
        std::vector<int> offsets;
        for (const auto& b : bs) {
            const double steps = angle_diff(angle_of(b), base) / c.step;
            // Checked before rounding, which would hide a wrong step: with 0.95 degrees instead of
            // 0.9, the fifth bullet would read 5.28 and still round to 5.
            EXPECT_NEAR(steps, std::round(steps), 1e-6);
            offsets.push_back(static_cast<int>(std::lround(steps)));
        }
        EXPECT_EQ(offsets, c.offsets);
    }
}

// Slots 0 and 7 of 14 stay empty, leaving 12 bullets; a boss also skips slot 14 of 18, leaving 15.
// A set would swallow two bullets in one slot, so the counts rest on the pattern table above.
TEST(Fire, RingLeavesEverySeventhSlotEmptyAndTurnsWithTheClock) {
    struct Case { bool boss; int slots; std::set<int> filled; };
    std::set<int> normal, boss;
    for (int i = 0; i < 14; ++i)
        if (i != 0 && i != 7) normal.insert(i);
    for (int i = 0; i < 18; ++i)
        if (i != 0 && i != 7 && i != 14) boss.insert(i);
    FireGame t;
    for (const auto& c : {Case{false, 14, normal}, Case{true, 18, boss}}) {
        for (double when : {1'000'000.0, 1'000'003.7}) {
            t.clock.set(when);
            // The player's position does not matter.
            t.g.player.x = when > 1'000'001 ? 10 : 700;
            const auto bs = t.fire(PAT::RING, c.boss);
            std::set<int> filled;
            for (const auto& b : bs) {
                // Taking off the clock's turn of 0.4 rad per second leaves the angle in units of
                // one slot.
                const double slot = angle_diff(angle_of(b), 0.4 * when) / (2 * PI / c.slots);
                const long s = std::lround(slot);
                EXPECT_NEAR(slot, static_cast<double>(s), 1e-6);
                // Slots past the half turn come out negative and % keeps the sign, so the size is
                // added and the remainder taken again: -3 of 14 becomes 11.
                filled.insert(static_cast<int>((s % c.slots + c.slots) % c.slots));
            }
            EXPECT_EQ(filled, c.filled);
        }
    }
}

// Both volleys use the same seed and the same positions, so a difference can come only from the
// clock. Half a second turns RING by 0.2 rad and SPIRAL by 1 rad, well over the threshold.
TEST(Fire, ClockDrivenPatternsDifferBetweenMoments) {
    FireGame t;
    for (PAT p : {PAT::SPIRAL, PAT::WAVE, PAT::RING, PAT::VORTEX}) {
        t.clock.set(1'000'000.0);
        const auto a = t.fire(p, false);
        t.clock.set(1'000'000.5);
        const auto b = t.fire(p, false);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_GT(std::abs(angle_diff(angle_of(a[0]), angle_of(b[0]))), 0.05) << name_of(p);
    }
    for (PAT p : {PAT::EIGHT, PAT::CROSS, PAT::SPREAD}) {
        t.clock.set(1'000'000.0);
        const auto a = t.fire(p, false);
        t.clock.set(1'000'000.5);
        const auto b = t.fire(p, false);
        EXPECT_EQ(angle_of(a[0]), angle_of(b[0])) << name_of(p);
    }
}

// Each jitter is centred on the aim and drawn in bullet order, so the replay needs one uniform
// draw per bullet and no more.
TEST(Fire, DrawnAnglesTakeOneDrawPerBulletInOrder) {
    struct Case { PAT pat; bool boss; int count; double jitter; };
    FireGame t(30);
    const double base = std::atan2(200.0, 300.0);
    for (auto c : {Case{PAT::HOMING, false, 2, 0.18}, Case{PAT::HOMING, true, 3, 0.18}, Case{PAT::SPLIT, false, 1, 0.28},
                   Case{PAT::LASER, false, 4, 0.06}, Case{PAT::LASER, true, 6, 0.06}}) {
        const auto bs = t.fire(c.pat, c.boss, 100, 100, 42);
        Rng replay(42);
        ASSERT_EQ(static_cast<int>(bs.size()), c.count);
        for (const auto& b : bs) {
            const double want = replay.uniform(-c.jitter, c.jitter);
            EXPECT_NEAR(angle_diff(angle_of(b), base), want, 1e-9) << name_of(c.pat);
        }
        // Catches draws that leave no mark on the angles, such as one made after the last bullet.
        EXPECT_EQ(t.g.rng.draws_digest(), replay.draws_digest()) << name_of(c.pat);
    }
    // Patterns without jitter draw nothing.
    for (PAT p : {PAT::SINGLE, PAT::FOUR, PAT::EIGHT, PAT::SPIRAL, PAT::SPREAD, PAT::WAVE, PAT::RING, PAT::CROSS, PAT::VORTEX}) {
        t.fire(p, true, 100, 100, 42);
        EXPECT_EQ(t.g.rng.draws_digest(), Rng(42).draws_digest()) << name_of(p);
    }
}

// The wave factor stops at 2.6: wave 89 would give 1 + 0.018 × 89 = 2.602, yet the speed is 4.8 ×
// 2.6 = 12.48. The boss factor comes after that limit, 12.48 × 1.35 = 16.848, and slowed time
// takes 0.6 of the result.
TEST(Fire, BulletSpeedFollowsWaveBossAndSlowedTime) {
    struct Case { int wave; bool boss; bool slowed; double spd; };
    for (auto c : {Case{1, false, false, 4.8864}, Case{89, false, false, 12.48}, Case{5, true, false, 7.0632},
                   Case{100, true, false, 16.848}, Case{1, false, true, 4.8864 * 0.6}, Case{100, true, true, 16.848 * 0.6}}) {
        FireGame t(c.wave);
        if (c.slowed) t.g.player.time_slow_until = t.clock.now() + 0.01;
        const auto bs = t.fire(PAT::SINGLE, c.boss);
        ASSERT_EQ(bs.size(), 1u);
        EXPECT_NEAR(speed_of(bs[0]), c.spd, 1e-9) << "wave " << c.wave;
    }
    // Slowed time that has run out changes nothing.
    FireGame t(1);
    // The boundary itself: an end time equal to now already counts as over.
    t.g.player.time_slow_until = t.clock.now();
    EXPECT_NEAR(speed_of(t.fire(PAT::SINGLE, false)[0]), 4.8864, 1e-9);
}

// Half a pixel away the shot has half speed, and on top of the player it stands still, so a zero
// distance yields zeros and not NaN.
TEST(Fire, SingleShotSlowsDownWithinOnePixelOfThePlayer) {
    FireGame t(1);
    const double spd = 4.8864;
    auto b = t.fire(PAT::SINGLE, false, 400.5, 300);
    EXPECT_NEAR(b[0].dx, -0.5 * spd, 1e-12);
    EXPECT_EQ(b[0].dy, 0.0);
    b = t.fire(PAT::SINGLE, false, 400, 300);
    EXPECT_EQ(b[0].dx, 0.0);
    EXPECT_EQ(b[0].dy, 0.0);
    // Other patterns aim along +x when the source sits on the player.
    b = t.fire(PAT::EIGHT, false, 400, 300);
    EXPECT_NEAR(b[0].dx, spd, 1e-12);
    EXPECT_EQ(b[0].dy, 0.0);
}

TEST(Fire, BulletsMoveOnceAndPlainOnesDrawNothing) {
    FireGame t;
    t.g.player.reflect = 0.5;  // far from the player: no roll
    t.bullet(10, 20, 1.5, -2.0);
    t.bullet(700, 50, 0, 3, Beh::none, 7);
    t.g.rng.seed(1);
    update_enemy_bullets(t.g);
    ASSERT_EQ(t.g.ebullets.size(), 2u);
    EXPECT_EQ(t.g.ebullets[0].x, 11.5);
    EXPECT_EQ(t.g.ebullets[0].y, 18.0);
    EXPECT_EQ(t.g.ebullets[1].y, 53.0);
    EXPECT_EQ(t.g.rng.draws_digest(), Rng(1).draws_digest());
}

// The order matters: the bullet first moves to (101, 100) with its old velocity, then steers from
// there. The offset to the player is thus (-1, 100), and 0.08 of its unit vector is added to the
// velocity.
TEST(Fire, HomingBulletsSteerTowardThePlayer) {
    FireGame t;
    t.g.player.x = 100;
    t.g.player.y = 200;
    t.bullet(100, 100, 1, 0, Beh::homing);
    update_enemy_bullets(t.g);
    const EnemyBullet& b = t.g.ebullets[0];
    const double len = std::hypot(-1.0, 100.0);
    EXPECT_EQ(b.x, 101);
    EXPECT_NEAR(b.dx, 1 + 0.08 * (-1.0 / len), 1e-12);
    EXPECT_NEAR(b.dy, 0.08 * (100.0 / len), 1e-12);
}

// The volley itself is not capped: it leaves at 16.848 × 0.72, about 12.13, and the first update
// brings it down to 7.68 in one go.
TEST(Fire, HomingBulletsAreCappedAtTheirTopSpeed) {
    FireGame t(100);
    t.fire(PAT::HOMING, true);
    ASSERT_EQ(t.g.ebullets.size(), 3u);
    for (const auto& b : t.g.ebullets) EXPECT_NEAR(speed_of(b), 16.848 * 0.72, 1e-9);
    update_enemy_bullets(t.g);
    ASSERT_EQ(t.g.ebullets.size(), 3u);
    for (const auto& b : t.g.ebullets) EXPECT_NEAR(speed_of(b), 7.68, 1e-12);
    // Below the cap nothing is scaled.
    t.g.ebullets.clear();
    // One steer adds at most 0.08, so the speed stays at or under 5.08; a bullet pulled up to the
    // cap would fail.
    t.bullet(100, 100, 5, 0, Beh::homing);
    update_enemy_bullets(t.g);
    EXPECT_LT(speed_of(t.g.ebullets[0]), 7.6);
}

TEST(Fire, SplittingBulletsBreakIntoTwoPlainChildren) {
    FireGame t;
    t.bullet(300, 200, 0, 0);  // stands still ahead of the splitter in the list
    t.bullet(100, 100, 2, 1, Beh::split, 9);
    t.bullet(500, 100, 0, 1);
    t.g.rng.seed(2024);
    // Only the splitter rolls, once per update, so one replay draw per frame tells which frame
    // must split. A roll by either plain bullet would put the two generators out of step.
    Rng replay(2024);
    int frames = 0;
    while (true) {
        ++frames;
        ASSERT_LT(frames, 200);
        update_enemy_bullets(t.g);
        if (replay.random() < 0.012) break;
        ASSERT_EQ(t.g.ebullets.size(), 3u) << "no split before the roll comes up";
    }
    // Three bullets less the parent plus two children. The others keep their order and the
    // children go to the end, at indices 2 and 3.
    ASSERT_EQ(t.g.ebullets.size(), 4u);
    EXPECT_EQ(t.g.ebullets[0].x, 300);
    EXPECT_EQ(t.g.ebullets[1].x, 500) << "the parent left its place";
    const double a = std::atan2(1.0, 2.0);
    // The parent moves before it splits, so the splitting frame counts too.
    const double px = 100 + 2.0 * frames, py = 100 + 1.0 * frames;
    for (int k = 0; k < 2; ++k) {
        const EnemyBullet& c = t.g.ebullets[2 + k];
        EXPECT_EQ(c.x, px) << "children first move in the next frame";
        EXPECT_EQ(c.y, py);
        // Speed is not inherited: the parent flew at about 2.24. Its heading is, with the children
        // 15 degrees to either side.
        EXPECT_NEAR(speed_of(c), 4.08, 1e-12);
        EXPECT_NEAR(angle_diff(angle_of(c), a), (k == 0 ? -15 : 15) * DEG, 1e-12);
        EXPECT_EQ(c.size, 7);
        EXPECT_EQ(c.beh, Beh::none);
        EXPECT_EQ(c.color, (Colour{9, 9, 9}));
    }
}

// A child is two smaller than its parent but at least 4: 9 gives 7, while 5 gives 4 and not 3.
TEST(Fire, SplitChildrenAreNeverSmallerThanFour) {
    struct Case { int parent; int child; };
    for (auto c : {Case{9, 7}, Case{6, 4}, Case{5, 4}, Case{4, 4}}) {
        FireGame t;
        t.bullet(100, 100, 1, 0, Beh::split, c.parent);
        for (int i = 0; i < 2000 && t.g.ebullets.size() == 1; ++i) {
            // Put back before each pass, or at one pixel per frame the bullet could cross the cull
            // line before its roll comes up.
            t.g.ebullets[0].x = 100;
            update_enemy_bullets(t.g);
        }
        ASSERT_EQ(t.g.ebullets.size(), 2u);
        EXPECT_EQ(t.g.ebullets[0].size, c.child);
        EXPECT_EQ(t.g.ebullets[1].size, c.child);
    }
}

TEST(Fire, ReflectedBulletsTurnAwayAndSkipTheCullThatFrame) {
    FireGame t;
    t.g.player.reflect = 1.0;
    // Checked first, or the unlock below could have come from the setup.
    EXPECT_FALSE(t.g.ACHIEVEMENTS.at("SHIELDED").unlocked);
    t.bullet(410, 300, -1, 0);  // 9 px from the player after its move
    update_enemy_bullets(t.g);
    EXPECT_TRUE(t.g.ACHIEVEMENTS.at("SHIELDED").unlocked);
    ASSERT_EQ(t.g.ebullets.size(), 1u);
    EXPECT_NEAR(t.g.ebullets[0].dx, 5.76, 1e-12);
    EXPECT_NEAR(t.g.ebullets[0].dy, 0.0, 1e-12);

    // A player standing beyond the cull line still turns the bullet, which survives that frame.
    t.g.ebullets.clear();
    t.g.player.x = -100;
    t.bullet(-95, 300, 0, 0);
    update_enemy_bullets(t.g);
    ASSERT_EQ(t.g.ebullets.size(), 1u);
    EXPECT_NEAR(t.g.ebullets[0].dx, 5.76, 1e-12);
    t.g.player.reflect = 0.0;
    // With no reflection the bullet moves on to -89.24, still beyond the line at -60, and now
    // goes.
    update_enemy_bullets(t.g);
    EXPECT_TRUE(t.g.ebullets.empty());
}

// The limit is strict: 19.9 pixels rolls, 20 does not. The bullets start at rest, so the distance
// is the same after the move and any dx other than 0 means the bullet was turned.
TEST(Fire, ReflectionIsRolledOnlyCloseByAndOnlyWithAChance) {
    struct Case { double reflect; double dist; bool draws; };
    for (auto c : {Case{0.0, 5, false}, Case{0.5, 19.9, true}, Case{0.5, 20, false}, Case{0.5, 25, false}, Case{0.3, 3, true}}) {
        FireGame t;
        t.g.player.reflect = c.reflect;
        t.g.rng.seed(8);
        t.bullet(400 + c.dist, 300, 0, 0);
        update_enemy_bullets(t.g);
        Rng replay(8);
        bool turned = false;
        // The replay draws only where a roll is due, so the digests expose a roll made too far
        // away or with a chance of zero.
        if (c.draws) turned = replay.random() < c.reflect;
        EXPECT_EQ(t.g.rng.draws_digest(), replay.draws_digest()) << c.reflect << " at " << c.dist;
        EXPECT_EQ(t.g.ebullets[0].dx != 0.0, turned) << c.reflect << " at " << c.dist;
    }
    // Over many frames the roll succeeds about as often as the chance says.
    FireGame t;
    t.g.player.reflect = 0.3;
    int turned = 0;
    for (int i = 0; i < 4000; ++i) {
        // A fresh bullet per pass gives one roll at a fixed 5 pixels; the generator is not
        // reseeded, so the rolls differ. Over 4000 of them the standard deviation is about 0.007,
        // and 0.03 leaves some four of those.
        t.g.ebullets.clear();
        t.bullet(405, 300, 0, 0);
        update_enemy_bullets(t.g);
        turned += t.g.ebullets[0].dx != 0.0;
    }
    EXPECT_NEAR(turned / 4000.0, 0.3, 0.03);
}

// Exactly 60 pixels outside is kept and half a pixel more is not, on all four sides.
TEST(Fire, BulletsBeyondSixtyPixelsOutsideTheWindowAreRemoved) {
    struct Case { double x, y; bool kept; };
    FireGame t;
    const double W = 960, H = 540;
    for (auto c : {Case{-60, 100, true}, Case{-60.5, 100, false}, Case{W + 60, 100, true}, Case{W + 60.5, 100, false},
                   Case{100, -60, true}, Case{100, -60.5, false}, Case{100, H + 60, true}, Case{100, H + 60.5, false}}) {
        t.g.ebullets.clear();
        t.bullet(c.x, c.y, 0, 0);
        update_enemy_bullets(t.g);
        EXPECT_EQ(t.g.ebullets.size(), c.kept ? 1u : 0u) << c.x << ", " << c.y;
    }
    // The window's size is read at each pass.
    t.canvas.resize(400, 300);
    t.g.ebullets.clear();
    // At 400 wide the line is at x = 460, so 500 is out; at 960 wide this bullet would have
    // stayed.
    t.bullet(500, 100, 0, 0);
    update_enemy_bullets(t.g);
    EXPECT_TRUE(t.g.ebullets.empty());
}
