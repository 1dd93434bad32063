// Gamepads: the translation table, the sticks, and real (virtual) pads going through the
// platform's event poll and held-key snapshot into the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/gamepad.h"
#include "platform_fixture.h"
#include "test_game.h"
#include "virtual_pad.h"

using namespace brakka;
using brakka::testing::held_of;
using brakka::testing::keys_of;
using brakka::testing::presses;
using brakka::testing::TestGame;
using brakka::testing::VirtualPad;

namespace {

// The largest value of a signed 16-bit stick axis. The negative end reaches one further, to
// -32768, which one stick case below uses.
constexpr int FULL = 32767;

}  // namespace

// ---- the translator as tables ----

TEST(GamepadStick, DirectionIsTheNearestOneOrTwoOfEightOutsideARadialDeadZone) {
    // Takes raw axis values, where negative y points up. The edge of the dead zone belongs to it:
    // (0, -8000) gives nothing at a zone of 8000.
    struct Case { int x, y, dead; StickDir want; };
    // The four flags stand in the order up, down, left, right, and a diagonal sets two of them.
    const StickDir none{}, up{true, false, false, false}, down{false, true, false, false},
        left{false, false, true, false}, right{false, false, false, true}, up_left{true, false, true, false},
        down_right{false, true, false, true}, down_left{false, true, true, false}, up_right{true, false, false, true};
    // The radial test compares squares: 5700 on both axes gives 64,980,000, above 8000 squared at
    // 64,000,000, while 5600 gives 62,720,000 and stays inside. For the sectors, 12000 / 30000 =
    // 0.4 lies below 0.414 and keeps one direction, while 13000 / 30000 = 0.433 lies above it and
    // gives two.
    for (auto c : {Case{0, 0, 8000, none}, Case{7999, 0, 8000, none}, Case{0, -8000, 8000, none},
                   // radial: 5700 on both axes lies outside 8000, though neither axis does alone
                   Case{5700, 5700, 8000, down_right}, Case{5600, 5600, 8000, none},
                   Case{FULL, 0, 8000, right}, Case{0, -32768, 8000, up}, Case{-FULL, 0, 8000, left},
                   Case{0, FULL, 8000, down}, Case{-FULL, -FULL, 8000, up_left}, Case{FULL, -FULL, 8000, up_right},
                   // the sector edge lies at 22.5 degrees from an axis: tan 22.5 = 0.414
                   Case{30000, 12000, 8000, right}, Case{30000, 13000, 8000, down_right},
                   Case{-12000, 30000, 8000, down}, Case{-13000, 30000, 8000, down_left},
                   Case{-30000, -12000, 8000, left}, Case{-30000, -13000, 8000, up_left},
                   Case{11000, 0, 12000, none}, Case{13000, 0, 12000, right}})
        EXPECT_EQ(stick_direction(c.x, c.y, c.dead), c.want) << c.x << "," << c.y << " dead " << c.dead;
}

// Checks the snapshot half of the translator: which keys count as held for a given pad state,
// whatever screen is showing. The limits are exclusive, so a value of exactly AIM_DEAD_ZONE or
// TRIGGER_DOWN holds nothing and TRIGGER_DOWN + 1 does.
TEST(GamepadHeld, SticksTriggersWestAndTheDPadHoldTheKeysOfPlay) {
    using B = SDL_GameControllerButton;
    using A = SDL_GameControllerAxis;
    struct Axis { A axis; int value; };
    struct Case {
        std::vector<B> buttons;
        std::vector<Axis> axes;
        std::vector<Key> want;
    };
    // Each row gives the buttons that are down, the axes moved from rest and the keys wanted. In
    // the third row 3000 / 32767 is about 0.09, far below the sector edge, so a slightly slanted
    // push still gives D alone.
    const std::vector<Case> cases = {
        {{}, {}, {}},
        {{}, {{SDL_CONTROLLER_AXIS_LEFTX, -FULL}, {SDL_CONTROLLER_AXIS_LEFTY, -FULL}}, {Key::W, Key::A}},
        {{}, {{SDL_CONTROLLER_AXIS_LEFTX, FULL}, {SDL_CONTROLLER_AXIS_LEFTY, 3000}}, {Key::D}},
        {{}, {{SDL_CONTROLLER_AXIS_LEFTY, MOVE_DEAD_ZONE - 1}}, {}},
        {{}, {{SDL_CONTROLLER_AXIS_RIGHTX, FULL}, {SDL_CONTROLLER_AXIS_RIGHTY, FULL}}, {Key::Down, Key::Right}},
        {{}, {{SDL_CONTROLLER_AXIS_RIGHTY, -FULL}}, {Key::Up}},
        {{}, {{SDL_CONTROLLER_AXIS_RIGHTX, AIM_DEAD_ZONE}}, {}},  // a resting right stick does not fire
        {{}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, FULL}, {SDL_CONTROLLER_AXIS_RIGHTX, -FULL}}, {Key::RCtrl, Key::Left}},
        {{}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, TRIGGER_DOWN}}, {}},
        {{}, {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, TRIGGER_DOWN + 1}}, {Key::LShift}},
        {{SDL_CONTROLLER_BUTTON_X}, {}, {Key::R}},
        {{SDL_CONTROLLER_BUTTON_DPAD_UP}, {}, {Key::Num1}},
        {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {}, {Key::Num2}},
        {{SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {}, {Key::Num3}},
        {{SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {}, {Key::Num4}},
        // presses and the melee steps are not held keys
        {{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_START,
          SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
         {},
         {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A new pad for each row, so nothing held in one row leaks into the next.
        PadState pad;
        for (B b : cases[i].buttons) pad.buttons.set(static_cast<std::size_t>(b));
        for (Axis a : cases[i].axes) pad.axes[static_cast<std::size_t>(a.axis)] = a.value;
        HeldKeys got;
        add_pad_held(pad, got);
        HeldKeys want;
        for (Key k : cases[i].want) want.set(k);
        // keys_of walks the keys in enum order, so the order in which a row lists its keys does
        // not matter, and a failure prints the key numbers.
        EXPECT_EQ(keys_of(got), keys_of(want)) << "case " << i;
    }
}

// Checks the event half of the translator: the same button gives different keys depending on the
// state and bestiary tab in the PadView. Buttons that add_pad_held already reports in play must
// give none here, or one push would act twice.
TEST(GamepadPress, EachButtonGivesTheKeyOfTheScreenShowing) {
    using B = SDL_GameControllerButton;
    using K = PadAction::Kind;
    // The tab matters in the BESTIARY rows; the other rows pass 0.
    struct Case { GS state; int tab; B button; PadAction want; };
    const PadAction none{};
    auto press = [](Key k) { return PadAction{K::Press, k}; };
    // A pulse puts the key into one held snapshot instead of sending a key-down event, as the
    // shoulder test further down shows.
    auto pulse = [](Key k) { return PadAction{K::Pulse, k}; };
    // Tabs count from 0 and number keys from 1. With five tabs, right from tab 4 wraps to tab 0
    // and presses Num1, and left from tab 0 wraps to tab 4 and presses Num5.
    const Case cases[] = {
        // play: the single presses of the keyboard, the melee steps as one-snapshot keys
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_A, press(Key::E)},
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_B, press(Key::Space)},
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_Y, press(Key::Tab)},
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_BACK, press(Key::Tab)},
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_START, press(Key::Escape)},
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, pulse(Key::X)},
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, pulse(Key::Z)},
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_X, none},  // reload is held
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, none},  // weapons are held
        {GS::GAME, 0, SDL_CONTROLLER_BUTTON_LEFTSTICK, none},
        // the pause overlay
        {GS::PAUSE, 0, SDL_CONTROLLER_BUTTON_START, press(Key::Escape)},
        {GS::PAUSE, 0, SDL_CONTROLLER_BUTTON_B, press(Key::Escape)},
        {GS::PAUSE, 0, SDL_CONTROLLER_BUTTON_X, press(Key::R)},
        {GS::PAUSE, 0, SDL_CONTROLLER_BUTTON_Y, press(Key::S)},
        {GS::PAUSE, 0, SDL_CONTROLLER_BUTTON_BACK, press(Key::Q)},
        {GS::PAUSE, 0, SDL_CONTROLLER_BUTTON_A, press(Key::Return)},
        {GS::PAUSE, 0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, none},
        // the end screens: East raises the shield a moment earlier, so it must not quit here
        {GS::OVER, 0, SDL_CONTROLLER_BUTTON_X, press(Key::R)},
        {GS::WIN, 0, SDL_CONTROLLER_BUTTON_X, press(Key::R)},
        {GS::OVER, 0, SDL_CONTROLLER_BUTTON_BACK, press(Key::Q)},
        {GS::WIN, 0, SDL_CONTROLLER_BUTTON_START, press(Key::Escape)},
        {GS::OVER, 0, SDL_CONTROLLER_BUTTON_B, none},
        {GS::WIN, 0, SDL_CONTROLLER_BUTTON_B, none},
        {GS::OVER, 0, SDL_CONTROLLER_BUTTON_Y, none},
        // menus
        {GS::MENU, 0, SDL_CONTROLLER_BUTTON_A, press(Key::Return)},
        {GS::MENU, 0, SDL_CONTROLLER_BUTTON_B, press(Key::Escape)},
        {GS::MENU, 0, SDL_CONTROLLER_BUTTON_BACK, none},
        {GS::MENU, 0, SDL_CONTROLLER_BUTTON_X, none},
        {GS::MENU, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, press(Key::Up)},
        {GS::MENU, 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, press(Key::Down)},
        {GS::SETTINGS, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, press(Key::Left)},
        {GS::SETTINGS, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, press(Key::Right)},
        {GS::SETTINGS, 0, SDL_CONTROLLER_BUTTON_A, press(Key::Return)},
        {GS::SETTINGS, 0, SDL_CONTROLLER_BUTTON_BACK, press(Key::Escape)},
        {GS::SETTINGS, 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, none},
        {GS::ACH, 0, SDL_CONTROLLER_BUTTON_B, press(Key::Escape)},
        {GS::ACH, 0, SDL_CONTROLLER_BUTTON_START, press(Key::Escape)},
        {GS::ACH, 0, SDL_CONTROLLER_BUTTON_BACK, press(Key::Escape)},
        // the bestiary's shoulders press the number key of the tab before or after, wrapping
        {GS::BESTIARY, 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, press(Key::Num2)},
        {GS::BESTIARY, 2, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, press(Key::Num4)},
        {GS::BESTIARY, 4, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, press(Key::Num1)},
        {GS::BESTIARY, 0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, press(Key::Num5)},
        {GS::BESTIARY, 3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, press(Key::Num3)},
        {GS::BESTIARY, 1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, press(Key::Down)},
    };
    for (const Case& c : cases) {
        const PadAction got = pad_action(PadView{c.state, c.tab}, c.button);
        // The enums are cast to int because scoped enums have no stream output of their own.
        EXPECT_EQ(got, c.want) << "state " << static_cast<int>(c.state) << " tab " << c.tab << " button " << c.button
                               << ": got kind " << static_cast<int>(got.kind) << " key " << static_cast<int>(got.key);
    }
}

// Key::Unknown means no press. Two thresholds keep a trembling stick from repeating: a press needs
// NAV_PUSH, and the next one in the same direction needs a return below NAV_RELEASE first. A
// change of direction presses without passing the centre.
TEST(GamepadNav, TheLeftStickPressesOncePerPush) {
    struct Step { int x, y; Key want; };
    struct Case { const char* what; std::vector<Step> steps; };
    // In the diagonal cases (24000, -22000) already leans more to the right than up, yet Up stays
    // in force, while (30000, -10000), three times as far right as up, switches to Right.
    const Case cases[] = {
        {"a push presses once, however long it is held",
         {{0, -FULL, Key::Up}, {0, -FULL, Key::Unknown}, {1000, -30000, Key::Unknown}}},
        {"back to the centre re-arms it",
         {{0, FULL, Key::Down}, {0, 0, Key::Unknown}, {0, FULL, Key::Down}}},
        {"a half push between the thresholds neither presses nor re-arms",
         {{0, (NAV_RELEASE + NAV_PUSH) / 2, Key::Unknown}, {FULL, 0, Key::Right},
          {(NAV_RELEASE + NAV_PUSH) / 2, 0, Key::Unknown}, {FULL, 0, Key::Unknown}}},
        {"near a diagonal the pushed direction stays",
         {{0, -FULL, Key::Up}, {24000, -22000, Key::Unknown}, {22000, -24000, Key::Unknown}}},
        {"rolled well past the diagonal it presses the new direction",
         {{0, -FULL, Key::Up}, {30000, -10000, Key::Right}, {30000, -10000, Key::Unknown}}},
        {"straight across to the opposite side",
         {{-FULL, 0, Key::Left}, {FULL, 0, Key::Right}}},
    };
    for (const Case& c : cases) {
        // One StickNav lives through all steps of a case, since each answer depends on the pushes
        // before it.
        StickNav nav;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(nav.update(c.steps[i].x, c.steps[i].y), c.steps[i].want) << c.what << ", step " << i;
    }
}

// ---- real pads: SDL's virtual joysticks through each front end, under the dummy video driver ----

namespace {

using GamepadPlatform = brakka::testing::EachFrontEnd;

}  // namespace

// Runs each TEST_P below once per front end. Without this line those bodies would compile but not
// run.
INSTANTIATE_TEST_SUITE_P(FrontEnd, GamepadPlatform, brakka::testing::every_front_end(), brakka::testing::front_end_name);

// Follows one pad from absent to attached, through held keys, release and single presses. The
// first poll shows an empty list, so the pad has to be noticed while running and not just at
// start-up.
TEST_P(GamepadPlatform, APadPluggedInMidRunPressesAndHoldsKeys) {
    poll();
    EXPECT_EQ(front().pads().count(), 0u);
    EXPECT_EQ(keys_of(held()), "");
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    poll();
    ASSERT_EQ(front().pads().count(), 1u);

    // The left stick up and to the left gives W and A, the right stick gives Right, the right
    // trigger RCtrl and the West button R, all in one snapshot.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -FULL);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -FULL);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, FULL);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true);
    pad.button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(poll_keys(PadView{GS::GAME, 0}), std::vector<Key>{}) << "play takes sticks and West as held keys";
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::W, Key::A, Key::Right, Key::RCtrl, Key::R})));

    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false);
    pad.button(SDL_CONTROLLER_BUTTON_X, false);
    // Putting every control back must empty the snapshot, or a key would stay stuck after its
    // release.
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(keys_of(held()), "");

    // The same button gives E in play and Return in the menu, because the view handed to the poll
    // decides the key.
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_A, PadView{GS::GAME, 0}), std::vector<Key>{Key::E});
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_A, PadView{GS::MENU, 0}), std::vector<Key>{Key::Return});
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadView{GS::SETTINGS, 0}), std::vector<Key>{Key::Down});
    // In a menu the left stick acts as single presses. The second poll sees an unmoved stick and
    // must report nothing.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, FULL);
    EXPECT_EQ(poll_keys(PadView{GS::MENU, 0}), std::vector<Key>{Key::Down});
    EXPECT_EQ(poll_keys(PadView{GS::MENU, 0}), std::vector<Key>{}) << "a held stick presses once";
}

// The pad is held by pointer so that the test can unplug it and put a new one in its place.
TEST_P(GamepadPlatform, APadPulledOutWhileHeldLeavesNoKeyHeldAndComesBack) {
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    poll();
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, FULL);
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, -FULL);
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, true);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::D, Key::Up, Key::LShift, Key::Num1})));

    // Nothing is released before the unplugging, so no button-up or centred stick clears the keys;
    // the loss of the pad has to do it. It must not produce a press either.
    pad->detach();
    EXPECT_EQ(poll_keys(PadView{GS::GAME, 0}), std::vector<Key>{});
    EXPECT_EQ(front().pads().count(), 0u);
    EXPECT_EQ(keys_of(held()), "");

    // The new pad is built before the old object is destroyed, so the detach above has to come
    // first to keep a single pad attached.
    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok());
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(front().pads().count(), 1u);
    EXPECT_EQ(keys_of(held()), "") << "a pad plugged in again starts at rest";
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, FULL);
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::S})));
}

// Presses from either pad are translated alike, and held keys are the union of what all pads hold.
TEST_P(GamepadPlatform, AnyOfSeveralPadsPlays) {
    VirtualPad first, second({.product = 0x0002});
    ASSERT_TRUE(first.ok() && second.ok()) << SDL_GetError();
    poll();
    ASSERT_EQ(front().pads().count(), 2u);
    EXPECT_EQ(tap(second, SDL_CONTROLLER_BUTTON_START, PadView{GS::GAME, 0}), std::vector<Key>{Key::Escape});
    EXPECT_EQ(tap(first, SDL_CONTROLLER_BUTTON_START, PadView{GS::PAUSE, 0}), std::vector<Key>{Key::Escape});
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, -FULL);
    second.axis(SDL_CONTROLLER_AXIS_LEFTX, FULL);
    poll(PadView{GS::GAME, 0});
    // Both hold: the keys add up as two keyboard keys would (here A and D cancel in the game).
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::A, Key::D})));
    // Unplugging one pad takes away its own D and leaves the A that the other still holds.
    second.detach();
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::A})));
}

TEST_P(GamepadPlatform, APadWithoutSomeButtonsOrUnknownToSdlChangesNothingElse) {
    // A pad whose mapping lacks Start, Back and the D-pad: what it has still works.
    const Uint32 face_only = (1u << SDL_CONTROLLER_BUTTON_A) | (1u << SDL_CONTROLLER_BUTTON_B) |
                             (1u << SDL_CONTROLLER_BUTTON_X) | (1u << SDL_CONTROLLER_BUTTON_Y);
    // The mask has one bit per button number, here the four face buttons. It does not limit the
    // axes, so the left stick below still gives W.
    VirtualPad small({.button_mask = face_only, .product = 0x0003});
    ASSERT_TRUE(small.ok()) << SDL_GetError();
    poll();
    ASSERT_EQ(front().pads().count(), 1u);
    // On the pause overlay East gives Escape just as Start does, so a pad without Start can still
    // resume.
    EXPECT_EQ(tap(small, SDL_CONTROLLER_BUTTON_B, PadView{GS::PAUSE, 0}), std::vector<Key>{Key::Escape});
    small.axis(SDL_CONTROLLER_AXIS_LEFTY, -FULL);
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::W})));
    // The small pad has to go first, so that the count of zero below speaks for the unknown device
    // alone.
    small.detach();
    poll();

    // A device SDL has no mapping for is no pad: its buttons and sticks reach nothing.
    VirtualPad unknown({.product = 0x0004, .type = SDL_JOYSTICK_TYPE_UNKNOWN});
    // The virtual device itself must exist, or the zero count would prove nothing about devices
    // without a mapping.
    ASSERT_TRUE(unknown.ok()) << SDL_GetError();
    poll();
    EXPECT_EQ(front().pads().count(), 0u);
    unknown.button(SDL_CONTROLLER_BUTTON_START, true);
    unknown.axis(SDL_CONTROLLER_AXIS_LEFTX, FULL);
    EXPECT_EQ(poll_keys(PadView{GS::GAME, 0}), std::vector<Key>{});
    EXPECT_EQ(keys_of(held()), "");
}

// The button stays down over two polls, but Z shows up in the first snapshot alone. Then one
// shoulder goes up and the other down within the same poll: the release adds nothing, and X is the
// single key held.
TEST_P(GamepadPlatform, AShoulderStepsTheMeleeOncePerPress) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    poll();
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::Z})));
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(keys_of(held()), "") << "still down, but Z is held for one frame only";
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    poll(PadView{GS::GAME, 0});
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::X})));
}

// A button's meaning depends on the screen, so a poll stops after a press that may change it and
// leaves the later events for the next poll, which translates them with the new view.
TEST_P(GamepadPlatform, APressThatChangesTheScreenHoldsBackTheEventsAfterIt) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    poll();
    // East (resume) and North pressed within one frame on the pause overlay: North then belongs
    // to play (Tab), not to the pause overlay (S, the settings).
    pad.button(SDL_CONTROLLER_BUTTON_B, true);
    pad.button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(poll_keys(PadView{GS::PAUSE, 0}), std::vector<Key>{Key::Escape});
    EXPECT_EQ(poll_keys(PadView{GS::GAME, 0}), std::vector<Key>{Key::Tab});
    // A third poll finds nothing, so the event held back was delivered once and not repeated.
    EXPECT_EQ(poll_keys(PadView{GS::GAME, 0}), std::vector<Key>{});
    // A key pressed after them keeps its place behind them.
    pad.button(SDL_CONTROLLER_BUTTON_B, false);
    pad.button(SDL_CONTROLLER_BUTTON_Y, false);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    // Pumping turns the pad changes into queued events before the key is added. Without it q could
    // enter the queue ahead of Start, and the order under test would be lost.
    SDL_PumpEvents();
    brakka::testing::label_down(SDLK_q);
    // Keyboard events are held back as well: q waits behind Start and arrives with the next poll,
    // when the pause overlay is showing.
    EXPECT_EQ(poll_keys(PadView{GS::GAME, 0}), std::vector<Key>{Key::Escape});
    EXPECT_EQ(poll_keys(PadView{GS::PAUSE, 0}), std::vector<Key>{Key::Q});
}

// One long walk through a single game in which each part starts from the screen the part before it
// reached. The state checks are therefore ASSERTs: after a wrong screen the later steps would mean
// nothing.
TEST_P(GamepadPlatform, EveryScreenAndEveryActionOfPlayIsReachableFromAPadAlone) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    poll();
    TestGame t;
    Game& g = t.g;
    // One main-loop iteration: the pad's events and held keys for the screen showing.
    auto frame = [&] { PlatformFixture::frame(t); };
    // Press and release each get a frame of their own, so the game sees the button down and the
    // next tap of the same button counts as a new press.
    auto tap_b = [&](SDL_GameControllerButton b) {
        pad.button(b, true);
        frame();
        pad.button(b, false);
        frame();
    };
    // The frame at the centre re-arms the stick, so several pushes in a row each move the menu by
    // one.
    auto push = [&](SDL_GameControllerAxis a, int v) {
        pad.axis(a, v);
        frame();
        pad.axis(a, 0);
        frame();
    };

    // The title menu starts at entry 0, and one step down reaches the settings at entry 1.
    tap_b(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap_b(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(g.state, GS::SETTINGS);
    const double vol = g.settings.master_vol;
    // The cursor starts on the master volume, so no move is needed before lowering it.
    tap_b(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_LT(g.settings.master_vol, vol);
    tap_b(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(g.state, GS::MENU);

    // The menu remembers entry 1 from the visit to the settings, so one push leads to entry 2, the
    // bestiary.
    push(SDL_CONTROLLER_AXIS_LEFTY, FULL);
    EXPECT_EQ(g.menu_idx, 2);
    tap_b(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(g.state, GS::BESTIARY);
    tap_b(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(g.tab_idx, 1);
    tap_b(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    // The second step to the left goes from tab 0 around to tab 4.
    tap_b(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(g.tab_idx, 4);
    push(SDL_CONTROLLER_AXIS_LEFTY, FULL);
    EXPECT_EQ(g.tab_scroll, 1);
    tap_b(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(g.state, GS::MENU);

    tap_b(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap_b(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(g.state, GS::ACH);
    tap_b(SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_EQ(g.state, GS::MENU);

    // The cursor stands on entry 3 after the achievements, so three pushes up bring it back to 0,
    // the entry that starts a run.
    push(SDL_CONTROLLER_AXIS_LEFTY, -FULL);
    push(SDL_CONTROLLER_AXIS_LEFTY, -FULL);
    push(SDL_CONTROLLER_AXIS_LEFTY, -FULL);
    ASSERT_EQ(g.menu_idx, 0);
    tap_b(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(g.state, GS::GAME);

    // Play: move, aim and fire, swing, reload, weapons, melee choice, the single presses.
    const double x0 = g.player.x;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -FULL);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, true);
    frame();
    // One frame with the left trigger held moves the player 5 * 1.2 = 6 units to the left.
    EXPECT_DOUBLE_EQ(g.player.x, x0 - 5 * 1.2);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, false);
    // Aiming with the right stick also fires. The bullet's negative dy means it flies upwards.
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -FULL);
    frame();
    ASSERT_FALSE(g.bullets.empty());
    EXPECT_LT(g.bullets.back().dy, 0);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, FULL);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true);
    frame();
    EXPECT_FALSE(g.melee_swings.empty());
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false);
    frame();
    // The pistol's magazine holds 40, so a shot must be missing here or the reload below would
    // have nothing to fill.
    ASSERT_LT(g.player.weapon.mag, 40);
    tap_b(SDL_CONTROLLER_BUTTON_X);
    // The tap runs two frames, so the reload may still be going on or be finished; either one
    // counts.
    EXPECT_TRUE(g.player.weapon.reloading || g.player.weapon.mag == 40);

    // A new run owns just the pistol and the knife, so the others are granted by hand. Three melee
    // weapons make a step forward and a step back lead to different ones, which two would not.
    g.player.owned_weapons.insert("shotgun");
    g.player.owned_melee.insert("sword");
    g.player.owned_melee.insert("spear");
    tap_b(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(g.player.weapon.name, "shotgun");
    const std::string melee0 = g.player.melee.name;
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    // If every frame stepped, six steps around three weapons would end on the first one again, and
    // the comparison below would fail.
    for (int i = 0; i < 6; ++i) frame();  // a long press still steps once
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    frame();
    const std::string melee1 = g.player.melee.name;
    EXPECT_NE(melee1, melee0);
    tap_b(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(g.player.melee.name, melee0);

    // North and Back both press Tab in play, so one opens the full view and the other closes it.
    tap_b(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_TRUE(g.show_full);
    tap_b(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(g.show_full);

    // Pause, its settings and back, resume, restart, quit.
    tap_b(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(g.state, GS::PAUSE);
    tap_b(SDL_CONTROLLER_BUTTON_Y);
    ASSERT_EQ(g.state, GS::SETTINGS);
    // East leaves the settings for the pause overlay this time, because they were opened from
    // there; from the title menu it led back to the title.
    tap_b(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(g.state, GS::PAUSE);
    tap_b(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(g.state, GS::GAME);
    tap_b(SDL_CONTROLLER_BUTTON_START);
    // West presses R on the pause overlay and starts a new run, so the shotgun chosen above has to
    // be gone.
    tap_b(SDL_CONTROLLER_BUTTON_X);
    ASSERT_EQ(g.state, GS::GAME);
    EXPECT_EQ(g.player.weapon.name, "pistol") << "restart makes a new run";

    // The end screens: a new run, or quit.
    g.state = GS::OVER;
    // East gives no key on the end screens, so the screen stays and the program keeps running.
    tap_b(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(g.state, GS::OVER);
    EXPECT_TRUE(g.running);
    tap_b(SDL_CONTROLLER_BUTTON_X);
    ASSERT_EQ(g.state, GS::GAME);
    tap_b(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(g.state, GS::PAUSE);
    // Back presses Q on the pause overlay, which ends the main loop by clearing running.
    tap_b(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(g.running);
}
