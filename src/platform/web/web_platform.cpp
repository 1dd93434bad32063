#include "platform/web/web_platform.h"

#include <SDL_ttf.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace brakka {

namespace {

inline constexpr const char* PAGE_CAPTION = "Brakka+ \u2014 Gloomvault";

}  // namespace

void device_size(const PageSize& page, int& w, int& h) {
    const double r = page.ratio > 0 ? page.ratio : 1;
    w = std::max(1, static_cast<int>(std::floor(page.css_w * r)));
    h = std::max(1, static_cast<int>(std::floor(page.css_h * r)));
}

int page_start_scale(double ratio) {
    return choose_start_scale(nullptr, nullptr, static_cast<float>(96.0 * (ratio > 0 ? ratio : 1))).scale;
}

WebPlatform::~WebPlatform() {
    pads_.close_all();
    canvas_.reset();
    fonts_.reset();
    sound_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (ttf_up_) TTF_Quit();
    if (sdl_up_) SDL_Quit();
}

bool WebPlatform::init(const PageSize& page) {
    double t = emscripten_get_now();
    const auto lap = [&t](double& phase) {
        const double now = emscripten_get_now();
        phase += now - t;
        t = now;
    };
    SDL_ClearError();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot draw on the page: ") + SDL_GetError();
        return false;
    }
    sdl_up_ = true;
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    ttf_up_ = TTF_Init() == 0;
    lap(init_times_.sdl);
    // The mixer opens after the first frame (open_sound): the page's first audio context takes a
    // browser hundreds of milliseconds to make, and nothing is heard before the player's first
    // key press, click or tap anyway (page_audio.js resumes the context then).
    sound_ = std::make_unique<SdlSound>(SdlSound::Start::later);
    page_ = page;
    int w = 0, h = 0;
    device_size(page, w, h);
    zoom_ = Zoom(page_start_scale(page.ratio), w, h);
    const PageFrame f = page_frame(w, h, zoom_.scale(), page.ratio);
    // Not resizable for SDL, and never asked for its surface: the presenter sizes the canvas
    // element and puts the frame on it, SDL only hears the keys and pads.
    window_ = SDL_CreateWindow(PAGE_CAPTION, 0, 0, f.w, f.h, 0);
    if (!window_) {
        error_ = std::string("cannot draw on the page: ") + SDL_GetError();
        return false;
    }
    waiting_.reserve(256);
    lap(init_times_.sdl);
    fonts_ = std::make_unique<FontSet>();
    lap(init_times_.fonts);
    SDL_Surface* frame = presenter_.frame_for(f);
    if (!frame) {
        error_ = std::string("cannot draw on the page: ") + SDL_GetError();
        return false;
    }
    canvas_ = std::make_unique<SdlCanvas>(frame, *fonts_);
    return true;
}

void WebPlatform::open_sound() {
    const double t = emscripten_get_now();
    if (sound_) sound_->open_now();
    init_times_.sound += emscripten_get_now() - t;
}

bool WebPlatform::fit_frame() {
    int w = 0, h = 0;
    device_size(page_, w, h);
    SDL_Surface* before = presenter_.frame();
    SDL_Surface* frame = presenter_.frame_for(page_frame(w, h, zoom_.scale(), page_.ratio));
    if (!frame) return false;
    if (frame != before) {
        canvas_->use_frame(frame);
        presenter_.drop_old();
        resize_due_ = true;
    }
    return true;
}

void WebPlatform::follow(const PageSize& page) {
    if (!window_) return;
    const bool new_ratio = page.ratio != page_.ratio;
    if (!new_ratio && page.css_w == page_.css_w && page.css_h == page_.css_h) return;
    page_ = page;
    int w = 0, h = 0;
    device_size(page, w, h);
    if (new_ratio) {
        // The browser's own zoom changes the ratio: the start-up zoom is chosen anew for it.
        zoom_ = Zoom(page_start_scale(page.ratio), w, h);
    } else {
        zoom_.resized(w, h);
    }
    // poll() hands a new frame size to the game.
    fit_frame();
}

void WebPlatform::poll(std::vector<Event>& out, const PadView& view) {
    out.clear();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        keyboard_.track(ev);
        waiting_.push_back(ev);
    }
    pads_.feel(view);
    std::size_t done = 0;
    bool hold_back = false;
    while (done < waiting_.size() && !hold_back) {
        const SDL_Event& e = waiting_[done++];
        const std::size_t before = out.size();
        if (pads_.handle(e, view, out)) {
            // As on the desktop: the events after a translated press wait for the screen it leads to.
            if (out.size() != before) break;
            continue;
        }
        switch (e.type) {
            case SDL_WINDOWEVENT: {
                // A page hidden (another tab, the browser minimised) is a window minimised.
                const bool hidden = e.window.event == SDL_WINDOWEVENT_HIDDEN;
                if (hidden) keyboard_.release_all();
                if (hidden || looked_away(e)) {
                    out.push_back(Event::away());
                    hold_back = view.state == GS::GAME;
                }
                if (e.window.event == SDL_WINDOWEVENT_SHOWN && canvas_) canvas_->resend_all();
                break;
            }
            case SDL_KEYDOWN:
                // The browser's own keys, as the desktop's are the window's: Ctrl+=/-/0 zoom the
                // page (its new pixel ratio reaches the game through follow()), F11 makes it
                // fullscreen (a resize). The game sees none of them.
                if (zoom_key(e.key.keysym.sym, e.key.keysym.mod) != ZoomKey::none ||
                    fullscreen_toggle_key(e.key.keysym.sym, e.key.keysym.mod))
                    break;
                if (!e.key.repeat) out.push_back(key_event(e.key.keysym.scancode, e.key.keysym.sym));
                break;
            // A page's audio output is its audio context, which never goes away: no
            // SDL_AUDIODEVICEREMOVED comes, and SdlSound's reopening (a thread, which a page
            // without shared memory cannot start) is never needed.
            default: break;
        }
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
    if (resize_due_ && canvas_) {
        out.push_back(Event::resize(canvas_->width(), canvas_->height()));
        resize_due_ = false;
    }
}

HeldKeys WebPlatform::held() {
    HeldKeys h;
    keyboard_.add_held(h);
    pads_.add_held(h);
    return h;
}

bool WebPlatform::present() {
    if (!window_ || !canvas_) return false;
    presenter_.present(*canvas_);
    return true;
}

}  // namespace brakka
