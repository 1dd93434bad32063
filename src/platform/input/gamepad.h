#pragma once
// Gamepads through SDL's game-controller API, turned into the keyboard's key presses and held
// keys: the game sees a pad exactly as it sees the keyboard. Buttons are named by position
// (South, East, West, North), whatever the pad prints on them.
#include <SDL.h>

#include <array>
#include <bitset>
#include <vector>

#include "base/keys.h"
#include "platform/input/pad_view.h"

namespace brakka {

// Thresholds in SDL's axis units (a full push is 32767).
inline constexpr int MOVE_DEAD_ZONE = 8000;   // left stick in play, radial
inline constexpr int AIM_DEAD_ZONE = 12000;   // right stick, radial: a resting stick must not fire
inline constexpr int TRIGGER_DOWN = 12000;    // a trigger past this is held
inline constexpr int NAV_PUSH = 20000;        // left stick on the other screens: a push past this presses,
inline constexpr int NAV_RELEASE = 12000;     // and the next press needs the stick back inside this

// A stick's direction: the nearest one or two of eight, none inside the radial dead zone.
struct StickDir {
    bool up = false, down = false, left = false, right = false;
    bool operator==(const StickDir&) const = default;
};
StickDir stick_direction(int x, int y, int dead_zone);

// One pad's buttons and axes as SDL reports them (a button the pad's mapping lacks reads up).
struct PadState {
    std::bitset<SDL_CONTROLLER_BUTTON_MAX> buttons;
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};
};

// The keys a pad holds down: sticks, triggers, West and the D-pad. They are read only in play,
// so they do not depend on the screen.
void add_pad_held(const PadState& pad, HeldKeys& held);

// What a button press gives on a screen: a key press, a held key for exactly one snapshot (the
// melee choice, which steps once per frame while its key is held), or nothing.
struct PadAction {
    enum class Kind : std::uint8_t { None, Press, Pulse };
    Kind kind = Kind::None;
    Key key = Key::Unknown;
    bool operator==(const PadAction&) const = default;
};
PadAction pad_action(const PadView& view, SDL_GameControllerButton button);

// The left stick on the screens other than play: one arrow press per push.
class StickNav {
public:
    // The arrow key a new push gives, Key::Unknown otherwise.
    Key update(int x, int y);

private:
    Key dir_ = Key::Unknown;
};

// The connected pads. Any of them plays; pads come and go while the game runs.
class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Takes a game-controller event: opens and closes pads as they come and go, and appends the
    // key press a button or a stick push gives, or Away for a pad pulled out. False for an event
    // that is not a pad's.
    bool handle(const SDL_Event& ev, const PadView& view, std::vector<Event>& out);
    // Rumbles the pad in use (the last to press a button or push a stick) when the player lost hit
    // points since the last view. A pad that cannot rumble stays still.
    void feel(const PadView& view);
    // Adds the keys the pads hold down, and the one-snapshot keys of presses since the last call.
    void add_held(HeldKeys& held);
    std::size_t count() const { return pads_.size(); }
    void close_all();

private:
    struct Pad {
        SDL_GameController* gc = nullptr;
        SDL_JoystickID id = -1;
        StickNav nav;
        HeldKeys pulses;
    };
    Pad* find(SDL_JoystickID id);
    std::vector<Pad> pads_;
    SDL_JoystickID in_use_ = -1;
    PadView last_view_;
    bool seen_ = false;  // last_view_ holds a view
};

}  // namespace brakka
