/*
 * Fills g.powerups and g.actives, the tables from which drops are drawn and passives are applied
 * by key. reg_items clears both and sends every row through Registrar: P stores one passive, while
 * A5 expands an active family into four levels and stores each through A. Drops choose entries by
 * position, so the order of the rows matters: moving one changes which item a given random index
 * yields.
 */
#include "items/registry.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/numbers.h"
#include "game/game.h"
#include "items/actives.h"

namespace brakka {

namespace {

using Powers = std::array<int, 4>;

// For passives that only switch on one effect; the numeric parameters keep their defaults.
PassiveParams fx(Effect e) {
    PassiveParams p;
    p.flags.insert(e);
    return p;
}
// apply_passive inserts this name into owned_weapons and then returns, so any other parameter set
// on an unlock would have no effect.
PassiveParams weapon(const char* name) { return {.grant_weapon = name}; }
PassiveParams melee(const char* name) { return {.grant_melee = name}; }

// The registration steps; one place each so both maps are filled the same way every time.
struct Registrar {
    Game& g;

    // Takes the parameters by value, so the flag can be added to the copy before it is moved into
    // the table.
    void P(const std::string& key, const std::string& name, const std::string& glyph, Colour colour,
           const std::string& desc, PassiveParams p) {
        // A mirror-shot chance counts as a switched-on effect as well.
        if (p.clone != 0) p.flags.insert(Effect::clone);
        g.powerups.set(key, PassiveDef{name, glyph, colour, desc, std::move(p)});
    }

    // The meaning of cd depends on cd_type: A5 passes a possibly fractional value for time and a
    // whole number for wave.
    void A(const std::string& key, const std::string& name, const std::string& glyph, Colour colour,
           const std::string& desc, CooldownKind cd_type, double cd, ActiveAction action, int power) {
        g.actives.set(key, ActiveDef{name, glyph, colour, desc, cd_type, cd, action, power});
    }

    // One family as its levels 1 to 4; higher levels cool down faster.
    void A5(ActiveAction action, const std::string& base, const std::string& glyph, Colour colour,
            const std::string& desc, CooldownKind cd_type, double base_cd, const Powers& powers) {
        // The key is the action's code followed by the level, so two families must not share a
        // code.
        const std::string prefix(action_code(action));
        for (int i = 1; i <= 4; ++i) {
            const std::string lv = std::to_string(i);
            double cd;
            if (cd_type == CooldownKind::time) {
                // This exact order keeps the last-bit error players see (16.799999999999997).
                const double step = 0.1 * i;
                // The factors are 1.05, 0.95, 0.85 and 0.75, so level 1 waits longer than the
                // base: 24 gives about 25.2, 22.8, 20.4 and 18.
                const double factor = 1.15 - step;
                cd = base_cd * factor;
            } else {
                // Drops any fraction; the wave bases in the table are whole, so nothing is lost
                // there.
                const long long base_w = static_cast<long long>(base_cd);
                // Levels 1 to 4 take off 0, 1, 1 and 2, never going below 2: a base of 5 gives 5,
                // 4, 4, 3. The 2LL matches the type of base_w, as std::max needs both arguments
                // alike.
                cd = static_cast<double>(std::max(2LL, base_w - floor_div(i, 2)));
            }
            // Level 3 of Quake becomes "Quake 3" with the description "Shockwaves (rings) (lv3)";
            // powers counts from 0, hence i - 1.
            A(prefix + lv, base + " " + lv, glyph, colour, desc + " (lv" + lv + ")", cd_type, cd, action,
              powers[static_cast<std::size_t>(i - 1)]);
        }
    }
};

}  // namespace

void reg_items(Game& g) {
    // Clearing first means a repeated call leaves no entries from before. Until the tables are
    // filled, drop_passive and drop_active return without dropping.
    g.powerups.clear();
    g.actives.clear();
    Registrar r{g};
    using E = Effect;
    using Act = ActiveAction;
    constexpr CooldownKind time = CooldownKind::time, wave = CooldownKind::wave;

    // clang-format off
    //  key      name               glyph colour           description              parameters
    r.P("W_PST", "Weapon: Pistol",  "!", {200, 200, 200}, "Unlock Pistol",          weapon("pistol"));
    r.P("W_SGN", "Weapon: Shotgun", "!", {255, 200, 120}, "Unlock Shotgun",         weapon("shotgun"));
    r.P("W_MIN", "Weapon: Minigun", "!", {200, 255, 200}, "Unlock Minigun",         weapon("minigun"));
    r.P("W_LAS", "Weapon: Laser",   "!", {200, 200, 255}, "Unlock Laser",           weapon("laser"));
    // The M_ prefix puts these rows in the early-wave unlock draw alongside the W_ rows.
    r.P("M_KNF", "Melee: Knife",    "/", {220, 220, 220}, "Unlock Knife",           melee("knife"));
    r.P("M_SWD", "Melee: Sword",    "/", {255, 220, 150}, "Unlock Sword",           melee("sword"));
    r.P("M_SPR", "Melee: Spear",    "/", {220, 255, 220}, "Unlock Spear",           melee("spear"));
    r.P("M_HMR", "Melee: Hammer",   "/", {220, 200, 200}, "Unlock Hammer",          melee("hammer"));
    r.P("M_KTN", "Melee: Katana",   "/", {200, 220, 255}, "Unlock Katana",          melee("katana"));
    r.P("TRI",   "Triple Shot",     "1", {255, 255,   0}, "Triple spread",          fx(E::triple));
    r.P("PIE",   "Piercing",        "2", {180,   0, 255}, "Pierce enemies",         fx(E::pierce));
    // Sets only the flag: the speed and damage in the description are not given as spd and dmg, so
    // apply_passive does not add them from this row.
    r.P("LAS",   "Laser Boost",     "4", {255, 100, 255}, "+speed & +1 dmg",        fx(E::laser));
    r.P("RCH2",  "Ricochet II",     "K", {255, 255, 255}, "Bounce 2x",              {.ric = 2});
    r.P("BOO",   "Boomerang",       "3", {  0, 200, 200}, "Return bullets",         fx(E::boomer));
    r.P("GRV",   "Gravity",         "Q", {150, 100, 200}, "Bullets pull slightly",  fx(E::gravity));
    r.P("FIR",   "Fire Rounds",     "5", {255,  60,   0}, "Burn DoT",               fx(E::burn));
    r.P("ICE",   "Ice Rounds",      "6", {100, 200, 255}, "Slow on hit",            fx(E::ice));
    r.P("POI",   "Poison Rounds",   "7", { 80, 255,  80}, "Poison DoT",             fx(E::poison));
    r.P("LGT",   "Lightning",       "8", {255, 255,   0}, "Chain lightning (rare)", fx(E::lightning));
    // Nothing stops a key from dropping again, and each pickup adds its bonus. Three equal rows
    // mainly make the bonus likelier: 3 in 47 on a plain draw instead of 1 in 47.
    r.P("DMG1",  "Damage 1",        "+", {255, 120, 120}, "+1 dmg",                 {.dmg = 1});
    r.P("DMG2",  "Damage 2",        "+", {255, 120, 120}, "+1 dmg",                 {.dmg = 1});
    r.P("DMG3",  "Damage 3",        "+", {255, 120, 120}, "+1 dmg",                 {.dmg = 1});
    // Armor adds up to ARMOR_CAP: starting from 0, eight pickups of either row come to 0.8, give
    // or take rounding.
    r.P("ARM1",  "Armor 1",         "A", {180, 180, 180}, "-dmg taken",             {.armor = 0.1});
    r.P("ARM2",  "Armor 2",         "A", {180, 180, 180}, "-dmg taken",             {.armor = 0.1});
    r.P("VMP1",  "Vamp 1",          "Y", {220,  80,  80}, "heal on hit",            {.vamp = 0.05});
    r.P("VMP2",  "Vamp 2",          "Y", {220,  80,  80}, "heal on hit",            {.vamp = 0.05});
    // Starting from 0, ten luck pickups reach LUCK_CAP of 0.6.
    r.P("LCK1",  "Luck 1",          "$", {255, 215,   0}, "+drops",                 {.luck = 0.06});
    r.P("LCK2",  "Luck 2",          "$", {255, 215,   0}, "+drops",                 {.luck = 0.06});
    // Speed has no cap in apply_passive; every pickup adds another 0.15 to speed_mult.
    r.P("SPD1",  "Speed 1",         ">", {255, 200, 120}, "+speed",                 {.spd = 0.15});
    r.P("SPD2",  "Speed 2",         ">", {255, 200, 120}, "+speed",                 {.spd = 0.15});
    r.P("SPD3",  "Speed 3",         ">", {255, 200, 120}, "+speed",                 {.spd = 0.15});
    r.P("MHP1",  "Max HP 1",        "H", {255,  80,  80}, "+1 max HP",              {.maxhp = 1});
    r.P("MHP2",  "Max HP 2",        "H", {255,  80,  80}, "+1 max HP",              {.maxhp = 1});
    r.P("MHP3",  "Max HP 3",        "H", {255,  80,  80}, "+1 max HP",              {.maxhp = 1});
    // The value is the pull radius. Magnets do not add up: apply_passive keeps the largest.
    r.P("MGN1",  "Magnet I",        "O", {140, 200, 255}, "Loot vacuum",            {.magnet = 120});
    r.P("MGN2",  "Magnet II",       "O", {140, 200, 255}, "Loot vacuum",            {.magnet = 180});
    r.P("MGN3",  "Magnet III",      "O", {140, 200, 255}, "Loot vacuum",            {.magnet = 240});
    // Designated initialisers must follow the order in which PassiveParams declares its fields, so
    // aura_r has to stay before aura.
    r.P("AUR1",  "Aura 1",          "*", {200, 240, 255}, "Slow aura",              {.aura_r = 120, .aura = 0.2});
    r.P("AUR2",  "Aura 2",          "*", {200, 240, 255}, "Slow aura",              {.aura_r = 160, .aura = 0.3});
    // The larger chance wins: both mirrors together give 0.18, not 0.28.
    r.P("RFL1",  "Mirror I",        "Z", {180, 220, 255}, "Reflect chance",         {.reflect = 0.1});
    r.P("RFL2",  "Mirror II",       "Z", {180, 220, 255}, "Reflect chance",         {.reflect = 0.18});
    // Charges do add up: two pickups give 4.
    r.P("BONE",  "Bone Armor",      "K", {230, 230, 230}, "+2 block charges",       {.golem = 2});
    // A plain switch, so a second one picked up while the first is still set adds nothing.
    r.P("PHX",   "Phoenix",         "F", {255, 150,   0}, "One auto-revive",        {.phoenix = true});
    r.P("REG",   "Regeneration",    "R", {120, 255, 180}, "Slow regen",             {.regen = 0.1});
    // The nonzero chance makes P add Effect::clone, without which apply_passive would not copy the
    // 0.16.
    r.P("CLN",   "Mirror Shot",     "C", {220, 220, 255}, "Mirror bullet chance",   {.clone = 0.16});
    r.P("TUR",   "Spirit Turret",   "T", {180, 200, 255}, "Orbiting turret",        fx(E::turret));
    r.P("MSH",   "Manual Shield",   "S", { 80, 160, 255}, "SPACE: shield CD",       fx(E::manual_shield));

    //   action   base name      glyph colour           description                cd kind base cd  powers of levels 1-4
    r.A5(Act::IC, "Icarus Dash", "^", {200, 200, 255}, "Up dash + brief i-frames", time,   16.0, {1, 1, 2, 3});
    // Levels 2 and 3 share power 2 and differ only in cooldown, about 22.8 against 20.4.
    r.A5(Act::SN, "Hourglass",   "?", {255, 220, 120}, "Slow time",                time,   24.0, {1, 2, 2, 3});
    r.A5(Act::NV, "Holy Nova",   "N", {255, 255, 180}, "Nova push (radial)",       time,   18.0, {1, 2, 3, 4});
    r.A5(Act::DQ, "Decoy",       "D", {160, 160, 255}, "Ghost decoy",              time,   20.0, {1, 2, 3, 4});
    // For wave families the cooldown is what levels 2 and 3 share, here 4, while the power still
    // rises.
    r.A5(Act::BH, "Black Hole",  "O", {120,  80, 180}, "Pull enemies (dot)",       wave,   5,    {1, 2, 3, 4});
    // Level 4 lands exactly on the minimum: 4 - 2 = 2.
    r.A5(Act::HL, "Angel Tears", "+", {200, 240, 255}, "Heal + fan bullets",       wave,   4,    {1, 2, 3, 4});
    r.A5(Act::EQ, "Quake",       "=", {200, 150, 100}, "Shockwaves (rings)",       wave,   6,    {1, 2, 3, 4});
    // clang-format on
}

}  // namespace brakka
