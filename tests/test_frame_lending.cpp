// A zoomed frame drawn in memory someone else lends (the X server's shared memory): drawing
// waits until the lender's reader is done with the last frame, a size the lender refuses is
// drawn on a surface of the canvas's own, and so is everything after the lender is given up.
// On a real X server, an error the server sends about a present gives the server's scaling up
// the same way.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/desktop/server_scale.h"
#include "platform/desktop/window.h"
#include "platform/draw/sdl_canvas.h"
#include "platform/text/fonts.h"
#include "platform_fixture.h"

using namespace brakka;

namespace {

// Lends frames of any size up to a limit and plays the reader of what it lent: after read_from()
// (what a present does) the frame must not change until wait_until_read() has returned.
class FakeLender final : public FrameMemory {
public:
    explicit FakeLender(int max_w) : max_w_(max_w) {}
    ~FakeLender() override {
        if (lent_) SDL_FreeSurface(lent_);
    }
    FakeLender(const FakeLender&) = delete;
    FakeLender& operator=(const FakeLender&) = delete;

    SDL_Surface* lend_frame(int w, int h, Uint32 format) override {
        asked.push_back({w, h});
        if (w > max_w_) return nullptr;
        if (lent_) SDL_FreeSurface(lent_);
        lent_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        return lent_;
    }
    void wait_until_read() override {
        ++waits;
        if (reading_ && !same_as_read()) overwritten = true;
        reading_ = false;
    }

    void read_from() {
        reading_ = true;
        const std::size_t bytes = static_cast<std::size_t>(lent_->pitch) * static_cast<std::size_t>(lent_->h);
        read_.assign(static_cast<const Uint8*>(lent_->pixels), static_cast<const Uint8*>(lent_->pixels) + bytes);
    }
    bool reading() const { return reading_; }
    bool same_as_read() const { return std::memcmp(read_.data(), lent_->pixels, read_.size()) == 0; }
    const SDL_Surface* lent() const { return lent_; }

    struct Size {
        int w, h;
        bool operator==(const Size&) const = default;
    };
    std::vector<Size> asked;
    int waits = 0;
    bool overwritten = false;

private:
    int max_w_;
    SDL_Surface* lent_ = nullptr;
    bool reading_ = false;
    std::vector<Uint8> read_;
};

class FrameLending : public brakka::testing::NoFrontEnd {
protected:
    void SetUp() override {
        NoFrontEnd::SetUp();
        fonts_.emplace();  // once SDL_ttf is up
        window_ = SDL_CreateWindow("lending", 0, 0, 200, 120, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        ASSERT_NE(SDL_GetWindowSurface(window_), nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GetWindowSurface(window_)->format->BytesPerPixel, 4);
    }
    void TearDown() override {
        if (window_) SDL_DestroyWindow(window_);
        fonts_.reset();
        NoFrontEnd::TearDown();
    }
    SDL_Window* window_ = nullptr;
    std::optional<FontSet> fonts_;
};

}  // namespace

TEST_F(FrameLending, AZoomedCanvasDrawsInTheLentFrameOfItsSize) {
    FakeLender lender(1000);
    SdlCanvas canvas(window_, *fonts_);
    canvas.borrow_frames(&lender);
    canvas.set_scale(2);
    ASSERT_FALSE(lender.asked.empty());
    EXPECT_EQ(lender.asked.back(), (FakeLender::Size{100, 60}));
    ASSERT_EQ(canvas.surface(), lender.lent());
    EXPECT_EQ(canvas.surface()->format->format, SDL_GetWindowSurface(window_)->format->format);
    canvas.fill({0, 0, 0});
    canvas.fill_rect(10, 10, 5, 5, {255, 0, 0});
    canvas.flush();
    EXPECT_EQ(canvas.pixel_colour(12, 12), (Colour{255, 0, 0}));
    // A size the lender already lent is not asked for again.
    const std::size_t asks = lender.asked.size();
    canvas.fill({0, 0, 0});
    canvas.flush();
    EXPECT_EQ(lender.asked.size(), asks);
}

// Every way of drawing waits for the reader before its first write: the frame the reader was
// given is still whole when it is told it may go on.
TEST_F(FrameLending, EveryDrawingCallWaitsUntilTheLastFrameWasRead) {
    const Point tri[] = {{5, 5}, {40, 8}, {20, 30}};
    struct Case {
        const char* what;
        std::function<void(SdlCanvas&)> draw;
    };
    const Case cases[] = {
        {"fill", [](SdlCanvas& c) { c.fill({0, 0, 90}); }},
        {"fill_rect", [](SdlCanvas& c) { c.fill_rect(3, 3, 20, 10, {200, 0, 0}); }},
        {"fill_circle", [](SdlCanvas& c) { c.fill_circle(30, 30, 8, {0, 200, 0}); }},
        {"circle", [](SdlCanvas& c) { c.circle(30, 30, 12, 2, {0, 0, 200}); }},
        {"polygon", [&tri](SdlCanvas& c) { c.polygon(tri, 3, {200, 200, 0}); }},
        {"blend_ring", [](SdlCanvas& c) { c.blend_ring(50, 30, 20, 4, {255, 255, 255}, 120); }},
        {"dim", [](SdlCanvas& c) { c.dim({0, 0, 0}, 128); }},
        {"text", [](SdlCanvas& c) { c.text("@", 20, 20, {255, 255, 255}, FontId::FONT_L); }},
    };
    for (const bool recorded : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (recorded ? ", recorded frames" : ", drawn at once"));
            FakeLender lender(1000);
            SdlCanvas canvas(window_, *fonts_);
            canvas.set_skip_identical(recorded);
            canvas.borrow_frames(&lender);
            canvas.set_scale(2);
            // A grey frame, presented: the reader now reads it.
            canvas.fill({120, 120, 120});
            canvas.flush();
            lender.read_from();
            c.draw(canvas);
            canvas.flush();
            EXPECT_FALSE(lender.reading()) << "drew without waiting for the reader";
            EXPECT_FALSE(lender.overwritten) << "wrote on the frame while it was being read";
            EXPECT_FALSE(lender.same_as_read()) << "drew nothing";
        }
    }
}

TEST_F(FrameLending, ASizeTheLenderRefusesIsDrawnOnTheCanvassOwnAndLentAgainWhenItFits) {
    FakeLender lender(80);  // lends 66 x 40 (scale 3), refuses 100 x 60 (scale 2)
    SdlCanvas canvas(window_, *fonts_);
    canvas.borrow_frames(&lender);
    canvas.set_scale(2);
    ASSERT_NE(canvas.surface(), nullptr);
    EXPECT_NE(canvas.surface(), lender.lent());
    EXPECT_EQ(canvas.width(), 100);
    canvas.fill({0, 0, 0});
    canvas.fill_rect(90, 50, 10, 10, {0, 255, 0});
    canvas.flush();
    EXPECT_EQ(canvas.pixel_colour(95, 55), (Colour{0, 255, 0}));
    EXPECT_EQ(lender.waits, 0) << "a canvas on its own surface waits for nobody";

    canvas.set_scale(3);
    EXPECT_EQ(lender.asked.back(), (FakeLender::Size{66, 40}));
    ASSERT_EQ(canvas.surface(), lender.lent());
    canvas.fill({0, 0, 0});
    canvas.fill_rect(60, 35, 6, 5, {0, 0, 255});
    canvas.flush();
    EXPECT_EQ(canvas.pixel_colour(62, 37), (Colour{0, 0, 255}));
}

// What the desktop does when the server's scaling fails: the canvas stops borrowing and draws
// the whole next frame on its own surface, which presenting then sends in full.
TEST_F(FrameLending, AfterTheLenderIsGivenUpTheWholeFrameIsDrawnOnTheCanvassOwn) {
    auto lender = std::make_unique<FakeLender>(1000);
    SdlCanvas canvas(window_, *fonts_);
    canvas.borrow_frames(lender.get());
    canvas.set_scale(2);
    canvas.fill({0, 0, 0});
    canvas.fill_rect(10, 10, 4, 4, {255, 0, 0});
    canvas.flush();
    canvas.presented();
    lender->read_from();

    canvas.borrow_frames(nullptr);
    lender.reset();  // the canvas holds nothing of it any more
    ASSERT_NE(canvas.surface(), nullptr);
    EXPECT_EQ(canvas.width(), 100);
    EXPECT_EQ(canvas.height(), 60);
    canvas.fill({0, 0, 0});
    canvas.fill_rect(10, 10, 4, 4, {255, 0, 0});
    canvas.flush();
    EXPECT_EQ(canvas.pixel_colour(11, 11), (Colour{255, 0, 0}));
    EXPECT_EQ(canvas.pixel_colour(50, 30), (Colour{0, 0, 0}));
    // The same drawing as the frame before, yet all of it is to be sent: the window holds the
    // lender's last frame, not this surface's.
    EXPECT_TRUE(canvas.changed_tiles().all());
}

// On a real X server (tests/e2e/zoom_pixels_on_x.sh runs it there): the server loses its copy of
// the frame while the game runs. Its error about the next present must neither end the program
// (what Xlib does by default) nor leave the window stale: the zoom goes on with the blocks
// copied here, every pixel right.
using ServerScaleErrors = brakka::testing::PlatformFixture;

TEST_F(ServerScaleErrors, AnErrorAboutAPresentFallsBackToCopyingTheBlocks) {
    Platform& p = desktop();
    if (!p.server_scale()) GTEST_SKIP() << "no X server here that scales a frame";
    std::vector<Event> events;
    // Room for the smallest frame at 2, at the top left of the screen, which then holds all of
    // the window for reading back.
    constexpr int W = 1280, H = 720;
    SDL_SetWindowPosition(p.window(), 0, 0);
    SDL_SetWindowSize(p.window(), W, H);
    for (int i = 0; i < 3; ++i) p.poll(events);
    ASSERT_TRUE(p.zoom_to(2));
    auto play_frame = [&](int i) {
        p.poll(events);
        for (const Event& e : events)
            if (e.type == Event::Type::Resize) p.canvas().resize(e.w, e.h);
        Canvas& c = p.canvas();
        c.fill({0, 0, 0});
        c.fill_rect(10 + 7 * i, 20, 40, 30, {200, 60, 40});
        c.text("@", 100, 80 + i, {255, 255, 255}, FontId::FONT_L);
        p.draw();
        p.present();
    };
    for (int i = 0; i < 3; ++i) play_frame(i);
    ASSERT_STREQ(p.present_path(), "server-scaled");

    p.server_scale()->lose_server_copy();
    for (int i = 3; i < 6; ++i) play_frame(i);
    EXPECT_EQ(p.server_scale(), nullptr);
    EXPECT_STREQ(p.present_path(), "direct");

    int w = 0, h = 0;
    const std::vector<Uint32> shown = shown_pixels(p.window(), w, h);
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    const SDL_PixelFormat* f = SDL_GetWindowSurface(p.window())->format;
    const Uint32 colour = f->Rmask | f->Gmask | f->Bmask;
    long long wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (shown[static_cast<std::size_t>(y * w + x)] != (p.canvas().pixel(x / 2, y / 2) & colour)) ++wrong;
    EXPECT_EQ(wrong, 0);
}
