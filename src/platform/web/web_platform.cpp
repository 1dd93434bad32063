#include "platform/web/web_platform.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace brakka {

namespace {

inline constexpr const char* PAGE_CAPTION = "Brakka+ \u2014 Gloomvault";

// clang-format off
// Where the browser can (not every one can, nor every desktop), the phone itself shakes.
EM_JS(void, page_vibrate, (int ms), { if (navigator.vibrate) navigator.vibrate(ms); });
// clang-format on

}  // namespace

void device_size(const PageSize& page, int& w, int& h) {
    const double r = page.ratio > 0 ? page.ratio : 1;
    w = std::max(1, static_cast<int>(std::floor(page.css_w * r)));
    h = std::max(1, static_cast<int>(std::floor(page.css_h * r)));
}

int page_start_scale(double ratio) {
    return choose_start_scale(nullptr, nullptr, static_cast<float>(96.0 * (ratio > 0 ? ratio : 1))).scale;
}

int page_scale(const PageSize& page) {
    if (!page.touch) return page_start_scale(page.ratio);
    int w = 0, h = 0;
    device_size(page, w, h);
    return fitting_scale(MAX_SCALE, w, h);
}

bool WebPlatform::init(const PageSize& page) {
    if (!start_sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS, "cannot draw on the page")) return false;
    // SDL makes the page's audio context here; the browser keeps it suspended until the first
    // key press or click, and SDL resumes it then. Until that the mixer plays into nothing.
    start_devices();
    page_ = page;
    int w = 0, h = 0;
    device_size(page, w, h);
    // Not resizable for SDL: it would size the canvas in CSS pixels. follow() sizes it in the
    // screen's own pixels instead.
    window_ = SDL_CreateWindow(PAGE_CAPTION, 0, 0, w, h, 0);
    if (!window_) {
        error_ = std::string("cannot draw on the page: ") + SDL_GetError();
        return false;
    }
    if (!open_canvas(page_scale(page), "cannot draw on the page")) return false;
    start_zoom();
    return true;
}

void WebPlatform::follow(const PageSize& page) {
    if (!window_) return;
    const bool new_ratio = page.ratio != page_.ratio;
    if (!new_ratio && page.css_w == page_.css_w && page.css_h == page_.css_h) return;
    page_ = page;
    int w = 0, h = 0;
    device_size(page, w, h);
    if (new_ratio || (page.touch && page_scale(page) != zoom_.scale())) {
        // The browser's own zoom changes the ratio: the start-up zoom is chosen anew for it. A
        // phone turned sideways has room for a larger zoom than upright.
        zoom_ = Zoom(page_scale(page), w, h);
        apply_zoom();
    }
    // SDL queues the size change; poll() hands it to the game.
    SDL_SetWindowSize(window_, w, h);
}

bool WebPlatform::own_event(const SDL_Event& e, std::vector<Event>&) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_SHOWN) return false;
            if (canvas_) canvas_->resend_all();
            return true;
        case SDL_KEYDOWN:
            // The browser's own keys, as the desktop's are the window's: Ctrl+=/-/0 zoom the
            // page (its new pixel ratio reaches the game through follow()), F11 makes it
            // fullscreen (a resize). The game sees none of them.
            return zoom_key(e.key.keysym.sym, e.key.keysym.mod) != ZoomKey::none ||
                   fullscreen_toggle_key(e.key.keysym.sym, e.key.keysym.mod);
        // A page's audio output is its audio context, which never goes away: no
        // SDL_AUDIODEVICEREMOVED comes, and SdlSound's reopening (a thread, which a page
        // without shared memory cannot start) is never needed. A page cannot be closed from
        // inside, so SDL_QUIT is left alone too.
        default: return false;
    }
}

void WebPlatform::vibrate(const Rumble& r) { page_vibrate(static_cast<int>(r.ms)); }

void WebPlatform::present() {
    if (!window_) return;
    const bool ok = canvas_->scale() > 1 ? present_scaled(window_, *canvas_, rects_, shown_)
                                         : present_frame(window_, *canvas_, rects_);
    if (!ok) canvas_->resize(0, 0);
}

}  // namespace brakka
