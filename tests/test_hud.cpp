/*
 * Checks the text the HUD draws: its wording, position, colour, font and order. Tests set fields
 * on the game or its player, draw through hud_lines or hud_text, and compare what the test canvas
 * recorded. Both helpers clear the canvas first, so only the latest draw_hud call is seen, while
 * two tests read the canvas directly to check a frame the game drew itself. Lines are found by
 * index, and those indexes shift whenever an active or the "more" line adds a row.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "render/hud.h"
#include "screens/achievements.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

// These are this file's own copies of the drawn shades, compared value for value, so a changed HUD
// colour has to be changed here as well.
constexpr Colour GREEN{0, 255, 0};
constexpr Colour AMBER{255, 200, 0};
constexpr Colour RED{255, 80, 80};
constexpr Colour READY{210, 210, 255};
constexpr Colour MELEE_GREEN{200, 255, 200};
constexpr Colour ACH_GOLD{255, 215, 140};
constexpr Colour ALT_BLUE{180, 220, 255};

// A copy of one drawn text. Because it holds no pointer into the canvas, a result stays usable
// after the next hud_lines call has cleared and redrawn.
struct Line {
    std::string text;
    int x, y;
    Colour colour;
    FontId font;
};

// Returns the texts in drawing order, which the index checks rely on. Positions are cut to whole
// pixels, so a fraction in a coordinate would not show up here.
std::vector<Line> hud_lines(TestGame& t) {
    t.canvas.clear();
    draw_hud(t.g);
    std::vector<Line> out;
    for (const DrawCall* c : t.canvas.texts())
        out.push_back({c->text, static_cast<int>(c->tx), static_cast<int>(c->ty), c->colour, c->font});
    return out;
}

// Unlike hud_lines this hands back a pointer from the canvas, or null when the text was not drawn.
// Read it before the next call, because that call clears the canvas.
const DrawCall* hud_text(TestGame& t, std::string_view text) {
    t.canvas.clear();
    draw_hud(t.g);
    return t.canvas.find_text(text);
}

// A size mismatch leaves only this helper, since ASSERT_EQ returns from the function it stands in;
// the calling test carries on. Callers that index or slice the lines therefore assert the size
// themselves first.
void expect_lines(const std::vector<Line>& got, const std::vector<Line>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i) + ": " + want[i].text);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].colour, want[i].colour);
        EXPECT_EQ(got[i].font, want[i].font);
    }
}

// A run in wave 1 with the player as a reset leaves it.
struct HudRun {
    TestGame t;
    // start_run comes first and the fields are overwritten after it, so enemies, bosses or an
    // alternate wave from the start of the run cannot affect the lines.
    HudRun() {
        t.start_run();
        t.g.enemies.clear();
        t.g.bosses.clear();
        t.g.wave = 1;
        t.g.current_alt_wave.clear();
    }
    Player& p() { return t.g.player; }
};

// What switches each passive label on, in the HUD's order.
using LabelSwitch = void (*)(Player&);
// The order matters: give_labels takes a prefix of this table and the expected strings follow it.
// A row's switch must also produce the number in its text, as ricochet = 2 does for RICO2.
const std::pair<const char*, LabelSwitch> LABELS[] = {
    {"TRIPLE", [](Player& p) { p.effects.insert(Effect::triple); }},
    {"PIERCE", [](Player& p) { p.effects.insert(Effect::pierce); }},
    {"LASER", [](Player& p) { p.effects.insert(Effect::laser); }},
    {"RICO2", [](Player& p) { p.ricochet = 2; }},
    {"MAGNET", [](Player& p) { p.magnet = 120; }},
    {"AURA", [](Player& p) { p.aura_slow = 0.2; }},
    {"REFLECT", [](Player& p) { p.reflect = 0.1; }},
    {"VAMP", [](Player& p) { p.vamp = 0.05; }},
    {"REGEN", [](Player& p) { p.regen = 0.1; }},
    {"BONESx2", [](Player& p) { p.golem = 2; }},
    {"SHIELD", [](Player& p) { p.effects.insert(Effect::manual_shield); }},
};

// Switches on the first n labels and leaves earlier ones on; n may be at most 11, the length of
// LABELS. For example, n = 6 ends at AURA and n = 8 at VAMP.
void give_labels(Player& p, int n) {
    for (int i = 0; i < n; ++i) LABELS[i].second(p);
}

}  // namespace

TEST(HudLayout, InitialRunShowsEveryFixedLine) {
    HudRun r;
    expect_lines(hud_lines(r.t), {
                                     {"HP 6/6", 10, 10, GREEN, FontId::FONT},
                                     {"Wave 1/100", 10, 36, WHITE, FontId::FONT_S},
                                     {"Score 0", 10, 56, WHITE, FontId::FONT_S},
                                     {"Lives 3", 10, 76, WHITE, FontId::FONT_S},
                                     {"Passives:", 10, 102, YELLOW, FontId::FONT_S},
                                     {"", 10, 120, WHITE, FontId::FONT_XS},
                                     {"Weapon: PISTOL  Ammo: 40/40  Res: 9999", 10, 158, WHITE, FontId::FONT_S},
                                     {"Melee: KNIFE  Range:40  Arc:60  CD:0", 10, 178, MELEE_GREEN, FontId::FONT_S},
                                     {"ACH 0/11", 960 - 140, 36, ACH_GOLD, FontId::FONT_S},
                                 });
}

// Uses no drawing helper, so it passes only if start_run itself has already put a frame with the
// HUD on the canvas.
TEST(HudLayout, IsDrawnWithTheSceneOfTheFirstFrame) {
    TestGame t;
    t.start_run();
    ASSERT_EQ(t.g.state, GS::GAME);
    EXPECT_NE(t.canvas.find_text("Wave 1/100"), nullptr);
    EXPECT_NE(t.canvas.find_text("HP 6/6"), nullptr);
    EXPECT_NE(t.canvas.find_text("ACH 0/11"), nullptr);
}

// The cases pin both limits from each side. Green needs more than 0.66 of max_hp: with 6, 3.97 is
// green and 3.96 (exactly 0.66) amber. Red starts at 0.33: 1.99 is amber and 1.98 red. The text
// drops the fraction, so 5.9 reads 5, and -0.5 reads 0 rather than -1.
TEST(HudLayout, HitPointColourAndWholeNumberText) {
    struct Case {
        double hp;
        const char* text;
        Colour colour;
    };
    const Case cases[] = {
        {6, "HP 6/6", GREEN},   {5, "HP 5/6", GREEN}, {4, "HP 4/6", GREEN},    {3.97, "HP 3/6", GREEN},
        {3.96, "HP 3/6", AMBER}, {3, "HP 3/6", AMBER}, {2, "HP 2/6", AMBER},    {1.99, "HP 1/6", AMBER},
        {1.98, "HP 1/6", RED},   {1, "HP 1/6", RED},   {5.5, "HP 5/6", GREEN}, {5.9, "HP 5/6", GREEN},
        {0.5, "HP 0/6", RED},    {-0.5, "HP 0/6", RED},
    };
    HudRun r;
    for (const Case& c : cases) {
        r.p().hp = c.hp;
        const auto lines = hud_lines(r.t);
        SCOPED_TRACE(c.hp);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].text, c.text);
        EXPECT_EQ(lines[0].colour, c.colour);
    }
    // The thresholds follow max_hp.
    r.p().max_hp = 10;
    // With a maximum of 10 the green limit lies at 6.6: 6.7 is above it, while 6.6 itself is
    // already amber.
    r.p().hp = 6.7;
    auto lines = hud_lines(r.t);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].colour, GREEN);
    r.p().hp = 6.6;
    lines = hud_lines(r.t);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].colour, AMBER);
    EXPECT_EQ(lines[0].text, "HP 6/10");
}

// The score is too large for 32 bits, so it would come out wrong if narrowed on the way to the
// text. The wave is shown as it stands, even past 100.
TEST(HudLayout, ScoreLivesAndWaveAfterVictory) {
    HudRun r;
    r.p().score = 123456789012LL;
    r.p().lives = 0;
    r.t.g.wave = 101;
    EXPECT_NE(hud_text(r.t, "Wave 101/100"), nullptr);
    EXPECT_NE(hud_text(r.t, "Score 123456789012"), nullptr);
    EXPECT_NE(hud_text(r.t, "Lives 0"), nullptr);
}

TEST(HudPassives, EachLabelAloneWithItsNumber) {
    HudRun r;
    const Player base = r.p();
    for (const auto& [text, on] : LABELS) {
        SCOPED_TRACE(text);
        r.p() = base;
        on(r.p());
        const auto lines = hud_lines(r.t);
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[5].text, text);
    }
    r.p() = base;
    r.p().ricochet = 4;
    r.p().golem = 1;  // the charges left, not the item's count
    const auto lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[5].text, "RICO4 BONESx1");
}

TEST(HudPassives, AllElevenInFixedOrderWhateverTheOrderTaken) {
    HudRun r;
    // Switching on from last to first shows that the drawn order does not depend on the order in
    // which passives were gained.
    for (auto it = std::rbegin(LABELS); it != std::rend(LABELS); ++it) it->second(r.p());
    r.t.g.show_full = true;
    auto lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[5].text, "TRIPLE PIERCE LASER RICO2 MAGNET AURA REFLECT VAMP REGEN BONESx2 SHIELD");
    EXPECT_EQ(lines[5].y, 120);
    EXPECT_EQ(lines[6].text.rfind("Weapon: ", 0), 0u);

    r.t.g.show_full = false;
    lines = hud_lines(r.t);
    // The short form adds a tenth line: six labels stay and 11 - 6 = 5 are counted in the line
    // below them.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5].text, "TRIPLE PIERCE LASER RICO2 MAGNET AURA");
    EXPECT_EQ(lines[6].text, "+5 more (TAB)");
}

// None of these effects and stats has a label. The passive line is still drawn, as empty text at y
// 120, so the lines after it keep their index.
TEST(HudPassives, EffectsWithoutALabelLeaveTheLineEmpty) {
    HudRun r;
    Player& p = r.p();
    for (Effect e : {Effect::burn, Effect::ice, Effect::poison, Effect::lightning, Effect::boomer, Effect::gravity,
                     Effect::clone, Effect::turret})
        p.effects.insert(e);
    p.phoenix = true;
    p.luck = 0.12;
    p.armor = 0.2;
    p.dmg = 4;
    p.speed_mult = 1.3;
    p.max_hp = 9;
    p.hp = 9;
    p.turrets.push_back({});
    const auto lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[5].text, "");
    EXPECT_EQ(lines[5].y, 120);
    EXPECT_EQ(lines[6].text.rfind("Weapon: ", 0), 0u);
}

TEST(HudPassives, EightLabelsShowSixAndAMoreLineUntilTab) {
    HudRun r;
    give_labels(r.p(), 8);
    auto lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5].text, "TRIPLE PIERCE LASER RICO2 MAGNET AURA");
    // The extra line fits at y 136, between the labels at 120 and the weapon at 158, so the weapon
    // line stays put whether or not it is there.
    expect_lines({lines[6], lines[7]}, {{"+2 more (TAB)", 10, 136, GRAY, FontId::FONT_XS},
                                        {"Weapon: PISTOL  Ammo: 40/40  Res: 9999", 10, 158, WHITE, FontId::FONT_S}});

    r.t.g.show_full = true;
    lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[5].text, "TRIPLE PIERCE LASER RICO2 MAGNET AURA REFLECT VAMP");
    EXPECT_EQ(lines[6].text, "Weapon: PISTOL  Ammo: 40/40  Res: 9999");
    EXPECT_EQ(lines[6].y, 158);
    EXPECT_EQ(lines[7].y, 178);
}

// The boundary case: the "more" line appears only from the seventh label on.
TEST(HudPassives, ExactlySixLabelsNeedNoMoreLine) {
    HudRun r;
    give_labels(r.p(), 6);
    const auto lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[5].text, "TRIPLE PIERCE LASER RICO2 MAGNET AURA");
    EXPECT_EQ(lines[6].text.rfind("Weapon: ", 0), 0u);
    EXPECT_EQ(lines[6].y, 158);
}

TEST(HudActives, ListedByKeyTextWithReadiness) {
    HudRun r;
    r.p().actives.set("IC2", {});
    r.p().actives.set("BH1", {});
    const auto lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 12u);
    // The header and two rows move the lower block down by 50: Passives goes from 102 to 152 and
    // Weapon from 158 to 208. The keys were set with IC2 first, yet BH1 is listed first.
    expect_lines({lines.begin() + 4, lines.begin() + 10},
                 {
                     {"Actives [E]:", 10, 98, CYAN, FontId::FONT_S},
                     {"- Black Hole 1 : READY", 12, 116, READY, FontId::FONT_XS},
                     {"- Icarus Dash 2 : READY", 12, 132, READY, FontId::FONT_XS},
                     {"Passives:", 10, 152, YELLOW, FontId::FONT_S},
                     {"", 10, 170, WHITE, FontId::FONT_XS},
                     {"Weapon: PISTOL  Ammo: 40/40  Res: 9999", 10, 208, WHITE, FontId::FONT_S},
                 });
    EXPECT_EQ(lines[10].y, 228);
}

// Each entry holds a time of use and a wave of use. BH1 was used 100 seconds ago but in the
// current wave 12, so it still waits as WCD; IC1, used one second ago, shows CD. Rows follow the
// key and not the displayed name, which puts Decoy (DQ) ahead of Angel Tears (HL).
TEST(HudActives, CooldownKindsShowCdAndWcd) {
    HudRun r;
    const double now = r.t.clock.now();
    r.t.g.wave = 12;
    r.p().actives.set("IC1", {now - 1.0, 12});
    r.p().actives.set("BH1", {now - 100.0, 12});
    r.p().actives.set("DQ2", {now - 19.5, 3});
    r.p().actives.set("HL4", {0.0, 10});
    const auto lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 14u);
    expect_lines({lines.begin() + 5, lines.begin() + 9},
                 {
                     {"- Black Hole 1 : WCD", 12, 116, GRAY, FontId::FONT_XS},
                     {"- Decoy 2 : READY", 12, 132, READY, FontId::FONT_XS},
                     {"- Angel Tears 4 : READY", 12, 148, READY, FontId::FONT_XS},
                     {"- Icarus Dash 1 : CD", 12, 164, GRAY, FontId::FONT_XS},
                 });
}

TEST(HudActives, ManyActivesPushTheLowerLinesDown) {
    HudRun r;
    const std::vector<std::string> keys = r.t.g.actives.keys();
    ASSERT_EQ(keys.size(), 28u);
    for (int k : {1, 3, 28}) {
        SCOPED_TRACE(k);
        r.p().actives.clear();
        // Filled from the highest key down, so the sorted rows checked after the loop cannot come
        // from insertion order.
        for (int i = k - 1; i >= 0; --i) r.p().actives.set(keys[static_cast<std::size_t>(i)], {});
        const auto lines = hud_lines(r.t);
        ASSERT_EQ(lines.size(), 10u + static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) EXPECT_EQ(lines[5 + static_cast<std::size_t>(i)].y, 116 + 16 * i);
        // Index of the Passives header: four fixed lines, the Actives header and k rows come
        // before it. With k = 3 that is index 8 at y 168, then Weapon at 224 and Melee at 244.
        const std::size_t after = 5 + static_cast<std::size_t>(k);
        EXPECT_EQ(lines[after].text, "Passives:");
        EXPECT_EQ(lines[after].y, 120 + 16 * k);
        EXPECT_EQ(lines[after + 2].y, 176 + 16 * k);
        EXPECT_EQ(lines[after + 3].y, 196 + 16 * k);
    }
    // All 28: families BH, DQ, EQ, HL, IC, NV, SN, each by level.
    const auto lines = hud_lines(r.t);
    // Relies on the loop's last pass having left all 28 actives set: 28 rows and 10 other lines
    // make 38.
    ASSERT_EQ(lines.size(), 38u);
    EXPECT_EQ(lines[5].text, "- Black Hole 1 : READY");
    EXPECT_EQ(lines[9].text, "- Decoy 1 : READY");
    EXPECT_EQ(lines[32].text, "- Hourglass 4 : READY");
    EXPECT_EQ(lines[36].y, 196 + 16 * 28);  // below the 540 px window, drawn anyway
}

TEST(HudWeapons, WeaponAndMeleeLines) {
    HudRun r;
    Player& p = r.p();
    // Only the name changes, so the magazine size 6 and the melee range and arc below are looked
    // up by name. A negative melee cooldown is shown as 0.
    p.weapon.name = "shotgun";
    p.weapon.mag = 40;  // carried over from the pistol: shown as held
    p.weapon.reserve = 12;
    p.weapon.reloading = true;
    p.melee.name = "katana";
    p.melee.cd_t = -3;
    auto lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6].text, "Weapon: SHOTGUN  Ammo: 40/6  Res: 12  (RELOAD...)");
    EXPECT_EQ(lines[7].text, "Melee: KATANA  Range:60  Arc:100  CD:0");

    p.weapon.reloading = false;
    p.melee.name = "hammer";
    p.melee.cd_t = 17;
    lines = hud_lines(r.t);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6].text, "Weapon: SHOTGUN  Ammo: 40/6  Res: 12");
    EXPECT_EQ(lines[7].text, "Melee: HAMMER  Range:50  Arc:70  CD:17");
}

TEST(HudRightSide, AltWaveAndAchievementCount) {
    HudRun r;
    EXPECT_EQ(hud_text(r.t, "ALT WAVE: "), nullptr);
    for (const char* kind : {"SWARM", "ELITES", "SNIPERS", "HORDE"}) {
        r.t.g.current_alt_wave = kind;
        const DrawCall* c = hud_text(r.t, std::string("ALT WAVE: ") + kind);
        ASSERT_NE(c, nullptr) << kind;
        EXPECT_EQ(c->tx, 960 - 240);
        EXPECT_EQ(c->ty, 10);
        EXPECT_EQ(c->colour, ALT_BLUE);
        EXPECT_EQ(c->font, FontId::FONT_S);
    }

    ach_unlock(r.t.g, "FIRST_BLOOD");
    ach_unlock(r.t.g, "GODSLAYER");
    // The right-hand texts keep their distance from the right edge, so on a canvas 1280 wide they
    // move to 1140 and 1040.
    r.t.canvas.resize(1280, 720);
    const DrawCall* ach = hud_text(r.t, "ACH 2/11");
    ASSERT_NE(ach, nullptr);
    EXPECT_EQ(ach->tx, 1280 - 140);
    const DrawCall* alt = hud_text(r.t, "ALT WAVE: HORDE");
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(alt->tx, 1280 - 240);
}

// R on the pause screen starts a new run. The text is looked up in the frame that press drew,
// without another draw_hud call.
TEST(HudRightSide, AchievementCountCarriesIntoTheNextRun) {
    HudRun r;
    ach_unlock(r.t.g, "NEW_TOY");
    r.t.g.state = GS::PAUSE;
    r.t.press({Key::R});
    ASSERT_EQ(r.t.g.state, GS::GAME);
    EXPECT_NE(r.t.canvas.find_text("ACH 1/11"), nullptr);
}
