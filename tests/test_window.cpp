// The window: the keys that switch it to fullscreen, which the game never sees, and its icon.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/icon.h"
#include "platform/desktop/window.h"
#include "platform_fixture.h"

using namespace brakka;

namespace {

using WindowPlatform = brakka::testing::PlatformFixture;

}  // namespace

TEST(WindowKeys, F11AndAltEnterToggleFullscreenAndNothingElseDoes) {
    struct Case { SDL_Keycode k; Uint16 mod; bool toggles; };
    // Either Alt key counts, with Return or keypad Enter, and Shift does not stop F11; Return
    // without Alt must stay free for the game.
    for (auto c : {Case{SDLK_F11, KMOD_NONE, true}, Case{SDLK_F11, KMOD_LSHIFT, true},
                   Case{SDLK_RETURN, KMOD_LALT, true}, Case{SDLK_RETURN, KMOD_RALT, true},
                   Case{SDLK_KP_ENTER, KMOD_LALT, true}, Case{SDLK_RETURN, KMOD_NONE, false},
                   Case{SDLK_RETURN, KMOD_LCTRL, false}, Case{SDLK_F10, KMOD_NONE, false},
                   Case{SDLK_SPACE, KMOD_LALT, false}})
        EXPECT_EQ(fullscreen_toggle_key(c.k, c.mod), c.toggles) << c.k << " mod " << c.mod;
}

TEST_F(WindowPlatform, FullscreenKeysNeverReachTheGame) {
    using brakka::testing::label_down;
    // Drains what is already queued, so the keys read below come from the presses that follow.
    poll();
    label_down(SDLK_F11);
    label_down(SDLK_RETURN, KMOD_LALT);
    label_down(SDLK_F11);
    // Plain Return has to arrive, so the test cannot pass merely because every key was dropped.
    label_down(SDLK_RETURN);
    EXPECT_EQ(poll_keys(), std::vector<Key>{Key::Return});
}

TEST(WindowIcon, TheEmbeddedIconIsTheAppIconAt64Pixels) {
    constexpr int side = 64;
    ASSERT_EQ(WINDOW_ICON_SIZE, side);
    // 64 * 64 * 4 = 16384 bytes; an assert, because the reads below index the data without a
    // bounds check.
    ASSERT_EQ(embedded_icon_size(), static_cast<std::size_t>(side * side * 4));
    const unsigned char* px = embedded_icon_data();
    // Rows run one after another with alpha as each pixel's fourth byte: alpha(32, 3) reads byte
    // (3 * 64 + 32) * 4 + 3 = 899.
    auto alpha = [&](int x, int y) { return px[(y * side + x) * 4 + 3]; };
    // A rounded square: clear corners, an opaque dark middle.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(side - 1, side - 1), 0);
    EXPECT_EQ(alpha(side / 2, side / 2), 255);
    EXPECT_EQ(alpha(side / 2, 3), 255);
    EXPECT_LT(px[(3 * side + side / 2) * 4 + 0], 100);
}
