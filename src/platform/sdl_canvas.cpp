#include "platform/sdl_canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/numbers.h"

namespace brakka {

namespace {

SDL_Surface* make_offscreen(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
}

// Long runs of coordinates are clamped first, so no loop below ever walks billions of pixels.
constexpr long long FAR = 1 << 20;

// Places drawn since the last fill; more than these and the next fill clears everything.
constexpr std::size_t DIRTY_CAPACITY = 32768;
// Rows of the per-row spans made room for at construction (a 4K frame); a taller frame makes
// room once when it is first dimmed.
constexpr std::size_t ROWS_RESERVED = 2160;
// Clearing a place costs its pixels plus this many pixels' worth per row it spans.
constexpr long long ROW_CHARGE = 8;

Uint32* row_of(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<long>(y) * s->pitch);
}

// Half-widths of the rows of small filled circles, worked out once: the same sqrt as the
// general loop, so the pixels are the same.
constexpr int SMALL_R = 16;
struct CircleRows {
    int half[SMALL_R + 1][SMALL_R + 1];
    CircleRows() {
        for (int r = 0; r <= SMALL_R; ++r) {
            const long long rr = static_cast<long long>(r) * r;
            for (int dy = 0; dy <= r; ++dy)
                half[r][dy] = static_cast<int>(std::sqrt(static_cast<double>(rr - static_cast<long long>(dy) * dy)));
        }
    }
};
const CircleRows& circle_rows() {
    static const CircleRows rows;
    return rows;
}

// Per-pixel alpha blend of one ARGB source pixel over a 32-bit destination pixel with the same
// channel layout: each channel is (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel
// (s * 255 >> 8) + (d * (255 - a) >> 8); clear pixels leave the destination, opaque ones
// replace it. This is SDL's own blend for these formats; text_blit_matches_sdl() checks that
// at run time before it is used.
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

void blit_text(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w, int h) {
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

bool same_layout_as_argb(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 && f->Bmask == 0x000000ff;
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Window* window, FontSet& fonts) : window_(window), fonts_(fonts) {
    attach(SDL_GetWindowSurface(window_));
    dirty_.reserve(DIRTY_CAPACITY);
    row_lo_.reserve(ROWS_RESERVED);
    row_hi_.reserve(ROWS_RESERVED);
    cur_.reserve();
    prev_.reserve();
}

SdlCanvas::SdlCanvas(SDL_Surface* frame, FontSet& fonts) : fonts_(fonts) {
    attach(frame);
    dirty_.reserve(DIRTY_CAPACITY);
    row_lo_.reserve(ROWS_RESERVED);
    row_hi_.reserve(ROWS_RESERVED);
    cur_.reserve();
    prev_.reserve();
}

SdlCanvas::SdlCanvas(int w, int h, FontSet& fonts) : fonts_(fonts) {
    surface_ = make_offscreen(w, h);
    owns_surface_ = true;
    if (surface_) damage_.reset(surface_->w, surface_->h);
    dirty_.reserve(DIRTY_CAPACITY);
    row_lo_.reserve(ROWS_RESERVED);
    row_hi_.reserve(ROWS_RESERVED);
    cur_.reserve();
    prev_.reserve();
}

SdlCanvas::~SdlCanvas() {
    if (!owns_surface_ && !window_) flush();  // a frame the caller keeps
    if (owns_surface_ && surface_) SDL_FreeSurface(surface_);
    if (stand_in_) SDL_FreeSurface(stand_in_);
}

// Every primitive writes 32-bit pixels straight into surface_. A frame of another depth (a
// 16-bit or paletted display) gets a 32-bit stand-in of its size instead, copied onto the frame
// by flush().
void SdlCanvas::attach(SDL_Surface* frame) {
    synced_ = false;
    surface_ = frame;
    frame_ = nullptr;
    if (frame) damage_.reset(frame->w, frame->h);
    if (!frame || frame->format->BytesPerPixel == 4) return;
    if (!stand_in_ || stand_in_->w != frame->w || stand_in_->h != frame->h) {
        if (stand_in_) SDL_FreeSurface(stand_in_);
        stand_in_ = make_offscreen(frame->w, frame->h);
        // Copied as it is: no blending with what the frame held before.
        if (stand_in_) SDL_SetSurfaceBlendMode(stand_in_, SDL_BLENDMODE_NONE);
    }
    surface_ = stand_in_;
    if (stand_in_) frame_ = frame;
}

void SdlCanvas::flush() {
    settle();
    if (frame_ && surface_) SDL_BlitSurface(surface_, nullptr, frame_, nullptr);
}

void SdlCanvas::resize(int w, int h) {
    settle();  // into the frame being replaced, as it would have been drawn
    dirty_all_ = true;
    synced_ = false;
    if (owns_surface_) {
        SDL_Surface* s = make_offscreen(w, h);
        if (s) {
            SDL_FreeSurface(surface_);
            surface_ = s;
            damage_.reset(s->w, s->h);
        }
    } else if (window_) {
        // The old window surface is invalid after a resize: fetch the new one.
        attach(SDL_GetWindowSurface(window_));
    }
}

Uint32 SdlCanvas::map(Colour c) const {
    const Uint8 r = static_cast<Uint8>(std::clamp(c.r, 0, 255));
    const Uint8 g = static_cast<Uint8>(std::clamp(c.g, 0, 255));
    const Uint8 b = static_cast<Uint8>(std::clamp(c.b, 0, 255));
    const SDL_PixelFormat* f = surface_->format;
    if (f->palette) return SDL_MapRGB(f, r, g, b);
    // SDL_MapRGB's own formula for direct-colour formats, without the call.
    return static_cast<Uint32>(r >> f->Rloss) << f->Rshift | static_cast<Uint32>(g >> f->Gloss) << f->Gshift |
           static_cast<Uint32>(b >> f->Bloss) << f->Bshift | f->Amask;
}

void SdlCanvas::mark(long long x, long long y, long long w, long long h) {
    if (!surface_) return;
    const long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    const long long x1 = std::min(x + w, static_cast<long long>(surface_->w));
    const long long y1 = std::min(y + h, static_cast<long long>(surface_->h));
    if (x0 >= x1 || y0 >= y1) return;
    damage_.add(x0, y0, x1 - x0, y1 - y0);
    if (dirty_all_) return;
    dirty_cost_ += (x1 - x0 + ROW_CHARGE) * (y1 - y0);
    // Past half the frame, or out of room: the next fill clears everything.
    if (dirty_.size() == DIRTY_CAPACITY || dirty_cost_ > static_cast<long long>(surface_->w) * surface_->h / 2) {
        dirty_all_ = true;
        return;
    }
    dirty_.push_back(SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                              static_cast<int>(y1 - y0)});
}

void SdlCanvas::clear_all(Uint32 px) {
    for (int y = 0; y < surface_->h; ++y) {
        Uint32* row = row_of(surface_, y);
        std::fill(row, row + surface_->w, px);
    }
}

bool SdlCanvas::lock() {
    if (!surface_) return false;
    if (SDL_MUSTLOCK(surface_)) return SDL_LockSurface(surface_) == 0;
    return true;
}

void SdlCanvas::unlock() {
    if (surface_ && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

void SdlCanvas::put(int x, int y, Uint32 px) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + static_cast<long>(y) * surface_->pitch);
    row[x] = px;
}

void SdlCanvas::span(int y, int x0, int x1, Uint32 px) {
    if (y < 0 || y >= surface_->h) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface_->w - 1);
    if (x0 > x1) return;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + static_cast<long>(y) * surface_->pitch);
    std::fill(row + x0, row + x1 + 1, px);
}

Uint32 SdlCanvas::pixel(int x, int y) {
    settle();
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + static_cast<long>(y) * surface_->pitch);
    return row[x];
}

Colour SdlCanvas::pixel_colour(int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    if (surface_) SDL_GetRGB(pixel(x, y), surface_->format, &r, &g, &b);
    return {r, g, b};
}

bool SdlCanvas::draw_fill(Colour c) {
    if (!surface_ || !lock()) return false;
    const Uint32 px = map(c);
    const bool known = partial_clear_ && !dirty_all_ && px == clear_px_ && cleared_ == surface_ &&
                       cleared_w_ == surface_->w && cleared_h_ == surface_->h;
    if (known) {
        // Every pixel outside the places drawn since the last fill still holds this colour.
        for (const SDL_Rect& r : dirty_) {
            damage_.add(r.x, r.y, r.w, r.h);
            for (int y = r.y; y < r.y + r.h; ++y) {
                Uint32* row = row_of(surface_, y);
                std::fill(row + r.x, row + r.x + r.w, px);
            }
        }
    } else {
        clear_all(px);
        damage_.add_all();
    }
    unlock();
    dirty_.clear();
    dirty_cost_ = 0;
    dirty_all_ = false;
    clear_px_ = px;
    cleared_ = surface_;
    cleared_w_ = surface_->w;
    cleared_h_ = surface_->h;
    return true;
}

void SdlCanvas::draw_fill_rect(int x, int y, int w, int h, Colour c) {
    if (!surface_ || w <= 0 || h <= 0) return;
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(surface_, &r, map(c));
    mark(x, y, w, h);
}

void SdlCanvas::draw_fill_circle(int cx, int cy, int r, Colour c) {
    if (!surface_ || r < 0) return;
    if (cx + r < 0 || cy + r < 0 || cx - r >= surface_->w || cy - r >= surface_->h) return;
    if (!lock()) return;
    const Uint32 px = map(c);
    const int y0 = std::max(-r, -cy), y1 = std::min(r, surface_->h - 1 - cy);
    if (r <= SMALL_R) {
        const int* half = circle_rows().half[r];
        for (int dy = y0; dy <= y1; ++dy) {
            const int h = half[dy < 0 ? -dy : dy];
            span(cy + dy, cx - h, cx + h, px);
        }
    } else {
        const long long rr = static_cast<long long>(r) * r;
        for (int dy = y0; dy <= y1; ++dy) {
            const int half = static_cast<int>(std::sqrt(static_cast<double>(rr - static_cast<long long>(dy) * dy)));
            span(cy + dy, cx - half, cx + half, px);
        }
    }
    unlock();
    mark(static_cast<long long>(cx) - r, static_cast<long long>(cy) - r, 2LL * r + 1, 2LL * r + 1);
}

void SdlCanvas::draw_circle(int cx, int cy, int r, int width, Colour c) {
    if (!surface_ || r < 0 || width <= 0) return;
    if (width >= r) {
        draw_fill_circle(cx, cy, r, c);
        return;
    }
    if (cx + r < 0 || cy + r < 0 || cx - r >= surface_->w || cy - r >= surface_->h) return;
    if (!lock()) return;
    const Uint32 px = map(c);
    const double outer = static_cast<double>(r) * r;
    const int ri = r - width;
    const double inner = static_cast<double>(ri) * ri;
    const int y0 = std::max(-r, -cy), y1 = std::min(r, surface_->h - 1 - cy);
    for (int dy = y0; dy <= y1; ++dy) {
        const double dy2 = static_cast<double>(dy) * dy;
        const int ho = static_cast<int>(std::sqrt(outer - dy2));
        if (dy2 > inner) {
            span(cy + dy, cx - ho, cx + ho, px);
        } else {
            // Pixels strictly outside the inner radius: a ring `width` pixels thick. The root of
            // a whole number is exact, so a pixel right on the inner radius stays out.
            const int hi = static_cast<int>(std::sqrt(inner - dy2));
            span(cy + dy, cx - ho, cx - hi - 1, px);
            span(cy + dy, cx + hi + 1, cx + ho, px);
        }
    }
    unlock();
    mark(static_cast<long long>(cx) - r, static_cast<long long>(cy) - r, 2LL * r + 1, 2LL * r + 1);
}

void SdlCanvas::line(int x0, int y0, int x1, int y1, Uint32 px) {
    // Clamp far-off ends so the walk stays short; a clamped line keeps its on-screen part roughly.
    auto clampc = [](int v) { return static_cast<int>(std::clamp<long long>(v, -FAR, FAR)); };
    x0 = clampc(x0); y0 = clampc(y0); x1 = clampc(x1); y1 = clampc(y1);
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put(x0, y0, px);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void SdlCanvas::draw_polygon(const Point* pts, int n, Colour c) {
    if (!surface_ || n < 2) return;
    if (!lock()) return;
    const Uint32 px = map(c);
    long long x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (int i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        line(a.x, a.y, b.x, b.y, px);
        x0 = std::min<long long>(x0, a.x);
        x1 = std::max<long long>(x1, a.x);
        y0 = std::min<long long>(y0, a.y);
        y1 = std::max<long long>(y1, a.y);
    }
    unlock();
    mark(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

namespace {

// A layer pixel of colour c and alpha a, in the ARGB8888 layout of a layer with per-pixel alpha.
Uint32 layer_px(Colour c, int a) {
    auto ch = [](int v) { return static_cast<Uint32>(std::clamp(v, 0, 255)); };
    return ch(a) << 24 | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// One frame pixel through a LayerBlend: each channel is looked up, the top byte (padding in the
// window's format) is left as it was.
struct LayerOp {
    const SdlCanvas::LayerBlend& t;
    int rs, gs, bs;
    Uint32 keep;
    LayerOp(const SdlCanvas::LayerBlend& blend, const SDL_PixelFormat* f)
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

}  // namespace

// What SDL_BlitSurface makes of a layer pixel (c, a) over each level of each channel of the
// frame's format, asked of SDL itself once per colour, alpha and format: SDL's rounding differs
// between its blitters, and a formula of our own would be one level off on some of them.
// Nothing for formats whose channels are not 8 bits wide.
const SdlCanvas::LayerBlend* SdlCanvas::layer_blend(Colour c, int a) {
    const SDL_PixelFormat* f = surface_->format;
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
                    b.shift_formula = b.shift_formula && cs[ch] >= 0 && cs[ch] <= 255 &&
                                      rgb[ch] == (cs[ch] * a >> 8) + (i * (255 - a) >> 8);
                }
            }
            if (blends_.size() < BLEND_CACHE) {
                blends_.reserve(BLEND_CACHE);  // made once; entries handed out stay put
                blends_.push_back(b);
                made = &blends_.back();
            } else {
                blends_[next_blend_] = b;
                made = &blends_[next_blend_];
                next_blend_ = (next_blend_ + 1) % BLEND_CACHE;
            }
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return made;
}

void SdlCanvas::draw_blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) {
    // Blended straight onto the frame: the same pixels as a transparent layer holding the ring.
    if (!surface_ || r < 0 || width <= 0 || alpha <= 0) return;
    if (cx + r < 0 || cy + r < 0 || cx - r >= surface_->w || cy - r >= surface_->h) return;
    const int a = std::min(alpha, 255);
    const LayerBlend* t = layer_blend(c, a);
    // Without a table SDL blends a real layer, clipped to the frame, after the ring is laid out.
    const int bx0 = std::max(cx - r, 0), by0 = std::max(cy - r, 0);
    SDL_Surface* layer = nullptr;
    if (!t) {
        layer = make_offscreen(std::min(cx + r, surface_->w - 1) - bx0 + 1, std::min(cy + r, surface_->h - 1) - by0 + 1);
        if (!layer) return;
        SDL_FillRect(layer, nullptr, 0);
        SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
    } else if (!lock()) {
        return;
    }
    const std::optional<LayerOp> op = t ? std::optional<LayerOp>(std::in_place, *t, surface_->format) : std::nullopt;
    const Uint32 lp = layer_px(c, a);
    const double outer = static_cast<double>(r) * r;
    const int ri = std::max(0, r - width);
    const double inner = width >= r ? -1.0 : static_cast<double>(ri) * ri;
    auto blend_px = [&](int x, int y) {
        if (op) {
            Uint32& p = row_of(surface_, y)[x];
            p = op->px(p);
        } else {
            row_of(layer, y - by0)[x - bx0] = lp;
        }
    };
    const int y0 = std::max(-r, -cy), y1 = std::min(r, surface_->h - 1 - cy);
    for (int dy = y0; dy <= y1; ++dy) {
        const double dy2 = static_cast<double>(dy) * dy;
        const int ho = static_cast<int>(std::sqrt(outer - dy2));
        int xa0 = cx - ho, xa1 = cx + ho, gap0 = 1, gap1 = 0;
        if (dy2 <= inner) {
            const int hi = static_cast<int>(std::sqrt(inner - dy2));
            gap0 = cx - hi;
            gap1 = cx + hi;
        }
        xa0 = std::max(xa0, 0);
        xa1 = std::min(xa1, surface_->w - 1);
        for (int x = xa0; x <= xa1; ++x) {
            if (x >= gap0 && x <= gap1) {
                x = gap1;
                continue;
            }
            blend_px(x, cy + dy);
        }
    }
    if (layer) {
        SDL_Rect at{bx0, by0, layer->w, layer->h};
        SDL_BlitSurface(layer, nullptr, surface_, &at);
        SDL_FreeSurface(layer);
    } else {
        unlock();
    }
    mark(static_cast<long long>(cx) - r, static_cast<long long>(cy) - r, 2LL * r + 1, 2LL * r + 1);
}

void SdlCanvas::draw_dim(Colour c, int alpha) {
    if (!surface_ || alpha <= 0) return;
    const int a = std::min(alpha, 255);
    const int w = surface_->w, h = surface_->h;
    const LayerBlend* t = layer_blend(c, a);
    if (!t) {
        // No table for this format: SDL blends the real layer.
        if (SDL_Surface* layer = make_offscreen(w, h)) {
            SDL_FillRect(layer, nullptr, layer_px(c, a));
            SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(layer, nullptr, surface_, nullptr);
            SDL_FreeSurface(layer);
        }
        dirty_all_ = true;
        damage_dimmed();
        return;
    }
    if (!lock()) return;
    const LayerOp op(*t, surface_->format);
    const bool known = partial_clear_ && !dirty_all_ && cleared_ == surface_ && cleared_w_ == w && cleared_h_ == h;
    if (known && op.px(clear_px_) == clear_px_) {
        // The layer leaves the clear colour as it is (black over black), so only the drawn
        // parts of each row change and the record of drawn places stays true. Each pixel is
        // dimmed once: a row's span runs from its leftmost to its rightmost drawn place, and
        // what lies between them unclaimed holds the clear colour.
        row_lo_.assign(static_cast<std::size_t>(h), w);
        row_hi_.assign(static_cast<std::size_t>(h), -1);
        for (const SDL_Rect& r : dirty_) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                const auto i = static_cast<std::size_t>(y);
                row_lo_[i] = std::min(row_lo_[i], r.x);
                row_hi_[i] = std::max(row_hi_[i], r.x + r.w - 1);
            }
        }
        for (int y = 0; y < h; ++y) {
            const auto i = static_cast<std::size_t>(y);
            if (row_hi_[i] >= row_lo_[i]) op.run(row_of(surface_, y) + row_lo_[i], row_hi_[i] - row_lo_[i] + 1);
        }
    } else {
        for (int y = 0; y < h; ++y) op.run(row_of(surface_, y), w);
        dirty_all_ = true;  // every pixel may have changed
    }
    damage_dimmed();
    unlock();
}

// Dimming changed the drawn places, or, when it had to dim everything, the whole frame.
void SdlCanvas::damage_dimmed() {
    if (dirty_all_) {
        damage_.add_all();
        return;
    }
    for (const SDL_Rect& r : dirty_) damage_.add(r.x, r.y, r.w, r.h);
}

// Our text blit is used only where it gives SDL's pixels: a probe of every alpha over varied
// destinations is blended both ways once per destination format.
bool SdlCanvas::text_blit_matches_sdl() {
    const Uint32 fmt = surface_->format->format;
    if (fmt == probed_format_) return fast_text_;
    probed_format_ = fmt;
    fast_text_ = false;
    if (!same_layout_as_argb(surface_->format)) return false;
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
        fast_text_ = same;
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(ref);
    SDL_FreeSurface(own);
    return fast_text_;
}

void SdlCanvas::draw_text(std::string_view t, double x, double y, Colour c, FontId f) {
    if (!surface_) return;
    FontSet::Ink ink;
    SDL_Surface* s = fonts_.render(t, c, f, &ink);
    if (!s || ink.w <= 0 || ink.h <= 0) return;
    // Only the inked part of the text is copied: the rest is clear and would change nothing.
    const long long left = static_cast<long long>(to_pixel(x)) + ink.x;
    const long long top = static_cast<long long>(to_pixel(y)) + ink.y;
    const long long x0 = std::max(left, 0LL), y0 = std::max(top, 0LL);
    const long long x1 = std::min(left + ink.w, static_cast<long long>(surface_->w));
    const long long y1 = std::min(top + ink.h, static_cast<long long>(surface_->h));
    if (x0 >= x1 || y0 >= y1) return;
    const int sx = ink.x + static_cast<int>(x0 - left), sy = ink.y + static_cast<int>(y0 - top);
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    Uint8 alpha_mod = 255, r_mod = 255, g_mod = 255, b_mod = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceAlphaMod(s, &alpha_mod);
    SDL_GetSurfaceColorMod(s, &r_mod, &g_mod, &b_mod);
    SDL_GetSurfaceBlendMode(s, &mode);
    const bool plain = s->format->format == SDL_PIXELFORMAT_ARGB8888 && mode == SDL_BLENDMODE_BLEND &&
                       alpha_mod == 255 && (r_mod & g_mod & b_mod) == 255 && !SDL_MUSTLOCK(s);
    if (plain && fast_text_allowed_ && text_blit_matches_sdl() && lock()) {
        blit_text(s, sx, sy, surface_, static_cast<int>(x0), static_cast<int>(y0), w, h);
        unlock();
    } else {
        SDL_Rect src{sx, sy, w, h};
        SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), w, h};
        SDL_BlitSurface(s, &src, surface_, &dst);
    }
    mark(x0, y0, w, h);
}

// The recorded frames.

namespace {

constexpr std::size_t STREAM_OPS = 16384;
constexpr std::size_t STREAM_CHARS = 65536;
constexpr std::size_t STREAM_POINTS = 4096;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

}  // namespace

void SdlCanvas::Stream::reserve() {
    ops.reserve(STREAM_OPS);
    chars.reserve(STREAM_CHARS);
    points.reserve(STREAM_POINTS);
}

void SdlCanvas::Stream::clear() {
    ops.clear();
    chars.clear();
    points.clear();
    whole = true;
}

bool SdlCanvas::defer(Op& op, std::string_view t, const Point* pts, int n) {
    if (!skip_identical_ || !cur_.whole) return false;
    const std::size_t len = op.kind == OpKind::text      ? t.size()
                            : op.kind == OpKind::polygon ? static_cast<std::size_t>(std::max(n, 0))
                                                         : 0;
    const bool room = cur_.ops.size() < STREAM_OPS &&
                      (op.kind != OpKind::text || cur_.chars.size() + len <= STREAM_CHARS) &&
                      (op.kind != OpKind::polygon || cur_.points.size() + len <= STREAM_POINTS);
    if (!room) {
        // What was recorded is drawn now, and the rest of the frame call by call.
        settle();
        cur_.whole = false;
        matching_ = false;
        return false;
    }
    if (op.kind == OpKind::text) {
        op.at = static_cast<std::uint32_t>(cur_.chars.size());
        cur_.chars.insert(cur_.chars.end(), t.begin(), t.end());
    } else if (op.kind == OpKind::polygon) {
        op.at = static_cast<std::uint32_t>(cur_.points.size());
        cur_.points.insert(cur_.points.end(), pts, pts + len);
    }
    op.len = static_cast<std::uint32_t>(len);
    cur_.ops.push_back(op);
    if (matching_) {
        matching_ = pos_ < prev_.ops.size() && prev_.ops[pos_] == op &&
                    (op.kind == OpKind::text      ? std::equal(t.begin(), t.end(), prev_.chars.begin() + op.at)
                     : op.kind == OpKind::polygon ? std::equal(pts, pts + len, prev_.points.begin() + op.at)
                                                  : true);
        ++pos_;
    }
    return true;
}

void SdlCanvas::settle() {
    const std::size_t n = cur_.ops.size();
    if (drawn_ >= n) return;
    if (drawn_ == 0 && matching_ && pos_ == prev_.ops.size() && synced_ && prev_.whole) {
        // The last frame again: the frame already holds it.
        drawn_ = n;
        return;
    }
    const std::size_t from = drawn_;
    drawn_ = n;
    for (std::size_t i = from; i < n; ++i) replay(cur_.ops[i]);
}

void SdlCanvas::replay(const Op& op) {
    switch (op.kind) {
        case OpKind::fill: synced_ = draw_fill(op.col); break;
        case OpKind::fill_rect: draw_fill_rect(op.a, op.b, op.c, op.d, op.col); break;
        case OpKind::fill_circle: draw_fill_circle(op.a, op.b, op.c, op.col); break;
        case OpKind::circle: draw_circle(op.a, op.b, op.c, op.d, op.col); break;
        case OpKind::polygon: draw_polygon(cur_.points.data() + op.at, static_cast<int>(op.len), op.col); break;
        case OpKind::blend_ring: draw_blend_ring(op.a, op.b, op.c, op.d, op.col, op.e); break;
        case OpKind::dim: draw_dim(op.col, op.a); break;
        case OpKind::text:
            draw_text(std::string_view(cur_.chars.data() + op.at, op.len), std::bit_cast<double>(op.x),
                      std::bit_cast<double>(op.y), op.col, static_cast<FontId>(op.font));
            break;
    }
}

void SdlCanvas::fill(Colour c) {
    if (!skip_identical_) {
        draw_fill(c);
        return;
    }
    // A fill begins a frame; what the frame's pixels hold is what the next is compared with.
    // None of the last frame drawn: they still hold the frame before it (prev_). Part of it
    // drawn: they hold that part, and the rest, which this fill would wipe, is never drawn.
    if (drawn_ > 0 && cur_.whole) {
        cur_.ops.resize(drawn_);
        if (synced_) {
            std::swap(cur_, prev_);
        } else {
            prev_.whole = false;
        }
    } else if (!cur_.whole) {
        prev_.whole = false;
    }
    cur_.clear();
    Op op;
    op.kind = OpKind::fill;
    op.col = c;
    cur_.ops.push_back(op);
    drawn_ = 0;
    matching_ = synced_ && prev_.whole && !prev_.ops.empty() && prev_.ops.front() == op;
    pos_ = 1;
}

void SdlCanvas::fill_rect(int x, int y, int w, int h, Colour c) {
    Op op;
    op.kind = OpKind::fill_rect;
    op.a = x, op.b = y, op.c = w, op.d = h, op.col = c;
    if (!defer(op)) draw_fill_rect(x, y, w, h, c);
}

void SdlCanvas::fill_circle(int cx, int cy, int r, Colour c) {
    Op op;
    op.kind = OpKind::fill_circle;
    op.a = cx, op.b = cy, op.c = r, op.col = c;
    if (!defer(op)) draw_fill_circle(cx, cy, r, c);
}

void SdlCanvas::circle(int cx, int cy, int r, int width, Colour c) {
    Op op;
    op.kind = OpKind::circle;
    op.a = cx, op.b = cy, op.c = r, op.d = width, op.col = c;
    if (!defer(op)) draw_circle(cx, cy, r, width, c);
}

void SdlCanvas::polygon(const Point* pts, int n, Colour c) {
    Op op;
    op.kind = OpKind::polygon;
    op.col = c;
    if (!defer(op, {}, pts, n)) draw_polygon(pts, n, c);
}

void SdlCanvas::blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) {
    Op op;
    op.kind = OpKind::blend_ring;
    op.a = cx, op.b = cy, op.c = r, op.d = width, op.e = alpha, op.col = c;
    if (!defer(op)) draw_blend_ring(cx, cy, r, width, c, alpha);
}

void SdlCanvas::dim(Colour c, int alpha) {
    Op op;
    op.kind = OpKind::dim;
    op.a = alpha, op.col = c;
    if (!defer(op)) draw_dim(c, alpha);
}

void SdlCanvas::text(std::string_view t, double x, double y, Colour c, FontId f) {
    Op op;
    op.kind = OpKind::text;
    op.font = static_cast<std::uint8_t>(f);
    op.x = bits(x), op.y = bits(y), op.col = c;
    if (!defer(op, t)) draw_text(t, x, y, c, f);
}

}  // namespace brakka
