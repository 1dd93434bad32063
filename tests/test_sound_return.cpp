// The audio output going away and coming back: silence meanwhile, a retry on the interval and
// not before, the clips loaded again for the new device, the music back if it is on.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/recording_canvas.h"
#include "game/game.h"
#include "platform/sound/sdl_sound.h"
#include "platform/desktop/window.h"
#include "platform_fixture.h"
#include "scoped_env.h"
#include "shell/shell.h"

using namespace brakka;

namespace {

// The real output, which can be told to stay away, counting what it is asked to do.
class FlakyOutput final : public MixerOutput {
public:
    struct Counts {
        std::atomic<bool> refuse{false};
        std::atomic<int> opens{0}, closes{0};
    };
    explicit FlakyOutput(Counts& c) : c_(c) {}
    bool open() override {
        ++c_.opens;
        return !c_.refuse && real_.open();
    }
    void close() override {
        ++c_.closes;
        real_.close();
    }

private:
    Counts& c_;
    SdlMixerOutput real_;
};

class StillClock final : public PacerClock {
public:
    std::uint64_t now_ns() override { return t; }
    void sleep_until_ns(std::uint64_t deadline) override { t = deadline; }
    std::uint64_t t = 5'000'000'000;
};

// Services the sound until its background close or open has been collected.
void settle(SdlSound& s) {
    for (int i = 0; i < 20000 && s.working(); ++i) {
        s.service();
        if (s.working()) SDL_Delay(1);
    }
    ASSERT_FALSE(s.working()) << "the background close or open never finished";
}

// The chunk playing on some channel with this many bytes, if any.
const Mix_Chunk* playing_chunk_of_length(std::size_t bytes) {
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        const Mix_Chunk* c = Mix_Playing(ch) ? Mix_GetChunk(ch) : nullptr;
        if (c && c->alen == bytes) return c;
    }
    return nullptr;
}

int mix_volume(double v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

class SoundReturn : public brakka::testing::NoFrontEnd {
protected:
    void TearDown() override {
        EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr) << "the audio driver was left up";
        NoFrontEnd::TearDown();
    }
    std::unique_ptr<SdlSound> make_sound() { return std::make_unique<SdlSound>(std::make_unique<FlakyOutput>(counts), clock); }
    // Loses the device, lets the background close finish, and checks nothing is tried before
    // the interval is over.
    void lose_and_wait_out_the_interval(SdlSound& s) {
        s.device_removed();
        EXPECT_FALSE(s.open());
        EXPECT_TRUE(s.reopening());
        settle(s);
        EXPECT_EQ(counts.closes, 1);
        const int opens = counts.opens;
        const long attempts = s.reopen_attempts();
        clock.t += REOPEN_INTERVAL_NS - 1;
        for (int i = 0; i < 3; ++i) s.service();
        EXPECT_FALSE(s.working()) << "an attempt started before the interval was over";
        EXPECT_EQ(counts.opens, opens);
        EXPECT_EQ(s.reopen_attempts(), attempts);
        clock.t += 1;
        s.service();
        EXPECT_EQ(s.reopen_attempts(), attempts + 1);
        settle(s);
        EXPECT_EQ(counts.opens, opens + 1);
    }

    FlakyOutput::Counts counts;
    StillClock clock;
    // SDL's own silent device, which always opens.
    brakka::testing::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(SoundReturn, TheGameIsSilentWhileLostAndGetsItsClipsVolumesAndMusicBack) {
    const std::size_t music_bytes = 44095 * 2;
    struct Case {
        const char* what;
        bool music_at_loss;
        std::optional<bool> music_switched;  // on the settings screen while the device is away
        double master_while_away;
        bool music_after;
    };
    for (const Case& c : {Case{"music on", true, std::nullopt, 0.9, true},
                          Case{"music off", false, std::nullopt, 0.9, false},
                          Case{"music switched off while away", true, false, 0.9, false},
                          Case{"music switched on while away", false, true, 0.9, true},
                          Case{"master volume lowered while away", true, std::nullopt, 0.5, true}}) {
        SCOPED_TRACE(c.what);
        counts.opens = counts.closes = 0;
        auto sound = make_sound();
        ASSERT_TRUE(sound->open());
        ManualClock game_clock;
        RecordingCanvas canvas;
        Game g(game_clock, canvas, *sound, 7);
        startup(g);
        g.settings.music_on = c.music_at_loss;
        apply_audio_settings(g);
        ASSERT_EQ(playing_chunk_of_length(music_bytes) != nullptr, c.music_at_loss);

        sound->device_removed();
        EXPECT_FALSE(sound->any_playing());
        sound->play("shoot_pistol");
        EXPECT_FALSE(sound->any_playing()) << "an effect reached the mixer while the device was away";
        if (c.music_switched) g.settings.music_on = *c.music_switched;
        g.settings.master_vol = c.master_while_away;
        apply_audio_settings(g);
        EXPECT_FALSE(sound->any_playing());

        // The rest of the outage as lose_and_wait_out_the_interval checks it, with the loss
        // already made above.
        settle(*sound);
        clock.t += REOPEN_INTERVAL_NS - 1;
        sound->service();
        EXPECT_FALSE(sound->working());
        EXPECT_EQ(counts.opens, 1) << "tried again before the interval was over";
        clock.t += 1;
        sound->service();
        settle(*sound);
        ASSERT_TRUE(sound->open());
        EXPECT_EQ(counts.opens, 2);

        // Every clip is back, at the 22050 Hz mono the dummy device took.
        for (const SfxDef& s : SFX) EXPECT_EQ(sound->clip_bytes(s.name), 2 * static_cast<std::size_t>(22050 * s.ms / 1000)) << s.name;
        EXPECT_EQ(sound->clip_bytes(MUSIC_BG), music_bytes);

        const Mix_Chunk* music = playing_chunk_of_length(music_bytes);
        EXPECT_EQ(music != nullptr, c.music_after);
        if (music) {
            EXPECT_EQ(music->volume, mix_volume(c.master_while_away * 0.6));
        }
        EXPECT_EQ(sound->any_playing(), c.music_after);

        play_sfx(g, "death");  // the longest effect, still sounding when looked at
        const Mix_Chunk* death = playing_chunk_of_length(sound->clip_bytes("death"));
        ASSERT_NE(death, nullptr) << "an effect does not play after the device came back";
        EXPECT_EQ(death->volume, mix_volume(c.master_while_away * 0.9));
    }
}

TEST_F(SoundReturn, AFailedAttemptIsRepeatedAfterAnotherIntervalUntilTheDeviceOpens) {
    auto sound = make_sound();
    std::vector<std::int16_t> tone(441, 1000);
    sound->load("tone", tone);
    sound->play_loop("tone");
    ASSERT_TRUE(sound->any_playing());

    counts.refuse = true;
    lose_and_wait_out_the_interval(*sound);
    EXPECT_TRUE(sound->reopening()) << "a refused open counted as open";
    lose_and_wait_out_the_interval(*sound);  // a second loss report changes nothing
    EXPECT_EQ(counts.closes, 1) << "the lost device was closed twice";
    EXPECT_EQ(sound->reopen_attempts(), 2);

    counts.refuse = false;
    clock.t += REOPEN_INTERVAL_NS;
    sound->service();
    settle(*sound);
    ASSERT_TRUE(sound->open());
    EXPECT_EQ(sound->reopen_attempts(), 3);
    EXPECT_EQ(sound->clip_bytes("tone"), tone.size() * 2);
    EXPECT_TRUE(sound->any_playing()) << "the loop did not resume";
    sound->stop("tone");
    EXPECT_FALSE(sound->any_playing());
}

// A device that comes back at another rate gets clips converted for it, so they keep their pitch.
TEST_F(SoundReturn, ClipsAreConvertedForTheFormatOfTheDeviceThatCameBack) {
    auto sound = make_sound();
    const std::vector<std::int16_t> tone(2205, 1000);
    sound->load("tone", tone);
    ASSERT_EQ(sound->clip_bytes("tone"), tone.size() * 2);
    sound->device_removed();
    settle(*sound);

    // Someone else opens the device first, at twice the rate: the mixer is shared.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 1, 512), 0) << Mix_GetError();
    clock.t += REOPEN_INTERVAL_NS;
    sound->service();
    settle(*sound);
    ASSERT_TRUE(sound->open());
    const double ratio = static_cast<double>(sound->clip_bytes("tone")) / static_cast<double>(tone.size() * 2);
    EXPECT_NEAR(ratio, 2.0, 0.01) << sound->clip_bytes("tone") << " bytes";
    sound.reset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(SoundReturn, WithoutADeviceFromTheStartNothingIsEverTried) {
    struct Case {
        const char* what;
        bool force_fail;
    };
    for (const Case& c : {Case{"no device at start-up", false}, Case{"forced silent", true}}) {
        SCOPED_TRACE(c.what);
        counts.opens = counts.closes = 0;
        counts.refuse = true;
        std::unique_ptr<SdlSound> sound =
            c.force_fail ? std::make_unique<SdlSound>(/*force_fail=*/true) : make_sound();
        EXPECT_FALSE(sound->open());
        sound->device_removed();
        for (int i = 0; i < 10; ++i) {
            clock.t += REOPEN_INTERVAL_NS;
            sound->service();
        }
        EXPECT_FALSE(sound->working());
        EXPECT_FALSE(sound->reopening());
        EXPECT_EQ(sound->reopen_attempts(), 0);
        EXPECT_EQ(counts.opens, c.force_fail ? 0 : 1);
    }
}

// Quitting while an open runs in the background waits for it and closes what it opened.
TEST_F(SoundReturn, QuittingDuringAnAttemptLeavesNoDeviceOpen) {
    auto sound = make_sound();
    sound->device_removed();
    settle(*sound);
    clock.t += REOPEN_INTERVAL_NS;
    sound->service();
    ASSERT_TRUE(sound->working());
    sound.reset();
    EXPECT_EQ(counts.opens, 2);
    EXPECT_EQ(counts.closes, 2);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 0) << "the mixer is still open";
}

// The event as SDL delivers it, through the platform's poll: only an output's removal counts,
// and polling alone brings the sound back.
using SoundReturnPlatform = brakka::testing::PlatformFixture;

TEST_F(SoundReturnPlatform, ARemovedOutputSilencesTheGameUntilPollingBringsItBack) {
    using brakka::testing::audio_removed;
    // SDL's own silent device, from the open and for every attempt after it.
    const brakka::testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_NO_FATAL_FAILURE(open(brakka::testing::FrontEndKind::desktop));
    FrontEnd& platform = front();
    ASSERT_TRUE(platform.sound().open());
    audio_removed(/*capture=*/true);
    poll();
    EXPECT_TRUE(platform.sound().open()) << "a microphone's removal silenced the game";
    // The real interval on the real clock, counted from before the loss: the frames go on
    // meanwhile.
    MonotonicPacerClock clock;  // the one the sound times its attempts with
    const std::uint64_t start = clock.now_ns();
    audio_removed(/*capture=*/false);
    poll();
    EXPECT_TRUE(platform.sound().reopening());
    while (!platform.sound().open() && clock.now_ns() - start < 20 * REOPEN_INTERVAL_NS) {
        poll();
        SDL_Delay(10);
    }
    EXPECT_TRUE(platform.sound().open());
    EXPECT_GE(clock.now_ns() - start, REOPEN_INTERVAL_NS);
}

}  // namespace

// A page opens its output after its first frame: what the game's start-up asked of the sound
// before that (every clip, the volumes, the music loop) must be there once it opens, as on a
// sound that opened at once; an effect asked for before is not played late.
TEST_F(SoundReturn, ASoundStartedLaterOpensWithWhatStartUpAskedFor) {
    const std::size_t music_bytes = 44095 * 2;
    for (const bool music_on : {true, false}) {
        SCOPED_TRACE(music_on ? "music on" : "music off");
        counts.opens = counts.closes = 0;
        auto sound = std::make_unique<SdlSound>(std::make_unique<FlakyOutput>(counts), clock, SdlSound::Start::later);
        EXPECT_FALSE(sound->open());
        EXPECT_FALSE(sound->reopening()) << "waiting for its first open is not a lost device";
        ManualClock game_clock;
        RecordingCanvas canvas;
        Game g(game_clock, canvas, *sound, 7);
        startup(g);
        g.settings.music_on = music_on;
        g.settings.master_vol = 0.7;
        apply_audio_settings(g);
        play_sfx(g, "death");
        clock.t += 10 * REOPEN_INTERVAL_NS;
        sound->service();
        EXPECT_FALSE(sound->working()) << "the reopening of a lost device started on its own";
        EXPECT_EQ(counts.opens, 0);

        ASSERT_TRUE(sound->open_now());
        EXPECT_EQ(counts.opens, 1);
        for (const SfxDef& s : SFX) EXPECT_EQ(sound->clip_bytes(s.name), 2 * static_cast<std::size_t>(22050 * s.ms / 1000)) << s.name;
        EXPECT_EQ(playing_chunk_of_length(sound->clip_bytes("death")), nullptr) << "an effect from before the open played late";
        const Mix_Chunk* music = playing_chunk_of_length(music_bytes);
        EXPECT_EQ(music != nullptr, music_on);
        if (music) {
            EXPECT_EQ(music->volume, mix_volume(0.7 * 0.6));
        }
        play_sfx(g, "death");
        const Mix_Chunk* death = playing_chunk_of_length(sound->clip_bytes("death"));
        ASSERT_NE(death, nullptr);
        EXPECT_EQ(death->volume, mix_volume(0.7 * 0.9));
        EXPECT_TRUE(sound->open_now()) << "a second call changes nothing";
        EXPECT_EQ(counts.opens, 1);
    }
}

TEST_F(SoundReturn, ASoundStartedLaterThatCannotOpenStaysSilent) {
    auto sound = std::make_unique<SdlSound>(std::make_unique<FlakyOutput>(counts), clock, SdlSound::Start::later);
    std::vector<std::int16_t> tone(441, 1000);
    sound->load("tone", tone);
    sound->play_loop("tone");
    counts.refuse = true;
    EXPECT_FALSE(sound->open_now());
    EXPECT_FALSE(sound->reopening());
    clock.t += 10 * REOPEN_INTERVAL_NS;
    sound->service();
    EXPECT_FALSE(sound->working());
    EXPECT_EQ(counts.opens, 1);
    sound->play("tone");
    EXPECT_FALSE(sound->any_playing());
}
