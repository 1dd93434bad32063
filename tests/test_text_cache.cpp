// The cache of rendered texts: kept by font, colour and text, the least recently used going first,
// every other entry found after removals, under its byte budget, and the inked part of a text.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "platform/text/text_cache.h"
#include "platform_fixture.h"
#include "shell/shell.h"

using namespace brakka;

namespace {

using RenderedTexts = brakka::testing::NoFrontEnd;

}  // namespace

TEST_F(RenderedTexts, RenderedTextIsCachedByFontColourAndText) {
    FontSet fonts;
    SDL_Surface* a = fonts.render("Wave 1/100", WHITE, FontId::FONT_S);
    SDL_Surface* b = fonts.render("Wave 1/100", WHITE, FontId::FONT_S);
    SDL_Surface* c = fonts.render("Wave 1/100", GRAY, FontId::FONT_S);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(fonts.cache().hits, 1u);
    EXPECT_EQ(fonts.cache().misses, 2u);
    EXPECT_EQ(fonts.render("", WHITE, FontId::FONT), nullptr);  // an empty text draws nothing
}

TEST_F(RenderedTexts, EvictsTheLeastRecentlyUsedAndFindsEveryOtherEntry) {
    FontSet fonts;
    const auto N = static_cast<int>(TextCache::CAPACITY);
    auto text = [](int i) { return "t" + std::to_string(i); };
    std::vector<SDL_Surface*> first(static_cast<std::size_t>(N + 100));
    for (int i = 0; i < N; ++i) first[static_cast<std::size_t>(i)] = fonts.render(text(i), WHITE, FontId::FONT_XS);
    EXPECT_EQ(fonts.render(text(0), WHITE, FontId::FONT_XS), first[0]);  // t0 is now the most recent
    for (int i = N; i < N + 100; ++i) first[static_cast<std::size_t>(i)] = fonts.render(text(i), WHITE, FontId::FONT_XS);
    EXPECT_EQ(fonts.cache().misses, static_cast<std::uint64_t>(N + 100));
    EXPECT_EQ(fonts.cache().hits, 1u);

    // t1 … t100 were the least recently used and made room; all the others are still there.
    fonts.cache().hits = fonts.cache().misses = 0;
    EXPECT_EQ(fonts.render(text(0), WHITE, FontId::FONT_XS), first[0]);
    for (int i = 101; i < N + 100; ++i)
        ASSERT_EQ(fonts.render(text(i), WHITE, FontId::FONT_XS), first[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(fonts.cache().hits, static_cast<std::uint64_t>(N));
    EXPECT_EQ(fonts.cache().misses, 0u);
    for (int i = 1; i <= 100; i += 33) fonts.render(text(i), WHITE, FontId::FONT_XS);
    EXPECT_EQ(fonts.cache().misses, 4u);
    // The same text in another colour or font is its own entry.
    fonts.render(text(500), GRAY, FontId::FONT_XS);
    fonts.render(text(500), WHITE, FontId::FONT);
    EXPECT_EQ(fonts.cache().misses, 6u);
}

TEST_F(RenderedTexts, StaysUnderItsByteBudgetAndLetsTheLeastRecentGoFirst) {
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
        ASSERT_LE(fonts.cache().cached_bytes(), TextCache::BYTE_BUDGET) << i;
    }
    ASSERT_GT(drawn_bytes, 3 * TextCache::BYTE_BUDGET);
    // The most recent lines are still there; the first went.
    fonts.cache().hits = fonts.cache().misses = 0;
    for (int i = 599; i > 589; --i) ASSERT_EQ(fonts.render(line(i), WHITE, FontId::FONT), made[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(fonts.cache().hits, 10u);
    fonts.render(line(0), WHITE, FontId::FONT);
    EXPECT_EQ(fonts.cache().misses, 1u);
}

TEST_F(RenderedTexts, EveryStillScreenIsDrawnFromTheCacheAfterItsFirstFrame) {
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
        const std::uint64_t misses = fonts.cache().misses;
        iterate(g, {}, HeldKeys{});
        EXPECT_EQ(fonts.cache().misses, misses) << static_cast<int>(sc.state) << " tab " << sc.tab;
        EXPECT_LE(fonts.cache().cached_bytes(), TextCache::BYTE_BUDGET);
    }
}

TEST_F(RenderedTexts, InkHoldsEveryCoveredPixelAndTouchesEachEdge) {
    FontSet fonts;
    for (const char* t : {"@", "E+", "Wave 1/100", "\u2014", ".", "Melee: KNIFE  Range:40  Arc:60  CD:0"}) {
        TextCache::Ink ink;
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
        TextCache::Ink again;
        EXPECT_EQ(fonts.render(t, WHITE, FontId::FONT, &again), s);
        EXPECT_EQ(again.x, ink.x);
        EXPECT_EQ(again.y, ink.y);
        EXPECT_EQ(again.w, ink.w);
        EXPECT_EQ(again.h, ink.h);
    }
}
