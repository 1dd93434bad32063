// Looking away pauses play: the window losing the focus or minimised, or the pad pulled out,
// pauses a run in play as Escape does, leaves every other screen alone and leaves no key held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/digest.h"
#include "platform/desktop/window.h"
#include "sdl_key_events.h"
#include "test_game.h"
#include "virtual_pad.h"

using namespace brakka;
using brakka::testing::held_of;
using brakka::testing::TestGame;
using brakka::testing::VirtualPad;

namespace {

// Every draw call of a frame as text, to compare two frames call for call.
std::string trace(const RecordingCanvas& c) {
    std::ostringstream s;
    for (const DrawCall& d : c.calls) {
        s << static_cast<int>(d.kind) << ' ' << d.x << ' ' << d.y << ' ' << d.w << ' ' << d.h << ' ' << d.colour.r
          << ',' << d.colour.g << ',' << d.colour.b << ' ' << d.alpha << ' ' << d.text << ' ' << d.tx << ' ' << d.ty
          << ' ' << static_cast<int>(d.font);
        for (const Point& p : d.points) s << ' ' << p.x << ':' << p.y;
        s << '\n';
    }
    return s.str();
}

// A run some way into wave 1, moving and firing, so a frame that ran on would change it.
void play_a_while(TestGame& t) {
    t.start_run();
    for (int i = 0; i < 30; ++i) t.step({}, held_of({Key::D, Key::Up}));
}

}  // namespace

TEST(FocusPause, LookingAwayInPlayIsEscapeAndNothingElse) {
    TestGame away, escape;
    play_a_while(away);
    play_a_while(escape);
    ASSERT_EQ(run_digest(away.g), run_digest(escape.g));

    // The keys still held as the focus goes: the held keys do not matter under the pause.
    away.step({Event::away()}, held_of({Key::D, Key::Up}));
    escape.step({Event::key_down(Key::Escape)}, held_of({Key::D, Key::Up}));
    EXPECT_EQ(away.g.state, GS::PAUSE);
    EXPECT_EQ(run_digest(away.g), run_digest(escape.g)) << "the same state, and nothing ran";
    EXPECT_EQ(trace(away.canvas), trace(escape.canvas)) << "the same scene under the same overlay";
    EXPECT_NE(away.canvas.find_text("PAUSED"), nullptr);

    // Coming back is no event: the run stays paused until the player resumes.
    for (int i = 0; i < 3; ++i) away.step();
    EXPECT_EQ(away.g.state, GS::PAUSE);
    away.press({Key::Escape});
    EXPECT_EQ(away.g.state, GS::GAME);
}

TEST(FocusPause, EveryOtherScreenIsLeftAsItIs) {
    for (GS s : {GS::MENU, GS::PAUSE, GS::OVER, GS::WIN, GS::SETTINGS, GS::BESTIARY, GS::ACH}) {
        TestGame t;
        play_a_while(t);
        t.g.state = s;
        TestGame twin;
        play_a_while(twin);
        twin.g.state = s;
        t.step({Event::away()});
        twin.step();
        EXPECT_EQ(t.g.state, s) << "screen " << static_cast<int>(s);
        EXPECT_EQ(run_digest(t.g), run_digest(twin.g)) << "screen " << static_cast<int>(s);
        EXPECT_TRUE(t.g.running);
    }
}

TEST(FocusPause, LookingAwayTwiceInAFrameStillPauses) {
    // Unlike Escape, which toggles, it only ever pauses.
    TestGame t;
    play_a_while(t);
    t.step({Event::away(), Event::away()});
    EXPECT_EQ(t.g.state, GS::PAUSE);
}

// ---- the real platform under the dummy video driver ----

namespace {

class FocusPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver's window never has the focus, and SDL passes a pad's pushes only to a
        // focused window.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(platform.init()) << platform.error();
    }

    static void window_event(SDL_WindowEventID what) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        SDL_PushEvent(&e);
    }
    static void key(Uint32 type, SDL_Scancode place, SDL_Keycode label) { brakka::testing::push_key(type, place, label); }
    std::vector<Event> poll(PadView view) {
        std::vector<Event> evs;
        platform.poll(evs, view);
        return evs;
    }
    static std::vector<Event::Type> types(const std::vector<Event>& evs) {
        std::vector<Event::Type> t;
        for (const Event& e : evs) t.push_back(e.type);
        return t;
    }

    Platform platform;
};

const PadView IN_PLAY{GS::GAME, 0};
const PadView PAUSED{GS::PAUSE, 0};

}  // namespace

TEST_F(FocusPlatform, FocusLostAndMinimisedAreAwayAndComingBackIsNothing) {
    using T = Event::Type;
    struct Case {
        SDL_WindowEventID what;
        std::vector<T> want;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, {T::Away}},
        {SDL_WINDOWEVENT_MINIMIZED, {T::Away}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {}},
        {SDL_WINDOWEVENT_RESTORED, {}},
        {SDL_WINDOWEVENT_SHOWN, {}},
    };
    poll(IN_PLAY);
    for (const Case& c : cases) {
        window_event(c.what);
        EXPECT_EQ(types(poll(IN_PLAY)), c.want) << "window event " << static_cast<int>(c.what);
    }
}

TEST_F(FocusPlatform, NoKeyStaysHeldAcrossTheFocusChange) {
    key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w);
    key(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP);
    SDL_SetModState(KMOD_LSHIFT);  // what a Shift key pressed leaves in SDL
    poll(IN_PLAY);
    ASSERT_EQ(platform.held().bits, held_of({Key::W, Key::LShift, Key::Up}).bits);

    // Released in another window: this one never hears of it.
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    poll(IN_PLAY);
    EXPECT_EQ(platform.held().bits, HeldKeys{}.bits);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    poll(PAUSED);
    EXPECT_EQ(platform.held().bits, HeldKeys{}.bits);

    // A key pressed after the focus came back is held again.
    key(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d);
    poll(PAUSED);
    EXPECT_EQ(platform.held().bits, held_of({Key::D}).bits);
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    poll(PAUSED);
    EXPECT_EQ(platform.held().bits, HeldKeys{}.bits);
}

namespace {

// The shared front end with the page's judgement of looking away, on SDL's dummy window: the
// page's own front end builds only for the browser.
class PageLikeFrontEnd final : public FrontEnd {
public:
    bool init() {
        if (!start_sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS, "no page")) return false;
        start_devices();
        window_ = SDL_CreateWindow("page", 0, 0, WINDOW_W, WINDOW_H, 0);
        return window_ && open_canvas(1, "no page");
    }
    void present() override {}

private:
    bool own_event(const SDL_Event&, std::vector<Event>&) override { return false; }
    bool looks_away(const SDL_Event& e) const override { return page_looked_away(e); }
};

}  // namespace

// Looking away lets go of what was held at that moment, Shift included, and of nothing pressed
// after it, though all of it reached SDL's queue before one poll drained it.
TEST(FocusFrontEnds, LookingAwayLetsGoInTheOrderTheEventsCame) {
    struct Case {
        const char* front_end;
        SDL_WindowEventID away;
    };
    const Case cases[] = {
        {"desktop", SDL_WINDOWEVENT_FOCUS_LOST},
        {"desktop", SDL_WINDOWEVENT_MINIMIZED},
        {"page", SDL_WINDOWEVENT_HIDDEN},
        {"page", SDL_WINDOWEVENT_FOCUS_LOST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.front_end) + ", window event " + std::to_string(static_cast<int>(c.away)));
        std::unique_ptr<FrontEnd> front;
        if (std::string_view(c.front_end) == "desktop") {
            auto desktop = std::make_unique<Platform>();
            ASSERT_TRUE(desktop->init()) << desktop->error();
            front = std::move(desktop);
        } else {
            auto page = std::make_unique<PageLikeFrontEnd>();
            ASSERT_TRUE(page->init()) << page->error();
            front = std::move(page);
        }
        brakka::testing::push_key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w);
        SDL_SetModState(KMOD_LSHIFT);  // what a Shift key pressed leaves in SDL
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(c.away);
        SDL_PushEvent(&e);
        brakka::testing::push_key(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d);
        std::vector<Event> events;
        front->poll(events, PadView{GS::PAUSE, 0});
        EXPECT_EQ(front->held().bits, held_of({Key::D}).bits);
        front.reset();
        SDL_SetModState(KMOD_NONE);
    }
}

TEST_F(FocusPlatform, APadPulledOutInPlayPausesTheRun) {
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    TestGame t;
    t.start_run();
    std::vector<Event> events;
    platform.poll(events, pad_view(t.g));
    ASSERT_EQ(platform.pads().count(), 1u);
    t.step(events, platform.held());

    pad->detach();
    platform.poll(events, pad_view(t.g));
    t.step(events, platform.held());
    EXPECT_EQ(t.g.state, GS::PAUSE);
    EXPECT_EQ(platform.pads().count(), 0u);

    // Plugged in again: still paused; Start resumes as ever.
    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok());
    platform.poll(events, pad_view(t.g));
    t.step(events, platform.held());
    EXPECT_EQ(t.g.state, GS::PAUSE);
    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    platform.poll(events, pad_view(t.g));
    t.step(events, platform.held());
    EXPECT_EQ(t.g.state, GS::GAME);
}

TEST_F(FocusPlatform, APadsPressAfterTheFocusWentBelongsToThePause) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    poll(IN_PLAY);
    // North is Tab in play, the settings (S) on the pause overlay.
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    pad.button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(types(poll(IN_PLAY)), std::vector<Event::Type>{Event::Type::Away});
    const std::vector<Event> next = poll(PAUSED);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].key, Key::S);
}
