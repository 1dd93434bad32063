#pragma once
// A pad made of SDL's virtual joystick: the tests press its buttons, move its sticks, pull it out,
// and read back the rumble the game asked of it.
#include <SDL.h>

#include <vector>

namespace brakka::testing {

class VirtualPad {
public:
    // One strength pair per call of the pad's motors; a pad made without them cannot rumble.
    struct Motors {
        Uint16 low, high;
        bool operator==(const Motors&) const = default;
    };

    // What the pad is made as: the common layout with motors unless told otherwise; a mapping that
    // lacks every button outside button_mask; a joystick SDL has no mapping for (type UNKNOWN).
    struct Make {
        Uint32 button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        Uint16 vendor = 0x0b1d;
        Uint16 product = 0x0001;
        SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        bool can_rumble = true;
    };

    VirtualPad() : VirtualPad(Make{}) {}
    explicit VirtualPad(const Make& make) {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = static_cast<Uint16>(make.type);
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.button_mask = make.button_mask;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.vendor_id = make.vendor;
        d.product_id = make.product;
        d.name = "virtual pad";
        if (make.can_rumble) {
            d.userdata = &motors_;
            d.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
                static_cast<std::vector<Motors>*>(userdata)->push_back({low, high});
                return 0;
            };
        }
        const int index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0) return;
        joy_ = SDL_JoystickOpen(index);
        if (joy_) id_ = SDL_JoystickInstanceID(joy_);
    }
    ~VirtualPad() { detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return joy_ != nullptr; }
    // Only the buttons the pad has: the virtual joystick numbers them in mask order.
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy_, b, down ? 1 : 0); }
    void axis(SDL_GameControllerAxis a, int v) { SDL_JoystickSetVirtualAxis(joy_, a, static_cast<Sint16>(v)); }
    void trigger(SDL_GameControllerAxis a, bool down) {
        // A virtual trigger spans the whole axis range; SDL maps its low end to released.
        axis(a, down ? 32767 : -32768);
    }
    void detach() {
        if (!joy_) return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(joy_);
        joy_ = nullptr;
    }
    // What the motors were told since the last call.
    std::vector<Motors> take_motors() {
        std::vector<Motors> m;
        m.swap(motors_);
        return m;
    }

private:
    SDL_Joystick* joy_ = nullptr;
    SDL_JoystickID id_ = -1;
    std::vector<Motors> motors_;
};

}  // namespace brakka::testing
