/*
 * Picks a whole-number display scale at start-up and keeps it in step with zoom keys and the
 * window's size. choose_start_scale gives the first value, which the Zoom constructor limits to
 * the allowed range and to what the window holds. After that zoom_key turns a key into a ZoomKey
 * for press, and resized refits the scale. The wanted scale is kept apart from the one in force,
 * so a small window lowers only the latter.
 */
#include "platform/present/zoom.h"

#include <algorithm>
#include <cmath>

namespace brakka {

namespace {

// A scale written as one digit from 1 to 4, nothing else.
std::optional<int> parse_scale(const char* text) {
    // An empty string already fails the first range test, so text[1] is read only after a valid
    // digit; "12" is refused there.
    if (!text || text[0] < '0' + MIN_SCALE || text[0] > '0' + MAX_SCALE || text[1] != '\0') return std::nullopt;
    return text[0] - '0';
}

// The desktop's own scale: GDK's setting, else the display's density.
int desktop_scale(const char* gdk_scale, std::optional<float> dpi) {
    if (const std::optional<int> s = parse_scale(gdk_scale)) return *s;
    if (!dpi || !std::isfinite(*dpi)) return 1;
    if (*dpi >= 288.0f) return 3;
    if (*dpi >= 192.0f) return 2;
    return 1;
}

}  // namespace

StartScale choose_start_scale(const char* brakka_scale, const char* gdk_scale, std::optional<float> dpi) {
    StartScale out;
    if (brakka_scale) {
        if (const std::optional<int> s = parse_scale(brakka_scale)) {
            out.scale = *s;
            return out;
        }
        out.warning = "brakka: BRAKKA_SCALE=\"" + std::string(brakka_scale) +
                      "\" is not a whole number from 1 to 4; using the desktop's scale";
    }
    out.scale = desktop_scale(gdk_scale, dpi);
    return out;
}

int fitting_scale(int wanted, int window_w, int window_h) {
    // Counts down, so the first fit is the largest: 4 wanted in 1920 × 1080 fails at 480 × 270,
    // then 3 fits at exactly 640 × 360.
    for (int s = std::min(wanted, MAX_SCALE); s > MIN_SCALE; --s)
        if (frame_fits(window_w, window_h, s)) return s;
    return MIN_SCALE;
}

ZoomKey zoom_key(SDL_Keycode k, Uint16 mod) {
    // Either Ctrl key will do, and other modifiers such as Shift are ignored.
    if ((mod & KMOD_CTRL) == 0) return ZoomKey::none;
    switch (k) {
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS: return ZoomKey::in;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return ZoomKey::out;
        case SDLK_0:
        case SDLK_KP_0: return ZoomKey::back;
        default: return ZoomKey::none;
    }
}

Zoom::Zoom(int start, int window_w, int window_h)
    : start_(std::clamp(start, MIN_SCALE, MAX_SCALE)), wanted_(start_), scale_(fitting_scale(start_, window_w, window_h)) {}

bool Zoom::ask(int s, int window_w, int window_h) {
    // A refusal leaves wanted_ alone, so a later resize still aims for the earlier wish.
    if (s == scale_ || !frame_fits(window_w, window_h, s)) return false;
    wanted_ = scale_ = s;
    return true;
}

bool Zoom::press(ZoomKey k, int window_w, int window_h) {
    switch (k) {
        case ZoomKey::in: return ask(scale_ + 1, window_w, window_h);
        case ZoomKey::out: return ask(scale_ - 1, window_w, window_h);
        case ZoomKey::back: {
            // Back to the start-up scale, or as near as this window allows.
            wanted_ = start_;
            const int s = fitting_scale(start_, window_w, window_h);
            const bool changed = s != scale_;
            scale_ = s;
            return changed;
        }
        case ZoomKey::none: break;
    }
    return false;
}

bool Zoom::resized(int window_w, int window_h) {
    // Starts from wanted_, not scale_: with 3 wanted, 1280 × 720 gives 2, and growing back to 1920
    // × 1080 restores 3.
    const int s = fitting_scale(wanted_, window_w, window_h);
    const bool changed = s != scale_;
    scale_ = s;
    return changed;
}

}  // namespace brakka
