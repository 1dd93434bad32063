// Touch: SDL's finger events pushed into its queue and read through each front end's real poll and
// held-key snapshot, as a touch screen (or the page's touch events) delivers them; and a whole game
// reached and played by fingers alone.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/recording_canvas.h"
#include "platform/input/touch.h"
#include "platform/text/fonts.h"
#include "platform_fixture.h"
#include "screens/bestiary.h"
#include "screens/settings.h"
#include "shell/shell.h"
#include "test_game.h"
#include "virtual_pad.h"

using namespace brakka;
using brakka::testing::finger_event;
using brakka::testing::held_of;
using brakka::testing::keys_of;
using brakka::testing::mouse_event;
using brakka::testing::presses;
using brakka::testing::TestGame;
using brakka::testing::VirtualPad;

namespace {

// Only the state is set and the other fields keep their defaults. Tests that depend on a cursor,
// tab or weapon set it on the copy they get back.
PadView on(GS s) {
    PadView v;
    v.state = s;
    return v;
}

using Pt = brakka::testing::FramePoint;
using Keys = std::vector<Key>;

// Every TEST_P on this fixture runs once for each front end, so the tests take sizes from
// frame_w() and frame_h() or use points that fit each frame.
class TouchPlatform : public brakka::testing::EachFrontEnd {
protected:
    // A finger that lands at `at` and is lifted there `ms` later by its events' stamps: the
    // presses of every poll until it is used up.
    Keys tap_lasting(const PadView& view, Pt at, Uint32 ms) {
        // Time passes only in the stamps: the lift is marked `ms` after the landing while the test
        // itself never waits. A tap of 400 ms thus costs no more than one of 0 ms.
        const Uint32 landed = SDL_GetTicks();
        finger(SDL_FINGERDOWN, 8, at, landed);
        // Polling between landing and lift makes the controls see the finger down first, as they
        // would over two frames. Keys of both polls are returned in order.
        Keys keys = poll_keys(view);
        finger(SDL_FINGERUP, 8, at, landed + ms);
        for (Key k : poll_keys(view)) keys.push_back(k);
        return keys;
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(FrontEnd, TouchPlatform, brakka::testing::every_front_end(), brakka::testing::front_end_name);

TEST_P(TouchPlatform, SticksHoldTheKeysOfTheirEightDirectionsWhileTheFingerStays) {
    // Offsets from where the thumb landed, in frame pixels; the left half moves, the right aims.
    struct Case { const char* what; Pt down; Pt by; HeldKeys want; };
    const double L = 200, R = 700, Y = 300, far = 60, near = 3;
    // The sideways parts of 5 and 4 px against 60 are less than 5° off the axis, so they must
    // still give one direction, while equal parts on both axes give two keys.
    const Case cases[] = {
        {"left, right", {L, Y}, {far, 0}, held_of({Key::D})},
        {"left, up-left", {L, Y}, {-far, -far}, held_of({Key::W, Key::A})},
        {"left, down", {L, Y}, {5, far}, held_of({Key::S})},
        {"left, inside the dead zone", {L, Y}, {near, -near}, {}},
        {"right, up", {R, Y}, {0, -far}, held_of({Key::Up})},
        {"right, down-right", {R, Y}, {far, far}, held_of({Key::Down, Key::Right})},
        {"right, left", {R, Y}, {-far, 4}, held_of({Key::Left})},
        {"right, inside the dead zone", {R, Y}, {-near, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        finger(SDL_FINGERDOWN, 3, c.down);
        finger(SDL_FINGERMOTION, 3, {c.down.x + c.by.x, c.down.y + c.by.y});
        // A stick never shows up as a key press: it is read only from the held-key snapshot, so
        // the poll has to come back empty.
        EXPECT_EQ(poll_keys(on(GS::GAME)), Keys{});
        EXPECT_EQ(keys_of(held()), keys_of(c.want));
        EXPECT_EQ(keys_of(held()), keys_of(c.want)) << "held for as long as the finger stays";
        finger(SDL_FINGERUP, 3, {c.down.x + c.by.x, c.down.y + c.by.y});
        poll_keys(on(GS::GAME));
        held();  // a short touch on the right is a melee tap: its one snapshot
        poll_keys(on(GS::GAME));
        EXPECT_EQ(keys_of(held()), "") << "lifted, the stick holds nothing";
    }
}

// The two fingers are told apart by their ids, 1 and 2. Finger 1 goes 60 px left of its landing
// point and finger 2 goes 60 px down, so the snapshot must join one key from each stick.
TEST_P(TouchPlatform, BothSticksAtOnceAndOnlyInPlay) {
    finger(SDL_FINGERDOWN, 1, {150, 300});
    finger(SDL_FINGERDOWN, 2, {800, 300});
    finger(SDL_FINGERMOTION, 1, {90, 300});
    finger(SDL_FINGERMOTION, 2, {800, 360});
    poll_keys(on(GS::GAME));
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::A, Key::Down})));
    // The screen in the view decides whether the sticks count. The fingers stay down through the
    // pause, so on return to play the same keys are held again without a new finger event.
    poll_keys(on(GS::PAUSE));
    EXPECT_EQ(keys_of(held()), "") << "paused, the sticks hold nothing";
    poll_keys(on(GS::GAME));
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::A, Key::Down})));
    finger(SDL_FINGERUP, 1, {90, 300});
    finger(SDL_FINGERUP, 2, {800, 360});
    // This last poll takes both lifts out of the queue.
    poll_keys(on(GS::GAME));
}

TEST_P(TouchPlatform, AStickHoldsNothingInsideItsDeadZoneAndItsDirectionJustPastIt) {
    // A drift inside the dead zone is also still a tap on the aim side: it swings when lifted,
    // and a drag past it does not. However the zone is sized, it is a small middle of the ring:
    // a thumb dragged 40 % of the way to the ring moves.
    const double dz = stick_dead_zone(frame_h()), by_a_hair = 0.25, diag = 1 / std::sqrt(2.0);
    const double part_way = 0.4 * stick_radius(frame_h());
    const double L = frame_w() * 0.2, R = frame_w() * 0.75, Y = frame_h() * 0.55;
    // `want` is what is held while the finger is down, `swings` whether its lift leaves the melee
    // key held. On the move side a short touch never swings, so those cases have false even inside
    // the dead zone.
    struct Case { const char* what; Pt down; Pt unit; double reach; HeldKeys want; bool swings; };
    const Case cases[] = {
        {"move right, just inside", {L, Y}, {1, 0}, dz - by_a_hair, {}, false},
        {"move right, just past", {L, Y}, {1, 0}, dz + by_a_hair, held_of({Key::D}), false},
        {"move up-left, just inside", {L, Y}, {-diag, -diag}, dz - by_a_hair, {}, false},
        {"move up-left, just past", {L, Y}, {-diag, -diag}, dz + by_a_hair, held_of({Key::W, Key::A}), false},
        {"aim down, just inside", {R, Y}, {0, 1}, dz - by_a_hair, {}, true},
        {"aim down, just past", {R, Y}, {0, 1}, dz + by_a_hair, held_of({Key::Down}), false},
        {"aim left, just inside", {R, Y}, {-1, 0}, dz - by_a_hair, {}, true},
        {"aim left, just past", {R, Y}, {-1, 0}, dz + by_a_hair, held_of({Key::Left}), false},
        {"move down, part way to the ring", {L, Y}, {0, 1}, part_way, held_of({Key::S}), false},
        {"aim up, part way to the ring", {R, Y}, {0, -1}, part_way, held_of({Key::Up}), false},
    };
    const PadView play = on(GS::GAME);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pt to{c.down.x + c.unit.x * c.reach, c.down.y + c.unit.y * c.reach};
        finger(SDL_FINGERDOWN, 3, c.down);
        finger(SDL_FINGERMOTION, 3, to);
        poll_keys(play);
        EXPECT_EQ(keys_of(held()), keys_of(c.want));
        finger(SDL_FINGERUP, 3, to);
        poll_keys(play);
        // The snapshot is kept in a variable because a swing is held for one snapshot only: a
        // second call, for the failure message, would find it gone.
        const HeldKeys lifted = held();
        // Only RCtrl is compared. The direction keys beside it follow the last aim, which earlier
        // cases in this loop have changed.
        EXPECT_EQ(lifted[Key::RCtrl], c.swings) << "held at the lift: " << keys_of(lifted);
        poll_keys(play);
        // After the lift and one more poll both sides must be empty, which also gives the next
        // case a clean start.
        EXPECT_EQ(keys_of(held()), "");
    }
}

// The finger does not move in these cases, so time alone decides. The limit itself is left open,
// with cases one millisecond to each side of it.
TEST_P(TouchPlatform, AMeleeTapSwingsOnlyWhenLiftedWithinItsTimeLimit) {
    const PadView play = on(GS::GAME);
    const Pt at{frame_w() * 0.75, frame_h() * 0.55};
    // However long the limit, a thumb's ordinary quick tap (150 ms) is within it.
    struct Case { const char* what; Uint32 ms; bool swings; };
    const Case cases[] = {
        {"lifted at once", 0, true},
        {"an ordinary quick tap", 150, true},
        {"lifted just before the limit", MELEE_TAP_MS - 1, true},
        {"lifted just after the limit", MELEE_TAP_MS + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tap_lasting(play, at, c.ms), Keys{});
        const HeldKeys h = held();
        // A swing needs a direction as well as the melee key. Nothing has been aimed in this test,
        // so it goes up, and a touch held too long leaves no key at all.
        EXPECT_EQ(keys_of(h), c.swings ? keys_of(held_of({Key::RCtrl, Key::Up})) : "");
    }
}

TEST_P(TouchPlatform, AThumbLandingLeftOfTheMiddleLineMovesAndFromItAims) {
    const PadView play = on(GS::GAME);
    // The drag goes straight up by 60 px and so gives W from the move stick and Up from the aim
    // stick: the key tells which side took the finger. The line itself belongs to the aim side.
    const double mid = stick_side_line(frame_w()), y = frame_h() * 0.55, up = 60;
    // However the line is drawn, each thumb has its half: left of 45 % of the width moves, right
    // of 55 % aims.
    struct Case { const char* what; double x; HeldKeys want; };
    const Case cases[] = {
        {"the left thumb's half moves", 0.45 * frame_w(), held_of({Key::W})},
        {"the right thumb's half aims", 0.55 * frame_w(), held_of({Key::Up})},
        {"a pixel left of the line moves", mid - 1, held_of({Key::W})},
        {"on the line aims", mid, held_of({Key::Up})},
        {"a pixel right of the line aims", mid + 1, held_of({Key::Up})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Landing and drag share one x, so where the finger landed and where it went cannot
        // disagree about the side.
        finger(SDL_FINGERDOWN, 6, {c.x, y});
        finger(SDL_FINGERMOTION, 6, {c.x, y - up});
        poll_keys(play);
        EXPECT_EQ(keys_of(held()), keys_of(c.want));
        finger(SDL_FINGERUP, 6, {c.x, y - up});
        poll_keys(play);
        // Takes the snapshot after the lift, so that nothing held from this case can reach the
        // next.
        held();
    }
}

// A tap is turned into the keys that lead from the present cursor to the tapped line. With five
// menu lines, going from 3 to 0 takes (0 - 3 + 5) % 5 = 2 presses of Down, then Return. In the
// settings a tap on another row sends the Downs alone, so selecting it does not change its value.
TEST_P(TouchPlatform, ATapOnALineOrButtonPressesWhatTheKeyboardWould) {
    PadView menu3 = on(GS::MENU);
    menu3.menu_idx = 3;
    PadView set1 = on(GS::SETTINGS);
    set1.settings_cursor = 1;
    const double mid = frame_w() / 2.0;
    // Each y lies a few pixels below the top of line i, inside its text and not on the border
    // between two lines.
    const auto menu_y = [](int i) { return MENU_TOP + MENU_STEP * i + 12.0; };
    const auto settings_y = [](int i) { return SETTINGS_TOP + SETTINGS_STEP * i + 10.0; };
    struct Case { const char* what; PadView view; Pt at; Keys want; };
    const std::vector<Case> cases = {
        {"menu: Bestiary from Start", on(GS::MENU), {mid - 40, menu_y(2)}, {Key::Down, Key::Down, Key::Return}},
        {"menu: Start from Achievements, wrapping", menu3, {mid - 40, menu_y(0)}, {Key::Down, Key::Down, Key::Return}},
        {"menu: the highlighted line", menu3, {mid, menu_y(3) - 2}, {Key::Return}},
        {"menu: above the lines", on(GS::MENU), {mid, 150}, {}},
        {"menu: beside the lines", on(GS::MENU), {30, menu_y(0)}, {}},
        {"settings: another line selects it", set1, {60, settings_y(3)}, {Key::Down, Key::Down}},
        {"settings: the selected line raises or flips", set1, {60, settings_y(1)}, {Key::Return}},
        {"settings: below the lines", set1, {60, settings_y(SETTINGS_COUNT + 1) + 10}, {}},
        {"settings: Back", set1, {0, 0}, {Key::Escape}},
        {"bestiary: Back", on(GS::BESTIARY), {0, 0}, {Key::Escape}},
        {"achievements: Back", on(GS::ACH), {0, 0}, {Key::Escape}},
        {"play: pause", on(GS::GAME), {0, 0}, {Key::Escape}},
        {"play: actives", on(GS::GAME), {0, 0}, {Key::E}},
        {"play: shield", on(GS::GAME), {0, 0}, {Key::Space}},
        {"play: passives", on(GS::GAME), {0, 0}, {Key::Tab}},
        {"pause: resume", on(GS::PAUSE), {0, 0}, {Key::Escape}},
        {"pause: restart", on(GS::PAUSE), {0, 0}, {Key::R}},
        {"pause: settings", on(GS::PAUSE), {0, 0}, {Key::S}},
        {"pause: quit", on(GS::PAUSE), {0, 0}, {Key::Q}},
        {"game over: again", on(GS::OVER), {0, 0}, {Key::R}},
        {"victory: quit", on(GS::WIN), {0, 0}, {Key::Q}},
        {"pause: elsewhere", on(GS::PAUSE), {mid, 40}, {}},
    };
    // A case at (0, 0) taps the button of that screen whose key it wants.
    const std::map<Key, std::string_view> label_of = {
        {Key::Escape, ""}, {Key::E, "E"}, {Key::Space, "SHLD"}, {Key::Tab, "TAB"}, {Key::R, "Restart"},
        {Key::S, "Settings"}, {Key::Q, "Quit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pt at = c.at;
        // Here (0, 0) is a marker and not a place to tap. The point is looked up from the last key
        // the case wants, so such a case must want at least one key, and one that is in the map.
        if (at.x == 0 && at.y == 0) {
            const Key k = c.want.back();
            std::string_view label = label_of.at(k);
            // Escape has a different label on each kind of screen: "II" in play, "Resume" in the
            // pause and "Back" on the others.
            if (k == Key::Escape) label = c.view.state == GS::GAME ? "II" : c.view.state == GS::PAUSE ? "Resume" : "Back";
            // R is "Restart" in the pause but "Again" once the run has ended.
            if (k == Key::R && (c.view.state == GS::OVER || c.view.state == GS::WIN)) label = "Again";
            // The button is looked up in the same view the tap is sent with, since its place
            // depends on the screen.
            at = button_of(c.view, label);
        }
        EXPECT_EQ(tap(c.view, at), c.want);
    }
}

TEST_P(TouchPlatform, ALineTappedWhereItsScreenDrewItIsChosen) {
    // Each line's text as the screen drew it (recorded) and as wide and high as the real font sets
    // it; a tap at its top left, its middle or its bottom right chooses that line.
    FontSet fonts;
    ASSERT_TRUE(fonts.ok());
    struct Box { double x, y; int w, h; };
    const auto size_of = [&](std::string_view text, FontId f) {
        int w = 0, h = 0;
        // SDL_ttf wants a null-terminated string, which a string_view does not promise, hence the
        // copy.
        EXPECT_EQ(TTF_SizeUTF8(fonts.font(f), std::string(text).c_str(), &w, &h), 0) << text;
        return std::pair{w, h};
    };
    const auto box_of = [&](const DrawCall& d) {
        const auto [w, h] = size_of(d.text, d.font);
        return Box{d.tx, d.ty, w, h};
    };
    // The outer two points lie 2 px inside opposite corners, so a tap area that is too narrow, too
    // low or shifted against the drawn text misses at least one of them.
    const auto taps_on = [](const Box& b) {
        return std::vector<Pt>{{b.x + 2, b.y + 2}, {b.x + b.w / 2.0, b.y + b.h / 2.0}, {b.x + b.w - 2, b.y + b.h - 2}};
    };
    // The finger lands in one frame and lifts in the next, so the game runs once with it down and
    // once after its release.
    auto tap_in = [&](TestGame& t, Pt at) {
        finger(SDL_FINGERDOWN, 12, at);
        PlatformFixture::frame(t);
        finger(SDL_FINGERUP, 12, at);
        PlatformFixture::frame(t);
    };

    // The title menu: each line does what choosing it does.
    struct MenuLine { std::string_view text; GS leads_to; bool running; };
    // Quit is recognised by `running` alone, as the state stays at the menu.
    const MenuLine menu[] = {{"Start", GS::GAME, true},
                             {"Settings", GS::SETTINGS, true},
                             {"Bestiary", GS::BESTIARY, true},
                             {"Achievements", GS::ACH, true},
                             {"Quit", GS::MENU, false}};
    // A menu line added without its row here stops the build, so none can go untested.
    static_assert(std::size(menu) == MENU_COUNT);
    for (const MenuLine& line : menu) {
        // This game only supplies the drawn text. `d` points at a call its canvas recorded, so the
        // taps go to other games and this one is not stepped again.
        TestGame drawn(12345, frame_w(), frame_h());
        drawn.step();
        const DrawCall* d = drawn.canvas.find_text(line.text);
        ASSERT_NE(d, nullptr) << line.text;
        for (const Pt at : taps_on(box_of(*d))) {
            SCOPED_TRACE(std::string(line.text) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
            // Each tap gets a fresh game, because the tap before it has left the menu or ended the
            // run.
            TestGame t(12345, frame_w(), frame_h());
            tap_in(t, at);
            EXPECT_EQ(t.g.state, line.leads_to);
            EXPECT_EQ(t.g.running, line.running);
        }
    }

    // The settings: a row's label or value, tapped from another row, selects it.
    for (int row = 0; row < SETTINGS_COUNT; ++row) {
        TestGame t(12345, frame_w(), frame_h());
        t.g.state = GS::SETTINGS;
        // The cursor starts on the next row, wrapping from the last to the first. Were it already
        // on the tapped row, the check would pass even if the tap did nothing.
        t.g.settings_cursor = (row + 1) % SETTINGS_COUNT;
        t.step();
        const std::vector<const DrawCall*> texts = t.canvas.texts();
        const DrawCall* label = t.canvas.find_text(SETTINGS_ITEMS[static_cast<std::size_t>(row)].label);
        ASSERT_NE(label, nullptr);
        // The value is the text drawn right after its label.
        const auto at = std::find(texts.begin(), texts.end(), label);
        // The value is taken as the text after the label, so there has to be one before at + 1 is
        // read.
        ASSERT_TRUE(at != texts.end() && at + 1 != texts.end());
        for (const DrawCall* d : {label, *(at + 1)})
            for (const Pt p : taps_on(box_of(*d))) {
                SCOPED_TRACE(d->text + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
                // The tap before this one moved the cursor to the row under test, so it is set
                // elsewhere again.
                t.g.settings_cursor = (row + 1) % SETTINGS_COUNT;
                tap_in(t, p);
                EXPECT_EQ(t.g.settings_cursor, row);
            }
    }

    // The bestiary: each tab's "N Name" on the header line, measured in the line's font.
    TestGame t(12345, frame_w(), frame_h());
    t.g.state = GS::BESTIARY;
    t.step();
    // All tab names are drawn as one line of text, so no tab has a draw call of its own and its
    // box has to be measured out of the header.
    const DrawCall* header = t.canvas.find_text(bestiary_tab_line());
    ASSERT_NE(header, nullptr);
    for (int tab = 0; tab < BESTIARY_TAB_COUNT; ++tab) {
        const std::string name = std::to_string(tab + 1) + " " + std::string(BESTIARY_TABS[static_cast<std::size_t>(tab)].title);
        const std::size_t from = header->text.find(name);
        ASSERT_NE(from, std::string::npos) << name;
        // The width of the text in front of a name is its distance from the start of the header.
        // The first tab's `before` thus covers only what comes ahead of "1".
        const int before = size_of(header->text.substr(0, from), header->font).first;
        const auto [w, h] = size_of(name, header->font);
        for (const Pt p : taps_on({header->tx + before, header->ty, w, h})) {
            SCOPED_TRACE(name + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
            // Starting on another tab makes the tap prove itself: for the last one, (4 + 1) % 5 =
            // 0 starts on the first.
            t.g.tab_idx = (tab + 1) % BESTIARY_TAB_COUNT;
            tap_in(t, p);
            EXPECT_EQ(t.g.tab_idx, tab);
        }
    }
}

TEST_P(TouchPlatform, SettingsValuesChangeByTheirButtonsAndBySwipes) {
    PadView set0 = on(GS::SETTINGS);
    std::vector<TouchButton> rows;
    // Only the − and + buttons carry a settings row. The others, such as Back, have a negative one
    // and are left out.
    for (const TouchButton& b : touch_buttons(set0, frame_w(), frame_h()))
        if (b.settings_row >= 0) rows.push_back(b);
    ASSERT_EQ(rows.size(), 2u * 5u) << "a − and a + on each line";
    struct Case { const char* what; int cursor; Pt from, to; Keys want; };
    // The buttons come in pairs, − before +, so row r has its − at 2r and its + at 2r + 1: index 4
    // is the − of row 2 and index 1 the + of row 0.
    const TouchButton minus2 = rows[4], plus0 = rows[1];
    ASSERT_EQ(minus2.settings_row, 2);
    // From row 0 the − of row 2 first needs two Downs, and only then does Left change the right
    // value. For swipes, 120 px across counts and 25 px does not, nor does 30 px across with 150
    // px up, which is mostly vertical.
    const std::vector<Case> cases = {
        {"− of another line selects it first", 0, {1.0 * minus2.x, 1.0 * minus2.y}, {1.0 * minus2.x, 1.0 * minus2.y},
         {Key::Down, Key::Down, Key::Left}},
        {"+ of the selected line", 0, {1.0 * plus0.x, 1.0 * plus0.y}, {1.0 * plus0.x, 1.0 * plus0.y}, {Key::Right}},
        {"a swipe to the right", 2, {200, 300}, {320, 310}, {Key::Right}},
        {"a swipe to the left", 2, {320, 300}, {200, 290}, {Key::Left}},
        {"a swipe too short", 2, {200, 300}, {225, 300}, {}},
        {"a swipe upward", 2, {200, 300}, {230, 150}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadView v = set0;
        v.settings_cursor = c.cursor;
        EXPECT_EQ(gesture(v, c.from, c.to), c.want);
    }
}

TEST_P(TouchPlatform, TheBestiaryTabsAreTappedOnTheirNamesSwipedAndScrolledByDragging) {
    // Across the header line from left to right, each tab is met once, in order, and at the
    // right edge the Back button.
    std::vector<Key> met;
    // Taps every 3 px sweep the whole line. Places that give no key are passed over and repeats of
    // the same key are counted once, so the list holds just the changes from one target to the
    // next.
    for (int x = 0; x < frame_w(); x += 3) {
        const Keys k = tap(on(GS::BESTIARY), {static_cast<double>(x), TAB_LINE_Y + 6.0});
        // Naming a tab is one number key. Two keys at one place would mean that two targets
        // overlap.
        ASSERT_LE(k.size(), 1u);
        if (!k.empty() && (met.empty() || met.back() != k[0])) met.push_back(k[0]);
    }
    EXPECT_EQ(met, (Keys{Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5, Key::Escape}));

    PadView tab0 = on(GS::BESTIARY), tab4 = on(GS::BESTIARY);
    tab4.tab = 4;
    struct Case { const char* what; PadView view; Pt from, to; Keys want; };
    // The upward drag is three rows plus 5 px, and the odd 5 px must not add a fourth Down. The
    // swipes drift 10 px up or down as a thumb does and still count as sideways.
    const std::vector<Case> cases = {
        {"a swipe left steps to the previous tab, wrapping", tab0, {500, 300}, {300, 310}, {Key::Num5}},
        {"a swipe right steps to the next tab, wrapping", tab4, {300, 300}, {500, 290}, {Key::Num1}},
        {"dragging up three rows scrolls down three", tab0, {300, 400}, {300, 400 - 3 * BESTIARY_ENTRY_STEP - 5.0},
         Keys(3, Key::Down)},
        {"dragging down from the top scrolls nothing", tab0, {300, 200}, {300, 400}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gesture(c.view, c.from, c.to), c.want);
    }
}

// A tapped button of this kind puts its key in the held snapshot once and then lets go by itself,
// so a finger left resting on it does not repeat the action.
TEST_P(TouchPlatform, PlayButtonsAndTheMeleeTapHoldTheirKeysForOneSnapshot) {
    PadView play = on(GS::GAME);
    play.weapon = 0;
    // Bit i stands for weapon i, so 0b0101 owns weapons 0 and 2. From 0 the search skips 1 and
    // finds 2, which is key Num3. From 3 it wraps to 0, which is Num1.
    play.owned_weapons = 0b0101;  // pistol and minigun
    PadView laser = play;
    laser.weapon = 3;
    struct Case { const char* what; PadView view; std::string_view button; HeldKeys want; };
    const Case cases[] = {
        {"weapon: the next owned after the pistol", play, "GUN", held_of({Key::Num3})},
        {"weapon: after the laser, wrapping to the pistol", laser, "GUN", held_of({Key::Num1})},
        {"reload", play, "R", held_of({Key::R})},
        {"next melee weapon", play, "Z", held_of({Key::Z})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pt at = button_of(c.view, c.button);
        finger(SDL_FINGERDOWN, 4, at);
        poll_keys(c.view);
        EXPECT_EQ(keys_of(held()), keys_of(c.want));
        EXPECT_EQ(keys_of(held()), "") << "one snapshot, even while the finger stays";
        finger(SDL_FINGERUP, 4, at);
        poll_keys(c.view);
        EXPECT_EQ(keys_of(held()), "");
    }

    // The melee tap swings the way last aimed, up before any aim.
    EXPECT_EQ(tap(play, {700, 300}), Keys{});
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::RCtrl, Key::Up})));
    EXPECT_EQ(keys_of(held()), "");
    // The drag of 60 px left and 60 px down sets the last aim, which outlives the finger. The next
    // tap is made at another place to show that the swing follows that aim and not the point
    // tapped.
    gesture(play, {700, 300}, {640, 360});  // aimed down-left, then let go
    // Spends whatever the gesture left in the snapshot, so the swing checked next can only come
    // from the tap.
    held();
    EXPECT_EQ(tap(play, {760, 200}), Keys{});
    EXPECT_EQ(keys_of(held()), keys_of(held_of({Key::RCtrl, Key::Down, Key::Left})));
    // A thumb resting without a drag is no tap: lifted 400 ms after it landed.
    const Uint32 landed = SDL_GetTicks();
    finger(SDL_FINGERDOWN, 5, {700, 300}, landed);
    poll_keys(play);
    finger(SDL_FINGERUP, 5, {700, 300}, landed + 400);
    poll_keys(play);
    EXPECT_EQ(keys_of(held()), "");
}

// Whichever input was used last decides whether the controls show. Each round of the loop starts
// with them shown, by the first tap or by the touch that ended the round before, so hiding them is
// a real change.
TEST_P(TouchPlatform, TheControlsShowFromATouchUntilAKeyOrAPadAndTheMouseSdlMakesOfATouchIsDropped) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    poll_keys(on(GS::GAME));
    EXPECT_FALSE(front().touch().shown());
    tap(on(GS::GAME), {300, 300});
    EXPECT_TRUE(front().touch().shown());
    struct Hider { const char* what; std::function<void()> press, let_go; };
    // The presses go through SDL's queue and the virtual pad like real input. Both are let go
    // before the next touch, so a key still down cannot affect it.
    const Hider hiders[] = {
        {"a key press", [] { brakka::testing::key_down(SDL_SCANCODE_D, SDLK_d); },
         [] { brakka::testing::key_up(SDL_SCANCODE_D, SDLK_d); }},
        {"a pad button", [&] { pad.button(SDL_CONTROLLER_BUTTON_A, true); },
         [&] { pad.button(SDL_CONTROLLER_BUTTON_A, false); }},
    };
    for (const Hider& h : hiders) {
        SCOPED_TRACE(h.what);
        h.press();
        poll_keys(on(GS::GAME));
        EXPECT_FALSE(front().touch().shown()) << "hides them";
        h.let_go();
        poll_keys(on(GS::GAME));
        finger(SDL_FINGERDOWN, 9, {300, 300});
        poll_keys(on(GS::GAME));
        EXPECT_TRUE(front().touch().shown()) << "the next touch shows them";
        finger(SDL_FINGERUP, 9, {300, 300});
        poll_keys(on(GS::GAME));
        held();
    }

    // SDL's mouse made from a touch is taken and ignored; a real mouse's is not touch's.
    TouchControls t;
    std::vector<Event> out;
    struct Case { Uint32 type; bool from_touch; };
    for (const Case c : {Case{SDL_MOUSEBUTTONDOWN, true}, Case{SDL_MOUSEBUTTONUP, true}, Case{SDL_MOUSEMOTION, true},
                         Case{SDL_MOUSEBUTTONDOWN, false}, Case{SDL_MOUSEMOTION, false}}) {
        // The result tells whether touch took the event. SDL marks the mouse events it makes from
        // a finger, and taking those keeps one tap from counting twice, while an unmarked one is
        // left for others to handle.
        EXPECT_EQ(t.handle(mouse_event(c.type, c.from_touch), on(GS::MENU), 960, 540, out), c.from_touch) << c.type;
    }
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(t.shown()) << "only a finger shows the controls";
}

// Buttons are circles with a centre and a radius, so being inside the frame is checked at centre ±
// radius on both axes, for a small, a wide and two larger frames.
TEST(TouchLayout, NoTwoButtonsOverlapAndPlayKeepsOutOfTheHud) {
    struct Size { int w, h; };
    for (const Size s : {Size{640, 360}, Size{800, 360}, Size{960, 540}, Size{1920, 1080}}) {
        for (GS state : {GS::GAME, GS::PAUSE, GS::OVER, GS::SETTINGS, GS::BESTIARY, GS::ACH}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " screen " + std::to_string(static_cast<int>(state)));
            const TouchButtons b = touch_buttons(on(state), s.w, s.h);
            for (std::size_t i = 0; i < b.size(); ++i) {
                EXPECT_GE(b[i].x - b[i].r, 0);
                EXPECT_LE(b[i].x + b[i].r, s.w);
                EXPECT_GE(b[i].y - b[i].r, 0);
                EXPECT_LE(b[i].y + b[i].r, s.h);
                // The HUD's column at the left reaches about 35 % down, its two lines at the right 60 px.
                if (state == GS::GAME) {
                    // At 960 × 540 this keeps the left half clear above y = 189, and the next line
                    // keeps the area right of x = 720 clear above y = 60.
                    EXPECT_FALSE(b[i].x - b[i].r < s.w / 2 && b[i].y - b[i].r < s.h * 35 / 100) << b[i].label;
                    EXPECT_FALSE(b[i].x + b[i].r > s.w - 240 && b[i].y - b[i].r < 60) << b[i].label;
                }
                // Starting at i + 1 meets each pair once and never sets a button against itself.
                for (std::size_t j = i + 1; j < b.size(); ++j) {
                    const double d = std::hypot(b[i].x - b[j].x, b[i].y - b[j].y);
                    // Two circles are apart when their centres are further from each other than
                    // both radii together. Merely touching fails too.
                    EXPECT_GT(d, b[i].r + b[j].r) << b[i].label << " and " << b[j].label;
                }
            }
        }
    }
}

// Each button draws one ring, so the rings count the buttons: in play II, E, SHLD, TAB, GUN, R and
// Z make 7, and in the settings five pairs of − and + with Back make 11.
TEST(TouchDraw, TheControlsDrawOnlyWhileShownAndOnlyTheirOwnScreens) {
    struct Case { GS state; int rings; };
    const Case cases[] = {{GS::GAME, 7}, {GS::PAUSE, 4}, {GS::OVER, 2}, {GS::SETTINGS, 11}, {GS::ACH, 1},
                          {GS::MENU, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        TouchControls t;
        RecordingCanvas canvas(960, 540);
        t.draw(canvas, on(c.state));
        EXPECT_TRUE(canvas.calls.empty()) << "never touched: nothing drawn";
        std::vector<Event> out;
        // SDL gives finger positions as fractions of the window: 0.05 and 0.02 are about (48, 11)
        // in a 960 × 540 frame. The touch is there only to make the controls show.
        t.handle(finger_event(SDL_FINGERDOWN, 1, 0.05f, 0.02f), on(GS::MENU), 960, 540, out);
        t.draw(canvas, on(c.state));
        int rings = 0;
        for (const DrawCall& d : canvas.calls) rings += d.kind == DrawCall::Kind::BlendRing;
        EXPECT_EQ(rings, c.rings);
        // The canvas keeps its calls, so without this the check for nothing drawn would still see
        // the rings of the draw above.
        canvas.clear();
        t.hide();
        t.draw(canvas, on(c.state));
        EXPECT_TRUE(canvas.calls.empty()) << "hidden: nothing drawn";
    }
}

TEST(TouchRumble, AHitIsFeltOnlyByATouchPlayer) {
    TouchControls t;
    PadView v = on(GS::GAME);
    v.hp = 100;
    v.lives = 3;
    v.invulnerable = true;  // as every hit leaves the player
    // The first look has nothing to compare with and only takes note of the health and lives.
    EXPECT_EQ(t.feel(v).ms, 0u);
    v.hp = 90;
    EXPECT_EQ(t.feel(v).ms, 0u) << "controls hidden: nobody touches";
    std::vector<Event> out;
    t.handle(finger_event(SDL_FINGERDOWN, 1, 0.3f, 0.5f), v, 960, 540, out);
    v.hp = 80;
    EXPECT_EQ(t.feel(v), (Rumble{HIT_RUMBLE, HIT_RUMBLE_MS}));
    // Losing a life fills the health up again, so health alone would seem to have risen. The lost
    // life has to be noticed by the count of lives, and it gives its own rumble.
    v.lives = 2;
    v.hp = 100;
    EXPECT_EQ(t.feel(v), (Rumble{LIFE_RUMBLE, LIFE_RUMBLE_MS}));
}

// One game is carried through all the screens, and each step relies on the state the one before it
// left. Hence the ASSERTs on the state: on the wrong screen the later taps would mean something
// else.
TEST_P(TouchPlatform, EveryScreenAndThePlayAreReachableByFingersAlone) {
    TestGame t(12345, frame_w(), frame_h());
    Game& g = t.g;
    auto frame = [&] { PlatformFixture::frame(t); };
    // The landing gets a frame of its own, the drag and lift share the second, and a third runs
    // before anything is checked.
    auto touch = [&](Pt from, Pt to) {
        finger(SDL_FINGERDOWN, 11, from);
        frame();
        finger(SDL_FINGERMOTION, 11, to);
        finger(SDL_FINGERUP, 11, to);
        frame();
        frame();
    };
    auto tap_at = [&](Pt p) { touch(p, p); };
    auto menu_line = [&](int i) { return Pt{frame_w() / 2.0 - 30, MENU_TOP + MENU_STEP * i + 12.0}; };
    // The button is looked up in the game's present view, so the label must belong to the screen
    // that is open at that moment.
    auto tap_button = [&](std::string_view label) { tap_at(button_of(pad_view(g), label)); };

    tap_at(menu_line(1));
    ASSERT_EQ(g.state, GS::SETTINGS);
    const double vol = g.settings.master_vol;
    tap_button("\u2212");  // the first line's −: the master volume
    EXPECT_LT(g.settings.master_vol, vol);
    // The tap only moves the cursor to row 3. The swipe after it changes whichever row is
    // selected, so this has to come first for the difficulty to rise.
    tap_at({60, SETTINGS_TOP + SETTINGS_STEP * 3 + 10.0});
    EXPECT_EQ(g.settings_cursor, 3);
    const double diff = g.settings.difficulty;
    touch({200, 400}, {340, 400});
    EXPECT_GT(g.settings.difficulty, diff);
    tap_button("Back");
    ASSERT_EQ(g.state, GS::MENU);

    tap_at(menu_line(2));
    ASSERT_EQ(g.state, GS::BESTIARY);
    touch({500, 300}, {300, 300});
    EXPECT_EQ(g.tab_idx, BESTIARY_TAB_COUNT - 1);
    touch({300, 400}, {300, 400 - 2 * BESTIARY_ENTRY_STEP - 5.0});
    EXPECT_EQ(g.tab_scroll, 2);
    tap_button("Back");
    ASSERT_EQ(g.state, GS::MENU);

    tap_at(menu_line(3));
    ASSERT_EQ(g.state, GS::ACH);
    tap_button("Back");
    ASSERT_EQ(g.state, GS::MENU);

    tap_at(menu_line(0));
    ASSERT_EQ(g.state, GS::GAME);
    brakka::testing::empty_field_at(g, 300, 300);
    // Read after the player has been placed, so the comparison below measures the stick's movement
    // alone.
    const double x0 = g.player.x;
    finger(SDL_FINGERDOWN, 1, {200, 300});
    finger(SDL_FINGERMOTION, 1, {260, 300});
    frame();
    frame();
    EXPECT_GT(g.player.x, x0) << "the left stick moves";
    // The left thumb's lift and the right thumb's landing reach the game in the same frame, under
    // different ids.
    finger(SDL_FINGERUP, 1, {260, 300});
    finger(SDL_FINGERDOWN, 2, {700, 300});
    finger(SDL_FINGERMOTION, 2, {700, 240});
    frame();
    // Asserted because back() on an empty list is undefined. The y axis points down, so a bullet
    // fired up has a negative dy.
    ASSERT_FALSE(g.bullets.empty()) << "the right stick fires";
    EXPECT_LT(g.bullets.back().dy, 0);
    // The aim finger is lifted and a frame run before the tap, so the tap starts with no finger on
    // the right side.
    finger(SDL_FINGERUP, 2, {700, 240});
    frame();
    tap_at({700, 300});
    EXPECT_FALSE(g.melee_swings.empty()) << "a tap on the right swings";

    tap_button("II");
    ASSERT_EQ(g.state, GS::PAUSE);
    tap_button("Resume");
    ASSERT_EQ(g.state, GS::GAME);
    tap_button("II");
    tap_button("Settings");
    ASSERT_EQ(g.state, GS::SETTINGS);
    // Back returns to the screen the settings were opened from: the menu earlier in this test, the
    // pause here.
    tap_button("Back");
    ASSERT_EQ(g.state, GS::PAUSE);
    tap_button("Restart");
    ASSERT_EQ(g.state, GS::GAME);
    // The end of the run is set by hand, as only the button on that screen is of interest and not
    // how the player gets there.
    g.state = GS::OVER;
    tap_button("Again");
    ASSERT_EQ(g.state, GS::GAME);
    tap_button("II");
    tap_button("Quit");
    EXPECT_FALSE(g.running);
}
