/*
 * Turns SDL key events into the game's keys, along one path for presses and another for held keys.
 * A press is read by translate_key and key_by_place, key_event fills a gap in one reading from the
 * other, and key_seen passes the pair on with the screen. Held keys live in a bitset of scancodes
 * that track writes and add_held translates, so track must get the events in the order they came.
 * Shift and Ctrl are taken from SDL's modifier state instead, which is why release_all has to
 * clear both.
 */
#include "platform/input/keyboard.h"

#include "shell/shell.h"

namespace brakka {

Key translate_key(SDL_Keycode k) {
    // SDL's letter keycodes are the lower-case characters, so SDLK_c lies 2 past SDLK_a and gives
    // 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return letter_key(static_cast<char>('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return digit_key(k - SDLK_0);
    switch (k) {
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_RETURN: return Key::Return;
        case SDLK_KP_ENTER: return Key::KpEnter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_MINUS: return Key::Minus;
        case SDLK_EQUALS: return Key::Equals;
        case SDLK_PLUS: return Key::Plus;
        case SDLK_LSHIFT: return Key::LShift;
        case SDLK_RSHIFT: return Key::RShift;
        case SDLK_LCTRL: return Key::LCtrl;
        case SDLK_RCTRL: return Key::RCtrl;
        default: return Key::Unknown;
    }
}

Key key_by_place(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return letter_key(static_cast<char>('A' + (sc - SDL_SCANCODE_A)));
    // The number row runs 1 … 9, 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return digit_key(1 + (sc - SDL_SCANCODE_1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_KP_ENTER: return Key::KpEnter;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        default: return Key::Unknown;
    }
}

namespace {

// Needs Num0 to Num9 to stay one unbroken run in Key.
bool digit(Key k) { return k >= Key::Num0 && k <= Key::Num9; }
// No character at all, or one past the Latin scripts (Cyrillic, Greek, …). A Latin label the game
// has no use for (ß, ñ, a comma) stays unused: it is the key the player sees.
bool unreadable(SDL_Keycode k) { return k == SDLK_UNKNOWN || (k >= 0x250 && (k & SDLK_SCANCODE_MASK) == 0); }

}  // namespace

Event key_event(SDL_Scancode sc, SDL_Keycode k) {
    Key label = translate_key(k);
    const Key place = key_by_place(sc);
    // AZERTY's & has no game key but sits on the number row at 1, so it reads as Num1. A Cyrillic
    // ф (0x444) at the A place reads as A. A German ß (0xDF) is below 0x250 and off the digits, so
    // it stays Unknown.
    if (label == Key::Unknown && (digit(place) || unreadable(k))) label = place;
    return Event::key_down(label, sc == SDL_SCANCODE_UNKNOWN ? label : place);
}

Key key_seen(SDL_Scancode sc, SDL_Keycode k, GS state) { return key_on_screen(key_event(sc, k), state); }

bool fullscreen_toggle_key(SDL_Keycode k, Uint16 mod) {
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0);
}

bool looked_away(const SDL_Event& e) {
    return e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED);
}

bool page_looked_away(const SDL_Event& e) {
    return looked_away(e) || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_HIDDEN);
}

void HeldKeyboard::release_all() {
    down_.reset();
    // Shift and Ctrl come from SDL's modifier state: let them go too.
    SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & ~(KMOD_SHIFT | KMOD_CTRL)));
}

void HeldKeyboard::track(const SDL_Event& e, bool away) {
    // Tested before the event's type: the events that looked_away accepts are window events, which
    // the key filter below would drop.
    if (away) {
        release_all();
        return;
    }
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
    const SDL_Scancode sc = e.key.keysym.scancode;
    // A key without a place has no slot of its own; SDL's keyboard state leaves it out as well.
    if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
    const auto i = static_cast<std::size_t>(sc);
    down_[i] = e.type == SDL_KEYDOWN;
}

void HeldKeyboard::add_held(HeldKeys& held) const {
    // Slot 0 is SDL_SCANCODE_UNKNOWN, which track never sets.
    for (std::size_t i = 1; i < down_.size(); ++i) {
        if (!down_[i]) continue;
        const Key place = key_by_place(static_cast<SDL_Scancode>(i));
        // Relies on the order of Key: letters and digits in one run, the arrows in another. Other
        // places, such as Space or Return, are not reported as held.
        if ((place >= Key::A && place <= Key::Num9) || (place >= Key::Up && place <= Key::Right)) held.set(place);
    }
    // By label, as SDL keeps them.
    const SDL_Keymod mod = SDL_GetModState();
    held.set(Key::LShift, (mod & KMOD_LSHIFT) != 0);
    held.set(Key::RShift, (mod & KMOD_RSHIFT) != 0);
    held.set(Key::LCtrl, (mod & KMOD_LCTRL) != 0);
    held.set(Key::RCtrl, (mod & KMOD_RCTRL) != 0);
}

}  // namespace brakka
