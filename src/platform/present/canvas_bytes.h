#pragma once
// The frame in the byte order a web page's canvas reads (R, G, B, A in memory, opaque), kept up
// to date from what the canvas changed. The frame itself is drawn in the desktop's own layout
// (XRGB8888): SDL blends text and translucent layers with other rounding on other layouts, and
// the page must show the desktop's very pixels.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/present/present.h"
#include "platform/draw/sdl_canvas.h"

namespace brakka {

// One opaque canvas pixel (bytes R, G, B, 255 in memory) from a pixel in ARGB layout.
constexpr std::uint32_t canvas_px(std::uint32_t argb) {
    return 0xFF000000u | (argb & 0x0000FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

class CanvasBytes {
public:
    // Brings the bytes up to date with the canvas's frame: the places it changed since its last
    // present, or all of it (`whole`, or a frame of another size). Returns what changed, for the
    // page to put, and starts the canvas's count of changes anew.
    FrameUpdate update(SdlCanvas& canvas, bool whole = false);
    const std::uint32_t* data() const { return bytes_.get(); }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    void copy(const SDL_Surface* frame, const SDL_Rect& r);

    // Left unset when made: a new size is always copied whole before it is put.
    std::unique_ptr<std::uint32_t[]> bytes_;
    int w_ = 0, h_ = 0;
    std::vector<SDL_Rect> rects_;
};

}  // namespace brakka
