#pragma once
// Touch, turned into the keyboard's key presses and held keys as the pads are: the game never
// knows a finger. In play a stick appears where a thumb lands: on the left half it moves
// (W A S D), on the right half it aims and fires (the arrows), and a short tap there without a
// drag swings the melee weapon the way last aimed (Ctrl + that arrow for one snapshot). Small
// translucent buttons at the edges give the other keys of play. On the other screens a tapped
// line is chosen with the arrow keys and Return a player would press, swipes change a setting's
// value or the bestiary's tab, a drag scrolls the bestiary, and buttons stand for Escape and the
// keys an overlay names.
#include <SDL.h>

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/canvas.h"
#include "base/keys.h"
#include "platform/input/gamepad.h"
#include "platform/input/pad_view.h"
#include "platform/input/rumble.h"
#include "screens/settings.h"

namespace brakka {

// What a button does: a key press, a key held for one snapshot, or the ranged weapon after the
// one in hand among those owned (its number key, held for one snapshot).
struct TouchAction {
    enum class Kind : std::uint8_t { Press, Pulse, NextWeapon };
    Kind kind = Kind::Press;
    Key key = Key::Unknown;
    bool operator==(const TouchAction&) const = default;
};

struct TouchButton {
    int x = 0, y = 0, r = 0;  // centre and radius in frame pixels
    std::string_view label;
    TouchAction action;
    int settings_row = -1;  // a settings row's − and +: the row is selected first
};

// The most buttons a screen has: the settings' − and + on every row, and Back.
inline constexpr std::size_t MAX_TOUCH_BUTTONS = 2 * static_cast<std::size_t>(SETTINGS_COUNT) + 1;

// A screen's buttons, held in place: the controls are laid out anew at every frame they are
// drawn, and a frame allocates nothing.
class TouchButtons {
public:
    void push_back(const TouchButton& b) {
        assert(n_ < at_.size());
        at_[n_++] = b;
    }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const TouchButton& operator[](std::size_t i) const { return at_[i]; }
    const TouchButton* begin() const { return at_.data(); }
    const TouchButton* end() const { return at_.data() + n_; }

private:
    std::array<TouchButton, MAX_TOUCH_BUTTONS> at_{};
    std::size_t n_ = 0;
};

// The buttons of the screen `view` shows on a frame of w × h.
TouchButtons touch_buttons(const PadView& view, int w, int h);

// A stick's size on a frame h pixels high: its ring's radius, and the dead zone in its middle.
int stick_radius(int h);
int stick_dead_zone(int h);

// In play a thumb landing left of this line on a frame w pixels wide moves, from it on aims.
constexpr double stick_side_line(int w) { return w / 2.0; }

// A touch on the aim side swings only when it is lifted this soon; a longer touch that never
// left the dead zone is a thumb resting.
inline constexpr Uint32 MELEE_TAP_MS = 300;

// A text's width in frame pixels in a font, for centring labels and finding the bestiary's tabs.
using TextWidth = std::function<int(std::string_view, FontId)>;

class TouchControls {
public:
    void set_text_width(TextWidth f) { text_width_ = std::move(f); }

    // Takes a finger event (its place scaled to a frame of w × h) and appends the key presses it
    // gives on the screen `view` shows, or a mouse event SDL made from a touch, which it drops.
    // False for any other event.
    bool handle(const SDL_Event& e, const PadView& view, int w, int h, std::vector<Event>& out);
    // Adds the keys the sticks hold (in play only) and the one-snapshot keys since the last call.
    void add_held(const PadView& view, HeldKeys& held);
    // Every finger lifted, as when the player looks away.
    void release_all();

    // The controls show while touch is the last input used: a finger shows them, a key or a pad
    // hides them.
    bool shown() const { return shown_; }
    void hide() { shown_ = false; }
    // The rumble a touch player should feel for what changed since the last view (none while
    // the controls are hidden: the pad or nobody has it).
    Rumble feel(const PadView& view);
    // Draws the controls of the screen `view` shows, over the frame.
    void draw(Canvas& c, const PadView& view) const;

private:
    enum class Role : std::uint8_t { Move, Aim, Button, Gesture };
    struct Finger {
        SDL_FingerID id = 0;
        Role role = Role::Gesture;
        double x0 = 0, y0 = 0, x = 0, y = 0;
        Uint32 t0 = 0;
        bool travelled = false;  // went past the tap's slop at some point
        int scrolled = 0;        // bestiary rows scrolled by this drag
    };
    Finger* find(SDL_FingerID id);
    void down(Finger f, const PadView& view, std::vector<Event>& out);
    void moved(Finger& f, const PadView& view, std::vector<Event>& out);
    void up(const Finger& f, const PadView& view, Uint32 t, std::vector<Event>& out);
    void tap(double x, double y, const PadView& view, std::vector<Event>& out) const;
    int width_of(std::string_view t, FontId f) const;
    StickDir stick_of(const Finger& f) const;

    std::vector<Finger> fingers_;
    HeldKeys pulses_;
    StickDir last_aim_{true, false, false, false};
    bool shown_ = false;
    int w_ = 0, h_ = 0;
    TextWidth text_width_;
    PadView last_view_;
    bool seen_ = false;
};

}  // namespace brakka
