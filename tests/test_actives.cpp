/*
 * Checks the active items, the shield and the turrets by setting up a small field, triggering them
 * and comparing the state they leave behind. Items are acquired first, then one call fires every
 * owned one that is off cooldown, stamping it with the time and wave of use. Their effects land in
 * the player (position, health, timed effects) or in the bullet lists. Time and wave are set by
 * hand, and turrets get their frame time as an argument, so cooldowns and deadlines can be tested
 * right at their limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "items/actives.h"
#include "items/pickups.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

constexpr double T0 = 1'000'000.0;
constexpr double PX = 400, PY = 300;

// A started game at wall time T0 with the player at (PX, PY), nothing on the field.
struct Arena {
    TestGame t;
    Game& g = t.g;
    Player& p = g.player;
    Arena() {
        t.clock.set(T0);
        brakka::testing::empty_field_at(g, PX, PY);
        g.wave = 1;
    }
    // Items are acquired in the order given, and some tests depend on it, such as the one where
    // the last black hole wins.
    void own(std::initializer_list<const char*> keys) {
        for (const char* k : keys) pick_active(g, k);
    }
    // Use the returned reference only until the list next changes, as adding an enemy may move the
    // others.
    Enemy& enemy_at(double x, double y) {
        Enemy e;
        e.x = x;
        e.y = y;
        return g.enemies.emplace_back(e);
    }
    void enemy_bullet_at(double x, double y) {
        EnemyBullet b;
        b.x = x;
        b.y = y;
        // A velocity that matches no expected result, so a bullet the nova failed to redirect
        // cannot pass by chance.
        b.dx = 1.5;
        b.dy = -2.5;
        g.ebullets.push_back(b);
    }
};

double speed_of(const Bullet& b) { return std::hypot(b.dx, b.dy); }

}  // namespace

// ---------------------------------------------------------------- readiness

TEST(ActiveReadiness, TimeCooldownFromLastUse) {
    Arena a;
    const ActiveDef& ic1 = a.g.actives.at("IC1");
    EXPECT_TRUE(active_ready(a.g, ic1, ActiveCooldown{}, T0));  // never used
    const ActiveCooldown used{T0, 1};
    const double back = T0 + 16.799999999999997;
    // The largest double below the end of the cooldown is still too early, and the end itself is
    // ready, so the comparison includes the limit.
    EXPECT_FALSE(active_ready(a.g, ic1, used, std::nextafter(back, 0.0)));
    EXPECT_TRUE(active_ready(a.g, ic1, used, back));
    EXPECT_FALSE(active_ready(a.g, ic1, used, T0 + 16.79));
}

TEST(ActiveReadiness, WaveCooldownFromLastUse) {
    Arena a;
    const ActiveDef& bh1 = a.g.actives.at("BH1");  // 5 waves
    const ActiveCooldown used{T0, 12};
    struct Case { int wave; bool ready; };
    // Used in wave 12 with a cooldown of 5: wave 16 is only 4 later, wave 17 is 5 later and ready.
    // The time passed in is far ahead, which must not help an item that waits for waves.
    for (const Case c : {Case{12, false}, Case{16, false}, Case{17, true}, Case{40, true}}) {
        a.g.wave = c.wave;
        EXPECT_EQ(active_ready(a.g, bh1, used, T0 + 1e6), c.ready) << "wave " << c.wave;
    }
    a.g.wave = 1;
    EXPECT_TRUE(active_ready(a.g, bh1, ActiveCooldown{}, T0));  // never used: -999
}

TEST(ActiveReadiness, UseStampsTimeAndWaveThenWaitsOutTheCooldown) {
    Arena a;
    a.own({"IC1", "HL4"});
    a.g.wave = 12;
    activate_all_actives(a.g);
    for (const char* k : {"IC1", "HL4"}) {
        EXPECT_EQ(a.p.actives.at(k).last_t, T0) << k;
        EXPECT_EQ(a.p.actives.at(k).last_w, 12) << k;
    }
    // Both are on cooldown: a second press changes nothing.
    const double y = a.p.y, hp = a.p.hp;
    // Healing can be hidden by full health, so the bullet count is the surer sign that the healing
    // item did not fire again.
    const std::size_t bullets = a.g.bullets.size();
    a.t.clock.set(T0 + 10);
    a.g.wave = 13;
    activate_all_actives(a.g);
    EXPECT_EQ(a.p.y, y);
    EXPECT_EQ(a.p.hp, hp);
    EXPECT_EQ(a.g.bullets.size(), bullets);
    EXPECT_EQ(a.p.actives.at("IC1").last_t, T0);
    // Two waves later Angel Tears is back; the dash not before its 16.8 s.
    a.g.wave = 14;
    // The two cooldowns run separately: the wave has moved on by 2 while the clock stands at T0 +
    // 10, so one item fires and the other keeps its old stamp.
    activate_all_actives(a.g);
    EXPECT_EQ(a.p.actives.at("HL4").last_w, 14);
    EXPECT_EQ(a.p.actives.at("IC1").last_w, 12);
    a.t.clock.set(T0 + 16.799999999999997);
    activate_all_actives(a.g);
    EXPECT_EQ(a.p.actives.at("IC1").last_t, T0 + 16.799999999999997);
}

TEST(ActiveReadiness, NoActivesNothingHappens) {
    Arena a;
    const double y = a.p.y, inv = a.p.inv;
    activate_all_actives(a.g);
    EXPECT_EQ(a.p.y, y);
    EXPECT_EQ(a.p.inv, inv);
    EXPECT_TRUE(a.p.shockwaves.empty());
    EXPECT_TRUE(a.g.bullets.empty());
}

// ---------------------------------------------------------------- the actions

TEST(ActiveActions, IcarusDashJumpsUpAndGrantsInvulnerability) {
    struct Case { const char* key; double jump; double inv; };
    // The four levels use steps 1, 1, 2 and 3, so the first two are equal. The times are written
    // as sums because the comparison is exact and 0.25 + 0.15 * n has to round the same way.
    for (const Case c : {Case{"IC1", 160, 0.25 + 0.15 * 1}, Case{"IC2", 160, 0.25 + 0.15 * 1}, Case{"IC3", 200, 0.25 + 0.15 * 2},
                         Case{"IC4", 240, 0.25 + 0.15 * 3}}) {
        Arena a;
        a.own({c.key});
        activate_all_actives(a.g);
        EXPECT_EQ(a.p.y, PY - c.jump) << c.key;
        EXPECT_EQ(a.p.x, PX);
        EXPECT_EQ(a.p.inv, c.inv) << c.key;
    }
    Arena a;  // a longer invulnerability is kept
    a.p.inv = 2.0;
    a.own({"IC4"});
    activate_all_actives(a.g);
    EXPECT_EQ(a.p.inv, 2.0);
}

// Jumps add up, 160 + 200 = 360, which puts the player at y = -60, above the field.
// Invulnerability does not add: the longer of 0.40 and 0.55 stays.
TEST(ActiveActions, TwoDashesInOnePressAddUp) {
    Arena a;
    a.own({"IC1", "IC3"});
    activate_all_actives(a.g);
    EXPECT_EQ(a.p.y, PY - 360);  // not clamped here
    EXPECT_DOUBLE_EQ(a.p.inv, 0.55);
}

TEST(ActiveActions, HourglassSlowsEnemyFireUntilLater) {
    struct Case { const char* key; double secs; };
    for (const Case c : {Case{"SN1", 3}, Case{"SN2", 4}, Case{"SN3", 4}, Case{"SN4", 5}}) {
        Arena a;
        a.own({c.key});
        activate_all_actives(a.g);
        EXPECT_EQ(a.p.time_slow_until, T0 + c.secs) << c.key;
    }
    // The shorter effect runs second here and must not pull the end back from T0 + 5 to T0 + 3.
    Arena a;  // two levels in one press: the later end wins, whatever the order
    a.own({"SN4", "SN1"});
    activate_all_actives(a.g);
    EXPECT_EQ(a.p.time_slow_until, T0 + 5);
}

// Each bullet gets a new velocity of 6.72 pointing away from the player, whatever its old one was.
// At offset (30, 40) the distance is 50, so the direction is (0.6, 0.8). On the player the offset
// is zero, and dividing by 1 instead of 0 leaves the bullet standing still. The level changes only
// how long the ring lasts.
TEST(ActiveActions, HolyNovaSendsEnemyBulletsAwayAndRings) {
    for (int power = 1; power <= 4; ++power) {
        Arena a;
        a.enemy_bullet_at(PX + 30, PY + 40);  // 50 px away
        a.enemy_bullet_at(PX - 300, PY);
        a.enemy_bullet_at(PX, PY);            // on the player: d counts as 1
        // The temporary string lives until the end of this statement, so the pointer is good for
        // the whole call. Keeping c_str() in a variable for later would leave it dangling.
        a.own({("NV" + std::to_string(power)).c_str()});
        activate_all_actives(a.g);
        const auto& eb = a.g.ebullets;
        EXPECT_DOUBLE_EQ(eb[0].dx, 0.6 * 6.72);
        EXPECT_DOUBLE_EQ(eb[0].dy, 0.8 * 6.72);
        EXPECT_DOUBLE_EQ(std::hypot(eb[0].dx, eb[0].dy), 6.72);
        EXPECT_DOUBLE_EQ(eb[1].dx, -6.72);
        EXPECT_EQ(eb[1].dy, 0);
        EXPECT_EQ(eb[2].dx, 0);
        EXPECT_EQ(eb[2].dy, 0);
        ASSERT_EQ(a.p.shockwaves.size(), 1u);
        const Shockwave& s = a.p.shockwaves[0];
        EXPECT_EQ(s.x, PX);
        EXPECT_EQ(s.y, PY);
        EXPECT_EQ(s.start, T0);
        EXPECT_DOUBLE_EQ(s.duration, 1.4 + 0.2 * power);
    }
}

TEST(ActiveActions, DecoyAndBlackHoleLastThreePlusPower) {
    for (int power = 1; power <= 4; ++power) {
        Arena a;
        const std::string lv = std::to_string(power);
        a.own({("DQ" + lv).c_str(), ("BH" + lv).c_str()});
        activate_all_actives(a.g);
        ASSERT_EQ(a.p.decoys.size(), 1u);
        EXPECT_EQ(a.p.decoys[0].x, PX);
        EXPECT_EQ(a.p.decoys[0].y, PY);
        EXPECT_EQ(a.p.decoys[0].until, T0 + 3 + power);
        ASSERT_TRUE(a.p.bhole.has_value());
        EXPECT_EQ(a.p.bhole->x, PX);
        EXPECT_EQ(a.p.bhole->until, T0 + 3 + power);
    }
}

// There is room for one black hole, so the second replaces the first, even with an earlier end: 3
// + 1 seconds instead of 3 + 4.
TEST(ActiveActions, BlackHoleOfTheLevelAcquiredLastStays) {
    Arena a;
    a.own({"BH4", "BH1"});
    activate_all_actives(a.g);
    ASSERT_TRUE(a.p.bhole.has_value());
    EXPECT_EQ(a.p.bhole->until, T0 + 4);  // BH1's, though BH4's would end later
}

// Each action reads the player's position when it runs. The dash comes first and moves the player
// from y = 300 to 60, so the decoy and the rings appear there.
TEST(ActiveActions, LaterActionsStartWhereTheDashLanded) {
    Arena a;
    a.own({"IC4", "DQ1", "EQ1"});
    activate_all_actives(a.g);
    ASSERT_EQ(a.p.decoys.size(), 1u);
    EXPECT_EQ(a.p.decoys[0].y, PY - 240);
    ASSERT_FALSE(a.p.shockwaves.empty());
    EXPECT_EQ(a.p.shockwaves[0].y, PY - 240);
}

TEST(ActiveActions, AngelTearsHealsToMaxAndFansBullets) {
    struct Case { const char* key; double hp_before; double hp_after; std::size_t bullets; };
    // Level n heals n + 1 and fires 12 + 3n bullets. Level 4 from 4 hp would reach 9 but stops at
    // the maximum of 6, and at full health the bullets still come.
    for (const Case c : {Case{"HL1", 2, 4, 15}, Case{"HL2", 2, 5, 18}, Case{"HL3", 1, 5, 21}, Case{"HL4", 0.5, 5.5, 24},
                         Case{"HL4", 4, 6, 24}, Case{"HL1", 6, 6, 15}}) {
        Arena a;
        a.p.hp = c.hp_before;
        a.p.dmg = 3;  // fired at full damage
        a.own({c.key});
        activate_all_actives(a.g);
        EXPECT_EQ(a.p.hp, c.hp_after) << c.key << " from " << c.hp_before;
        ASSERT_EQ(a.g.bullets.size(), c.bullets) << c.key;
        for (const Bullet& b : a.g.bullets) {
            EXPECT_EQ(b.x, PX);
            EXPECT_EQ(b.y, PY);
            EXPECT_NEAR(speed_of(b), 9.2, 1e-9);
            EXPECT_EQ(b.dmg, 3);
        }
    }
}

TEST(ActiveActions, AngelTearsDrawsOneAngleUniformlyPerBullet) {
    Arena a;
    // Copied before the item is acquired and used, so the copy repeats the same draws. An extra
    // draw anywhere in between, or a second one per bullet, would shift the angles and fail the
    // test.
    Rng replay = a.g.rng;
    a.own({"HL1"});
    activate_all_actives(a.g);
    ASSERT_EQ(a.g.bullets.size(), 15u);
    for (const Bullet& b : a.g.bullets) {
        const double ang = replay.uniform(0.0, 2 * 3.141592653589793);
        EXPECT_NEAR(b.dx, std::cos(ang) * 9.2, 1e-9);
        EXPECT_NEAR(b.dy, std::sin(ang) * 9.2, 1e-9);
    }
}

TEST(ActiveActions, QuakeRingsStartTwoTenthsApart) {
    for (int power = 1; power <= 4; ++power) {
        Arena a;
        a.own({("EQ" + std::to_string(power)).c_str()});
        activate_all_actives(a.g);
        // Level n gives 2 + n rings at one spot; level 1 starts them at T0, T0 + 0.2 and T0 + 0.4.
        // The duration is the same at every level.
        ASSERT_EQ(a.p.shockwaves.size(), static_cast<std::size_t>(2 + power));
        for (std::size_t i = 0; i < a.p.shockwaves.size(); ++i) {
            const Shockwave& s = a.p.shockwaves[i];
            EXPECT_EQ(s.x, PX);
            EXPECT_EQ(s.y, PY);
            EXPECT_DOUBLE_EQ(s.start, T0 + 0.2 * static_cast<double>(i));
            EXPECT_EQ(s.duration, 1.8);
        }
    }
}

// ---------------------------------------------------------------- decoys

TEST(Decoys, LeaveOnceTheirTimeIsUp) {
    Arena a;
    a.p.decoys = {Decoy{1, 1, T0 + 4}, Decoy{2, 2, T0 + 7}, Decoy{3, 3, T0 + 5}};
    a.t.clock.set(T0 + 3.99);
    expire_decoys(a.g);
    EXPECT_EQ(a.p.decoys.size(), 3u);
    // This is exactly the third decoy's deadline, and it goes too: a decoy lasts while the time is
    // before its end. The survivor sits in the middle of the list, so removal has to work on both
    // sides of it.
    a.t.clock.set(T0 + 5);
    expire_decoys(a.g);
    ASSERT_EQ(a.p.decoys.size(), 1u);
    EXPECT_EQ(a.p.decoys[0].x, 2);
}

// ---------------------------------------------------------------- shield

TEST(Shield, NeedsThePassive) {
    // The attempt must not start the cooldown either, or the shield would be held back for a
    // player who gets the passive soon after.
    Arena a;
    toggle_shield(a.g);
    EXPECT_FALSE(a.p.shield_active);
    EXPECT_EQ(a.p.shield_cd_until, 0.0);
}

TEST(Shield, UpThreeSecondsAgainAfterTen) {
    Arena a;
    apply_passive(a.g, "MSH");
    toggle_shield(a.g);
    EXPECT_TRUE(a.p.shield_active);
    EXPECT_EQ(a.p.shield_until, T0 + 3.0);
    // The cooldown counts from raising the shield and not from its end, so 7 seconds pass between
    // its end and the next use.
    EXPECT_EQ(a.p.shield_cd_until, T0 + 10.0);

    a.p.shield_active = false;  // the frame step drops it at T0 + 3
    a.t.clock.set(T0 + 5);
    toggle_shield(a.g);
    EXPECT_FALSE(a.p.shield_active);
    // A refused press leaves the old end time as it was; at T0 + 10 exactly the shield can be
    // raised again.
    EXPECT_EQ(a.p.shield_until, T0 + 3.0);

    a.t.clock.set(T0 + 10);
    toggle_shield(a.g);
    EXPECT_TRUE(a.p.shield_active);
    EXPECT_EQ(a.p.shield_until, T0 + 13.0);
    EXPECT_EQ(a.p.shield_cd_until, T0 + 20.0);
}

// ---------------------------------------------------------------- turrets

TEST(Turrets, NothingWithoutThePassive) {
    Arena a;
    a.enemy_at(PX + 100, PY);
    update_turrets(a.g, 1.0);
    EXPECT_TRUE(a.p.turrets.empty());
    EXPECT_TRUE(a.g.bullets.empty());
}

TEST(Turrets, ThreeFireTogetherAtTheNearestEnemy) {
    Arena a;
    apply_passive(a.g, "TUR");
    apply_passive(a.g, "TUR");  // taking it again adds no turrets
    a.enemy_at(PX + 300, PY);
    a.enemy_at(PX, PY - 100);   // nearest
    // Both are 100 px away, so only a strict comparison keeps the first one found. The bullets'
    // upward velocity below shows which was chosen.
    a.enemy_at(PX - 100, PY);   // as near, but later in the list
    a.p.dmg = 4;                // turret bullets carry 0.6 of it: 2.4 rounds to 2
    update_turrets(a.g, 0.2);
    ASSERT_EQ(a.p.turrets.size(), 3u);
    EXPECT_TRUE(a.g.bullets.empty());
    update_turrets(a.g, 0.15);  // 0.35 is not past the delay
    EXPECT_TRUE(a.g.bullets.empty());
    // The timers now stand at 0.36, past the delay of 0.35, and all three turrets fire. Afterwards
    // they restart from 0, without keeping the 0.01 left over.
    update_turrets(a.g, 0.01);
    ASSERT_EQ(a.g.bullets.size(), 3u);
    for (const Bullet& b : a.g.bullets) {
        EXPECT_EQ(b.x, PX);
        EXPECT_EQ(b.y, PY);
        EXPECT_NEAR(b.dx, 0.0, 1e-9);
        EXPECT_NEAR(b.dy, -9.2 * 1.1, 1e-9);
        EXPECT_EQ(b.dmg, 2);
    }
    for (const Turret& tr : a.p.turrets) EXPECT_EQ(tr.t, 0.0);
}

TEST(Turrets, SilentWithNoEnemiesAndNeverAtBosses) {
    Arena a;
    apply_passive(a.g, "TUR");
    a.g.bosses.push_back(Boss{});
    // A second of frames with only a boss on the field: no shot is fired, yet the timers run on
    // well past the delay.
    for (int i = 0; i < 60; ++i) update_turrets(a.g, 1.0 / 60);
    EXPECT_TRUE(a.g.bullets.empty());
    ASSERT_EQ(a.p.turrets.size(), 3u);
    EXPECT_NEAR(a.p.turrets[0].t, 1.0, 1e-9);  // keeps growing while idle
    a.enemy_at(PX + 50, PY);
    update_turrets(a.g, 1.0 / 60);
    // The long wait earns one volley, one bullet for each turret, and not a shot for every delay
    // that went by.
    EXPECT_EQ(a.g.bullets.size(), 3u);  // fires at once
    for (const Bullet& b : a.g.bullets) EXPECT_NEAR(b.dx, 9.2 * 1.1, 1e-9);
}
