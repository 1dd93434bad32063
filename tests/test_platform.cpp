// The SDL side: the silent fallback of the audio output, keys, the frame period and the event loop.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/desktop/main_loop.h"
#include "platform/sound/sdl_sound.h"
#include "platform/desktop/window.h"
#include "platform_fixture.h"
#include "shell/shell.h"
#include "test_game.h"

using namespace brakka;

namespace {

using Audio = brakka::testing::NoFrontEnd;
// The desktop's front end on the dummy video driver, fed through SDL's own event queue.
using PlatformEvents = brakka::testing::PlatformFixture;

}  // namespace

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

TEST_F(PlatformEvents, RepeatsAreNoPressesModifiersComeFromTheModStateAndCloseEndsTheLoop) {
    Platform& p = desktop();
    std::vector<Event> events = poll();  // whatever start-up queued

    struct Case { SDL_Keycode sym; Uint8 repeat; bool press; };
    for (auto c : {Case{SDLK_e, 1, false}, Case{SDLK_e, 0, true}, Case{SDLK_ESCAPE, 1, false}, Case{SDLK_SPACE, 0, true}}) {
        ASSERT_NO_FATAL_FAILURE(brakka::testing::label_down(c.sym, KMOD_NONE, c.repeat));
        events = poll();
        ASSERT_EQ(events.size(), c.press ? 1u : 0u) << c.sym << " repeat " << int(c.repeat);
        if (c.press) {
            EXPECT_EQ(events[0].key, translate_key(c.sym));
        }
    }

    struct Mods { int mod; bool lshift, rshift, lctrl, rctrl; };
    for (auto m : {Mods{KMOD_LSHIFT, true, false, false, false}, Mods{KMOD_RSHIFT | KMOD_LCTRL, false, true, true, false},
                   Mods{KMOD_RCTRL, false, false, false, true}, Mods{KMOD_NONE, false, false, false, false}}) {
        hold_modifiers(static_cast<SDL_Keymod>(m.mod));
        const HeldKeys h = held();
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
    ASSERT_NO_FATAL_FAILURE(brakka::testing::quit_event());
    events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, Event::Type::Quit);
    iterate(g, events, held());
    EXPECT_FALSE(g.running);
}

// Closing the window in the title menu: the iteration it arrives in still draws and presents the
// menu, then the program run ends with status 0.
TEST_F(PlatformEvents, ClosingTheWindowPresentsTheFrameAndEndsWithStatusZero) {
    Platform& p = desktop();
    poll();  // whatever start-up queued
    ASSERT_NO_FATAL_FAILURE(brakka::testing::quit_event());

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
