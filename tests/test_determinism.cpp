// The same seed, clock and keys replay a run exactly, frame by frame; the run digest sees every
// part of the run; the digest sequence of a fixed scenario is written out for comparing builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/digest.h"
#include "soak_run.h"

using namespace brakka;
using namespace brakka::testing;

namespace {

// One frame of the scripted scenario for game a; the same input goes to every game.
struct ScenarioStep {
    std::vector<Event> events;
    HeldKeys held;
    double dt;
};

// A bot drives the run; on top of it the window is resized now and then, the frame time wobbles
// and one long frame comes along.
class Scenario {
public:
    explicit Scenario(std::uint64_t seed) : bot_(seed) {}
    ScenarioStep next(const Game& g, long frame) {
        Bot::Input in = bot_.next(g);
        ScenarioStep s{std::move(in.events), in.held, FRAME_DT};
        if (frame % 700 == 350) s.events.push_back(Event::resize(640, 360));
        if (frame % 700 == 0) s.events.push_back(Event::resize(960, 540));
        if (frame % 97 == 0) s.dt = 1.0 / 30.0;
        if (frame == 1234) s.dt = 2.5;
        return s;
    }

private:
    Bot bot_;
};

// Plays the scenario from the title menu; calls `each` with the frame number after every frame.
void play_scenario(Headless& h, std::uint64_t bot_seed, long frames, const std::function<void(long)>& each) {
    Scenario sc(bot_seed);
    h.start_run();
    each(0);
    for (long f = 1; f <= frames; ++f) {
        make_durable(h.g);
        ScenarioStep s = sc.next(h.g, f);
        h.frame(s.events, s.held, s.dt);
        each(f);
    }
}

TEST(Determinism, SameSeedClockAndInputReplayTheRunFrameByFrame) {
    Headless a(4242), b(4242);
    ASSERT_EQ(run_digest(a.g), run_digest(b.g)) << "start-up already differs";
    Scenario sc(77);
    a.start_run();
    b.start_run();
    std::set<std::uint64_t> distinct;
    for (long f = 1; f <= 6000; ++f) {
        make_durable(a.g);
        make_durable(b.g);
        ScenarioStep s = sc.next(a.g, f);
        a.frame(s.events, s.held, s.dt);
        b.frame(s.events, s.held, s.dt);
        const std::uint64_t da = run_digest(a.g), db = run_digest(b.g);
        ASSERT_EQ(da, db) << "the runs part at frame " << f << " (wave " << a.g.wave << " / " << b.g.wave
                          << ", player " << a.g.player.x << "," << a.g.player.y << " / " << b.g.player.x << ","
                          << b.g.player.y << ", enemies " << a.g.enemies.size() << " / " << b.g.enemies.size() << ")";
        distinct.insert(da);
    }
    EXPECT_GE(a.g.wave, 3) << "the scenario should get past the first waves";
    EXPECT_GT(distinct.size(), 5000u) << "the digest hardly changes while the run moves";
}

TEST(Determinism, ADifferentSeedGivesADifferentRun) {
    Headless a(1), b(2);
    a.start_run();
    b.start_run();
    EXPECT_NE(run_digest(a.g), run_digest(b.g));
}

// Each change, however small, must change the digest: a field the digest missed would let two
// diverging runs pass as equal.
TEST(Determinism, DigestSeesEveryPartOfTheRun) {
    Headless h(9);
    h.start_run();
    Game& g = h.g;
    g.bullets.push_back(Bullet{});
    g.ebullets.push_back(EnemyBullet{});
    g.ppick.push_back(Pickup{});
    g.apick.push_back(Pickup{});
    g.hearts.push_back(Pickup{});
    g.melee_swings.push_back(MeleeSwing{});
    g.player.shockwaves.push_back(Shockwave{});
    g.player.decoys.push_back(Decoy{});
    g.player.turrets.push_back(Turret{});
    g.player.actives.set("X", ActiveCooldown{});
    ASSERT_FALSE(g.enemies.empty());
    if (g.bosses.empty()) g.bosses.push_back(Boss{});

    struct Case {
        const char* what;
        std::function<void(Game&)> change;
    };
    const std::vector<Case> cases = {
        {"player x by one ulp", [](Game& x) { x.player.x = std::nextafter(x.player.x, 1e9); }},
        {"player hp", [](Game& x) { x.player.hp -= 1; }},
        {"player effects", [](Game& x) { x.player.effects.insert(Effect::burn); }},
        {"weapon reserve", [](Game& x) { x.player.weapon.reserve -= 1; }},
        {"melee weapon", [](Game& x) { x.player.melee.name = "sword"; }},
        {"owned weapons", [](Game& x) { x.player.owned_weapons.insert("laser"); }},
        {"active cooldown", [](Game& x) { x.player.actives.at("X").last_t = 5; }},
        {"black hole", [](Game& x) { x.player.bhole = BlackHole{1, 2, 3}; }},
        {"shield", [](Game& x) { x.player.shield_active = !x.player.shield_active; }},
        {"shockwave", [](Game& x) { x.player.shockwaves[0].duration += 1; }},
        {"decoy", [](Game& x) { x.player.decoys[0].until += 1; }},
        {"turret", [](Game& x) { x.player.turrets[0].t += 1; }},
        {"bullet ttl by one ulp", [](Game& x) { x.bullets[0].ttl = std::nextafter(x.bullets[0].ttl, 9.0); }},
        {"bullet flag", [](Game& x) { x.bullets[0].pierce = true; }},
        {"enemy bullet dx", [](Game& x) { x.ebullets[0].dx += 1; }},
        {"enemy timer by one ulp", [](Game& x) { x.enemies[0].timer = std::nextafter(x.enemies[0].timer, 9.0); }},
        {"enemy behaviour", [](Game& x) { x.enemies[0].ai = x.enemies[0].ai == AI::SPECIAL ? AI::CHASE : AI::SPECIAL; }},
        {"enemy order", [](Game& x) { x.enemies.push_back(x.enemies.front()); x.enemies.erase(x.enemies.begin()); }},
        {"boss phase", [](Game& x) { x.bosses[0].phase += 1; }},
        {"boss hp", [](Game& x) { x.bosses[0].hp -= 1; }},
        {"passive pickup key", [](Game& x) { x.ppick[0].key = "DMG1"; }},
        {"active pickup position", [](Game& x) { x.apick[0].y += 1; }},
        {"heart position", [](Game& x) { x.hearts[0].x += 1; }},
        {"melee swing ttl", [](Game& x) { x.melee_swings[0].ttl -= 0.01; }},
        {"wave", [](Game& x) { x.wave += 1; }},
        {"alternative wave", [](Game& x) { x.current_alt_wave += "X"; }},
        {"screen state", [](Game& x) { x.state = GS::PAUSE; }},
        {"achievement", [](Game& x) { x.ACHIEVEMENTS.entry(0).second.unlocked = !x.ACHIEVEMENTS.entry(0).second.unlocked; }},
        {"toast", [](Game& x) { x.ach_toasts.push_back(Toast{"t", 1}); }},
        {"difficulty", [](Game& x) { x.settings.difficulty += 0.25; }},
        {"bestiary tab", [](Game& x) { x.tab_idx += 1; }},
        {"damage mark", [](Game& x) { x.took_damage_this_wave = !x.took_damage_this_wave; }},
        {"one random draw", [](Game& x) { (void)x.rng.random(); }},
    };
    ASSERT_FALSE(g.ACHIEVEMENTS.empty());
    for (const Case& c : cases) {
        Headless fresh(9);
        // The same starting point each time: rebuild the state above on a fresh game.
        fresh.start_run();
        Game& x = fresh.g;
        x.bullets = g.bullets;
        x.ebullets = g.ebullets;
        x.ppick = g.ppick;
        x.apick = g.apick;
        x.hearts = g.hearts;
        x.melee_swings = g.melee_swings;
        x.player = g.player;
        x.bosses = g.bosses;
        ASSERT_EQ(run_digest(x), run_digest(g)) << "setting up for " << c.what;
        c.change(x);
        EXPECT_NE(run_digest(x), run_digest(g)) << "the digest misses a change of " << c.what;
    }
}

// The fixed scenario whose digest sequence two builds must agree on. With BRAKKA_DIGEST_OUT set,
// the sequence goes to that file, one "frame digest" line per frame (tests/digest_sequence.cmake
// compares the sanitizer build's with the Release build's).
TEST(DigestSequence, FixedScenario) {
    Headless h(2024);
    std::vector<std::uint64_t> seq;
    play_scenario(h, 31, 4000, [&](long) { seq.push_back(run_digest(h.g)); });
    EXPECT_GE(h.g.wave, 3);
    if (const char* out = std::getenv("BRAKKA_DIGEST_OUT"); out && *out) {
        std::ofstream f(out);
        ASSERT_TRUE(f) << out;
        for (std::size_t i = 0; i < seq.size(); ++i) f << i << ' ' << std::hex << seq[i] << std::dec << '\n';
        ASSERT_TRUE(f.good());
    }
}

}  // namespace
