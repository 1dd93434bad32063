// No display to show the window on: the game says so and stops, unless the user asked for a
// driver that shows nothing (the tests run on one).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/display_check.h"

using namespace brakka;

// Drivers that show a window pass whatever was requested. The invisible ones, offscreen and dummy,
// pass when the request names that same driver; naming the other one does not help.
TEST(DisplayCheck, OnlyAnInvisibleDriverTheUserDidNotNameIsNoDisplay) {
    struct Case {
        const char* chosen;
        // Holds nullopt when no driver was requested; an empty string gives the same result.
        std::optional<std::string_view> requested;
        DisplayCheck want;
    };
    // The request is split at commas and its entries are compared as whole names, ignoring case.
    // So "offscr" and "offscreen2" do not match offscreen, while "offscreen," does, because the
    // comma ends a complete name.
    const std::vector<Case> cases = {
        {"x11", std::nullopt, DisplayCheck::ok},
        {"wayland", std::nullopt, DisplayCheck::ok},
        {"KMSDRM", std::nullopt, DisplayCheck::ok},
        {"x11", "offscreen", DisplayCheck::ok},
        // SDL's fallback when X11 and Wayland cannot connect.
        {"offscreen", std::nullopt, DisplayCheck::no_display},
        {"dummy", std::nullopt, DisplayCheck::no_display},
        {"offscreen", "", DisplayCheck::no_display},
        {"offscreen", "x11", DisplayCheck::no_display},
        {"offscreen", "dummy", DisplayCheck::no_display},
        {"dummy", "offscreen", DisplayCheck::no_display},
        {"offscreen", "offscreen2", DisplayCheck::no_display},
        {"offscreen", "offscreen,", DisplayCheck::ok},
        {"offscreen", "offscr", DisplayCheck::no_display},
        // Asked for: SDL takes a list, names in any case.
        {"offscreen", "offscreen", DisplayCheck::ok},
        {"dummy", "dummy", DisplayCheck::ok},
        {"dummy", "DUMMY", DisplayCheck::ok},
        {"offscreen", "x11,wayland,offscreen", DisplayCheck::ok},
        {"offscreen", "Offscreen,x11", DisplayCheck::ok},
        {"dummy", "x11,offscreen", DisplayCheck::no_display},
    };
    for (const Case& c : cases) {
        // Puts quotes around a given request, so a failure shows an empty one apart from an unset
        // one.
        const std::string what =
            std::string(c.chosen) + " asked as " + (c.requested ? "\"" + std::string(*c.requested) + "\"" : "unset");
        EXPECT_EQ(check_display(c.chosen, c.requested), c.want) << what;
    }
}

TEST(DisplayCheck, TheMessageNamesTheDisplaysTheDriverAndSdlsErrorOnOneLine) {
    struct Case {
        // The message tells three states apart: unset, set but empty, and set to a value.
        std::optional<std::string_view> display, wayland;
        std::string_view error;
        std::vector<std::string> holds;
    };
    // Line breaks inside a value or the error become spaces: ":0\nDISPLAY=:1" is reported as
    // "DISPLAY=:0 DISPLAY=:1". An empty error reads as "none".
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, "", {"DISPLAY unset", "WAYLAND_DISPLAY unset", "error: none"}},
        {":55", std::nullopt, "x11 not available", {"DISPLAY=:55", "WAYLAND_DISPLAY unset", "x11 not available"}},
        {"", "wayland-1", "", {"DISPLAY empty", "WAYLAND_DISPLAY=wayland-1"}},
        {":0\nDISPLAY=:1", std::nullopt, "two\nlines", {"DISPLAY=:0 DISPLAY=:1", "two lines"}},
    };
    for (const Case& c : cases) {
        const std::string m = no_display_message("offscreen", c.display, c.wayland, c.error);
        EXPECT_NE(m.find("found no display to open its window on"), std::string::npos) << m;
        EXPECT_NE(m.find("offscreen"), std::string::npos) << m;
        for (const std::string& h : c.holds) EXPECT_NE(m.find(h), std::string::npos) << "\"" << h << "\" in: " << m;
        // A break carried over from the environment or from SDL would split the message across
        // lines.
        EXPECT_EQ(m.find_first_of("\r\n"), std::string::npos) << m;
    }
}
