#pragma once
// The 32-bit surface a canvas draws on: the window's frame (fetched again after every resize),
// a frame 1/s of the window's size that presenting copies on s-fold, an offscreen surface of its
// own, or a frame the caller keeps. A frame of another depth is
// drawn through a 32-bit stand-in of its size and fed from it.
#include <SDL.h>

namespace brakka {

inline Uint32* row_of(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<long>(y) * s->pitch);
}

// An ARGB surface of at least 1 x 1.
SDL_Surface* make_offscreen(int w, int h);

// Memory a zoomed frame may be drawn in instead of a surface of its own: a presenter that hands
// the frame's pixels to someone else (the X server's shared memory) lends it, so nothing is
// copied on the way. The lender owns the surfaces it returns.
// The borrower asks for a frame whenever its size or format changes (a refusal: it draws on a
// surface of its own instead), and calls wait_until_read() before each write on a lent frame,
// so nothing is drawn over pixels the lender's reader has not taken yet.
class FrameMemory {
public:
    virtual ~FrameMemory() = default;
    // A w × h surface of 32-bit pixels in `format`; null when there is none to lend.
    virtual SDL_Surface* lend_frame(int w, int h, Uint32 format) = 0;
    // Returns once whoever reads the lent frame is done with what it last held.
    virtual void wait_until_read() = 0;
};

class FrameSurface {
public:
    FrameSurface() = default;
    ~FrameSurface();
    FrameSurface(const FrameSurface&) = delete;
    FrameSurface& operator=(const FrameSurface&) = delete;

    // Each returns the frame taken (null for none): what was drawn on it is unknown.
    SDL_Surface* use_window(SDL_Window* window);
    // A window's frame at scale s: above 1, a surface of ⌊W/s⌋ × ⌊H/s⌋ in the window's pixel
    // format. A window whose surface is not 32 bits deep stays at 1. Returns the frame taken.
    SDL_Surface* set_scale(int s);
    int scale() const { return scale_; }
    // Zoomed frames from `memory` while it lends (null: surfaces of our own). Returns the frame
    // taken, which is new: what was drawn on it is unknown.
    SDL_Surface* borrow_from(FrameMemory* memory);
    SDL_Surface* use_frame(SDL_Surface* frame);
    SDL_Surface* make_own(int w, int h);
    // A surface of the new size: an own one is made again, a window's fetched again (the old
    // one is invalid after a resize); a caller's frame stays.
    SDL_Surface* resize(int w, int h);

    SDL_Surface* get() const { return surface_; }
    // The surface to draw on, once what it last held was read (a lent frame's reader may still
    // be at it); get() is for reading.
    SDL_Surface* for_writing() {
        if (borrowed_ && surface_ == borrowed_) lender_->wait_until_read();
        return surface_;
    }
    bool is_callers() const { return !owns_ && !window_; }
    // Feeds a frame of another depth from the stand-in.
    void copy_to_frame();

    bool lock() {
        if (!for_writing()) return false;
        if (SDL_MUSTLOCK(surface_)) return SDL_LockSurface(surface_) == 0;
        return true;
    }
    void unlock() {
        if (surface_ && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    }

private:
    SDL_Surface* attach(SDL_Surface* frame);
    SDL_Surface* attach_window();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // what is drawn on
    bool owns_ = false;
    SDL_Surface* frame_ = nullptr;    // a frame not 32 bits deep, fed from the stand-in below
    SDL_Surface* stand_in_ = nullptr;
    int scale_ = 1;
    SDL_Surface* scaled_ = nullptr;   // the frame at scale_ > 1, our own
    FrameMemory* lender_ = nullptr;
    SDL_Surface* borrowed_ = nullptr;  // the frame at scale_ > 1, the lender's
};

}  // namespace brakka
