/*
 * Checks the bestiary at three levels: the rows built from the game's tables, the drawing of those
 * rows, and the keys that move through them. Data tests index the result of bestiary_data by tab.
 * Screen tests set tab_idx and tab_scroll, draw, and read the texts back from the recording
 * canvas; key tests enter through the menu and watch the same two fields. Reading back relies on
 * the draw order: two header texts, then glyph, name and description for each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/bestiary.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

// Values 0 to 4 serve both as tab_idx and as the index into bestiary_data, so their order must
// match the order of the tabs.
enum Tab { ENEMIES_TAB, BOSSES_TAB, ITEMS_TAB, ACTIVES_TAB, WEAPONS_TAB };

void expect_row(const BestiaryRow& got, const BestiaryRow& want) {
    EXPECT_EQ(got.glyph, want.glyph);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.desc, want.desc);
}

// Returns a pointer into rows, valid only while that vector lives unchanged, or null when no name
// matches. With duplicate names the first one wins.
const BestiaryRow* find_row(const std::vector<BestiaryRow>& rows, std::string_view name) {
    for (const auto& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

// The rows the screen shows now, read back from the recorded calls (glyph, name, description).
std::vector<BestiaryRow> drawn_rows(TestGame& t) {
    t.canvas.clear();
    draw_bestiary(t.g);
    const auto texts = t.canvas.texts();
    std::vector<BestiaryRow> rows;
    // Skips the two header texts, then takes three at a time. With 29 texts i runs from 2 to 26,
    // which is nine rows; the header alone gives none.
    for (std::size_t i = 2; i + 2 < texts.size(); i += 3) {
        rows.push_back({texts[i]->text, texts[i + 1]->text, texts[i + 2]->text});
    }
    return rows;
}

// Counts rows from the number of texts: 29 gives (29 - 2) / 3 = 9. The subtraction is unsigned, so
// both header texts must have been drawn.
std::size_t row_calls(TestGame& t) {
    t.canvas.clear();
    draw_bestiary(t.g);
    return (t.canvas.texts().size() - 2) / 3;
}

// Goes in through the menu's own key handling and leaves tab_idx and tab_scroll alone. A failed
// ASSERT ends only this helper, and the calling test runs on.
void open_bestiary(TestGame& t) {
    t.g.state = GS::MENU;
    t.g.menu_idx = 2;
    t.press({Key::Return});
    ASSERT_EQ(t.g.state, GS::BESTIARY);
}

}  // namespace

TEST(BestiaryRows, EnemiesElitesThenUltrasWithMemberNames) {
    TestGame t;
    const auto rows = bestiary_data(t.g)[ENEMIES_TAB];
    // Three tables of 11: rows 0 to 10 are enemies, 11 to 21 elites and 22 to 32 ultras, so the
    // checks below sit on the borders between them.
    ASSERT_EQ(rows.size(), 33u);
    expect_row(rows[0], {"E", "Ectoplasm", "HP:2 AI:CHASE PAT:SINGLE"});
    expect_row(rows[10], {"R", "Raider", "HP:3 AI:CHASE PAT:CROSS"});
    expect_row(rows[11], {"E+", "Ectoplasm+", "HP:4 elite PAT:SINGLE"});
    // An ultra's pattern is drawn at start-up, so the expected text takes it from the table. The
    // glyph is the same "E+" as the elite's; name and description tell the two apart.
    const std::string ultra_pat(name_of(t.g.ULTRAS.at("E++").pat));
    expect_row(rows[22], {"E+", "Ectoplasm++", "HP:6 ++ PAT:" + ultra_pat});
    // Every row follows its own definition, in table order.
    std::size_t i = 0;
    for (const auto* table : {&t.g.ENEMIES, &t.g.ELITES, &t.g.ULTRAS})
        for (const auto& [key, def] : *table) {
            SCOPED_TRACE(key);
            EXPECT_EQ(rows[i].glyph, def.char_);
            EXPECT_EQ(rows[i].name, def.name);
            // rfind with position 0 matches only at the start. The space after the number keeps
            // HP:2 from also accepting HP:20.
            EXPECT_EQ(rows[i].desc.rfind("HP:" + std::to_string(def.hp) + " ", 0), 0u);
            EXPECT_TRUE(rows[i].desc.ends_with(" PAT:" + std::string(name_of(def.pat))));
            ++i;
        }
}

TEST(BestiaryRows, RealBossesFromGatekeeperToGod) {
    TestGame t;
    const auto rows = bestiary_data(t.g)[BOSSES_TAB];
    ASSERT_EQ(rows.size(), 20u);
    expect_row(rows.front(), {"A", "Gatekeeper (Wave 5)", "HP:200 Phases:3"});
    expect_row(rows.back(), {"G", "GOD (Wave 100)", "HP:3500 Phases:3"});
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].name.ends_with("(Wave " + std::to_string(5 * (i + 1)) + ")")) << rows[i].name;
}

// Listed by wave even when the table was written out of order.
TEST(BestiaryRows, BossesByWaveWithPhaseCount) {
    TestGame t;
    t.g.BOSSES.clear();
    // Filled as 100, 5, 10 and expected back as 5, 10, 100. Only the number of phases is shown, so
    // empty entries are enough: two {} give Phases:2.
    t.g.BOSSES.set(100, BossDef{"GOD", "G", {255, 255, 255}, 3500, {{}, {}, {}}, false});
    t.g.BOSSES.set(5, BossDef{"Gatekeeper", "A", {200, 0, 0}, 200, {{}, {}, {}}, false});
    t.g.BOSSES.set(10, BossDef{"Twin", "T", {0, 200, 0}, 300, {{}, {}}, true});
    const auto rows = bestiary_data(t.g)[BOSSES_TAB];
    ASSERT_EQ(rows.size(), 3u);
    expect_row(rows[0], {"A", "Gatekeeper (Wave 5)", "HP:200 Phases:3"});
    expect_row(rows[1], {"T", "Twin (Wave 10)", "HP:300 Phases:2"});
    expect_row(rows[2], {"G", "GOD (Wave 100)", "HP:3500 Phases:3"});
}

TEST(BestiaryRows, ItemsInRegistrationOrder) {
    TestGame t;
    const auto rows = bestiary_data(t.g)[ITEMS_TAB];
    ASSERT_EQ(rows.size(), 47u);
    expect_row(rows[0], {"!", "Weapon: Pistol", "Unlock Pistol"});
    expect_row(rows[12], {"K", "Ricochet II", "Bounce 2x"});
    expect_row(rows[45], {"T", "Spirit Turret", "Orbiting turret"});
    expect_row(rows[46], {"S", "Manual Shield", "SPACE: shield CD"});
}

TEST(BestiaryRows, ActivesWithRealAndWholeCooldowns) {
    TestGame t;
    const auto rows = bestiary_data(t.g)[ACTIVES_TAB];
    ASSERT_EQ(rows.size(), 28u);
    // Cooldowns in seconds are printed unrounded from a double, so the expected text is
    // 16.799999999999997 and not 16.8, while whole seconds keep their .0. Cooldowns in waves are
    // printed as integers.
    expect_row(rows[0], {"^", "Icarus Dash 1", "Up dash + brief i-frames (lv1) | CD:16.799999999999997 sec"});
    expect_row(rows[27], {"=", "Quake 4", "Shockwaves (rings) (lv4) | CD:4 waves"});
    struct Case {
        const char* name;
        const char* desc;
    };
    for (const Case& c : {Case{"Decoy 2", "Ghost decoy (lv2) | CD:19.0 sec"},
                          Case{"Hourglass 3", "Slow time (lv3) | CD:20.4 sec"},
                          Case{"Holy Nova 2", "Nova push (radial) (lv2) | CD:17.099999999999998 sec"},
                          Case{"Black Hole 1", "Pull enemies (dot) (lv1) | CD:5 waves"},
                          Case{"Angel Tears 4", "Heal + fan bullets (lv4) | CD:2 waves"}}) {
        const BestiaryRow* r = find_row(rows, c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->desc, c.desc);
    }
}

TEST(BestiaryRows, WeaponsTabInFull) {
    TestGame t;
    const auto rows = bestiary_data(t.g)[WEAPONS_TAB];
    const BestiaryRow want[] = {
        {"!", "PISTOL", "DMG x1.0 | MAG 40 | CD 10"},   {"!", "SHOTGUN", "DMG x0.7 | MAG 6 | CD 22"},
        {"!", "MINIGUN", "DMG x0.55 | MAG 150 | CD 2"}, {"!", "LASER", "DMG x1.25 | MAG 20 | CD 8"},
        {"/", "KNIFE", "DMG 1 | RANGE 40 | ARC 60"},    {"/", "SWORD", "DMG 2 | RANGE 55 | ARC 80"},
        {"/", "SPEAR", "DMG 2 | RANGE 80 | ARC 30"},    {"/", "HAMMER", "DMG 3 | RANGE 50 | ARC 70"},
        {"/", "KATANA", "DMG 1 | RANGE 60 | ARC 100"},
    };
    // Must stop the test on a mismatch, as the loop below indexes rows by the length of want.
    ASSERT_EQ(rows.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        expect_row(rows[i], want[i]);
    }
}

// The content, the ultras' patterns drawn at start-up included, holds for the whole program:
// runs played and restarted leave every row as it was.
TEST(BestiaryRows, SameAcrossRunsAndRestarts) {
    TestGame t;
    const auto before = bestiary_data(t.g);
    t.start_run();
    for (int i = 0; i < 120; ++i) t.step();
    t.press({Key::Escape});
    t.press({Key::R});  // restart from the pause
    for (int i = 0; i < 30; ++i) t.step();
    // Shows that Escape and R really led back into a run; had the game stayed paused, the
    // comparison would say nothing about restarts.
    ASSERT_EQ(t.g.state, GS::GAME);
    const auto after = bestiary_data(t.g);
    for (std::size_t tab = 0; tab < before.size(); ++tab) {
        SCOPED_TRACE(tab);
        ASSERT_EQ(after[tab].size(), before[tab].size());
        for (std::size_t i = 0; i < before[tab].size(); ++i) expect_row(after[tab][i], before[tab][i]);
    }
}

TEST(BestiaryScreen, HeaderAndRowLayout) {
    TestGame t;
    t.g.tab_idx = WEAPONS_TAB;
    t.canvas.clear();
    draw_bestiary(t.g);
    ASSERT_FALSE(t.canvas.calls.empty());
    EXPECT_EQ(t.canvas.calls[0].kind, DrawCall::Kind::Fill);
    EXPECT_EQ(t.canvas.calls[0].colour, (Colour{10, 10, 14}));

    const auto texts = t.canvas.texts();
    ASSERT_EQ(texts.size(), 2u + 3u * 9u);
    EXPECT_EQ(texts[0]->text, "BESTIARY");
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ((std::tuple{texts[0]->tx, texts[0]->ty, texts[0]->colour, texts[0]->font}),
              (std::tuple{20.0, 12.0, WHITE, FontId::FONT_L}));
    EXPECT_EQ(texts[1]->text, "Tabs: 1 Enemies  2 Bosses  3 Items  4 Actives  5 Weapons   |   UP/DOWN scroll, ESC back");
    EXPECT_EQ((std::tuple{texts[1]->tx, texts[1]->ty, texts[1]->colour, texts[1]->font}),
              (std::tuple{1.0 * TAB_LINE_X, 1.0 * TAB_LINE_Y, GRAY, TAB_LINE_FONT}));

    // Row k owns texts 2 + 3k to 4 + 3k: row 0 is 2, 3, 4 and row 8 is 26, 27, 28.
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const DrawCall* glyph = texts[2 + 3 * static_cast<std::size_t>(k)];
        const DrawCall* name = texts[3 + 3 * static_cast<std::size_t>(k)];
        const DrawCall* desc = texts[4 + 3 * static_cast<std::size_t>(k)];
        const double y = BESTIARY_ROWS_TOP + BESTIARY_ENTRY_STEP * k;
        EXPECT_EQ((std::tuple{glyph->tx, glyph->ty, glyph->colour, glyph->font}), (std::tuple{24.0, y, CYAN, FontId::FONT}));
        EXPECT_EQ((std::tuple{name->tx, name->ty, name->colour, name->font}), (std::tuple{56.0, y, WHITE, FontId::FONT_S}));
        EXPECT_EQ((std::tuple{desc->tx, desc->ty, desc->colour, desc->font}),
                  (std::tuple{56.0, y + BESTIARY_DESC_DY, GRAY, FontId::FONT_XS}));
    }
    EXPECT_EQ(texts[3]->text, "PISTOL");
    EXPECT_EQ(texts.back()->text, "DMG 1 | RANGE 60 | ARC 100");
}

TEST(BestiaryScreen, ShowsTheSelectedTabsRows) {
    TestGame t;
    const auto data = bestiary_data(t.g);
    for (int tab : {ENEMIES_TAB, BOSSES_TAB, ITEMS_TAB, ACTIVES_TAB, WEAPONS_TAB}) {
        SCOPED_TRACE(tab);
        t.g.tab_idx = tab;
        t.g.tab_scroll = 3;
        const auto rows = drawn_rows(t);
        const auto& want = data[static_cast<std::size_t>(tab)];
        // Rows left after the scroll, capped at 22: 33 enemies leave 30 and show 22, 9 weapons
        // show 6. The size is tested first because size() - 3 is unsigned and would wrap on a
        // shorter tab.
        const std::size_t n = want.size() > 3 ? std::min<std::size_t>(22, want.size() - 3) : 0;
        ASSERT_EQ(rows.size(), n);
        for (std::size_t i = 0; i < n; ++i) expect_row(rows[i], want[3 + i]);
    }
}

TEST(BestiaryScreen, AtMost22RowsElevenInsideTheFirstWindow) {
    TestGame t;
    t.g.tab_idx = ITEMS_TAB;
    t.canvas.clear();
    draw_bestiary(t.g);
    const auto texts = t.canvas.texts();
    ASSERT_EQ(texts.size(), 2u + 3u * 22u);
    EXPECT_EQ(texts[3]->text, "Weapon: Pistol");
    // The 22nd row is drawn although it lies below the window: its description sits at 980,
    // against a height of 540.
    EXPECT_EQ(texts.back()->ty, 80 + 42 * 21 + 18);
    int visible_names = 0;
    for (std::size_t i = 3; i < texts.size(); i += 3)
        if (texts[i]->ty < 540) ++visible_names;
    // Names sit at 80 + 42k, so k = 10 at 500 is the last one above 540 and k = 11 at 542 is out.
    EXPECT_EQ(visible_names, 11);

    t.g.tab_scroll = 40;  // the last page holds the remaining 7
    const auto rows = drawn_rows(t);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.front().name, "Mirror II");
    EXPECT_EQ(rows.back().name, "Manual Shield");
}

TEST(BestiaryKeys, ScrollingPastTheEndAndBack) {
    TestGame t;
    open_bestiary(t);
    t.press({Key::Num5});
    EXPECT_EQ(t.g.tab_idx, WEAPONS_TAB);
    EXPECT_EQ(row_calls(t), 9u);
    // Scroll 8 leaves only the last of the nine rows. The next Down goes on to 9, as the scroll
    // has no stop at the end of the list.
    for (int i = 0; i < 8; ++i) t.press({Key::Down});
    EXPECT_EQ(drawn_rows(t).size(), 1u);
    EXPECT_EQ(drawn_rows(t)[0].name, "KATANA");
    t.press({Key::Down});
    EXPECT_EQ(t.g.tab_scroll, 9);
    EXPECT_EQ(row_calls(t), 0u);
    EXPECT_NE(t.canvas.find_text("BESTIARY"), nullptr);  // the header alone

    t.press({Key::Down, Key::Down, Key::Down});  // still counted
    EXPECT_EQ(t.g.tab_scroll, 12);
    // Each Down past the end has to be undone first: 12 - 3 = 9 is still empty, and the fourth Up
    // reaches 8 and the last row.
    for (int i = 0; i < 3; ++i) t.press({Key::Up});
    EXPECT_EQ(row_calls(t), 0u);
    t.press({Key::Up});
    EXPECT_EQ(row_calls(t), 1u);
    // Twenty is more than the 8 still needed, so this also shows that the scroll stops at 0.
    for (int i = 0; i < 20; ++i) t.press({Key::Up});
    EXPECT_EQ(t.g.tab_scroll, 0);
    EXPECT_EQ(row_calls(t), 9u);
}

TEST(BestiaryKeys, TabKeysSelectAndResetTheScroll) {
    TestGame t;
    open_bestiary(t);
    struct Case {
        Key key;
        int tab;
    };
    for (const Case& c : {Case{Key::Num3, ITEMS_TAB}, Case{Key::Num1, ENEMIES_TAB}, Case{Key::Num2, BOSSES_TAB},
                          Case{Key::Num4, ACTIVES_TAB}, Case{Key::Num5, WEAPONS_TAB}, Case{Key::Num5, WEAPONS_TAB}}) {
        // Set anew before each key so that a missing reset would show. The repeated Num5 covers
        // the key of the tab already open.
        t.g.tab_scroll = 7;
        t.press({c.key});
        EXPECT_EQ(t.g.tab_idx, c.tab);
        EXPECT_EQ(t.g.tab_scroll, 0);
    }
    // Down then a tab key in the same frame: the tab key wins.
    t.press({Key::Down, Key::Down, Key::Num3});
    EXPECT_EQ(t.g.tab_idx, ITEMS_TAB);
    EXPECT_EQ(t.g.tab_scroll, 0);
}

TEST(BestiaryKeys, OtherKeysDoNothing) {
    TestGame t;
    open_bestiary(t);
    t.g.tab_idx = ACTIVES_TAB;
    t.g.tab_scroll = 4;
    t.press({Key::Num0, Key::Num6, Key::Num9, Key::Left, Key::Right, Key::Return, Key::Space, Key::Tab, Key::KpEnter,
             Key::Q, Key::E});
    EXPECT_EQ(t.g.state, GS::BESTIARY);
    EXPECT_EQ(t.g.tab_idx, ACTIVES_TAB);
    EXPECT_EQ(t.g.tab_scroll, 4);
}

TEST(BestiaryKeys, EscapeKeepsTabAndScrollForTheNextVisit) {
    TestGame t;
    open_bestiary(t);
    // Keys take effect in the order given: Num2 first sets the scroll to 0, then the two Downs
    // make it 2.
    t.press({Key::Num2, Key::Down, Key::Down});
    t.press({Key::Escape});
    EXPECT_EQ(t.g.state, GS::MENU);
    EXPECT_EQ(t.g.tab_idx, BOSSES_TAB);
    EXPECT_EQ(t.g.tab_scroll, 2);
    open_bestiary(t);
    EXPECT_EQ(t.g.tab_idx, BOSSES_TAB);
    EXPECT_EQ(t.g.tab_scroll, 2);
}
