// The page's 60 fps cap (FrameGate in platform/pacing.h): the browser calls once per screen
// refresh, with a little jitter, and the gate lets through at most 60 frames a second, evenly,
// on every refresh rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/timing/pacer.h"
#include "platform/timing/pacing.h"

namespace {

using brakka::FrameGate;
constexpr std::uint64_t MS = 1'000'000;
const std::uint64_t PERIOD = brakka::frame_period_ticks(1'000'000'000u, 60.0);

// The gate the page uses: a quarter of a frame of slack.
FrameGate page_gate() { return FrameGate(PERIOD, PERIOD / 4); }

// The times of the frames let through when the browser calls at `hz` for `seconds`, each call
// up to `jitter_ns` late (a fixed pseudo-random pattern).
std::vector<std::uint64_t> frames_at(double hz, double seconds, std::uint64_t jitter_ns, std::uint64_t start = 1000 * MS) {
    FrameGate gate = page_gate();
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> out;
    const auto calls = static_cast<long>(hz * seconds);
    for (long i = 0; i < calls; ++i) {
        const auto vsync = start + static_cast<std::uint64_t>(static_cast<double>(i) * 1e9 / hz);
        const std::uint64_t t = vsync + (jitter_ns ? rng() % jitter_ns : 0);
        if (gate.due(t)) out.push_back(t);
    }
    return out;
}

// The most frames in any one second.
std::size_t busiest_second(const std::vector<std::uint64_t>& f) {
    std::size_t most = 0, from = 0;
    for (std::size_t to = 0; to < f.size(); ++to) {
        while (f[to] - f[from] >= 1000 * MS) ++from;
        most = std::max(most, to - from + 1);
    }
    return most;
}

TEST(FrameGate, AtMostSixtyASecondAndAsManyAsTheScreenAllows) {
    struct Case {
        double hz;
        std::uint64_t jitter;
        double expected_fps;  // over the whole run
    };
    const Case cases[] = {
        {60.0, 0, 60}, {60.0, 2 * MS, 60}, {59.94, 1 * MS, 59.94}, {75.0, 1 * MS, 60},  {90.0, 1 * MS, 60},
        {120.0, 0, 60}, {120.0, 2 * MS, 60}, {144.0, 1 * MS, 60}, {165.0, 1 * MS, 60}, {240.0, 1 * MS, 60},
        {30.0, 1 * MS, 30},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint64_t> f = frames_at(c.hz, 20.0, c.jitter);
        const double fps = static_cast<double>(f.size()) / 20.0;
        EXPECT_NEAR(fps, c.expected_fps, 0.6) << c.hz << " Hz, jitter " << c.jitter;
        EXPECT_LE(busiest_second(f), 61u) << c.hz << " Hz, jitter " << c.jitter;
    }
}

// On a 120 Hz screen every other refresh makes a frame: no two frames one refresh apart.
TEST(FrameGate, OnA120HzScreenEveryOtherRefresh) {
    const std::vector<std::uint64_t> f = frames_at(120.0, 5.0, 1 * MS);
    for (std::size_t i = 1; i < f.size(); ++i) {
        EXPECT_GT(f[i] - f[i - 1], 12 * MS) << "frame " << i;
        EXPECT_LT(f[i] - f[i - 1], 21 * MS) << "frame " << i;
    }
}

// A hidden page gets no calls for a while; coming back it makes one frame, then the cap again,
// with no burst to catch up.
TEST(FrameGate, NoBurstAfterAPause) {
    FrameGate gate = page_gate();
    std::uint64_t t = 1000 * MS;
    for (int i = 0; i < 60; ++i, t += PERIOD) gate.due(t);
    t += 5000 * MS;  // five seconds without a call
    const double hz = 240.0;
    int frames = 0;
    for (int i = 0; i < 240; ++i) frames += gate.due(t + static_cast<std::uint64_t>(i * 1e9 / hz)) ? 1 : 0;
    EXPECT_LE(frames, 61);
    EXPECT_GE(frames, 59);
}

TEST(FrameGate, TheFirstCallMakesAFrame) {
    FrameGate gate = page_gate();
    EXPECT_TRUE(gate.due(123 * MS));
    EXPECT_FALSE(gate.due(123 * MS + 8 * MS));
    EXPECT_TRUE(gate.due(123 * MS + 16 * MS));
}

}  // namespace
