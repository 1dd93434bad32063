/*
 * Chooses the surface that drawing goes to and keeps it fitting its source. For a window,
 * attach_window() does this after each change of window, scale, lender or size: at scale 1 it
 * takes the window's surface through attach(), above that a lent frame if there is one, else a
 * surface of its own. These calls may replace surface_, so a pointer taken earlier must be fetched
 * again.
 */
#include "platform/draw/frame_surface.h"

#include <algorithm>

namespace brakka {

SDL_Surface* make_offscreen(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
}

FrameSurface::~FrameSurface() {
    // A surface of the window, the caller or the lender is not freed here; surface_ may also point
    // at stand_in_ or scaled_, which have their own lines below.
    if (owns_ && surface_) SDL_FreeSurface(surface_);
    if (stand_in_) SDL_FreeSurface(stand_in_);
    if (scaled_) SDL_FreeSurface(scaled_);
}

SDL_Surface* FrameSurface::use_window(SDL_Window* window) {
    window_ = window;
    return attach_window();
}

SDL_Surface* FrameSurface::set_scale(int s) {
    if (!window_) return nullptr;
    scale_ = std::max(1, s);
    return attach_window();
}

SDL_Surface* FrameSurface::borrow_from(FrameMemory* memory) {
    lender_ = memory;
    // Dropped without freeing, as the lender owns it; if kept, attach_window() could go on drawing
    // in the former lender's memory.
    borrowed_ = nullptr;
    return window_ ? attach_window() : surface_;
}

SDL_Surface* FrameSurface::attach_window() {
    SDL_Surface* win = SDL_GetWindowSurface(window_);
    if (scale_ > 1 && win && win->format->BytesPerPixel != 4) scale_ = 1;
    // When the window gives no surface, scale_ is kept, so a later resize() tries the zoom again.
    if (scale_ == 1 || !win) {
        if (scaled_) SDL_FreeSurface(scaled_);
        scaled_ = nullptr;
        borrowed_ = nullptr;
        return attach(win);
    }
    // Drawn in the window's own format, so presenting copies pixel values as they are.
    const int w = std::max(1, win->w / scale_), h = std::max(1, win->h / scale_);
    frame_ = nullptr;
    if (lender_) {
        if (!borrowed_ || borrowed_->w != w || borrowed_->h != h || borrowed_->format->format != win->format->format)
            borrowed_ = lender_->lend_frame(w, h, win->format->format);
        if (borrowed_) {
            if (scaled_) SDL_FreeSurface(scaled_);
            scaled_ = nullptr;
            surface_ = borrowed_;
            return borrowed_;
        }
    }
    if (!scaled_ || scaled_->w != w || scaled_->h != h || scaled_->format->format != win->format->format) {
        if (scaled_) SDL_FreeSurface(scaled_);
        scaled_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, win->format->format);
    }
    surface_ = scaled_;
    return scaled_;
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
        // Made before the old one is freed, so a failure leaves the old surface in use.
        SDL_Surface* s = make_offscreen(w, h);
        if (!s) return nullptr;
        SDL_FreeSurface(surface_);
        surface_ = s;
        return s;
    }
    if (window_) return attach_window();
    return nullptr;
}

void FrameSurface::copy_to_frame() {
    if (frame_ && surface_) SDL_BlitSurface(surface_, nullptr, frame_, nullptr);
}

}  // namespace brakka
