/*
 * Fills the game's content tables with the enemy kinds, their two stronger tiers and the bosses.
 * build_enemies writes the base kinds first and derives both tiers from them; build_bosses writes
 * two phases per boss, and ensure_three_phases_hard appends a third, so it has to run after
 * build_bosses. Ultras and third phases draw from g.rng, the generator that spawning also uses, so
 * the order of these calls and draws decides what a given seed produces.
 */
#include "enemies/roster.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/numbers.h"
#include "game/game.h"

namespace brakka {

namespace {

// One enemy kind as the table lists it, one short line each.
EnemyDef E(std::string name, std::string glyph, Colour color, int hp, PAT pat, double delay, double spd, AI ai) {
    return EnemyDef{std::move(name), std::move(glyph), color, hp, pat, delay, spd, ai};
}

// Each channel is capped at 255 on its own, so a full channel stays put while the others pale: {0,
// 255, 0} raised by 40 becomes {40, 255, 40}. There is no lower clamp, so a negative step could
// leave the colour range.
Colour brighten(Colour c, int by) {
    return {std::min(255, c.r + by), std::min(255, c.g + by), std::min(255, c.b + by)};
}

// For the Harpy this gives hp 2 + 2 = 4, delay 1.5 × 0.85 = 1.275 and speed 2.0 × 1.25 = 2.5. The
// 0.6 floor matters only for base delays below about 0.71, which no current row has. Speed is only
// multiplied, so a kind with speed 0 keeps 0 here, whereas its ultra gets 0.2.
EnemyDef elite_of(const EnemyDef& b) {
    return E(b.name + "+", b.char_ + "+", brighten(b.color, 40), b.hp + 2, b.pat, std::max(0.6, b.delay * 0.85),
             b.spd * 1.25, b.ai);
}

// The ultra's pattern is drawn once per program run; the base pattern is one of the five choices,
// so kinds that already fire SPREAD, RING or HOMING keep theirs more often.
EnemyDef ultra_of(Game& g, const EnemyDef& b) {
    const std::array<PAT, 5> pats = {b.pat, PAT::SPREAD, PAT::RING, PAT::HOMING, PAT::VORTEX};
    // A uniform draw over five slots: the Lich keeps its SPLIT one time in five, the Harpy its
    // SPREAD two times in five.
    const PAT pat = pats[g.rng.index(pats.size())];
    // Only one plus sign: the elite and the ultra of a kind share their glyph.
    return E(b.name + "++", b.char_ + "+", brighten(b.color, 70), static_cast<int>(trunc_to_int(b.hp * 2.0)) + 2, pat,
             std::max(0.45, b.delay * 0.62), b.spd * 1.45 + 0.2, b.ai);
}

// The phases are stored in fight order, and spawn_boss starts a boss on the first one.
BossDef boss(std::string name, std::string glyph, Colour color, int hp, BossPhase p1, BossPhase p2, bool quake = false) {
    return BossDef{std::move(name), std::move(glyph), color, hp, {p1, p2}, quake};
}

// Gives the last argument of a boss row a readable name; rows without it fall back to false.
constexpr bool QUAKE = true;

}  // namespace

void build_enemies(Game& g) {
    using enum PAT;
    using enum AI;
    auto& t = g.ENEMIES;
    t.clear();
    // After the key come name, glyph, colour, hp, pattern, delay, speed and behaviour, all before
    // the wave scaling that spawn_enemy applies. SWARM_KEYS and SNIPER_KEYS in waves.cpp refer to
    // these keys, so a key renamed only here would make those draws spawn nothing.
    t.set("E", E("Ectoplasm",   "E", {  0, 255,   0}, 2, SINGLE, 1.9, 1.5, CHASE));
    t.set("F", E("Phantom",     "F", {150, 150, 255}, 1, HOMING, 2.6, 0.0, SPECIAL));
    t.set("S", E("Skeleton",    "S", {255, 255,   0}, 3, EIGHT,  3.0, 0.0, PATTERN));
    t.set("W", E("Whirl",       "W", {100, 200, 255}, 1, SPIRAL, 2.1, 1.0, CIRCLE));
    t.set("H", E("Harpy",       "H", {200, 100, 200}, 2, SPREAD, 1.5, 2.0, CHASE));
    t.set("L", E("Lich",        "L", {150,   0, 150}, 4, SPLIT,  3.4, 0.0, SPECIAL));
    t.set("V", E("Vampire",     "V", {200,   0,   0}, 3, SINGLE, 2.2, 1.2, CHASE));
    t.set("G", E("Golem",       "G", {110, 110, 110}, 6, WAVE,   3.9, 0.7, PATTERN));
    t.set("N", E("Necromancer", "N", { 50,  50,  50}, 3, RING,   2.8, 0.0, SPECIAL));
    t.set("C", E("Cyclops",     "C", {255, 150,   0}, 5, LASER,  3.7, 0.4, PATTERN));
    t.set("R", E("Raider",      "R", {255, 100, 100}, 3, CROSS,  2.4, 1.5, CHASE));

    g.ELITES.clear();
    g.ULTRAS.clear();
    // Both tiers start from the base row, so an ultra does not stack on the elite's bonuses. The
    // suffixes keep keys distinct across the three tables, which lets find_def tell the tiers
    // apart by key alone.
    for (const auto& [key, base] : g.ENEMIES) {
        g.ELITES.set(key + "+", elite_of(base));
        g.ULTRAS.set(key + "++", ultra_of(g, base));
    }
}

void build_bosses(Game& g) {
    using enum PAT;
    using enum AI;
    auto& t = g.BOSSES;
    // Keys are wave numbers, and next_wave_spawn asks for a boss only on multiples of five. A
    // living Boss points at the phases inside its row, so the table must not be cleared while one
    // exists.
    t.clear();
    //                  name               glyph colour           hp    phase 1                     phase 2
    t.set(5,   boss("Gatekeeper",      "A", {100, 255, 255}, 200,  {RING,   0.9,  1.2, CIRCLE},  {CROSS,  0.7,  1.6, CHASE}));
    t.set(10,  boss("Archangel",       "M", {255, 220, 100}, 320,  {WAVE,   0.85, 1.4, PATTERN}, {SPREAD, 0.58, 2.0, CHASE}));
    t.set(15,  boss("Leviathan",       "L", { 50, 180, 180}, 420,  {SPIRAL, 0.8,  1.1, CIRCLE},  {WAVE,   0.56, 1.7, CHASE}));
    t.set(20,  boss("Winged Doom",     "V", {255, 150, 150}, 560,  {LASER,  0.64, 1.8, CHASE},   {EIGHT,  0.5,  1.2, PATTERN}));
    t.set(25,  boss("Prince of Flame", "D", {220,  80,  40}, 720,  {SPREAD, 0.6,  1.3, PATTERN}, {RING,   0.4,  1.6, CIRCLE}, QUAKE));
    t.set(30,  boss("Abyss Lord",      "O", { 80,  80, 120}, 880,  {HOMING, 0.52, 1.4, SPECIAL}, {SPLIT,  0.34, 1.7, CHASE}));
    t.set(35,  boss("Seraph",          "S", {240, 240, 240}, 980,  {RING,   0.5,  1.2, CIRCLE},  {SPREAD, 0.36, 1.9, CHASE}));
    t.set(40,  boss("Phoenix",         "F", {255, 160,  40}, 1120, {RING,   0.5,  1.9, CIRCLE},  {SPREAD, 0.34, 2.2, CHASE}));
    t.set(45,  boss("War Machine",     "W", {160, 160, 160}, 1280, {LASER,  0.46, 1.0, PATTERN}, {CROSS,  0.32, 1.4, SPECIAL}));
    t.set(50,  boss("Titan",           "T", {180, 180, 180}, 1440, {WAVE,   0.46, 0.9, PATTERN}, {EIGHT,  0.28, 1.0, SPECIAL}, QUAKE));
    t.set(55,  boss("Soul Reaver",     "R", {160,  60, 160}, 1600, {SPIRAL, 0.44, 1.2, CIRCLE},  {SPLIT,  0.3,  1.6, CHASE}));
    t.set(60,  boss("Avatar of Chaos", "X", {220,  50, 220}, 1760, {SPIRAL, 0.42, 1.8, CIRCLE},  {WAVE,   0.24, 2.2, SPECIAL}));
    t.set(65,  boss("Kraken",          "K", { 60, 170, 210}, 1920, {WAVE,   0.4,  1.2, PATTERN}, {VORTEX, 0.26, 1.4, SPECIAL}));
    t.set(70,  boss("Absolute Angel",  "A", {255, 255, 255}, 2100, {RING,   0.36, 1.8, CIRCLE},  {SPREAD, 0.22, 2.2, SPECIAL}));
    t.set(75,  boss("World Serpent",   "J", { 80, 220, 120}, 2280, {SPREAD, 0.32, 1.4, PATTERN}, {WAVE,   0.22, 1.8, CHASE}));
    t.set(80,  boss("Eternal Dark",    "0", { 40,  40,  60}, 2480, {HOMING, 0.34, 1.8, SPECIAL}, {LASER,  0.2,  2.0, CHASE}));
    t.set(85,  boss("Hell Hydra",      "H", {220, 120,  80}, 2680, {EIGHT,  0.3,  1.6, PATTERN}, {SPIRAL, 0.2,  1.8, CIRCLE}));
    t.set(90,  boss("Supreme Dragon",  "D", {220,  50,  50}, 2920, {EIGHT,  0.28, 1.9, PATTERN}, {LASER,  0.18, 2.2, SPECIAL}));
    t.set(95,  boss("Void Emperor",    "E", {140, 100, 200}, 3180, {VORTEX, 0.26, 1.6, SPECIAL}, {SPREAD, 0.18, 2.0, CHASE}));
    t.set(100, boss("GOD",             "G", {255, 255, 120}, 3500, {SPREAD, 0.22, 1.7, CIRCLE},  {SPIRAL, 0.16, 2.0, PATTERN}));
}

// Every boss gets a harder third phase derived from its second; pattern and behaviour are drawn
// once per program run, the pattern first, bosses in wave order.
void ensure_three_phases_hard(Game& g) {
    static constexpr std::array<PAT, 5> pats = {PAT::SPREAD, PAT::RING, PAT::LASER, PAT::SPIRAL, PAT::VORTEX};
    static constexpr std::array<AI, 3> ais = {AI::CHASE, AI::CIRCLE, AI::PATTERN};
    for (auto& [wave, def] : g.BOSSES) {
        // Only rows with exactly two phases are extended, so a second call adds nothing and draws
        // nothing.
        if (def.ph.size() != 2) continue;
        // Copied rather than referenced, because the push_back below may move the vector's
        // elements.
        const BossPhase last = def.ph.back();
        BossPhase third;
        third.pat = pats[g.rng.index(pats.size())];
        // The Gatekeeper goes from 0.7 to 0.504, while GOD's 0.16 × 0.72 = 0.1152 is raised to the
        // floor of 0.14.
        third.delay = std::max(0.14, last.delay * 0.72);
        third.spd = last.spd * 1.25 + 0.2;
        third.ai = ais[g.rng.index(ais.size())];
        def.ph.push_back(third);
    }
}

}  // namespace brakka
