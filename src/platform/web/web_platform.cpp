#include "platform/web/web_platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace brakka {

namespace {

inline constexpr const char* PAGE_CAPTION = "Brakka+ \u2014 Gloomvault";

// clang-format off
// True when the page's size, safe area or pixel ratio may have changed since the last call (and
// at the first): the size is read again only then, since reading it may make the browser lay
// the page out. The safe area can change with no resize (#safe, page.css), and the ratio too (a
// window moved to another screen); the ratio is cheap to read, so it is compared at every call.
EM_JS(int, page_changed, (), {
    var w = Module['brakkaWatch'];
    if (!w) {
        w = Module['brakkaWatch'] = {resized: true, ratio: 0};
        window.addEventListener('resize', function() { w.resized = true; });
        var safe = document.getElementById('safe');
        if (safe && window.ResizeObserver) new ResizeObserver(function() { w.resized = true; }).observe(safe);
    }
    var changed = w.resized || w.ratio !== window.devicePixelRatio;
    w.resized = false;
    w.ratio = window.devicePixelRatio;
    return changed ? 1 : 0;
});
// The safe rectangle in CSS pixels (x, y, width, height into `out`): #safe's box, which page.css
// insets by env(safe-area-inset-*); the whole viewport where the page has none.
EM_JS(void, page_safe_rect, (double* out), {
    var safe = document.getElementById('safe');
    var r = safe ? safe.getBoundingClientRect() : null;
    var f = out >> 3;
    var whole = !r || !(r.width > 0) || !(r.height > 0);
    HEAPF64[f] = whole ? 0 : r.left;
    HEAPF64[f + 1] = whole ? 0 : r.top;
    HEAPF64[f + 2] = whole ? window.innerWidth : r.width;
    HEAPF64[f + 3] = whole ? window.innerHeight : r.height;
});
EM_JS(int, page_touch, (), { return Module['brakkaTouch'] ? 1 : 0; });
// Where the browser can (not every one can, nor every desktop), the phone itself shakes.
EM_JS(void, page_vibrate, (int ms), { if (navigator.vibrate) navigator.vibrate(ms); });
// clang-format on

// The page as it is now: its safe rectangle, pixel ratio and main pointer. The one place the
// page's size is read.
PageSize page_now() {
    double safe[4] = {0, 0, 0, 0};
    page_safe_rect(safe);
    return {safe[2], safe[3], emscripten_get_device_pixel_ratio(), page_touch() != 0, safe[0], safe[1]};
}

}  // namespace

void device_size(const PageSize& page, int& w, int& h) {
    const double r = page.ratio > 0 ? page.ratio : 1;
    w = std::max(1, static_cast<int>(std::floor((page.css_x + page.css_w) * r) - std::ceil(page.css_x * r)));
    h = std::max(1, static_cast<int>(std::floor((page.css_y + page.css_h) * r) - std::ceil(page.css_y * r)));
}

PageFrame page_frame_for(const PageSize& page, int scale) {
    int w = 0, h = 0;
    device_size(page, w, h);
    PageFrame f = page_frame(w, h, scale, page.ratio);
    const double r = page.ratio > 0 ? page.ratio : 1;
    f.css_x = std::ceil(page.css_x * r) / r;
    f.css_y = std::ceil(page.css_y * r) / r;
    return f;
}

int page_start_scale(double ratio) {
    return choose_start_scale(nullptr, nullptr, static_cast<float>(96.0 * (ratio > 0 ? ratio : 1))).scale;
}

int page_scale(const PageSize& page) {
    if (!page.touch) return page_start_scale(page.ratio);
    int w = 0, h = 0;
    device_size(page, w, h);
    for (int s = MAX_SCALE; s > MIN_SCALE; --s)
        if (frame_side(w, s) >= MIN_FRAME_W && frame_side(h, s) >= PHONE_FRAME_H) return s;
    return MIN_SCALE;
}

WebPlatform::~WebPlatform() {
    canvas_.reset();  // before the presenter's frame it draws on
}

bool WebPlatform::init() {
    page_changed();  // starts watching; the page is read below
    const PageSize page = page_now();
    double t = emscripten_get_now();
    const auto lap = [&t](double& phase) {
        const double now = emscripten_get_now();
        phase += now - t;
        t = now;
    };
    if (!start_sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS, "cannot draw on the page")) return false;
    // The mixer opens at open_now(), after the first frame; page_audio.js resumes the audio
    // context at the player's first gesture.
    start_devices(SdlSound::Start::later);
    lap(init_times_.sdl);
    page_ = page;
    int w = 0, h = 0;
    device_size(page, w, h);
    zoom_ = Zoom(page_scale(page), w, h);
    const PageFrame f = page_frame_for(page, zoom_.scale());
    // Not resizable for SDL, and never asked for its surface: the presenter sizes the canvas
    // element and puts the frame on it, SDL only hears the keys, pads and fingers.
    window_ = SDL_CreateWindow(PAGE_CAPTION, 0, 0, f.w, f.h, 0);
    if (!window_) {
        error_ = std::string("cannot draw on the page: ") + SDL_GetError();
        return false;
    }
    lap(init_times_.sdl);
    SDL_Surface* frame = presenter_.frame_for(f);
    if (!frame) {
        error_ = std::string("cannot draw on the page: ") + SDL_GetError();
        return false;
    }
    if (!open_canvas_on(frame, "cannot draw on the page")) return false;
    lap(init_times_.fonts);
    return true;
}

void WebPlatform::open_sound() {
    const double t = emscripten_get_now();
    if (sound_) sound_->open_now();
    init_times_.sound += emscripten_get_now() - t;
}

bool WebPlatform::fit_frame() {
    SDL_Surface* before = presenter_.frame();
    SDL_Surface* frame = presenter_.frame_for(page_frame_for(page_, zoom_.scale()));
    if (!frame) return false;
    if (frame != before) {
        canvas_->use_frame(frame);
        presenter_.drop_old();
        announce_resize();
    }
    return true;
}

void WebPlatform::follow_page() {
    if (page_changed()) follow(page_now());
}

void WebPlatform::follow(const PageSize& page) {
    if (!window_) return;
    const bool new_ratio = page.ratio != page_.ratio;
    if (!new_ratio && page.css_w == page_.css_w && page.css_h == page_.css_h && page.css_x == page_.css_x &&
        page.css_y == page_.css_y)
        return;
    page_ = page;
    int w = 0, h = 0;
    device_size(page, w, h);
    if (new_ratio || (page.touch && page_scale(page) != zoom_.scale())) {
        // The browser's own zoom changes the ratio: the start-up zoom is chosen anew for it. A
        // phone turned sideways has room for a larger zoom than upright.
        zoom_ = Zoom(page_scale(page), w, h);
    } else {
        zoom_.resized(w, h);
    }
    // poll() hands a new frame size to the game.
    fit_frame();
}

bool WebPlatform::own_event(const SDL_Event& e, std::vector<Event>&) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // The frame follows the page (follow()), not SDL's idea of the window's size.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return true;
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
    if (window_ && canvas_) presenter_.present(*canvas_);
}

}  // namespace brakka
