// The title menu, the pause and end overlays, and the key dispatch of every screen state.
#include <gtest/gtest.h>

#include "combat/melee.h"
#include "combat/weapons.h"
#include "enemies/roster.h"
#include "items/registry.h"
#include "run/run_state.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

// Only entry 0 is expected in this colour by the layout test, because a new game has menu_idx 0.
constexpr Colour HIGHLIGHT{0, 255, 120};

// Packs several key-downs into one batch, in the order given, so that a single step() has to
// handle them all before its frame ends. No held keys are implied.
std::vector<Event> keys(std::initializer_list<Key> ks) {
    std::vector<Event> out;
    for (Key k : ks) out.push_back(Event::key_down(k));
    return out;
}

}  // namespace

TEST(ShellStartup, StartsInTheMenuRunningWithAnEmptyRun) {
    TestGame t;
    EXPECT_EQ(t.g.state, GS::MENU);
    EXPECT_TRUE(t.g.running);
    EXPECT_EQ(t.g.menu_idx, 0);
    // Wave 0 is the value before any frame of a run has stepped; the first step of a run makes it
    // 1.
    EXPECT_EQ(t.g.wave, 0);
    EXPECT_TRUE(t.g.enemies.empty());
    EXPECT_EQ(t.g.player.x, 480);
    EXPECT_EQ(t.g.player.y, 460);
}

TEST(ShellStartup, UltrasDrawBeforeTheBossesThirdPhasesAndNothingElseDraws) {
    // The same seed through the tables alone, in their start-up order.
    TestGame bare(777, 960, 540, false);
    build_weapons(bare.g);
    build_melee(bare.g);
    reg_items(bare.g);
    build_enemies(bare.g);
    build_bosses(bare.g);
    ensure_three_phases_hard(bare.g);
    TestGame full(777);
    // Both games start from seed 777, so equal digests mean start-up drew the same random numbers
    // as the six calls above. An added or moved draw shows here even if the patterns compared
    // below happen to agree.
    EXPECT_EQ(full.g.rng.draws_digest(), bare.g.rng.draws_digest());
    for (const auto& [key, def] : bare.g.ULTRAS) EXPECT_EQ(full.g.ULTRAS.at(key).pat, def.pat) << key;
    for (const auto& [wave, def] : bare.g.BOSSES) {
        // The size has to be asserted, not just expected, because ph[2] is read next and a shorter
        // list would be read out of bounds.
        ASSERT_EQ(full.g.BOSSES.at(wave).ph.size(), 3u);
        EXPECT_EQ(full.g.BOSSES.at(wave).ph[2].pat, def.ph[2].pat) << wave;
        EXPECT_EQ(full.g.BOSSES.at(wave).ph[2].ai, def.ph[2].ai) << wave;
    }
}

TEST(ShellMenu, UpAndDownWrapAroundTheFiveEntries) {
    struct Case { int from; Key key; int to; };
    // With entries 0 to 4, Up from 0 lands on 4 and Down from 4 lands on 0. The last two cases are
    // keys that must leave the index at 2.
    for (auto c : {Case{0, Key::Up, 4}, Case{4, Key::Down, 0}, Case{0, Key::Down, 1}, Case{3, Key::Up, 2},
                   Case{2, Key::Left, 2}, Case{2, Key::KpEnter, 2}}) {
        TestGame t;
        t.g.menu_idx = c.from;
        t.press({c.key});
        EXPECT_EQ(t.g.menu_idx, c.to) << "from " << c.from;
        // This matters for KpEnter: on entry 2 Return or Space would open the bestiary, so staying
        // in MENU shows that the keypad key does not count as Return.
        EXPECT_EQ(t.g.state, GS::MENU);
    }
}

TEST(ShellMenu, ReturnOrSpaceActsOnTheHighlightedEntry) {
    struct Case { int idx; Key key; GS state; bool running; };
    // Entry 0 is left out because it starts a run and has its own test. Quit, entry 4, clears
    // running but leaves the state at MENU.
    for (auto c : {Case{1, Key::Return, GS::SETTINGS, true}, Case{2, Key::Space, GS::BESTIARY, true},
                   Case{3, Key::Return, GS::ACH, true}, Case{4, Key::Space, GS::MENU, false}}) {
        TestGame t;
        t.g.menu_idx = c.idx;
        t.press({c.key});
        EXPECT_EQ(t.g.state, c.state) << c.idx;
        EXPECT_EQ(t.g.running, c.running) << c.idx;
    }
}

TEST(ShellMenu, StartResetsAndRunsTheFirstFrameStepInTheSameIteration) {
    TestGame t;
    t.g.player.score = 77;  // leftovers of an earlier run
    t.press({Key::Return});
    EXPECT_EQ(t.g.state, GS::GAME);
    // The reset alone leaves the wave at 0, so a 1 here proves that the frame step ran after the
    // key was handled in the same iteration.
    EXPECT_EQ(t.g.wave, 1);
    EXPECT_EQ(t.g.player.score, 0);
}

TEST(ShellMenu, HoldingDownMovesByOneEntryOnly) {
    TestGame t;
    t.press({Key::Down}, brakka::testing::held_of({Key::Down}));
    // Down is still held but no new key-down arrives. The menu moves on events alone, so the index
    // stays at 1 after three frames instead of reaching 3.
    t.step({}, brakka::testing::held_of({Key::Down}));
    t.step({}, brakka::testing::held_of({Key::Down}));
    EXPECT_EQ(t.g.menu_idx, 1);
}

TEST(ShellKeys, AStateChangeAppliesToTheNextEventOfTheSameBatch) {
    TestGame t;
    // Return on "Start", then Escape in the same batch: a paused run that has not stepped yet.
    t.step(keys({Key::Return, Key::Escape}));
    EXPECT_EQ(t.g.state, GS::PAUSE);
    // The Escape took effect before the frame step, so the first wave was not spawned; with Return
    // alone the wave would be 1 by now.
    EXPECT_EQ(t.g.wave, 0);
    // S opens the settings; Escape there with no run under way goes back to the menu.
    t.step(keys({Key::S}));
    EXPECT_EQ(t.g.state, GS::SETTINGS);
    t.step(keys({Key::Escape}));
    EXPECT_EQ(t.g.state, GS::MENU);
}

TEST(ShellKeys, TwoEscapesInOneFramePauseAndResumeThenTheFrameSteps) {
    TestGame t;
    t.start_run();
    const int wave = t.g.wave;
    // An empty field counts as a cleared wave, which makes the step visible as wave + 1. With
    // enemies left, the wave could stay the same whether or not the frame stepped.
    t.g.enemies.clear();
    t.g.bosses.clear();
    t.step(keys({Key::Escape, Key::Escape}));
    EXPECT_EQ(t.g.state, GS::GAME);
    EXPECT_EQ(t.g.wave, wave + 1);  // the frame step ran and cleared the empty field
}

TEST(ShellKeys, GameAndPauseTable) {
    struct Case { GS from; Key key; GS to; bool running; };
    // Q and S are tried from both states: in play they do nothing, while in the pause they quit
    // and open the settings. Escape toggles between the two states.
    for (auto c : {Case{GS::GAME, Key::Escape, GS::PAUSE, true}, Case{GS::PAUSE, Key::Escape, GS::GAME, true},
                   Case{GS::GAME, Key::Q, GS::GAME, true}, Case{GS::PAUSE, Key::Q, GS::PAUSE, false},
                   Case{GS::PAUSE, Key::S, GS::SETTINGS, true}, Case{GS::GAME, Key::S, GS::GAME, true},
                   Case{GS::PAUSE, Key::Tab, GS::PAUSE, true}, Case{GS::PAUSE, Key::X, GS::PAUSE, true}}) {
        TestGame t;
        t.start_run();
        // The state is forced only after start_run(), so every case has a run under way, as a real
        // pause would.
        t.g.state = c.from;
        t.press({c.key});
        EXPECT_EQ(t.g.state, c.to) << static_cast<int>(c.from) << " key " << static_cast<int>(c.key);
        EXPECT_EQ(t.g.running, c.running);
    }
}

TEST(ShellKeys, TabFlipsTheFullPassiveListOnlyInPlay) {
    TestGame t;
    t.start_run();
    t.press({Key::Tab});
    EXPECT_TRUE(t.g.show_full);
    t.press({Key::Tab});
    EXPECT_FALSE(t.g.show_full);
    // The flag is false again at this point, so a Tab wrongly handled in the pause would turn it
    // true and fail the last check.
    t.g.state = GS::PAUSE;
    t.press({Key::Tab});
    EXPECT_FALSE(t.g.show_full);
}

TEST(ShellKeys, EFiresActivesAndSpaceRaisesTheShieldOnlyInPlay) {
    struct Case { GS state; bool acts; };
    for (auto c : {Case{GS::GAME, true}, Case{GS::PAUSE, false}}) {
        TestGame t;
        t.start_run();
        Player& p = t.g.player;
        // The player gets both an active to fire and the effect for raising the shield, so in the
        // paused case only the state can be what stops the two keys.
        p.actives.set("SN1", {});
        p.effects.insert(Effect::manual_shield);
        t.g.state = c.state;
        t.press({Key::E});
        EXPECT_EQ(p.time_slow_until > 0.0, c.acts) << static_cast<int>(c.state);
        t.press({Key::Space});
        EXPECT_EQ(p.shield_active, c.acts) << static_cast<int>(c.state);
        EXPECT_EQ(t.g.state, c.state);
    }
}

TEST(ShellKeys, RestartFromPauseOverAndWinStartsAFreshRunAtOnce) {
    for (GS from : {GS::PAUSE, GS::OVER, GS::WIN}) {
        TestGame t;
        t.start_run();
        // Score, lives and wave are all set away from their fresh values of 0, 3 and 1, so
        // anything the restart fails to reset shows up below.
        t.g.player.score = 42;
        t.g.player.lives = 0;
        t.g.wave = 37;
        t.g.state = from;
        t.press({Key::R});
        EXPECT_EQ(t.g.state, GS::GAME);
        EXPECT_EQ(t.g.wave, 1);  // the same iteration spawned wave 1
        EXPECT_EQ(t.g.player.score, 0);
        EXPECT_EQ(t.g.player.lives, 3);
    }
}

TEST(ShellKeys, EndScreensQuitOnQOrEscapeAndIgnoreTheRest) {
    struct Case { GS from; Key key; bool running; };
    // Escape quits here although it resumes from the pause, and Space and Return, which act in the
    // menu, are ignored. The state does not change even when quitting.
    for (auto c : {Case{GS::OVER, Key::Q, false}, Case{GS::WIN, Key::Escape, false}, Case{GS::OVER, Key::Space, true},
                   Case{GS::WIN, Key::Return, true}}) {
        TestGame t;
        t.start_run();
        t.g.state = c.from;
        t.press({c.key});
        EXPECT_EQ(t.g.running, c.running);
        EXPECT_EQ(t.g.state, c.from);
    }
}

TEST(ShellKeys, AchievementsScreenLeavesOnlyWithEscape) {
    TestGame t;
    t.g.state = GS::ACH;
    // Return can open this screen from the menu, but once inside it must do nothing.
    t.press({Key::Return});
    EXPECT_EQ(t.g.state, GS::ACH);
    t.press({Key::Escape});
    EXPECT_EQ(t.g.state, GS::MENU);
}

TEST(ShellKeys, WindowCloseStillDrawsTheFrame) {
    struct Case { GS state; const char* text; };
    for (auto c : {Case{GS::MENU, "BRAKKA+"}, Case{GS::GAME, "Wave 1/100"}, Case{GS::PAUSE, "PAUSED"},
                   Case{GS::OVER, "GAME OVER"}, Case{GS::WIN, "VICTORY!"}}) {
        TestGame t;
        // The run is started first because the other states show a run or lie over one, and the
        // "Wave 1/100" text needs wave 1 to have been spawned.
        if (c.state != GS::MENU) t.start_run();
        t.g.state = c.state;
        t.step({Event::quit()});
        EXPECT_FALSE(t.g.running);
        EXPECT_NE(t.canvas.find_text(c.text), nullptr) << c.text;
    }
}

TEST(ShellKeys, OnlyPlayAdvancesTheRunWhileOverlaysKeepDrawingIt) {
    for (GS still : {GS::PAUSE, GS::SETTINGS, GS::OVER, GS::WIN}) {
        TestGame t;
        t.start_run();
        // Without enemies the position checks would pass without comparing anything, and
        // before.front() below would be undefined.
        ASSERT_FALSE(t.g.enemies.empty());
        t.g.state = still;
        t.g.player.inv = 0.5;
        // This is a copy, not a reference, so it keeps the old positions while the 120 frames go
        // by.
        const auto before = t.g.enemies;
        const std::size_t shots = t.g.ebullets.size();
        const int wave = t.g.wave;
        for (int i = 0; i < 120; ++i) t.step();
        ASSERT_EQ(t.g.state, still);
        // Equal sizes are asserted before the loop because it indexes both lists with the same i.
        ASSERT_EQ(t.g.enemies.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(t.g.enemies[i].x, before[i].x);
            EXPECT_EQ(t.g.enemies[i].y, before[i].y);
        }
        EXPECT_EQ(t.g.ebullets.size(), shots);
        EXPECT_EQ(t.g.wave, wave);
        EXPECT_EQ(t.g.player.inv, 0.5);
        // The scene stays visible under the pause and end overlays.
        EXPECT_EQ(t.canvas.find_text(before.front().char_) != nullptr, still != GS::SETTINGS);
    }
}

TEST(ShellLoop, DtIsMeasuredAtTheTopOfEveryIterationInEveryState) {
    TestGame t;
    t.step({}, {}, 0.5);  // a long stay in the menu
    EXPECT_DOUBLE_EQ(t.g.dt, 0.5);
    t.press({Key::Return});
    // If the clock were read only during play, the time spent in the menu would land in this first
    // frame, giving more than 0.5 s instead of 1/60. The tolerance allows for rounding, as 1/60
    // has no exact binary form.
    EXPECT_NEAR(t.g.dt, 1.0 / 60.0, 1e-9);  // no long dt carried into the run
}

TEST(ShellLayout, TitleMenuFollowsTheWindowWidth) {
    for (auto [w, h] : {std::pair{960, 540}, std::pair{1280, 720}}) {
        TestGame t;
        t.step({Event::resize(w, h)});
        // The black fill has to be the first call of the frame, since anything drawn before it
        // would be painted over.
        EXPECT_EQ(t.canvas.calls.front().kind, DrawCall::Kind::Fill);
        EXPECT_EQ(t.canvas.calls.front().colour, (Colour{0, 0, 0}));
        const DrawCall* title = t.canvas.find_text("BRAKKA+");
        ASSERT_NE(title, nullptr);
        // Only x follows the width: 960 gives 430 and 1280 gives 590, while y stays at 120 for
        // both heights.
        EXPECT_EQ(title->x, w / 2 - 50);
        EXPECT_EQ(title->y, 120);
        EXPECT_EQ(title->font, FontId::FONT_L);
        const DrawCall* sub = t.canvas.find_text("Gloomvault");
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->x, w / 2 - 120);
        EXPECT_EQ(sub->colour, GRAY);
        EXPECT_EQ(sub->font, FontId::FONT);
        EXPECT_EQ(sub->y, 160);
        EXPECT_EQ(title->colour, WHITE);
        // The labels are in menu order, and the loop reads MENU_COUNT of them, so a new menu entry
        // needs its label added here too.
        const char* items[] = {"Start", "Settings", "Bestiary", "Achievements", "Quit"};
        for (int i = 0; i < MENU_COUNT; ++i) {
            const DrawCall* e = t.canvas.find_text(items[i]);
            ASSERT_NE(e, nullptr) << items[i];
            EXPECT_EQ(e->x, w / 2 - MENU_LINE_LEFT);
            EXPECT_EQ(e->y, MENU_TOP + MENU_STEP * i);
            EXPECT_EQ(e->colour, i == 0 ? HIGHLIGHT : WHITE);
            EXPECT_EQ(e->font, FontId::FONT);
        }
    }
}

TEST(ShellLayout, PauseOverlayDimsTheSceneThenDrawsItsTexts) {
    for (auto [w, h] : {std::pair{960, 540}, std::pair{1280, 720}}) {
        TestGame t;
        t.start_run();
        // The resize comes before the Escape in the same batch, so the overlay drawn at the end of
        // this very step must already use the new size.
        t.step({Event::resize(w, h), Event::key_down(Key::Escape)});
        ASSERT_EQ(t.g.state, GS::PAUSE);
        // The list's size stands for "no dim found"; the loop replaces it with the index of the
        // last Dim call, and the assertion below must hold before that index is used.
        std::size_t dim_at = t.canvas.calls.size();
        for (std::size_t i = 0; i < t.canvas.calls.size(); ++i)
            if (t.canvas.calls[i].kind == DrawCall::Kind::Dim) dim_at = i;
        ASSERT_LT(dim_at, t.canvas.calls.size());
        EXPECT_EQ(t.canvas.calls[dim_at].alpha, 160);
        EXPECT_EQ(t.canvas.calls[dim_at].colour, (Colour{0, 0, 0}));
        const DrawCall* paused = t.canvas.find_text("PAUSED");
        ASSERT_NE(paused, nullptr);
        // find_text returns a pointer into calls, so subtracting the start gives the text's
        // position in the drawing order. It must be larger than dim_at, or the text would be
        // darkened along with the scene.
        EXPECT_GT(paused - t.canvas.calls.data(), static_cast<std::ptrdiff_t>(dim_at));
        // Both coordinates follow the window here: 960x540 gives (420, 190) and 1280x720 gives
        // (580, 280).
        EXPECT_EQ(paused->x, w / 2 - 60);
        EXPECT_EQ(paused->y, h / 2 - 80);
        EXPECT_EQ(paused->colour, WHITE);
        EXPECT_EQ(paused->font, FontId::FONT_L);
        const DrawCall* hint = t.canvas.find_text("ESC \u2014 resume   R \u2014 restart   S \u2014 settings   Q \u2014 quit");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->x, w / 2 - 260);
        EXPECT_EQ(hint->y, h / 2 - 40);
        EXPECT_EQ(hint->colour, GRAY);
        EXPECT_EQ(hint->font, FontId::FONT_S);
    }
}

TEST(ShellLayout, EndOverlayShowsTheOutcomeAndTheScoreWithoutDimming) {
    for (GS end : {GS::OVER, GS::WIN}) {
        TestGame t;
        t.start_run();
        t.g.player.score = 1234;
        t.g.state = end;
        t.step();
        // The whole frame is searched, so a dim anywhere in it fails the test, not just one before
        // the title.
        for (const auto& c : t.canvas.calls) EXPECT_NE(c.kind, DrawCall::Kind::Dim);
        const DrawCall* title = t.canvas.find_text(end == GS::WIN ? "VICTORY!" : "GAME OVER");
        ASSERT_NE(title, nullptr);
        // The numbers in this test are for a 960x540 window, whose centre is (480, 270): the title
        // goes to (400, 230), the score to (420, 270) and the hint to (355, 310).
        EXPECT_EQ(title->x, 480 - 80);
        EXPECT_EQ(title->y, 270 - 40);
        EXPECT_EQ(title->font, FontId::FONT_L);
        EXPECT_EQ(title->colour, WHITE);
        const DrawCall* score = t.canvas.find_text("Score: 1234");
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->x, 420);
        EXPECT_EQ(score->y, 270);
        EXPECT_EQ(score->colour, WHITE);
        EXPECT_EQ(score->font, FontId::FONT);
        const DrawCall* hint = t.canvas.find_text("R \u2014 restart, Q/ESC \u2014 quit");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->x, 480 - 125);
        EXPECT_EQ(hint->y, 310);
        EXPECT_EQ(hint->colour, GRAY);
        EXPECT_EQ(hint->font, FontId::FONT_S);
    }
}

TEST(ShellLayout, ResizingDuringARunKeepsTheRun) {
    TestGame t;
    t.start_run();
    const int wave = t.g.wave;
    t.step({Event::resize(1280, 720)});
    EXPECT_EQ(t.g.state, GS::GAME);
    // The step that handles the resize also advances play, so the wave may go up; it must not
    // drop, as it would if resizing reset the run.
    EXPECT_GE(t.g.wave, wave);
    EXPECT_EQ(t.canvas.width(), 1280);
    // A one-pixel window makes any position worked out from the size tiny or negative; the run
    // must survive that and the return to 960x540.
    t.step({Event::resize(1, 1)});
    t.step({Event::resize(960, 540)});
    EXPECT_EQ(t.g.state, GS::GAME);
}
