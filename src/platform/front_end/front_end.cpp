#include "platform/front_end/front_end.h"

#include <SDL_ttf.h>

namespace brakka {

FrontEnd::~FrontEnd() {
    pads_.close_all();  // before SDL_Quit, which frees the controllers itself
    canvas_.reset();
    fonts_.reset();
    sound_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (ttf_up_) TTF_Quit();
    if (sdl_up_) SDL_Quit();
}

bool FrontEnd::start_sdl(Uint32 subsystems, const char* doing) {
    SDL_ClearError();  // what SDL says went wrong is then about this start-up
    if (SDL_Init(subsystems) != 0) {
        error_ = std::string(doing) + ": " + SDL_GetError();
        return false;
    }
    sdl_up_ = true;
    return true;
}

void FrontEnd::start_devices(SdlSound::Start sound) {
    // Pads are optional: without the subsystem the game plays from the keyboard. Buttons are
    // read by position, also on pads that print A where others have B.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    ttf_up_ = TTF_Init() == 0;
    sound_ = std::make_unique<SdlSound>(sound);
}

void FrontEnd::open_fonts() {
    waiting_.reserve(256);
    fonts_ = std::make_unique<FontSet>();
    touch_.set_text_width([fonts = fonts_.get()](std::string_view t, FontId f) {
        int w = 0;
        if (TTF_Font* font = fonts->font(f); font && TTF_SizeUTF8(font, std::string(t).c_str(), &w, nullptr) == 0) return w;
        return 0;
    });
}

bool FrontEnd::open_canvas_on(SDL_Surface* frame, const char* doing) {
    open_fonts();
    canvas_ = std::make_unique<SdlCanvas>(frame, *fonts_);
    if (!canvas_->surface()) {
        error_ = std::string(doing) + ": " + SDL_GetError();
        return false;
    }
    return true;
}

bool FrontEnd::open_canvas(int start_scale, const char* doing) {
    open_fonts();
    canvas_ = std::make_unique<SdlCanvas>(window_, *fonts_);
    if (!canvas_->surface()) {
        error_ = std::string(doing) + ": " + SDL_GetError();
        return false;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    zoom_ = Zoom(start_scale, w, h);
    return true;
}

void FrontEnd::start_zoom() {
    if (canvas_ && zoom_.scale() > 1) canvas_->set_scale(zoom_.scale());
}

void FrontEnd::apply_zoom() {
    if (canvas_ && canvas_->scale() != zoom_.scale()) canvas_->set_scale(zoom_.scale());
    zoom_resize_due_ = true;
}

void FrontEnd::poll(std::vector<Event>& out, const PadView& view) {
    out.clear();
    if (sound_) sound_->service();
    // The queue is drained in full every frame; the events held back last time come first.
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        keyboard_.track(ev, looks_away(ev));
        waiting_.push_back(ev);
    }
    pads_.feel(view);
    view_ = view;
    if (const Rumble r = touch_.feel(view); r.ms > 0) vibrate(r);
    const int frame_w = canvas_ ? canvas_->width() : 0, frame_h = canvas_ ? canvas_->height() : 0;
    std::size_t done = 0;
    bool hold_back = false;
    while (done < waiting_.size() && !hold_back) {
        const SDL_Event& e = waiting_[done++];
        const std::size_t before = out.size();
        // The controls on the screen show while touch is the input in use.
        if (e.type == SDL_KEYDOWN || e.type == SDL_CONTROLLERBUTTONDOWN) touch_.hide();
        if (touch_.handle(e, view, frame_w, frame_h, out)) {
            // A tap's presses are meant for the screen showing, like a pad's.
            if (out.size() != before) break;
            continue;
        }
        if (pads_.handle(e, view, out)) {
            // A pad's press was translated for the screen showing now, which that press may
            // change: the events after it wait for the next frame and its screen.
            if (out.size() != before) break;
            continue;
        }
        if (own_event(e, out)) continue;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The scale stays unless the new window is too small for it.
            if (zoom_.resized(e.window.data1, e.window.data2)) apply_zoom();
            zoom_resize_due_ = false;
            out.push_back(Event::resize(frame_side(e.window.data1, scale()), frame_side(e.window.data2, scale())));
        } else if (looks_away(e)) {
            out.push_back(Event::away());
            touch_.release_all();
            // Play pauses on it: the pads' presses after it belong to the pause overlay.
            hold_back = view.state == GS::GAME;
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            out.push_back(key_event(e.key.keysym.scancode, e.key.keysym.sym));
        }
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
    // A zoom leaves the window as it is: the game sees its frame's new size as a resize.
    if (zoom_resize_due_ && canvas_) {
        out.push_back(Event::resize(canvas_->width(), canvas_->height()));
        zoom_resize_due_ = false;
    }
}

HeldKeys FrontEnd::held() {
    HeldKeys h;
    keyboard_.add_held(h);
    pads_.add_held(h);
    touch_.add_held(view_, h);
    return h;
}

void FrontEnd::draw() {
    if (!canvas_) return;
    // Drawn through the canvas like the game's own calls, so an unchanged frame stays unchanged.
    touch_.draw(*canvas_, view_);
    canvas_->flush();
}

}  // namespace brakka
