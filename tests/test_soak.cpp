// Whole runs from "Start" to "VICTORY!", played by a bot through the main-loop iteration, with
// the run's invariants checked after every frame.
//
// Three seeds, each with the default settings and with the hardest ones, run in the ordinary
// build. Under AddressSanitizer (the sanitizer build of ./test.sh) only seed 1 runs and the
// others skip, since the sanitizers slow the soak several times; BRAKKA_SOAK_ALL_SEEDS=1 runs all
// of them there too.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "soak_run.h"

#if defined(__SANITIZE_ADDRESS__)
#define BRAKKA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRAKKA_UNDER_ASAN 1
#endif
#endif
#ifndef BRAKKA_UNDER_ASAN
#define BRAKKA_UNDER_ASAN 0
#endif

using namespace brakka;
using namespace brakka::testing;

namespace {

constexpr long MAX_FRAMES = 2'000'000;        // about nine hours of play: a run that long is stuck
constexpr long MAX_FRAMES_PER_WAVE = 36'000;  // ten minutes of play on one wave

struct SoakStats {
    long frames = 0;
    int max_wave = 0;
    int bosses_beaten = 0;
    std::set<std::pair<int, int>> boss_phases;  // (wave, phase index) seen alive
    std::set<std::string> alt_kinds;
    std::size_t peak_enemies = 0, peak_ebullets = 0, peak_bullets = 0;
    int passives_taken = 0, actives_taken = 0, hearts_taken = 0;
    bool victory_score = false;  // "VICTORY!" and the score drawn after the last wave
    std::string failure;
};

std::string field_summary(const Game& g) {
    std::ostringstream os;
    os << "wave " << g.wave << " alt '" << g.current_alt_wave << "' player (" << g.player.x << "," << g.player.y
       << ") hp " << g.player.hp << "; enemies:";
    for (std::size_t i = 0; i < g.enemies.size() && i < 8; ++i)
        os << " " << g.enemies[i].type << "@(" << g.enemies[i].x << "," << g.enemies[i].y << ") hp "
           << g.enemies[i].hp;
    for (const Boss& b : g.bosses) os << " boss " << b.name << " hp " << b.hp << " phase " << b.phase;
    return os.str();
}

// The settings a run is played with: the defaults, or the hardest difficulty (the largest waves)
// with auto-fire off and the music silent.
enum class Profile { Default, Hardest };

SoakStats play_whole_run(std::uint64_t seed, Profile profile) {
    SoakStats st;
    Headless h(seed);
    Bot bot(seed * 7919 + 1);
    if (profile == Profile::Hardest) {
        h.g.settings.difficulty = 3.0;
        h.g.settings.autofire = false;
        h.g.settings.music_on = false;
    }
    h.start_run();
    if (h.g.state != GS::GAME) {
        st.failure = "Start did not begin a run";
        return st;
    }
    long wave_started = 0;
    while (st.frames < MAX_FRAMES) {
        Game& g = h.g;
        make_durable(g);
        const Bot::Input in = bot.next(g);
        const int wave_before = g.wave;
        const std::size_t pp = g.ppick.size(), ap = g.apick.size(), hp = g.hearts.size();
        const std::size_t bosses_before = g.bosses.size();
        h.frame(in.events, in.held);
        ++st.frames;

        if (std::string bad = check_invariants(g); !bad.empty()) {
            st.failure = "frame " + std::to_string(st.frames) + ": " + bad + " | " + field_summary(g);
            return st;
        }
        if (g.wave < wave_before) {
            st.failure = "wave went back from " + std::to_string(wave_before) + " to " + std::to_string(g.wave);
            return st;
        }
        // Pickups never expire, so a list that shrank lost what the player took.
        if (g.ppick.size() < pp) st.passives_taken += static_cast<int>(pp - g.ppick.size());
        if (g.apick.size() < ap) st.actives_taken += static_cast<int>(ap - g.apick.size());
        if (g.hearts.size() < hp) st.hearts_taken += static_cast<int>(hp - g.hearts.size());
        for (const Boss& b : g.bosses) st.boss_phases.insert({g.wave, b.phase});
        if (g.wave != wave_before) {
            if (wave_before % 5 == 0 && wave_before > 0 && bosses_before > 0) ++st.bosses_beaten;
            wave_started = st.frames;
            if (!g.current_alt_wave.empty()) st.alt_kinds.insert(g.current_alt_wave);
        }
        st.max_wave = std::max(st.max_wave, g.wave);
        st.peak_enemies = std::max(st.peak_enemies, g.enemies.size());
        st.peak_ebullets = std::max(st.peak_ebullets, g.ebullets.size());
        st.peak_bullets = std::max(st.peak_bullets, g.bullets.size());

        if (g.state == GS::WIN) {
            // The overlay comes from the next iteration on.
            h.canvas.keep = true;
            h.frame({}, {});
            st.victory_score = h.canvas.find_text("VICTORY!") &&
                               h.canvas.find_text("Score: " + std::to_string(g.player.score));
            return st;
        }
        if (g.state == GS::OVER) {
            st.failure = "the durable player lost at frame " + std::to_string(st.frames) + ": " + field_summary(g);
            return st;
        }
        if (st.frames - wave_started > MAX_FRAMES_PER_WAVE) {
            st.failure = "stuck on one wave for " + std::to_string(MAX_FRAMES_PER_WAVE) + " frames: " + field_summary(g);
            return st;
        }
    }
    st.failure = "no victory after " + std::to_string(MAX_FRAMES) + " frames";
    return st;
}

class WholeRun : public ::testing::TestWithParam<std::tuple<std::uint64_t, Profile>> {};

TEST_P(WholeRun, ReachesVictoryThroughEveryWaveBossPhaseAndAlternativeWave) {
    const auto [seed, profile] = GetParam();
    const char* all = std::getenv("BRAKKA_SOAK_ALL_SEEDS");
    if (BRAKKA_UNDER_ASAN && seed != 1 && !(all && *all == '1'))
        GTEST_SKIP() << "one seed is enough under the sanitizers (BRAKKA_SOAK_ALL_SEEDS=1 runs all)";

    const SoakStats st = play_whole_run(seed, profile);
    ASSERT_TRUE(st.failure.empty()) << "seed " << seed << ": " << st.failure;

    std::printf("soak seed %llu%s: %ld frames, wave %d, %d bosses beaten, %zu boss phases, alt kinds %zu, "
                "taken %d passives %d actives %d hearts; peaks %zu enemies %zu enemy bullets %zu bullets\n",
                static_cast<unsigned long long>(seed), profile == Profile::Hardest ? " (hardest)" : "", st.frames, st.max_wave, st.bosses_beaten,
                st.boss_phases.size(), st.alt_kinds.size(), st.passives_taken, st.actives_taken, st.hearts_taken, st.peak_enemies,
                st.peak_ebullets, st.peak_bullets);

    EXPECT_EQ(st.max_wave, 101);
    EXPECT_TRUE(st.victory_score);
    EXPECT_EQ(st.bosses_beaten, 20);
    for (int w = 5; w <= 100; w += 5)
        for (int ph = 0; ph < 3; ++ph)
            EXPECT_TRUE(st.boss_phases.count({w, ph})) << "boss of wave " << w << " never seen in phase " << ph + 1;
    EXPECT_EQ(st.alt_kinds, (std::set<std::string>{"SWARM", "ELITES", "SNIPERS", "HORDE"}));
    EXPECT_GT(st.passives_taken, 0);
    EXPECT_GT(st.actives_taken, 0);
    EXPECT_GT(st.hearts_taken, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeRun,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u),
                                            ::testing::Values(Profile::Default, Profile::Hardest)),
                         [](const auto& info) {
                             return "seed" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == Profile::Hardest ? "_hardest" : "_default");
                         });

}  // namespace
