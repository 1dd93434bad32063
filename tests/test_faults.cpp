// The game under faults: sound that fails the way SDL_mixer fails, the fallback face drawing the
// real screens, a window shrunk to 1 × 1 and back, and frames of zero and of several seconds.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "platform/sound/sdl_sound.h"
#include "platform_fixture.h"
#include "soak_run.h"
#include "test_game.h"

using namespace brakka;
using namespace brakka::testing;

namespace {

// A Sound that fails the way SDL_mixer reports failure, never by throwing: a chunk that could not
// be made leaves nothing under its name, a play finds no free channel, nothing is ever playing.
class FailingMixer final : public Sound {
public:
    enum class Fault {
        NoChunks,    // every load fails (out of memory, unsupported format)
        NoChannels,  // chunks load, but every play finds all channels busy
        LostMidRun,  // all works until the device goes away; then everything fails
    };
    explicit FailingMixer(Fault f) : fault_(f) {}
    void lose_device() { lost_ = true; }

    void load(std::string_view name, const std::vector<std::int16_t>&) override {
        if (fault_ == Fault::NoChunks || lost_) {
            ++faults;
            return;
        }
        chunks_.insert(std::string(name));
    }
    void set_volume(std::string_view name, double) override {
        if (!has(name)) ++faults;
    }
    void play(std::string_view name) override { attempt(name); }
    void play_loop(std::string_view name) override { attempt(name); }
    void stop(std::string_view name) override {
        if (!has(name)) ++faults;
    }
    bool any_playing() override { return false; }

    long faults = 0;   // failures handed back to the game
    long sounded = 0;  // plays that reached a channel
    long attempts = 0;

private:
    bool has(std::string_view name) const { return !lost_ && chunks_.count(std::string(name)); }
    void attempt(std::string_view name) {
        ++attempts;
        if (has(name) && fault_ != Fault::NoChannels)
            ++sounded;
        else
            ++faults;
    }
    Fault fault_;
    bool lost_ = false;
    std::set<std::string> chunks_;
};

// Plays `frames` frames with the bot and the durable player; returns the first broken invariant.
std::string play(Headless& h, Bot& bot, long frames) {
    for (long f = 0; f < frames; ++f) {
        make_durable(h.g);
        const Bot::Input in = bot.next(h.g);
        h.frame(in.events, in.held);
        if (std::string bad = check_invariants(h.g); !bad.empty()) return "frame " + std::to_string(f) + ": " + bad;
    }
    return "";
}

TEST(SoundFaults, EveryFailureOfTheMixerLeavesTheGamePlayableAndSilent) {
    struct Case {
        const char* what;
        FailingMixer::Fault fault;
        bool lose_after_start;
    };
    for (const Case& c : {Case{"no chunk can be made", FailingMixer::Fault::NoChunks, false},
                          Case{"no channel is ever free", FailingMixer::Fault::NoChannels, false},
                          Case{"the device goes away mid-run", FailingMixer::Fault::LostMidRun, true}}) {
        SCOPED_TRACE(c.what);
        FailingMixer mixer(c.fault);
        Headless h(21, &mixer);
        Bot bot(5);
        h.start_run();
        ASSERT_EQ(h.g.state, GS::GAME);
        if (c.lose_after_start) {
            ASSERT_EQ(play(h, bot, 600), "");
            EXPECT_GT(mixer.sounded, 0) << "the device worked before it went away";
            mixer.lose_device();
        }
        const long sounded_before = mixer.sounded, faults_before = mixer.faults;
        const int wave_before = h.g.wave;
        ASSERT_EQ(play(h, bot, 4000), "");
        EXPECT_EQ(h.g.state, GS::GAME);
        EXPECT_GE(h.g.wave, wave_before + 2) << "the run stalled";
        EXPECT_EQ(mixer.sounded, sounded_before) << "a sound reached a channel";
        EXPECT_GT(mixer.faults, faults_before + 50) << "the faults were hardly exercised";
        // The pause, the settings screen with its volume changes, and back into the run.
        h.frame({Event::key_down(Key::Escape), Event::key_down(Key::S)}, {});
        ASSERT_EQ(h.g.state, GS::SETTINGS);
        h.frame({Event::key_down(Key::Right), Event::key_down(Key::Down), Event::key_down(Key::Return),
                 Event::key_down(Key::Escape)},
                {});
        h.frame({Event::key_down(Key::Escape)}, {});
        EXPECT_EQ(h.g.state, GS::GAME);
        EXPECT_EQ(mixer.sounded, sounded_before);
    }
}

using SdlFaults = brakka::testing::NoFrontEnd;

// Lit pixels in a region: text drawn there shows.
int lit(SdlCanvas& c, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h && y < c.height(); ++y)
        for (int x = x0; x < x0 + w && x < c.width(); ++x) n += c.pixel_colour(x, y).r > 100 ? 1 : 0;
    return n;
}

TEST_F(SdlFaults, WithoutTheEmbeddedFaceEveryScreenStillDrawsThroughTheFallback) {
    FontSet fonts(/*force_fallback=*/true);
    ASSERT_TRUE(fonts.using_fallback());
    SdlCanvas canvas(960, 540, fonts);
    ManualClock clock;
    SdlSound sound(/*force_fail=*/true);
    Game g(clock, canvas, sound, 8);
    startup(g);
    auto frame = [&](std::vector<Event> ev, HeldKeys held = {}) {
        clock.advance(FRAME_DT);
        iterate(g, ev, held);
    };
    frame({});
    EXPECT_GT(lit(canvas, 430, 118, 160, 40), 40) << "no title in the menu";
    // Bestiary, achievements (with their dashes, ticks and squares), settings, then a run.
    for (int entry : {2, 3, 1}) {
        g.menu_idx = entry;
        frame({Event::key_down(Key::Return)});
        EXPECT_NE(g.state, GS::MENU);
        EXPECT_GT(lit(canvas, 0, 0, 960, 540), 100) << "screen " << entry << " drew no text";
        frame({Event::key_down(Key::Escape)});
        ASSERT_EQ(g.state, GS::MENU);
    }
    g.menu_idx = 0;
    frame({Event::key_down(Key::Return)});
    Bot bot(3);
    for (int i = 0; i < 600; ++i) {
        make_durable(g);
        const Bot::Input in = bot.next(g);
        frame(in.events, in.held);
        ASSERT_EQ(check_invariants(g), "") << "frame " << i;
    }
    frame({Event::key_down(Key::Escape)});
    EXPECT_EQ(g.state, GS::PAUSE);
    EXPECT_GT(lit(canvas, 420, 190, 200, 40), 20) << "no PAUSED title";
}

// The real frame: the surface is made again at 1 × 1 and back, with the run going on throughout.
TEST_F(SdlFaults, AWindowShrunkToOnePixelAndBackKeepsTheRun) {
    FontSet fonts;
    SdlCanvas canvas(960, 540, fonts);
    ManualClock clock;
    SilentSound sound;
    Game g(clock, canvas, sound, 13);
    startup(g);
    Bot bot(17);
    auto frame = [&](std::vector<Event> ev, HeldKeys held) {
        clock.advance(FRAME_DT);
        iterate(g, ev, held);
        ASSERT_EQ(check_invariants(g), "");
    };
    frame({Event::key_down(Key::Return)}, {});
    for (int i = 0; i < 300; ++i) {
        make_durable(g);
        const Bot::Input in = bot.next(g);
        frame(in.events, in.held);
    }
    const int wave = g.wave;
    const long long score = g.player.score;
    frame({Event::resize(1, 1)}, held_of({Key::D, Key::S}));
    EXPECT_EQ(canvas.width(), 1);
    EXPECT_EQ(g.state, GS::GAME);
    EXPECT_EQ(g.player.x, 10.0) << "a frame under 20 pixels puts the player at 10";
    EXPECT_EQ(g.player.y, 10.0);
    // A wave begins in the tiny window: its enemies spawn at the collapsed x range.
    g.enemies.clear();
    g.bosses.clear();
    frame({}, {});
    ASSERT_EQ(g.wave, wave + 1);
    for (const Enemy& e : g.enemies) EXPECT_EQ(e.x, 50.0);
    for (const Boss& b : g.bosses) EXPECT_EQ(b.x, 0.0);
    for (int i = 0; i < 120; ++i) {
        make_durable(g);
        const Bot::Input in = bot.next(g);
        frame(in.events, in.held);
    }
    EXPECT_GT(g.wave, wave);
    EXPECT_GE(g.player.score, score);
    frame({Event::resize(960, 540)}, held_of({Key::D}));
    EXPECT_EQ(canvas.width(), 960);
    EXPECT_EQ(g.state, GS::GAME);
    const double x = g.player.x;
    frame({}, held_of({Key::D}));
    EXPECT_EQ(g.player.x, x + 5) << "the player moves freely again";
    for (int i = 0; i < 300; ++i) {
        make_durable(g);
        const Bot::Input in = bot.next(g);
        frame(in.events, in.held);
    }
    EXPECT_EQ(g.state, GS::GAME);
}

// A run in full swing: enemies firing, bullets in flight, an invulnerability window running.
Headless& busy_run(std::unique_ptr<Headless>& slot) {
    slot = std::make_unique<Headless>(31);
    Headless& h = *slot;
    h.start_run();
    Bot bot(9);
    for (int i = 0; i < 240; ++i) {
        make_durable(h.g);
        const Bot::Input in = bot.next(h.g);
        h.frame(in.events, in.held);
    }
    // Nothing dies in the frame under test, and nothing moves enemies but their own legs.
    for (Enemy& e : h.g.enemies) e.hp = e.max_hp = 1'000'000;
    h.g.melee_swings.clear();
    h.g.player.bhole.reset();
    h.g.player.effects = {};
    h.g.player.inv = 0.3;
    return h;
}

// A frame of 0 s changes nothing measured in seconds: timers, lifetimes, invulnerability. What it
// does move is what moves per frame: bullets by one velocity step, enemies by at most their speed.
TEST(FrameTimeFaults, AZeroSecondFrameMovesOnlyWhatMovesPerFrame) {
    std::unique_ptr<Headless> slot;
    Headless& h = busy_run(slot);
    Game& g = h.g;
    ASSERT_FALSE(g.enemies.empty());
    ASSERT_FALSE(g.bullets.empty()) << "the scenario should have bullets in flight";
    const std::vector<Bullet> bullets = g.bullets;
    const std::vector<Enemy> enemies = g.enemies;
    const std::vector<Boss> bosses = g.bosses;
    const double px = g.player.x, py = g.player.y;
    make_durable(g);
    h.frame({}, {}, 0.0);
    ASSERT_EQ(check_invariants(g), "");
    EXPECT_EQ(g.dt, 0.0);
    EXPECT_EQ(g.player.inv, 0.3);
    EXPECT_EQ(g.player.x, px);
    EXPECT_EQ(g.player.y, py);

    // Removal keeps order, so every surviving bullet matches a later-or-equal earlier one.
    std::size_t j = 0;
    for (const Bullet& b : g.bullets) {
        while (j < bullets.size() && !(bullets[j].x + bullets[j].dx == b.x && bullets[j].y + bullets[j].dy == b.y))
            ++j;
        ASSERT_LT(j, bullets.size()) << "a bullet at (" << b.x << "," << b.y << ") did not move by one plain step";
        EXPECT_EQ(b.ttl, bullets[j].ttl) << "a bullet aged in a frame of no time";
        ++j;
    }
    ASSERT_EQ(g.enemies.size(), enemies.size());
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const Enemy& a = enemies[i];
        const Enemy& b = g.enemies[i];
        EXPECT_EQ(b.timer, a.timer) << "enemy " << i;
        EXPECT_EQ(b.ai_t, a.ai_t) << "enemy " << i;
        EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), a.spd + 1e-9) << "enemy " << i << " moved more than its speed";
    }
    ASSERT_EQ(g.bosses.size(), bosses.size());
    for (std::size_t i = 0; i < bosses.size(); ++i) EXPECT_EQ(g.bosses[i].timer, bosses[i].timer);
}

// A frame of 5 s (the machine stalled) is one frame: every timer fires at most once, everything
// that lives less than 5 s is gone, and nothing turns non-finite.
TEST(FrameTimeFaults, AFiveSecondFrameIsOneFrameNotAFlood) {
    std::unique_ptr<Headless> slot;
    Headless& h = busy_run(slot);
    Game& g = h.g;
    ASSERT_FALSE(g.enemies.empty());
    const std::size_t ebullets = g.ebullets.size();
    const std::size_t shooters = g.enemies.size() + g.bosses.size();
    const int wave = g.wave;
    make_durable(g);
    h.frame({}, held_of({Key::Up}), 5.0);
    ASSERT_EQ(check_invariants(g), "");
    EXPECT_EQ(g.player.inv, 0.0);
    EXPECT_TRUE(g.bullets.empty()) << "player bullets live 2 s";
    EXPECT_TRUE(g.melee_swings.empty());
    for (const Enemy& e : g.enemies) EXPECT_LE(e.timer, e.delay) << "an enemy's fire timer ran past its delay";
    for (const Boss& b : g.bosses) EXPECT_LE(b.timer, b.delay);
    // One volley per shooter at most; the largest pattern has fewer than 40 bullets.
    EXPECT_LE(g.ebullets.size(), ebullets + 40 * shooters);
    EXPECT_GE(g.wave, wave);
    EXPECT_EQ(g.state, GS::GAME);
    // And play goes on normally after it.
    Bot bot(2);
    ASSERT_EQ(play(h, bot, 300), "");
    EXPECT_EQ(g.state, GS::GAME);
}

}  // namespace
