/*
 * Keeps a tightly packed copy of the frame in canvas byte order and reports which places were
 * rewritten. Both updates get the frame through frame_of, which flushes the canvas and fits the
 * buffer to the frame's size, then copy pixels and mark the canvas presented. One follows the
 * canvas's changed tiles; the other scans the frame for tiles that are not black.
 */
#include "platform/present/canvas_bytes.h"

#include <algorithm>

#include "platform/draw/frame_surface.h"

namespace brakka {

static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "canvas_px builds R, G, B, A in memory on a little-endian CPU");

void CanvasBytes::copy(const SDL_Surface* frame, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Uint32* src = row_of(const_cast<SDL_Surface*>(frame), y) + r.x;
        std::uint32_t* dst = bytes_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + r.x;
        // 0xFF102030 becomes 0xFF302010: red and blue swap places and alpha is forced to 255.
        for (int x = 0; x < r.w; ++x) dst[x] = canvas_px(src[x]);
    }
}

const SDL_Surface* CanvasBytes::frame_of(SdlCanvas& canvas, bool& resized) {
    canvas.flush();
    const SDL_Surface* f = canvas.surface();
    resized = false;
    // With no frame, or one not 4 bytes a pixel, the buffer and its size stay as they were and the
    // callers report nothing.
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

FrameUpdate CanvasBytes::update(SdlCanvas& canvas) {
    FrameUpdate u{FrameUpdate::Kind::nothing, {}};
    bool resized = false;
    if (const SDL_Surface* f = frame_of(canvas, resized)) {
        // A default FrameUpdate is whole, so a fresh buffer, whose contents are unset, gets filled
        // completely.
        u = resized ? FrameUpdate{} : frame_update(canvas, rects_);
        if (u.kind == FrameUpdate::Kind::whole) copy(f, SDL_Rect{0, 0, w_, h_});
        if (u.kind == FrameUpdate::Kind::places)
            for (const SDL_Rect& r : u.places) copy(f, r);
    }
    canvas.presented();
    return u;
}

namespace {

bool all_black(const SDL_Surface* frame, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        const Uint32* row = row_of(const_cast<SDL_Surface*>(frame), y) + x0;
        // Comparing after conversion ignores the top byte: 0x00000000 and 0xFF000000 both count as
        // black.
        for (int x = 0; x < w; ++x)
            if (canvas_px(row[x]) != canvas_px(0)) return false;
    }
    return true;
}

}  // namespace

FrameUpdate CanvasBytes::update_on_black(SdlCanvas& canvas) {
    FrameUpdate u{FrameUpdate::Kind::nothing, {}};
    bool resized = false;
    if (const SDL_Surface* f = frame_of(canvas, resized)) {
        // Each band of tiles gives one place per run of neighbouring tiles that are not black.
        rects_.clear();
        for (int y = 0; y < h_; y += BLACK_TILE) {
            const int th = std::min(BLACK_TILE, h_ - y);
            int run = -1;  // where the current run starts, or -1
            for (int x = 0; x < w_; x += BLACK_TILE) {
                const bool ink = !all_black(f, x, y, std::min(BLACK_TILE, w_ - x), th);
                if (ink && run < 0) run = x;
                if (!ink && run >= 0) {
                    rects_.push_back(SDL_Rect{run, y, x - run, th});
                    run = -1;
                }
            }
            // Closes a run that reaches the right edge. Were tiles 16 wide in a 40-wide frame, ink
            // in the last two would give run = 16 and a place 24 wide.
            if (run >= 0) rects_.push_back(SDL_Rect{run, y, w_ - run, th});
        }
        for (const SDL_Rect& r : rects_) copy(f, r);
        // The places view rects_, so the next update overwrites them; an all-black frame reports
        // nothing.
        if (!rects_.empty()) u = FrameUpdate{FrameUpdate::Kind::places, rects_};
    }
    canvas.presented();
    return u;
}

}  // namespace brakka
