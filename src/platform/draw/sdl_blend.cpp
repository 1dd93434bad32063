/*
 * Tries SDL's blitter on small surfaces to learn its exact results. probe() runs blit_text() and
 * SDL over the same pixels and notes in matches_ whether they agree bit for bit.
 * LayerBlends::get() blends one colour and alpha over 256 grey levels, keeps the results as a
 * table per channel and hands that table out again while it is still stored.
 */
#include "platform/draw/sdl_blend.h"

namespace brakka {

namespace {

// The alpha mask is not compared, so a format with an unused top byte passes as well.
bool same_layout_as_argb(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 && f->Bmask == 0x000000ff;
}

}  // namespace

bool TextBlit::probe(const SDL_PixelFormat* dst) {
    const Uint32 fmt = dst->format;
    probed_format_ = fmt;
    matches_ = false;
    if (!same_layout_as_argb(dst)) return false;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, 256, 4, 32, fmt);
    SDL_Surface* own = SDL_CreateRGBSurfaceWithFormat(0, 256, 4, 32, fmt);
    if (src && ref && own && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(ref) && !SDL_MUSTLOCK(own)) {
        Uint32 seed = 0x12345678u;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed;
        };
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 256; ++x) {
                // The alpha is the column, so each of its 256 values meets four pseudo-random
                // colour pairs, the same in every probe because the seed is fixed.
                row_of(src, y)[x] = static_cast<Uint32>(x) << 24 | (next() >> 8);
                const Uint32 d = next();
                row_of(ref, y)[x] = d;
                row_of(own, y)[x] = d;
            }
        }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(src, nullptr, ref, nullptr);
        blit_text(src, 0, 0, own, 0, 0, 256, 4);
        bool same = true;
        for (int y = 0; y < 4 && same; ++y)
            for (int x = 0; x < 256 && same; ++x) same = row_of(ref, y)[x] == row_of(own, y)[x];
        matches_ = same;
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(ref);
    SDL_FreeSurface(own);
    return matches_;
}

// Asked of SDL itself: SDL's rounding differs between its blitters, and a formula of our own
// would be one level off on some of them.
const LayerBlend* LayerBlends::get(const SDL_PixelFormat* f, Colour c, int a) {
    // Eight bits in each channel are needed, or some of the 256 levels would fall together.
    if (f->BytesPerPixel != 4 || f->Rloss || f->Gloss || f->Bloss) return nullptr;
    for (const LayerBlend& b : blends_)
        if (b.format == f->format && b.c == c && b.alpha == a) return &b;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, f->format);
    const LayerBlend* made = nullptr;
    if (src && dst && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst)) {
        const Uint32 lp = layer_px(c, a);
        for (int i = 0; i < 256; ++i) {
            row_of(src, 0)[i] = lp;
            const auto v = static_cast<Uint8>(i);
            // Column i starts as grey i, so one blit yields the result for every level in all
            // three channels.
            row_of(dst, 0)[i] = SDL_MapRGB(dst->format, v, v, v);
        }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        if (SDL_BlitSurface(src, nullptr, dst, nullptr) == 0) {
            LayerBlend b;
            b.format = f->format;
            b.c = c;
            b.alpha = a;
            b.shift_formula = true;
            const int cs[3] = {c.r, c.g, c.b};
            for (int i = 0; i < 256; ++i) {
                Uint8 rgb[3];
                SDL_GetRGB(row_of(dst, 0)[i], dst->format, &rgb[0], &rgb[1], &rgb[2]);
                for (int ch = 0; ch < 3; ++ch) {
                    b.level[ch][i] = rgb[ch];
                    // Stays true only while the shift formula gives each level exactly: colour 200
                    // at alpha 128 over level 100 must come out as 100 + 49 = 149.
                    b.shift_formula = b.shift_formula && cs[ch] >= 0 && cs[ch] <= 255 &&
                                      rgb[ch] == (cs[ch] * a >> 8) + (i * (255 - a) >> 8);
                }
            }
            if (blends_.size() < CAPACITY) {
                blends_.reserve(CAPACITY);  // made once; entries handed out stay put
                blends_.push_back(b);
                made = &blends_.back();
            } else {
                // With the store full, slots are reused in turn, so a pointer an earlier get()
                // returned to this slot now sees another blend.
                blends_[next_] = b;
                made = &blends_[next_];
                next_ = (next_ + 1) % CAPACITY;
            }
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return made;
}

}  // namespace brakka
