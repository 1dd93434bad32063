// A hit felt on the pad in use: what a hit, a life lost and a new run give, read from the game the
// way the platform reads it, and SDL's virtual pads reporting what their motors were told.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/collisions.h"
#include "platform/input/rumble.h"
#include "platform_fixture.h"
#include "test_game.h"
#include "virtual_pad.h"

using namespace brakka;
using brakka::testing::TestGame;
using brakka::testing::VirtualPad;

namespace {

const Rumble NONE{}, HIT{HIT_RUMBLE, HIT_RUMBLE_MS}, LIFE{LIFE_RUMBLE, LIFE_RUMBLE_MS};

}  // namespace

// What the player goes through, played on a real game and read through the view the pads get.
// (That a life is felt stronger and longer than a hit is checked at compile time in rumble.h.)
TEST(Rumble, WhatThePlayerLostDecidesTheRumble) {
    struct Case {
        const char* what;
        double hp;
        int lives;
        bool phoenix, golem;
        int hits;
        Rumble want;
    };
    const Case cases[] = {
        {"a hit", 6, 3, false, false, 1, HIT},
        {"a hit with one point left", 2, 3, false, false, 1, HIT},
        {"a life lost", 1, 3, false, false, 1, LIFE},
        {"the Phoenix spent", 1, 3, true, false, 1, LIFE},
        {"the last hit of the run", 1, 0, false, false, 1, LIFE},
        {"a hit the Golem blocks", 6, 3, false, true, 1, NONE},
        {"no hit", 6, 3, false, false, 0, NONE},
    };
    for (const Case& c : cases) {
        TestGame t;
        t.start_run();
        Player& p = t.g.player;
        p.hp = c.hp;
        p.lives = c.lives;
        p.phoenix = c.phoenix;
        p.golem = c.golem ? 1 : 0;
        const PadView before = pad_view(t.g);
        for (int i = 0; i < c.hits; ++i) damage_player(t.g, 1);
        t.step();  // the frame goes on: invulnerability wears off by its time
        EXPECT_EQ(rumble_for(before, pad_view(t.g)), c.want) << c.what;
    }
}

TEST(Rumble, ANewRunWithFewerHitPointsIsNoHit) {
    // A run that raised its hit points, then restarted from the pause: the new run starts lower.
    TestGame t;
    t.start_run();
    t.g.player.max_hp = 9;
    t.g.player.hp = 9;
    t.g.player.phoenix = true;
    t.press({Key::Escape});
    const PadView before = pad_view(t.g);
    t.press({Key::R});
    ASSERT_EQ(t.g.state, GS::GAME);
    ASSERT_LT(t.g.player.hp, before.hp);
    EXPECT_EQ(rumble_for(before, pad_view(t.g)), NONE);

    // Pause and restart within one frame, seen from play to play.
    t.g.player.hp = 9;
    const PadView playing = pad_view(t.g);
    t.step({Event::key_down(Key::Escape), Event::key_down(Key::R)});
    ASSERT_EQ(t.g.state, GS::GAME);
    EXPECT_EQ(rumble_for(playing, pad_view(t.g)), NONE);
}

// ---- SDL's virtual pads through each front end ----

namespace {

using RumblePlatform = brakka::testing::EachFrontEnd;

// Both motors at a strength.
VirtualPad::Motors motors(double strength) {
    const auto v = static_cast<Uint16>(std::lround(strength * 0xFFFF));
    return {v, v};
}

PadView playing(double hp, int lives, bool invulnerable) {
    PadView v;
    v.state = GS::GAME;
    v.hp = hp;
    v.lives = lives;
    v.invulnerable = invulnerable;
    return v;
}

using Motors = std::vector<VirtualPad::Motors>;

}  // namespace

INSTANTIATE_TEST_SUITE_P(FrontEnd, RumblePlatform, brakka::testing::every_front_end(), brakka::testing::front_end_name);

TEST_P(RumblePlatform, ThePadInUseRumblesOnAHitAndStopsByItself) {
    VirtualPad idle({.product = 0x0011}), used({.product = 0x0012});
    ASSERT_TRUE(idle.ok() && used.ok()) << SDL_GetError();
    poll(playing(6, 3, false));
    tap(used, SDL_CONTROLLER_BUTTON_A, playing(6, 3, false));  // a press: the pad in use

    poll(playing(5, 3, true));
    EXPECT_EQ(used.take_motors(), Motors{motors(HIT_RUMBLE)});
    EXPECT_EQ(idle.take_motors(), Motors{});

    poll(playing(5, 3, true));
    EXPECT_EQ(used.take_motors(), Motors{}) << "one rumble a hit";

    // SDL stops the motors once the time asked for has passed.
    SDL_Delay(HIT_RUMBLE_MS + 100);
    poll(playing(5, 3, false));
    EXPECT_EQ(used.take_motors(), Motors{motors(0)});

    poll(playing(6, 2, true));
    EXPECT_EQ(used.take_motors(), Motors{motors(LIFE_RUMBLE)});
    EXPECT_EQ(idle.take_motors(), Motors{});
}

TEST_P(RumblePlatform, NoPadInUseOrOneWithoutMotorsIsNoRumbleAndNoError) {
    VirtualPad still({.product = 0x0013});
    ASSERT_TRUE(still.ok()) << SDL_GetError();
    poll(playing(6, 3, false));
    poll(playing(5, 3, true));
    EXPECT_EQ(still.take_motors(), Motors{}) << "a pad nobody pressed is not in use";

    VirtualPad numb({.product = 0x0014, .can_rumble = false});
    ASSERT_TRUE(numb.ok()) << SDL_GetError();
    tap(numb, SDL_CONTROLLER_BUTTON_A, playing(5, 3, false));
    poll(playing(4, 3, true));
    EXPECT_EQ(still.take_motors(), Motors{});
    // The game plays on with it.
    numb.button(SDL_CONTROLLER_BUTTON_START, true);
    const std::vector<Event> evs = poll(playing(4, 3, true));
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].key, Key::Escape);
}
