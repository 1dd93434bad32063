#pragma once
// Key events pushed into SDL's queue as a keyboard of any layout sends them: the key's place
// (scancode) and its label (keycode) given apart.
#include <SDL.h>

namespace brakka::testing {

inline void push_key(Uint32 type, SDL_Scancode place, SDL_Keycode label) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = place;
    e.key.keysym.sym = label;
    SDL_PushEvent(&e);
}

}  // namespace brakka::testing
