// Looking away pauses play: the window losing the focus or minimised, or the pad pulled out,
// pauses a run in play as Escape does, leaves every other screen alone and leaves no key held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/digest.h"
#include "platform_fixture.h"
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

// ---- each front end under the dummy video driver ----

namespace {

using brakka::testing::every_front_end;
using brakka::testing::front_end_name;
using brakka::testing::FrontEndKind;
using brakka::testing::key_down;
using brakka::testing::window_event;
using FocusPlatform = brakka::testing::EachFrontEnd;
using FocusFrontEnds = brakka::testing::EachFrontEnd;

const PadView IN_PLAY{GS::GAME, 0};
const PadView PAUSED{GS::PAUSE, 0};

std::vector<Event::Type> types(const std::vector<Event>& evs) {
    std::vector<Event::Type> t;
    for (const Event& e : evs) t.push_back(e.type);
    return t;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(FrontEnd, FocusPlatform, every_front_end(), front_end_name);
INSTANTIATE_TEST_SUITE_P(FrontEnd, FocusFrontEnds, every_front_end(), front_end_name);

// A hidden page (another tab in front) is away too; the desktop goes by the focus and minimising.
TEST_P(FocusPlatform, FocusLostAndMinimisedAreAwayAndComingBackIsNothing) {
    using T = Event::Type;
    struct Case {
        SDL_WindowEventID what;
        bool away_on_desktop, away_on_page;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true, true},
        {SDL_WINDOWEVENT_MINIMIZED, true, true},
        {SDL_WINDOWEVENT_HIDDEN, false, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, false},
        {SDL_WINDOWEVENT_RESTORED, false, false},
        {SDL_WINDOWEVENT_SHOWN, false, false},
    };
    poll(IN_PLAY);
    for (const Case& c : cases) {
        window_event(c.what);
        const bool away = GetParam() == FrontEndKind::desktop ? c.away_on_desktop : c.away_on_page;
        EXPECT_EQ(types(poll(IN_PLAY)), away ? std::vector<T>{T::Away} : std::vector<T>{})
            << "window event " << static_cast<int>(c.what);
    }
}

TEST_P(FocusPlatform, NoKeyStaysHeldAcrossTheFocusChange) {
    key_down(SDL_SCANCODE_W, SDLK_w);
    key_down(SDL_SCANCODE_UP, SDLK_UP);
    hold_modifiers(KMOD_LSHIFT);
    poll(IN_PLAY);
    ASSERT_EQ(held().bits, held_of({Key::W, Key::LShift, Key::Up}).bits);

    // Released in another window: this one never hears of it.
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    poll(IN_PLAY);
    EXPECT_EQ(held().bits, HeldKeys{}.bits);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    poll(PAUSED);
    EXPECT_EQ(held().bits, HeldKeys{}.bits);

    // A key pressed after the focus came back is held again.
    key_down(SDL_SCANCODE_D, SDLK_d);
    poll(PAUSED);
    EXPECT_EQ(held().bits, held_of({Key::D}).bits);
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    poll(PAUSED);
    EXPECT_EQ(held().bits, HeldKeys{}.bits);
}

// Looking away lets go of what was held at that moment, Shift included, and of nothing pressed
// after it, though all of it reached SDL's queue before one poll drained it.
TEST_P(FocusFrontEnds, LookingAwayLetsGoInTheOrderTheEventsCame) {
    struct Case {
        FrontEndKind front_end;
        SDL_WindowEventID away;
    };
    const Case cases[] = {
        {FrontEndKind::desktop, SDL_WINDOWEVENT_FOCUS_LOST},
        {FrontEndKind::desktop, SDL_WINDOWEVENT_MINIMIZED},
        {FrontEndKind::page, SDL_WINDOWEVENT_HIDDEN},
        {FrontEndKind::page, SDL_WINDOWEVENT_FOCUS_LOST},
        {FrontEndKind::page, SDL_WINDOWEVENT_MINIMIZED},
    };
    for (const Case& c : cases) {
        if (c.front_end != GetParam()) continue;
        SCOPED_TRACE("window event " + std::to_string(static_cast<int>(c.away)));
        ASSERT_NO_FATAL_FAILURE(open(c.front_end));  // nothing held from the case before
        key_down(SDL_SCANCODE_W, SDLK_w);
        hold_modifiers(KMOD_LSHIFT);
        window_event(c.away);
        key_down(SDL_SCANCODE_D, SDLK_d);
        poll(PAUSED);
        EXPECT_EQ(held().bits, held_of({Key::D}).bits);
    }
}

TEST_P(FocusPlatform, APadPulledOutInPlayPausesTheRun) {
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    TestGame t;
    t.start_run();
    frame(t);
    ASSERT_EQ(front().pads().count(), 1u);

    pad->detach();
    frame(t);
    EXPECT_EQ(t.g.state, GS::PAUSE);
    EXPECT_EQ(front().pads().count(), 0u);

    // Plugged in again: still paused; Start resumes as ever.
    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok());
    frame(t);
    EXPECT_EQ(t.g.state, GS::PAUSE);
    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    frame(t);
    EXPECT_EQ(t.g.state, GS::GAME);
}

TEST_P(FocusPlatform, APadsPressAfterTheFocusWentBelongsToThePause) {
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
