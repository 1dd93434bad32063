// The canvas on a real surface: what each primitive writes, clipping, and the clear that wipes
// only what was drawn since the last fill, against clearing the whole frame.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "canvas_fixture.h"
#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "platform_fixture.h"
#include "shell/shell.h"

using namespace brakka;
using brakka::testing::crowd;
using brakka::testing::first_difference;
using brakka::testing::held_of;
using brakka::testing::Player2D;

namespace {

using Canvas2D = brakka::testing::NoFrontEnd;
using FastCanvas = brakka::testing::NoFrontEnd;

}  // namespace

TEST_F(Canvas2D, OpaquePrimitivesWriteTheirColourStraight) {
    FontSet fonts;
    SdlCanvas c(100, 80, fonts);
    c.fill({10, 20, 30});
    EXPECT_EQ(c.pixel_colour(0, 0), (Colour{10, 20, 30}));
    c.fill_rect(10, 10, 5, 4, {200, 0, 0});
    EXPECT_EQ(c.pixel_colour(10, 10), (Colour{200, 0, 0}));
    EXPECT_EQ(c.pixel_colour(14, 13), (Colour{200, 0, 0}));
    EXPECT_EQ(c.pixel_colour(15, 13), (Colour{10, 20, 30}));
    c.fill_circle(50, 40, 3, {0, 255, 0});
    EXPECT_EQ(c.pixel_colour(50, 40), (Colour{0, 255, 0}));
    EXPECT_EQ(c.pixel_colour(53, 40), (Colour{0, 255, 0}));
    EXPECT_EQ(c.pixel_colour(54, 40), (Colour{10, 20, 30}));
    c.circle(50, 40, 16, 1, {0, 120, 255});
    EXPECT_EQ(c.pixel_colour(66, 40), (Colour{0, 120, 255}));
    EXPECT_EQ(c.pixel_colour(64, 40), (Colour{10, 20, 30}));  // the inside stays
    const Point tri[3] = {{5, 70}, {30, 70}, {5, 50}};
    c.polygon(tri, 3, {120, 120, 255});
    EXPECT_EQ(c.pixel_colour(20, 70), (Colour{120, 120, 255}));
    EXPECT_EQ(c.pixel_colour(5, 60), (Colour{120, 120, 255}));
    EXPECT_EQ(c.pixel_colour(10, 65), (Colour{10, 20, 30}));
}

TEST_F(Canvas2D, OutlinesAreAsManyPixelsWideAsAsked) {
    FontSet fonts;
    SdlCanvas c(160, 140, fonts);
    const Colour bg{0, 0, 0}, ink{0, 120, 255};
    c.fill(bg);
    c.circle(50, 40, 16, 1, ink);  // the shield ring
    for (auto [x, y] : {std::pair{66, 40}, {34, 40}, {50, 24}, {50, 56}}) EXPECT_EQ(c.pixel_colour(x, y), ink);
    for (auto [x, y] : {std::pair{65, 40}, {35, 40}, {50, 25}, {50, 55}}) EXPECT_EQ(c.pixel_colour(x, y), bg);
    c.fill(bg);
    c.circle(50, 40, 10, 3, ink);
    EXPECT_EQ(c.pixel_colour(58, 40), ink);
    EXPECT_EQ(c.pixel_colour(57, 40), bg);
    c.fill(bg);
    c.blend_ring(100, 70, 30, 2, {200, 200, 255}, 180);  // a shockwave ring
    EXPECT_NE(c.pixel_colour(130, 70), bg);
    EXPECT_NE(c.pixel_colour(129, 70), bg);
    EXPECT_EQ(c.pixel_colour(128, 70), bg);
    EXPECT_EQ(c.pixel_colour(100, 42), bg);
}

TEST_F(Canvas2D, TranslucentRingAndDimmingBlend) {
    FontSet fonts;
    SdlCanvas c(120, 120, fonts);
    c.fill({0, 0, 0});
    c.blend_ring(60, 60, 30, 2, {200, 200, 255}, 180);
    const Colour on = c.pixel_colour(90, 60);
    EXPECT_NEAR(on.r, 200 * 180 / 255, 1);
    EXPECT_NEAR(on.b, 255 * 180 / 255, 1);
    EXPECT_EQ(c.pixel_colour(60, 60), (Colour{0, 0, 0}));
    c.fill({200, 100, 50});
    c.dim({0, 0, 0}, 160);
    const Colour d = c.pixel_colour(5, 5);
    EXPECT_NEAR(d.r, 200 * 95 / 255, 1);
    EXPECT_NEAR(d.g, 100 * 95 / 255, 1);
}

TEST_F(Canvas2D, DrawingOutsideTheFrameIsClippedQuietly) {
    FontSet fonts;
    SdlCanvas c(64, 48, fonts);
    c.fill({0, 0, 0});
    c.text("@@@@", -7.9, -3.2, WHITE, FontId::FONT);
    c.text("far", 1e12, -1e12, WHITE, FontId::FONT);
    c.fill_circle(-5, -5, 8, {255, 0, 0});
    EXPECT_EQ(c.pixel_colour(0, 0), (Colour{255, 0, 0}));
    c.circle(2'000'000'000, 5, 150, 2, WHITE);
    c.blend_ring(-2'000'000'000, 5, 150, 2, WHITE, 100);
    const Point far[3] = {{-1'000'000'000, 0}, {1'000'000'000, 47}, {0, 1'000'000'000}};
    c.polygon(far, 3, WHITE);
    c.fill_rect(-10, -10, 5, 5, WHITE);
    c.resize(1, 1);
    c.fill({1, 2, 3});
    EXPECT_EQ(c.width(), 1);
    EXPECT_EQ(c.pixel_colour(0, 0), (Colour{1, 2, 3}));
}

TEST_F(Canvas2D, TextLeftOfTheFrameIsCutTowardZeroAndDrawnInPart) {
    FontSet fonts;
    SdlCanvas whole(64, 48, fonts), cut(64, 48, fonts), trunc(64, 48, fonts);
    for (SdlCanvas* c : {&whole, &cut, &trunc}) c->fill({0, 0, 0});
    whole.text("@", 0, 5.9, WHITE, FontId::FONT_L);
    cut.text("@", -3.7, 5.9, WHITE, FontId::FONT_L);  // drawn at x = -3, y = 5
    trunc.text("@", -3, 5, WHITE, FontId::FONT_L);
    int lit = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(cut.pixel(x, y), trunc.pixel(x, y)) << x << "," << y;
            if (x + 3 < 64) {
                ASSERT_EQ(cut.pixel(x, y), whole.pixel(x + 3, y)) << x << "," << y;
            }
            if (cut.pixel_colour(x, y).r > 0) ++lit;
        }
    }
    EXPECT_GT(lit, 0);
}

// Every frame of a busy run, its pause overlay and a resize: the fast canvas leaves exactly the
// pixels of a canvas that clears the whole frame and blends text through SDL.
TEST_F(FastCanvas, GameFramesEqualTheFullClearAndSdlBlend) {
    FontSet fonts;
    ASSERT_TRUE(fonts.ok());
    Player2D ref(fonts, false), fast(fonts, true);
    for (Player2D* p : {&ref, &fast}) {
        iterate(p->g, std::vector<Event>{Event::key_down(Key::Return)}, {});
        crowd(p->g);
    }
    for (int frame = 0; frame < 150; ++frame) {
        std::vector<Event> events;
        if (frame == 5) events.push_back(Event::key_down(Key::E));       // rings, black hole, ...
        if (frame == 6) events.push_back(Event::key_down(Key::Space));   // the shield ring
        if (frame == 60 || frame == 75) events.push_back(Event::key_down(Key::Escape));  // dimmed pause
        if (frame == 90) events.push_back(Event::resize(700, 420));
        if (frame == 120) events.push_back(Event::resize(500, 300));
        HeldKeys held = frame % 40 < 20 ? held_of({Key::Up, Key::D}) : held_of({Key::Left, Key::W, Key::LCtrl});
        for (Player2D* p : {&ref, &fast}) {
            p->clock.advance(1.0 / 60);
            iterate(p->g, events, held);
        }
        ASSERT_EQ(first_difference(ref.canvas, fast.canvas), "") << "frame " << frame;
    }
    EXPECT_EQ(ref.g.state, fast.g.state);
    EXPECT_GT(fast.g.player.shockwaves.size() + fast.g.ebullets.size(), 0u);
#if defined(__x86_64__)
    EXPECT_TRUE(fast.canvas.fast_text_active()) << "our blend should serve SDL's own formats here";
#endif
}

// Random primitives, many of them partly or wholly off the frame, over fills of changing
// colours and sizes: what the partial clear leaves equals the full clear.
TEST_F(FastCanvas, RandomPrimitivesEqualTheFullClear) {
    FontSet fonts;
    SdlCanvas ref(200, 120, fonts), fast(200, 120, fonts);
    ref.set_partial_clear(false);
    ref.set_fast_text(false);
    ref.set_skip_identical(false);
    std::mt19937 rng(99);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* texts[] = {"@", "E+", "Score 12", "HP 6/6", "\u2014", "R++"};
    for (int round = 0; round < 60; ++round) {
        if (round == 20) {
            ref.resize(150, 160);
            fast.resize(150, 160);
        }
        // Mostly black; sometimes another colour, which must not be taken for a cleared frame.
        const Colour bg = round % 7 == 3 ? Colour{10, 20, 30} : Colour{0, 0, 0};
        const int kinds = round % 11 == 5 ? 7 : 6;  // now and then a dimmed frame
        for (SdlCanvas* c : {&ref, &fast}) c->fill(bg);
        for (int i = 0; i < 30; ++i) {
            const int kind = in(0, kinds - 1);
            const int x = in(-40, 240), y = in(-40, 200), r = in(0, 40), w = in(-5, 80), h = in(-5, 60);
            const Colour col{in(0, 255), in(0, 255), in(0, 255)};
            const Point tri[3] = {{x, y}, {x + w, y + h}, {x - h, y + w}};
            const char* t = texts[in(0, 5)];
            const double tx = x + 0.7, ty = y - 0.3;
            const int alpha = in(0, 255);
            const auto font = static_cast<FontId>(in(0, 3));
            for (SdlCanvas* c : {&ref, &fast}) {
                switch (kind) {
                    case 0: c->fill_rect(x, y, w, h, col); break;
                    case 1: c->fill_circle(x, y, r, col); break;
                    case 2: c->circle(x, y, r, 1 + r % 3, col); break;
                    case 3: c->polygon(tri, 3, col); break;
                    case 4: c->blend_ring(x, y, r, 2, col, alpha); break;
                    case 5: c->text(t, tx, ty, col, font); break;
                    default: c->dim({0, 0, 0}, 160); break;
                }
            }
        }
        ASSERT_EQ(first_difference(ref, fast), "") << "round " << round;
    }
}

// Black over a black frame changes only what was drawn, so the dimming layer may skip the rest:
// overlapping places dimmed once each, a second layer over the first, and the clear that follows
// all leave the pixels of the plain canvas.
TEST_F(FastCanvas, DimmingOverAFewDrawnPlacesEqualsDimmingEverything) {
    FontSet fonts;
    SdlCanvas ref(300, 200, fonts), fast(300, 200, fonts);
    ref.set_partial_clear(false);
    ref.set_fast_text(false);
    for (int frame = 0; frame < 4; ++frame) {
        const Colour bg = frame == 2 ? Colour{40, 40, 40} : Colour{0, 0, 0};  // grey is no fixed point
        for (SdlCanvas* c : {&ref, &fast}) {
            c->fill(bg);
            c->fill_rect(10 + frame, 10, 50, 20, {200, 100, 50});
            c->fill_rect(40, 15, 50, 30, {10, 250, 90});  // overlaps the first
            c->fill_circle(45, 20, 6, {255, 255, 0});
            c->text("PAUSED", 120.5, 80, WHITE, FontId::FONT_L);
            c->text("Score 12", 100, 90, GRAY, FontId::FONT_S);  // overlaps the title
            c->fill_circle(298, 199, 3, {255, 0, 0});          // clipped at the corner
            c->dim({0, 0, 0}, 160);
            if (frame == 1) c->dim({0, 0, 0}, 100);  // a second layer dims again
            c->text("ESC", 130, 120, WHITE, FontId::FONT_S);
        }
        ASSERT_EQ(first_difference(ref, fast), "") << "frame " << frame;
    }
}
