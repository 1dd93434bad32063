// The effect table, the music loop, audio settings and, through SDL's disk driver, the real mix.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/synth.h"
#include "base/recording_canvas.h"
#include "platform/sound/sdl_sound.h"
#include "screens/settings.h"
#include "scoped_env.h"
#include "shell/shell.h"
#include "test_game.h"

namespace brakka {
namespace {

using testing::TestGame;

// The samples column is the length in ms at 22050 Hz with the fraction dropped: 55 ms gives
// 1212.75 and so 1212, 70 ms gives 1543.5 and so 1543. Row order matters too, since the tests
// compare by position.
struct SfxRow {
    const char* name;
    double freq, ms, vol;
    double samples;
};

// clang-format off
const SfxRow EXPECTED_SFX[] = {
    {"shoot_pistol",  2200,  40, 0.22,  882},
    {"shoot_shotgun",  900,  80, 0.32, 1764},
    {"shoot_minigun", 1600,  20, 0.18,  441},
    {"shoot_laser",   2600,  55, 0.25, 1212},
    {"reload",         600, 120, 0.25, 2646},
    {"pickup",        1200,  70, 0.25, 1543},
    {"phase",          350, 200, 0.25, 4410},
    {"wave",           750, 140, 0.22, 3087},
    {"boss",           300, 280, 0.25, 6174},
    {"death",          120, 300, 0.25, 6615},
    {"swing",          800,  60, 0.25, 1323},
    {"ach",           1400, 200, 0.25, 4410},
};
// clang-format on

std::string describe(const RecordingSound::Call& c) {
    char v[40];
    // Seventeen significant digits bring a double back exactly, so equal strings mean equal
    // volumes. The value is kept for volume calls alone; a load reads just "load MUSIC_BG",
    // whatever its sample count.
    std::snprintf(v, sizeof v, "%.17g", c.value);
    return c.op + " " + c.name + (c.op == "volume" ? std::string(" ") + v : "");
}

std::vector<std::string> calls_of(const RecordingSound& s) {
    std::vector<std::string> out;
    for (const auto& c : s.calls) out.push_back(describe(c));
    return out;
}

// The calls apply_audio_settings should make: effect volumes in table order, then the music.
std::vector<std::string> expected_apply(double mv, double sfx, const std::vector<std::string>& music) {
    std::vector<std::string> out;
    for (const SfxRow& r : EXPECTED_SFX) out.push_back(describe({"volume", r.name, mv * sfx}));
    out.insert(out.end(), music.begin(), music.end());
    return out;
}

std::string music_volume(double v) { return describe({"volume", std::string(MUSIC_BG), v}); }
const std::string LOOP = "loop MUSIC_BG";
const std::string STOP = "stop MUSIC_BG";

// ---------------------------------------------------------------------------------------------
// Synthesis at start-up

TEST(AudioStartup, LoadsEveryEffectInTableOrderThenTheMusic) {
    TestGame t(12345, 960, 540, /*run_startup=*/false);
    audio_startup(t.g);
    // With the start-up run switched off, the recording holds only what audio_startup did: twelve
    // effects and the music. The check is fatal because the loop below indexes by table position.
    ASSERT_EQ(t.sound.calls.size(), std::size(EXPECTED_SFX) + 1);
    for (std::size_t i = 0; i < std::size(EXPECTED_SFX); ++i) {
        EXPECT_EQ(t.sound.calls[i].op, "load");
        EXPECT_EQ(t.sound.calls[i].name, EXPECTED_SFX[i].name);
        EXPECT_EQ(t.sound.calls[i].value, EXPECTED_SFX[i].samples) << EXPECTED_SFX[i].name;
    }
    EXPECT_EQ(t.sound.calls.back().op, "load");
    EXPECT_EQ(t.sound.calls.back().name, MUSIC_BG);
    EXPECT_EQ(t.sound.calls.back().value, 44095);
}

TEST(AudioStartup, EffectTableHoldsEachToneDefinition) {
    ASSERT_EQ(SFX.size(), std::size(EXPECTED_SFX));
    for (std::size_t i = 0; i < SFX.size(); ++i) {
        const SfxRow& want = EXPECTED_SFX[i];
        EXPECT_EQ(SFX[i].name, want.name);
        EXPECT_EQ(SFX[i].freq, want.freq) << want.name;
        EXPECT_EQ(SFX[i].ms, want.ms) << want.name;
        EXPECT_EQ(SFX[i].vol, want.vol) << want.name;
    }
}

TEST(AudioStartup, FullStartUpStartsTheMusicLoopExactlyOnce) {
    TestGame t;
    const auto calls = calls_of(t.sound);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), LOOP), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), STOP), 0);
    // If the load were missing, find would give the end and the comparison below would fail, so
    // this covers presence as well as order.
    const auto music_loaded = std::find(calls.begin(), calls.end(), "load MUSIC_BG");
    EXPECT_LT(music_loaded - calls.begin(), std::find(calls.begin(), calls.end(), LOOP) - calls.begin());
    EXPECT_TRUE(t.sound.looping);
}

// ---------------------------------------------------------------------------------------------
// Applying the audio settings

struct AudioSettings : ::testing::Test {
    TestGame t{12345, 960, 540, /*run_startup=*/false};  // defaults: 0.9, music on, 0.9; nothing plays
};

TEST_F(AudioSettings, SetsEffectVolumesThenMusicVolumeThenStartsTheLoop) {
    apply_audio_settings(t.g);
    EXPECT_EQ(calls_of(t.sound), expected_apply(0.9, 0.9, {music_volume(0.9 * 0.6), LOOP}));
}

// A second call repeats the volumes but leaves out the loop, so the settings can be applied at
// each change without restarting the music.
TEST_F(AudioSettings, LoopAlreadyPlayingIsNotStartedAgain) {
    apply_audio_settings(t.g);
    t.sound.clear();
    apply_audio_settings(t.g);
    EXPECT_EQ(calls_of(t.sound), expected_apply(0.9, 0.9, {music_volume(0.9 * 0.6)}));
}

TEST_F(AudioSettings, AnEffectStillSoundingDelaysTheLoopToTheNextCall) {
    // The override makes the sound report that something plays while no loop runs. Starting
    // depends on that report, so the first call sets volumes alone, and the loop starts on the
    // call after it is lifted.
    t.sound.playing_override = true;
    apply_audio_settings(t.g);
    EXPECT_EQ(calls_of(t.sound), expected_apply(0.9, 0.9, {music_volume(0.9 * 0.6)}));
    t.sound.playing_override = false;
    t.sound.clear();
    apply_audio_settings(t.g);
    EXPECT_EQ(calls_of(t.sound), expected_apply(0.9, 0.9, {music_volume(0.9 * 0.6), LOOP}));
}

TEST_F(AudioSettings, MusicOffStopsTheLoopWithoutTouchingItsVolume) {
    apply_audio_settings(t.g);
    t.g.settings.music_on = false;
    t.g.settings.master_vol = 0.5;
    t.g.settings.sfx_vol = 0.3;
    t.sound.clear();
    apply_audio_settings(t.g);
    EXPECT_EQ(calls_of(t.sound), expected_apply(0.5, 0.3, {STOP}));
    EXPECT_FALSE(t.sound.looping);
}

// A master volume of zero differs from music off: the loop goes on at volume 0 and no stop is
// sent.
TEST_F(AudioSettings, SilentMasterKeepsTheLoopRunning) {
    apply_audio_settings(t.g);
    t.g.settings.master_vol = 0.0;
    t.sound.clear();
    apply_audio_settings(t.g);
    EXPECT_EQ(calls_of(t.sound), expected_apply(0.0, 0.9, {music_volume(0.0)}));
    EXPECT_TRUE(t.sound.looping);
}

TEST_F(AudioSettings, WithMusicOffAVolumeChangeOnTheScreenDoesNotStartTheMusic) {
    apply_audio_settings(t.g);
    t.g.state = GS::SETTINGS;
    t.g.settings_cursor = 1;  // Music
    settings_key(t.g, Key::Right);
    ASSERT_FALSE(t.g.settings.music_on);
    ASSERT_FALSE(t.sound.looping);
    t.sound.clear();
    t.g.settings_cursor = 0;  // Master volume
    settings_key(t.g, Key::Left);
    // The stop is sent again although the loop has already ended. The subtraction is written out
    // so that it rounds as the setting's own step does; the strings leave no tolerance.
    EXPECT_EQ(calls_of(t.sound), expected_apply(0.9 - 0.1, 0.9, {STOP}));
    // Switching it back on starts a new playback.
    t.sound.clear();
    t.g.settings_cursor = 1;
    settings_key(t.g, Key::Return);
    EXPECT_EQ(calls_of(t.sound), expected_apply(0.9 - 0.1, 0.9, {music_volume((0.9 - 0.1) * 0.6), LOOP}));
}

// ---------------------------------------------------------------------------------------------
// Playing effects

TEST(AudioPlay, EveryEffectPlaysByNameAndOtherNamesDoNothing) {
    TestGame t(12345, 960, 540, /*run_startup=*/false);
    for (const SfxRow& r : EXPECTED_SFX) play_sfx(t.g, r.name);
    play_sfx(t.g, "shoot_laser");
    play_sfx(t.g, MUSIC_BG);  // the loop is not an effect
    play_sfx(t.g, "nonexistent");
    std::vector<std::string> want;
    for (const SfxRow& r : EXPECTED_SFX) want.emplace_back(r.name);
    want.emplace_back("shoot_laser");
    EXPECT_EQ(t.sound.played(), want);
}

// ---------------------------------------------------------------------------------------------
// The real mixer writing to a file through SDL's disk driver

bool disk_driver_built_in() {
    // SDL lists the drivers it was built with before one is started, so this can run ahead of the
    // audio set-up.
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (std::strcmp(SDL_GetAudioDriver(i), "disk") == 0) return true;
    return false;
}

// The first channel of the raw device stream, scaled to the 16-bit range.
std::vector<double> decode(const std::vector<char>& raw, Uint16 format, int channels) {
    const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
    // A frame holds one sample per channel: 2 bytes for 16-bit mono, 8 for stereo floats. The loop
    // bound drops an incomplete frame at the end of the data.
    const std::size_t frame = static_cast<std::size_t>(bytes * channels);
    std::vector<double> out;
    for (std::size_t at = 0; at + frame <= raw.size(); at += frame) {
        const char* p = raw.data() + at;
        if (format == AUDIO_S16LSB) {
            std::int16_t v;
            // Copied instead of cast because p need not be aligned for the type. The bytes are
            // taken as they lie, which assumes a little-endian host.
            std::memcpy(&v, p, 2);
            out.push_back(v);
        } else if (format == AUDIO_F32LSB) {
            float v;
            std::memcpy(&v, p, 4);
            // Full scale is 1.0 for floats and 2^31 for 32-bit integers. Multiplying by 32768 or
            // dividing by 65536 brings both to the 16-bit range, so one set of expected levels
            // serves the three formats.
            out.push_back(static_cast<double>(v) * 32768.0);
        } else if (format == AUDIO_S32LSB) {
            std::int32_t v;
            std::memcpy(&v, p, 4);
            out.push_back(static_cast<double>(v) / 65536.0);
        } else {
            return {};
        }
    }
    return out;
}

// Amplitude of the component at freq in x[from, from + n), Hann-windowed Goertzel.
double tone_amplitude(const std::vector<double>& x, std::size_t from, std::size_t n, double freq, double rate) {
    const double w = 2.0 * std::numbers::pi * freq / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0, wsum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Fading both ends lessens leakage from tones away from freq. The sum of the weights,
        // about n / 2, is kept for the scaling at the end.
        const double win = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        wsum += win;
        const double s0 = x[from + i] * win + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
    // A sine of amplitude A comes out with a magnitude of about A * wsum / 2, so doubling and
    // dividing by wsum gives A back in sample units.
    return 2.0 * std::sqrt(re * re + im * im) / wsum;
}

// Frequency from upward zero crossings, interpolated between samples.
double zero_crossing_frequency(const std::vector<double>& x, std::size_t from, std::size_t n, double rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < from + n; ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            // The test above makes the divisor positive. Samples of -100 and 300 put the crossing
            // a quarter of the way along, at i - 1 + 100 / 400.
            const double t = static_cast<double>(i - 1) + (-x[i - 1]) / (x[i] - x[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    // k crossings enclose k - 1 periods: 0.2 s of a 261 Hz tone has about 52 of them. Fewer than
    // two leave no span to divide by, so the result is 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

// With a rate given, the device is opened at that rate before the game's sound is made, so the
// game finds the mixer already open and must convert its buffers to sound at their own speed.
class AudioDiskMixer : public ::testing::TestWithParam<int> {};

TEST_P(AudioDiskMixer, MusicStartsOnMiddleCAndAnEffectSoundsInTheMix) {
    if (!disk_driver_built_in()) GTEST_SKIP() << "this SDL has no disk audio driver, so the mix cannot be captured";
    // SDL chooses its driver when the audio subsystem starts, so it must still be down for the
    // environment set below to count.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio already up: the driver could not be chosen";
    const int device_rate = GetParam();

    // The process id and the rate in the name keep parallel runs and the two parameters from
    // writing to one file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
        ("brakka_mix_" + std::to_string(getpid()) + "_" + std::to_string(device_rate) + ".raw");
    std::filesystem::remove(file);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    {
        const brakka::testing::ScopedEnv driver("SDL_AUDIODRIVER", "disk");  // CTest asks for the dummy driver
        const brakka::testing::ScopedEnv disk_file("SDL_DISKAUDIOFILE", file.string());
        bool pre_opened = false;
        if (device_rate != 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
            ASSERT_EQ(Mix_OpenAudio(device_rate, AUDIO_S16LSB, 1, 512), 0) << Mix_GetError();
            pre_opened = true;
        }
        {
            // This inner block ends the sound's life before the test gives up its own hold on the
            // mixer and the audio subsystem.
            SdlSound sound;
            ASSERT_TRUE(sound.open()) << SDL_GetError();
            ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
            ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
            if (device_rate != 0) {
                // The sound must have joined the open device; reopening it at another rate would
                // leave the conversion untested.
                ASSERT_EQ(freq, device_rate);
            }

            ManualClock clock;
            RecordingCanvas canvas;
            Game g(clock, canvas, sound, 12345);
            startup(g);
            EXPECT_TRUE(sound.any_playing()) << "the music loop should be playing after start-up";
            // The mixer runs in real time whatever the game's manual clock says, so only real
            // delays fill the file.
            SDL_Delay(700);  // past the first note
            play_sfx(g, "shoot_laser");
            SDL_Delay(500);
        }
        if (pre_opened) {
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }  // closing the device flushes and closes the file
    // Zero shows that each start of the subsystem was matched by a stop. Otherwise the next
    // parameter could not choose its driver.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "the disk driver wrote no file";
    const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(file);
    const std::vector<double> x = decode(raw, format, channels);
    ASSERT_FALSE(x.empty()) << "unexpected device format 0x" << std::hex << format;
    const double rate = freq;

    // The music begins after a stretch of silence; its first note is 261 Hz at 0.54 of 3604.
    std::size_t onset = 0;
    while (onset < x.size() && std::abs(x[onset]) < 100) ++onset;
    // This is 4410 samples at 22050 Hz and 8820 at 44100. Being shorter than the note, it ends
    // before the next one even with the 20 samples skipped below.
    const auto note_window = static_cast<std::size_t>(0.2 * rate);  // the note lasts 0.25 s
    // This fails as well when no sample reaches 100, because onset is then x.size(). Past this
    // line the note window lies within x.
    ASSERT_LT(onset + 20 + note_window, x.size()) << "no music in the captured stream";
    const std::size_t from = onset + 20;
    // Speed errors show here: a buffer made for 22050 Hz and played unconverted at 44100 would
    // sound at 522 Hz.
    EXPECT_NEAR(zero_crossing_frequency(x, from, note_window, rate), 261.0, 2.0);
    const double a261 = tone_amplitude(x, from, note_window, 261, rate);
    // The factor 0.54 is the default master volume 0.9 times 0.6, so about 1946 is expected, give
    // or take 144.
    EXPECT_NEAR(a261, 3604 * 0.54, 3604 * 0.04);
    for (double other : {196.0, 329.0, 392.0, 2600.0})
        EXPECT_LT(tone_amplitude(x, from, note_window, other, rate), a261 / 100) << other << " Hz";

    // The laser: 2600 Hz at 0.81 of 8191 for about 55 ms, somewhere after the first note.
    const auto win = static_cast<std::size_t>(256 * rate / 22050), hop = win / 4;
    double peak = 0;
    std::size_t peak_at = 0, loud_windows = 0;
    std::vector<double> level;
    // A window spans 256 samples at 22050 Hz, or 11.6 ms, and moves on by a quarter of that. Both
    // grow with the rate, so the timing is alike for both parameters.
    for (std::size_t at = 0; at + win <= x.size(); at += hop) level.push_back(tone_amplitude(x, at, win, 2600, rate));
    for (std::size_t k = 0; k < level.size(); ++k)
        if (level[k] > peak) peak = level[k], peak_at = k * hop;
    // A window half covered by the tone reads about half the peak, so the windows above that level
    // span the tone's own length: around 19 steps of 2.9 ms for 55 ms.
    for (double l : level) loud_windows += l > peak / 2 ? 1 : 0;
    // The factor 0.81 is master 0.9 times effects 0.9, so about 6635 is expected, give or take
    // 655.
    EXPECT_NEAR(peak, 8191 * 0.81, 8191 * 0.08);
    EXPECT_GT(peak_at, from + note_window);
    const double seconds_loud = static_cast<double>(loud_windows * hop) / rate;
    EXPECT_NEAR(seconds_loud, 0.055, 0.015);
}

// 0: the game opens the device itself at 22050 Hz.
INSTANTIATE_TEST_SUITE_P(DeviceRate, AudioDiskMixer, ::testing::Values(0, 44100));

}  // namespace
}  // namespace brakka
