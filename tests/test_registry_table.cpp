// Every field of every registry row, typed out again by hand so that a slip in either copy shows
// up as a failure naming its key. The game is built through its real start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "items/actives.h"
#include "items/registry.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

// One parameter as the item lists it: a flag is written with its name alone.
struct Param {
    const char* name;
    // Defaults to 1 so that a bare name such as {"triple"} is a complete entry. For the weapon and
    // melee grants the number is not read, and the rows write 0 there.
    double value = 1;
    // Read only for grant_weapon and grant_melee, the two parameters that hold a string.
    const char* text = "";
};

// One passive as the test expects it. The first five fields are compared directly by
// expect_shown_as_listed, while params is first turned into a full PassiveParams by params_of.
struct PassiveRow {
    const char* key;
    const char* name;
    const char* glyph;
    Colour colour;
    const char* desc;
    // Holds just the parameters the item sets. AUR1 needs two entries, aura and aura_r; most rows
    // need one.
    std::vector<Param> params;
};

// Pairs the name used in a row's parameter list with its effect. The table serves both directions:
// params_of looks effects up by name, and flag_names turns a set back into names for failure
// messages.
struct FlagName { const char* name; Effect effect; };
constexpr FlagName FLAGS[] = {
    {"triple", Effect::triple},       {"pierce", Effect::pierce}, {"laser", Effect::laser},
    {"boomer", Effect::boomer},       {"gravity", Effect::gravity}, {"burn", Effect::burn},
    {"ice", Effect::ice},             {"poison", Effect::poison}, {"lightning", Effect::lightning},
    {"turret", Effect::turret},       {"manual_shield", Effect::manual_shield}, {"clone", Effect::clone}};

// The pointer to member lets one loop write or compare any of the int fields. An int parameter
// that is added to PassiveParams needs an entry here too, or neither params_of nor expect_params
// will look at it.
struct IntField { const char* name; int PassiveParams::* field; };
constexpr IntField INT_FIELDS[] = {
    {"ric", &PassiveParams::ric},       {"dmg", &PassiveParams::dmg},       {"maxhp", &PassiveParams::maxhp},
    {"magnet", &PassiveParams::magnet}, {"aura_r", &PassiveParams::aura_r}, {"golem", &PassiveParams::golem}};

// The same scheme for the fields of type double. The name "clone" is in this table and in FLAGS,
// because that parameter sets a number and an effect.
struct RealField { const char* name; double PassiveParams::* field; };
constexpr RealField REAL_FIELDS[] = {
    {"armor", &PassiveParams::armor}, {"vamp", &PassiveParams::vamp},       {"luck", &PassiveParams::luck},
    {"spd", &PassiveParams::spd},     {"aura", &PassiveParams::aura},       {"reflect", &PassiveParams::reflect},
    {"regen", &PassiveParams::regen}, {"clone", &PassiveParams::clone}};

// Turns a colour into three ints, which the test library can print one by one when a comparison
// fails.
std::array<int, 3> rgb(const Colour& c) { return {c.r, c.g, c.b}; }

// Names come out in the order of FLAGS, whatever order the effects were inserted in, so equal sets
// give equal text. An empty set gives "{}", and a set of burn and ice gives "{burn ice}". An
// effect that has no entry in FLAGS leaves no trace in the text.
std::string flag_names(const EffectSet& s) {
    std::string out;
    for (const FlagName& f : FLAGS)
        if (s.contains(f.effect)) out += std::string(out.empty() ? "" : " ") + f.name;
    return "{" + out + "}";
}

// The parameter record a row's list stands for: everything not listed is absent (0, false, "").
PassiveParams params_of(const char* key, const std::vector<Param>& list) {
    // Starts from a default record, so a field the row does not list keeps its default. When
    // expect_params compares the full record, a parameter the registry sets without the row naming
    // it is therefore a failure as well.
    PassiveParams p;
    for (const Param& prm : list) {
        const std::string_view n = prm.name;
        // Stays false when no branch or table below recognises the name. The checks are separate
        // ifs and not an else chain, since one name may have to match twice.
        bool known = false;
        if (n == "grant_weapon") { p.grant_weapon = prm.text; known = true; }
        if (n == "grant_melee") { p.grant_melee = prm.text; known = true; }
        if (n == "phoenix") { p.phoenix = true; known = true; }
        // A flag's value is ignored except for clone. The entry {"clone", 0.16} inserts
        // Effect::clone here and goes on to set the number 0.16 in the REAL_FIELDS loop; with the
        // value 0 it would set no flag.
        for (const FlagName& f : FLAGS)
            // clone is a chance, not a flag, but the record marks it among the effects as well.
            if (n == f.name && (n != "clone" || prm.value != 0)) { p.flags.insert(f.effect); known = true; }
        for (const IntField& f : INT_FIELDS)
            if (n == f.name) {
                // Must be checked before the cast below, which drops any fraction: a typed 2.5
                // would become 2 and could then match the registry by accident.
                EXPECT_EQ(prm.value, std::trunc(prm.value)) << key << ": " << n << " is a whole number";
                p.*f.field = static_cast<int>(prm.value);
                known = true;
            }
        for (const RealField& f : REAL_FIELDS)
            if (n == f.name) { p.*f.field = prm.value; known = true; }
        // Catches a misspelt name in the typed rows. Without it the field would silently keep its
        // default, and the later mismatch would seem to be the registry's. The failure does not
        // stop the loop, so the remaining parameters are still read.
        if (!known) ADD_FAILURE() << key << ": no parameter named " << n;
    }
    return p;
}

// Compares two complete records field by field. None of the checks stops the test, so a single run
// reports each wrong field together with the item's key.
void expect_params(const char* key, const PassiveParams& got, const PassiveParams& want) {
    EXPECT_EQ(got.grant_weapon, want.grant_weapon) << key << ": grant_weapon";
    EXPECT_EQ(got.grant_melee, want.grant_melee) << key << ": grant_melee";
    // This comparison gives a readable message, such as "{burn}" against "{ice}".
    EXPECT_EQ(flag_names(got.flags), flag_names(want.flags)) << key << ": flags";
    // The sets themselves are compared too, because an effect missing from FLAGS would be
    // invisible in the names above.
    EXPECT_EQ(got.flags, want.flags) << key << ": flag bits";
    EXPECT_EQ(got.phoenix, want.phoenix) << key << ": phoenix";
    for (const IntField& f : INT_FIELDS) EXPECT_EQ(got.*f.field, want.*f.field) << key << ": " << f.name;
    // Exact equality is intended for the reals: the rows repeat the same decimal literals, and
    // equal literals give equal doubles, so 0.18 needs no tolerance.
    for (const RealField& f : REAL_FIELDS) EXPECT_EQ(got.*f.field, want.*f.field) << key << ": " << f.name;
}

// One level of an active item as the test expects it. The cooldown is there twice, as the family's
// base and as the finished figure, so that family_cd can check one against the other before the
// registry is consulted.
struct ActiveRow {
    const char* key;
    const char* name;
    const char* glyph;
    Colour colour;
    const char* desc;
    const char* cd_type;
    double base_cd;  // the family's
    double cd;       // what the level holds
    const char* action;
    int power;
};

// The level's cooldown by the family rule, computed in the order the rule gives.
double family_cd(const ActiveRow& r) {
    // The level is the last character of the key, so "IC3" gives 3. This works for levels of a
    // single digit.
    const int i = r.key[std::string_view(r.key).size() - 1] - '0';
    if (std::string_view(r.cd_type) == "time") {
        // The steps must stay in this order, since each one rounds. For IC1, 1.15 - 0.1 lies just
        // under 1.05, and 16.0 times that gives 16.799999999999997. Multiplying out the brackets
        // could round differently and break the exact comparison.
        const double scaled = 0.1 * i;
        const double factor = 1.15 - scaled;
        return r.base_cd * factor;
    }
    // i / 2 is an integer division, so levels 1 to 4 take off 0, 1, 1 and 2 waves. A base of 5
    // gives 5, 4, 4, 3. The lower limit of 2 is just reached by HL4, where 4 - 2 = 2.
    return std::max(2.0, std::trunc(r.base_cd - i / 2));
}

// What the bestiary and the HUD show of a row: name, glyph, colour and description.
template <class Def, class Row>
void expect_shown_as_listed(const Def& d, const Row& r) {
    // Serves passives and actives alike, since both definitions have name, char_, color and desc,
    // and both row types have the matching fields plus a key for the messages.
    EXPECT_EQ(d.name, r.name) << r.key << ": name";
    EXPECT_EQ(d.char_, r.glyph) << r.key << ": glyph";
    EXPECT_EQ(rgb(d.color), rgb(r.colour)) << r.key << ": colour";
    EXPECT_EQ(d.desc, r.desc) << r.key << ": description";
}

}  // namespace

// Compares the whole passive table with the typed rows: first the key order, then each row's texts
// and its full parameter record. Adding or changing a passive means editing the row here as well.
TEST(RegistryTable, EveryPassiveFieldInRegistrationOrder) {
    TestGame t;
    // clang-format off
    const std::vector<PassiveRow> rows = {
    //   key      name               glyph  colour            description               parameters
        {"W_PST", "Weapon: Pistol",  "!", {200, 200, 200}, "Unlock Pistol",          {{"grant_weapon", 0, "pistol"}}},
        {"W_SGN", "Weapon: Shotgun", "!", {255, 200, 120}, "Unlock Shotgun",         {{"grant_weapon", 0, "shotgun"}}},
        {"W_MIN", "Weapon: Minigun", "!", {200, 255, 200}, "Unlock Minigun",         {{"grant_weapon", 0, "minigun"}}},
        {"W_LAS", "Weapon: Laser",   "!", {200, 200, 255}, "Unlock Laser",           {{"grant_weapon", 0, "laser"}}},
        {"M_KNF", "Melee: Knife",    "/", {220, 220, 220}, "Unlock Knife",           {{"grant_melee", 0, "knife"}}},
        {"M_SWD", "Melee: Sword",    "/", {255, 220, 150}, "Unlock Sword",           {{"grant_melee", 0, "sword"}}},
        {"M_SPR", "Melee: Spear",    "/", {220, 255, 220}, "Unlock Spear",           {{"grant_melee", 0, "spear"}}},
        {"M_HMR", "Melee: Hammer",   "/", {220, 200, 200}, "Unlock Hammer",          {{"grant_melee", 0, "hammer"}}},
        {"M_KTN", "Melee: Katana",   "/", {200, 220, 255}, "Unlock Katana",          {{"grant_melee", 0, "katana"}}},
        {"TRI",   "Triple Shot",     "1", {255, 255,   0}, "Triple spread",          {{"triple"}}},
        {"PIE",   "Piercing",        "2", {180,   0, 255}, "Pierce enemies",         {{"pierce"}}},
        {"LAS",   "Laser Boost",     "4", {255, 100, 255}, "+speed & +1 dmg",        {{"laser"}}},
        {"RCH2",  "Ricochet II",     "K", {255, 255, 255}, "Bounce 2x",              {{"ric", 2}}},
        {"BOO",   "Boomerang",       "3", {  0, 200, 200}, "Return bullets",         {{"boomer"}}},
        {"GRV",   "Gravity",         "Q", {150, 100, 200}, "Bullets pull slightly",  {{"gravity"}}},
        {"FIR",   "Fire Rounds",     "5", {255,  60,   0}, "Burn DoT",               {{"burn"}}},
        {"ICE",   "Ice Rounds",      "6", {100, 200, 255}, "Slow on hit",            {{"ice"}}},
        {"POI",   "Poison Rounds",   "7", { 80, 255,  80}, "Poison DoT",             {{"poison"}}},
        {"LGT",   "Lightning",       "8", {255, 255,   0}, "Chain lightning (rare)", {{"lightning"}}},
        {"DMG1",  "Damage 1",        "+", {255, 120, 120}, "+1 dmg",                 {{"dmg", 1}}},
        {"DMG2",  "Damage 2",        "+", {255, 120, 120}, "+1 dmg",                 {{"dmg", 1}}},
        {"DMG3",  "Damage 3",        "+", {255, 120, 120}, "+1 dmg",                 {{"dmg", 1}}},
        {"ARM1",  "Armor 1",         "A", {180, 180, 180}, "-dmg taken",             {{"armor", 0.1}}},
        {"ARM2",  "Armor 2",         "A", {180, 180, 180}, "-dmg taken",             {{"armor", 0.1}}},
        {"VMP1",  "Vamp 1",          "Y", {220,  80,  80}, "heal on hit",            {{"vamp", 0.05}}},
        {"VMP2",  "Vamp 2",          "Y", {220,  80,  80}, "heal on hit",            {{"vamp", 0.05}}},
        {"LCK1",  "Luck 1",          "$", {255, 215,   0}, "+drops",                 {{"luck", 0.06}}},
        {"LCK2",  "Luck 2",          "$", {255, 215,   0}, "+drops",                 {{"luck", 0.06}}},
        {"SPD1",  "Speed 1",         ">", {255, 200, 120}, "+speed",                 {{"spd", 0.15}}},
        {"SPD2",  "Speed 2",         ">", {255, 200, 120}, "+speed",                 {{"spd", 0.15}}},
        {"SPD3",  "Speed 3",         ">", {255, 200, 120}, "+speed",                 {{"spd", 0.15}}},
        {"MHP1",  "Max HP 1",        "H", {255,  80,  80}, "+1 max HP",              {{"maxhp", 1}}},
        {"MHP2",  "Max HP 2",        "H", {255,  80,  80}, "+1 max HP",              {{"maxhp", 1}}},
        {"MHP3",  "Max HP 3",        "H", {255,  80,  80}, "+1 max HP",              {{"maxhp", 1}}},
        {"MGN1",  "Magnet I",        "O", {140, 200, 255}, "Loot vacuum",            {{"magnet", 120}}},
        {"MGN2",  "Magnet II",       "O", {140, 200, 255}, "Loot vacuum",            {{"magnet", 180}}},
        {"MGN3",  "Magnet III",      "O", {140, 200, 255}, "Loot vacuum",            {{"magnet", 240}}},
        {"AUR1",  "Aura 1",          "*", {200, 240, 255}, "Slow aura",              {{"aura", 0.2}, {"aura_r", 120}}},
        {"AUR2",  "Aura 2",          "*", {200, 240, 255}, "Slow aura",              {{"aura", 0.3}, {"aura_r", 160}}},
        {"RFL1",  "Mirror I",        "Z", {180, 220, 255}, "Reflect chance",         {{"reflect", 0.1}}},
        {"RFL2",  "Mirror II",       "Z", {180, 220, 255}, "Reflect chance",         {{"reflect", 0.18}}},
        {"BONE",  "Bone Armor",      "K", {230, 230, 230}, "+2 block charges",       {{"golem", 2}}},
        {"PHX",   "Phoenix",         "F", {255, 150,   0}, "One auto-revive",        {{"phoenix"}}},
        {"REG",   "Regeneration",    "R", {120, 255, 180}, "Slow regen",             {{"regen", 0.1}}},
        {"CLN",   "Mirror Shot",     "C", {220, 220, 255}, "Mirror bullet chance",   {{"clone", 0.16}}},
        {"TUR",   "Spirit Turret",   "T", {180, 200, 255}, "Orbiting turret",        {{"turret"}}},
        {"MSH",   "Manual Shield",   "S", { 80, 160, 255}, "SPACE: shield CD",       {{"manual_shield"}}},
    };
    // clang-format on

    std::vector<std::string> order;
    for (const PassiveRow& r : rows) order.emplace_back(r.key);
    // Comparing the complete key list also catches an item that is registered but has no row here,
    // which the loop over the rows below could not notice.
    EXPECT_EQ(t.g.powerups.keys(), order);

    for (const PassiveRow& r : rows) {
        const PassiveDef* d = t.g.powerups.find(r.key);
        // A missing key is reported and skipped, so that the null pointer is not followed and the
        // remaining rows are still compared.
        if (d == nullptr) {
            ADD_FAILURE() << r.key << ": not registered";
            continue;
        }
        expect_shown_as_listed(*d, r);
        // The typed list is expanded to a full record first, so unlisted parameters are held to
        // their defaults.
        expect_params(r.key, d->p, params_of(r.key, r.params));
    }
}

// Does for the active items what the test above does for the passives, with the cooldown checked
// in two steps: the typed figure against the family rule, then the registry against the typed
// figure. The base cooldown is not compared with the registry directly; it counts only through the
// rule.
TEST(RegistryTable, EveryActiveFieldInRegistrationOrder) {
    TestGame t;
    // clang-format off
    const ActiveRow rows[] = {
    //   key    name             glyph  colour            description                            cd_type base  cooldown            action power
        {"IC1", "Icarus Dash 1", "^", {200, 200, 255}, "Up dash + brief i-frames (lv1)", "time", 16.0, 16.799999999999997, "IC", 1},
        {"IC2", "Icarus Dash 2", "^", {200, 200, 255}, "Up dash + brief i-frames (lv2)", "time", 16.0, 15.2,               "IC", 1},
        {"IC3", "Icarus Dash 3", "^", {200, 200, 255}, "Up dash + brief i-frames (lv3)", "time", 16.0, 13.599999999999998, "IC", 2},
        {"IC4", "Icarus Dash 4", "^", {200, 200, 255}, "Up dash + brief i-frames (lv4)", "time", 16.0, 11.999999999999998, "IC", 3},
        {"SN1", "Hourglass 1",   "?", {255, 220, 120}, "Slow time (lv1)",                "time", 24.0, 25.199999999999996, "SN", 1},
        {"SN2", "Hourglass 2",   "?", {255, 220, 120}, "Slow time (lv2)",                "time", 24.0, 22.799999999999997, "SN", 2},
        {"SN3", "Hourglass 3",   "?", {255, 220, 120}, "Slow time (lv3)",                "time", 24.0, 20.4,               "SN", 2},
        {"SN4", "Hourglass 4",   "?", {255, 220, 120}, "Slow time (lv4)",                "time", 24.0, 17.999999999999996, "SN", 3},
        {"NV1", "Holy Nova 1",   "N", {255, 255, 180}, "Nova push (radial) (lv1)",       "time", 18.0, 18.9,               "NV", 1},
        {"NV2", "Holy Nova 2",   "N", {255, 255, 180}, "Nova push (radial) (lv2)",       "time", 18.0, 17.099999999999998, "NV", 2},
        {"NV3", "Holy Nova 3",   "N", {255, 255, 180}, "Nova push (radial) (lv3)",       "time", 18.0, 15.299999999999997, "NV", 3},
        {"NV4", "Holy Nova 4",   "N", {255, 255, 180}, "Nova push (radial) (lv4)",       "time", 18.0, 13.499999999999998, "NV", 4},
        {"DQ1", "Decoy 1",       "D", {160, 160, 255}, "Ghost decoy (lv1)",              "time", 20.0, 20.999999999999996, "DQ", 1},
        {"DQ2", "Decoy 2",       "D", {160, 160, 255}, "Ghost decoy (lv2)",              "time", 20.0, 19.0,               "DQ", 2},
        {"DQ3", "Decoy 3",       "D", {160, 160, 255}, "Ghost decoy (lv3)",              "time", 20.0, 16.999999999999996, "DQ", 3},
        {"DQ4", "Decoy 4",       "D", {160, 160, 255}, "Ghost decoy (lv4)",              "time", 20.0, 14.999999999999998, "DQ", 4},
        {"BH1", "Black Hole 1",  "O", {120,  80, 180}, "Pull enemies (dot) (lv1)",       "wave", 5,    5,                  "BH", 1},
        {"BH2", "Black Hole 2",  "O", {120,  80, 180}, "Pull enemies (dot) (lv2)",       "wave", 5,    4,                  "BH", 2},
        {"BH3", "Black Hole 3",  "O", {120,  80, 180}, "Pull enemies (dot) (lv3)",       "wave", 5,    4,                  "BH", 3},
        {"BH4", "Black Hole 4",  "O", {120,  80, 180}, "Pull enemies (dot) (lv4)",       "wave", 5,    3,                  "BH", 4},
        {"HL1", "Angel Tears 1", "+", {200, 240, 255}, "Heal + fan bullets (lv1)",       "wave", 4,    4,                  "HL", 1},
        {"HL2", "Angel Tears 2", "+", {200, 240, 255}, "Heal + fan bullets (lv2)",       "wave", 4,    3,                  "HL", 2},
        {"HL3", "Angel Tears 3", "+", {200, 240, 255}, "Heal + fan bullets (lv3)",       "wave", 4,    3,                  "HL", 3},
        {"HL4", "Angel Tears 4", "+", {200, 240, 255}, "Heal + fan bullets (lv4)",       "wave", 4,    2,                  "HL", 4},
        {"EQ1", "Quake 1",       "=", {200, 150, 100}, "Shockwaves (rings) (lv1)",       "wave", 6,    6,                  "EQ", 1},
        {"EQ2", "Quake 2",       "=", {200, 150, 100}, "Shockwaves (rings) (lv2)",       "wave", 6,    5,                  "EQ", 2},
        {"EQ3", "Quake 3",       "=", {200, 150, 100}, "Shockwaves (rings) (lv3)",       "wave", 6,    5,                  "EQ", 3},
        {"EQ4", "Quake 4",       "=", {200, 150, 100}, "Shockwaves (rings) (lv4)",       "wave", 6,    4,                  "EQ", 4},
    };
    // clang-format on

    std::vector<std::string> order;
    for (const ActiveRow& r : rows) order.emplace_back(r.key);
    // Fixes both the set of keys and their order, family by family and level by level, so a
    // surplus item fails here even though it has no row.
    EXPECT_EQ(t.g.actives.keys(), order);

    for (const ActiveRow& r : rows) {
        // The listed cooldown must be what the family rule gives, bit for bit; this guards the
        // typed figure itself before the registry is held to it.
        EXPECT_EQ(family_cd(r), r.cd) << r.key << ": listed cooldown against the family rule";
        const ActiveDef* d = t.g.actives.find(r.key);
        // As with the passives, a missing item costs one failure and the loop moves on without
        // touching the null pointer.
        if (d == nullptr) {
            ADD_FAILURE() << r.key << ": not registered";
            continue;
        }
        expect_shown_as_listed(*d, r);
        // The string_view makes this a comparison of characters. With a plain const char* on each
        // side, the addresses would be compared instead.
        EXPECT_EQ(d->cd_type == CooldownKind::time ? "time" : "wave", std::string_view(r.cd_type)) << r.key << ": cooldown kind";
        // Exact on purpose: the registry must arrive at the same double as the rule, so a
        // different order of arithmetic there is noticed even if the result differs in the last
        // digit alone.
        EXPECT_EQ(d->cd, r.cd) << r.key << ": cooldown";
        EXPECT_EQ(action_code(d->action), r.action) << r.key << ": action";
        EXPECT_EQ(d->power, r.power) << r.key << ": power";
    }
}
