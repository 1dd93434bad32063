// Recording a frame's calls and skipping a frame that repeats the last one: a canvas that skips
// repeats leaves the pixels of one that draws every call, whatever the frames do.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/frame_recorder.h"
#include "canvas_fixture.h"
#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "platform_fixture.h"
#include "shell/shell.h"

using namespace brakka;
using brakka::testing::first_difference;
using brakka::testing::held_of;
using brakka::testing::Player2D;
using brakka::testing::TOUR_PLAY;
using brakka::testing::tour_step;

namespace {

using FastCanvas = brakka::testing::NoFrontEnd;

}  // namespace

// The title menu, the settings, a run, its pause overlay and a resize, drawn by a canvas
// that skips repeated frames and by one that draws every call: the same pixels after every
// frame, and the repeated frames change nothing at all.
TEST_F(FastCanvas, RepeatedFramesAreSkippedAndLeaveTheFramesOfDrawingEveryCall) {
    FontSet fonts;
    ASSERT_TRUE(fonts.ok());
    Player2D ref(fonts, true), fast(fonts, true);
    ref.canvas.set_skip_identical(false);
    int skipped_in_menu = 0, skipped_in_pause = 0, changed_in_play = 0;
    for (int frame = 0; frame < 200; ++frame) {
        std::vector<Event> events;
        tour_step(fast.g, frame, events, false);
        if (frame == 100 || frame == 160) events.push_back(Event::key_down(Key::Escape));  // paused
        if (frame == 130) events.push_back(Event::resize(700, 420));                      // while paused
        const HeldKeys held = frame < TOUR_PLAY ? HeldKeys{} : held_of({Key::Up, Key::D});
        for (Player2D* p : {&ref, &fast}) {
            p->clock.advance(1.0 / 60);
            iterate(p->g, events, held);
            p->canvas.flush();
        }
        const bool changed = !fast.canvas.changed_tiles().empty();
        if (frame > 0 && frame < 50 && frame % 10 > 1) skipped_in_menu += !changed;
        if (frame > 101 && frame < 160 && frame != 130 && frame != 131) skipped_in_pause += !changed;
        if (frame > 52 && frame < 100) changed_in_play += changed;
        ASSERT_EQ(first_difference(ref.canvas, fast.canvas), "") << "frame " << frame;
        ref.canvas.presented();
        fast.canvas.presented();
    }
    EXPECT_EQ(skipped_in_menu, 5 * 8) << "a still menu is drawn once";
    EXPECT_EQ(skipped_in_pause, 56) << "a still pause overlay is drawn once";
    EXPECT_EQ(changed_in_play, 47);
}

// Frames that repeat the last one, stop short of it, go past it, or differ from it in one text
// byte, one polygon corner, a text position, the fill or a dimming; drawing after a flush without
// a fill; frames begun and never flushed; a resize and writing by other means with calls held
// back: a canvas that skips repeats leaves the pixels of one that draws every call.
TEST_F(FastCanvas, HeldBackCallsAreDrawnWheneverAFrameDiffers) {
    FontSet fonts;
    SdlCanvas ref(160, 100, fonts), fast(160, 100, fonts);
    ref.set_skip_identical(false);
    struct Frame {
        const char* what;
        std::string score = "Score 12";
        Point corner{40, 70};
        double text_x = 10.5;
        Colour bg{0, 0, 0};
        int calls = 9;        // of the nine below
        bool extra = false;   // one call past them
        bool dimmed = false;
        bool skipped = false;  // nothing of it reaches the frame
    };
    const Frame frames[] = {
        {.what = "first", .skipped = false},
        {.what = "repeat", .skipped = true},
        {.what = "repeat again", .skipped = true},
        {.what = "stops short", .calls = 5},
        {.what = "whole again"},
        {.what = "whole repeated", .skipped = true},
        {.what = "one call more", .extra = true},
        {.what = "one call more repeated", .extra = true, .skipped = true},
        {.what = "one text byte", .score = "Score 13"},
        {.what = "one corner", .score = "Score 13", .corner = {41, 70}},
        {.what = "text position, same pixel", .score = "Score 13", .corner = {41, 70}, .text_x = 10.75},
        {.what = "another fill", .bg = {10, 20, 30}},
        {.what = "back to black"},
        {.what = "dimmed", .dimmed = true},
        {.what = "dimmed repeated", .dimmed = true, .skipped = true},
        {.what = "only the fill", .calls = 1},
        {.what = "only the fill repeated", .calls = 1, .skipped = true},
        {.what = "whole"},
    };
    auto draw = [](SdlCanvas& c, const Frame& f) {
        const Point tri[3] = {{20, 20}, {60, 30}, f.corner};
        c.fill(f.bg);
        if (f.calls > 1) c.text(f.score, f.text_x, 4.25, {255, 220, 60}, FontId::FONT_S);
        if (f.calls > 2) c.fill_rect(100, 10, 30, 12, {200, 0, 0});
        if (f.calls > 3) c.fill_circle(120, 60, 9, {0, 255, 0});
        if (f.calls > 4) c.polygon(tri, 3, {0, 120, 255});
        if (f.calls > 5) c.circle(80, 50, 20, 3, {120, 120, 255});
        if (f.calls > 6) c.blend_ring(70, 60, 25, 4, {255, 255, 255}, 90);
        if (f.calls > 7) c.text("HP 6/6", 3, 80.9, {255, 255, 255}, FontId::FONT_XS);
        if (f.calls > 8) c.fill_circle(150, 95, 12, {255, 0, 255});
        if (f.extra) c.text("E+", 130, 70, {90, 210, 255}, FontId::FONT);
        if (f.dimmed) c.dim({0, 0, 0}, 160);
    };
    for (const Frame& f : frames) {
        for (SdlCanvas* c : {&ref, &fast}) {
            draw(*c, f);
            c->flush();
        }
        EXPECT_EQ(fast.changed_tiles().empty(), f.skipped) << f.what;
        ASSERT_EQ(first_difference(ref, fast), "") << f.what;
        ref.presented();
        fast.presented();
    }
    // Drawing on after a flush, without a fill, over a frame that repeated the last one.
    const Frame whole{.what = "whole"};
    for (SdlCanvas* c : {&ref, &fast}) {
        draw(*c, whole);
        c->flush();
        c->fill_circle(30, 50, 6, {255, 255, 0});
    }
    ASSERT_EQ(first_difference(ref, fast), "") << "a circle after the flush";
    for (SdlCanvas* c : {&ref, &fast}) draw(*c, whole);
    ASSERT_EQ(first_difference(ref, fast), "") << "the frame after it";
    // Frames begun and never flushed: the next fill wipes what they would have drawn, and the
    // frame they were compared with is still the one the pixels hold.
    const Frame other{.what = "other", .score = "Score 99", .bg = {10, 20, 30}};
    for (SdlCanvas* c : {&ref, &fast}) {
        draw(*c, whole);
        c->flush();
        draw(*c, other);
        draw(*c, other);
        c->flush();
    }
    ASSERT_EQ(first_difference(ref, fast), "") << "a frame again after it was never flushed";
    for (SdlCanvas* c : {&ref, &fast}) {
        draw(*c, other);
        c->flush();
        c->fill_circle(30, 50, 6, {255, 255, 0});  // drawn after the flush, then wiped unseen
        draw(*c, other);
        c->flush();
    }
    ASSERT_EQ(first_difference(ref, fast), "") << "a frame whose last call was never flushed";
    // A resize with calls held back: what is drawn next is drawn in full.
    for (SdlCanvas* c : {&ref, &fast}) {
        draw(*c, whole);
        c->resize(170, 90);
        draw(*c, whole);
    }
    ASSERT_EQ(first_difference(ref, fast), "") << "after a resize";
    // Pixels written by other means, then said so: the repeat is drawn again.
    for (SdlCanvas* c : {&ref, &fast}) {
        c->flush();
        SDL_FillRect(c->surface(), nullptr, 0xff336699u);
        c->invalidate();
        draw(*c, whole);
    }
    ASSERT_EQ(first_difference(ref, fast), "") << "after writing by other means";
}

// ---------------------------------------------------------------------------------------------
// The recorder alone, played as the canvas plays it: a frame's calls are drawn when taken, and a
// fill that draws says so.

namespace {

using Op = FrameRecorder::Op;
using OpKind = FrameRecorder::OpKind;

struct Frame {
    Colour bg{0, 0, 0};
    std::string score = "Score 12";
    Point corner{40, 70};
    double text_x = 10.5;
    bool fill_draws = true;  // false: the frame's fill found no surface to draw on
};

// Records one frame, takes what is to be drawn and draws it; answers how many calls were drawn.
std::size_t play(FrameRecorder& r, const Frame& f) {
    r.begin(f.bg);
    Op text;
    text.kind = OpKind::text;
    text.x = std::bit_cast<std::uint64_t>(f.text_x);
    EXPECT_TRUE(r.record(text, f.score));
    const Point tri[3] = {{20, 20}, {60, 30}, f.corner};
    Op poly;
    poly.kind = OpKind::polygon;
    EXPECT_TRUE(r.record(poly, {}, tri, 3));
    Op disc;
    disc.kind = OpKind::fill_circle;
    disc.a = 120, disc.b = 60, disc.c = 9;
    EXPECT_TRUE(r.record(disc));
    const auto [from, to] = r.take_pending();
    for (std::size_t i = from; i < to; ++i) {
        const Op& op = r.op(i);
        if (op.kind == OpKind::fill) r.filled(f.fill_draws);
        if (op.kind == OpKind::text) {
            EXPECT_EQ(r.text_of(op), f.score);
        }
        if (op.kind == OpKind::polygon) {
            EXPECT_TRUE(std::equal(tri, tri + 3, r.points_of(op)));
        }
    }
    return to - from;
}

}  // namespace

TEST(FrameRecorder, OnlyAFrameThatRepeatsTheOneThePixelsHoldIsLeftUndrawn) {
    struct Step { const char* what; Frame frame; bool forget = false; std::size_t drawn; };
    const Step steps[] = {
        {"first", {}, false, 4},
        {"repeat", {}, false, 0},
        {"repeat again", {}, false, 0},
        {"one text byte", {.score = "Score 13"}, false, 4},
        {"it repeated", {.score = "Score 13"}, false, 0},
        {"one corner", {.score = "Score 13", .corner = {41, 70}}, false, 4},
        {"text position", {.score = "Score 13", .corner = {41, 70}, .text_x = 10.75}, false, 4},
        {"another fill", {.bg = {10, 20, 30}}, false, 4},
        {"back to black", {}, false, 4},
        {"repeat after the pixels were written by other means", {}, true, 4},
        {"repeat", {}, false, 0},
        {"a fill that drew nothing", {.score = "Score 99", .fill_draws = false}, false, 4},
        {"its repeat: the pixels do not hold it", {.score = "Score 99"}, false, 4},
        {"repeat", {.score = "Score 99"}, false, 0},
    };
    FrameRecorder r;
    EXPECT_FALSE(r.recording()) << "nothing is recorded before a frame begins";
    for (const Step& s : steps) {
        if (s.forget) r.forget();
        EXPECT_EQ(play(r, s.frame), s.drawn) << s.what;
        EXPECT_TRUE(r.recording()) << s.what;
        const auto [from, to] = r.take_pending();
        EXPECT_EQ(from, to) << s.what << ": taken calls are not handed out twice";
    }
}

// A call that does not fit is not recorded; the frame is given up, drawn call by call from there,
// and neither it nor the next frame is taken for a repeat.
TEST(FrameRecorder, AFrameTooLongToRecordIsNeverARepeat) {
    struct Case { const char* what; std::size_t rects; std::size_t text; int points; };
    const Case cases[] = {
        {"calls", FrameRecorder::OPS, 0, 0},
        {"text bytes", 0, FrameRecorder::CHARS + 1, 0},
        {"polygon points", 0, 0, static_cast<int>(FrameRecorder::POINTS) + 1},
    };
    for (const Case& c : cases) {
        FrameRecorder r;
        const std::string text(c.text, 'x');
        const std::vector<Point> pts(static_cast<std::size_t>(std::max(c.points, 1)), Point{1, 2});
        // Twice the same frame: the second would be a repeat if the first had been recorded whole.
        for (int round = 0; round < 2; ++round) {
            r.begin({0, 0, 0});
            std::size_t recorded = 1;
            Op rect;
            rect.kind = OpKind::fill_rect;
            for (std::size_t i = 1; i < c.rects; ++i) recorded += r.record(rect, {}, pts.data(), 0);
            EXPECT_EQ(recorded, c.rects == 0 ? 1 : c.rects) << c.what << ": all that fits is recorded";
            Op last;
            last.kind = c.text ? OpKind::text : c.points ? OpKind::polygon : OpKind::fill_rect;
            EXPECT_FALSE(r.record(last, text, pts.data(), c.points)) << c.what;
            const auto [from, to] = r.take_pending();
            EXPECT_EQ(to - from, recorded) << c.what << " round " << round << ": every recorded call is drawn";
            if (to > from) r.filled(true);
            r.give_up();
            EXPECT_FALSE(r.recording()) << c.what;
        }
        // Whole frames are recorded again afterwards, and repeat once one has been drawn.
        for (std::size_t expect : {std::size_t{1}, std::size_t{0}}) {
            r.begin({0, 0, 0});
            const auto [from, to] = r.take_pending();
            if (to > from) r.filled(true);
            EXPECT_EQ(to - from, expect) << c.what;
        }
    }
}
