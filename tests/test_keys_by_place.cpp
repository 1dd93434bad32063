// Keys by place in play, by label elsewhere: the translation as a table over keyboard layouts, the
// shell's choice per press, and each front end fed the key events of an AZERTY keyboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform_fixture.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::held_of;
using brakka::testing::keys_of;
using brakka::testing::TestGame;

namespace {

constexpr GS NOT_PLAY[] = {GS::MENU, GS::PAUSE, GS::OVER, GS::WIN, GS::SETTINGS, GS::BESTIARY, GS::ACH};

}  // namespace

TEST(KeysByPlace, PlayReadsThePlaceTheOtherScreensTheLabelOnEveryLayout) {
    struct Case {
        const char* layout;
        SDL_Scancode place;   // where the key sits, as SDL names it after a US keyboard
        SDL_Keycode label;    // what the layout prints on it
        Key in_play, elsewhere;
    };
    const Key none = Key::Unknown;
    const Case cases[] = {
        {"US", SDL_SCANCODE_W, SDLK_w, Key::W, Key::W},
        {"US", SDL_SCANCODE_Q, SDLK_q, Key::Q, Key::Q},
        {"US", SDL_SCANCODE_1, SDLK_1, Key::Num1, Key::Num1},
        {"US", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, Key::Escape, Key::Escape},
        {"US", SDL_SCANCODE_SPACE, SDLK_SPACE, Key::Space, Key::Space},
        {"US", SDL_SCANCODE_MINUS, SDLK_MINUS, Key::Minus, Key::Minus},
        {"US", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, none, Key::LShift},  // a modifier, read as held
        {"US", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, none, none},
        // AZERTY: Z and W, A and Q swap; the number row prints its digits shifted.
        {"AZERTY", SDL_SCANCODE_W, SDLK_z, Key::W, Key::Z},
        {"AZERTY", SDL_SCANCODE_Z, SDLK_w, Key::Z, Key::W},
        {"AZERTY", SDL_SCANCODE_Q, SDLK_a, Key::Q, Key::A},
        {"AZERTY", SDL_SCANCODE_A, SDLK_q, Key::A, Key::Q},
        {"AZERTY", SDL_SCANCODE_E, SDLK_e, Key::E, Key::E},
        {"AZERTY", SDL_SCANCODE_1, SDLK_AMPERSAND, Key::Num1, Key::Num1},
        {"AZERTY", SDL_SCANCODE_2, 0xE9 /* é */, Key::Num2, Key::Num2},
        {"AZERTY", SDL_SCANCODE_4, SDLK_QUOTE, Key::Num4, Key::Num4},
        {"AZERTY", SDL_SCANCODE_6, SDLK_MINUS, Key::Num6, Key::Minus},
        {"AZERTY", SDL_SCANCODE_SEMICOLON, SDLK_m, none, Key::M},
        {"AZERTY", SDL_SCANCODE_M, SDLK_COMMA, Key::M, none},
        // QWERTZ: Z and Y swap; ß sits where US has the minus, which moved to the right.
        {"QWERTZ", SDL_SCANCODE_Y, SDLK_z, Key::Y, Key::Z},
        {"QWERTZ", SDL_SCANCODE_Z, SDLK_y, Key::Z, Key::Y},
        {"QWERTZ", SDL_SCANCODE_W, SDLK_w, Key::W, Key::W},
        {"QWERTZ", SDL_SCANCODE_MINUS, 0xDF /* ß */, Key::Minus, none},
        {"QWERTZ", SDL_SCANCODE_SLASH, SDLK_MINUS, none, Key::Minus},
        {"QWERTZ", SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, none, Key::Plus},
        // Dvorak: a US player's WASD prints , a o e; R, S and Q lie elsewhere.
        {"Dvorak", SDL_SCANCODE_W, SDLK_COMMA, Key::W, none},
        {"Dvorak", SDL_SCANCODE_S, SDLK_o, Key::S, Key::O},
        {"Dvorak", SDL_SCANCODE_E, SDLK_PERIOD, Key::E, none},
        {"Dvorak", SDL_SCANCODE_O, SDLK_r, Key::O, Key::R},
        {"Dvorak", SDL_SCANCODE_Q, SDLK_QUOTE, Key::Q, none},  // no quit from the key at US Q
        {"Dvorak", SDL_SCANCODE_X, SDLK_q, Key::X, Key::Q},
        {"Dvorak", SDL_SCANCODE_MINUS, SDLK_LEFTBRACKET, Key::Minus, none},
        {"Dvorak", SDL_SCANCODE_APOSTROPHE, SDLK_MINUS, none, Key::Minus},
        // Labels the game cannot read (a layout without Latin letters): the US places.
        {"Russian", SDL_SCANCODE_R, 0x043A /* к */, Key::R, Key::R},
        {"Russian", SDL_SCANCODE_Q, 0x0439 /* й */, Key::Q, Key::Q},
        {"Russian", SDL_SCANCODE_W, SDLK_UNKNOWN, Key::W, Key::W},
        // A key SDL knows no place for: its label in play as well.
        {"no place", SDL_SCANCODE_UNKNOWN, SDLK_w, Key::W, Key::W},
        {"no place", SDL_SCANCODE_UNKNOWN, SDLK_ESCAPE, Key::Escape, Key::Escape},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_seen(c.place, c.label, GS::GAME), c.in_play)
            << c.layout << ": " << SDL_GetScancodeName(c.place) << " in play";
        for (GS s : NOT_PLAY)
            EXPECT_EQ(key_seen(c.place, c.label, s), c.elsewhere)
                << c.layout << ": " << SDL_GetScancodeName(c.place) << " on screen " << static_cast<int>(s);
    }
}

// The shell picks per press, by the screen that the presses before it in the frame left.
TEST(KeysByPlace, EachPressOfAFrameIsReadByTheScreenTheOnesBeforeItLeft) {
    // The key an AZERTY player presses for Q: labelled Q, where a US keyboard has A.
    const Event azerty_q = Event::key_down(Key::Q, Key::A);

    TestGame paused;
    paused.start_run();
    paused.press({Key::Escape});
    ASSERT_EQ(paused.g.state, GS::PAUSE);
    paused.step({Event::key_down(Key::Escape), azerty_q});
    EXPECT_EQ(paused.g.state, GS::GAME) << "resumed: the press after it is play's A, which does nothing";
    EXPECT_TRUE(paused.g.running);

    TestGame playing;
    playing.start_run();
    playing.step({Event::key_down(Key::Escape), azerty_q});
    EXPECT_EQ(playing.g.state, GS::PAUSE);
    EXPECT_FALSE(playing.g.running) << "paused: the press after it is the overlay's Q, which quits";
}

// ---- each front end under the dummy video driver, given what an AZERTY keyboard sends ----

namespace {

using brakka::testing::key_down;
using brakka::testing::key_up;
using AzertyPlatform = brakka::testing::EachFrontEnd;

}  // namespace

INSTANTIATE_TEST_SUITE_P(FrontEnd, AzertyPlatform, brakka::testing::every_front_end(), brakka::testing::front_end_name);

TEST_P(AzertyPlatform, TheKeysWhereAUsPlayerHasWasdMoveThePlayer) {
    TestGame t;
    t.start_run();
    const double x = t.g.player.x, y = t.g.player.y;
    // Z (at US W) and Q (at US A), held: up and left.
    key_down(SDL_SCANCODE_W, SDLK_z);
    key_down(SDL_SCANCODE_A, SDLK_q);
    frame(t);
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::W, Key::A})));
    EXPECT_EQ(t.g.player.x, x - 5);
    EXPECT_EQ(t.g.player.y, y - 5);

    key_up(SDL_SCANCODE_W, SDLK_z);
    key_up(SDL_SCANCODE_A, SDLK_q);
    // The number row (& é " ' unshifted) chooses the weapons.
    key_down(SDL_SCANCODE_3, SDLK_QUOTEDBL);
    hold_modifiers(KMOD_LSHIFT);
    frame(t);
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::Num3, Key::LShift})));
}

TEST_P(AzertyPlatform, TheOverlaysReadTheLabels) {
    TestGame t;
    t.start_run();
    key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    frame(t);
    ASSERT_EQ(t.g.state, GS::PAUSE);
    // The key at US Q is labelled A: nothing on the pause overlay.
    key_down(SDL_SCANCODE_Q, SDLK_a);
    frame(t);
    EXPECT_TRUE(t.g.running);
    EXPECT_EQ(t.g.state, GS::PAUSE);
    // "Q — quit": the key labelled Q, at US A.
    key_down(SDL_SCANCODE_A, SDLK_q);
    frame(t);
    EXPECT_FALSE(t.g.running);
}

TEST_P(AzertyPlatform, TheBestiaryTabsComeFromTheNumberRow) {
    TestGame t;
    t.g.state = GS::BESTIARY;
    key_down(SDL_SCANCODE_4, SDLK_QUOTE);
    frame(t);
    EXPECT_EQ(t.g.tab_idx, 3);
}
