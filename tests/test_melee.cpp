/*
 * Runs melee attacks against enemies placed at known spots and checks damage, knockback, stun,
 * scoring and drops. do_melee_attack turns the player's weapon and aim into swings stored in
 * g.melee_swings, and update_melee then applies those swings to the enemies frame by frame until
 * they expire. The fixture starts every test with the player at (300, 200), no swings and zero
 * score, so expected positions can be worked out by hand: a hit pushes an enemy 5 pixels per unit
 * of knock. Swings outlive a single update, so a test that attacks repeatedly has to clear them or
 * let them expire.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "combat/melee.h"
#include "combat_fixture.h"
#include "test_game.h"

using namespace brakka;

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr double DEG = std::numbers::pi / 180.0;

struct Melee : ::testing::Test {
    brakka::testing::TestGame t;
    Game& g = t.g;

    void SetUp() override {
        brakka::testing::empty_field_at(g, 300, 200);
        g.melee_swings.clear();
        g.player.score = 0;
        t.sound.clear();
    }
    Enemy& enemy_at(double x, double y, int hp = 100) { return brakka::testing::push_enemy(g, x, y, hp); }
    // An enemy `dist` pixels from the player in direction `deg`.
    Enemy& enemy_polar(double dist, double deg, int hp = 100) {
        return enemy_at(g.player.x + dist * std::cos(deg * DEG), g.player.y + dist * std::sin(deg * DEG), hp);
    }
    // Zeroes the cooldown first, so an attack made through this helper goes through even right
    // after another one. A test of the cooldown itself has to call do_melee_attack directly.
    void attack(const std::string& weapon, double dx, double dy) {
        g.player.melee.name = weapon;
        g.player.melee.cd_t = 0;
        do_melee_attack(g, dx, dy);
    }
    // Runs frames until every swing has expired; returns how many frames that took.
    int run_out_swings() {
        int frames = 0;
        // The cap of 100 frames ends the loop if a swing never expires; a caller comparing the
        // count with 9 then fails instead of hanging.
        while (!g.melee_swings.empty() && frames < 100) {
            update_melee(g, FRAME);
            ++frames;
        }
        return frames;
    }
};

TEST_F(Melee, TableHoldsTheFiveWeaponsInOrder) {
    struct Row { const char* name; int dmg, arc, range, cd; double knock; bool pierce; double stun; int multi; };
    const Row rows[] = {
        {"knife", 1, 60, 40, 22, 1.2, false, 0.0, 1},  {"sword", 2, 80, 55, 26, 1.6, false, 0.0, 1},
        {"spear", 2, 30, 80, 28, 1.1, true, 0.0, 1},   {"hammer", 3, 70, 50, 36, 2.2, false, 0.6, 1},
        {"katana", 1, 100, 60, 12, 1.1, false, 0.0, 2},
    };
    // Both sizes are asserted before the loop, because it indexes the table and the order list by
    // row.
    ASSERT_EQ(g.MELEE.size(), std::size(rows));
    ASSERT_EQ(g.MELEE_ORDER.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(g.MELEE.entry(i).first, r.name);
        EXPECT_EQ(g.MELEE_ORDER[i], r.name);
        const MeleeDef& d = g.MELEE.entry(i).second;
        EXPECT_EQ(d.dmg, r.dmg);
        EXPECT_EQ(d.arc, r.arc);
        EXPECT_EQ(d.range, r.range);
        EXPECT_EQ(d.cd, r.cd);
        EXPECT_DOUBLE_EQ(d.knock, r.knock);
        EXPECT_EQ(d.pierce, r.pierce);
        EXPECT_DOUBLE_EQ(d.stun, r.stun);
        EXPECT_EQ(d.multi, r.multi);
    }
}

// The result lies between 0 and 180 whichever angle comes first, and whole turns drop out: 725 is
// two turns plus 5, so it is 5 away from 0, while 10 and 350 are 20 apart across the zero.
TEST(MeleeAngles, AngDiffIsTheShortWayRound) {
    struct Case { double a, b, d; };
    for (auto c : {Case{170, -170, 20}, Case{-170, 170, 20}, Case{0, 180, 180}, Case{180, 0, 180}, Case{45, 0, 45},
                   Case{0, 45, 45}, Case{10, 350, 20}, Case{725, 0, 5}, Case{-90, 90, 180}, Case{30, 30, 0}})
        EXPECT_DOUBLE_EQ(ang_diff(c.a, c.b), c.d) << c.a << " vs " << c.b;
}

// Aim angles are in degrees with y growing downward, so (0, 1) is 90 and (0, -1) is -90. Straight
// left comes out as 180, which is why hits near that direction need the wrapped angle difference.
TEST_F(Melee, AttackMakesASwingFromTheWeaponAtThePlayer) {
    struct Case { double dx, dy, ang; };
    const double h = std::sqrt(0.5);
    for (auto c : {Case{1, 0, 0}, Case{0, 1, 90}, Case{-1, 0, 180}, Case{0, -1, -90}, Case{h, h, 45}, Case{-h, -h, -135}}) {
        g.melee_swings.clear();
        attack("hammer", c.dx, c.dy);
        ASSERT_EQ(g.melee_swings.size(), 1u);
        const MeleeSwing& s = g.melee_swings[0];
        EXPECT_NEAR(s.ang, c.ang, 1e-9) << c.dx << "," << c.dy;
        EXPECT_EQ(s.x, 300);
        EXPECT_EQ(s.y, 200);
        EXPECT_EQ(s.arc, 70);
        EXPECT_EQ(s.range, 50);
        EXPECT_EQ(s.dmg, 3);
        EXPECT_DOUBLE_EQ(s.knock, 2.2);
        EXPECT_DOUBLE_EQ(s.stun, 0.6);
        EXPECT_DOUBLE_EQ(s.ttl, 0.14);
        EXPECT_EQ(g.player.melee.cd_t, 36);
    }
    // The last loop pass left its hammer swing in the list, so the spear's swing is the one at the
    // back.
    attack("spear", 1, 0);
    EXPECT_TRUE(g.melee_swings.back().pierce);
}

TEST_F(Melee, KatanaSwingsTwiceEitherSideOfTheAim) {
    attack("katana", 0, 1);
    ASSERT_EQ(g.melee_swings.size(), 2u);
    EXPECT_DOUBLE_EQ(g.melee_swings[0].ang, 90 - 12.5);
    EXPECT_DOUBLE_EQ(g.melee_swings[1].ang, 90 + 12.5);
    EXPECT_EQ(t.sound.plays("swing"), 1);
}

TEST_F(Melee, OneSwingSoundPerAttackAndNoneDuringCooldown) {
    attack("knife", 1, 0);
    EXPECT_EQ(t.sound.plays("swing"), 1);
    EXPECT_EQ(g.player.melee.cd_t, 22);
    // Any cooldown left, even 1, turns the attack into a no-op: no swing, no sound, and the
    // running cooldown is not restarted.
    for (int cd : {22, 5, 1}) {
        g.player.melee.cd_t = cd;
        do_melee_attack(g, 1, 0);
        EXPECT_EQ(g.player.melee.cd_t, cd);
    }
    EXPECT_EQ(g.melee_swings.size(), 1u);
    EXPECT_EQ(t.sound.plays("swing"), 1);
}

TEST_F(Melee, SwingLivesNineFramesAndStaysWhereItStarted) {
    attack("knife", 1, 0);
    g.player.x += 100;  // the swing does not follow
    // A swing starts with 0.14 s, which is 8.4 frames at 60 fps. After eight updates about 0.007 s
    // remain, and the ninth uses it up.
    for (int frame = 1; frame <= 8; ++frame) {
        update_melee(g, FRAME);
        ASSERT_EQ(g.melee_swings.size(), 1u) << "frame " << frame;
    }
    EXPECT_EQ(g.melee_swings[0].x, 300);
    update_melee(g, FRAME);
    EXPECT_TRUE(g.melee_swings.empty());
}

// A swing hits again on every frame, so knockback is what ends the damage. The knife pushes 1.2 *
// 5 = 6 pixels a hit: the enemy is struck at distances 10, 16, 22, 28, 34 and 40, the last exactly
// at the range, and comes to rest at 46, out of reach for the three frames left.
TEST_F(Melee, StillEnemyInAKnifeSwingIsHitSixTimes) {
    Enemy& e = enemy_at(310, 200);
    attack("knife", 1, 0);
    EXPECT_EQ(run_out_swings(), 9);
    ASSERT_EQ(g.enemies.size(), 1u);
    EXPECT_EQ(e.hp, 94);
    EXPECT_NEAR(e.x - 300, 46, 1e-9);
    EXPECT_EQ(e.y, 200);
}

// Each hit pushes 2.2 * 5 = 11 pixels, so the enemy is struck at 10, 21, 32 and 43 and then stands
// at 54, beyond the range of 50. Four hits give 4 * 3 = 12 damage and 4 * 0.6 = 2.4 more delay.
// Only the delay grows; the running timer keeps its value.
TEST_F(Melee, HammerStunAddsToTheFireDelayPerHit) {
    Enemy& e = enemy_at(310, 200);
    e.delay = 1.0;
    e.timer = 0.3;
    attack("hammer", 1, 0);
    run_out_swings();
    EXPECT_EQ(e.hp, 88);
    EXPECT_NEAR(e.x - 300, 54, 1e-9);
    EXPECT_NEAR(e.delay, 3.4, 1e-9);
    EXPECT_EQ(e.timer, 0.3);
}

TEST_F(Melee, NoStunLeavesTheDelayAlone) {
    Enemy& e = enemy_at(310, 200);
    e.delay = 0.05;  // below the stun floor: only a stunning hit may lift it
    attack("sword", 1, 0);
    update_melee(g, FRAME);
    EXPECT_EQ(e.hp, 98);
    EXPECT_EQ(e.delay, 0.05);
}

TEST_F(Melee, RangeAndArcAreInclusive) {
    // Exactly at the knife's range straight ahead: hit. Half a pixel beyond: missed.
    Enemy& at_range = enemy_at(340, 200);
    Enemy& beyond = enemy_at(340.5, 200);
    attack("knife", 1, 0);
    g.melee_swings[0].ttl = FRAME;  // one frame of hits only
    update_melee(g, FRAME);
    EXPECT_EQ(at_range.hp, 99);
    EXPECT_EQ(beyond.hp, 100);

    // An enemy straight ahead, with the sword's swing turned 40 and 41 degrees away from it.
    struct Case { double ang; bool hit; };
    for (auto c : {Case{40, true}, Case{-40, true}, Case{41, false}, Case{-41, false}}) {
        g.enemies.clear();
        Enemy& e = enemy_at(330, 200);
        attack("sword", 1, 0);
        // Index 0 is the new swing only because the previous one was cut to a single frame and
        // expired in its update; this loop does not clear the list.
        g.melee_swings[0].ang = c.ang;
        g.melee_swings[0].ttl = FRAME;
        update_melee(g, FRAME);
        EXPECT_EQ(e.hp, c.hit ? 98 : 100) << c.ang;
    }
}

TEST_F(Melee, SwordToTheRightCoversFortyDegreesEachSide) {
    struct Case { double deg; bool hit; };
    for (auto c : {Case{39.9, true}, Case{-39.9, true}, Case{41, false}, Case{-41, false}, Case{180, false}}) {
        // One update leaves the last swing alive, so it is cleared too; otherwise it would strike
        // the next case's enemy as well.
        g.enemies.clear();
        g.melee_swings.clear();
        Enemy& e = enemy_polar(30, c.deg);
        attack("sword", 1, 0);
        update_melee(g, FRAME);
        EXPECT_EQ(e.hp, c.hit ? 98 : 100) << c.deg;
    }
}

// Exactly 40 degrees off a sword swing to the right is hit and 41 is not, with the enemy placed
// by cos and sin at radii from close in to the edge of the sword's range.
TEST_F(Melee, SwordEdgeAtFortyAndFortyOneDegreesAtEveryRadius) {
    const double range = g.MELEE.at("sword").range;
    struct Case { double deg; bool hit; };
    // The enemy's angle has to be recovered from rounded coordinates and may come back a hair
    // above 40. Rounding differs with the radius, so several are tried, and the edge must count as
    // a hit at each.
    for (double r : {5.0, 0.3 * range, 0.7 * range, range - 0.5}) {
        for (auto c : {Case{40, true}, Case{-40, true}, Case{41, false}, Case{-41, false}}) {
            g.enemies.clear();
            g.melee_swings.clear();
            Enemy& e = enemy_polar(r, c.deg);
            attack("sword", 1, 0);
            update_melee(g, FRAME);
            EXPECT_EQ(e.hp, c.hit ? 100 - 2 : 100) << c.deg << " deg at " << r << " px";
        }
    }
}

// The swing points at 180 and the enemy lies at -170. Plain subtraction gives 350, but the short
// way round is 10, inside the knife's 30 degrees to either side.
TEST_F(Melee, AttackToTheLeftReachesAcrossTheSeam) {
    Enemy& e = enemy_polar(20, -170);
    Enemy& behind = enemy_polar(20, 0);
    attack("knife", -1, 0);
    update_melee(g, FRAME);
    EXPECT_EQ(e.hp, 99);
    EXPECT_EQ(behind.hp, 100);
}

TEST_F(Melee, EnemyAtTheOriginCountsAsFacingRight) {
    Enemy& e = enemy_at(300, 200);
    attack("knife", 1, 0);
    update_melee(g, FRAME);
    EXPECT_EQ(e.hp, 99);
    EXPECT_EQ(e.x, 300);  // no direction to push along
    EXPECT_EQ(e.y, 200);

    // Facing left, the same enemy is 180 degrees off the aim, so its hit points stay at 99.
    g.melee_swings.clear();
    attack("knife", -1, 0);
    update_melee(g, FRAME);
    EXPECT_EQ(e.hp, 99);
}

// The spear reaches only 15 degrees to either side, so the enemies at 10 and -12 fit both weapons.
// The knife has pierce off and the spear has it on, yet both hit everyone in the sector.
TEST_F(Melee, SwingHitsEveryEnemyInItsSector) {
    for (const char* weapon : {"knife", "spear"}) {
        g.enemies.clear();
        g.melee_swings.clear();
        Enemy& a = enemy_polar(10, 0);
        Enemy& b = enemy_polar(20, 10);
        Enemy& c = enemy_polar(25, -12);
        Enemy& out = enemy_polar(20, 90);
        attack(weapon, 1, 0);
        update_melee(g, FRAME);
        const int dmg = g.MELEE.at(weapon).dmg;
        EXPECT_EQ(a.hp, 100 - dmg) << weapon;
        EXPECT_EQ(b.hp, 100 - dmg) << weapon;
        EXPECT_EQ(c.hp, 100 - dmg) << weapon;
        EXPECT_EQ(out.hp, 100) << weapon;
    }
}

// Straight ahead is 12.5 degrees off each swing's centre, well within the 50 on either side. Both
// pushes add up: 310 + 2 * 5.5 = 321.
TEST_F(Melee, EnemyInsideBothKatanaSwingsIsHitTwicePerFrame) {
    Enemy& e = enemy_at(310, 200);
    attack("katana", 1, 0);
    update_melee(g, FRAME);
    EXPECT_EQ(e.hp, 98);
    EXPECT_NEAR(e.x, 321, 1e-9);
}

TEST_F(Melee, KillScoresOnceAndRemovesTheEnemy) {
    enemy_at(310, 200, 1);
    enemy_at(320, 200, 5);
    attack("katana", 1, 0);  // both swings cover the first enemy
    update_melee(g, FRAME);
    ASSERT_EQ(g.enemies.size(), 1u);
    // The maximum hit points identify the survivor as the second enemy, which moved to index 0
    // when the first was removed.
    EXPECT_EQ(g.enemies[0].max_hp, 5);
    EXPECT_EQ(g.enemies[0].hp, 3);
    EXPECT_EQ(g.player.score, 1);
    EXPECT_EQ(g.ACHIEVEMENTS.at("BLADE_NOVICE").count, 1);  // a melee kill, not a shot one
    EXPECT_FALSE(g.ACHIEVEMENTS.at("FIRST_BLOOD").unlocked);
}

TEST_F(Melee, KillDropLandsWhereTheFatalHitPushedTheEnemy) {
    // Melee itself draws nothing, so the kill drop's roll is the first draw: pick a seed that drops.
    std::uint64_t seed = 1;
    while (Rng(seed).random() >= 0.065) ++seed;
    g.rng.seed(seed);
    g.player.luck = 0;
    enemy_at(310, 200, 2);
    attack("hammer", 1, 0);
    update_melee(g, FRAME);
    ASSERT_TRUE(g.enemies.empty());
    // The roll decides whether something drops, not which kind, so all three pickup lists are
    // gathered. The expected x is 310 + 11, the place after the hammer's push.
    std::vector<Pickup> dropped = g.ppick;
    dropped.insert(dropped.end(), g.apick.begin(), g.apick.end());
    dropped.insert(dropped.end(), g.hearts.begin(), g.hearts.end());
    ASSERT_FALSE(dropped.empty());
    for (const Pickup& p : dropped) {
        EXPECT_NEAR(p.x, 321, 1e-9);
        EXPECT_EQ(p.y, 200);
    }
}

TEST_F(Melee, BossesAreNeverHit) {
    brakka::testing::push_boss(g, 310, 200, 50);
    attack("hammer", 1, 0);
    run_out_swings();
    EXPECT_EQ(g.bosses[0].hp, 50);
    EXPECT_EQ(g.bosses[0].x, 310);
}

}  // namespace
