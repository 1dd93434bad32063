#pragma once
// The keyboard: a key press read by its label (the keycode) and by its place (the scancode), and
// the keys held down. Play goes by place, so its keys sit where a US keyboard has them on every
// layout; the other screens go by label, so the letter a screen names is the letter pressed.
#include <SDL.h>

#include <bitset>

#include "base/keys.h"
#include "base/screen.h"

namespace brakka {

// The game key a label names; Key::Unknown for none.
Key translate_key(SDL_Keycode k);
// The game key at a place, named as on a US keyboard. Shift and Ctrl have no place: they go by
// label everywhere, so a key the player made a Ctrl (Caps Lock, often) is a Ctrl.
Key key_by_place(SDL_Scancode sc);
// A key press with both readings. A reading that is missing takes the other's: a label the game
// cannot read (a layout without Latin letters, a key SDL names no character for) and an unknown
// label on the number row (AZERTY's & é " ', whose digits are their shifted signs) read as the
// place; a key SDL knows no place for goes by its label.
Event key_event(SDL_Scancode sc, SDL_Keycode k);
// What the game sees of a press on the screen `state`.
Key key_seen(SDL_Scancode sc, SDL_Keycode k, GS state);

// F11 and Alt+Enter switch between the window and desktop fullscreen; the game never sees them.
bool fullscreen_toggle_key(SDL_Keycode k, Uint16 mod);

// The window lost the keyboard focus or was minimised: the player looked away.
bool looked_away(const SDL_Event& e);
// The same in a web page, where a page hidden (another tab, the browser minimised) is a window
// minimised too.
bool page_looked_away(const SDL_Event& e);

// The keys held down, kept from the key events as they are drained from SDL, so it is SDL's own
// keyboard state at that moment (which a key event pushed by a test reaches too). Looking away
// lets every key go, Shift and Ctrl too, at its place among the events: a key released in another
// window is never reported to this one, and a key pressed after coming back is held.
class HeldKeyboard {
public:
    // `away`: the event means the player looked away (the front end's judgement).
    void track(const SDL_Event& e, bool away);
    void release_all();
    // Letters, digits and arrows by place; Shift and Ctrl by label, from SDL's modifier state.
    void add_held(HeldKeys& held) const;

private:
    std::bitset<SDL_NUM_SCANCODES> down_;
};

}  // namespace brakka
