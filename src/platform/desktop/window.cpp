#include "platform/desktop/window.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/desktop/display_check.h"
#include "platform/desktop/icon.h"
#include "platform/present/present.h"
#include "platform/present/zoom.h"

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
    canvas_.reset();        // it may draw on a frame the server scale lends
    server_scale_.reset();  // its pictures belong to the window, which the shared part closes
}

bool Platform::init() {
    if (!start_sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER, "cannot open a window")) return false;
    if (const char* driver = SDL_GetCurrentVideoDriver()) {
        const auto optional_of = [](const char* v) { return v ? std::optional<std::string_view>(v) : std::nullopt; };
        if (check_display(driver, optional_of(SDL_GetHint(SDL_HINT_VIDEODRIVER))) == DisplayCheck::no_display) {
            error_ = no_display_message(driver, optional_of(std::getenv("DISPLAY")),
                                        optional_of(std::getenv("WAYLAND_DISPLAY")), SDL_GetError());
            return false;
        }
    }
    start_devices();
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
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    set_window_icon(window_);
    pacer_ = std::make_unique<Pacer>(pacer_clock_);
    // Only 32-bit pixels are scaled.
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    scalable_ = surface && surface->format->BytesPerPixel == 4;
    if (!open_canvas(scalable_ ? start.scale : 1, "cannot open a window")) return false;
    rects_.reserve(4096);
    if (scalable_) server_scale_ = ServerScale::open(window_);
    if (server_scale_) canvas_->borrow_frames(server_scale_.get());
    start_zoom();
    return true;
}

bool Platform::zoom_to(int s) {
    int w = 0, h = 0;
    if (!window_ || !scalable_) return false;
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

bool Platform::own_event(const SDL_Event& e, std::vector<Event>& out) {
    switch (e.type) {
        case SDL_QUIT: out.push_back(Event::quit()); return true;
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_EXPOSED) return false;
            if (canvas_) canvas_->resend_all();
            return true;
        case SDL_AUDIODEVICEREMOVED:
            // Ours is the only output the game opens.
            if (sound_ && !e.adevice.iscapture) sound_->device_removed();
            return true;
        case SDL_KEYDOWN:
            // The window's own keys: the game never sees them.
            if (fullscreen_toggle_key(e.key.keysym.sym, e.key.keysym.mod)) {
                if (!e.key.repeat && window_) toggle_fullscreen();
                return true;
            }
            if (const ZoomKey z = zoom_key(e.key.keysym.sym, e.key.keysym.mod); z != ZoomKey::none) {
                int w = 0, h = 0;
                if (window_) SDL_GetWindowSize(window_, &w, &h);
                if (!e.key.repeat && scalable_ && zoom_.press(z, w, h)) apply_zoom();
                return true;
            }
            return false;
        default: return false;
    }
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
