#pragma once
// The platform as the tests drive it: a front end (the desktop's, or one that judges looking away
// as the page does) on the drivers the environment names (CTest sets the dummy ones), or SDL and
// SDL_ttf alone for the tests that draw, lay out text or sound without one; and the events a
// keyboard, a window, a touch screen or the system would put in SDL's queue.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/window.h"
#include "platform/front_end/front_end.h"
#include "platform/input/keyboard.h"
#include "platform/input/pad_view.h"
#include "platform/input/touch.h"
#include "scoped_env.h"
#include "test_game.h"
#include "virtual_pad.h"

namespace brakka::testing {

// ---- events into SDL's queue ----

// Stamped with SDL's clock on the way in, as the system's own events are.
inline void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Stamped `ms` after SDL started instead: a push would stamp it now, and how long a touch lasted
// is read from the stamps.
inline void push_at(SDL_Event e, Uint32 ms) {
    e.common.timestamp = ms;
    ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
}

// A key as a keyboard of any layout sends it: where it sits (the place, named after a US
// keyboard) and what its layout prints on it (the label) given apart.
inline SDL_Event key_event(Uint32 type, SDL_Scancode place, SDL_Keycode label, Uint16 mod = KMOD_NONE,
                           Uint8 repeat = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = place;
    e.key.keysym.sym = label;
    e.key.keysym.mod = mod;
    return e;
}
inline void key_down(SDL_Scancode place, SDL_Keycode label, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    push(key_event(SDL_KEYDOWN, place, label, mod, repeat));
}
inline void key_up(SDL_Scancode place, SDL_Keycode label, Uint16 mod = KMOD_NONE) {
    push(key_event(SDL_KEYUP, place, label, mod));
}
// A key named by its label, at the place SDL's keymap has it (a US keyboard's on the dummy driver).
inline void label_down(SDL_Keycode label, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    key_down(SDL_GetScancodeFromKey(label), label, mod, repeat);
}

inline void window_event(SDL_WindowEventID what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    push(e);
}

// A finger at (x, y) as SDL gives it: each in 0..1 of the window's side.
inline SDL_Event finger_event(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The mouse events SDL makes of a touch carry SDL_TOUCH_MOUSEID; a real mouse's do not.
inline SDL_Event mouse_event(Uint32 type, bool from_touch) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    const Uint32 which = from_touch ? SDL_TOUCH_MOUSEID : 0;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
    } else {
        e.button.which = which;
    }
    return e;
}

inline void quit_event() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    push(e);
}

// An audio device gone: an output, or a microphone (capture).
inline void audio_removed(bool capture) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.which = 2;
    e.adevice.iscapture = capture ? 1 : 0;
    push(e);
}

// ---- the front ends ----

enum class FrontEndKind { desktop, page };

inline std::string_view name_of(FrontEndKind k) { return k == FrontEndKind::desktop ? "desktop" : "page"; }
inline void PrintTo(FrontEndKind k, std::ostream* os) { *os << name_of(k); }
inline std::string front_end_name(const ::testing::TestParamInfo<FrontEndKind>& info) {
    return std::string(name_of(info.param));
}
inline auto every_front_end() { return ::testing::Values(FrontEndKind::desktop, FrontEndKind::page); }

// The shared front end with the page's judgement of looking away, on SDL's dummy window: the
// page's own front end builds only for the browser.
class PageLikeFrontEnd final : public FrontEnd {
public:
    bool init() {
        if (!start_sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS, "no page")) return false;
        start_devices();
        window_ = SDL_CreateWindow("page", 0, 0, WINDOW_W, WINDOW_H, 0);
        return window_ && open_canvas(1, "no page");
    }
    void present() override {}

private:
    bool own_event(const SDL_Event&, std::vector<Event>&) override { return false; }
    bool looks_away(const SDL_Event& e) const override { return page_looked_away(e); }
};

// A point on the frame, in its pixels.
struct FramePoint {
    double x, y;
};

// Each test gets its own: a front end of the kind asked for, opened before the test and closed
// after it (it brings SDL and SDL_ttf up and down itself), or with none, SDL (video, events,
// timers) and SDL_ttf alone.
class PlatformFixture : public ::testing::Test {
public:
    explicit PlatformFixture(std::optional<FrontEndKind> kind = FrontEndKind::desktop) : kind_(kind) {}

    void SetUp() override {
        if (kind_) {
            open(*kind_);
            return;
        }
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
        sdl_up_ = true;
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        ttf_up_ = true;
    }
    void TearDown() override {
        close();
        if (ttf_up_) TTF_Quit();
        if (sdl_up_) SDL_Quit();
    }

    // A fresh front end of that kind (the one open before is closed), at scale 1 so the
    // machine's desktop settings play no part.
    void open(FrontEndKind kind) {
        close();
        // The dummy driver's window never has the focus, and SDL passes a pad's pushes only to a
        // focused window (releases always get through). SDL forgets it when the front end quits it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        const ScopedEnv scale("BRAKKA_SCALE", "1");
        kind_ = kind;
        if (kind == FrontEndKind::desktop) {
            auto desktop = std::make_unique<Platform>();
            const bool up = desktop->init();
            front_ = std::move(desktop);
            ASSERT_TRUE(up) << front_->error();
        } else {
            auto page = std::make_unique<PageLikeFrontEnd>();
            const bool up = page->init();
            front_ = std::move(page);
            ASSERT_TRUE(up) << front_->error();
        }
    }
    void close() {
        // SDL keeps the modifiers across its restarts: none is left held for the next test.
        SDL_SetModState(KMOD_NONE);
        front_.reset();
    }

    FrontEnd& front() { return *front_; }
    // The desktop's own parts: its window's zoom, its present path, its pacer. Asked of the page,
    // the cast throws and the test fails.
    Platform& desktop() { return dynamic_cast<Platform&>(*front_); }

    // One poll as the main loop makes it, for the screen `view` shows.
    std::vector<Event> poll(const PadView& view = {}) {
        std::vector<Event> evs;
        front_->poll(evs, view);
        return evs;
    }
    std::vector<Key> poll_keys(const PadView& view = {}) { return presses(poll(view)); }
    HeldKeys held() { return front_->held(); }
    // One main-loop iteration of the game: the poll for the screen it shows, then the held keys.
    void frame(TestGame& t) {
        const std::vector<Event> events = poll(pad_view(t.g));
        t.step(events, held());
    }
    // What a modifier key held down leaves in SDL; let go when the front end closes.
    static void hold_modifiers(SDL_Keymod mods) { SDL_SetModState(mods); }

    int frame_w() { return front_->canvas().width(); }
    int frame_h() { return front_->canvas().height(); }

    // A finger at a place on the frame; stamped `at_ms` after SDL started when given.
    void finger(Uint32 type, SDL_FingerID id, FramePoint at, std::optional<Uint32> at_ms = std::nullopt) {
        const SDL_Event e = finger_event(type, id, static_cast<float>(at.x / frame_w()), static_cast<float>(at.y / frame_h()));
        if (at_ms) {
            push_at(e, *at_ms);
        } else {
            push(e);
        }
    }
    // Down, an optional drag, up: the presses of every poll until the gesture is used up.
    std::vector<Key> gesture(const PadView& view, FramePoint from, FramePoint to) {
        finger(SDL_FINGERDOWN, 7, from);
        std::vector<Key> keys = poll_keys(view);
        finger(SDL_FINGERMOTION, 7, to);
        finger(SDL_FINGERUP, 7, to);
        for (Key k : poll_keys(view)) keys.push_back(k);
        return keys;
    }
    std::vector<Key> tap(const PadView& view, FramePoint at) { return gesture(view, at, at); }
    // The middle of the touch button with this label on the screen `view` shows.
    FramePoint button_of(const PadView& view, std::string_view label) {
        for (const TouchButton& b : touch_buttons(view, frame_w(), frame_h()))
            if (b.label == label) return {static_cast<double>(b.x), static_cast<double>(b.y)};
        ADD_FAILURE() << "no button " << label;
        return {-100, -100};
    }

    // A pad's button pushed and let go, each seen by one poll, as a player taps it.
    std::vector<Key> tap(VirtualPad& pad, SDL_GameControllerButton b, const PadView& view = {}) {
        pad.button(b, true);
        std::vector<Key> keys = poll_keys(view);
        pad.button(b, false);
        for (Key k : poll_keys(view)) keys.push_back(k);
        return keys;
    }

private:
    std::optional<FrontEndKind> kind_;
    std::unique_ptr<FrontEnd> front_;
    bool sdl_up_ = false, ttf_up_ = false;
};

// SDL and SDL_ttf without a front end.
class NoFrontEnd : public PlatformFixture {
protected:
    NoFrontEnd() : PlatformFixture(std::nullopt) {}
};

// The same steps on each front end: instantiate with every_front_end() and front_end_name.
class EachFrontEnd : public PlatformFixture, public ::testing::WithParamInterface<FrontEndKind> {
protected:
    EachFrontEnd() : PlatformFixture(GetParam()) {}
};

}  // namespace brakka::testing
