// Which places the page puts: merged as far as a put's measured cost pays for the pixels a merge
// adds, every changed pixel still covered, nothing outside the frame; and the meter that learns
// a call's cost from timed frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/web/put_plan.h"

using namespace brakka;

namespace {

constexpr int W = 960, H = 540;

bool covers(const std::vector<SDL_Rect>& plan, int x, int y) {
    for (const SDL_Rect& r : plan)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

// Every pixel of every place asked for is in the plan, and the plan stays inside the frame.
std::string plan_fault(const std::vector<SDL_Rect>& asked, const std::vector<SDL_Rect>& plan) {
    for (const SDL_Rect& r : plan)
        if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > W || r.y + r.h > H) return "outside the frame";
    for (const SDL_Rect& r : asked)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (!covers(plan, x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ") left out";
    return {};
}

double cost(const std::vector<SDL_Rect>& plan, double call_px) {
    double c = 0;
    for (const SDL_Rect& r : plan) c += call_px + static_cast<double>(r.w) * r.h;
    return c;
}

}  // namespace

TEST(PutPlan, MergesAsFarAsACallPaysForThePixelsAdded) {
    // Two tiles 32 px apart on one row: their box adds 32 x 32 = 1024 pixels.
    const std::vector<SDL_Rect> pair = {{100, 100, 32, 32}, {164, 100, 32, 32}};
    struct Case {
        double call_px;
        std::size_t puts;
    };
    for (const Case c : {Case{1023, 2}, Case{1025, 1}}) {
        std::vector<SDL_Rect> plan = pair;
        EXPECT_FALSE(merge_puts(plan, W, H, c.call_px));
        EXPECT_EQ(plan.size(), c.puts) << "call " << c.call_px << " px";
        EXPECT_EQ(plan_fault(pair, plan), "") << "call " << c.call_px << " px";
    }
}

TEST(PutPlan, CheapCallsKeepScatteredPlacesApartDearCallsPutOneFrame) {
    // A wave's worth of scattered tiles (25, as a frame of play changes).
    std::vector<SDL_Rect> tiles;
    for (int i = 0; i < 25; ++i) tiles.push_back(SDL_Rect{(i * 97) % 28 * 32, (i * 61) % 16 * 32, 32, 32});
    std::vector<SDL_Rect> cheap = tiles;
    EXPECT_FALSE(merge_puts(cheap, W, H, 256));
    EXPECT_EQ(plan_fault(tiles, cheap), "");
    EXPECT_GE(cheap.size(), 20u) << "calls this cheap should not pay for merging far-apart tiles";

    // Calls dearer than the frame's pixels: one put, the box around them all.
    std::vector<SDL_Rect> dear = tiles;
    merge_puts(dear, W, H, 1e6);
    EXPECT_EQ(dear.size(), 1u);
    EXPECT_EQ(plan_fault(tiles, dear), "");
}

TEST(PutPlan, PlacesInMostOfTheFrameGoAsTheWholeFrame) {
    // Two strips at the top and the bottom: their box is the whole frame, so with calls dear
    // enough to pay for the middle the whole frame is put, as one call with no places.
    const std::vector<SDL_Rect> strips = {{0, 0, W, 64}, {0, H - 36, W, 36}};
    std::vector<SDL_Rect> plan = strips;
    EXPECT_TRUE(merge_puts(plan, W, H, 1e6));
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].x, 0);
    EXPECT_EQ(plan[0].y, 0);
    EXPECT_EQ(plan[0].w, W);
    EXPECT_EQ(plan[0].h, H);
    std::vector<SDL_Rect> cheap = strips;
    EXPECT_FALSE(merge_puts(cheap, W, H, 8192));
    EXPECT_EQ(cheap.size(), 2u);
}

TEST(PutPlan, APlanNeverCostsMoreThanThePlacesAsTheyCame) {
    // Clusters: a few tiles here and there, one long strip, a partial last column and row.
    const std::vector<SDL_Rect> places = {{0, 0, 64, 32},    {96, 0, 32, 32},   {640, 320, 32, 64}, {672, 352, 64, 32},
                                          {0, 512, 960, 28}, {928, 96, 32, 32}, {300, 200, 32, 32}};
    for (const double call_px : {256.0, 2048.0, 8192.0, 65536.0, 1e6}) {
        std::vector<SDL_Rect> plan = places;
        const bool whole = merge_puts(plan, W, H, call_px);
        EXPECT_EQ(plan_fault(places, plan), "") << call_px;
        EXPECT_LE(cost(plan, call_px), cost(places, call_px)) << call_px;
        EXPECT_LE(plan.size(), places.size()) << call_px;
        if (whole) {
            EXPECT_EQ(plan.size(), 1u);
        }
    }
}

TEST(PutPlan, AFrameOfMoreScatteredPlacesThanArePairedIsPutAsItCameOrWhole) {
    std::vector<SDL_Rect> dots;
    for (int y = 0; y < H - 32; y += 64)
        for (int x = 0; x < W - 32; x += 64) dots.push_back(SDL_Rect{x, y, 32, 32});
    ASSERT_GT(dots.size(), MAX_MERGED_PLACES);
    std::vector<SDL_Rect> cheap = dots;
    EXPECT_FALSE(merge_puts(cheap, W, H, 256));
    EXPECT_EQ(cheap.size(), dots.size());
    std::vector<SDL_Rect> dear = dots;
    EXPECT_TRUE(merge_puts(dear, W, H, 65536));
    EXPECT_EQ(plan_fault(dots, dear), "");
}

TEST(PutPlan, NothingChangedPutsNothing) {
    std::vector<SDL_Rect> none;
    EXPECT_FALSE(merge_puts(none, W, H, 1e6));
    EXPECT_TRUE(none.empty());
}

TEST(PutCostMeter, LearnsAnEnginesCallCostFromFramesTimedOnACoarseClock) {
    // Frames of 2 to 12 puts of 1 to 8 tiles, timed as three engines measured here: a call of
    // 3 µs (Chromium), 5 µs (Firefox), 0.25 ms (WebKit's GPU-backed canvas), at 0.3 ns a pixel put;
    // each frame's later puts read off a clock of 1 ms steps with a random offset, as
    // Firefox's is, and of 0.1 ms, as Chromium's.
    struct Engine {
        const char* name;
        double per_call_ms, step_ms;
    };
    for (const Engine e : {Engine{"chromium", 0.003, 0.1}, Engine{"firefox", 0.005, 1.0}, Engine{"webkit", 0.25, 0.1}}) {
        PutCostMeter m;
        std::mt19937 jitter(7);
        std::uniform_real_distribution<double> offset(0, e.step_ms);
        for (int f = 0; f < 20000; ++f) {
            const int puts = 1 + f % 11;
            const double px = 1024.0 * (1 + (f * 7) % 8) * puts;
            const double t = puts * e.per_call_ms + PutCostMeter::PUT_PX_MS * px;
            m.observe(puts, px, std::floor((t + offset(jitter)) / e.step_ms) * e.step_ms);
        }
        const double want = e.per_call_ms / (PutCostMeter::COPY_PX_MS + PutCostMeter::PUT_PX_MS);
        EXPECT_NEAR(m.call_px(), want, want * 0.35) << e.name;
    }
}

TEST(PutCostMeter, OnASlowerMachineCallsAndPixelsAreDearerAlikeAndThePlanHolds) {
    // A phone, or a tab throttled to a quarter of the CPU: its copies, its calls and its pixels
    // all take four times as long. The call is worth as many pixels as on the desktop, so the
    // plan merges no more. Each frame copies 20 tiles, read off a 0.1 ms clock.
    constexpr double CALL_MS = 0.006;
    struct Machine {
        const char* name;
        double slower;
    };
    for (const Machine mc : {Machine{"desktop", 1}, Machine{"phone", 4}, Machine{"fast", 0.5}}) {
        PutCostMeter m;
        std::mt19937 jitter(11);
        std::uniform_real_distribution<double> offset(0, 0.1);
        const auto read = [&](double ms) { return std::floor((ms + offset(jitter)) / 0.1) * 0.1; };
        for (int f = 0; f < 20000; ++f) {
            const double copied = 20 * 1024.0;
            m.observe_copy(copied, read(mc.slower * PutCostMeter::COPY_PX_MS * copied));
            const int puts = 1 + f % 11;
            const double px = 1024.0 * (1 + (f * 7) % 8) * puts;
            m.observe(puts, px, read(mc.slower * (puts * CALL_MS + PutCostMeter::PUT_PX_MS * px)));
        }
        EXPECT_NEAR(m.pixel_scale(), mc.slower, 0.15 * mc.slower) << mc.name;
        const double want = CALL_MS / (PutCostMeter::COPY_PX_MS + PutCostMeter::PUT_PX_MS);
        EXPECT_NEAR(m.call_px(), want, want * 0.35) << mc.name;
    }

    // Nonsense copies are not learnt from, and a clock gone wild stays within the bounds.
    PutCostMeter junk;
    junk.observe_copy(0, 5);
    junk.observe_copy(1024, -1);
    EXPECT_DOUBLE_EQ(junk.pixel_scale(), 1);
    for (int i = 0; i < 5000; ++i) junk.observe_copy(1024, 1e3);
    EXPECT_DOUBLE_EQ(junk.pixel_scale(), PutCostMeter::MAX_PX_SCALE);
}

TEST(PutCostMeter, StartsFromThePriorAndStaysInItsBounds) {
    PutCostMeter fresh;
    EXPECT_NEAR(fresh.call_px(), PutCostMeter::PRIOR_CALL_PX, 1e-6 * PutCostMeter::PRIOR_CALL_PX);

    // Calls dearer than a whole frame's pixels: every frame goes in one put.
    PutCostMeter dear;
    for (int i = 0; i < 2000; ++i) dear.observe(3, 3 * 1024.0, 3 * 2.0);
    EXPECT_GT(dear.call_px(), 960.0 * 540.0);

    // Puts that took no more than their pixels: calls cost nothing, and only the prior, ever
    // smaller beside the frames measured, keeps a merge of near neighbours worth it.
    PutCostMeter free_calls;
    for (int i = 0; i < 2000; ++i) free_calls.observe(3, 3 * 1024.0, PutCostMeter::PUT_PX_MS * 3 * 1024.0);
    EXPECT_LT(free_calls.call_px(), PutCostMeter::PRIOR_CALL_PX / 8);

    PutCostMeter junk;  // nonsense from a clock that jumped, or a frame of one put, is not learnt from
    junk.observe(2, 1024, -1);
    junk.observe(0, 0, 0.1);
    EXPECT_EQ(junk.observed(), 0);
    EXPECT_NEAR(junk.call_px(), PutCostMeter::PRIOR_CALL_PX, 1e-6 * PutCostMeter::PRIOR_CALL_PX);
}

TEST(PutCostMeter, PutsOneChangedFrameInSoManyUnmergedSoItKeepsLearning) {
    PutCostMeter m;
    int explored = 0, first = -1;
    for (int i = 0; i < 10 * PutCostMeter::EXPLORE_EVERY; ++i)
        if (m.explore()) {
            ++explored;
            if (first < 0) first = i;
        }
    EXPECT_EQ(explored, 10);
    EXPECT_EQ(first, PutCostMeter::EXPLORE_EVERY - 1);
}
