#pragma once
// Blending into the frame with the very pixels SDL_BlitSurface would give: text copied by a loop
// of our own where a probe shows it matches SDL, and translucent layers (the rings, the pause
// dimming) through SDL's own answer for each channel level, asked once per colour, alpha and
// pixel format.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/colour.h"
#include "platform/draw/frame_surface.h"

namespace brakka {

// Per-pixel alpha blend of one ARGB source pixel over a 32-bit destination pixel with the same
// channel layout: each channel is (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel
// (s * 255 >> 8) + (d * (255 - a) >> 8); clear pixels leave the destination, opaque ones
// replace it. This is SDL's own blend for these formats; TextBlit checks that at run time
// before it is used.
inline Uint32 blend_px(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const Uint32 na = 255 - a;
    const Uint32 b = (((s & 255) * a) >> 8) + (((d & 255) * na) >> 8);
    const Uint32 g = ((((s >> 8) & 255) * a) >> 8) + ((((d >> 8) & 255) * na) >> 8);
    const Uint32 r = ((((s >> 16) & 255) * a) >> 8) + ((((d >> 16) & 255) * na) >> 8);
    const Uint32 al = ((a * 255) >> 8) + (((d >> 24) * na) >> 8);
    return (al << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
// blend_px on four pixels at once, in 16-bit lanes: the same products, shifts and sums.
inline __m128i blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_lane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i lane_max = _mm_set1_epi16(255);
    auto half = [&](__m128i s16, __m128i d16) {
        __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i ma = _mm_or_si128(a, alpha_lane);   // the alpha channel takes s * 255
        const __m128i na = _mm_xor_si128(a, lane_max);    // 255 - a
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, ma), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d16, na), 8));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    const __m128i a32 = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(a32, zero);
    const __m128i opaque = _mm_cmpeq_epi32(a32, _mm_set1_epi32(255));
    // Clear pixels keep the destination, opaque ones take the source.
    const __m128i r = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, r));
}
#endif

// A w x h block of ARGB text pixels blended onto dst at (dx, dy) by blend_px.
inline void blit_text(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                        static_cast<long>(sy + y) * src->pitch) + sx;
        Uint32* d = row_of(dst, dy + y) + dx;
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i alpha_bits = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; x + 4 <= w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            const __m128i a = _mm_and_si128(sv, alpha_bits);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;  // all clear
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha_bits)) == 0xffff) {     // all opaque
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sv);
                continue;
            }
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), blend4(sv, dv));
        }
#endif
        for (; x < w; ++x) {
            const Uint32 p = s[x];
            if (p >> 24) d[x] = blend_px(p, d[x]);
        }
    }
}

// Whether blit_text gives SDL's pixels on a destination format: a probe of every alpha over
// varied destinations is blended both ways once per format.
class TextBlit {
public:
    // Inline: asked before every text draw, answered from the last probe almost always.
    bool matches_sdl(const SDL_PixelFormat* dst) { return dst->format == probed_format_ ? matches_ : probe(dst); }
    bool matched() const { return matches_; }

private:
    bool probe(const SDL_PixelFormat* dst);
    bool matches_ = false;   // SDL's blend gives the very pixels of our own loop
    Uint32 probed_format_ = 0;  // destination format that answer was found for
};

// SDL's blend of a layer pixel (c, alpha) over every level 0-255 of the red, green and blue
// channels of one frame format.
struct LayerBlend {
    Uint32 format = 0;
    Colour c{};
    int alpha = 0;
    Uint8 level[3][256] = {};
    bool shift_formula = false;  // every entry is (c * alpha >> 8) + (d * (255 - alpha) >> 8)
};

// The blends asked of SDL so far: the pause layer and each alpha a fading ring passes through.
class LayerBlends {
public:
    // SDL's blend for (c, a) on format f, asked of SDL the first time; null for formats whose
    // channels are not 8 bits wide (SDL then blends a real layer).
    const LayerBlend* get(const SDL_PixelFormat* f, Colour c, int a);

private:
    static constexpr std::size_t CAPACITY = 256;
    std::vector<LayerBlend> blends_;
    std::size_t next_ = 0;  // the entry a full cache replaces next
};

// A layer pixel of colour c and alpha a, in the ARGB8888 layout of a layer with per-pixel alpha.
inline Uint32 layer_px(Colour c, int a) {
    auto ch = [](int v) { return static_cast<Uint32>(std::clamp(v, 0, 255)); };
    return ch(a) << 24 | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// One frame pixel through a LayerBlend: each channel is looked up, the top byte (padding in the
// window's format) is left as it was.
struct LayerOp {
    const LayerBlend& t;
    int rs, gs, bs;
    Uint32 keep;
    LayerOp(const LayerBlend& blend, const SDL_PixelFormat* f)
        : t(blend), rs(f->Rshift), gs(f->Gshift), bs(f->Bshift), keep(~(f->Rmask | f->Gmask | f->Bmask)) {}

    Uint32 px(Uint32 p) const {
        return (p & keep) | static_cast<Uint32>(t.level[0][(p >> rs) & 255]) << rs |
               static_cast<Uint32>(t.level[1][(p >> gs) & 255]) << gs | static_cast<Uint32>(t.level[2][(p >> bs) & 255]) << bs;
    }

    void run(Uint32* row, int n) const {
        int x = 0;
#if defined(__SSE2__)
        if (t.shift_formula && rs == 16 && gs == 8 && bs == 0) {
            // Four pixels at a time in 16-bit lanes: (d * (255 - a) >> 8) + (c * a >> 8), which
            // is what the table holds in this case.
            const __m128i zero = _mm_setzero_si128();
            const __m128i keep16 = _mm_set1_epi16(static_cast<short>(255 - t.alpha));
            const auto k = [&](int v) { return static_cast<short>(v * t.alpha >> 8); };
            const Colour c = t.c;
            const __m128i add16 = _mm_set_epi16(0, k(c.r), k(c.g), k(c.b), 0, k(c.r), k(c.g), k(c.b));
            const __m128i top = _mm_set1_epi32(static_cast<int>(keep));
            auto blend16 = [&](__m128i d16) { return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d16, keep16), 8), add16); };
            for (; x + 4 <= n; x += 4) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                const __m128i lo = blend16(_mm_unpacklo_epi8(p, zero));
                const __m128i hi = blend16(_mm_unpackhi_epi8(p, zero));
                const __m128i rgb = _mm_andnot_si128(top, _mm_packus_epi16(lo, hi));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(rgb, _mm_and_si128(p, top)));
            }
        }
#endif
        for (; x < n; ++x) row[x] = px(row[x]);
    }
};

}  // namespace brakka
