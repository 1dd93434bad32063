/*
 * Checks the enemy tables of a started game: the base kinds, the elites and ultras derived from
 * them, and the bosses with their three phases. Written and derived numbers are compared with
 * typed rows. The fields that are drawn at random, an ultra's pattern and the pattern and
 * behaviour of a boss's third phase, are checked against the allowed choices and then by replay:
 * the game's generator is seeded, the table is built, and a second generator with the same seed
 * must predict each draw. Those tests therefore depend on the order in which the tables are
 * walked. The last test shows that the draws made at start-up survive a new run.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enemies/roster.h"
#include "run/run_state.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

// One expected enemy. The same row type serves the base, elite and ultra tables, whose entries are
// all EnemyDef.
struct DefRow {
    const char* key;
    const char* name;
    const char* glyph;
    Colour color;
    int hp;
    PAT pat;
    double delay;
    double spd;
    AI ai;
};

void expect_def(const EnemyDef& d, const DefRow& r) {
    EXPECT_EQ(d.name, r.name) << r.key;
    EXPECT_EQ(d.char_, r.glyph) << r.key;
    EXPECT_EQ(d.color, r.color) << r.key;
    EXPECT_EQ(d.hp, r.hp) << r.key;
    EXPECT_EQ(d.pat, r.pat) << r.key;
    // Delay and speed of elites and ultras are products, such as 1.9 * 0.85 for E+, which may
    // differ from the typed decimal in the last bits. Hence a small tolerance here and exact
    // checks for the other fields.
    EXPECT_NEAR(d.delay, r.delay, 1e-9) << r.key;
    EXPECT_NEAR(d.spd, r.spd, 1e-9) << r.key;
    EXPECT_EQ(d.ai, r.ai) << r.key;
}

std::vector<std::string> keys_of(const OrderedMap<std::string, EnemyDef>& t) { return t.keys(); }

}  // namespace

// Elite and ultra keys are the base key with one or two plus signs, in the same order as the base
// table. Later tests rely on this when they cut a key back to its base with substr.
TEST(Roster, TablesHoldElevenKindsEachInBaseOrder) {
    TestGame t;
    const std::vector<std::string> base = {"E", "F", "S", "W", "H", "L", "V", "G", "N", "C", "R"};
    std::vector<std::string> elites, ultras;
    for (const auto& k : base) {
        elites.push_back(k + "+");
        ultras.push_back(k + "++");
    }
    EXPECT_EQ(keys_of(t.g.ENEMIES), base);
    EXPECT_EQ(keys_of(t.g.ELITES), elites);
    EXPECT_EQ(keys_of(t.g.ULTRAS), ultras);
}

TEST(Roster, BaseKindsAreWrittenAsTheTableSays) {
    using enum PAT;
    using enum AI;
    TestGame t;
    const DefRow rows[] = {
        {"E", "Ectoplasm", "E", {0, 255, 0}, 2, SINGLE, 1.9, 1.5, CHASE},
        {"F", "Phantom", "F", {150, 150, 255}, 1, HOMING, 2.6, 0.0, SPECIAL},
        {"S", "Skeleton", "S", {255, 255, 0}, 3, EIGHT, 3.0, 0.0, PATTERN},
        {"W", "Whirl", "W", {100, 200, 255}, 1, SPIRAL, 2.1, 1.0, CIRCLE},
        {"H", "Harpy", "H", {200, 100, 200}, 2, SPREAD, 1.5, 2.0, CHASE},
        {"L", "Lich", "L", {150, 0, 150}, 4, SPLIT, 3.4, 0.0, SPECIAL},
        {"V", "Vampire", "V", {200, 0, 0}, 3, SINGLE, 2.2, 1.2, CHASE},
        {"G", "Golem", "G", {110, 110, 110}, 6, WAVE, 3.9, 0.7, PATTERN},
        {"N", "Necromancer", "N", {50, 50, 50}, 3, RING, 2.8, 0.0, SPECIAL},
        {"C", "Cyclops", "C", {255, 150, 0}, 5, LASER, 3.7, 0.4, PATTERN},
        {"R", "Raider", "R", {255, 100, 100}, 3, CROSS, 2.4, 1.5, CHASE},
    };
    // Compares the counts before the rows, so a kind that was added to the game without a row here
    // is noticed. ASSERT ends the test at once on a mismatch.
    ASSERT_EQ(std::size(rows), t.g.ENEMIES.size());
    for (const auto& r : rows) expect_def(t.g.ENEMIES.at(r.key), r);
}

// The typed figures follow one pattern: 2 more hit points, delay times 0.85, speed times 1.25, and
// 40 added to each colour channel up to 255. Ectoplasm goes from 2, 1.9 and 1.5 to 4, 1.615 and
// 1.875. Attack pattern and behaviour stay those of the base.
TEST(Roster, ElitesAreDerivedFromTheirBase) {
    using enum PAT;
    using enum AI;
    TestGame t;
    const DefRow rows[] = {
        {"E+", "Ectoplasm+", "E+", {40, 255, 40}, 4, SINGLE, 1.615, 1.875, CHASE},
        {"F+", "Phantom+", "F+", {190, 190, 255}, 3, HOMING, 2.21, 0.0, SPECIAL},
        {"S+", "Skeleton+", "S+", {255, 255, 40}, 5, EIGHT, 2.55, 0.0, PATTERN},
        {"W+", "Whirl+", "W+", {140, 240, 255}, 3, SPIRAL, 1.785, 1.25, CIRCLE},
        {"H+", "Harpy+", "H+", {240, 140, 240}, 4, SPREAD, 1.275, 2.5, CHASE},
        {"L+", "Lich+", "L+", {190, 40, 190}, 6, SPLIT, 2.89, 0.0, SPECIAL},
        {"V+", "Vampire+", "V+", {240, 40, 40}, 5, SINGLE, 1.87, 1.5, CHASE},
        {"G+", "Golem+", "G+", {150, 150, 150}, 8, WAVE, 3.315, 0.875, PATTERN},
        {"N+", "Necromancer+", "N+", {90, 90, 90}, 5, RING, 2.38, 0.0, SPECIAL},
        {"C+", "Cyclops+", "C+", {255, 190, 40}, 7, LASER, 3.145, 0.5, PATTERN},
        {"R+", "Raider+", "R+", {255, 140, 140}, 5, CROSS, 2.04, 1.875, CHASE},
    };
    for (const auto& r : rows) expect_def(t.g.ELITES.at(r.key), r);
}

TEST(Roster, UltrasAreDerivedFromTheirBaseWithOnePlusInTheGlyph) {
    using enum AI;
    TestGame t;
    // The pattern is a draw; every other field follows the base.
    const DefRow rows[] = {
        {"E++", "Ectoplasm++", "E+", {70, 255, 70}, 6, PAT::SINGLE, 1.178, 2.375, CHASE},
        {"F++", "Phantom++", "F+", {220, 220, 255}, 4, PAT::SINGLE, 1.612, 0.2, SPECIAL},
        {"S++", "Skeleton++", "S+", {255, 255, 70}, 8, PAT::SINGLE, 1.86, 0.2, PATTERN},
        {"W++", "Whirl++", "W+", {170, 255, 255}, 4, PAT::SINGLE, 1.302, 1.65, CIRCLE},
        {"H++", "Harpy++", "H+", {255, 170, 255}, 6, PAT::SINGLE, 0.93, 3.1, CHASE},
        {"L++", "Lich++", "L+", {220, 70, 220}, 10, PAT::SINGLE, 2.108, 0.2, SPECIAL},
        {"V++", "Vampire++", "V+", {255, 70, 70}, 8, PAT::SINGLE, 1.364, 1.94, CHASE},
        {"G++", "Golem++", "G+", {180, 180, 180}, 14, PAT::SINGLE, 2.418, 1.215, PATTERN},
        {"N++", "Necromancer++", "N+", {120, 120, 120}, 8, PAT::SINGLE, 1.736, 0.2, SPECIAL},
        {"C++", "Cyclops++", "C+", {255, 220, 70}, 12, PAT::SINGLE, 2.294, 0.78, PATTERN},
        {"R++", "Raider++", "R+", {255, 170, 170}, 8, PAT::SINGLE, 1.488, 2.375, CHASE},
    };
    // The row is taken by copy because its pattern is overwritten below. The figures are twice the
    // base hit points plus 2, delay times 0.62, speed times 1.45 plus 0.2, and colour channels
    // raised by 70 up to 255. For Golem that gives 14, 2.418 and 1.215.
    for (auto r : rows) {
        const EnemyDef& u = t.g.ULTRAS.at(r.key);
        // Replaces the filler SINGLE with the drawn pattern, so that expect_def compares the other
        // fields and the pattern is judged separately below.
        r.pat = u.pat;
        expect_def(u, r);
        const PAT base = t.g.ENEMIES.at(std::string(r.key).substr(0, 1)).pat;
        // The base pattern may already be one of the four common ones, as with Phantom's HOMING;
        // the set then simply holds four entries.
        const std::set<PAT> allowed = {base, PAT::SPREAD, PAT::RING, PAT::HOMING, PAT::VORTEX};
        EXPECT_TRUE(allowed.contains(u.pat)) << r.key << " " << name_of(u.pat);
        // "E++" is cut to "E+" to find the elite, whose glyph must be the same.
        EXPECT_EQ(u.char_, t.g.ELITES.at(std::string(r.key).substr(0, 2)).char_);
    }
}

// Replays the draws. Seeding just before build_enemies makes the build start from a known state,
// and an equally seeded Rng is then asked for one index per base kind, in table order.
TEST(Roster, UltraPatternsAreOneDrawEachInTableOrder) {
    TestGame t;
    for (std::uint64_t seed : {1u, 2u, 99u}) {
        t.g.rng.seed(seed);
        build_enemies(t.g);
        Rng replay(seed);
        for (const auto& [key, base] : t.g.ENEMIES) {
            // An array and not a set, because the position matters: index 0 is the base pattern,
            // and a duplicate must keep its own slot.
            const std::array<PAT, 5> choices = {base.pat, PAT::SPREAD, PAT::RING, PAT::HOMING, PAT::VORTEX};
            EXPECT_EQ(t.g.ULTRAS.at(key + "++").pat, choices[replay.index(5)]) << key << " seed " << seed;
        }
        // Equal digests mean both generators are in step at the end. A build that drew something
        // more would fail here even if all the patterns matched.
        EXPECT_EQ(t.g.rng.draws_digest(), replay.draws_digest()) << "no draw beyond the eleven";
    }
}

// Phantom's base pattern is HOMING, which is also among the four common choices, so it fills two
// of five slots: 0.4 against 0.2 for the others. Ectoplasm's SINGLE is not among them, so its five
// patterns share evenly.
TEST(Roster, UltraPhantomKeepsHomingTwiceAsOftenAsEachOtherPattern) {
    TestGame t;
    std::map<PAT, int> phantom, ecto;
    const int builds = 2000;
    for (int s = 0; s < builds; ++s) {
        // The seeds are fixed, 1000 to 2999, so the counts are the same on each run and the
        // tolerances below cannot fail now and then by chance.
        t.g.rng.seed(static_cast<std::uint64_t>(s) + 1000);
        build_enemies(t.g);
        ++phantom[t.g.ULTRAS.at("F++").pat];
        ++ecto[t.g.ULTRAS.at("E++").pat];
    }
    // The size must be read before the shares below, since operator[] on a map inserts a zero
    // entry for a pattern that was not drawn.
    EXPECT_EQ(phantom.size(), 4u);
    EXPECT_NEAR(phantom[PAT::HOMING] / double(builds), 0.4, 0.04);
    for (PAT p : {PAT::SPREAD, PAT::RING, PAT::VORTEX}) EXPECT_NEAR(phantom[p] / double(builds), 0.2, 0.03);
    EXPECT_EQ(ecto.size(), 5u);
    for (PAT p : {PAT::SINGLE, PAT::SPREAD, PAT::RING, PAT::HOMING, PAT::VORTEX})
        EXPECT_NEAR(ecto[p] / double(builds), 0.2, 0.03) << name_of(p);
}

// Covers the first two phases, whose values are written and not drawn, so they are compared
// exactly. The third phase has its own tests below.
TEST(Roster, BossesAreListedInWaveOrderWithTheirWrittenPhases) {
    TestGame t;
    std::vector<int> waves;
    for (const auto& [w, b] : t.g.BOSSES) waves.push_back(w);
    std::vector<int> expected;
    for (int w = 5; w <= 100; w += 5) expected.push_back(w);
    EXPECT_EQ(waves, expected);

    struct Row { int wave; const char* name; const char* glyph; Colour color; int hp; BossPhase p1, p2; bool quake; };
    using enum PAT;
    using enum AI;
    const Row rows[] = {
        {5, "Gatekeeper", "A", {100, 255, 255}, 200, {RING, 0.9, 1.2, CIRCLE}, {CROSS, 0.7, 1.6, CHASE}, false},
        {10, "Archangel", "M", {255, 220, 100}, 320, {WAVE, 0.85, 1.4, PATTERN}, {SPREAD, 0.58, 2.0, CHASE}, false},
        {15, "Leviathan", "L", {50, 180, 180}, 420, {SPIRAL, 0.8, 1.1, CIRCLE}, {WAVE, 0.56, 1.7, CHASE}, false},
        {20, "Winged Doom", "V", {255, 150, 150}, 560, {LASER, 0.64, 1.8, CHASE}, {EIGHT, 0.5, 1.2, PATTERN}, false},
        {25, "Prince of Flame", "D", {220, 80, 40}, 720, {SPREAD, 0.6, 1.3, PATTERN}, {RING, 0.4, 1.6, CIRCLE}, true},
        {30, "Abyss Lord", "O", {80, 80, 120}, 880, {HOMING, 0.52, 1.4, SPECIAL}, {SPLIT, 0.34, 1.7, CHASE}, false},
        {35, "Seraph", "S", {240, 240, 240}, 980, {RING, 0.5, 1.2, CIRCLE}, {SPREAD, 0.36, 1.9, CHASE}, false},
        {40, "Phoenix", "F", {255, 160, 40}, 1120, {RING, 0.5, 1.9, CIRCLE}, {SPREAD, 0.34, 2.2, CHASE}, false},
        {45, "War Machine", "W", {160, 160, 160}, 1280, {LASER, 0.46, 1.0, PATTERN}, {CROSS, 0.32, 1.4, SPECIAL}, false},
        {50, "Titan", "T", {180, 180, 180}, 1440, {WAVE, 0.46, 0.9, PATTERN}, {EIGHT, 0.28, 1.0, SPECIAL}, true},
        {55, "Soul Reaver", "R", {160, 60, 160}, 1600, {SPIRAL, 0.44, 1.2, CIRCLE}, {SPLIT, 0.3, 1.6, CHASE}, false},
        {60, "Avatar of Chaos", "X", {220, 50, 220}, 1760, {SPIRAL, 0.42, 1.8, CIRCLE}, {WAVE, 0.24, 2.2, SPECIAL}, false},
        {65, "Kraken", "K", {60, 170, 210}, 1920, {WAVE, 0.4, 1.2, PATTERN}, {VORTEX, 0.26, 1.4, SPECIAL}, false},
        {70, "Absolute Angel", "A", {255, 255, 255}, 2100, {RING, 0.36, 1.8, CIRCLE}, {SPREAD, 0.22, 2.2, SPECIAL}, false},
        {75, "World Serpent", "J", {80, 220, 120}, 2280, {SPREAD, 0.32, 1.4, PATTERN}, {WAVE, 0.22, 1.8, CHASE}, false},
        {80, "Eternal Dark", "0", {40, 40, 60}, 2480, {HOMING, 0.34, 1.8, SPECIAL}, {LASER, 0.2, 2.0, CHASE}, false},
        {85, "Hell Hydra", "H", {220, 120, 80}, 2680, {EIGHT, 0.3, 1.6, PATTERN}, {SPIRAL, 0.2, 1.8, CIRCLE}, false},
        {90, "Supreme Dragon", "D", {220, 50, 50}, 2920, {EIGHT, 0.28, 1.9, PATTERN}, {LASER, 0.18, 2.2, SPECIAL}, false},
        {95, "Void Emperor", "E", {140, 100, 200}, 3180, {VORTEX, 0.26, 1.6, SPECIAL}, {SPREAD, 0.18, 2.0, CHASE}, false},
        {100, "GOD", "G", {255, 255, 120}, 3500, {SPREAD, 0.22, 1.7, CIRCLE}, {SPIRAL, 0.16, 2.0, PATTERN}, false},
    };
    for (const auto& r : rows) {
        const BossDef& b = t.g.BOSSES.at(r.wave);
        EXPECT_EQ(b.name, r.name);
        EXPECT_EQ(b.char_, r.glyph) << r.name;
        EXPECT_EQ(b.color, r.color) << r.name;
        EXPECT_EQ(b.hp, r.hp) << r.name;
        // Stops the test if a boss lacks a phase, because the loop below indexes ph directly.
        ASSERT_EQ(b.ph.size(), 3u) << r.name;
        for (int i = 0; i < 2; ++i) {
            const BossPhase& want = i == 0 ? r.p1 : r.p2;
            EXPECT_EQ(b.ph[i].pat, want.pat) << r.name << " phase " << i + 1;
            EXPECT_EQ(b.ph[i].delay, want.delay) << r.name;
            EXPECT_EQ(b.ph[i].spd, want.spd) << r.name;
            EXPECT_EQ(b.ph[i].ai, want.ai) << r.name;
        }
        EXPECT_EQ(b.quake, r.quake) << r.name;
    }
    // Counts over the whole boss table, where a true flag adds 1. The two are the bosses of waves
    // 25 and 50.
    int quakes = 0;
    for (const auto& [w, b] : t.g.BOSSES) quakes += b.quake;
    EXPECT_EQ(quakes, 2);
}

// The expected figures come from the second phase: delay times 0.72 but not below 0.14, and speed
// times 1.25 plus 0.2. For wave 5, 0.7 and 1.6 become 0.504 and 2.2.
TEST(Roster, ThirdPhasesAreHarderCopiesOfTheSecond) {
    TestGame t;
    struct Row { int wave; double delay; double spd; };
    const Row rows[] = {
        {5, 0.504, 2.2},    {10, 0.4176, 2.7},  {15, 0.4032, 2.325}, {20, 0.36, 1.7},    {25, 0.288, 2.2},
        {30, 0.2448, 2.325}, {35, 0.2592, 2.575}, {40, 0.2448, 2.95}, {45, 0.2304, 1.95}, {50, 0.2016, 1.45},
        {55, 0.216, 2.2},   {60, 0.1728, 2.95}, {65, 0.1872, 1.95},  {70, 0.1584, 2.95}, {75, 0.1584, 2.45},
        {80, 0.144, 2.7},   {85, 0.144, 2.45},  {90, 0.14, 2.95},    {95, 0.14, 2.7},    {100, 0.14, 2.7},
    };
    // Pattern and behaviour are drawn, so this test asks just for membership; the replay test
    // below pins the exact values.
    const std::set<PAT> pats = {PAT::SPREAD, PAT::RING, PAT::LASER, PAT::SPIRAL, PAT::VORTEX};
    const std::set<AI> ais = {AI::CHASE, AI::CIRCLE, AI::PATTERN};
    for (const auto& r : rows) {
        const BossDef& b = t.g.BOSSES.at(r.wave);
        ASSERT_EQ(b.ph.size(), 3u);
        EXPECT_NEAR(b.ph[2].delay, r.delay, 1e-9) << b.name;
        EXPECT_NEAR(b.ph[2].spd, r.spd, 1e-9) << b.name;
        EXPECT_TRUE(pats.contains(b.ph[2].pat)) << b.name;
        EXPECT_TRUE(ais.contains(b.ph[2].ai)) << b.name;
    }
    // The delay floor holds exactly at the last three bosses.
    for (int w : {90, 95, 100}) EXPECT_EQ(t.g.BOSSES.at(w).ph[2].delay, 0.14);
    // Winged Doom's third phase walks slower than its first, being built on its second.
    EXPECT_LT(t.g.BOSSES.at(20).ph[2].spd, t.g.BOSSES.at(20).ph[0].spd);
}

TEST(Roster, ThirdPhaseDrawsPatternThenBehaviourInWaveOrder) {
    TestGame t;
    const std::array<PAT, 5> pats = {PAT::SPREAD, PAT::RING, PAT::LASER, PAT::SPIRAL, PAT::VORTEX};
    const std::array<AI, 3> ais = {AI::CHASE, AI::CIRCLE, AI::PATTERN};
    for (std::uint64_t seed : {3u, 4u}) {
        // The game comes with all three phases in place, so the bosses are rebuilt first. The seed
        // is set after that, so that the replay starts exactly where the third phases begin to
        // draw.
        build_bosses(t.g);
        t.g.rng.seed(seed);
        ensure_three_phases_hard(t.g);
        Rng replay(seed);
        for (const auto& [w, b] : t.g.BOSSES) {
            // Two draws per boss, the pattern out of five and then the behaviour out of three.
            // Swapping these lines, or the order of the bosses, would shift the sequence and break
            // the match.
            const PAT p = pats[replay.index(5)];
            const AI a = ais[replay.index(3)];
            EXPECT_EQ(b.ph[2].pat, p) << b.name;
            EXPECT_EQ(b.ph[2].ai, a) << b.name;
        }
    }
}

// Records the drawn fields, goes through a run, a reset and another run, and records them again.
// If either table were drawn afresh in between, 11 ultras and 20 bosses would hardly all come out
// the same.
TEST(Roster, ANewRunKeepsTheStartUpDraws) {
    TestGame t;
    std::vector<PAT> ultras;
    for (const auto& [k, d] : t.g.ULTRAS) ultras.push_back(d.pat);
    std::vector<std::pair<PAT, AI>> thirds;
    for (const auto& [w, b] : t.g.BOSSES) thirds.emplace_back(b.ph[2].pat, b.ph[2].ai);
    t.start_run();
    reset(t.g);
    t.start_run();
    std::vector<PAT> ultras_after;
    for (const auto& [k, d] : t.g.ULTRAS) ultras_after.push_back(d.pat);
    std::vector<std::pair<PAT, AI>> thirds_after;
    for (const auto& [w, b] : t.g.BOSSES) {
        // Also guards against a further phase being appended each time a run starts.
        EXPECT_EQ(b.ph.size(), 3u);
        thirds_after.emplace_back(b.ph[2].pat, b.ph[2].ai);
    }
    EXPECT_EQ(ultras, ultras_after);
    EXPECT_EQ(thirds, thirds_after);
}
