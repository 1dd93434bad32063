// The window: the keys that switch it to fullscreen, which the game never sees, and its icon.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/icon.h"
#include "platform/desktop/window.h"

using namespace brakka;

namespace {

// The real platform layer on the dummy video driver, fed through SDL's own event queue.
class WindowPlatform : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform.init()) << platform.error(); }

    std::vector<Event> poll() {
        std::vector<Event> evs;
        platform.poll(evs);
        return evs;
    }
    // The keys one poll presses.
    std::vector<Key> poll_keys() {
        std::vector<Key> out;
        for (const Event& e : poll())
            if (e.type == Event::Type::KeyDown) out.push_back(e.key);
        return out;
    }

    Platform platform;
};

}  // namespace

TEST(WindowKeys, F11AndAltEnterToggleFullscreenAndNothingElseDoes) {
    struct Case { SDL_Keycode k; Uint16 mod; bool toggles; };
    for (auto c : {Case{SDLK_F11, KMOD_NONE, true}, Case{SDLK_F11, KMOD_LSHIFT, true},
                   Case{SDLK_RETURN, KMOD_LALT, true}, Case{SDLK_RETURN, KMOD_RALT, true},
                   Case{SDLK_KP_ENTER, KMOD_LALT, true}, Case{SDLK_RETURN, KMOD_NONE, false},
                   Case{SDLK_RETURN, KMOD_LCTRL, false}, Case{SDLK_F10, KMOD_NONE, false},
                   Case{SDLK_SPACE, KMOD_LALT, false}})
        EXPECT_EQ(fullscreen_toggle_key(c.k, c.mod), c.toggles) << c.k << " mod " << c.mod;
}

TEST_F(WindowPlatform, FullscreenKeysNeverReachTheGame) {
    auto key = [](SDL_Keycode k, Uint16 mod) {
        SDL_Event ev;
        SDL_zero(ev);
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = k;
        ev.key.keysym.mod = mod;
        SDL_PushEvent(&ev);
    };
    poll();
    key(SDLK_F11, KMOD_NONE);
    key(SDLK_RETURN, KMOD_LALT);
    key(SDLK_F11, KMOD_NONE);
    key(SDLK_RETURN, KMOD_NONE);
    EXPECT_EQ(poll_keys(), std::vector<Key>{Key::Return});
}

TEST(WindowIcon, TheEmbeddedIconIsTheAppIconAt64Pixels) {
    constexpr int side = 64;
    ASSERT_EQ(WINDOW_ICON_SIZE, side);
    ASSERT_EQ(embedded_icon_size(), static_cast<std::size_t>(side * side * 4));
    const unsigned char* px = embedded_icon_data();
    auto alpha = [&](int x, int y) { return px[(y * side + x) * 4 + 3]; };
    // A rounded square: clear corners, an opaque dark middle.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(side - 1, side - 1), 0);
    EXPECT_EQ(alpha(side / 2, side / 2), 255);
    EXPECT_EQ(alpha(side / 2, 3), 255);
    EXPECT_LT(px[(3 * side + side / 2) * 4 + 0], 100);
}
