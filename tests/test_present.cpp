// Presenting only what changed: the record of changed places on its grid of tiles, a window
// that is sent only those places ends up with exactly the frame's pixels, and the choice of
// framebuffer leaves a user's own setting alone.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "enemies/waves.h"
#include "items/pickups.h"
#include "platform/damage.h"
#include "platform/fonts.h"
#include "platform/present.h"
#include "platform/sdl_canvas.h"
#include "sdl_suite.h"
#include "shell/shell.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::held_of;

namespace {

bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

std::string text_of(const std::vector<SDL_Rect>& rs) {
    std::string s;
    for (const SDL_Rect& r : rs)
        s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h) + "}";
    return s;
}

struct Box { long long x, y, w, h; };

}  // namespace

TEST(PresentDamage, ChangedPlacesBecomeWholeTilesJoinedInRuns) {
    // A 200 x 70 frame: 7 columns of 32-pixel tiles (the last 8 wide), 3 rows (the last 6 high).
    struct Case { const char* what; std::vector<Box> adds; std::vector<SDL_Rect> sent; };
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
        Damage d;
        d.reset(200, 70);
        EXPECT_TRUE(d.all()) << c.what;
        d.clear();
        for (const Box& b : c.adds) d.add(b.x, b.y, b.w, b.h);
        std::vector<SDL_Rect> out;
        ASSERT_TRUE(d.rects(out)) << c.what;
        EXPECT_EQ(d.empty(), c.sent.empty()) << c.what;
        ASSERT_EQ(out.size(), c.sent.size()) << c.what << ": " << text_of(out);
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(same(out[i], c.sent[i])) << c.what << ": " << text_of(out);
        d.clear();
        EXPECT_TRUE(d.empty()) << c.what;
        ASSERT_TRUE(d.rects(out));
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(PresentDamage, TheWholeFrameGoesWhenMostOfItChangedOrAllOfItDid) {
    struct Case { const char* what; std::vector<Box> adds; bool all; bool whole; };
    const std::vector<Case> cases = {
        {"half of the tiles", {{0, 0, 128, 64}}, false, false},  // 8 of 16 tiles
        {"more than half", {{0, 0, 128, 64}, {0, 100, 1, 1}}, false, true},
        {"everything said to have changed", {{0, 0, 1, 1}}, true, true},
    };
    for (const Case& c : cases) {
        Damage d;
        d.reset(128, 128);
        d.clear();
        for (const Box& b : c.adds) d.add(b.x, b.y, b.w, b.h);
        if (c.all) d.add_all();
        std::vector<SDL_Rect> out{{1, 2, 3, 4}};
        EXPECT_EQ(!d.rects(out), c.whole) << c.what;
        if (c.whole) {
            EXPECT_TRUE(out.empty()) << c.what;
        }
    }
}

TEST(PresentDamage, RandomPlacesAreAllCoveredByRectanglesThatDoNotOverlap) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 200; ++round) {
        const int w = 1 + static_cast<int>(rng() % 700), h = 1 + static_cast<int>(rng() % 400);
        Damage d;
        d.reset(w, h);
        d.clear();
        std::vector<std::uint8_t> changed(static_cast<std::size_t>(w) * h, 0);
        const int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            const long long x = static_cast<long long>(rng() % (w + 80)) - 40, y = static_cast<long long>(rng() % (h + 80)) - 40;
            const long long bw = 1 + rng() % 60, bh = 1 + rng() % 40;
            d.add(x, y, bw, bh);
            for (long long yy = std::max(0LL, y); yy < std::min<long long>(h, y + bh); ++yy)
                for (long long xx = std::max(0LL, x); xx < std::min<long long>(w, x + bw); ++xx)
                    changed[static_cast<std::size_t>(yy * w + xx)] = 1;
        }
        std::vector<SDL_Rect> out;
        if (!d.rects(out)) continue;  // the whole frame: trivially covered
        std::vector<int> cover(changed.size(), 0);
        for (const SDL_Rect& r : out) {
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h) << text_of(out);
            for (int yy = r.y; yy < r.y + r.h; ++yy)
                for (int xx = r.x; xx < r.x + r.w; ++xx) ++cover[static_cast<std::size_t>(yy) * w + xx];
        }
        for (std::size_t i = 0; i < changed.size(); ++i) {
            ASSERT_LE(cover[i], 1) << "round " << round << ": rectangles overlap " << text_of(out);
            if (changed[i]) {
                ASSERT_EQ(cover[i], 1) << "round " << round << ": changed pixel " << i << " not sent";
            }
        }
    }
}

namespace {

using PresentWindow = brakka::testing::SdlSuite;

// A window that keeps what it was last sent: only what a present sends reaches it.
struct WindowCopy {
    SDL_Surface* shown = nullptr;
    ~WindowCopy() { SDL_FreeSurface(shown); }
    void take(const SDL_Surface* frame, const FrameUpdate& u) {
        if (!shown || shown->w != frame->w || shown->h != frame->h) {
            // A window of a new size shows nothing we drew until it is sent everything.
            SDL_FreeSurface(shown);
            shown = SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, frame->format->format);
            SDL_FillRect(shown, nullptr, 0xff00ff);
        }
        auto copy = [&](const SDL_Rect& r) {
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(static_cast<Uint8*>(shown->pixels) + y * shown->pitch + r.x * 4,
                            static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + r.x * 4,
                            static_cast<std::size_t>(r.w) * 4);
        };
        if (u.kind == FrameUpdate::Kind::whole) copy(SDL_Rect{0, 0, frame->w, frame->h});
        if (u.kind == FrameUpdate::Kind::places)
            for (const SDL_Rect& r : u.places) copy(r);
    }
    std::string first_difference(SdlCanvas& c) const {
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) +
                                                                 y * shown->pitch + x * 4);
                if (p != c.pixel(x, y))
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): window " + std::to_string(p) +
                           ", frame " + std::to_string(c.pixel(x, y));
            }
        return {};
    }
};

}  // namespace

// The title menu, its screens, a busy run with rings, pause dimming and resizes: after every
// present, the window that was sent only the changed places holds exactly the frame.
TEST_F(PresentWindow, AWindowSentOnlyTheChangedPlacesShowsEveryFrameExactly) {
    FontSet fonts;
    ASSERT_TRUE(fonts.ok());
    ManualClock clock;
    SdlCanvas canvas(640, 360, fonts);
    SilentSound sound;
    Game g(clock, canvas, sound, 777);
    startup(g);
    WindowCopy window;
    std::vector<SDL_Rect> scratch;
    int in_places_at_play = 0;
    for (int frame = 0; frame < 260; ++frame) {
        std::vector<Event> events;
        if (frame == 10) events.push_back(Event::key_down(Key::Down));    // the menu's highlight moves
        if (frame == 20) events.push_back(Event::key_down(Key::Return));  // settings
        if (frame == 30) events.push_back(Event::key_down(Key::Escape));
        if (frame == 40) events.push_back(Event::key_down(Key::Up));
        if (frame == 50) events.push_back(Event::key_down(Key::Return));  // start
        if (frame == 52) {
            g.wave = 30;
            for (int i = 0; i < 40; ++i) spawn_enemy(g);
            spawn_boss(g, 25);
            for (const char* key : {"TRI", "PIE", "TUR", "MSH", "GRV", "RCH2"}) apply_passive(g, key);
            for (const auto& [key, def] : g.actives) pick_active(g, key);
            g.player.golem = 1000;
        }
        if (frame == 60) events.push_back(Event::key_down(Key::E));
        if (frame == 61) events.push_back(Event::key_down(Key::Space));
        if (frame == 120 || frame == 140) events.push_back(Event::key_down(Key::Escape));  // dimmed pause
        if (frame == 170) events.push_back(Event::resize(700, 420));
        if (frame == 200) events.push_back(Event::resize(500, 300));
        const HeldKeys held = frame < 52 ? HeldKeys{} : frame % 40 < 20 ? held_of({Key::Up, Key::D})
                                                                         : held_of({Key::Left, Key::W, Key::LCtrl});
        clock.advance(1.0 / 60);
        iterate(g, events, held);
        canvas.flush();
        const FrameUpdate u = frame_update(canvas, scratch);
        window.take(canvas.surface(), u);
        canvas.presented();
        // The test proves something only where frames went out in part or not at all: the
        // menu's frames, where a few lines of text are drawn and most repeat the last one,
        // always do, and some frames in play.
        std::size_t sent = u.kind == FrameUpdate::Kind::nothing ? 0 : static_cast<std::size_t>(canvas.width()) * canvas.height();
        if (u.kind == FrameUpdate::Kind::places) {
            sent = 0;
            for (const SDL_Rect& r : u.places) sent += static_cast<std::size_t>(r.w) * r.h;
            in_places_at_play += frame > 52;
        }
        if ((frame > 0 && frame < 20) || (frame > 41 && frame < 50)) {  // the title menu
            EXPECT_LT(sent, static_cast<std::size_t>(canvas.width()) * canvas.height() / 2) << "frame " << frame;
        }
        ASSERT_EQ(window.first_difference(canvas), "") << "frame " << frame;
    }
    EXPECT_GT(in_places_at_play, 0);
}

TEST_F(PresentWindow, AnyOtherWritingOrUncoveredWindowSendsTheWholeFrame) {
    FontSet fonts;
    SdlCanvas canvas(320, 200, fonts);
    std::vector<SDL_Rect> scratch;
    canvas.fill({0, 0, 0});
    canvas.presented();
    struct Case { const char* what; void (*act)(SdlCanvas&); FrameUpdate::Kind kind; };
    const Case cases[] = {
        {"nothing drawn", [](SdlCanvas&) {}, FrameUpdate::Kind::nothing},
        {"a small circle", [](SdlCanvas& c) { c.fill_circle(50, 50, 4, {255, 0, 0}); }, FrameUpdate::Kind::places},
        {"written by other means", [](SdlCanvas& c) { c.invalidate(); }, FrameUpdate::Kind::whole},
        {"uncovered", [](SdlCanvas& c) { c.damage_all(); }, FrameUpdate::Kind::whole},
        {"a fill in another colour", [](SdlCanvas& c) { c.fill({0, 0, 90}); }, FrameUpdate::Kind::whole},
        {"a dim of everything", [](SdlCanvas& c) { c.dim({200, 0, 0}, 100); }, FrameUpdate::Kind::whole},
        {"resized", [](SdlCanvas& c) { c.resize(330, 210); }, FrameUpdate::Kind::whole},
    };
    for (const Case& c : cases) {
        canvas.fill({0, 0, 0});
        canvas.presented();
        c.act(canvas);
        canvas.flush();  // as a present does: the frame's calls are drawn
        EXPECT_EQ(frame_update(canvas, scratch).kind, c.kind) << c.what;
        canvas.presented();
    }
}

TEST(PresentPath, TheDirectFramebufferIsPreferredOnX11UnlessTheUserSaidOtherwise) {
    const char* name = SDL_HINT_FRAMEBUFFER_ACCELERATION;
    const char* before = std::getenv(name);
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    struct Case { const char* driver; const char* env; bool set; const char* hint; };
    const Case cases[] = {
        {"x11", nullptr, true, "0"},
        {"wayland", nullptr, false, nullptr},
        {"dummy", nullptr, false, nullptr},
        {"x11", "1", false, "1"},       // the user wants SDL's texture framebuffer: it stays
        {"x11", "opengl", false, "opengl"},
    };
    for (const Case& c : cases) {
        if (c.env) {
            setenv(name, c.env, 1);
        } else {
            unsetenv(name);
        }
        SDL_ResetHint(name);
        EXPECT_EQ(prefer_direct_framebuffer(c.driver), c.set) << c.driver << " " << (c.env ? c.env : "-");
        const char* hint = SDL_GetHint(name);
        if (c.hint) {
            ASSERT_NE(hint, nullptr) << c.driver;
            EXPECT_STREQ(hint, c.hint) << c.driver << " " << (c.env ? c.env : "-");
        } else {
            EXPECT_EQ(hint, nullptr) << c.driver;
        }
        drop_framebuffer_preference();
        if (!c.env) {
            EXPECT_EQ(SDL_GetHint(name), nullptr) << "dropped, " << c.driver;
        }
    }
    if (saved) {
        setenv(name, saved->c_str(), 1);
    } else {
        unsetenv(name);
    }
    SDL_ResetHint(name);
}
