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

    explicit VirtualPad(bool can_rumble = true, Uint16 product = 0x0001) {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.vendor_id = 0x0b1d;
        d.product_id = product;
        d.name = "virtual pad";
        if (can_rumble) {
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
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy_, b, down ? 1 : 0); }
    void axis(SDL_GameControllerAxis a, int v) { SDL_JoystickSetVirtualAxis(joy_, a, static_cast<Sint16>(v)); }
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
