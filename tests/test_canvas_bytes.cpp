// The page's canvas bytes on a frame whose sides are not whole tiles: the places put stay inside
// the frame, and after every update the bytes are the frame's pixels, the last partial column
// and row included.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/frame_surface.h"
#include "platform/web/canvas_bytes.h"
#include "platform_fixture.h"

using namespace brakka;

namespace {

// 650 x 361: the last column of tiles is 10 wide, the last row 9 high.
constexpr int W = 650, H = 361;
static_assert(W % CanvasBytes::BLACK_TILE != 0 && H % CanvasBytes::BLACK_TILE != 0);

// A frame the test owns, drawn through a canvas as the page draws it.
class PartTileFrame : public brakka::testing::NoFrontEnd {
protected:
    void SetUp() override {
        NoFrontEnd::SetUp();
        frame_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(frame_, nullptr) << SDL_GetError();
        fonts_ = std::make_unique<FontSet>();
        canvas_ = std::make_unique<SdlCanvas>(frame_, *fonts_);
    }
    void TearDown() override {
        canvas_.reset();
        fonts_.reset();
        SDL_FreeSurface(frame_);
        NoFrontEnd::TearDown();
    }

    Uint32 frame_px(int x, int y) const { return row_of(frame_, y)[x]; }

    // The first pixel whose bytes are not the frame's, as text; empty when all are.
    std::string first_unlike() const {
        if (bytes_.width() != W || bytes_.height() != H) return "sizes differ";
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (bytes_.data()[static_cast<std::size_t>(y) * W + x] != canvas_px(frame_px(x, y)))
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return {};
    }

    static std::string outside_the_frame(const FrameUpdate& u) {
        for (const SDL_Rect& r : u.places)
            if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > W || r.y + r.h > H)
                return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                       std::to_string(r.h);
        return {};
    }

    SDL_Surface* frame_ = nullptr;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<SdlCanvas> canvas_;
    CanvasBytes bytes_;
};

}  // namespace

TEST_F(PartTileFrame, UpdateCopiesTheChangedPlacesUpToTheLastColumnAndRow) {
    canvas_->fill({0, 0, 0});
    bytes_.update(*canvas_);  // a new size: copied whole
    ASSERT_EQ(first_unlike(), "");
    struct Step { const char* what; SDL_Rect at; Colour c; };
    const Step steps[] = {
        {"the top row's last pixel", {W - 1, 0, 1, 1}, {250, 10, 20}},
        {"the left column's last pixel", {0, H - 1, 1, 1}, {10, 240, 30}},
        {"the bottom right pixel", {W - 1, H - 1, 1, 1}, {40, 50, 230}},
        {"a run up to the right edge", {W - 60, 120, 60, 3}, {200, 200, 0}},
        {"a line down the right edge", {W - 5, 0, 5, H}, {0, 180, 180}},
        {"a line along the bottom", {0, H - 6, W, 6}, {180, 0, 180}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        canvas_->fill_rect(s.at.x, s.at.y, s.at.w, s.at.h, s.c);
        const FrameUpdate u = bytes_.update(*canvas_);
        ASSERT_EQ(frame_px(s.at.x + s.at.w - 1, s.at.y + s.at.h - 1), SDL_MapRGB(frame_->format, s.c.r, s.c.g, s.c.b))
            << "drawn on the frame";
        EXPECT_EQ(u.kind, FrameUpdate::Kind::places) << "a few tiles changed";
        EXPECT_EQ(outside_the_frame(u), "");
        EXPECT_EQ(first_unlike(), "");
    }
}

TEST_F(PartTileFrame, OnBlackExactlyTheTilesWithInkArePutAndShowTheFrame) {
    constexpr int T = CanvasBytes::BLACK_TILE;
    struct Case { const char* what; std::vector<SDL_Point> lit; };
    const std::vector<Case> cases = {
        {"the top row's last pixel", {{W - 1, 0}}},
        {"the left column's last pixel", {{0, H - 1}}},
        {"the bottom right pixel", {{W - 1, H - 1}}},
        {"the last column's first pixel", {{W - W % T, 40}}},
        {"a run up to the right edge", {{W - 2 * T, 100}, {W - T, 100}, {W - 1, 100}}},
        // The last tile of a band holds only black: the next band's first pixels are not its own.
        {"a band's first pixel under a black last tile", {{0, T}, {5, 2 * T - 1}}},
        {"the last band's first pixel under a black corner", {{0, H - 1}, {3, H - H % T}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bytes_.update(*canvas_);  // nothing left for the canvas to draw
        SDL_FillRect(frame_, nullptr, SDL_MapRGB(frame_->format, 0, 0, 0));
        for (const SDL_Point& p : c.lit) row_of(frame_, p.y)[p.x] = SDL_MapRGB(frame_->format, 255, 255, 255);
        // The tiles that hold a lit pixel, and the pixels those tiles cover on the frame.
        const int cols = (W + T - 1) / T;
        std::vector<std::uint8_t> inked((static_cast<std::size_t>(H) + T - 1) / T * cols, 0);
        for (const SDL_Point& p : c.lit) inked[static_cast<std::size_t>(p.y / T * cols + p.x / T)] = 1;

        const FrameUpdate u = bytes_.update_on_black(*canvas_);
        EXPECT_EQ(u.kind, FrameUpdate::Kind::places);
        ASSERT_EQ(outside_the_frame(u), "");
        std::vector<int> cover(static_cast<std::size_t>(W) * H, 0);
        for (const SDL_Rect& r : u.places)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++cover[static_cast<std::size_t>(y) * W + x];
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int want = inked[static_cast<std::size_t>(y / T * cols + x / T)];
                ASSERT_EQ(cover[static_cast<std::size_t>(y) * W + x], want) << "pixel (" << x << ", " << y << ")";
                // A canvas cleared to black shows the bytes where they were put, black elsewhere.
                const Uint32 shown = want ? bytes_.data()[static_cast<std::size_t>(y) * W + x] : canvas_px(0);
                ASSERT_EQ(shown, canvas_px(frame_px(x, y))) << "pixel (" << x << ", " << y << ")";
            }
    }
}

TEST_F(PartTileFrame, EachUpdateTimesItsCopyAloneAndCountsThePixelsCopied) {
    // A clock that moves 2 ms a reading: a copy read twice took 2 ms, and any third reading
    // (the plan or the scan timed with it) would show.
    double t = 0;
    int readings = 0;
    bytes_.time_copies_by([&] {
        ++readings;
        return t += 2;
    });
    struct Step { const char* what; SDL_Rect draw; double copied, ms; };
    const Step steps[] = {
        {"a new size: the whole frame", {0, 0, 0, 0}, double(W) * H, 2},
        {"one pixel: its tile", {40, 40, 1, 1}, 32.0 * 32, 2},
        {"the bottom right pixel: its cut tile", {W - 1, H - 1, 1, 1}, double(W % 32) * (H % 32), 2},
        {"nothing drawn: nothing copied, no clock read", {0, 0, 0, 0}, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.draw.w > 0) canvas_->fill_rect(s.draw.x, s.draw.y, s.draw.w, s.draw.h, {200, 100, 50});
        readings = 0;
        bytes_.update(*canvas_);
        EXPECT_EQ(bytes_.copied_px(), s.copied);
        EXPECT_EQ(bytes_.copy_ms(), s.ms);
        EXPECT_EQ(readings, s.ms > 0 ? 2 : 0);
    }
    // A canvas cleared to black: only the inked tiles are copied, and the black scan is not timed.
    canvas_->fill({0, 0, 0});
    canvas_->fill_rect(100, 100, 1, 1, {255, 255, 255});
    readings = 0;
    bytes_.update_on_black(*canvas_);
    EXPECT_EQ(bytes_.copied_px(), 32.0 * 32);
    EXPECT_EQ(bytes_.copy_ms(), 2);
    EXPECT_EQ(readings, 2);
}
