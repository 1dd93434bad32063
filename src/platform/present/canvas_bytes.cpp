#include "platform/present/canvas_bytes.h"

#include "platform/draw/frame_surface.h"

namespace brakka {

static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "canvas_px builds R, G, B, A in memory on a little-endian CPU");

void CanvasBytes::copy(const SDL_Surface* frame, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Uint32* src = row_of(const_cast<SDL_Surface*>(frame), y) + r.x;
        std::uint32_t* dst = bytes_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + r.x;
        for (int x = 0; x < r.w; ++x) dst[x] = canvas_px(src[x]);
    }
}

FrameUpdate CanvasBytes::update(SdlCanvas& canvas, bool whole) {
    canvas.flush();
    const SDL_Surface* f = canvas.surface();
    FrameUpdate u{FrameUpdate::Kind::nothing, {}};
    if (f && f->format->BytesPerPixel == 4) {
        if (f->w != w_ || f->h != h_) {
            w_ = f->w;
            h_ = f->h;
            // Left unset (the web's libc++ has no make_unique_for_overwrite yet).
            bytes_.reset(new std::uint32_t[static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_)]);
            whole = true;
        }
        u = whole ? FrameUpdate{} : frame_update(canvas, rects_);
        if (u.kind == FrameUpdate::Kind::whole) copy(f, SDL_Rect{0, 0, w_, h_});
        if (u.kind == FrameUpdate::Kind::places)
            for (const SDL_Rect& r : u.places) copy(f, r);
    }
    canvas.presented();
    return u;
}

}  // namespace brakka
