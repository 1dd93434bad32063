/*
 * Drives the per-frame input handler with chosen sets of held keys and checks what one call does
 * to the player, the bullets, the melee swings and the sounds. The fixture builds a game on an
 * empty field with the player at 480,300; a test adjusts the player, sets the held keys, calls
 * handle_input and reads the result back. Table tests run the fixture's set-up again before a
 * case, because position, cooldowns and bullets would otherwise carry over from the case before.
 * Calls to handle_input stand for frames here: counters drop by one per call, while the clock
 * moves when a test advances it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/weapons.h"
#include "run/controls.h"
#include "run/run_state.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::held_of;
using brakka::testing::TestGame;

namespace {

struct ControlsFixture : ::testing::Test {
    TestGame t;
    Player& p() { return t.g.player; }
    // The reset comes first because the later steps adjust the fresh game. Sounds are cleared
    // last, so that plays() counts from zero for the test itself.
    void SetUp() override {
        reset(t.g);
        brakka::testing::empty_field_at(t.g, 480, 300);
        t.sound.clear();
    }
    // Replaces the whole set of held keys, so a key left out counts as released, then runs one
    // frame of input.
    void input(std::initializer_list<Key> keys) {
        t.g.held = held_of(keys);
        handle_input(t.g);
    }
    // Replaces the owned set but leaves the melee weapon in hand as it was.
    void own_melee(std::initializer_list<const char*> names) {
        p().owned_melee = {};
        for (const char* n : names) p().owned_melee.insert(n);
    }
};

}  // namespace

// ---------------------------------------------------------------- movement

TEST_F(ControlsFixture, MovementPerHeldKeys) {
    // dx and dy are the expected offsets from 480,300 after one frame. The base step is 5 and
    // Shift multiplies it by 1.2, giving 6. The comparison is exact, so fractional results are
    // written as products instead of rounded decimals.
    struct Case { std::vector<Key> keys; double speed_mult; double dx, dy; };
    const Case cases[] = {
        {{Key::A}, 1.0, -5, 0},
        {{Key::D}, 1.0, 5, 0},
        {{Key::W}, 1.0, 0, -5},
        {{Key::S}, 1.0, 0, 5},
        {{Key::A, Key::D}, 1.0, 0, 0},           // one axis cancels
        {{Key::W, Key::D}, 1.0, 5, -5},          // diagonals are not normalised
        {{Key::S, Key::LShift}, 1.0, 0, 6},
        {{Key::A, Key::RShift}, 1.0, -6, 0},
        {{Key::D}, 1.15, 5 * 1.15, 0},
        {{Key::D, Key::W, Key::LShift}, 1.3, 5 * 1.3 * 1.2, -(5 * 1.3 * 1.2)},
        {{}, 1.0, 0, 0},
    };
    for (const Case& c : cases) {
        // gtest runs SetUp once per test, not once per table row, so the loop must restart the
        // game itself.
        SetUp();
        p().speed_mult = c.speed_mult;
        t.g.held = {};
        for (Key k : c.keys) t.g.held.set(k);
        handle_input(t.g);
        SCOPED_TRACE(::testing::Message() << "case with " << c.keys.size() << " keys, speed " << c.speed_mult
                                          << ", expected " << c.dx << "," << c.dy);
        EXPECT_EQ(p().x, 480 + c.dx);
        EXPECT_EQ(p().y, 300 + c.dy);
    }
}

// The allowed range runs from 10 to the frame size minus 10 on both axes: at width 960, 948 + 5 =
// 953 comes back to 950. In a frame narrower than 20 the upper bound falls below the lower one and
// the lower wins: width 15 gives an upper bound of 5, yet x ends at 10. The Unknown key moves
// nothing, which shows that the clamp also runs without movement.
TEST_F(ControlsFixture, PositionIsClampedIntoTheFrame) {
    struct Case { int w, h; double x, y; Key key; double ex, ey; };
    const Case cases[] = {
        {960, 540, 12, 300, Key::A, 10, 300},      // held against the left edge
        {960, 540, 10, 300, Key::A, 10, 300},
        {960, 540, 948, 300, Key::D, 950, 300},
        {960, 540, 480, 12, Key::W, 480, 10},
        {960, 540, 480, 528, Key::S, 480, 530},
        {960, 540, 480, -200, Key::Unknown, 480, 10},  // set above the top by a dash
        {400, 300, 900, 500, Key::Unknown, 390, 290},  // the window shrank under the player
        {15, 540, 7, 300, Key::D, 10, 300},            // too narrow: pinned to the margin
        {960, 12, 480, 3, Key::S, 480, 10},
    };
    for (const Case& c : cases) {
        SetUp();
        t.canvas.resize(c.w, c.h);
        // Has to follow SetUp, which puts the player back at 480,300.
        p().x = c.x;
        p().y = c.y;
        input({c.key});
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
        EXPECT_EQ(p().x, c.ex);
        EXPECT_EQ(p().y, c.ey);
    }
}

// A shift of exactly 5 on each axis shows that a full frame applies the held keys once, not twice.
TEST_F(ControlsFixture, MovesThroughTheRealFrameStep) {
    t.start_run();
    const double x = p().x, y = p().y;
    t.step({}, held_of({Key::D, Key::W}));
    EXPECT_EQ(p().x, x + 5);
    EXPECT_EQ(p().y, y - 5);
}

// ---------------------------------------------------------------- weapon choice

TEST_F(ControlsFixture, NumberKeysSelectOwnedWeaponsOnly) {
    // With several number keys held, the highest one whose weapon is owned wins, whatever order
    // the keys are listed in. In the last case 4 is skipped because the laser is not owned, and 2
    // decides.
    struct Case { std::vector<const char*> owned; std::vector<Key> keys; const char* expect; };
    const Case cases[] = {
        {{"pistol"}, {Key::Num2}, "pistol"},
        {{"pistol", "shotgun"}, {Key::Num2}, "shotgun"},
        {{"pistol", "minigun"}, {Key::Num1, Key::Num3}, "minigun"},
        {{"pistol", "shotgun", "laser"}, {Key::Num4, Key::Num2, Key::Num1}, "laser"},
        {{"pistol", "shotgun"}, {Key::Num2, Key::Num4}, "shotgun"},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const char* n : c.owned) p().owned_weapons.insert(n);
        p().weapon.mag = 33;
        // Selecting a weapon does not touch this timer; the drop from 4 to 3 below is the ordinary
        // countdown of one frame.
        p().weapon.fire_t = 4;
        t.g.held = {};
        for (Key k : c.keys) t.g.held.set(k);
        handle_input(t.g);
        SCOPED_TRACE(c.expect);
        EXPECT_EQ(p().weapon.name, c.expect);
        EXPECT_EQ(p().weapon.mag, 33);  // only the name changes
        EXPECT_EQ(p().weapon.fire_t, 3);
    }
}

TEST_F(ControlsFixture, SwitchingKeepsTheMagazineAboveTheNewCapacity) {
    p().owned_weapons.insert("shotgun");
    input({Key::Num2});
    EXPECT_EQ(p().weapon.mag, 40);
    // R is refused because 40 rounds are already more than the shotgun's capacity of 6.
    input({Key::R});
    EXPECT_FALSE(p().weapon.reloading);
    EXPECT_EQ(t.sound.plays("reload"), 0);

    // The shotgun spends all 40 of the pistol's rounds before the trigger asks for a reload.
    int shots = 0;
    // The frame limit of 1320 keeps the loop from running forever if no reload comes. Shots are
    // counted by drops in the magazine, since the cooldown leaves frames without a shot.
    for (int f = 0; f < 60 * 22 && !p().weapon.reloading; ++f) {
        const int before = p().weapon.mag;
        input({Key::Right});
        if (p().weapon.mag < before) ++shots;
    }
    EXPECT_EQ(shots, 40);
    // One round puts out seven pellets, so 40 rounds give 280 bullets. They are all still in the
    // list because handle_input alone does not move or expire them.
    EXPECT_EQ(t.g.bullets.size(), 40u * 7u);
    EXPECT_TRUE(p().weapon.reloading);
    EXPECT_EQ(p().weapon.reload_until, t.clock.now() + 1.1);
    // The clock stood still during the loop, so the reload ends exactly 1.1 seconds from here. The
    // tick then moves 6 rounds from the reserve into the empty magazine.
    t.clock.advance(1.1);
    handle_reload_tick(t.g);
    EXPECT_EQ(p().weapon.mag, 6);
    EXPECT_EQ(p().weapon.reserve, 9999 - 6);
}

TEST_F(ControlsFixture, ZAndXWalkTheOwnedMeleeWeapons) {
    struct Case { std::vector<const char*> owned; const char* current; std::vector<Key> keys; const char* expect; };
    // The walk follows the fixed order knife, sword, spear, hammer, katana, wraps at both ends and
    // skips what is not owned. From knife with only a hammer besides, Z passes sword and spear.
    // With Z and X together the two steps undo each other.
    const Case cases[] = {
        {{"knife"}, "knife", {Key::Z}, "knife"},
        {{"knife"}, "knife", {Key::X}, "knife"},
        {{"knife", "hammer"}, "knife", {Key::Z}, "hammer"},
        {{"knife", "hammer"}, "knife", {Key::X}, "hammer"},  // backward wraps to katana, then hammer
        {{"knife", "sword", "spear", "hammer", "katana"}, "katana", {Key::Z}, "knife"},
        {{"knife", "sword", "spear", "hammer", "katana"}, "knife", {Key::X}, "katana"},
        {{"knife", "sword", "spear", "hammer", "katana"}, "sword", {Key::Z}, "spear"},
        {{"knife", "sword", "spear", "hammer", "katana"}, "sword", {Key::Z, Key::X}, "sword"},
        {{"knife", "spear"}, "spear", {Key::Z}, "knife"},
    };
    for (const Case& c : cases) {
        SetUp();
        p().owned_melee = {};
        for (const char* n : c.owned) p().owned_melee.insert(n);
        p().melee.name = c.current;
        t.g.held = {};
        for (Key k : c.keys) t.g.held.set(k);
        handle_input(t.g);
        SCOPED_TRACE(std::string(c.current) + " -> " + c.expect);
        EXPECT_EQ(p().melee.name, c.expect);
    }
}

// There is no wait for the key to be released: three calls with Z held make three steps and come
// back to the knife.
TEST_F(ControlsFixture, HoldingZMovesOnOneWeaponPerFrame) {
    own_melee({"knife", "sword", "hammer"});
    input({Key::Z});
    EXPECT_EQ(p().melee.name, "sword");
    input({Key::Z});
    EXPECT_EQ(p().melee.name, "hammer");
    input({Key::Z});
    EXPECT_EQ(p().melee.name, "knife");
}

// ---------------------------------------------------------------- reload key

TEST_F(ControlsFixture, HoldingRStartsAReload) {
    p().owned_weapons.insert("laser");
    p().weapon.name = "laser";
    // Must be below the laser's capacity, or R would do nothing, as with the overfull shotgun.
    p().weapon.mag = 10;
    input({Key::R});
    EXPECT_TRUE(p().weapon.reloading);
    EXPECT_EQ(t.sound.plays("reload"), 1);
    input({Key::R});  // still running: nothing more
    EXPECT_EQ(t.sound.plays("reload"), 1);
}

// ---------------------------------------------------------------- aim and fire

TEST_F(ControlsFixture, AimPrefersUpThenDownThenLeftThenRight) {
    struct Case { std::vector<Key> keys; double dx, dy; };
    const Case cases[] = {
        {{Key::Up, Key::Left}, 0, -1},
        {{Key::Up, Key::Down}, 0, -1},
        {{Key::Down, Key::Left}, 0, 1},
        {{Key::Down, Key::Right}, 0, 1},
        {{Key::Left, Key::Right}, -1, 0},
        {{Key::Right}, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        t.g.held = {};
        for (Key k : c.keys) t.g.held.set(k);
        handle_input(t.g);
        // Two held arrows still give one bullet. The assert also guards the reads of bullets[0]
        // below.
        ASSERT_EQ(t.g.bullets.size(), 1u);
        EXPECT_NEAR(t.g.bullets[0].dx, c.dx * 9.2, 1e-12);
        EXPECT_NEAR(t.g.bullets[0].dy, c.dy * 9.2, 1e-12);
    }
}

TEST_F(ControlsFixture, FirePadIsSetOnEveryAttemptAndCountsDown) {
    input({Key::Up});
    EXPECT_EQ(p().fire_cd_pad, 5);
    input({});
    EXPECT_EQ(p().fire_cd_pad, 4);

    // An attempt that fires nothing (empty reserve, empty magazine) still sets the pad.
    SetUp();
    p().weapon.mag = 0;
    p().weapon.reserve = 0;
    input({Key::Up});
    EXPECT_TRUE(t.g.bullets.empty());
    EXPECT_EQ(p().fire_cd_pad, 5);
}

TEST_F(ControlsFixture, NoAttemptWhileReloading) {
    p().weapon.reloading = true;
    p().weapon.reload_until = t.clock.now() + 10;
    // Rounds are left and the reload ends far ahead, so the running reload is what blocks the
    // shot.
    p().weapon.mag = 3;
    input({Key::Up});
    EXPECT_TRUE(t.g.bullets.empty());
    EXPECT_EQ(p().fire_cd_pad, 0);
}

TEST_F(ControlsFixture, NoAimNoShot) {
    input({Key::W, Key::LShift});
    EXPECT_TRUE(t.g.bullets.empty());
    EXPECT_EQ(p().fire_cd_pad, 0);
    EXPECT_EQ(p().weapon.mag, 40);
}

TEST_F(ControlsFixture, PadGatesFiringOnlyWithoutAutofire) {
    p().fire_cd_pad = 3;
    input({Key::Up});
    EXPECT_EQ(t.g.bullets.size(), 1u);

    SetUp();
    t.g.settings.autofire = false;
    // The gate sees 1 and refuses the shot, then the pad drops to 0; the next frame may fire.
    p().fire_cd_pad = 1;
    input({Key::Up});
    EXPECT_TRUE(t.g.bullets.empty());
    EXPECT_EQ(p().fire_cd_pad, 0);
    input({Key::Up});
    EXPECT_EQ(t.g.bullets.size(), 1u);
}

// ---------------------------------------------------------------- melee

TEST_F(ControlsFixture, CtrlWithArrowsSwingsInEightDirections) {
    struct Case { std::vector<Key> keys; double ang; };
    // Angles are in degrees with y growing downward, so Down is 90 and Up is -90.
    const Case cases[] = {
        {{Key::LCtrl, Key::Right}, 0},
        {{Key::RCtrl, Key::Left}, 180},
        {{Key::LCtrl, Key::Down}, 90},
        {{Key::LCtrl, Key::Up}, -90},
        {{Key::LCtrl, Key::Up, Key::Right}, -45},
        {{Key::LCtrl, Key::Down, Key::Left}, 135},
        {{Key::LCtrl, Key::Left, Key::Right}, 0},     // Right beats Left
        {{Key::LCtrl, Key::Up, Key::Down, Key::Left}, 135},  // Down beats Up
    };
    for (const Case& c : cases) {
        SetUp();
        t.g.held = {};
        for (Key k : c.keys) t.g.held.set(k);
        handle_input(t.g);
        ASSERT_EQ(t.g.melee_swings.size(), 1u) << c.ang;
        EXPECT_NEAR(t.g.melee_swings[0].ang, c.ang, 1e-9);
        // The swing set the cooldown and the same frame already lowered it.
        EXPECT_EQ(p().melee.cd_t, 22 - 1);
    }
}

// Shots know four directions and swings eight, so the same arrows send the bullet straight up and
// the swing to -45.
TEST_F(ControlsFixture, CtrlWithUpAndRightFiresUpAndSwingsDiagonally) {
    input({Key::LCtrl, Key::Up, Key::Right});
    ASSERT_EQ(t.g.bullets.size(), 1u);
    EXPECT_EQ(t.g.bullets[0].dy, -9.2);
    ASSERT_EQ(t.g.melee_swings.size(), 1u);
    EXPECT_NEAR(t.g.melee_swings[0].ang, -45, 1e-9);
}

// Without a direction the cooldown is not spent either.
TEST_F(ControlsFixture, CtrlAloneDoesNotSwing) {
    input({Key::LCtrl});
    EXPECT_TRUE(t.g.melee_swings.empty());
    EXPECT_EQ(p().melee.cd_t, 0);
}

TEST_F(ControlsFixture, MeleeCooldownCountsDownEveryFrame) {
    // A cooldown of 2 refuses the swing but still counts down, and it stops at 0 instead of going
    // negative.
    p().melee.cd_t = 2;
    input({Key::LCtrl, Key::Right});
    EXPECT_TRUE(t.g.melee_swings.empty());
    EXPECT_EQ(p().melee.cd_t, 1);
    input({});
    EXPECT_EQ(p().melee.cd_t, 0);
    input({});
    EXPECT_EQ(p().melee.cd_t, 0);
}
