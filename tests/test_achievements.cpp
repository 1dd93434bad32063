/*
 * Checks the achievement rules from hook to screen: a gameplay event unlocks an entry in the
 * game's table, the first unlock queues one toast and plays one sound, and the result is read back
 * from the table, the queue or the texts recorded by the canvas. Tests mostly call the hooks
 * directly on a new game; a few go through kills, key presses and frames. The clock is set by
 * hand, so toast lifetimes can be tested at their exact end. Drawing also removes toasts that have
 * run out, so the order of clock changes and draws matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/collisions.h"
#include "combat/melee.h"
#include "run/run_state.h"
#include "screens/achievements.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

// These colours are stated here on their own, so a change of shade in the drawing code makes the
// tests fail.
constexpr Colour TOAST{255, 215, 140};
constexpr Colour UNLOCKED{140, 255, 160};

// The toasts as drawn now, in drawing order.
std::vector<const DrawCall*> drawn_toasts(TestGame& t) {
    // Clearing first leaves only the texts of this one draw, so sizes and indexes in the tests are
    // exact. The draw also drops expired toasts from the game's queue, so calling this helper can
    // change the game. Use the returned pointers before the next call, which clears the canvas
    // again.
    t.canvas.clear();
    ach_draw_toasts(t.g);
    return t.canvas.texts();
}

bool unlocked(const Game& g, const char* key) { return g.ACHIEVEMENTS.at(key).unlocked; }

}  // namespace

// Pins the order as well as the contents, because the screen lists the entries by position. A goal
// of 0 marks an achievement without a counter; only the two blade entries count towards something.
TEST(AchievementTable, ElevenInScreenOrderAllLocked) {
    TestGame t;
    struct Row {
        const char* key;
        const char* name;
        const char* desc;
        int goal;
    };
    const Row want[] = {
        {"FIRST_BLOOD", "First Blood", "Kill your first enemy", 0},
        {"NEW_TOY", "New Toy", "Pick up any item", 0},
        {"ARMED_TO_TEETH", "Armed to the Teeth", "Own 4 ranged weapons", 0},
        {"BLADE_NOVICE", "Blade Novice", "10 melee kills", 10},
        {"BLADE_MASTER", "Blade Master", "100 melee kills", 100},
        {"TOUGH_GUY", "Untouchable", "Clear a wave without taking damage", 0},
        {"PHOENIX", "Rekindled", "Revive via Phoenix", 0},
        {"SHIELDED", "Deflector", "Reflect or block a bullet", 0},
        {"BOSS_CRUSHER", "Boss Crusher", "Defeat a boss (Phase 3 reached)", 0},
        {"ENDURE_50", "Enduring", "Reach wave 50", 0},
        {"GODSLAYER", "Godslayer", "Reach wave 100 / Win", 0},
    };
    // This must stop the test on a mismatch, since the loop below indexes both tables with the
    // same i.
    ASSERT_EQ(t.g.ACHIEVEMENTS.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const auto& [key, a] = t.g.ACHIEVEMENTS.entry(i);
        SCOPED_TRACE(key);
        EXPECT_EQ(key, want[i].key);
        EXPECT_EQ(a.name, want[i].name);
        EXPECT_EQ(a.desc, want[i].desc);
        EXPECT_EQ(a.goal, want[i].goal);
        EXPECT_EQ(a.count, 0);
        EXPECT_FALSE(a.unlocked);
    }
    EXPECT_EQ(ach_unlocked_count(t.g), 0);
    EXPECT_TRUE(t.g.ach_toasts.empty());
    EXPECT_FALSE(t.g.took_damage_this_wave);
}

// Three unlock attempts, two by hook and one by key, must leave one toast and one sound: an entry
// already unlocked is skipped entirely.
TEST(AchievementUnlock, OnceWithOneToastAndOneSound) {
    TestGame t;
    const double t0 = t.clock.now();
    event_first_blood(t.g);
    event_first_blood(t.g);
    ach_unlock(t.g, "FIRST_BLOOD");
    EXPECT_TRUE(unlocked(t.g, "FIRST_BLOOD"));
    EXPECT_EQ(ach_unlocked_count(t.g), 1);
    ASSERT_EQ(t.g.ach_toasts.size(), 1u);
    EXPECT_EQ(t.g.ach_toasts[0].text, "Achievement: First Blood");
    EXPECT_DOUBLE_EQ(t.g.ach_toasts[0].until, t0 + 3.0);
    EXPECT_EQ(t.sound.plays("ach"), 1);

    const auto toasts = drawn_toasts(t);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text, "Achievement: First Blood");
    // The text has 24 characters at 12 px each, 288, plus a margin of 20, which gives 308 px from
    // the right edge of a 960 px canvas.
    EXPECT_EQ(toasts[0]->tx, 960 - 308);
    EXPECT_EQ(toasts[0]->ty, 80);
    EXPECT_EQ(toasts[0]->colour, TOAST);
    EXPECT_EQ(toasts[0]->font, FontId::FONT_S);
}

// Kills made in play: a bullet kill is First Blood, a melee kill only counts towards the blades.
TEST(AchievementUnlock, BulletKillsDrawBloodMeleeKillsDoNot) {
    TestGame t;
    t.start_run();
    brakka::testing::empty_field_at(t.g, 480, 300);

    Enemy e;
    e.x = 520;
    e.y = 300;
    e.hp = 1;
    t.g.enemies.push_back(e);
    // The enemy stands 40 px to the right of the player, and the swing goes right. The swing is
    // only started here; the hit and the kill come from the update that follows.
    do_melee_attack(t.g, 1, 0);
    update_melee(t.g, 1.0 / 60.0);
    ASSERT_TRUE(t.g.enemies.empty());
    EXPECT_FALSE(unlocked(t.g, "FIRST_BLOOD"));
    EXPECT_EQ(t.g.ACHIEVEMENTS.at("BLADE_NOVICE").count, 1);

    // The list got a copy, so e still has its 1 hp and can serve as the second victim. It now
    // stands far from the player, with the bullet right on top of it, so calling collisions alone
    // is enough for the hit.
    e.x = 200;
    e.y = 100;
    t.g.enemies.push_back(e);
    Bullet b;
    b.x = 200;
    b.y = 100;
    t.g.bullets.push_back(b);
    collisions(t.g);
    ASSERT_TRUE(t.g.enemies.empty());
    EXPECT_TRUE(unlocked(t.g, "FIRST_BLOOD"));
    const auto toasts = drawn_toasts(t);
    // One toast in total also shows that the earlier melee kill raised none.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text, "Achievement: First Blood");
    EXPECT_EQ(toasts[0]->tx, 960 - 308);
    EXPECT_EQ(t.sound.plays("ach"), 1);
}

// A key missing from the table, the empty one included, must have no effect: no toast, no sound
// and no new entry counted as unlocked.
TEST(AchievementUnlock, UnknownKeyIsIgnored) {
    TestGame t;
    ach_unlock(t.g, "NOPE");
    ach_unlock(t.g, "");
    EXPECT_EQ(ach_unlocked_count(t.g), 0);
    EXPECT_TRUE(t.g.ach_toasts.empty());
    EXPECT_EQ(t.sound.plays("ach"), 0);
}

TEST(AchievementHooks, EachHookUnlocksItsAchievement) {
    struct Case {
        void (*hook)(Game&);
        const char* key;
        const char* toast;
    };
    const Case cases[] = {
        {event_first_blood, "FIRST_BLOOD", "Achievement: First Blood"},
        {event_pickup, "NEW_TOY", "Achievement: New Toy"},
        {event_boss_down, "BOSS_CRUSHER", "Achievement: Boss Crusher"},
        {event_revived, "PHOENIX", "Achievement: Rekindled"},
        {event_shielded, "SHIELDED", "Achievement: Deflector"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case gets its own game, so an unlock count of 1 proves that the hook opened its own
        // achievement and no other.
        TestGame t;
        c.hook(t.g);
        EXPECT_EQ(ach_unlocked_count(t.g), 1);
        EXPECT_TRUE(unlocked(t.g, c.key));
        ASSERT_EQ(t.g.ach_toasts.size(), 1u);
        EXPECT_EQ(t.g.ach_toasts[0].text, c.toast);
    }
}

TEST(AchievementHooks, FourRangedWeaponsArmYouToTheTeeth) {
    TestGame t;
    // Three ranged and four melee weapons make seven in all, so a check that counted both lists
    // would wrongly unlock here.
    t.g.player.owned_weapons.names = {"pistol", "shotgun", "minigun"};
    t.g.player.owned_melee.names = {"knife", "sword", "spear", "hammer"};  // melee never counts
    event_weapon_acquired(t.g);
    EXPECT_FALSE(unlocked(t.g, "ARMED_TO_TEETH"));

    // Taking the fourth: the weapon hook unlocks it before the pickup hook runs.
    t.g.player.owned_weapons.insert("laser");
    event_weapon_acquired(t.g);
    event_pickup(t.g);
    // Toasts keep the order of the unlocks. The pickup hook checks the weapon count again, but
    // that entry is already open, so there are two toasts and not three.
    ASSERT_EQ(t.g.ach_toasts.size(), 2u);
    EXPECT_EQ(t.g.ach_toasts[0].text, "Achievement: Armed to the Teeth");
    EXPECT_EQ(t.g.ach_toasts[1].text, "Achievement: New Toy");
}

// With four weapons owned and no weapon hook called before, the pickup hook alone opens both
// entries. Its own achievement comes first, the reverse of the order in the test above.
TEST(AchievementHooks, PickupAlsoChecksTheWeaponCount) {
    TestGame t;
    t.g.player.owned_weapons.names = {"pistol", "shotgun", "minigun", "laser"};
    event_pickup(t.g);
    ASSERT_EQ(t.g.ach_toasts.size(), 2u);
    EXPECT_EQ(t.g.ach_toasts[0].text, "Achievement: New Toy");
    EXPECT_EQ(t.g.ach_toasts[1].text, "Achievement: Armed to the Teeth");
    EXPECT_EQ(t.sound.plays("ach"), 2);
}

TEST(AchievementHooks, DamageMarkIsSetAndCleared) {
    TestGame t;
    ach_mark_damage(t.g);
    EXPECT_TRUE(t.g.took_damage_this_wave);
    ach_reset_wave(t.g);
    EXPECT_FALSE(t.g.took_damage_this_wave);
    ach_mark_damage(t.g);
    // Starting over must clear the mark too, or damage from the old run would be carried into the
    // first wave of the new one.
    reset(t.g);
    EXPECT_FALSE(t.g.took_damage_this_wave);
}

// One hook feeds both blade counters. Nine kills open nothing, the tenth opens the first entry,
// and five more bring only the second counter on, from 10 to 15.
TEST(MeleeKills, TenthUnlocksNoviceWhileMasterKeepsCounting) {
    TestGame t;
    for (int i = 0; i < 9; ++i) event_melee_kill(t.g);
    EXPECT_EQ(ach_unlocked_count(t.g), 0);
    EXPECT_EQ(t.g.ACHIEVEMENTS.at("BLADE_NOVICE").count, 9);
    event_melee_kill(t.g);
    EXPECT_TRUE(unlocked(t.g, "BLADE_NOVICE"));
    EXPECT_FALSE(unlocked(t.g, "FIRST_BLOOD"));
    ASSERT_EQ(t.g.ach_toasts.size(), 1u);
    EXPECT_EQ(t.g.ach_toasts[0].text, "Achievement: Blade Novice");

    for (int i = 0; i < 5; ++i) event_melee_kill(t.g);
    EXPECT_EQ(t.g.ACHIEVEMENTS.at("BLADE_NOVICE").count, 10);  // stops counting once unlocked
    EXPECT_EQ(t.g.ACHIEVEMENTS.at("BLADE_MASTER").count, 15);
    EXPECT_EQ(t.g.ach_toasts.size(), 1u);
}

// Counters belong to the game and not to the run: 60 kills before the restart and 39 after it make
// 99, still locked, and one more reaches 100.
TEST(MeleeKills, CountsCarryOverIntoLaterRuns) {
    TestGame t;
    t.start_run();
    for (int i = 0; i < 60; ++i) event_melee_kill(t.g);
    t.g.state = GS::PAUSE;
    t.press({Key::R});  // a new run
    ASSERT_EQ(t.g.state, GS::GAME);
    EXPECT_EQ(t.g.ACHIEVEMENTS.at("BLADE_MASTER").count, 60);
    for (int i = 0; i < 39; ++i) event_melee_kill(t.g);
    EXPECT_FALSE(unlocked(t.g, "BLADE_MASTER"));
    event_melee_kill(t.g);
    EXPECT_TRUE(unlocked(t.g, "BLADE_MASTER"));
    EXPECT_EQ(t.g.ACHIEVEMENTS.at("BLADE_MASTER").count, 100);
}

TEST(Toasts, LeftEdgeFollowsCodePointsCappedAt360) {
    struct Case {
        std::string text;
        int width;
        int x;
    };
    // The left edge is width - min(12 * characters, 360) - 20. For 31 characters, 372 is cut to
    // 360, giving 960 - 380. The symbol case tells characters from bytes: counting its 11 bytes
    // would give 960 - 152 instead of 960 - 80. An empty text keeps just the margin.
    const Case cases[] = {
        {"Achievement: First Blood", 960, 960 - 308},
        {"Achievement: Armed to the Teeth", 960, 960 - 380},  // 31 characters: the cap, not 960 - 392
        {"Achievement: Blade Master", 1280, 1280 - 320},
        {"\u2714 \u25A1 \u2014", 960, 960 - 5 * 12 - 20},  // 5 characters in 11 bytes
        {"", 960, 960 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestGame t(12345, c.width, 540);
        ach_add_toast(t.g, c.text);
        const auto toasts = drawn_toasts(t);
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]->text, c.text);
        EXPECT_EQ(toasts[0]->tx, c.x);
    }
}

// Rows are 20 px apart, and each toast is placed by its own length, so left edges differ: 24
// characters start at 960 - 308, 21 characters at 960 - 272.
TEST(Toasts, StackDownwardOldestOnTop) {
    TestGame t;
    ach_unlock(t.g, "TOUGH_GUY");
    ach_unlock(t.g, "ENDURE_50");
    auto toasts = drawn_toasts(t);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0]->text, "Achievement: Untouchable");
    EXPECT_EQ(toasts[0]->ty, 80);
    EXPECT_EQ(toasts[1]->text, "Achievement: Enduring");
    EXPECT_EQ(toasts[1]->ty, 100);
    EXPECT_EQ(toasts[1]->tx, 960 - 12 * 21 - 20);
}

TEST(Toasts, DrawnUntilThreeSecondsThenDropped) {
    TestGame t;
    // The deadlines are t0 + 3 for the first toast and t0 + 4 for the second, so the clock steps
    // below pass them one at a time.
    const double t0 = t.clock.now();
    ach_add_toast(t.g, "old");
    t.clock.set(t0 + 1.0);
    ach_add_toast(t.g, "new");

    t.clock.set(t0 + 3.0);  // exactly at its deadline: still shown
    auto toasts = drawn_toasts(t);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0]->text, "old");

    t.clock.set(t0 + 3.001);
    toasts = drawn_toasts(t);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text, "new");
    EXPECT_EQ(toasts[0]->ty, 80);  // moves up into the freed place
    // The expired toast is gone from the queue itself and not merely left undrawn; the draw just
    // above removed it.
    ASSERT_EQ(t.g.ach_toasts.size(), 1u);
    EXPECT_EQ(t.g.ach_toasts[0].text, "new");

    t.clock.set(t0 + 4.5);
    EXPECT_TRUE(drawn_toasts(t).empty());
    EXPECT_TRUE(t.g.ach_toasts.empty());
}

// Toasts are drawn over other states than play, and a restart from the end screen leaves the queue
// alone. The clock must stay within three seconds of the unlock for the last check to hold.
TEST(Toasts, ShowOverTheEndScreenAndSurviveANewRun) {
    TestGame t;
    t.start_run();
    event_boss_down(t.g);
    t.g.state = GS::OVER;
    t.step();
    const DrawCall* c = t.canvas.find_text("Achievement: Boss Crusher");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ty, 80);

    t.press({Key::R});
    ASSERT_EQ(t.g.state, GS::GAME);
    EXPECT_NE(t.canvas.find_text("Achievement: Boss Crusher"), nullptr);
}

TEST(AchievementScreen, MarksCountersAndColours) {
    TestGame t;
    // Ten kills open the first blade entry and leave the second at 10 of 100, so the screen has
    // both an open and a locked entry with a counter.
    for (int i = 0; i < 10; ++i) event_melee_kill(t.g);
    event_first_blood(t.g);
    t.canvas.clear();
    draw_achievements_screen(t.g);

    ASSERT_FALSE(t.canvas.calls.empty());
    // The fill has to be the first call; coming later, it would cover texts already drawn.
    EXPECT_EQ(t.canvas.calls[0].kind, DrawCall::Kind::Fill);
    EXPECT_EQ(t.canvas.calls[0].colour, (Colour{12, 10, 14}));

    const auto texts = t.canvas.texts();
    // Two heading lines, then a title and a description for each of the 11 entries. The index
    // arithmetic below relies on this layout.
    ASSERT_EQ(texts.size(), 2u + 2u * 11u);
    EXPECT_EQ(texts[0]->text, "ACHIEVEMENTS");
    EXPECT_EQ(texts[0]->font, FontId::FONT_L);
    EXPECT_EQ((std::pair{texts[0]->tx, texts[0]->ty}), (std::pair{20.0, 12.0}));
    EXPECT_EQ(texts[1]->text, "ESC \u2014 back");
    EXPECT_EQ(texts[1]->colour, GRAY);
    EXPECT_EQ(texts[1]->ty, 52);

    struct Row {
        std::size_t index;
        const char* title;
        Colour colour;
        const char* desc;
    };
    const Row rows[] = {
        {0, "\u2714 First Blood", UNLOCKED, "Kill your first enemy"},
        {1, "\u25A1 New Toy", WHITE, "Pick up any item"},
        {3, "\u2714 Blade Novice  [10/10]", UNLOCKED, "10 melee kills"},
        {4, "\u25A1 Blade Master  [10/100]", WHITE, "100 melee kills"},
        {10, "\u25A1 Godslayer", WHITE, "Reach wave 100 / Win"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        // Entry 3, for example, has its title in texts[8] at y = 90 + 126 = 216 and its
        // description in texts[9] at y = 238.
        const DrawCall* title = texts[2 + 2 * r.index];
        const DrawCall* desc = texts[3 + 2 * r.index];
        EXPECT_EQ(title->text, r.title);
        EXPECT_EQ(title->colour, r.colour);
        EXPECT_EQ(title->font, FontId::FONT);
        EXPECT_EQ(title->tx, 40);
        EXPECT_EQ(title->ty, 90 + 42 * static_cast<int>(r.index));
        EXPECT_EQ(desc->text, r.desc);
        EXPECT_EQ(desc->colour, GRAY);
        EXPECT_EQ(desc->font, FontId::FONT_XS);
        EXPECT_EQ(desc->tx, 60);
        EXPECT_EQ(desc->ty, 112 + 42 * static_cast<int>(r.index));
    }
    EXPECT_EQ(texts.back()->ty, 532);  // the last description starts at the bottom edge
}

// The printed count is capped at the goal, 140 showing as 100. The box stays empty because the
// mark follows the unlocked flag, which setting the count by hand does not touch.
TEST(AchievementScreen, CounterNeverShowsAboveItsGoal) {
    TestGame t;
    // A count past the goal (not reachable through the hooks) still prints as the goal.
    t.g.ACHIEVEMENTS.at("BLADE_MASTER").count = 140;
    t.canvas.clear();
    draw_achievements_screen(t.g);
    EXPECT_NE(t.canvas.find_text("\u25A1 Blade Master  [100/100]"), nullptr);
    EXPECT_NE(t.canvas.find_text("\u25A1 Blade Novice  [0/10]"), nullptr);
}

TEST(AchievementScreen, ReachedFromTheMenuAndLeftWithEscape) {
    TestGame t;
    t.g.state = GS::MENU;
    // Menu entries count from 0, so this is the fourth.
    t.g.menu_idx = 3;
    t.press({Key::Return});
    ASSERT_EQ(t.g.state, GS::ACH);
    EXPECT_NE(t.canvas.find_text("ACHIEVEMENTS"), nullptr);
    // Neither key may leave the screen or start anything from the menu behind it; Escape is the
    // way back.
    t.press({Key::Down, Key::Return});
    EXPECT_EQ(t.g.state, GS::ACH);
    t.press({Key::Escape});
    EXPECT_EQ(t.g.state, GS::MENU);
}
