#include "platform/frame_surface.h"

#include <algorithm>

namespace brakka {

SDL_Surface* make_offscreen(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
}

FrameSurface::~FrameSurface() {
    if (owns_ && surface_) SDL_FreeSurface(surface_);
    if (stand_in_) SDL_FreeSurface(stand_in_);
}

SDL_Surface* FrameSurface::use_window(SDL_Window* window) {
    window_ = window;
    return attach(SDL_GetWindowSurface(window_));
}

SDL_Surface* FrameSurface::use_frame(SDL_Surface* frame) { return attach(frame); }

SDL_Surface* FrameSurface::make_own(int w, int h) {
    surface_ = make_offscreen(w, h);
    owns_ = true;
    return surface_;
}

// Every primitive writes 32-bit pixels straight into surface_. A frame of another depth (a
// 16-bit or paletted display) gets a 32-bit stand-in of its size instead, copied onto the frame
// by copy_to_frame().
SDL_Surface* FrameSurface::attach(SDL_Surface* frame) {
    surface_ = frame;
    frame_ = nullptr;
    if (!frame || frame->format->BytesPerPixel == 4) return frame;
    if (!stand_in_ || stand_in_->w != frame->w || stand_in_->h != frame->h) {
        if (stand_in_) SDL_FreeSurface(stand_in_);
        stand_in_ = make_offscreen(frame->w, frame->h);
        // Copied as it is: no blending with what the frame held before.
        if (stand_in_) SDL_SetSurfaceBlendMode(stand_in_, SDL_BLENDMODE_NONE);
    }
    surface_ = stand_in_;
    if (stand_in_) frame_ = frame;
    return frame;
}

SDL_Surface* FrameSurface::resize(int w, int h) {
    if (owns_) {
        SDL_Surface* s = make_offscreen(w, h);
        if (!s) return nullptr;
        SDL_FreeSurface(surface_);
        surface_ = s;
        return s;
    }
    if (window_) return attach(SDL_GetWindowSurface(window_));
    return nullptr;
}

void FrameSurface::copy_to_frame() {
    if (frame_ && surface_) SDL_BlitSurface(surface_, nullptr, frame_, nullptr);
}

}  // namespace brakka
