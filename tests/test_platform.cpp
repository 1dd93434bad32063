// The SDL side: fonts, the canvas on a real surface, the silent fallback of the audio output.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/fonts.h"
#include "platform/main_loop.h"
#include "platform/sdl_canvas.h"
#include "platform/sdl_sound.h"
#include "platform/window.h"
#include "sdl_suite.h"
#include "shell/shell.h"
#include "test_game.h"

using namespace brakka;

namespace {

using Sdl = brakka::testing::SdlSuite;

using Fonts = Sdl;
using Canvas2D = Sdl;
using Audio = Sdl;

}  // namespace

TEST_F(Fonts, EmbeddedFaceOpensAndLineSkipsFitTheLayouts) {
    FontSet fonts;
    ASSERT_TRUE(fonts.ok());
    EXPECT_FALSE(fonts.using_fallback());
    struct Case { FontId f; int max_skip; };
    for (auto c : {Case{FontId::FONT_XS, 16}, Case{FontId::FONT_S, 18}, Case{FontId::FONT, 22}}) {
        EXPECT_LE(TTF_FontLineSkip(fonts.font(c.f)), c.max_skip) << static_cast<int>(c.f);
        EXPECT_GE(TTF_FontLineSkip(fonts.font(c.f)), c.max_skip - 6) << "text would be needlessly small";
    }
    EXPECT_GT(TTF_FontLineSkip(fonts.font(FontId::FONT_L)), TTF_FontLineSkip(fonts.font(FontId::FONT)));
}

TEST_F(Fonts, FaceHasTheDashCheckAndSquare) {
    FontSet fonts;
    for (Uint32 ch : {0x2014u, 0x2714u, 0x25A1u, static_cast<Uint32>('@')})
        for (FontId f : {FontId::FONT_XS, FontId::FONT_S, FontId::FONT, FontId::FONT_L})
            EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.font(f), ch)) << std::hex << ch;
}

TEST_F(Fonts, FallbackIsUsedOnlyWhenTheEmbeddedFaceFails) {
    FontSet fonts(/*force_fallback=*/true);
    EXPECT_TRUE(fonts.using_fallback());
    // fontconfig always answers with its best match, so the fallback still draws text.
    EXPECT_TRUE(fonts.ok());
    SdlCanvas canvas(200, 50, fonts);
    canvas.fill({0, 0, 0});
    canvas.text("Hello", 5, 5, WHITE, FontId::FONT);
    bool lit = false;
    for (int y = 0; y < 50 && !lit; ++y)
        for (int x = 0; x < 200 && !lit; ++x) lit = canvas.pixel_colour(x, y).r > 100;
    EXPECT_TRUE(lit);
}

TEST_F(Fonts, RenderedTextIsCachedByFontColourAndText) {
    FontSet fonts;
    SDL_Surface* a = fonts.render("Wave 1/100", WHITE, FontId::FONT_S);
    SDL_Surface* b = fonts.render("Wave 1/100", WHITE, FontId::FONT_S);
    SDL_Surface* c = fonts.render("Wave 1/100", GRAY, FontId::FONT_S);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(fonts.hits, 1u);
    EXPECT_EQ(fonts.misses, 2u);
    EXPECT_EQ(fonts.render("", WHITE, FontId::FONT), nullptr);  // an empty text draws nothing
}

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

TEST_F(Canvas2D, AFrameOfAnotherDepthGetsRightColoursAndNoStrayWrites) {
    // A 16-bit display gives a 16-bit window frame; drawing must not treat it as 32-bit.
    FontSet fonts;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(frame, nullptr);
    const Colour black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    {
        SdlCanvas c(frame, fonts);
        EXPECT_EQ(c.width(), 64);
        EXPECT_EQ(c.height(), 48);
        c.fill(black);
        c.fill_rect(60, 44, 10, 10, red);
        c.fill_circle(10, 10, 3, green);
        c.fill_circle(63, 0, 3, green);
        c.circle(30, 24, 8, 1, blue);
        c.blend_ring(50, 40, 30, 2, WHITE, 100);
        c.text("@@", 45, 2, WHITE, FontId::FONT_L);
        c.flush();
    }
    auto at = [&](int x, int y) {
        const auto* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(row[x], frame->format, &r, &g, &b);
        return Colour{r, g, b};
    };
    EXPECT_EQ(at(0, 47), black);
    EXPECT_EQ(at(63, 47), red);
    EXPECT_EQ(at(10, 10), green);
    EXPECT_EQ(at(13, 10), green);
    EXPECT_EQ(at(14, 10), black);
    EXPECT_EQ(at(20, 10), black);
    EXPECT_EQ(at(38, 24), blue);
    EXPECT_EQ(at(30, 24), black);
    SDL_FreeSurface(frame);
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

TEST_F(Audio, AMissingDeviceLeavesTheGameSilentAndPlayable) {
    SdlSound sound(/*force_fail=*/true);
    EXPECT_FALSE(sound.open());
    sound.load("x", std::vector<std::int16_t>(100, 5));
    sound.set_volume("x", 0.5);
    sound.play("x");
    sound.play_loop("x");
    sound.stop("x");
    EXPECT_FALSE(sound.any_playing());

    ManualClock clock;
    RecordingCanvas canvas;
    Game g(clock, canvas, sound, 3);
    startup(g);
    std::vector<Event> start{Event::key_down(Key::Return)};
    iterate(g, start, {});
    for (int i = 0; i < 120; ++i) {
        clock.advance(1.0 / 60);
        iterate(g, {}, brakka::testing::held_of({Key::Up, Key::D}));
    }
    EXPECT_EQ(g.state, GS::GAME);
    EXPECT_GE(g.wave, 1);
}

TEST(PlatformKeys, TranslatesTheGamesKeys) {
    struct Case { SDL_Keycode sdl; Key key; };
    for (auto c : {Case{SDLK_a, Key::A}, Case{SDLK_z, Key::Z}, Case{SDLK_0, Key::Num0}, Case{SDLK_5, Key::Num5},
                   Case{SDLK_UP, Key::Up}, Case{SDLK_RETURN, Key::Return}, Case{SDLK_KP_ENTER, Key::KpEnter},
                   Case{SDLK_ESCAPE, Key::Escape}, Case{SDLK_MINUS, Key::Minus}, Case{SDLK_EQUALS, Key::Equals},
                   Case{SDLK_PLUS, Key::Plus}, Case{SDLK_KP_5, Key::Unknown}, Case{SDLK_F1, Key::Unknown}})
        EXPECT_EQ(translate_key(c.sdl), c.key) << c.sdl;
}

// The real platform layer on the dummy video driver, fed through SDL's own event queue.
TEST(PlatformEvents, RepeatsAreNoPressesModifiersComeFromTheModStateAndCloseEndsTheLoop) {
    Platform p;
    ASSERT_TRUE(p.init()) << p.error();
    std::vector<Event> events;
    p.poll(events);  // whatever start-up queued

    auto key_down = [](SDL_Keycode sym, Uint8 repeat) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.state = SDL_PRESSED;
        ev.key.repeat = repeat;
        ev.key.keysym.sym = sym;
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        return ev;
    };
    struct Case { SDL_Keycode sym; Uint8 repeat; bool press; };
    for (auto c : {Case{SDLK_e, 1, false}, Case{SDLK_e, 0, true}, Case{SDLK_ESCAPE, 1, false}, Case{SDLK_SPACE, 0, true}}) {
        SDL_Event ev = key_down(c.sym, c.repeat);
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
        p.poll(events);
        ASSERT_EQ(events.size(), c.press ? 1u : 0u) << c.sym << " repeat " << int(c.repeat);
        if (c.press) {
            EXPECT_EQ(events[0].key, translate_key(c.sym));
        }
    }

    struct Mods { int mod; bool lshift, rshift, lctrl, rctrl; };
    for (auto m : {Mods{KMOD_LSHIFT, true, false, false, false}, Mods{KMOD_RSHIFT | KMOD_LCTRL, false, true, true, false},
                   Mods{KMOD_RCTRL, false, false, false, true}, Mods{KMOD_NONE, false, false, false, false}}) {
        SDL_SetModState(static_cast<SDL_Keymod>(m.mod));
        const HeldKeys h = p.held();
        EXPECT_EQ(h[Key::LShift], m.lshift) << m.mod;
        EXPECT_EQ(h[Key::RShift], m.rshift) << m.mod;
        EXPECT_EQ(h[Key::LCtrl], m.lctrl) << m.mod;
        EXPECT_EQ(h[Key::RCtrl], m.rctrl) << m.mod;
        EXPECT_EQ(h.shift(), m.lshift || m.rshift) << m.mod;
    }

    // Closing the window reaches the game as a quit: the main loop's condition turns false.
    ManualClock clock;
    Game g(clock, p.canvas(), p.sound(), 7);
    startup(g);
    ASSERT_TRUE(g.running);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    p.poll(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, Event::Type::Quit);
    iterate(g, events, p.held());
    EXPECT_FALSE(g.running);
}

// Closing the window in the title menu: the iteration it arrives in still draws and presents the
// menu, then the program run ends with status 0.
TEST(PlatformEvents, ClosingTheWindowPresentsTheFrameAndEndsWithStatusZero) {
    Platform p;
    ASSERT_TRUE(p.init()) << p.error();
    std::vector<Event> events;
    p.poll(events);  // whatever start-up queued
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);

    ManualClock clock;
    EXPECT_EQ(play(p, clock, 7), 0);

    // "Start" is highlighted when the menu opens: its colour is on the frame.
    const int w = p.canvas().width();
    bool highlighted = false;
    for (int y = 240; y < 270 && !highlighted; ++y)
        for (int x = w / 2 - 60; x < w / 2 + 20 && !highlighted; ++x)
            highlighted = p.canvas().pixel_colour(x, y) == Colour{0, 255, 120};
    EXPECT_TRUE(highlighted);
}
