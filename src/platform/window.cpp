#include "platform/window.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/display_check.h"
#include "platform/icon.h"
#include "platform/present.h"

namespace brakka {

bool fullscreen_toggle_key(SDL_Keycode k, Uint16 mod) {
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0);
}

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

}  // namespace

Platform::~Platform() {
    pads_.close_all();  // before SDL_Quit, which frees the controllers itself
    canvas_.reset();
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
    auto open_window = [] {
        return SDL_CreateWindow(WINDOW_CAPTION, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WINDOW_W, WINDOW_H,
                                SDL_WINDOW_RESIZABLE);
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
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    out.push_back(Event::resize(e.window.data1, e.window.data2));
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
                } else if (!e.key.repeat) {
                    out.push_back(key_event(e.key.keysym.scancode, e.key.keysym.sym));
                }
                break;
            default: break;
        }
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
}

HeldKeys Platform::held() {
    HeldKeys h;
    keyboard_.add_held(h);
    pads_.add_held(h);
    return h;
}

void Platform::present() {
    if (!window_) return;
    if (!present_frame(window_, *canvas_, rects_)) {
        // The surface went stale (a resize we have not heard of yet): fetch it for the next frame.
        canvas_->resize(0, 0);
    }
}

const char* Platform::present_path() const {
    return window_ && SDL_GetRenderer(window_) ? "texture" : "direct";
}

}  // namespace brakka
