#pragma once
// The frame in the byte order a web page's canvas reads (R, G, B, A in memory, opaque), kept up
// to date from what the canvas changed. The frame itself is drawn in the desktop's own layout
// (XRGB8888): SDL blends text and translucent layers with other rounding on other layouts, and
// the page must show the desktop's very pixels.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/draw/changed_tiles.h"
#include "platform/draw/sdl_canvas.h"
#include "platform/present/present.h"

namespace brakka {

// One opaque canvas pixel (bytes R, G, B, 255 in memory) from a pixel in ARGB layout.
constexpr std::uint32_t canvas_px(std::uint32_t argb) {
    return 0xFF000000u | (argb & 0x0000FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

class CanvasBytes {
public:
    // Brings the bytes up to date with the canvas's frame: the places it changed since its last
    // present, or all of it for a frame of another size. Returns the places for the page to put,
    // merged as far as a put's cost of `call_px` pixels pays for it (merge_puts; 0 puts each
    // changed place as it is), and starts the canvas's count of changes anew. Every place
    // returned is copied whole, so a merged place never puts bytes that were not.
    FrameUpdate update(SdlCanvas& canvas, double call_px = 0);
    // The same for a canvas element just cleared to opaque black (as setting its size clears
    // it): only the tiles of the frame that hold anything but black count as changed, so a frame
    // on a dark screen is put in a fraction of its area. Bytes outside the places returned are
    // left as they were, and no later update puts them before it has copied them.
    FrameUpdate update_on_black(SdlCanvas& canvas, double call_px = 0);
    // Times each update's copying with `now` (a clock in ms; none: untimed), so a page can
    // weigh a pixel's cost on the machine it runs on (PutCostMeter::observe_copy).
    void time_copies_by(std::function<double()> now) { now_ = std::move(now); }
    // What the last update copied: its pixels, and how long that took (ms; 0 untimed).
    double copied_px() const { return copied_px_; }
    double copy_ms() const { return copy_ms_; }
    // The changed places (runs of tiles) the last update found before merging them; 0 when it
    // copied nothing, or the whole frame without looking at places (a new size, most tiles).
    std::size_t places() const { return places_; }
    const std::uint32_t* data() const { return bytes_.get(); }
    int width() const { return w_; }
    int height() const { return h_; }

    // The side of the square tiles update_on_black looks at: the changed tiles' own.
    static constexpr int BLACK_TILE = ChangedTiles::TILE;

private:
    void copy(const SDL_Surface* frame, const SDL_Rect& r);
    // Copies every place, timed; the count of what was copied starts anew.
    void copy_all(const SDL_Surface* frame, const std::vector<SDL_Rect>& places);
    // The places of `tiles` merged for `call_px`, copied from the frame.
    FrameUpdate copy_planned(const SDL_Surface* frame, const ChangedTiles& tiles, double call_px);
    // The frame's 32-bit surface, with the bytes sized for it (left unset when new); null when
    // the frame has another depth.
    const SDL_Surface* frame_of(SdlCanvas& canvas, bool& resized);

    // Left unset when made: a new size is always copied whole before it is put.
    std::unique_ptr<std::uint32_t[]> bytes_;
    int w_ = 0, h_ = 0;
    std::vector<SDL_Rect> rects_;
    ChangedTiles ink_;  // update_on_black: the tiles that are not black
    std::function<double()> now_;
    double copied_px_ = 0, copy_ms_ = 0;
    std::size_t places_ = 0;
};

}  // namespace brakka
