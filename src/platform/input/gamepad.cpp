#include "platform/input/gamepad.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/numbers.h"
#include "platform/input/rumble.h"
#include "screens/bestiary.h"

namespace brakka {

namespace {

constexpr unsigned on(GS s) { return 1u << static_cast<unsigned>(s); }
constexpr unsigned PLAY = on(GS::GAME);
constexpr unsigned PAUSED = on(GS::PAUSE);
constexpr unsigned ENDS = on(GS::OVER) | on(GS::WIN);
constexpr unsigned MENUS = on(GS::MENU) | on(GS::SETTINGS) | on(GS::BESTIARY) | on(GS::ACH);
constexpr unsigned NOT_PLAY = PAUSED | ENDS | MENUS;

// A bestiary row steps the tab instead of naming a key: its key is the number key of the tab
// `step` away from the one showing.
struct PressRow {
    SDL_GameControllerButton button;
    unsigned screens;
    PadAction::Kind kind;
    Key key;
    int tab_step;
};

constexpr PadAction::Kind PRESS = PadAction::Kind::Press, PULSE = PadAction::Kind::Pulse;

// The first row whose button and screen match acts.
// East does nothing on the end screens: it raises the shield in play, and a player pressing it
// as the run ends would otherwise quit at once (Escape quits there); Start and Back still quit.
constexpr PressRow PRESS_TABLE[] = {
    // button                          screens                   kind   key           tab step
    {SDL_CONTROLLER_BUTTON_START,         PLAY | NOT_PLAY,          PRESS, Key::Escape,  0},
    {SDL_CONTROLLER_BUTTON_A,             PLAY,                     PRESS, Key::E,       0},
    {SDL_CONTROLLER_BUTTON_A,             NOT_PLAY,                 PRESS, Key::Return,  0},
    {SDL_CONTROLLER_BUTTON_B,             PLAY,                     PRESS, Key::Space,   0},
    {SDL_CONTROLLER_BUTTON_B,             PAUSED | MENUS,           PRESS, Key::Escape,  0},
    {SDL_CONTROLLER_BUTTON_X,             PAUSED | ENDS,            PRESS, Key::R,       0},
    {SDL_CONTROLLER_BUTTON_Y,             PLAY,                     PRESS, Key::Tab,     0},
    {SDL_CONTROLLER_BUTTON_Y,             PAUSED,                   PRESS, Key::S,       0},
    {SDL_CONTROLLER_BUTTON_BACK,          PLAY,                     PRESS, Key::Tab,     0},
    {SDL_CONTROLLER_BUTTON_BACK,          PAUSED | ENDS,            PRESS, Key::Q,       0},
    {SDL_CONTROLLER_BUTTON_BACK,          MENUS & ~on(GS::MENU),    PRESS, Key::Escape,  0},
    {SDL_CONTROLLER_BUTTON_DPAD_UP,       NOT_PLAY,                 PRESS, Key::Up,      0},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN,     NOT_PLAY,                 PRESS, Key::Down,    0},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT,     NOT_PLAY,                 PRESS, Key::Left,    0},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT,    NOT_PLAY,                 PRESS, Key::Right,   0},
    // One melee step per press: held like the keyboard's X / Z it would step every frame.
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  PLAY,                     PULSE, Key::X,       0},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PLAY,                     PULSE, Key::Z,       0},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  on(GS::BESTIARY),         PRESS, Key::Unknown, -1},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, on(GS::BESTIARY),         PRESS, Key::Unknown, +1},
};

struct HeldRow {
    SDL_GameControllerButton button;
    Key key;
};

// The buttons that hold a key for as long as they are down.
constexpr HeldRow HELD_TABLE[] = {
    // button                        held key
    {SDL_CONTROLLER_BUTTON_X,          Key::R},
    {SDL_CONTROLLER_BUTTON_DPAD_UP,    Key::Num1},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Num2},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN,  Key::Num3},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT,  Key::Num4},
};

int axis(const PadState& p, SDL_GameControllerAxis a) { return p.axes[static_cast<std::size_t>(a)]; }

}  // namespace

StickDir stick_direction(int x, int y, int dead_zone) {
    const double fx = x, fy = y;
    if (fx * fx + fy * fy <= static_cast<double>(dead_zone) * dead_zone) return {};
    // Eight sectors of 45 degrees centred on the directions; y grows downward.
    const long sector = py_mod(std::lround(std::atan2(fy, fx) / (std::numbers::pi / 4)), 8L);
    StickDir d;
    d.right = sector == 7 || sector == 0 || sector == 1;
    d.down = sector >= 1 && sector <= 3;
    d.left = sector >= 3 && sector <= 5;
    d.up = sector >= 5 && sector <= 7;
    return d;
}

namespace {

// A stick held past its dead zone holds the keys of its one or two directions.
void hold_stick(const PadState& pad, SDL_GameControllerAxis ax, SDL_GameControllerAxis ay, int dead_zone,
                std::array<Key, 4> up_left_down_right, HeldKeys& held) {
    const StickDir d = stick_direction(axis(pad, ax), axis(pad, ay), dead_zone);
    const auto [up, left, down, right] = up_left_down_right;
    if (d.up) held.set(up);
    if (d.left) held.set(left);
    if (d.down) held.set(down);
    if (d.right) held.set(right);
}

}  // namespace

void add_pad_held(const PadState& pad, HeldKeys& held) {
    for (const HeldRow& r : HELD_TABLE)
        if (pad.buttons[static_cast<std::size_t>(r.button)]) held.set(r.key);
    hold_stick(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, MOVE_DEAD_ZONE,
               {Key::W, Key::A, Key::S, Key::D}, held);
    hold_stick(pad, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, AIM_DEAD_ZONE,
               {Key::Up, Key::Left, Key::Down, Key::Right}, held);
    if (axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TRIGGER_DOWN) held.set(Key::RCtrl);
    if (axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > TRIGGER_DOWN) held.set(Key::LShift);
}

PadAction pad_action(const PadView& view, SDL_GameControllerButton button) {
    for (const PressRow& r : PRESS_TABLE) {
        if (r.button != button || (r.screens & on(view.state)) == 0) continue;
        if (r.tab_step == 0) return {r.kind, r.key};
        return {r.kind, digit_key(py_mod(view.tab + r.tab_step, BESTIARY_TAB_COUNT) + 1)};
    }
    return {};
}

Key StickNav::update(int x, int y) {
    const double fx = x, fy = y, m2 = fx * fx + fy * fy;
    if (m2 <= static_cast<double>(NAV_RELEASE) * NAV_RELEASE) {
        dir_ = Key::Unknown;
        return Key::Unknown;
    }
    if (m2 <= static_cast<double>(NAV_PUSH) * NAV_PUSH) return Key::Unknown;
    Key d = std::abs(fx) > std::abs(fy) ? (fx > 0 ? Key::Right : Key::Left) : (fy > 0 ? Key::Down : Key::Up);
    if (dir_ != Key::Unknown && d != dir_) {
        // Rolling along the rim keeps the pushed direction until the stick is more than 60
        // degrees off it, so a push near a diagonal does not flicker between two presses.
        const double along = dir_ == Key::Right ? fx : dir_ == Key::Left ? -fx : dir_ == Key::Down ? fy : -fy;
        if (along > 0 && 4 * along * along >= m2) d = dir_;
    }
    if (d == dir_) return Key::Unknown;
    dir_ = d;
    return d;
}

Gamepads::~Gamepads() { close_all(); }

void Gamepads::close_all() {
    for (Pad& p : pads_) SDL_GameControllerClose(p.gc);
    pads_.clear();
}

Gamepads::Pad* Gamepads::find(SDL_JoystickID id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

bool Gamepads::handle(const SDL_Event& ev, const PadView& view, std::vector<Event>& out) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // SDL announces the pads present at start-up this way too; a pad is opened once.
            if (find(SDL_JoystickGetDeviceInstanceID(ev.cdevice.which))) return true;
            if (SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which)) {
                Pad p;
                p.gc = gc;
                p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
                pads_.push_back(p);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            for (std::size_t i = 0; i < pads_.size(); ++i) {
                if (pads_[i].id != ev.cdevice.which) continue;
                SDL_GameControllerClose(pads_[i].gc);
                pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
                if (in_use_ == ev.cdevice.which) in_use_ = -1;
                // Nobody is at the controls any more: play pauses.
                out.push_back(Event::away());
                break;
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN: {
            Pad* p = find(ev.cbutton.which);
            if (!p) return true;
            in_use_ = p->id;
            const PadAction a = pad_action(view, static_cast<SDL_GameControllerButton>(ev.cbutton.button));
            if (a.kind == PadAction::Kind::Press) out.push_back(Event::key_down(a.key));
            if (a.kind == PadAction::Kind::Pulse) p->pulses.set(a.key);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* p = find(ev.caxis.which);
            if (!p) return true;
            if (std::abs(ev.caxis.value) > MOVE_DEAD_ZONE) in_use_ = p->id;
            if (ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
            // The stick keeps its state in play too, so a stick held into the pause presses nothing.
            const Key k = p->nav.update(SDL_GameControllerGetAxis(p->gc, SDL_CONTROLLER_AXIS_LEFTX),
                                        SDL_GameControllerGetAxis(p->gc, SDL_CONTROLLER_AXIS_LEFTY));
            if (k != Key::Unknown && view.state != GS::GAME) out.push_back(Event::key_down(k));
            return true;
        }
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP:
        case SDL_CONTROLLERSENSORUPDATE: return true;
        default: return false;
    }
}

void Gamepads::feel(const PadView& view) {
    const Rumble r = seen_ ? rumble_for(last_view_, view) : Rumble{};
    last_view_ = view;
    seen_ = true;
    const Pad* p = find(in_use_);
    if (r.ms == 0 || !p) return;
    const auto level = static_cast<Uint16>(std::lround(r.strength * 0xFFFF));
    // A pad without motors refuses; the game goes on without a word.
    SDL_GameControllerRumble(p->gc, level, level, r.ms);
}

void Gamepads::add_held(HeldKeys& held) {
    for (Pad& p : pads_) {
        held.bits |= p.pulses.bits;
        p.pulses = {};
        if (!SDL_GameControllerGetAttached(p.gc)) continue;
        PadState s;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            s.buttons[static_cast<std::size_t>(b)] =
                SDL_GameControllerGetButton(p.gc, static_cast<SDL_GameControllerButton>(b)) != 0;
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            s.axes[static_cast<std::size_t>(a)] = SDL_GameControllerGetAxis(p.gc, static_cast<SDL_GameControllerAxis>(a));
        add_pad_held(s, held);
    }
}

}  // namespace brakka
