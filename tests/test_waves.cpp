/*
 * Checks how waves are sized, scaled and filled with enemies or a boss. The tests set a game to a
 * chosen wave, call the spawn functions and read back the enemies, the bosses, the alternative
 * kind and the recorded sounds. Random choices are checked by replay: a second Rng takes the same
 * seed and repeats the draws, so exact values can be compared. This makes the order of draws part
 * of what is held fixed: the wave's roll first, then key, x, y and timer for one enemy after
 * another. Direct calls to spawn_enemy take no wave roll.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>

#include "enemies/waves.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

// A game after start-up with an empty field at the given wave.
struct WaveGame : TestGame {
    explicit WaveGame(int wave, int w = 960, int h = 540) : TestGame(12345, w, h) {
        g.enemies.clear();
        g.bosses.clear();
        g.wave = wave;
        // Cleared last, so the play counts in a test cover just what the test itself sets off.
        sound.clear();
    }
};

// Fills wave `wave` with a fresh field from the given seed.
void fill(TestGame& t, int wave, std::uint64_t seed) {
    // The tests reuse one game for many seeds and count the whole enemy list, so the field has to
    // be empty before the new wave goes in.
    t.g.enemies.clear();
    t.g.bosses.clear();
    t.g.wave = wave;
    // Seeding comes right before the spawn, so the first value next_wave_spawn draws equals the
    // first value of a new Rng with the same seed.
    t.g.rng.seed(seed);
    next_wave_spawn(t.g);
}

std::string kind_of_roll(double roll) {
    if (roll < 0.22) return "SWARM";
    if (roll < 0.38) return "ELITES";
    if (roll < 0.5) return "SNIPERS";
    if (roll < 0.66) return "HORDE";
    return "";
}

}  // namespace

TEST(Waves, ScalingFollowsTheWaveNumber) {
    struct Row { int wave; double bscale; int count; std::array<int, 4> hp; double delay_f; double speed_f; };
    // The three factors in these rows follow straight lines with a limit: bscale is 1 + 0.018 ×
    // wave up to 2.6, the delay factor 1 - 0.006 × wave down to 0.7, and the speed factor 1 +
    // 0.012 × wave up to 2.0. At wave 84 the speed line would give 2.008, so the row holds 2.0,
    // while bscale is still climbing at 2.512.
    const Row rows[] = {
        {1, 1.018, 8, {1, 3, 6, 14}, 0.994, 1.012},   {12, 1.216, 19, {2, 4, 7, 15}, 0.928, 1.144},
        {24, 1.432, 31, {3, 5, 8, 16}, 0.856, 1.288}, {25, 1.45, 32, {3, 5, 8, 16}, 0.85, 1.3},
        {26, 1.468, 33, {3, 5, 8, 16}, 0.844, 1.312}, {41, 1.738, 47, {4, 6, 9, 17}, 0.754, 1.492},
        {45, 1.81, 47, {4, 6, 9, 17}, 0.73, 1.54},    {49, 1.882, 48, {5, 7, 10, 18}, 0.706, 1.588},
        {51, 1.918, 48, {6, 8, 12, 22}, 0.7, 1.612},  {60, 2.08, 50, {7, 10, 13, 23}, 0.7, 1.72},
        {61, 2.098, 51, {7, 10, 13, 23}, 0.7, 1.732}, {81, 2.458, 56, {10, 14, 20, 33}, 0.7, 1.972},
        {84, 2.512, 56, {13, 16, 21, 35}, 0.7, 2.0},  {89, 2.6, 58, {13, 16, 21, 35}, 0.7, 2.0},
        {99, 2.6, 60, {14, 17, 22, 36}, 0.7, 2.0},
    };
    for (const auto& r : rows) {
        WaveGame t(r.wave);
        // The small tolerance absorbs floating-point rounding in the factors; the enemy count and
        // hit points are integers and must match exactly.
        EXPECT_NEAR(bscale(t.g), r.bscale, 1e-12) << "wave " << r.wave;
        EXPECT_EQ(spawn_count(t.g), r.count) << "wave " << r.wave;
        const std::array<int, 4> bases = {1, 3, 6, 14};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(hp_scale(t.g, bases[i]), r.hp[i]) << "wave " << r.wave << " base " << bases[i];
        // The Golem (3.9 s, 0.7 px) shows the delay and speed factors.
        spawn_enemy(t.g, "G");
        // ASSERT rather than EXPECT, because the next lines index the first enemy and must not run
        // on an empty list.
        ASSERT_EQ(t.g.enemies.size(), 1u);
        EXPECT_NEAR(t.g.enemies[0].delay, 3.9 * r.delay_f, 1e-12) << "wave " << r.wave;
        EXPECT_NEAR(t.g.enemies[0].spd, 0.7 * r.speed_f, 1e-12) << "wave " << r.wave;
    }
    // At wave 200 the line would reach 1 + 0.018 × 200 = 4.6, so an exact 2.6 shows the cap
    // itself.
    WaveGame capped(200);
    EXPECT_EQ(bscale(capped.g), 2.6);
    WaveGame start(0);
    EXPECT_EQ(hp_scale(start.g, 0), 1) << "hit points never fall below 1";
}

// The expected sizes are the plain count times the kind's factor, with the fraction dropped. Wave
// 12 has 19 enemies: SWARM gives 19 × 1.4 = 26.6, so 26, and ELITES gives 19 × 1.1 = 20.9, so 20.
// Rounding to nearest would give 27 and 21.
TEST(Waves, EachKindOfWaveHasItsSize) {
    struct Row { int wave; std::map<std::string, int> sizes; };
    const Row rows[] = {
        {1, {{"", 8}, {"SWARM", 11}, {"ELITES", 8}, {"SNIPERS", 7}, {"HORDE", 12}}},
        {12, {{"", 19}, {"SWARM", 26}, {"ELITES", 20}, {"SNIPERS", 17}, {"HORDE", 30}}},
        {41, {{"", 47}, {"SWARM", 65}, {"ELITES", 51}, {"SNIPERS", 42}, {"HORDE", 75}}},
        {61, {{"", 51}, {"SWARM", 71}, {"ELITES", 56}, {"SNIPERS", 45}, {"HORDE", 81}}},
        {99, {{"", 60}, {"SWARM", 84}, {"ELITES", 66}, {"SNIPERS", 54}, {"HORDE", 96}}},
    };
    TestGame t;
    for (const auto& r : rows) {
        std::set<std::string> seen;
        // Tries seeds until all five kinds have turned up; the limit ends the search if one is
        // missing, and the check after the loop then fails.
        for (std::uint64_t seed = 1; seen.size() < 5 && seed < 200; ++seed) {
            fill(t, r.wave, seed);
            // The replay reads just the roll. It tells which kind the seed must produce without
            // asking the game.
            Rng replay(seed);
            const std::string kind = kind_of_roll(replay.random());
            EXPECT_EQ(t.g.current_alt_wave, kind) << "the roll is the wave's first draw";
            EXPECT_EQ(static_cast<int>(t.g.enemies.size()), r.sizes.at(kind)) << "wave " << r.wave << " " << kind;
            EXPECT_TRUE(t.g.bosses.empty());
            seen.insert(kind);
        }
        EXPECT_EQ(seen.size(), 5u) << "wave " << r.wave;
    }
}

// Each pair of cases sits on both sides of a bound. A roll of exactly 0.22 must already be ELITES,
// while the value just below it is still SWARM, so a change from "less than" to "at most" would
// fail here.
TEST(Waves, TheRollPicksTheKindStrictlyBelowEachBound) {
    struct Case { double roll; const char* kind; double factor; WaveKeys keys; };
    const Case cases[] = {
        {0.0, "SWARM", 1.4, WaveKeys::listed},       {0.21999999999999997, "SWARM", 1.4, WaveKeys::listed},
        {0.22, "ELITES", 1.1, WaveKeys::elites},     {0.37999999999999995, "ELITES", 1.1, WaveKeys::elites},
        {0.38, "SNIPERS", 0.9, WaveKeys::listed},    {0.49999999999999994, "SNIPERS", 0.9, WaveKeys::listed},
        {0.5, "HORDE", 1.6, WaveKeys::pools},        {0.6599999999999999, "HORDE", 1.6, WaveKeys::pools},
        {0.66, "", 1.0, WaveKeys::pools},            {0.9999999999999999, "", 1.0, WaveKeys::pools},
    };
    for (const Case& c : cases) {
        const WaveKind& k = wave_kind_of_roll(c.roll);
        EXPECT_EQ(k.name, c.kind) << c.roll;
        EXPECT_EQ(k.factor, c.factor) << c.roll;
        EXPECT_EQ(k.keys, c.keys) << c.roll;
    }
    // The share of each kind: 0.22 SWARM, 0.16 ELITES, 0.12 SNIPERS, 0.16 HORDE, 0.34 plain.
    const std::pair<const char*, double> shares[] = {{"SWARM", 0.22}, {"ELITES", 0.16}, {"SNIPERS", 0.12}, {"HORDE", 0.16}, {"", 0.34}};
    // Walks the kinds by using one kind's upper bound as the next roll. This works because the
    // bounds are exclusive: looking up 0.22 gives ELITES, whose bound of 0.38 then leads to
    // SNIPERS.
    double from = 0.0;
    for (const auto& [kind, share] : shares) {
        const WaveKind& k = wave_kind_of_roll(from);
        EXPECT_EQ(k.name, kind);
        // The last kind's bound may lie above 1, but a roll can't, so the bound is cut to 1 before
        // the share is measured: 1 - 0.66 = 0.34 for plain waves.
        EXPECT_NEAR(std::min(k.below, 1.0) - from, share, 1e-12) << kind;
        from = k.below;
    }
}

TEST(Waves, DifficultyScalesTheWaveFromSmallestToLargest) {
    struct Case { int wave; double difficulty; const char* kind; int size; };
    // Difficulty multiplies the count along with the kind's factor, and the fraction is dropped at
    // the end. For wave 1 at 0.5 as SNIPERS that is 8 × 0.5 × 0.9 = 3.6, so 3; for wave 99 at 3.0
    // as HORDE it is 60 × 3 × 1.6 = 288.
    for (auto c : {Case{1, 0.5, "SNIPERS", 3}, Case{99, 3.0, "HORDE", 288}, Case{1, 0.5, "", 4}, Case{12, 1.5, "SWARM", 39}}) {
        TestGame t;
        t.g.settings.difficulty = c.difficulty;
        bool found = false;
        for (std::uint64_t seed = 1; !found && seed < 200; ++seed) {
            Rng replay(seed);
            // Reads the kind from the seed alone, so just the first matching seed is spent on
            // filling a wave.
            if (kind_of_roll(replay.random()) != c.kind) continue;
            fill(t, c.wave, seed);
            EXPECT_EQ(t.g.current_alt_wave, c.kind);
            EXPECT_EQ(static_cast<int>(t.g.enemies.size()), c.size) << c.kind << " at wave " << c.wave;
            found = true;
        }
        EXPECT_TRUE(found);
    }
}

TEST(Waves, AlternativeKindsFieldTheirOwnKeys) {
    TestGame t;
    const std::map<std::string, std::set<std::string>> keys = {
        {"SWARM", {"E", "H", "R"}},
        {"SNIPERS", {"S", "C"}},
        {"ELITES", {"E+", "F+", "S+", "W+", "H+", "L+", "V+", "G+", "N+", "C+", "R+"}},
    };
    // Waves 1 and 99 lie at opposite ends of the pool bands, which shows that these three kinds
    // keep their own keys whatever the wave.
    for (int wave : {1, 99}) {
        std::set<std::string> seen;
        for (std::uint64_t seed = 1; seen.size() < 3 && seed < 300; ++seed) {
            fill(t, wave, seed);
            auto it = keys.find(t.g.current_alt_wave);
            // HORDE and plain waves draw from the pools that depend on the wave, so they have no
            // fixed key set to compare.
            if (it == keys.end()) continue;
            seen.insert(it->first);
            for (const Enemy& e : t.g.enemies) {
                EXPECT_TRUE(it->second.contains(e.type)) << it->first << " fielded " << e.type;
                const EnemyDef* d = t.g.ENEMIES.find(e.type);
                // Elite keys live in a table of their own, so a miss in ENEMIES is looked up there
                // before the null check.
                if (!d) d = t.g.ELITES.find(e.type);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(e.hp, hp_scale(t.g, d->hp)) << "wave-" << wave << " scaling";
            }
        }
        EXPECT_EQ(seen.size(), 3u);
    }
}

TEST(Waves, EliteGolemAtWaveOneHasEightHitPoints) {
    WaveGame t(1);
    spawn_enemy(t.g, "G+");
    ASSERT_EQ(t.g.enemies.size(), 1u);
    EXPECT_EQ(t.g.enemies[0].hp, 8);
    EXPECT_EQ(t.g.enemies[0].max_hp, 8);
}

// Spawning without a key takes a pool first and then an entry of that pool, both by index. The
// replay makes the same calls in the same order, down to the index call on a list of one pool.
// After that come x, y and the timer.
TEST(Waves, PoolsWidenWithTheWave) {
    struct Band { int wave; std::vector<const OrderedMap<std::string, EnemyDef>*> (*pools)(const Game&); };
    TestGame t;
    auto base = [](const Game& g) { return std::vector<const OrderedMap<std::string, EnemyDef>*>{&g.ENEMIES}; };
    auto mixed = [](const Game& g) { return std::vector<const OrderedMap<std::string, EnemyDef>*>{&g.ENEMIES, &g.ELITES}; };
    auto strong = [](const Game& g) { return std::vector<const OrderedMap<std::string, EnemyDef>*>{&g.ELITES, &g.ULTRAS}; };
    auto late = [](const Game& g) {
        // ULTRAS is listed twice on purpose: one index over three slots then gives it two chances
        // against one for ELITES.
        return std::vector<const OrderedMap<std::string, EnemyDef>*>{&g.ELITES, &g.ULTRAS, &g.ULTRAS};
    };
    // The waves come in pairs close to where the pools change, such as 24 and 26. The waves
    // between the pairs, 25, 40 and 60, are boss waves.
    const Band bands[] = {{1, base}, {24, base}, {26, mixed}, {39, mixed}, {41, strong}, {59, strong}, {61, late}, {99, late}};
    for (const auto& band : bands) {
        t.g.enemies.clear();
        t.g.wave = band.wave;
        t.g.rng.seed(77);
        for (int i = 0; i < 20; ++i) spawn_enemy(t.g);
        Rng replay(77);
        const auto pools = band.pools(t.g);
        ASSERT_EQ(t.g.enemies.size(), 20u);
        for (const Enemy& e : t.g.enemies) {
            const auto* table = pools[replay.index(pools.size())];
            const std::string key = table->entry(replay.index(table->size())).first;
            // The draws stand in separate statements to fix their order; as arguments of one call
            // they could be evaluated in any order and the replay would drift.
            const double x = static_cast<double>(replay.randint(50, 910));
            const double y = static_cast<double>(replay.randint(40, 200));
            const double timer = replay.random() * table->at(key).delay;
            EXPECT_EQ(e.type, key) << "wave " << band.wave;
            EXPECT_EQ(e.x, x);
            EXPECT_EQ(e.y, y);
            EXPECT_EQ(e.timer, timer);
        }
    }
}

TEST(Waves, LateWavesFieldUltrasTwiceAsOftenAsElites) {
    WaveGame t(70);
    int ultras = 0;
    const int n = 3000;
    for (int i = 0; i < n; ++i) spawn_enemy(t.g);
    for (const Enemy& e : t.g.enemies) ultras += e.type.ends_with("++");
    // For 3000 independent picks at 2/3 the standard deviation is about 0.0086, so the margin of
    // 0.03 is roughly 3.5 deviations.
    EXPECT_NEAR(ultras / double(n), 2.0 / 3.0, 0.03);
}

TEST(Waves, SpawnedEnemyCopiesItsKindAndScalesToTheWave) {
    WaveGame t(50);
    t.g.rng.seed(5);
    spawn_enemy(t.g, "H++");
    ASSERT_EQ(t.g.enemies.size(), 1u);
    const Enemy& e = t.g.enemies[0];
    const EnemyDef& d = t.g.ULTRAS.at("H++");
    Rng replay(5);
    const long long x = replay.randint(50, 910);
    const long long y = replay.randint(40, 200);
    EXPECT_EQ(e.x, static_cast<double>(x));
    EXPECT_EQ(e.y, static_cast<double>(y));
    // The movement target starts at the spawn point, so the target coordinates equal the drawn
    // integers.
    EXPECT_EQ(e.tx, x);
    EXPECT_EQ(e.ty, y);
    EXPECT_EQ(e.timer, replay.random() * d.delay) << "timer is drawn last, against the unscaled delay";
    EXPECT_EQ(e.type, "H++");
    EXPECT_EQ(e.name, "Harpy++");
    EXPECT_EQ(e.char_, "H+");
    EXPECT_EQ(e.color, d.color);
    EXPECT_EQ(e.pat, d.pat);
    EXPECT_EQ(e.ai, AI::CHASE);
    EXPECT_EQ(e.ai_t, 0.0);
    EXPECT_EQ(e.hp, hp_scale(t.g, 6));
    EXPECT_EQ(e.max_hp, e.hp);
    // At wave 50 the delay factor is 1 - 0.3 = 0.7 and the speed factor 1 + 0.6 = 1.6. The timer
    // above was checked against the delay before this scaling.
    EXPECT_NEAR(e.delay, 0.93 * 0.7, 1e-12);
    EXPECT_NEAR(e.spd, 3.1 * 1.6, 1e-12);
    EXPECT_EQ(e.burn_until, 0.0);
    EXPECT_EQ(e.slow_until, 0.0);
    EXPECT_EQ(e.poison_until, 0.0);
}

TEST(Waves, SpawnPositionsStayInTheirRanges) {
    // The height plays no part: a low window can get enemies below its bottom edge.
    struct Case { int width; int height; int lo; int hi; };
    // The x range runs from 50 to width - 50, and the upper end is not allowed below 50. Width 80
    // would give 30 and so becomes 50, a single position; width 101 gives 50 to 51.
    for (auto c : {Case{960, 540, 50, 910}, Case{80, 540, 50, 50}, Case{100, 540, 50, 50}, Case{101, 540, 50, 51},
                   Case{960, 120, 50, 910}}) {
        // Wave 3 draws from the base pool alone, so looking up the type in ENEMIES below finds
        // every enemy.
        WaveGame t(3, c.width, c.height);
        for (int i = 0; i < 2000; ++i) spawn_enemy(t.g);
        double lo = 1e9, hi = -1e9, ylo = 1e9, yhi = -1e9;
        for (const Enemy& e : t.g.enemies) {
            lo = std::min(lo, e.x);
            hi = std::max(hi, e.x);
            ylo = std::min(ylo, e.y);
            yhi = std::max(yhi, e.y);
            EXPECT_LT(e.timer, t.g.ENEMIES.at(e.type).delay);
        }
        // Compares the extremes that were really drawn, not just the limits, so the result depends
        // on the random sequence too: with 861 possible x values, changing the number or order of
        // draws can move them.
        EXPECT_EQ(lo, c.lo) << "width " << c.width;
        EXPECT_EQ(hi, c.hi) << "width " << c.width;
        EXPECT_EQ(ylo, 40);
        EXPECT_EQ(yhi, 200);
    }
}

TEST(Waves, BossWaveBringsItsBossAlone) {
    // The odd width shows the boss is centred with whole-number division: 961 / 2 gives 480, not
    // 480.5.
    WaveGame t(5, 961);
    // Set beforehand to show that a boss wave resets the kind left by an earlier wave.
    t.g.current_alt_wave = "HORDE";
    next_wave_spawn(t.g);
    ASSERT_EQ(t.g.bosses.size(), 1u);
    EXPECT_TRUE(t.g.enemies.empty());
    EXPECT_EQ(t.g.current_alt_wave, "");
    EXPECT_EQ(t.sound.plays("boss"), 1);
    EXPECT_EQ(t.sound.plays("wave"), 0);

    const Boss& b = t.g.bosses[0];
    const BossDef& d = t.g.BOSSES.at(5);
    EXPECT_EQ(b.x, 480);
    EXPECT_EQ(b.y, 110);
    EXPECT_EQ(b.tx, 480);
    EXPECT_EQ(b.ty, 110);
    EXPECT_EQ(b.name, "Gatekeeper");
    EXPECT_EQ(b.char_, "A");
    EXPECT_EQ(b.color, d.color);
    EXPECT_EQ(b.hp, 220);
    EXPECT_EQ(b.max_hp, 220);
    EXPECT_EQ(b.pat, PAT::RING);
    EXPECT_EQ(b.delay, 0.9);
    EXPECT_EQ(b.spd, 1.2);
    EXPECT_EQ(b.ai, AI::CIRCLE);
    EXPECT_EQ(b.timer, 0.0);
    EXPECT_EQ(b.phase, 0);
    // Compares addresses, not contents: the boss holds a pointer into the BOSSES table, so the
    // definition has to stay in place while the boss lives.
    EXPECT_EQ(b.phases, &d.ph) << "the boss reads its definition's own phase list";
    EXPECT_FALSE(b.quake);
}

TEST(Waves, PlainWavePlaysTheWaveSound) {
    WaveGame t(7);
    next_wave_spawn(t.g);
    EXPECT_FALSE(t.g.enemies.empty());
    EXPECT_EQ(t.sound.plays("wave"), 1);
    EXPECT_EQ(t.sound.plays("boss"), 0);
}

TEST(Waves, BossHitPointsScaleWithTheWave) {
    const std::map<int, int> hp = {{5, 220},   {10, 384},  {15, 546},  {20, 784},  {25, 1080}, {30, 1408}, {35, 1666},
                                   {40, 2016}, {45, 2432}, {50, 2880}, {55, 3360}, {60, 3872}, {65, 4416}, {70, 5040},
                                   {75, 5700}, {80, 6448}, {85, 7236}, {90, 8175}, {95, 9222}, {100, 10500}};
    // Calls spawn_boss directly, so the hit points are checked without the rest of the wave start.
    // Just the bosses of waves 25 and 50 carry the quake flag.
    for (const auto& [wave, want] : hp) {
        WaveGame t(wave);
        spawn_boss(t.g, wave);
        ASSERT_EQ(t.g.bosses.size(), 1u);
        EXPECT_EQ(t.g.bosses[0].hp, want) << t.g.bosses[0].name;
        EXPECT_EQ(t.g.bosses[0].quake, wave == 25 || wave == 50);
    }
    // Wave 7 has no boss, and asking for one leaves the list empty.
    WaveGame none(7);
    spawn_boss(none.g, 7);
    EXPECT_TRUE(none.g.bosses.empty());
}

TEST(Waves, BossIgnoresDifficulty) {
    WaveGame t(90);
    t.g.settings.difficulty = 3.0;
    next_wave_spawn(t.g);
    ASSERT_EQ(t.g.bosses.size(), 1u);
    // The same value as for wave 90 in the table above, although the difficulty is 3.0 here.
    EXPECT_EQ(t.g.bosses[0].hp, 8175);
}

// SWARM, ELITES and SNIPERS waves draw, for each enemy in turn, its key and then the spawn's own
// draws (x, y, timer): replaying the seed with that order gives every enemy exactly.
TEST(Waves, AlternativeWavesDrawKeyThenPlaceThenTimerPerEnemy) {
    struct Kind { const char* name; double lo, hi; std::vector<std::string> keys; };
    TestGame probe;
    std::vector<std::string> elites;
    // The game picks an elite by its index, so the keys must be listed in table order for the
    // replay to name the same one.
    for (std::size_t i = 0; i < probe.g.ELITES.size(); ++i) elites.push_back(probe.g.ELITES.entry(i).first);
    const Kind kinds[] = {{"SWARM", 0.0, 0.22, {"E", "H", "R"}}, {"ELITES", 0.22, 0.38, elites},
                          {"SNIPERS", 0.38, 0.5, {"S", "C"}}};
    for (const Kind& k : kinds) {
        // The first seed whose roll picks this kind.
        std::uint64_t seed = 1;
        // Needs no upper limit: the narrowest range is 0.12 wide, so a matching seed turns up
        // after a few tries.
        for (;; ++seed) {
            Rng r(seed);
            const double roll = r.random();
            if (roll >= k.lo && roll < k.hi) break;
        }
        TestGame t;
        t.g.enemies.clear();
        t.g.bosses.clear();
        t.g.wave = 1;
        t.g.rng.seed(seed);
        next_wave_spawn(t.g);
        ASSERT_EQ(t.g.current_alt_wave, k.name);
        ASSERT_FALSE(t.g.enemies.empty());
        Rng replay(seed);
        // The value is thrown away, but the call is needed to put the replay at the first enemy's
        // key.
        replay.random();  // the roll
        for (const Enemy& e : t.g.enemies) {
            const std::string& key = k.keys[replay.index(k.keys.size())];
            const double x = static_cast<double>(replay.randint(50, 910));
            const double y = static_cast<double>(replay.randint(40, 200));
            const double delay = t.g.ENEMIES.contains(key) ? t.g.ENEMIES.at(key).delay : t.g.ELITES.at(key).delay;
            const double timer = replay.random() * delay;
            EXPECT_EQ(e.type, key) << k.name;
            EXPECT_EQ(e.x, x) << k.name;
            EXPECT_EQ(e.y, y) << k.name;
            EXPECT_EQ(e.timer, timer) << k.name;
        }
        // Both generators must now stand at the same point. One extra or missing draw in the game
        // would make the next values differ even if all enemies matched.
        EXPECT_EQ(t.g.rng.random(), replay.random()) << k.name << ": nothing else was drawn";
    }
}
