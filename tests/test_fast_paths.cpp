// The fast paths against their plain references: clearing only what was drawn since the last fill
// against clearing the whole frame, our own text blend against SDL_BlitSurface, the bounded text
// cache (eviction order, lookups after removals, the inked part of a text), and the hit passes
// over packed enemy positions against plain loops over the lists.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "combat/bullets.h"
#include "combat/collisions.h"
#include "enemies/waves.h"
#include "items/pickups.h"
#include "platform/fonts.h"
#include "platform/sdl_canvas.h"
#include "sdl_suite.h"
#include "shell/shell.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::held_of;

namespace {

using FastPaths = brakka::testing::SdlSuite;

using FastCanvas = FastPaths;
using TextCache = FastPaths;

// The first pixel where two canvases differ, as text; empty when they are equal.
std::string first_difference(SdlCanvas& a, SdlCanvas& b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.pixel(x, y)) +
                       " vs " + std::to_string(b.pixel(x, y));
    return {};
}

// One game drawn into a canvas of its own.
struct Player2D {
    Player2D(FontSet& fonts, bool fast) : canvas(640, 360, fonts), g(clock, canvas, sound, 777) {
        canvas.set_partial_clear(fast);
        canvas.set_fast_text(fast);
        canvas.set_skip_identical(fast);
        startup(g);
    }
    ManualClock clock;
    SdlCanvas canvas;
    SilentSound sound;
    Game g;
};

// A busy field built through the game's own functions, the same way in both games.
void crowd(Game& g) {
    g.wave = 30;
    for (int i = 0; i < 40; ++i) spawn_enemy(g);
    spawn_boss(g, 25);  // a quake boss: rings on every volley
    for (const char* key : {"TRI", "PIE", "TUR", "MSH", "GRV", "RCH2"}) apply_passive(g, key);
    for (const auto& [key, def] : g.actives) pick_active(g, key);
    g.player.golem = 1000;  // alive for the whole test
}

}  // namespace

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
        if (frame == 10) events.push_back(Event::key_down(Key::Down));    // the highlight moves
        if (frame == 20) events.push_back(Event::key_down(Key::Return));  // settings
        if (frame == 30) events.push_back(Event::key_down(Key::Escape));
        if (frame == 40) events.push_back(Event::key_down(Key::Up));
        if (frame == 50) events.push_back(Event::key_down(Key::Return));  // a run
        if (frame == 100 || frame == 160) events.push_back(Event::key_down(Key::Escape));  // paused
        if (frame == 130) events.push_back(Event::resize(700, 420));                      // while paused
        const HeldKeys held = frame < 52 ? HeldKeys{} : held_of({Key::Up, Key::D});
        for (Player2D* p : {&ref, &fast}) {
            p->clock.advance(1.0 / 60);
            iterate(p->g, events, held);
            p->canvas.flush();
        }
        const bool changed = !fast.canvas.damage().empty();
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
        EXPECT_EQ(fast.damage().empty(), f.skipped) << f.what;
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

TEST_F(TextCache, EvictsTheLeastRecentlyUsedAndFindsEveryOtherEntry) {
    FontSet fonts;
    const auto N = static_cast<int>(FontSet::CAPACITY);
    auto text = [](int i) { return "t" + std::to_string(i); };
    std::vector<SDL_Surface*> first(static_cast<std::size_t>(N + 100));
    for (int i = 0; i < N; ++i) first[static_cast<std::size_t>(i)] = fonts.render(text(i), WHITE, FontId::FONT_XS);
    EXPECT_EQ(fonts.render(text(0), WHITE, FontId::FONT_XS), first[0]);  // t0 is now the most recent
    for (int i = N; i < N + 100; ++i) first[static_cast<std::size_t>(i)] = fonts.render(text(i), WHITE, FontId::FONT_XS);
    EXPECT_EQ(fonts.misses, static_cast<std::uint64_t>(N + 100));
    EXPECT_EQ(fonts.hits, 1u);

    // t1 … t100 were the least recently used and made room; all the others are still there.
    fonts.hits = fonts.misses = 0;
    EXPECT_EQ(fonts.render(text(0), WHITE, FontId::FONT_XS), first[0]);
    for (int i = 101; i < N + 100; ++i)
        ASSERT_EQ(fonts.render(text(i), WHITE, FontId::FONT_XS), first[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(fonts.hits, static_cast<std::uint64_t>(N));
    EXPECT_EQ(fonts.misses, 0u);
    for (int i = 1; i <= 100; i += 33) fonts.render(text(i), WHITE, FontId::FONT_XS);
    EXPECT_EQ(fonts.misses, 4u);
    // The same text in another colour or font is its own entry.
    fonts.render(text(500), GRAY, FontId::FONT_XS);
    fonts.render(text(500), WHITE, FontId::FONT);
    EXPECT_EQ(fonts.misses, 6u);
}

TEST_F(TextCache, StaysUnderItsByteBudgetAndLetsTheLeastRecentGoFirst) {
    // Long lines, each shown once (as scores and timers are in a long run): together many times
    // the budget.
    FontSet fonts;
    auto line = [](int i) { return "A line shown once in a long run of the game, number " + std::to_string(i); };
    std::vector<SDL_Surface*> made;
    std::size_t drawn_bytes = 0;
    for (int i = 0; i < 600; ++i) {
        SDL_Surface* s = fonts.render(line(i), WHITE, FontId::FONT);
        ASSERT_NE(s, nullptr);
        made.push_back(s);
        drawn_bytes += static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
        ASSERT_LE(fonts.cached_bytes(), FontSet::BYTE_BUDGET) << i;
    }
    ASSERT_GT(drawn_bytes, 3 * FontSet::BYTE_BUDGET);
    // The most recent lines are still there; the first went.
    fonts.hits = fonts.misses = 0;
    for (int i = 599; i > 589; --i) ASSERT_EQ(fonts.render(line(i), WHITE, FontId::FONT), made[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(fonts.hits, 10u);
    fonts.render(line(0), WHITE, FontId::FONT);
    EXPECT_EQ(fonts.misses, 1u);
}

TEST_F(TextCache, EveryStillScreenIsDrawnFromTheCacheAfterItsFirstFrame) {
    // The budget holds the largest set of texts one frame draws: a screen shown again draws
    // nothing new, even at the largest window.
    FontSet fonts;
    ManualClock clock;
    SilentSound sound;
    SdlCanvas canvas(1920, 1080, fonts);
    canvas.set_skip_identical(false);  // every frame draws all its texts
    Game g(clock, canvas, sound, 777);
    startup(g);
    struct Screen { GS state; int tab; };
    for (auto sc : {Screen{GS::MENU, 0}, Screen{GS::SETTINGS, 0}, Screen{GS::ACH, 0}, Screen{GS::BESTIARY, 0},
                    Screen{GS::BESTIARY, 1}, Screen{GS::BESTIARY, 2}, Screen{GS::BESTIARY, 3}, Screen{GS::BESTIARY, 4}}) {
        g.state = sc.state;
        g.tab_idx = sc.tab;
        iterate(g, {}, HeldKeys{});
        const std::uint64_t misses = fonts.misses;
        iterate(g, {}, HeldKeys{});
        EXPECT_EQ(fonts.misses, misses) << static_cast<int>(sc.state) << " tab " << sc.tab;
        EXPECT_LE(fonts.cached_bytes(), FontSet::BYTE_BUDGET);
    }
}

TEST_F(TextCache, InkHoldsEveryCoveredPixelAndTouchesEachEdge) {
    FontSet fonts;
    for (const char* t : {"@", "E+", "Wave 1/100", "\u2014", ".", "Melee: KNIFE  Range:40  Arc:60  CD:0"}) {
        FontSet::Ink ink;
        SDL_Surface* s = fonts.render(t, WHITE, FontId::FONT, &ink);
        ASSERT_NE(s, nullptr) << t;
        ASSERT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
        ASSERT_GT(ink.w, 0) << t;
        ASSERT_GT(ink.h, 0) << t;
        EXPECT_GE(ink.x, 0);
        EXPECT_GE(ink.y, 0);
        EXPECT_LE(ink.x + ink.w, s->w);
        EXPECT_LE(ink.y + ink.h, s->h);
        auto alpha = [&](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24;
        };
        bool left = false, right = false, top = false, bottom = false;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const bool inside = x >= ink.x && x < ink.x + ink.w && y >= ink.y && y < ink.y + ink.h;
                if (!inside) {
                    ASSERT_EQ(alpha(x, y), 0u) << t << " at " << x << "," << y;
                } else if (alpha(x, y) != 0) {
                    left |= x == ink.x;
                    right |= x == ink.x + ink.w - 1;
                    top |= y == ink.y;
                    bottom |= y == ink.y + ink.h - 1;
                }
            }
        }
        EXPECT_TRUE(left && right && top && bottom) << t;
        // A hit hands back the same ink.
        FontSet::Ink again;
        EXPECT_EQ(fonts.render(t, WHITE, FontId::FONT, &again), s);
        EXPECT_EQ(again.x, ink.x);
        EXPECT_EQ(again.y, ink.y);
        EXPECT_EQ(again.w, ink.w);
        EXPECT_EQ(again.h, ink.h);
    }
}

// The dimming layer, four pixels at a time, gives SDL's own blend of a transparent layer on
// every pixel of a row whose width is not a multiple of four, and leaves the frame opaque.
TEST_F(FastCanvas, DimmingBlendsEveryPixelAsSdlBlendsALayer) {
    FontSet fonts;
    SdlCanvas c(37, 5, fonts);
    std::mt19937 rng(5);
    auto byte = [&] { return std::uniform_int_distribution<int>(0, 255)(rng); };
    struct Case { Colour c; int alpha; };
    for (auto k : {Case{{0, 0, 0}, 160}, Case{{255, 255, 255}, 1}, Case{{17, 200, 99}, 254}, Case{{5, 6, 7}, 255},
                   Case{{250, 0, 128}, 300}}) {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) c.fill_rect(x, y, 1, 1, {byte(), byte(), byte()});
        SDL_Surface* sdl = SDL_ConvertSurfaceFormat(c.surface(), c.surface()->format->format, 0);
        SDL_Surface* layer = SDL_CreateRGBSurfaceWithFormat(0, 37, 5, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(sdl && layer);
        SDL_FillRect(layer, nullptr, SDL_MapRGBA(layer->format, static_cast<Uint8>(k.c.r), static_cast<Uint8>(k.c.g),
                                                 static_cast<Uint8>(k.c.b), static_cast<Uint8>(std::min(k.alpha, 255))));
        SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(layer, nullptr, sdl, nullptr);
        c.dim(k.c, k.alpha);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 37; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sdl->pixels) + y * sdl->pitch)[x],
                           sdl->format, &r, &g, &b);
                ASSERT_EQ(c.pixel_colour(x, y), (Colour{r, g, b})) << "alpha " << k.alpha << " at " << x << "," << y;
                EXPECT_EQ(c.pixel(x, y) >> 24, 0xffu) << "the frame stays opaque";
            }
        }
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(layer);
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

// ---------------------------------------------------------------------------------------------
// The hit passes read a packed copy of the enemies' positions. A plain loop over the same lists
// must give the same outcome, with ties at the radius, enemies sharing a spot and entries removed
// earlier in the frame.

namespace {

using brakka::testing::TestGame;

struct Field {
    std::vector<Enemy> enemies;
    std::vector<Bullet> bullets;
};

// Integer positions, a quarter of the enemies on the spot of an earlier one, some removed; each
// bullet sits at an offset from an enemy whose squared length is below, at or above 289 (17 px).
Field random_field(std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(40, 400), hp(1, 3), dmg(1, 2), percent(0, 99), jitter(-20, 20);
    constexpr std::array<std::pair<int, int>, 8> OFFSETS = {
        {{17, 0}, {0, -17}, {-8, 15}, {15, 8}, {12, 12}, {16, -5}, {-9, 15}, {0, 0}}};  // 289 ×4, 288, 281, 306, 0
    Field f;
    for (int i = 0; i < 40; ++i) {
        Enemy e;
        if (i > 0 && percent(rng) < 25) {
            const Enemy& other = f.enemies[rng() % f.enemies.size()];
            e.x = other.x;
            e.y = other.y;
        } else {
            e.x = coord(rng);
            e.y = coord(rng);
        }
        e.hp = e.max_hp = hp(rng);
        e.name = std::to_string(i);
        e.dead = percent(rng) < 15;
        f.enemies.push_back(e);
    }
    for (int i = 0; i < 80; ++i) {
        Bullet b;
        const Enemy& at = f.enemies[rng() % f.enemies.size()];
        auto [ox, oy] = OFFSETS[rng() % OFFSETS.size()];
        if (percent(rng) < 20) ox = jitter(rng), oy = jitter(rng);
        b.x = at.x + ox;
        b.y = at.y + oy;
        b.dmg = dmg(rng);
        b.pierce = percent(rng) < 30;
        b.dead = percent(rng) < 10;
        b.ttl = i;  // names the bullet
        f.bullets.push_back(b);
    }
    return f;
}

struct Outcome {
    std::vector<std::pair<std::string, int>> enemies;  // name and hit points of those left
    std::vector<double> bullets;                       // names of those left
    long long score = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome_of(const std::vector<Enemy>& enemies, const std::vector<Bullet>& bullets, long long score) {
    Outcome o;
    for (const Enemy& e : enemies)
        if (!e.dead) o.enemies.emplace_back(e.name, e.hp);
    for (const Bullet& b : bullets)
        if (!b.dead) o.bullets.push_back(b.ttl);
    o.score = score;
    return o;
}

// Bullets against enemies as the rules say it: every bullet in order, every enemy in order that
// is still there and strictly within 17 px.
Outcome plain_bullet_pass(Field f) {
    long long score = 0;
    for (Bullet& b : f.bullets) {
        if (b.dead) continue;
        bool hit = false;
        for (Enemy& e : f.enemies) {
            if (e.dead) continue;
            const double dx = b.x - e.x, dy = b.y - e.y;
            if (!(dx * dx + dy * dy < 289.0)) continue;
            hit = true;
            e.hp -= b.dmg;
            if (e.hp <= 0) {
                e.dead = true;
                ++score;
            }
            if (!b.pierce) break;
        }
        if (hit && !b.pierce) b.dead = true;
    }
    return outcome_of(f.enemies, f.bullets, score);
}

}  // namespace

TEST(PackedHitPasses, BulletsAgainstEnemiesMatchAPlainLoop) {
    for (std::uint32_t seed : {1u, 2u, 3u, 17u, 99u, 2024u}) {
        std::mt19937 rng(seed);
        const Field f = random_field(rng);
        TestGame t(seed);
        t.g.player.x = -10000;  // out of reach: no contact damage
        t.g.player.score = 0;
        t.g.enemies = f.enemies;
        t.g.bullets = f.bullets;
        collisions(t.g);
        const Outcome want = plain_bullet_pass(f);
        EXPECT_GT(want.score, 0) << "seed " << seed << ": the field should hold kills";
        EXPECT_EQ(outcome_of(t.g.enemies, t.g.bullets, t.g.player.score), want) << "seed " << seed;
    }
}

TEST(PackedHitPasses, GravityPullsTowardTheNearestEnemyAPlainSearchFinds) {
    for (std::uint32_t seed : {5u, 6u, 7u, 41u, 500u}) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> coord(100, 400), percent(0, 99), step(-9, 9);
        // Each bullet lands on a spot with enemies around it at equal distances (30 px, and the
        // 18-24-30 triangle), in a shuffled order, some of them removed.
        TestGame t(seed);
        t.g.enemies.clear();
        t.g.bullets.clear();
        std::vector<Bullet> bullets;
        for (int i = 0; i < 12; ++i) {
            const double lx = coord(rng), ly = coord(rng);
            Bullet b;
            b.dx = step(rng);
            b.dy = step(rng);
            b.x = lx - b.dx;
            b.y = ly - b.dy;
            b.grav = true;
            b.ttl = 2.0;
            bullets.push_back(b);
            for (auto [ox, oy] : {std::pair{30, 0}, {-30, 0}, {0, 30}, {18, -24}, {-24, 18}}) {
                Enemy e;
                e.x = lx + ox;
                e.y = ly + oy;
                e.hp = e.max_hp = 5;
                e.dead = percent(rng) < 30;
                t.g.enemies.push_back(e);
            }
        }
        std::shuffle(t.g.enemies.begin(), t.g.enemies.end(), rng);
        t.g.bullets = bullets;
        update_player_bullets(t.g, 1.0 / 60.0);
        ASSERT_EQ(t.g.bullets.size(), bullets.size()) << "seed " << seed;
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            const Bullet& b = bullets[i];
            const double x = b.x + b.dx, y = b.y + b.dy;
            const Enemy* nearest = nullptr;
            double best = 0;
            for (const Enemy& e : t.g.enemies) {
                if (e.dead) continue;
                const double d2 = (e.x - x) * (e.x - x) + (e.y - y) * (e.y - y);
                if (!nearest || d2 < best) nearest = &e, best = d2;
            }
            ASSERT_NE(nearest, nullptr);
            const double ex = nearest->x - x, ey = nearest->y - y;
            const double d = std::max(1.0, std::hypot(ex, ey));
            EXPECT_EQ(t.g.bullets[i].dx, b.dx + ex / d * 0.12) << "seed " << seed << " bullet " << i;
            EXPECT_EQ(t.g.bullets[i].dy, b.dy + ey / d * 0.12) << "seed " << seed << " bullet " << i;
        }
    }
}
