// Sine synthesis: sample counts, amplitudes and sample values of tones and the melody.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <numbers>
#include <vector>

#include "audio/audio.h"
#include "audio/synth.h"

namespace brakka {
namespace {

// A quarter of the sample rate: sample 1 sits exactly on the crest, sample 3 in the trough.
constexpr double QUARTER_RATE = 22050.0 / 4.0;

// The sample rule, written out on its own so the synthesiser's order of operations is pinned.
int expected_sample(long long amp, double freq, int i) {
    // The product runs left to right and the division comes last. Grouping it another way could
    // shift the double by a bit, and near a whole number that would change the cut sample.
    const double arg = 2.0 * std::numbers::pi * freq * i / 22050.0;
    // Nothing is clipped to 16 bits here, so the rule stands only for amplitudes up to 32767.
    return static_cast<int>(std::trunc(static_cast<double>(amp) * std::sin(arg)));
}

struct ToneCase {
    double freq, ms, vol;
    std::size_t samples;
    int amp;
};

// At a quarter of the rate the sine is 0, 1, 0, -1, so samples 1 and 3 show the amplitude itself.
// Volume 0.22 gives 32767 × 0.22 = 7208.74, cut to 7208, and 40 ms gives 22050 × 0.04 = 882
// samples.
TEST(SynthTone, SampleCountAndAmplitudeFollowLengthAndVolume) {
    const ToneCase cases[] = {
        {QUARTER_RATE, 55, 0.25, 1212, 8191},   // 1212.75 samples cut to 1212
        {QUARTER_RATE, 40, 0.22, 882, 7208},
        {QUARTER_RATE, 80, 0.32, 1764, 10485},
        {QUARTER_RATE, 20, 0.18, 441, 5898},
        {QUARTER_RATE, 120, 1.0, 2646, 32767},
        {QUARTER_RATE, 120, 1.7, 2646, 32767},  // volume above 1 clamps to full scale
    };
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ms << " ms at volume " << c.vol);
        const auto s = make_tone(c.freq, c.ms, c.vol);
        // The size is asserted, not just expected, because the lines after it index up to sample
        // 3.
        ASSERT_EQ(s.size(), c.samples);
        EXPECT_EQ(s[0], 0);
        EXPECT_EQ(s[1], c.amp);
        // In doubles sin(π) is not quite 0 but about 1.2e-16. Even times 32767 that is far below
        // 1, so the cut makes it 0.
        EXPECT_EQ(s[2], 0);
        EXPECT_EQ(s[3], -c.amp);
    }
}

TEST(SynthTone, DefaultsAreA440For120msAtQuarterVolume) {
    const auto s = make_tone();
    ASSERT_EQ(s.size(), 2646u);
    // Index 2645 is the last of the 2646 samples, so a phase that drifts along the tone would show
    // there.
    for (int i : {1, 7, 25, 2645}) EXPECT_EQ(s[static_cast<std::size_t>(i)], expected_sample(8191, 440, i)) << i;
}

// 70 ms is 1543.5 samples, cut to 1543. Silence keeps that length, so a rest takes up as much time
// as a note would.
TEST(SynthTone, NegativeVolumeAndNonPositiveFrequencyGiveSilenceOfFullLength) {
    const struct {
        double freq, vol;
    } cases[] = {{440, -0.3}, {0, 0.25}, {-100, 0.25}, {0, 1.0}};
    for (const auto& c : cases) {
        const auto s = make_tone(c.freq, 70, c.vol);
        ASSERT_EQ(s.size(), 1543u) << c.freq << " Hz, volume " << c.vol;
        for (std::int16_t v : s) ASSERT_EQ(v, 0) << c.freq << " Hz, volume " << c.vol;
    }
}

TEST(SynthTone, LengthIsCutToWholeSamples) {
    EXPECT_EQ(make_tone(440, 0.1, 0.25).size(), 2u);     // 2.205
    EXPECT_EQ(make_tone(440, 999.99, 0.25).size(), 22049u);  // 22049.77…
    EXPECT_TRUE(make_tone(440, 0, 0.25).empty());
    // -50 ms works out at -1102.5 samples, which must come out as none and not wrap into a huge
    // unsigned size.
    EXPECT_TRUE(make_tone(440, -50, 0.25).empty());
    EXPECT_TRUE(make_tone(440, 0.04, 0.25).empty());  // 0.882 samples
}

TEST(SynthTone, SamplesFollowTheSineRuleCutTowardZero) {
    const auto s = make_tone(2600, 55, 0.25);
    bool saw_negative_cut = false;
    for (int i : {1, 2, 3, 5, 17, 100, 333, 600, 1000, 1211}) {
        const int want = expected_sample(8191, 2600, i);
        EXPECT_EQ(s[static_cast<std::size_t>(i)], want) << "sample " << i;
        const double raw = 8191.0 * std::sin(2.0 * std::numbers::pi * 2600 * i / 22050.0);
        // Cutting toward zero and flooring differ only for a negative value with a fraction, so
        // this notes whether the chosen indices include one.
        if (raw < 0 && std::floor(raw) != raw) saw_negative_cut = true;
    }
    EXPECT_TRUE(saw_negative_cut);  // the cases include a negative sample where floor would differ
    // Worked by hand: sample 1 = 8191 × sin(2π × 2600 / 22050) = 5528.37… → 5528;
    // sample 5 = 8191 × sin(10π × 2600 / 22050) = -4370.21… → -4370, not -4371.
    EXPECT_EQ(s[1], 5528);
    EXPECT_EQ(s[5], -4370);
    // The raw value is about -7900.46, where floor would give -7901.
    EXPECT_EQ(s[6], -7900);
}

TEST(SynthTone, EveryEffectStartsAtZeroAndStaysWithinItsAmplitude) {
    for (const SfxDef& d : SFX) {
        const auto s = make_tone(d.freq, d.ms, d.vol);
        const int amp = static_cast<int>(32767.0 * d.vol);
        ASSERT_FALSE(s.empty()) << d.name;
        EXPECT_EQ(s[0], 0) << d.name;
        int peak = 0;
        for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LE(peak, amp) << d.name;
        // The samples need not land on a crest, so the peak may fall short of the amplitude by
        // about 1 %: for 8191 the least allowed is 8109.
        EXPECT_GE(peak, amp * 99 / 100) << d.name;
    }
}

std::vector<std::pair<double, double>> music_pattern() { return {MUSIC_NOTES.begin(), MUSIC_NOTES.end()}; }

TEST(SynthMelody, MusicHolds44095SamplesWithEveryNoteStartingAtPhaseZero) {
    const auto m = make_melody(music_pattern(), MUSIC_VOL);
    ASSERT_EQ(m.size(), 44095u);
    // Each note is cut to whole samples by itself, as 250 ms is 5512.5 samples, cut to 5512. The
    // table needs one length per entry of MUSIC_NOTES, since the loop below runs over the notes.
    const std::size_t lengths[] = {5512, 1102, 5512, 1102, 5512, 2205, 5512, 1102, 5512, 1102, 6615, 3307};
    std::size_t at = 0;
    for (std::size_t k = 0; k < MUSIC_NOTES.size(); ++k) {
        const auto [f, ms] = MUSIC_NOTES[k];
        SCOPED_TRACE(::testing::Message() << "note " << k + 1 << " at sample " << at);
        const auto note = make_tone(f, ms, MUSIC_VOL);  // same amplitude: 0.11 lies inside [0, 1]
        ASSERT_EQ(note.size(), lengths[k]);
        ASSERT_TRUE(std::equal(note.begin(), note.end(), m.begin() + static_cast<std::ptrdiff_t>(at)));
        EXPECT_EQ(m[at], 0);
        // A rest has frequency 0 or less and no first step of a sine to compare.
        if (f > 0) {
            EXPECT_EQ(m[at + 1], expected_sample(3604, f, 1));
        }
        at += lengths[k];
    }
    EXPECT_EQ(at, m.size());
}

TEST(SynthMelody, AmplitudeIsTheWholePartOfFullScaleTimesVolume) {
    // 1 ms is 22 samples, enough for index 1, the crest, and 32767 × 0.11 = 3604.37 is cut to
    // 3604.
    EXPECT_EQ(make_melody({{QUARTER_RATE, 1}}, 0.11)[1], 3604);
    EXPECT_EQ(make_melody({{QUARTER_RATE, 1}})[1], 3932);  // default volume 0.12
    for (std::int16_t v : make_melody({{440, 10}}, 0.0)) ASSERT_EQ(v, 0);
}

TEST(SynthMelody, VolumeAboveOneIsNotClampedButSamplesClipTo16Bits) {
    // At rate/12 sample 1 is amp × sin(π/6): 49150 × 0.49999999999999994 = 24574.99… → 24574,
    // where a clamped volume would give 16383.
    EXPECT_EQ(make_melody({{22050.0 / 12, 1}}, 1.5)[1], 24574);
    const auto crest = make_melody({{QUARTER_RATE, 1}}, 1.5);
    // The amplitude is 49150, beyond 16 bits. Clipping gives 32767, where wrapping round would
    // give 49150 - 65536 = -16386.
    EXPECT_EQ(crest[1], 32767);
    EXPECT_EQ(crest[3], -32768);
}

TEST(SynthMelody, RestsAreSilentAndEmptyPatternIsEmpty) {
    EXPECT_TRUE(make_melody({}, 0.11).empty());
    const auto m = make_melody({{0, 50}, {-5, 10}, {440, 10}}, 0.5);
    ASSERT_EQ(m.size(), 1102u + 220u + 220u);
    // The two rests fill 1102 + 220 = 1322 samples, so the tone begins at index 1322 with its own
    // sample 0, and index 1323 below is its sample 1.
    for (std::size_t i = 0; i < 1322; ++i) ASSERT_EQ(m[i], 0) << i;
    EXPECT_EQ(m[1323], expected_sample(16383, 440, 1));
}

}  // namespace
}  // namespace brakka
