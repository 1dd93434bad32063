// The run state, its reset, and the frame step's own rules.
#include <gtest/gtest.h>

#include "run/frame_step.h"
#include "run/run_state.h"
#include "screens/achievements.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

// The player is expected at half the width and 80 above the bottom edge. A frame of 960 by 540
// gives (480, 460). A width of 1281 gives 640 and not 640.5, so the halving drops the fraction. A
// height of 50 gives 50 - 80 = -30, which shows that reset itself does not clamp.
TEST(RunReset, PlacesThePlayerFromTheFrameSize) {
    struct Case { int w, h; double x, y; };
    for (auto c : {Case{960, 540, 480, 460}, Case{1281, 721, 640, 641}, Case{100, 50, 50, -30}}) {
        TestGame t(1, c.w, c.h);
        reset(t.g);
        EXPECT_EQ(t.g.player.x, c.x);
        EXPECT_EQ(t.g.player.y, c.y);
    }
}

// At a height of 60 the start position would be 60 - 80 = -20. start_run also plays one step, and
// that step has to bring y up to 10 while x stays at the middle.
TEST(RunReset, AWindowTooShortGivesANegativeYThatTheFirstStepClamps) {
    TestGame t(1, 960, 60);
    t.start_run();
    ASSERT_EQ(t.g.state, GS::GAME);
    EXPECT_EQ(t.g.player.y, 10);
    EXPECT_EQ(t.g.player.x, 480);
}

// Sets values that differ from those of a new run before the reset, so a field that reset forgets
// shows up in the checks. The second half holds the opposite rule: menu position, settings, tabs
// and achievements survive a new run.
TEST(RunReset, ReplacesThePlayerAndEmptiesTheLists) {
    TestGame t;
    t.start_run();
    Player& p = t.g.player;
    p.owned_weapons.insert("laser");
    p.weapon.name = "laser";
    p.weapon.mag = 3;
    p.weapon.reserve = 12;
    p.shield_active = true;
    p.bhole = BlackHole{1, 2, 3};
    p.shockwaves.push_back({});
    p.decoys.push_back({});
    p.turrets.push_back({});
    p.actives.set("IC1", {});
    p.clone_ch = 0.16;
    t.g.bullets.push_back({});
    t.g.ebullets.push_back({});
    t.g.ppick.push_back({});
    t.g.current_alt_wave = "HORDE";
    t.g.took_damage_this_wave = true;
    t.g.show_full = true;
    t.g.menu_idx = 3;
    t.g.settings.difficulty = 2.0;
    t.g.settings_cursor = 2;
    t.g.tab_idx = 1;
    t.g.tab_scroll = 40;
    ach_unlock(t.g, "FIRST_BLOOD");
    // The count must be above zero, or the comparison after the reset would also hold for a list
    // that was emptied.
    const std::size_t toasts = t.g.ach_toasts.size();
    ASSERT_GT(toasts, 0u);

    reset(t.g);
    const Player& q = t.g.player;
    EXPECT_TRUE(owns_weapon(t.g, "pistol"));
    EXPECT_FALSE(owns_weapon(t.g, "laser"));
    EXPECT_FALSE(owns_weapon(t.g, "bazooka"));
    EXPECT_TRUE(owns_melee(t.g, "knife"));
    // Catches a leftover weapon that the named checks above do not ask about.
    EXPECT_EQ(q.owned_weapons.size(), 1u);
    EXPECT_EQ(q.weapon.name, "pistol");
    EXPECT_EQ(q.weapon.mag, 40);
    EXPECT_EQ(q.weapon.reserve, 9999);
    EXPECT_EQ(q.melee.name, "knife");
    EXPECT_EQ(q.hp, 6);
    EXPECT_EQ(q.lives, 3);
    EXPECT_FALSE(q.shield_active);
    EXPECT_FALSE(q.bhole.has_value());
    EXPECT_TRUE(q.shockwaves.empty() && q.decoys.empty() && q.turrets.empty() && q.actives.empty());
    EXPECT_EQ(q.clone_ch, 0.0);
    EXPECT_TRUE(t.g.bullets.empty() && t.g.ebullets.empty() && t.g.enemies.empty() && t.g.ppick.empty());
    EXPECT_EQ(t.g.wave, 0);
    EXPECT_EQ(t.g.current_alt_wave, "");
    EXPECT_FALSE(t.g.took_damage_this_wave);
    // What a run does not own stays.
    EXPECT_TRUE(t.g.show_full);
    EXPECT_EQ(t.g.menu_idx, 3);
    EXPECT_EQ(t.g.settings.difficulty, 2.0);
    EXPECT_EQ(t.g.settings_cursor, 2);
    EXPECT_EQ(t.g.tab_idx, 1);
    EXPECT_EQ(t.g.tab_scroll, 40);
    EXPECT_TRUE(t.g.ACHIEVEMENTS.at("FIRST_BLOOD").unlocked);
    EXPECT_EQ(t.g.ach_toasts.size(), toasts);
}

// Compares the digest of the random draws before and after. A draw made with regen at zero would
// shift every later draw of the seeded sequence, so runs with the same seed would no longer match.
TEST(FrameStepRules, RegenerationDrawsNothingWithoutRegen) {
    TestGame t;
    const auto before = t.g.rng.draws_digest();
    t.g.player.regen = 0;
    for (int i = 0; i < 10; ++i) regenerate(t.g);
    EXPECT_EQ(t.g.rng.draws_digest(), before);
}

// Healing is random but the seed is fixed, so the event count repeats from run to run. Going from
// 1 to 6 in steps of at most 0.5 takes at least ten events, which is the lower bound below.
TEST(FrameStepRules, RegenerationHealsInStepsAndStopsAtMaxHp) {
    TestGame t;
    Player& p = t.g.player;
    p.regen = 0.5;
    p.hp = 1.0;
    int events = 0;
    for (int i = 0; i < 3000; ++i) {
        double before = p.hp;
        regenerate(t.g);
        // Frames at full health leave hp as it was and are not counted, so the count covers the
        // climb to max_hp and nothing after it.
        if (p.hp != before) ++events;
        ASSERT_LE(p.hp, p.max_hp);
    }
    EXPECT_EQ(p.hp, 6.0);
    EXPECT_GE(events, 10);   // 1 % of 3000 frames is about 30
    EXPECT_LE(events, 60);
}

// Compares exactly, without a tolerance. 0.3 - 0.5 would go below zero and is cut to 0, and 0.55 -
// 0.25 is 0.30000000000000004 in doubles, so the expected value carries the rounding of the
// subtraction.
TEST(FrameStepRules, InvulnerabilityDecaysToExactlyZero) {
    struct Case { double inv, dt, after; };
    for (auto c : {Case{0.3, 0.5, 0.0}, Case{0.55, 0.25, 0.30000000000000004}, Case{0.0, 0.5, 0.0}}) {
        TestGame t;
        t.g.player.inv = c.inv;
        t.g.dt = c.dt;
        decay_invulnerability(t.g);
        EXPECT_EQ(t.g.player.inv, c.after);
    }
}

// The first call comes one second before the deadline and the second at the deadline itself, so a
// comparison that waited for the clock to pass it would leave the shield up.
TEST(FrameStepRules, ShieldDropsAtItsDeadline) {
    TestGame t;
    Player& p = t.g.player;
    p.shield_active = true;
    p.shield_until = t.clock.now() + 1.0;
    expire_shield(t.g);
    EXPECT_TRUE(p.shield_active);
    t.clock.advance(1.0);
    expire_shield(t.g);
    EXPECT_FALSE(p.shield_active);
}

// Wave 100 is set by hand on an empty field. The step counts on to 101, and the win takes the
// place of the spawn, so both lists stay empty.
TEST(FrameStepRules, ClearingTheLastWaveWinsWithoutSpawning) {
    TestGame t;
    t.start_run();
    t.g.enemies.clear();
    t.g.bosses.clear();
    t.g.wave = 100;
    t.step();
    EXPECT_EQ(t.g.state, GS::WIN);
    EXPECT_EQ(t.g.wave, 101);
    EXPECT_TRUE(t.g.enemies.empty());
    EXPECT_TRUE(t.g.bosses.empty());
    // The frame that won still draws the scene without the overlay; the next one adds it.
    EXPECT_EQ(t.canvas.find_text("VICTORY!"), nullptr);
    t.step();
    EXPECT_NE(t.canvas.find_text("VICTORY!"), nullptr);
    // The field is still empty here, so an unchanged count shows that a won game no longer runs
    // the wave clear.
    EXPECT_EQ(t.g.wave, 101);
}

// Meets both end conditions in one step. Wave 101 proves that the clear ran, which alone would
// mean a win, and OVER proves that the defeat test came later and had the last word.
TEST(FrameStepRules, DefeatIsTestedAfterTheWaveClear) {
    TestGame t;
    t.start_run();
    t.g.enemies.clear();
    t.g.bosses.clear();
    t.g.wave = 100;
    t.g.player.hp = 0;
    t.g.player.lives = 0;
    t.step();
    EXPECT_EQ(t.g.wave, 101);
    EXPECT_EQ(t.g.state, GS::OVER);
}

// Both halves of the condition are needed: one life left or 0.1 hit points keeps the run going.
// Hit points below zero count like zero.
TEST(FrameStepRules, DefeatNeedsNoHitPointsAndNoLives) {
    struct Case { double hp; int lives; GS state; };
    for (auto c : {Case{0, 0, GS::OVER}, Case{-1, 0, GS::OVER}, Case{0, 1, GS::GAME}, Case{0.1, 0, GS::GAME}}) {
        TestGame t;
        t.g.state = GS::GAME;
        t.g.player.hp = c.hp;
        t.g.player.lives = c.lives;
        check_defeat(t.g);
        EXPECT_EQ(t.g.state, c.state) << c.hp << " " << c.lives;
    }
}

TEST(FrameStepRules, AnEmptyFieldAdvancesOneWavePerStep) {
    TestGame t;
    t.start_run();
    EXPECT_EQ(t.g.wave, 1);
    for (int w = 2; w <= 5; ++w) {
        // Both lists are emptied on each turn because the clear before it spawned a new wave, and
        // a field with anything left on it would not advance.
        t.g.enemies.clear();
        t.g.bosses.clear();
        clear_wave(t.g);
        EXPECT_EQ(t.g.wave, w);
    }
}

TEST(FrameStepRules, TheWaveClearResetsTheDamageMark) {
    TestGame t;
    t.start_run();
    t.g.enemies.clear();
    t.g.bosses.clear();
    t.g.took_damage_this_wave = true;
    clear_wave(t.g);
    EXPECT_FALSE(t.g.took_damage_this_wave);
}

// The limits apply to the number after the clear: 48 becomes 49 and unlocks no ENDURE_50, 49
// becomes 50 and does, and 100 becomes 101, which also gives GODSLAYER and the win. Wave 0 is the
// step into the first wave, so leaving it unhurt earns nothing.
TEST(FrameStepRules, TheWaveClearUnlocksItsAchievements) {
    // Untouchable for a wave fought without damage; Enduring from wave 50 on; Godslayer past 100.
    struct Case { int wave; bool hurt; bool tough, endure, godslayer; };
    for (auto c : {Case{1, false, true, false, false}, Case{3, true, false, false, false},
                   Case{48, false, true, false, false}, Case{49, true, false, true, false},
                   Case{60, true, false, true, false}, Case{100, true, false, true, true},
                   Case{0, false, false, false, false}}) {
        TestGame t;
        // The state and wave are set by hand without start_run, so the field is empty and
        // clear_wave acts at once.
        t.g.state = GS::GAME;
        t.g.wave = c.wave;
        t.g.took_damage_this_wave = c.hurt;
        clear_wave(t.g);
        EXPECT_EQ(t.g.wave, c.wave + 1);
        EXPECT_EQ(t.g.ACHIEVEMENTS.at("TOUGH_GUY").unlocked, c.tough) << "wave " << c.wave;
        EXPECT_EQ(t.g.ACHIEVEMENTS.at("ENDURE_50").unlocked, c.endure) << "wave " << c.wave;
        EXPECT_EQ(t.g.ACHIEVEMENTS.at("GODSLAYER").unlocked, c.godslayer) << "wave " << c.wave;
        EXPECT_EQ(t.g.state, c.godslayer ? GS::WIN : GS::GAME);
        EXPECT_FALSE(t.g.took_damage_this_wave);
    }
}

// Wave 5 has to bring one boss and no ordinary enemies, so a wave can be alive while the enemies
// list is empty.
TEST(FrameStepRules, ClearingWaveFourBringsTheFirstBoss) {
    TestGame t;
    t.start_run();
    t.g.enemies.clear();
    t.g.wave = 4;
    t.step();
    EXPECT_EQ(t.g.wave, 5);
    EXPECT_EQ(t.g.bosses.size(), 1u);
    EXPECT_TRUE(t.g.enemies.empty());
}
