#pragma once
// The display scale: how many window pixels, across and down, show one pixel of the game's frame.
// The game draws a frame of ⌊W/s⌋ × ⌊H/s⌋ for a W × H window and never learns s; a zoom reaches
// it as a resize.
#include <SDL.h>

#include <optional>
#include <string>

namespace brakka {

inline constexpr int MIN_SCALE = 1, MAX_SCALE = 4;
// The smallest frame a zoom may leave: below it the screens' layouts overlap.
inline constexpr int MIN_FRAME_W = 640, MIN_FRAME_H = 360;

struct StartScale {
    int scale = 1;
    std::string warning;  // one line for stderr when BRAKKA_SCALE was unusable, else empty
};

// The scale at start-up from BRAKKA_SCALE, GDK_SCALE (null: not set) and the display's DPI as
// SDL reports it (none: unreadable). A bad BRAKKA_SCALE falls back to the desktop's choice.
StartScale choose_start_scale(const char* brakka_scale, const char* gdk_scale, std::optional<float> dpi);

// The frame's size for a window of w × h at scale s.
inline int frame_side(int window_side, int s) { return window_side / s; }
inline bool frame_fits(int window_w, int window_h, int s) {
    return s >= MIN_SCALE && s <= MAX_SCALE && frame_side(window_w, s) >= MIN_FRAME_W &&
           frame_side(window_h, s) >= MIN_FRAME_H;
}
// The largest scale up to `wanted` whose frame fits the window; 1 when none does.
int fitting_scale(int wanted, int window_w, int window_h);

enum class ZoomKey { none, in, out, back };
// Ctrl with = or + (main keyboard or keypad) zooms in, with - out, with 0 back to the start-up scale.
ZoomKey zoom_key(SDL_Keycode k, Uint16 mod);

// The player's zoom: the scale asked for and the one in force, which the window's size may hold
// below it.
class Zoom {
public:
    Zoom() = default;
    Zoom(int start, int window_w, int window_h);

    int scale() const { return scale_; }
    int start() const { return start_; }
    // A zoom key; true when the scale in force changed. A zoom in or out whose frame would not
    // fit the window (or a scale outside 1..4) is refused.
    bool press(ZoomKey k, int window_w, int window_h);
    // Asks for scale s as a zoom key would; true when it changed.
    bool ask(int s, int window_w, int window_h);
    // The window's new size; true when the scale in force changed.
    bool resized(int window_w, int window_h);

private:
    int start_ = 1, wanted_ = 1, scale_ = 1;
};

}  // namespace brakka
