#include "platform/window.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/display_check.h"
#include "platform/icon.h"
#include "platform/present.h"

namespace brakka {

namespace {

// The application's own icon for the task switcher; without it the window shows a generic one.
void set_window_icon(SDL_Window* window) {
    constexpr int side = WINDOW_ICON_SIZE;
    if (embedded_icon_size() != static_cast<std::size_t>(side * side * 4)) return;
    // SDL copies the pixels and never writes through the surface.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(embedded_icon_data()), side,
                                                           side, 32, side * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The display's density as SDL reports it; none when it cannot tell.
std::optional<float> display_dpi() {
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0 || !(diagonal > 0)) return std::nullopt;
    return diagonal;
}

}  // namespace

Platform::~Platform() {
    pads_.close_all();  // before SDL_Quit, which frees the controllers itself
    canvas_.reset();        // it may draw on a frame the server scale lends
    server_scale_.reset();  // its pictures belong to the window
    fonts_.reset();
    sound_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (ttf_up_) TTF_Quit();
    if (sdl_up_) SDL_Quit();
}

bool Platform::init() {
    SDL_ClearError();  // what SDL says went wrong is then about this start-up
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    sdl_up_ = true;
    if (const char* driver = SDL_GetCurrentVideoDriver()) {
        const auto optional_of = [](const char* v) { return v ? std::optional<std::string_view>(v) : std::nullopt; };
        if (check_display(driver, optional_of(SDL_GetHint(SDL_HINT_VIDEODRIVER))) == DisplayCheck::no_display) {
            error_ = no_display_message(driver, optional_of(std::getenv("DISPLAY")),
                                        optional_of(std::getenv("WAYLAND_DISPLAY")), SDL_GetError());
            return false;
        }
    }
    // Pads are optional: without the subsystem the game plays from the keyboard. Buttons are
    // read by position, also on pads that print A where others have B.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    ttf_up_ = TTF_Init() == 0;
    sound_ = std::make_unique<SdlSound>();
    const StartScale start = choose_start_scale(std::getenv("BRAKKA_SCALE"), std::getenv("GDK_SCALE"), display_dpi());
    if (!start.warning.empty()) std::fprintf(stderr, "%s\n", start.warning.c_str());
    SDL_ClearError();  // a display that cannot tell its density is no fault of start-up
    // The designed 960 x 540 frame at the start-up scale; a size refused gives the plain one.
    auto open_window = [s = start.scale] {
        auto create = [](int w, int h) {
            return SDL_CreateWindow(WINDOW_CAPTION, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                    SDL_WINDOW_RESIZABLE);
        };
        SDL_Window* w = create(WINDOW_W * s, WINDOW_H * s);
        return w || s == 1 ? w : create(WINDOW_W, WINDOW_H);
    };
    const bool direct = prefer_direct_framebuffer(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "");
    window_ = open_window();
    if (window_ && direct && !SDL_GetWindowSurface(window_)) {
        // The display would not give us its framebuffer: video again with SDL's default.
        SDL_DestroyWindow(window_);
        drop_framebuffer_preference();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? open_window() : nullptr;
    }
    rects_.reserve(4096);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    set_window_icon(window_);
    waiting_.reserve(256);
    pacer_ = std::make_unique<Pacer>(pacer_clock_);
    fonts_ = std::make_unique<FontSet>();
    canvas_ = std::make_unique<SdlCanvas>(window_, *fonts_);
    if (!canvas_->surface()) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    const SDL_Surface* win = SDL_GetWindowSurface(window_);
    zoom_ok_ = win && win->format->BytesPerPixel == 4;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    zoom_ = Zoom(zoom_ok_ ? start.scale : 1, w, h);
    if (zoom_ok_) server_scale_ = ServerScale::open(window_);
    if (server_scale_) canvas_->borrow_frames(server_scale_.get());
    if (zoom_.scale() > 1) canvas_->set_scale(zoom_.scale());
    return true;
}

void Platform::apply_zoom() {
    if (canvas_ && canvas_->scale() != zoom_.scale()) canvas_->set_scale(zoom_.scale());
    zoom_resize_due_ = true;
}

bool Platform::zoom_to(int s) {
    int w = 0, h = 0;
    if (!window_ || !zoom_ok_) return false;
    SDL_GetWindowSize(window_, &w, &h);
    if (!zoom_.ask(s, w, h)) return false;
    apply_zoom();
    return true;
}

void Platform::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    // When fullscreen is refused the window stays as it is and the game plays on. SDL brings the
    // window back to its size and place on the way out; the size change arrives as a resize.
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Platform::poll(std::vector<Event>& out, const PadView& view) {
    out.clear();
    // The game draws after polling: on the shared frame only once the server has read it.
    if (server_scale_) server_scale_->wait_for_server();
    if (sound_) sound_->service();
    // The queue is drained in full every frame; the events held back last time come first.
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
            // A pad's press was translated for the screen showing now, which that press may
            // change: the events after it wait for the next frame and its screen.
            if (out.size() != before) break;
            continue;
        }
        switch (e.type) {
            case SDL_QUIT: out.push_back(Event::quit()); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The scale stays unless the new window is too small for it.
                    if (zoom_.resized(e.window.data1, e.window.data2)) apply_zoom();
                    zoom_resize_due_ = false;
                    out.push_back(Event::resize(frame_side(e.window.data1, scale()), frame_side(e.window.data2, scale())));
                }
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED && canvas_) canvas_->resend_all();
                if (looked_away(e)) {
                    out.push_back(Event::away());
                    // Play pauses on it: the pads' presses after it belong to the pause overlay.
                    hold_back = view.state == GS::GAME;
                }
                break;
            case SDL_AUDIODEVICEREMOVED:
                // Ours is the only output the game opens.
                if (sound_ && !e.adevice.iscapture) sound_->device_removed();
                break;
            case SDL_KEYDOWN:
                if (fullscreen_toggle_key(e.key.keysym.sym, e.key.keysym.mod)) {
                    if (!e.key.repeat && window_) toggle_fullscreen();
                } else if (const ZoomKey z = zoom_key(e.key.keysym.sym, e.key.keysym.mod); z != ZoomKey::none) {
                    int w = 0, h = 0;
                    if (window_) SDL_GetWindowSize(window_, &w, &h);
                    if (!e.key.repeat && zoom_ok_ && zoom_.press(z, w, h)) apply_zoom();
                } else if (!e.key.repeat) {
                    out.push_back(key_event(e.key.keysym.scancode, e.key.keysym.sym));
                }
                break;
            default: break;
        }
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
    // A zoom leaves the window as it is: the game sees its frame's new size as a resize.
    if (zoom_resize_due_ && canvas_) {
        out.push_back(Event::resize(canvas_->width(), canvas_->height()));
        zoom_resize_due_ = false;
    }
}

HeldKeys Platform::held() {
    HeldKeys h;
    keyboard_.add_held(h);
    pads_.add_held(h);
    return h;
}

void Platform::present() {
    if (!window_) return;
    bool ok = true;
    if (canvas_->scale() == 1) {
        if (server_scale_) server_scale_->forget();
        ok = present_frame(window_, *canvas_, rects_);
    } else if (!server_scale_) {
        ok = present_scaled(window_, *canvas_, rects_, shown_);
    } else if (!server_scale_->present(window_, *canvas_, rects_)) {
        // The server refused a frame of this size: the blocks are copied here from now on. This
        // frame is lost with the shared memory; the next is drawn and sent in full.
        canvas_->borrow_frames(nullptr);
        server_scale_.reset();
        shown_ = {};
    }
    if (!ok) {
        // The surface went stale (a resize we have not heard of yet): fetch it for the next frame.
        canvas_->resize(0, 0);
    }
}

const char* Platform::present_path() const {
    if (scaled_by_server()) return "server-scaled";
    return window_ && SDL_GetRenderer(window_) ? "texture" : "direct";
}

}  // namespace brakka
