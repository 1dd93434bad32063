#pragma once
// Showing the game's frame in the page without SDL's framebuffer: the canvas element's own
// pixels are the frame (⌊device size / s⌋), sized in CSS so each covers exactly s × s device
// pixels, and the browser's compositor does the zoom (image-rendering: pixelated). The changed
// tiles of the frame are kept in the byte order the canvas takes (CanvasBytes), which the page
// views in place in the module's memory and puts in as few rectangles as the engine's measured
// cost of a put makes worth it (merge_puts): no whole-canvas copy, no pass over the pixels in
// JavaScript.
#include <SDL.h>

#include <vector>

#include "platform/web/canvas_bytes.h"
#include "platform/web/put_plan.h"
#include "platform/draw/sdl_canvas.h"

namespace brakka {

// The frame that fits a page: ⌊device / s⌋ each way (at least 1), and its size in CSS pixels
// so that each of its pixels covers s × s device pixels at the page's pixel ratio.
struct PageFrame {
    int w = 1, h = 1, scale = 1;
    double css_w = 1, css_h = 1;
    double css_x = 0, css_y = 0;  // the canvas's place in the page (the safe rectangle's corner)
};
PageFrame page_frame(int device_w, int device_h, int scale, double ratio);

// The frame's pixel format: the desktop window's, whose blends give the desktop's pixels.
inline constexpr Uint32 PAGE_FRAME_FORMAT = SDL_PIXELFORMAT_RGB888;

class PagePresenter {
public:
    PagePresenter();
    ~PagePresenter();
    PagePresenter(const PagePresenter&) = delete;
    PagePresenter& operator=(const PagePresenter&) = delete;

    // The frame to draw on for `f`: the same surface while the size holds, a new one (to be
    // handed to the canvas with use_frame) when it changes. Null when memory runs out. The
    // canvas element takes the new size at the next present.
    SDL_Surface* frame_for(const PageFrame& f);
    SDL_Surface* frame() const { return frame_; }
    // Frees the frame the canvas drew on before the last frame_for; call once the canvas has
    // the new one.
    void drop_old();

    // Sends what the canvas changed since its last present to the page's canvas (nothing when
    // nothing changed) and starts counting changes anew.
    void present(SdlCanvas& canvas);
    // A put's call in pixels' worth, as measured so far (the status reports it).
    double call_px() const { return meter_.call_px(); }
    // How many times slower than the meter's reference this machine copies pixels.
    double pixel_scale() const { return meter_.pixel_scale(); }
    // The changed places found so far, before merging (the status reports it beside the puts).
    long places() const { return places_; }

private:
    SDL_Surface* frame_ = nullptr;
    SDL_Surface* old_ = nullptr;
    PageFrame wanted_;                // what the page asks for now
    PageFrame shown_{0, 0, 0, 0, 0, 0, 0};  // what the canvas element was last sized for
    CanvasBytes bytes_;
    PutCostMeter meter_;
    long places_ = 0;
};

}  // namespace brakka
