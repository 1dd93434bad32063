/*
 * Checks the item tables of a freshly started game: the passive items in powerups and the active
 * items in actives. Each test builds its own TestGame, finds both tables already filled and reads
 * them by key or in order. The first two tests pin the key order, the third registers the items
 * again to show that nothing moves, and the others compare texts, parameters, powers and cooldowns
 * with values typed here. Real numbers are compared exactly, so a change in how a cooldown is
 * calculated shows even in its last bit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/numbers.h"
#include "items/actives.h"
#include "items/registry.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

// The order counts as much as the content: keys() is compared with the whole list, so a new
// passive must be added at the position where it is registered.
const std::vector<std::string> PASSIVE_KEYS = {
    "W_PST", "W_SGN", "W_MIN", "W_LAS", "M_KNF", "M_SWD", "M_SPR", "M_HMR", "M_KTN", "TRI",  "PIE",  "LAS",
    "RCH2",  "BOO",   "GRV",   "FIR",   "ICE",   "POI",   "LGT",   "DMG1",  "DMG2",  "DMG3", "ARM1", "ARM2",
    "VMP1",  "VMP2",  "LCK1",  "LCK2",  "SPD1",  "SPD2",  "SPD3",  "MHP1",  "MHP2",  "MHP3", "MGN1", "MGN2",
    "MGN3",  "AUR1",  "AUR2",  "RFL1",  "RFL2",  "BONE",  "PHX",   "REG",   "CLN",   "TUR",  "MSH"};

std::vector<std::string> active_keys(const Game& g) { return g.actives.keys(); }

}  // namespace

TEST(Registry, PassivesInRegistrationOrder) {
    TestGame t;
    EXPECT_EQ(t.g.powerups.keys(), PASSIVE_KEYS);
}

// A key is a two-letter family plus a level from 1 to 4. The families form the outer loop, so the
// expected list runs IC1 to IC4, then SN1, and ends at EQ4 with 28 keys.
TEST(Registry, ActivesAreSevenFamiliesOfFourLevels) {
    TestGame t;
    std::vector<std::string> expected;
    for (const char* fam : {"IC", "SN", "NV", "DQ", "BH", "HL", "EQ"})
        for (int i = 1; i <= 4; ++i) expected.push_back(std::string(fam) + std::to_string(i));
    EXPECT_EQ(active_keys(t.g), expected);
    for (const auto& [key, def] : t.g.actives) EXPECT_EQ(action_code(def.action), key.substr(0, 2)) << key;
}

// The game already holds its items, so the two reg_items calls are repeat passes. Unchanged key
// lists show that a repeat neither adds duplicates nor moves a key, and the IC1 cooldown shows
// that the value is not scaled a second time.
TEST(Registry, RegisteringAgainYieldsTheSameMaps) {
    TestGame t;
    const auto before_a = active_keys(t.g);
    const double ic1 = t.g.actives.at("IC1").cd;
    reg_items(t.g);
    reg_items(t.g);
    EXPECT_EQ(t.g.powerups.keys(), PASSIVE_KEYS);
    EXPECT_EQ(active_keys(t.g), before_a);
    EXPECT_EQ(t.g.actives.at("IC1").cd, ic1);
    EXPECT_EQ(t.g.powerups.at("MSH").name, "Manual Shield");
}

TEST(Registry, PassiveRowsCarryTheirTexts) {
    TestGame t;
    struct Row { const char* key; const char* name; const char* glyph; Colour colour; const char* desc; };
    for (const Row& r : {Row{"W_PST", "Weapon: Pistol", "!", {200, 200, 200}, "Unlock Pistol"},
                         Row{"M_KTN", "Melee: Katana", "/", {200, 220, 255}, "Unlock Katana"},
                         Row{"LAS", "Laser Boost", "4", {255, 100, 255}, "+speed & +1 dmg"},
                         Row{"RCH2", "Ricochet II", "K", {255, 255, 255}, "Bounce 2x"},
                         Row{"LGT", "Lightning", "8", {255, 255, 0}, "Chain lightning (rare)"},
                         Row{"DMG3", "Damage 3", "+", {255, 120, 120}, "+1 dmg"},
                         Row{"ARM2", "Armor 2", "A", {180, 180, 180}, "-dmg taken"},
                         Row{"LCK1", "Luck 1", "$", {255, 215, 0}, "+drops"},
                         Row{"MHP2", "Max HP 2", "H", {255, 80, 80}, "+1 max HP"},
                         Row{"MGN3", "Magnet III", "O", {140, 200, 255}, "Loot vacuum"},
                         Row{"RFL2", "Mirror II", "Z", {180, 220, 255}, "Reflect chance"},
                         Row{"BONE", "Bone Armor", "K", {230, 230, 230}, "+2 block charges"},
                         Row{"CLN", "Mirror Shot", "C", {220, 220, 255}, "Mirror bullet chance"},
                         Row{"MSH", "Manual Shield", "S", {80, 160, 255}, "SPACE: shield CD"}}) {
        const PassiveDef& d = t.g.powerups.at(r.key);
        EXPECT_EQ(d.name, r.name) << r.key;
        EXPECT_EQ(d.char_, r.glyph) << r.key;
        EXPECT_EQ(d.color, r.colour) << r.key;
        EXPECT_EQ(d.desc, r.desc) << r.key;
    }
}

TEST(Registry, PassiveParametersAsWritten) {
    TestGame t;
    // The return type is spelled out because a lambda would otherwise return a copy of the record
    // on each lookup.
    auto p = [&](const char* k) -> const PassiveParams& { return t.g.powerups.at(k).p; };
    EXPECT_EQ(p("W_LAS").grant_weapon, "laser");
    EXPECT_EQ(p("M_HMR").grant_melee, "hammer");
    EXPECT_TRUE(p("W_LAS").grant_melee.empty());
    EXPECT_EQ(p("RCH2").ric, 2);
    EXPECT_EQ(p("MGN2").magnet, 180);
    EXPECT_EQ(p("AUR2").aura, 0.3);
    EXPECT_EQ(p("AUR2").aura_r, 160);
    EXPECT_EQ(p("RFL2").reflect, 0.18);
    EXPECT_EQ(p("BONE").golem, 2);
    EXPECT_EQ(p("REG").regen, 0.1);
    EXPECT_TRUE(p("PHX").phoenix);
    EXPECT_EQ(p("CLN").clone, 0.16);
    // CLN carries both a number and a flag: clone holds the chance 0.16 and the effect set holds
    // Effect::clone. That is why it is in neither of the two groups below.
    EXPECT_TRUE(p("CLN").flags.contains(Effect::clone));
    EXPECT_EQ(p("ARM1").armor, 0.1);
    EXPECT_EQ(p("VMP2").vamp, 0.05);
    EXPECT_EQ(p("SPD3").spd, 0.15);
    EXPECT_EQ(p("LCK2").luck, 0.06);
    // Flag items carry exactly their one flag; number items none.
    struct F { const char* key; Effect e; };
    for (const F& f : {F{"TRI", Effect::triple}, F{"PIE", Effect::pierce}, F{"LAS", Effect::laser}, F{"BOO", Effect::boomer},
                       F{"GRV", Effect::gravity}, F{"FIR", Effect::burn}, F{"ICE", Effect::ice}, F{"POI", Effect::poison},
                       F{"LGT", Effect::lightning}, F{"TUR", Effect::turret}, F{"MSH", Effect::manual_shield}}) {
        // The size check is what catches an extra flag; the contains check alone would still pass.
        EXPECT_EQ(p(f.key).flags.size(), 1) << f.key;
        EXPECT_TRUE(p(f.key).flags.contains(f.e)) << f.key;
    }
    // PHX belongs here because its revive is the bool phoenix and not a member of the effect set.
    // W_PST stands for the unlock items, which carry a string.
    for (const char* k : {"DMG1", "MGN1", "AUR1", "PHX", "W_PST"}) EXPECT_TRUE(p(k).flags.empty()) << k;
}

TEST(Registry, ActiveLevelsNamesPowersAndCooldowns) {
    TestGame t;
    struct Row { const char* key; int power; const char* cd_text; };
    // The cooldown as the bestiary shows it: shortest round-trip text, or a whole number of waves.
    const Row rows[] = {
        {"IC1", 1, "16.799999999999997"}, {"IC2", 1, "15.2"}, {"IC3", 2, "13.599999999999998"}, {"IC4", 3, "11.999999999999998"},
        {"SN1", 1, "25.199999999999996"}, {"SN2", 2, "22.799999999999997"}, {"SN3", 2, "20.4"}, {"SN4", 3, "17.999999999999996"},
        {"NV1", 1, "18.9"}, {"NV2", 2, "17.099999999999998"}, {"NV3", 3, "15.299999999999997"}, {"NV4", 4, "13.499999999999998"},
        {"DQ1", 1, "20.999999999999996"}, {"DQ2", 2, "19.0"}, {"DQ3", 3, "16.999999999999996"}, {"DQ4", 4, "14.999999999999998"},
        {"BH1", 1, "5"}, {"BH2", 2, "4"}, {"BH3", 3, "4"}, {"BH4", 4, "3"},
        {"HL1", 1, "4"}, {"HL2", 2, "3"}, {"HL3", 3, "3"}, {"HL4", 4, "2"},
        {"EQ1", 1, "6"}, {"EQ2", 2, "5"}, {"EQ3", 3, "5"}, {"EQ4", 4, "4"},
    };
    for (const Row& r : rows) {
        const ActiveDef& d = t.g.actives.at(r.key);
        EXPECT_EQ(d.power, r.power) << r.key;
        // Icarus Dash, Hourglass, Holy Nova and Decoy cool down in seconds, the other three in waves.
        const std::string family = std::string(r.key).substr(0, 2);
        const bool timed = family == "IC" || family == "SN" || family == "NV" || family == "DQ";
        EXPECT_EQ(d.cd_type, timed ? CooldownKind::time : CooldownKind::wave) << r.key;
        // Whole seconds keep their ".0", as in "19.0" for DQ2, while a wave count is turned into
        // an integer first and reads "5".
        const std::string shown = timed ? format_real(d.cd) : std::to_string(trunc_to_int(d.cd));
        EXPECT_EQ(shown, r.cd_text) << r.key;
        if (!timed) {
            // The text above is made after the fraction is cut off, so a wave cooldown of 4.5
            // would pass there as "4". This line rules that out.
            EXPECT_EQ(d.cd, static_cast<double>(trunc_to_int(d.cd))) << r.key << " is a whole number of waves";
        }
    }
    // Here the stored number is compared without format_real in between, so a failure points at
    // the cooldown and not at its text.
    EXPECT_EQ(t.g.actives.at("IC1").cd, 16.799999999999997);
    EXPECT_EQ(t.g.actives.at("DQ2").cd, 19.0);
}

// The level appears twice in a row's texts: at the end of the name and as "(lv3)" at the end of
// the description. Glyph, colour and cooldown kind belong to the family, so they are sampled at
// different levels.
TEST(Registry, ActiveTextsFollowTheFamily) {
    TestGame t;
    const ActiveDef& ic1 = t.g.actives.at("IC1");
    EXPECT_EQ(ic1.name, "Icarus Dash 1");
    EXPECT_EQ(ic1.desc, "Up dash + brief i-frames (lv1)");
    EXPECT_EQ(ic1.char_, "^");
    EXPECT_EQ(ic1.color, (Colour{200, 200, 255}));
    const ActiveDef& hl3 = t.g.actives.at("HL3");
    EXPECT_EQ(hl3.name, "Angel Tears 3");
    EXPECT_EQ(hl3.desc, "Heal + fan bullets (lv3)");
    EXPECT_EQ(hl3.char_, "+");
    EXPECT_EQ(hl3.cd_type, CooldownKind::wave);
    const ActiveDef& eq4 = t.g.actives.at("EQ4");
    EXPECT_EQ(eq4.name, "Quake 4");
    EXPECT_EQ(eq4.desc, "Shockwaves (rings) (lv4)");
    EXPECT_EQ(eq4.color, (Colour{200, 150, 100}));
    EXPECT_EQ(t.g.actives.at("SN2").name, "Hourglass 2");
    EXPECT_EQ(t.g.actives.at("BH1").char_, "O");
    EXPECT_EQ(t.g.actives.at("DQ4").desc, "Ghost decoy (lv4)");
}
