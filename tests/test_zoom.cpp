// The display scale: the start-up choice, the zoom keys and their bounds, the resize the game sees,
// and a window at s = 2 and 3 that shows the s = 1 frame with every pixel an exact s × s block.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas_fixture.h"
#include "platform/desktop/server_scale.h"
#include "platform/desktop/window.h"
#include "platform/present/zoom.h"
#include "platform_fixture.h"
#include "scoped_env.h"
#include "shell/shell.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::FrontEndKind;
using brakka::testing::label_down;
using brakka::testing::PlatformFixture;
using brakka::testing::ScopedEnv;
using brakka::testing::tour_held;
using brakka::testing::tour_step;

namespace {

// Sets the window's size and polls until the platform has heard of it; returns what the game saw
// and resizes the canvas as the game would.
std::vector<Event> size_window(Platform& p, int w, int h) {
    // At the top left on a real X server, whose screen then holds all of it for reading back.
    SDL_SetWindowPosition(p.window(), 0, 0);
    SDL_SetWindowSize(p.window(), w, h);
    std::vector<Event> seen, evs;
    for (int i = 0; i < 3; ++i) {
        p.poll(evs);
        seen.insert(seen.end(), evs.begin(), evs.end());
    }
    for (const Event& e : seen)
        if (e.type == Event::Type::Resize) p.canvas().resize(e.w, e.h);
    return seen;
}

std::vector<std::pair<int, int>> resizes(const std::vector<Event>& evs) {
    std::vector<std::pair<int, int>> out;
    for (const Event& e : evs)
        if (e.type == Event::Type::Resize) out.emplace_back(e.w, e.h);
    return out;
}

}  // namespace

TEST(StartScale, ComesFromBrakkaScaleThenGdkScaleThenTheDisplaysDensity) {
    struct Case { const char* brakka; const char* gdk; std::optional<float> dpi; int scale; bool warns; };
    const Case cases[] = {
        {nullptr, nullptr, std::nullopt, 1, false},  // nothing known: as designed
        {nullptr, nullptr, 96.0f, 1, false},
        {nullptr, nullptr, 191.9f, 1, false},
        {nullptr, nullptr, 192.0f, 2, false},
        {nullptr, nullptr, 287.0f, 2, false},
        {nullptr, nullptr, 288.0f, 3, false},
        {nullptr, nullptr, 600.0f, 3, false},
        {nullptr, "2", 96.0f, 2, false},             // the desktop's setting beats the density
        {nullptr, "1", 300.0f, 1, false},
        {nullptr, "4", std::nullopt, 4, false},
        {nullptr, "1.5", 200.0f, 2, false},          // not an integer: the density decides
        {nullptr, "5", std::nullopt, 1, false},      // out of range: ignored without a word
        {nullptr, "", 96.0f, 1, false},
        {"1", "3", 300.0f, 1, false},                // the player's own choice beats the desktop
        {"2", nullptr, std::nullopt, 2, false},
        {"3", nullptr, 96.0f, 3, false},
        {"4", "1", 96.0f, 4, false},
        {"0", "2", 96.0f, 2, true},                  // bad: the desktop's choice, and one line
        {"9", nullptr, 200.0f, 2, true},
        {"x", nullptr, std::nullopt, 1, true},
        {"", nullptr, 300.0f, 3, true},
        {"22", nullptr, 96.0f, 1, true},
        {"2 ", nullptr, 96.0f, 1, true},
        {"-1", "3", 96.0f, 3, true},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("BRAKKA_SCALE=") + (c.brakka ? c.brakka : "(unset)") +
                                 " GDK_SCALE=" + (c.gdk ? c.gdk : "(unset)") +
                                 " dpi=" + (c.dpi ? std::to_string(*c.dpi) : "(unknown)");
        const StartScale s = choose_start_scale(c.brakka, c.gdk, c.dpi);
        EXPECT_EQ(s.scale, c.scale) << what;
        if (c.warns) {
            EXPECT_NE(s.warning.find("BRAKKA_SCALE"), std::string::npos) << what;
            EXPECT_NE(s.warning.find("1 to 4"), std::string::npos) << what;
            EXPECT_EQ(s.warning.find('\n'), std::string::npos) << what;
        } else {
            EXPECT_EQ(s.warning, "") << what;
        }
    }
}

TEST(ZoomKeys, CtrlWithPlusEqualsMinusOrZeroAndNothingElse) {
    struct Case { SDL_Keycode k; Uint16 mod; ZoomKey z; };
    const Case cases[] = {
        {SDLK_EQUALS, KMOD_LCTRL, ZoomKey::in},       {SDLK_EQUALS, KMOD_RCTRL | KMOD_LSHIFT, ZoomKey::in},
        {SDLK_PLUS, KMOD_LCTRL, ZoomKey::in},         {SDLK_KP_PLUS, KMOD_RCTRL, ZoomKey::in},
        {SDLK_MINUS, KMOD_LCTRL, ZoomKey::out},       {SDLK_KP_MINUS, KMOD_LCTRL, ZoomKey::out},
        {SDLK_0, KMOD_RCTRL, ZoomKey::back},          {SDLK_KP_0, KMOD_LCTRL, ZoomKey::back},
        {SDLK_EQUALS, KMOD_NONE, ZoomKey::none},      {SDLK_MINUS, KMOD_NONE, ZoomKey::none},  // the settings' keys
        {SDLK_PLUS, KMOD_LSHIFT, ZoomKey::none},      {SDLK_KP_PLUS, KMOD_NONE, ZoomKey::none},
        {SDLK_0, KMOD_NONE, ZoomKey::none},           {SDLK_0, KMOD_LALT, ZoomKey::none},
        {SDLK_UP, KMOD_LCTRL, ZoomKey::none},         {SDLK_1, KMOD_LCTRL, ZoomKey::none},  // melee and weapons
    };
    for (const Case& c : cases) EXPECT_EQ(zoom_key(c.k, c.mod), c.z) << c.k << " mod " << c.mod;
}

// Each step: a key (or a window size), then the scale in force and whether it changed.
TEST(ZoomBounds, AZoomThatLeavesTheFrameUnder640By360OrOutside1To4IsRefused) {
    struct Step { ZoomKey key; int w, h; int scale; bool changed; };
    struct Case { const char* what; int start, w, h, first; std::vector<Step> steps; };
    const Case cases[] = {
        {"1080p from 1", 1, 1920, 1080, 1,
         {{ZoomKey::out, 1920, 1080, 1, false},  // below 1
          {ZoomKey::in, 1920, 1080, 2, true},
          {ZoomKey::in, 1920, 1080, 3, true},    // 640 x 360 exactly
          {ZoomKey::in, 1920, 1080, 3, false},   // 480 x 270
          {ZoomKey::out, 1920, 1080, 2, true},
          {ZoomKey::back, 1920, 1080, 1, true},
          {ZoomKey::back, 1920, 1080, 1, false}}},
        {"4K from 2", 2, 3840, 2160, 2,
         {{ZoomKey::in, 3840, 2160, 3, true},
          {ZoomKey::in, 3840, 2160, 4, true},    // 960 x 540
          {ZoomKey::in, 3840, 2160, 4, false},   // above 4
          {ZoomKey::back, 3840, 2160, 2, true},
          {ZoomKey::out, 3840, 2160, 1, true}}},
        {"a frame one pixel short", 1, 1279, 720, 1,
         {{ZoomKey::in, 1279, 720, 1, false},    // 639 wide
          {ZoomKey::none, 1279, 720, 1, false}}},
        {"a start too big for its window", 4, 1920, 1080, 3,
         {{ZoomKey::in, 1920, 1080, 3, false},
          {ZoomKey::out, 1920, 1080, 2, true},
          {ZoomKey::back, 1920, 1080, 3, true}}},  // as near the start as the window allows
        {"a window too small for any", 2, 800, 300, 1,
         {{ZoomKey::in, 800, 300, 1, false},
          {ZoomKey::back, 800, 300, 1, false}}},
    };
    for (const Case& c : cases) {
        Zoom z(c.start, c.w, c.h);
        EXPECT_EQ(z.scale(), c.first) << c.what;
        int i = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(z.press(s.key, s.w, s.h), s.changed) << c.what << ", step " << i;
            EXPECT_EQ(z.scale(), s.scale) << c.what << ", step " << i;
            ++i;
        }
    }
}

// A resize keeps the scale asked for; a window too small for it gets the largest that fits, and
// the asked-for scale comes back when the window grows again.
TEST(ZoomBounds, AResizeKeepsTheScaleAskedForAsFarAsTheWindowAllows) {
    struct Step { int w, h, scale; };
    Zoom z(1, 3840, 2160);
    ASSERT_TRUE(z.press(ZoomKey::in, 3840, 2160));
    ASSERT_TRUE(z.press(ZoomKey::in, 3840, 2160));
    ASSERT_EQ(z.scale(), 3);
    for (const Step& s : {Step{3000, 2000, 3}, Step{1920, 1080, 3}, Step{1919, 1080, 2}, Step{1280, 720, 2},
                          Step{1279, 720, 1}, Step{1, 1, 1}, Step{1300, 800, 2}, Step{2500, 1400, 3}})
        EXPECT_EQ((z.resized(s.w, s.h), z.scale()), s.scale) << s.w << " x " << s.h;
}

namespace {

// The desktop's window on the dummy video driver: its surface is readable.
using ZoomPlatform = PlatformFixture;

}  // namespace

TEST_F(ZoomPlatform, TheGameSeesAZoomOnlyAsAResizeToItsNewFrame) {
    Platform& platform = desktop();
    ASSERT_EQ(platform.scale(), 1);
    poll();
    ASSERT_EQ(resizes(size_window(platform, 1920, 1080)), (std::vector<std::pair<int, int>>{{1920, 1080}}));
    struct Step { SDL_Keycode k; Uint16 mod; Uint8 repeat; int scale; std::vector<std::pair<int, int>> seen; };
    const Step steps[] = {
        {SDLK_EQUALS, KMOD_LCTRL, 0, 2, {{960, 540}}},
        {SDLK_EQUALS, KMOD_LCTRL, 1, 2, {}},                 // a held key's repeats zoom no further
        {SDLK_KP_PLUS, KMOD_RCTRL, 0, 3, {{640, 360}}},
        {SDLK_PLUS, KMOD_LCTRL, 0, 3, {}},                   // refused: 480 x 270
        {SDLK_MINUS, KMOD_LCTRL, 0, 2, {{960, 540}}},
        {SDLK_0, KMOD_LCTRL, 0, 1, {{1920, 1080}}},
        {SDLK_KP_MINUS, KMOD_LCTRL, 0, 1, {}},               // refused: below 1
    };
    for (const Step& s : steps) {
        label_down(s.k, s.mod, s.repeat);
        const std::vector<Event> evs = poll();
        EXPECT_EQ(resizes(evs), s.seen) << s.k;
        for (const Event& e : evs) EXPECT_NE(e.type, Event::Type::KeyDown) << "the game saw zoom key " << s.k;
        EXPECT_EQ(platform.scale(), s.scale) << s.k;
        EXPECT_EQ(platform.canvas().width(), 1920 / s.scale) << s.k;
        EXPECT_EQ(platform.canvas().height(), 1080 / s.scale) << s.k;
        int w = 0, h = 0;
        SDL_GetWindowSize(platform.window(), &w, &h);
        EXPECT_EQ(w, 1920) << "the window keeps its size";
        EXPECT_EQ(h, 1080) << "the window keeps its size";
    }
    // The same keys without Ctrl are the settings' and reach the game.
    label_down(SDLK_EQUALS);
    label_down(SDLK_MINUS);
    const std::vector<Event> evs = poll();
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].key, Key::Equals);
    EXPECT_EQ(evs[1].key, Key::Minus);
    EXPECT_EQ(platform.scale(), 1);
}

TEST_F(ZoomPlatform, AWindowResizeKeepsTheScaleOrTakesTheLargestThatFits) {
    Platform& platform = desktop();
    ASSERT_EQ(platform.scale(), 1);
    poll();
    size_window(platform, 1920, 1080);
    ASSERT_TRUE(platform.zoom_to(2));
    EXPECT_EQ(resizes(poll()), (std::vector<std::pair<int, int>>{{960, 540}}));
    struct Step { int w, h, scale, fw, fh; };
    for (const Step& s : {Step{2001, 1203, 2, 1000, 601}, Step{1000, 600, 1, 1000, 600}, Step{1500, 900, 2, 750, 450},
                          Step{3840, 2160, 2, 1920, 1080}}) {
        const std::vector<Event> evs = size_window(platform, s.w, s.h);
        EXPECT_EQ(resizes(evs), (std::vector<std::pair<int, int>>{{s.fw, s.fh}})) << s.w << " x " << s.h;
        EXPECT_EQ(platform.scale(), s.scale) << s.w << " x " << s.h;
        EXPECT_EQ(platform.canvas().width(), s.fw) << s.w << " x " << s.h;
        EXPECT_EQ(platform.canvas().height(), s.fh) << s.w << " x " << s.h;
    }
}

TEST(ZoomStart, BrakkaScaleOpensTheDesignedFrameAtThatScaleAndABadOneSaysSoOnce) {
    {
        ScopedEnv scale("BRAKKA_SCALE", "2");
        Platform p;
        ASSERT_TRUE(p.init()) << p.error();
        int w = 0, h = 0;
        SDL_GetWindowSize(p.window(), &w, &h);
        EXPECT_EQ(w, 1920);
        EXPECT_EQ(h, 1080);
        EXPECT_EQ(p.scale(), 2);
        EXPECT_EQ(p.start_scale(), 2);
        EXPECT_EQ(p.canvas().width(), WINDOW_W);
        EXPECT_EQ(p.canvas().height(), WINDOW_H);
    }
    {
        ScopedEnv scale("BRAKKA_SCALE", "9");
        ScopedEnv gdk("GDK_SCALE", "1");
        Platform p;
        ::testing::internal::CaptureStderr();
        const bool up = p.init();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(up) << p.error();
        EXPECT_EQ(p.scale(), 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("BRAKKA_SCALE"), std::string::npos) << err;
        EXPECT_NE(err.find("1 to 4"), std::string::npos) << err;
    }
}

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<Uint32> px;
    Uint32 at(int x, int y) const { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
};

// The bits of a window pixel that show: a screen has no use for the byte past the colour, which
// the text blit may fill.
Uint32 colour_bits(SDL_Window* window) {
    const SDL_PixelFormat* f = SDL_GetWindowSurface(window)->format;
    return f->Rmask | f->Gmask | f->Bmask;
}

// What the window shows (its colour bits): its surface, or on a real X server what the server
// shows (there a zoomed frame may be scaled by the server and never be in the surface).
Picture window_picture(SDL_Window* window) {
    Picture p;
    p.px = shown_pixels(window, p.w, p.h);
    if (!p.px.empty()) return p;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    const Uint32 colour = colour_bits(window);
    p = Picture{s->w, s->h, {}};
    p.px.reserve(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) p.px.push_back(row[x] & colour);
    }
    return p;
}

// On a real X server a zoomed frame goes the way the environment asks: scaled by the server
// unless BRAKKA_SERVER_SCALE=0 (tests/e2e/zoom_pixels_on_x.sh runs these tests both ways).
void expect_zoomed_path(const Platform& p) {
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "x11" || p.scale() == 1) return;
    const char* v = std::getenv("BRAKKA_SERVER_SCALE");
    EXPECT_STREQ(p.present_path(), v && std::string_view(v) == "0" ? "direct" : "server-scaled");
}

// Plays a fixed script (the title menu, the settings, a crowded run with rings, the dimmed pause)
// in a new desktop window of win_w × win_h at scale s, and takes the window's pixels after the
// presents that follow a change.
std::vector<Picture> play_script(PlatformFixture& f, int win_w, int win_h, int s, Uint32& black) {
    f.open(FrontEndKind::desktop);
    if (::testing::Test::HasFatalFailure()) return {};
    Platform& p = f.desktop();
    size_window(p, win_w, win_h);
    if (s > 1) {
        EXPECT_TRUE(p.zoom_to(s));
    }
    black = SDL_MapRGB(SDL_GetWindowSurface(p.window())->format, 0, 0, 0);
    ManualClock clock;
    SilentSound sound;
    Game g(clock, p.canvas(), sound, 777);
    startup(g);
    std::vector<Picture> shots;
    std::vector<Event> events;
    for (int frame = 0; frame < 150; ++frame) {
        p.poll(events);
        tour_step(g, frame, events, true);
        if (frame == 120) events.push_back(Event::key_down(Key::Escape));  // dimmed pause
        clock.advance(1.0 / 60);
        iterate(g, events, tour_held(frame));
        p.draw();
        p.present();
        for (int at : {1, 12, 22, 33, 45, 53, 61, 75, 100, 121, 140})
            if (frame == at) shots.push_back(window_picture(p.window()));
    }
    expect_zoomed_path(p);
    return shots;
}

using ZoomPixels = PlatformFixture;

}  // namespace

// Only the changed tiles are copied each present, so any place missed would leave a stale block.
TEST_F(ZoomPixels, AtTwoAndThreeTheWindowShowsTheFrameWithEveryPixelAnExactBlockAndBlackEdges) {
    // A frame of 962 x 541: the scaled windows below leave a strip at the right and the bottom.
    constexpr int FW = 962, FH = 541;
    Uint32 black = 0;
    const std::vector<Picture> ref = play_script(*this, FW, FH, 1, black);
    ASSERT_FALSE(ref.empty());
    ASSERT_EQ(ref[0].w, FW);
    struct Case { int s, extra_w, extra_h; };
    for (const Case& c : {Case{2, 1, 1}, Case{3, 2, 2}, Case{2, 0, 0}}) {
        const int ww = FW * c.s + c.extra_w, wh = FH * c.s + c.extra_h;
        Uint32 edge = 1;
        const std::vector<Picture> shots = play_script(*this, ww, wh, c.s, edge);
        ASSERT_EQ(shots.size(), ref.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const Picture& win = shots[i];
            ASSERT_EQ(win.w, ww);
            ASSERT_EQ(win.h, wh);
            long long wrong = 0;
            std::string first;
            for (int y = 0; y < wh; ++y)
                for (int x = 0; x < ww; ++x) {
                    const bool inside = x < FW * c.s && y < FH * c.s;
                    const Uint32 want = inside ? ref[i].at(x / c.s, y / c.s) : edge;
                    if (win.at(x, y) != want && wrong++ == 0)
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(win.at(x, y)) +
                                " instead of " + std::to_string(want);
                }
            EXPECT_EQ(wrong, 0) << "s = " << c.s << ", picture " << i << ", first at " << first;
        }
    }
}

// Zooming in and out in the same window: after each zoom and present, the window is the new
// frame in blocks and everything past it black (the strips a larger frame had drawn on too).
TEST_F(ZoomPixels, AfterEachZoomTheWindowShowsTheNewFrameAndBlackPastIt) {
    Platform& p = desktop();
    size_window(p, 1925, 1083);
    ManualClock clock;
    SilentSound sound;
    Game g(clock, p.canvas(), sound, 777);
    startup(g);
    const Uint32 black = SDL_MapRGB(SDL_GetWindowSurface(p.window())->format, 0, 0, 0);
    std::vector<Event> events;
    for (int s : {2, 3, 1, 3, 2}) {
        ASSERT_TRUE(p.zoom_to(s)) << s;
        for (int frame = 0; frame < 3; ++frame) {
            p.poll(events);
            clock.advance(1.0 / 60);
            iterate(g, events, {});
            p.draw();
            p.present();
        }
        expect_zoomed_path(p);
        const Picture win = window_picture(p.window());
        const int fw = p.canvas().width(), fh = p.canvas().height();
        ASSERT_EQ(fw, 1925 / s);
        ASSERT_EQ(fh, 1083 / s);
        const Uint32 colour = colour_bits(p.window());
        long long wrong = 0;
        std::string first;
        for (int y = 0; y < win.h; ++y)
            for (int x = 0; x < win.w; ++x) {
                const bool inside = x < fw * s && y < fh * s;
                const Uint32 want = (inside ? p.canvas().pixel(x / s, y / s) : black) & colour;
                if (win.at(x, y) != want && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(win.at(x, y)) +
                            " instead of " + std::to_string(want);
            }
        EXPECT_EQ(wrong, 0) << "s = " << s << ", first at " << first;
    }
}
