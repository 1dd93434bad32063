// The settings values, their texts, the keys of the settings screen and its layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/recording_canvas.h"
#include "screens/settings.h"
#include "test_game.h"

namespace brakka {
namespace {

using testing::TestGame;

// GoogleTest builds a new fixture, and with it a new TestGame, for each test, so tests may write
// settings, cursor and state directly without undoing it.
struct SettingsScreen : ::testing::Test {
    TestGame t;
    void SetUp() override { t.g.state = GS::SETTINGS; }
    // Presses a key on the given row and returns the row's text afterwards.
    std::string press_on(int row, Key k) {
        // Setting the cursor directly keeps each press independent of earlier cursor moves. The
        // text is read from the given row, even if the key itself moves the cursor.
        t.g.settings_cursor = row;
        settings_key(t.g, k);
        return settings_val_str(t.g, SETTINGS_ITEMS[static_cast<std::size_t>(row)].key);
    }
};

// Row numbers double as indexes into SETTINGS_ITEMS and as cursor positions, so they have to
// follow the order of that table.
constexpr int MASTER = 0, MUSIC = 1, SFXV = 2, DIFFICULTY = 3, AUTOFIRE = 4;

// ---------------------------------------------------------------------------------------------
// Defaults and value texts

TEST_F(SettingsScreen, StartsWithDefaultsAndCursorOnFirstRow) {
    // The texts stand in row order and are indexed by the loop over SETTINGS_ITEMS. A new item
    // needs a text here too, or want[i] reads past the end.
    const std::vector<std::string> want = {"90%", "ON", "90%", "1.0x", "ON"};
    for (std::size_t i = 0; i < SETTINGS_ITEMS.size(); ++i)
        EXPECT_EQ(settings_val_str(t.g, SETTINGS_ITEMS[i].key), want[i]) << SETTINGS_ITEMS[i].key;
    EXPECT_EQ(t.g.settings_cursor, 0);
    // Both the value and the cursor are moved off their defaults first, so the checks below can
    // tell a real reset from one that does nothing.
    t.g.settings.master_vol = 0.2;
    t.g.settings_cursor = 3;
    settings_defaults(t.g);
    EXPECT_EQ(t.g.settings.master_vol, 0.9);
    EXPECT_EQ(t.g.settings_cursor, 0);
}

// A Game holds the defaults from the moment it exists, before start-up has run.
TEST(SettingsDefaults, ANewGameStartsWithThem) {
    TestGame t(12345, 960, 540, false);
    const Settings& s = t.g.settings;
    EXPECT_EQ(s.master_vol, 0.9);
    EXPECT_TRUE(s.music_on);
    EXPECT_EQ(s.sfx_vol, 0.9);
    EXPECT_EQ(s.difficulty, 1.0);
    EXPECT_TRUE(s.autofire);
}

// Percentages are cut, so 0.8999999999999999 shows 89% and 0.055 shows 5%. Difficulty is rounded
// instead: 1.2000000000000002 shows 1.2x, and the tie 2.25 goes to the even digit, 2.2x.
TEST_F(SettingsScreen, ValueTextsCutPercentagesAndRoundDifficultyToOneDigit) {
    struct Case {
        double master, sfx, difficulty;
        bool music, autofire;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {0.8999999999999999, 1.0, 1.2000000000000002, true, false, {"89%", "ON", "100%", "1.2x", "OFF"}},
        {0.0, 1.4e-16, 0.5, false, true, {"0%", "OFF", "0%", "0.5x", "ON"}},
        {0.6000000000000001, 0.999, 3.0, false, false, {"60%", "OFF", "99%", "3.0x", "OFF"}},
        {0.5, 0.055, 2.25, true, true, {"50%", "ON", "5%", "2.2x", "ON"}},  // 2.25 is a binary tie
    };
    for (const Case& c : cases) {
        // Settings takes its values in row order, while Case lists its three doubles before its
        // two switches. Swapping two values of the same type here would still compile.
        t.g.settings = Settings{c.master, c.music, c.sfx, c.difficulty, c.autofire};
        for (std::size_t i = 0; i < SETTINGS_ITEMS.size(); ++i)
            EXPECT_EQ(settings_val_str(t.g, SETTINGS_ITEMS[i].key), c.want[i]) << SETTINGS_ITEMS[i].key;
    }
    // An unknown key yields an empty text, not a failure.
    EXPECT_EQ(settings_val_str(t.g, "unknown"), "");
}

TEST(SettingsClamp, LimitsToTheUnitRange) {
    const std::pair<double, double> cases[] = {{-0.1, 0.0}, {0.0, 0.0}, {0.35, 0.35}, {1.0, 1.0}, {1.0000001, 1.0}, {7, 1.0}};
    for (auto [in, out] : cases) EXPECT_EQ(clamp01(in), out) << in;
}

// ---------------------------------------------------------------------------------------------
// Changing values

TEST_F(SettingsScreen, NineLoweringsFromDefaultReachZeroPercentAndATenthReachesExactZero) {
    // Tenths are not exact in binary: nine subtractions from 0.9 leave about 1.4e-16, which shows
    // as 0% but is still above zero. The tenth step would go negative and is clamped to exactly
    // 0.0.
    for (int row : {MASTER, SFXV}) {
        settings_defaults(t.g);
        std::vector<std::string> shown;
        for (int i = 0; i < 9; ++i) shown.push_back(press_on(row, Key::Left));
        EXPECT_EQ(shown, (std::vector<std::string>{"80%", "70%", "60%", "50%", "40%", "30%", "20%", "10%", "0%"}));
        const double ninth = row == MASTER ? t.g.settings.master_vol : t.g.settings.sfx_vol;
        EXPECT_GT(ninth, 0.0);
        EXPECT_LT(ninth, 1e-15);
        press_on(row, Key::Minus);
        EXPECT_EQ(row == MASTER ? t.g.settings.master_vol : t.g.settings.sfx_vol, 0.0);
    }
}

// Summing tenths from zero gives 0.7999999999999999, 0.8999999999999999 and 0.9999999999999999.
// Times 100, the first rounds to exactly 80, but the other two stay just below 90 and 100 and are
// cut to 89 and 99. The eleventh press passes 1.0 and is clamped to it.
TEST_F(SettingsScreen, RaisingFromZeroShows89And99BeforeFullVolume) {
    t.g.settings.sfx_vol = 0.0;
    std::vector<std::string> shown;
    // Alternating the two keys shows that Equals and Right take the same step.
    for (int i = 0; i < 12; ++i) shown.push_back(press_on(SFXV, i % 2 ? Key::Right : Key::Equals));
    EXPECT_EQ(shown, (std::vector<std::string>{"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "89%", "99%",
                                               "100%", "100%"}));
    EXPECT_EQ(t.g.settings.sfx_vol, 1.0);
}

TEST_F(SettingsScreen, StepsAreExactSumsOfTenths) {
    // The path is 0.9, 0.8, 0.7000000000000001, 0.6000000000000001. The comparison is exact, so
    // snapping the result to the nearest tenth would fail here, as it would for the difficulty
    // below.
    for (int i = 0; i < 3; ++i) press_on(MASTER, Key::Left);
    EXPECT_EQ(t.g.settings.master_vol, 0.6000000000000001);
    press_on(DIFFICULTY, Key::Right);
    press_on(DIFFICULTY, Key::Plus);
    EXPECT_EQ(t.g.settings.difficulty, 1.2000000000000002);
    settings_defaults(t.g);
    EXPECT_EQ(press_on(MASTER, Key::Right), "100%");
    EXPECT_EQ(t.g.settings.master_vol, 1.0);
    EXPECT_EQ(press_on(MASTER, Key::Right), "100%");
    EXPECT_EQ(t.g.settings.master_vol, 1.0);
}

TEST_F(SettingsScreen, DifficultyRunsThrough26ValuesBetweenItsBounds) {
    // Five steps lead from 1.0 to 0.5000000000000001 and the sixth is clamped to exactly 0.5. The
    // remaining presses check that the bound holds.
    for (int i = 0; i < 30; ++i) press_on(DIFFICULTY, Key::Left);
    EXPECT_EQ(t.g.settings.difficulty, 0.5);
    std::vector<std::string> shown = {settings_val_str(t.g, "difficulty")};
    for (int i = 0; i < 40; ++i) {
        const std::string s = press_on(DIFFICULTY, Key::Right);
        // Only a changed text is recorded, so presses at the upper bound add nothing. From 0.5 to
        // 3.0 in tenths is 25 steps, hence 26 texts, with 1.0x at index 5.
        if (s != shown.back()) shown.push_back(s);
    }
    EXPECT_EQ(t.g.settings.difficulty, 3.0);
    ASSERT_EQ(shown.size(), 26u);
    EXPECT_EQ(shown.front(), "0.5x");
    EXPECT_EQ(shown[5], "1.0x");
    EXPECT_EQ(shown.back(), "3.0x");
    // Enter raises the value like Right and stops at the upper bound; it does not wrap round to
    // 0.5.
    EXPECT_EQ(press_on(DIFFICULTY, Key::Return), "3.0x");
    EXPECT_EQ(t.g.settings.difficulty, 3.0);
}

TEST_F(SettingsScreen, SwitchesFlipWhicheverWayTheyArePushed) {
    // Both switches start ON, so the first press gives OFF whatever its direction, and six presses
    // end where they began.
    for (int row : {MUSIC, AUTOFIRE}) {
        std::vector<std::string> shown;
        for (Key k : {Key::Left, Key::Right, Key::Right, Key::Minus, Key::Return, Key::Space}) shown.push_back(press_on(row, k));
        EXPECT_EQ(shown, (std::vector<std::string>{"OFF", "ON", "OFF", "ON", "OFF", "ON"})) << row;
    }
}

TEST_F(SettingsScreen, EnterAndSpaceRaiseVolumesAndDifficulty) {
    EXPECT_EQ(press_on(MASTER, Key::Return), "100%");
    EXPECT_EQ(press_on(MASTER, Key::Return), "100%");
    EXPECT_EQ(press_on(SFXV, Key::Space), "100%");
    EXPECT_EQ(press_on(DIFFICULTY, Key::Space), "1.1x");
    // toggle_setting works on the row under the cursor, which the last press_on left on
    // difficulty, so 1.1x becomes 1.2x.
    toggle_setting(t.g);
    EXPECT_EQ(settings_val_str(t.g, "difficulty"), "1.2x");
}

TEST_F(SettingsScreen, OnlyVolumeAndMusicChangesReapplyAudio) {
    const struct {
        int row;
        Key key;
        bool applies;
    } cases[] = {{MASTER, Key::Left, true}, {MUSIC, Key::Left, true}, {SFXV, Key::Right, true},
                 {DIFFICULTY, Key::Right, false}, {AUTOFIRE, Key::Right, false}, {MASTER, Key::Up, false}};
    for (const auto& c : cases) {
        // Calls recorded by the previous case have to go first, or they would count as made by
        // this press.
        t.sound.clear();
        press_on(c.row, c.key);
        bool volume_set = false;
        // Either a volume or a stop call counts as reapplying, since the music case switches the
        // music off. The last case moves the cursor off a volume row, which must not touch the
        // audio.
        for (const auto& call : t.sound.calls) volume_set |= call.op == "volume" || call.op == "stop";
        EXPECT_EQ(volume_set, c.applies) << "row " << c.row;
    }
    // The effects follow the new master volume at once.
    settings_defaults(t.g);
    t.sound.clear();
    press_on(MASTER, Key::Left);
    ASSERT_FALSE(t.sound.calls.empty());
    EXPECT_EQ(t.sound.calls.front().op, "volume");
    // The expected level is master times effects volume, 0.8 * 0.9. It is written with the same
    // subtraction as the step because the doubles are compared exactly.
    EXPECT_EQ(t.sound.calls.front().value, (0.9 - 0.1) * 0.9);
}

TEST_F(SettingsScreen, OtherKeysChangeNothing) {
    // KpEnter is included because it does not act as Return on this screen.
    for (Key k : {Key::KpEnter, Key::A, Key::Tab, Key::Q, Key::Num1}) {
        for (int row = 0; row < 5; ++row) {
            settings_defaults(t.g);
            t.sound.clear();
            t.g.settings_cursor = row;
            const Settings d = t.g.settings;
            settings_key(t.g, k);
            EXPECT_EQ(t.g.settings_cursor, row);
            EXPECT_EQ(t.g.state, GS::SETTINGS);
            EXPECT_TRUE(t.sound.calls.empty());
            EXPECT_TRUE(t.g.settings.master_vol == d.master_vol && t.g.settings.music_on == d.music_on &&
                        t.g.settings.sfx_vol == d.sfx_vol && t.g.settings.difficulty == d.difficulty &&
                        t.g.settings.autofire == d.autofire);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Cursor and leaving the screen

TEST_F(SettingsScreen, CursorWrapsBothWays) {
    // The cursor starts on row 0, so Up wraps to the last row and Down wraps back to the first.
    settings_key(t.g, Key::Up);
    EXPECT_EQ(t.g.settings_cursor, AUTOFIRE);
    settings_key(t.g, Key::Down);
    EXPECT_EQ(t.g.settings_cursor, MASTER);
    for (int want : {1, 2, 3, 4, 0}) {
        settings_key(t.g, Key::Down);
        EXPECT_EQ(t.g.settings_cursor, want);
    }
}

TEST_F(SettingsScreen, EscapeGoesBackToPauseDuringARunElseToTheMenu) {
    // Any one sign of a run is enough: a wave above 0, an enemy or a boss. Only when all three are
    // absent does Escape lead to the menu.
    const struct {
        int wave;
        bool enemy, boss;
        GS want;
    } cases[] = {{0, false, false, GS::MENU}, {1, false, false, GS::PAUSE}, {0, true, false, GS::PAUSE},
                 {0, false, true, GS::PAUSE}, {57, true, true, GS::PAUSE}};
    for (const auto& c : cases) {
        // The previous case's Escape left the screen, so the state is set again for each case.
        t.g.state = GS::SETTINGS;
        t.g.wave = c.wave;
        t.g.enemies.assign(c.enemy ? 1 : 0, Enemy{});
        t.g.bosses.assign(c.boss ? 1 : 0, Boss{});
        settings_key(t.g, Key::Escape);
        EXPECT_EQ(t.g.state, c.want) << "wave " << c.wave << " enemy " << c.enemy << " boss " << c.boss;
    }
}

TEST_F(SettingsScreen, OpenedFromPauseAndLeftUnchangedReturnsToPauseKeepingTheCursor) {
    t.g.state = GS::PAUSE;
    // A nonzero wave marks a run in progress; with no wave, enemy or boss, Escape would end in the
    // menu.
    t.g.wave = 3;
    t.press({Key::S});
    ASSERT_EQ(t.g.state, GS::SETTINGS);
    t.press({Key::Down, Key::Down, Key::Escape});
    EXPECT_EQ(t.g.state, GS::PAUSE);
    EXPECT_EQ(t.g.settings_cursor, SFXV);
    // Opening the screen again does not reset the cursor, unlike settings_defaults.
    t.press({Key::S});
    EXPECT_EQ(t.g.settings_cursor, SFXV);
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F(SettingsScreen, DrawsTitleHelpAndFiveRowsWithTheCursorHighlighted) {
    const char* labels[] = {"Master volume", "Music", "SFX volume", "Difficulty", "Auto-fire"};
    for (int cursor : {0, 2, 4}) {
        t.canvas.clear();
        t.canvas.resize(1280 + cursor, 720);  // positions do not follow the window
        t.g.settings_cursor = cursor;
        draw_settings(t.g);
        const auto& calls = t.canvas.calls;
        // One fill, the title, the help line and two texts for each of five rows make 13 calls.
        // Row i has its label at 3 + 2i and its value at 4 + 2i, so row 4 uses calls 11 and 12.
        ASSERT_EQ(calls.size(), 13u);
        EXPECT_EQ(calls[0].kind, DrawCall::Kind::Fill);
        EXPECT_EQ(calls[0].colour, (Colour{8, 8, 12}));
        auto expect_text = [](const DrawCall& c, const std::string& text, double x, double y, Colour col, FontId f) {
            EXPECT_EQ(c.kind, DrawCall::Kind::Text);
            EXPECT_EQ(c.text, text);
            EXPECT_EQ(c.tx, x) << text;
            EXPECT_EQ(c.ty, y) << text;
            EXPECT_EQ(c.colour, col) << text;
            EXPECT_EQ(c.font, f) << text;
        };
        expect_text(calls[1], "SETTINGS", 24, 20, WHITE, FontId::FONT_L);
        expect_text(calls[2], "UP/DOWN \u2014 select   LEFT/RIGHT/ENTER \u2014 change   ESC \u2014 back", 24, 58, GRAY,
                    FontId::FONT_XS);
        for (int i = 0; i < SETTINGS_COUNT; ++i) {
            const double y = SETTINGS_TOP + SETTINGS_STEP * i;
            // A failure inside expect_text is reported at the lambda's own lines, so the trace
            // adds which cursor and row were being checked.
            SCOPED_TRACE(::testing::Message() << "cursor " << cursor << ", row " << i);
            const bool on = i == cursor;
            const auto& label = calls[3 + 2 * static_cast<std::size_t>(i)];
            const auto& value = calls[4 + 2 * static_cast<std::size_t>(i)];
            expect_text(label, labels[i], SETTINGS_LABEL_X, y, on ? Colour{0, 255, 120} : WHITE, FontId::FONT);
            expect_text(value, settings_val_str(t.g, SETTINGS_ITEMS[static_cast<std::size_t>(i)].key), SETTINGS_VALUE_X, y,
                        on ? Colour{200, 220, 255} : GRAY, FontId::FONT);
        }
    }
}

TEST_F(SettingsScreen, ShellDrawsTheScreenWithCurrentValues) {
    t.press({Key::Left});  // master volume
    // Only the master volume was lowered, from 90% to 80%, while the effects stay at 90%, so this
    // text can only belong to the first row. Its colour is that of a highlighted value.
    const DrawCall* v = t.canvas.find_text("80%");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ty, SETTINGS_TOP);
    EXPECT_EQ(v->colour, (Colour{200, 220, 255}));
}

}  // namespace
}  // namespace brakka
