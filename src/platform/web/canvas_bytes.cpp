/*
 * Converts the canvas's 32-bit frame into a pixel buffer of the same size and tells the caller
 * which places of it to put on the page. Both update functions flush the canvas, copy either the
 * whole frame or a list of rectangles, and then mark the canvas presented. They differ in how they
 * choose tiles: one takes those the canvas reports as changed, the other those that are not black.
 * A default FrameUpdate accompanies a whole-frame copy.
 */
#include "platform/web/canvas_bytes.h"

#include <algorithm>

#include "platform/draw/frame_surface.h"
#include "platform/web/put_plan.h"

namespace brakka {

static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "canvas_px builds R, G, B, A in memory on a little-endian CPU");

void CanvasBytes::copy(const SDL_Surface* frame, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Uint32* src = row_of(const_cast<SDL_Surface*>(frame), y) + r.x;
        // Rows are w_ pixels apart, so a rectangle lands at its own frame position; it must lie
        // inside the frame.
        std::uint32_t* dst = bytes_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + r.x;
        for (int x = 0; x < r.w; ++x) dst[x] = canvas_px(src[x]);
    }
}

void CanvasBytes::copy_all(const SDL_Surface* frame, const std::vector<SDL_Rect>& places) {
    // Without a clock the copy time stays 0.
    const double start = now_ ? now_() : 0;
    copied_px_ = 0;
    for (const SDL_Rect& r : places) {
        copy(frame, r);
        copied_px_ += static_cast<double>(r.w) * static_cast<double>(r.h);
    }
    copy_ms_ = now_ ? now_() - start : 0;
}

const SDL_Surface* CanvasBytes::frame_of(SdlCanvas& canvas, bool& resized) {
    canvas.flush();
    const SDL_Surface* f = canvas.surface();
    resized = false;
    if (!f || f->format->BytesPerPixel != 4) return nullptr;
    if (f->w != w_ || f->h != h_) {
        w_ = f->w;
        h_ = f->h;
        // Left unset (the web's libc++ has no make_unique_for_overwrite yet).
        bytes_.reset(new std::uint32_t[static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_)]);
        resized = true;
    }
    return f;
}

FrameUpdate CanvasBytes::copy_planned(const SDL_Surface* frame, const ChangedTiles& tiles, double call_px) {
    if (tiles.empty()) return FrameUpdate{FrameUpdate::Kind::nothing, {}};
    const bool by_places = tiles.all_rects(rects_);
    places_ = by_places ? rects_.size() : 0;
    // With no rectangle list merge_puts is not called and the whole frame goes, as it does when
    // merge_puts returns true.
    if (!by_places || merge_puts(rects_, w_, h_, call_px)) {
        copy_all(frame, {SDL_Rect{0, 0, w_, h_}});
        return FrameUpdate{};
    }
    copy_all(frame, rects_);
    return FrameUpdate{FrameUpdate::Kind::places, rects_};
}

FrameUpdate CanvasBytes::update(SdlCanvas& canvas, double call_px) {
    FrameUpdate u{FrameUpdate::Kind::nothing, {}};
    // Zeroed first, so a call without a usable frame reports no work.
    copied_px_ = copy_ms_ = 0;
    places_ = 0;
    bool resized = false;
    if (const SDL_Surface* f = frame_of(canvas, resized)) {
        // A new buffer holds indeterminate values, so every pixel is copied whatever tiles
        // changed.
        if (resized) {
            copy_all(f, {SDL_Rect{0, 0, w_, h_}});
            u = FrameUpdate{};
        } else {
            u = copy_planned(f, canvas.changed_tiles(), call_px);
        }
    }
    canvas.presented();
    return u;
}

namespace {

bool all_black(const SDL_Surface* frame, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        const Uint32* row = row_of(const_cast<SDL_Surface*>(frame), y) + x0;
        // Compares converted pixels, so the test is on what the buffer would receive.
        for (int x = 0; x < w; ++x)
            if (canvas_px(row[x]) != canvas_px(0)) return false;
    }
    return true;
}

}  // namespace

FrameUpdate CanvasBytes::update_on_black(SdlCanvas& canvas, double call_px) {
    FrameUpdate u{FrameUpdate::Kind::nothing, {}};
    copied_px_ = copy_ms_ = 0;
    places_ = 0;
    bool resized = false;
    if (const SDL_Surface* f = frame_of(canvas, resized)) {
        // The tiles that are not black count as changed, and go the way changed tiles go.
        ink_.reset(w_, h_);
        ink_.clear();
        for (int y = 0; y < h_; y += BLACK_TILE)
            for (int x = 0; x < w_; x += BLACK_TILE) {
                // Tiles at the right and bottom edges are cut to the frame: were BLACK_TILE 32, a
                // width of 100 would end in a tile 4 wide at x = 96.
                const int tw = std::min(BLACK_TILE, w_ - x), th = std::min(BLACK_TILE, h_ - y);
                if (!all_black(f, x, y, tw, th)) ink_.add(x, y, tw, th);
            }
        u = copy_planned(f, ink_, call_px);
    }
    canvas.presented();
    return u;
}

}  // namespace brakka
