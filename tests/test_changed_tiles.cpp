// The record of the places changed since the last present, on its grid of tiles: whole tiles,
// joined in runs and rows, or the whole frame when most of it changed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/draw/changed_tiles.h"

using namespace brakka;

namespace {

// SDL_Rect is a plain C struct without operator==, so the four fields are compared one by one.
bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Lists the rectangles in the order rects() gave them, so a failure message shows the whole result
// and not just the entry that differed.
std::string text_of(const std::vector<SDL_Rect>& rs) {
    std::string s;
    for (const SDL_Rect& r : rs)
        s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h) + "}";
    return s;
}

// Holds a place as it is handed to add(), in long long like the arithmetic below, so it may start
// at a negative coordinate or reach past the frame. SDL_Rect is kept for what comes out, which
// must lie inside the frame.
struct Box { long long x, y, w, h; };

}  // namespace

// The expected lists are compared index by index, so they also fix the order of the result:
// rectangles come out by their top row, and from left to right within it.
TEST(ChangedTiles, ChangedPlacesBecomeWholeTilesJoinedInRuns) {
    // A 200 x 70 frame: 7 columns of 32-pixel tiles (the last 8 wide), 3 rows (the last 6 high).
    struct Case { const char* what; std::vector<Box> adds; std::vector<SDL_Rect> sent; };
    // Worked example for the corner tile: x 195 falls in column 6, which starts at 192, and y 65
    // in row 2, which starts at 64. The frame ends at 200 x 70, so the 32 x 32 tile is cut to 8 x
    // 6.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one pixel", {{0, 0, 1, 1}}, {{0, 0, 32, 32}}},
        {"a place across four tiles", {{40, 10, 30, 40}}, {{32, 0, 64, 64}}},
        {"the corner tile is cut to the frame", {{195, 65, 10, 10}}, {{192, 64, 8, 6}}},
        {"wholly off the frame", {{-50, -50, 10, 10}, {200, 0, 5, 5}, {0, 70, 5, 5}}, {}},
        {"partly off the frame", {{-10, -10, 15, 15}}, {{0, 0, 32, 32}}},
        {"two apart in a row", {{0, 0, 5, 5}, {100, 0, 5, 5}}, {{0, 0, 32, 32}, {96, 0, 32, 32}}},
        {"neighbours join", {{0, 0, 5, 5}, {33, 3, 5, 5}}, {{0, 0, 64, 32}}},
        {"the same run in two rows is one rectangle", {{0, 0, 5, 5}, {0, 40, 5, 5}}, {{0, 0, 32, 64}}},
        {"runs that do not line up stay apart", {{0, 0, 40, 5}, {0, 40, 5, 5}}, {{0, 0, 64, 32}, {0, 32, 32, 32}}},
        {"a run joins the one above it, not its neighbour",
         {{0, 0, 5, 5}, {64, 0, 5, 5}, {64, 40, 5, 5}, {64, 66, 5, 2}},
         {{0, 0, 32, 32}, {64, 0, 32, 70}}},
    };
    for (const Case& c : cases) {
        ChangedTiles d;
        d.reset(200, 70);
        // A fresh size counts as wholly changed, so clear() has to come before the adds; without
        // it rects() could not be expected to list single places.
        EXPECT_TRUE(d.all()) << c.what;
        d.clear();
        for (const Box& b : c.adds) d.add(b.x, b.y, b.w, b.h);
        std::vector<SDL_Rect> out;
        // True means that the list is the answer, even when it is empty; false would mean that the
        // whole frame is to be sent.
        ASSERT_TRUE(d.rects(out)) << c.what;
        EXPECT_EQ(d.empty(), c.sent.empty()) << c.what;
        // An assertion rather than an expectation, because the loop below indexes c.sent by the
        // size of out.
        ASSERT_EQ(out.size(), c.sent.size()) << c.what << ": " << text_of(out);
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(same(out[i], c.sent[i])) << c.what << ": " << text_of(out);
        d.clear();
        EXPECT_TRUE(d.empty()) << c.what;
        // The vector still holds the rectangles of the first call, so this also checks that
        // rects() replaces the old contents instead of appending to them.
        ASSERT_TRUE(d.rects(out));
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(ChangedTiles, TheWholeFrameGoesWhenMostOfItChangedOrAllOfItDid) {
    struct Case { const char* what; std::vector<Box> adds; bool all; bool whole; };
    // The 128 x 128 frame has 4 x 4 tiles. The first box covers 8 of them, exactly half, which
    // still goes out as places; the extra pixel at (0, 100) marks a ninth tile and tips the result
    // to the whole frame.
    const std::vector<Case> cases = {
        {"half of the tiles", {{0, 0, 128, 64}}, false, false},  // 8 of 16 tiles
        {"more than half", {{0, 0, 128, 64}, {0, 100, 1, 1}}, false, true},
        {"everything said to have changed", {{0, 0, 1, 1}}, true, true},
    };
    for (const Case& c : cases) {
        ChangedTiles d;
        d.reset(128, 128);
        d.clear();
        for (const Box& b : c.adds) d.add(b.x, b.y, b.w, b.h);
        if (c.all) d.add_all();
        // Starts with a stale rectangle, so the whole-frame answer is seen to empty the list and
        // not merely leave it alone.
        std::vector<SDL_Rect> out{{1, 2, 3, 4}};
        EXPECT_EQ(!d.rects(out), c.whole) << c.what;
        if (c.whole) {
            EXPECT_TRUE(out.empty()) << c.what;
        }
    }
}

// Checks the tiles against a plain map with one byte per pixel, which knows nothing of tiles or
// runs and so cannot share a mistake with them.
TEST(ChangedTiles, RandomPlacesAreAllCoveredByRectanglesThatDoNotOverlap) {
    // The fixed seed makes a failing round repeatable. The standard fixes the output of mt19937,
    // and plain remainders are used because the results of the library's distributions may differ
    // between implementations.
    std::mt19937 rng(4242);
    for (int round = 0; round < 200; ++round) {
        const int w = 1 + static_cast<int>(rng() % 700), h = 1 + static_cast<int>(rng() % 400);
        ChangedTiles d;
        d.reset(w, h);
        d.clear();
        std::vector<std::uint8_t> changed(static_cast<std::size_t>(w) * h, 0);
        const int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            // Places start from 40 pixels before the frame to 39 past its end, so some are cut and
            // some miss it. The cast comes before the subtraction because rng() is unsigned and
            // would wrap below zero.
            const long long x = static_cast<long long>(rng() % (w + 80)) - 40, y = static_cast<long long>(rng() % (h + 80)) - 40;
            const long long bw = 1 + rng() % 60, bh = 1 + rng() % 40;
            d.add(x, y, bw, bh);
            // The reference map is clipped to the frame here, so a place wholly outside it marks
            // nothing.
            for (long long yy = std::max(0LL, y); yy < std::min<long long>(h, y + bh); ++yy)
                for (long long xx = std::max(0LL, x); xx < std::min<long long>(w, x + bw); ++xx)
                    changed[static_cast<std::size_t>(yy * w + xx)] = 1;
        }
        std::vector<SDL_Rect> out;
        if (!d.rects(out)) continue;  // the whole frame: trivially covered
        std::vector<int> cover(changed.size(), 0);
        for (const SDL_Rect& r : out) {
            // Must stop the test on failure, since the cover counts below are indexed by these
            // coordinates.
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h) << text_of(out);
            for (int yy = r.y; yy < r.y + r.h; ++yy)
                for (int xx = r.x; xx < r.x + r.w; ++xx) ++cover[static_cast<std::size_t>(yy) * w + xx];
        }
        // A changed pixel must be covered exactly once. An unchanged one may be covered too, as
        // whole tiles are sent, but never twice.
        for (std::size_t i = 0; i < changed.size(); ++i) {
            ASSERT_LE(cover[i], 1) << "round " << round << ": rectangles overlap " << text_of(out);
            if (changed[i]) {
                ASSERT_EQ(cover[i], 1) << "round " << round << ": changed pixel " << i << " not sent";
            }
        }
    }
}

TEST(ChangedTiles, OnAFrameOfPartTilesTheLastColumnAndRowAreSentAndCutToTheFrame) {
    // 650 x 361: the last column of tiles is 10 wide, the last row 9 high.
    constexpr int W = 650, H = 361;
    // If TILE changed to a divisor of either side there would be no cut tiles left, and the test
    // would pass without testing them.
    static_assert(W % ChangedTiles::TILE != 0 && H % ChangedTiles::TILE != 0);
    struct Case { const char* what; std::vector<Box> adds; };
    const std::vector<Case> cases = {
        {"the top row's last pixel", {{W - 1, 0, 1, 1}}},
        {"the left column's last pixel", {{0, H - 1, 1, 1}}},
        {"the bottom right pixel", {{W - 1, H - 1, 1, 1}}},
        {"a run up to the right edge", {{W - 60, 100, 60, 4}}},
        {"a line down the right edge", {{W - 5, 0, 5, H}}},
        {"a line along the bottom", {{0, H - 6, W, 6}}},
        {"past the right edge and the bottom", {{W - 3, 200, 40, 300}, {300, H - 2, 500, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangedTiles d;
        d.reset(W, H);
        d.clear();
        std::vector<std::uint8_t> changed(static_cast<std::size_t>(W) * H, 0);
        for (const Box& b : c.adds) {
            d.add(b.x, b.y, b.w, b.h);
            // Only the far edges need clipping, because no box in this table starts left of the
            // frame or above it.
            for (long long y = b.y; y < std::min<long long>(H, b.y + b.h); ++y)
                for (long long x = b.x; x < std::min<long long>(W, b.x + b.w); ++x)
                    changed[static_cast<std::size_t>(y * W + x)] = 1;
        }
        std::vector<SDL_Rect> out;
        // The grid has 21 x 12 = 252 tiles and the widest case, the line along the bottom, touches
        // 21 of them, far below the half at which the whole frame would go.
        ASSERT_TRUE(d.rects(out)) << "a few tiles are sent as places";
        std::vector<int> cover(changed.size(), 0);
        for (const SDL_Rect& r : out) {
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= W && r.y + r.h <= H)
                << "outside the frame: " << text_of(out);
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++cover[static_cast<std::size_t>(y) * W + x];
        }
        for (std::size_t i = 0; i < changed.size(); ++i) {
            // The index runs row by row, so the remainder by W gives x and the quotient gives y.
            ASSERT_LE(cover[i], 1) << "pixel " << i % W << ", " << i / W << " sent twice: " << text_of(out);
            if (changed[i]) {
                ASSERT_EQ(cover[i], 1) << "pixel " << i % W << ", " << i / W << " not sent: " << text_of(out);
            }
        }
    }
}
