// Presenting only what changed: a window that is sent only the changed tiles ends up with exactly
// the frame's pixels, and the choice of framebuffer leaves a user's own setting alone.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "platform/text/fonts.h"
#include "platform/present/present.h"
#include "platform/draw/sdl_canvas.h"
#include "platform_fixture.h"
#include "scoped_env.h"
#include "shell/shell.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::tour_held;
using brakka::testing::tour_step;

namespace {

using PresentWindow = brakka::testing::NoFrontEnd;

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
        tour_step(g, frame, events, true);
        if (frame == 61) events.push_back(Event::key_down(Key::Space));
        if (frame == 120 || frame == 140) events.push_back(Event::key_down(Key::Escape));  // dimmed pause
        if (frame == 170) events.push_back(Event::resize(700, 420));
        if (frame == 200) events.push_back(Event::resize(500, 300));
        clock.advance(1.0 / 60);
        iterate(g, events, tour_held(frame));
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
        {"uncovered", [](SdlCanvas& c) { c.resend_all(); }, FrameUpdate::Kind::whole},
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
    // However the test ends (an ASSERT returns early), the preference is dropped and the
    // variable is as it was: no later test opens its window under them.
    struct HintReset {
        const char* name;
        ~HintReset() { SDL_ResetHint(name); }
    } const reset{name};
    brakka::testing::ScopedEnv env(name, std::getenv(name));
    struct Case { const char* driver; const char* env; bool set; const char* hint; };
    const Case cases[] = {
        {"x11", nullptr, true, "0"},
        {"wayland", nullptr, false, nullptr},
        {"dummy", nullptr, false, nullptr},
        {"x11", "1", false, "1"},       // the user wants SDL's texture framebuffer: it stays
        {"x11", "opengl", false, "opengl"},
    };
    for (const Case& c : cases) {
        env.set(c.env);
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
}
