#include "platform/draw/sdl_canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/numbers.h"

namespace brakka {

namespace {

// Long runs of coordinates are clamped first, so no loop below ever walks billions of pixels.
constexpr long long FAR = 1 << 20;

// Places drawn since the last fill; more than these and the next fill clears everything.
constexpr std::size_t DIRTY_CAPACITY = 32768;
// Rows of the per-row spans made room for at construction (a 4K frame); a taller frame makes
// room once when it is first dimmed.
constexpr std::size_t ROWS_RESERVED = 2160;
// Clearing a place costs its pixels plus this many pixels' worth per row it spans.
constexpr long long ROW_CHARGE = 8;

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

}  // namespace

void SdlCanvas::reserve() {
    dirty_.reserve(DIRTY_CAPACITY);
    row_lo_.reserve(ROWS_RESERVED);
    row_hi_.reserve(ROWS_RESERVED);
}

void SdlCanvas::changed_anew(const SDL_Surface* frame) {
    if (frame) changed_.reset(frame->w, frame->h);
}

SdlCanvas::SdlCanvas(SDL_Window* window, FontSet& fonts) : fonts_(fonts) {
    changed_anew(frame_.use_window(window));
    reserve();
}

SdlCanvas::SdlCanvas(SDL_Surface* frame, FontSet& fonts) : fonts_(fonts) {
    changed_anew(frame_.use_frame(frame));
    reserve();
}

SdlCanvas::SdlCanvas(int w, int h, FontSet& fonts) : fonts_(fonts) {
    changed_anew(frame_.make_own(w, h));
    reserve();
}

SdlCanvas::~SdlCanvas() {
    if (frame_.is_callers()) flush();
}

void SdlCanvas::flush() {
    settle();
    frame_.copy_to_frame();
}

void SdlCanvas::resize(int w, int h) {
    settle();  // into the frame being replaced, as it would have been drawn
    dirty_all_ = true;
    calls_.forget();
    changed_anew(frame_.resize(w, h));
}

void SdlCanvas::set_scale(int s) {
    settle();
    dirty_all_ = true;
    calls_.forget();
    changed_anew(frame_.set_scale(s));
}

void SdlCanvas::borrow_frames(FrameMemory* m) {
    settle();
    dirty_all_ = true;
    calls_.forget();
    changed_anew(frame_.borrow_from(m));
}

void SdlCanvas::use_frame(SDL_Surface* frame) {
    settle();
    dirty_all_ = true;
    calls_.forget();
    changed_anew(frame_.use_frame(frame));
}

Uint32 SdlCanvas::map(Colour c) const {
    const Uint8 r = static_cast<Uint8>(std::clamp(c.r, 0, 255));
    const Uint8 g = static_cast<Uint8>(std::clamp(c.g, 0, 255));
    const Uint8 b = static_cast<Uint8>(std::clamp(c.b, 0, 255));
    const SDL_PixelFormat* f = surf()->format;
    if (f->palette) return SDL_MapRGB(f, r, g, b);
    // SDL_MapRGB's own formula for direct-colour formats, without the call.
    return static_cast<Uint32>(r >> f->Rloss) << f->Rshift | static_cast<Uint32>(g >> f->Gloss) << f->Gshift |
           static_cast<Uint32>(b >> f->Bloss) << f->Bshift | f->Amask;
}

void SdlCanvas::mark(long long x, long long y, long long w, long long h) {
    if (!surf()) return;
    const long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    const long long x1 = std::min(x + w, static_cast<long long>(surf()->w));
    const long long y1 = std::min(y + h, static_cast<long long>(surf()->h));
    if (x0 >= x1 || y0 >= y1) return;
    changed_.add(x0, y0, x1 - x0, y1 - y0);
    if (dirty_all_) return;
    dirty_cost_ += (x1 - x0 + ROW_CHARGE) * (y1 - y0);
    // Past half the frame, or out of room: the next fill clears everything.
    if (dirty_.size() == DIRTY_CAPACITY || dirty_cost_ > static_cast<long long>(surf()->w) * surf()->h / 2) {
        dirty_all_ = true;
        return;
    }
    dirty_.push_back(SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                              static_cast<int>(y1 - y0)});
}

void SdlCanvas::clear_all(Uint32 px) {
    for (int y = 0; y < surf()->h; ++y) {
        Uint32* row = row_of(surf(), y);
        std::fill(row, row + surf()->w, px);
    }
}

void SdlCanvas::put(int x, int y, Uint32 px) {
    if (x < 0 || y < 0 || x >= surf()->w || y >= surf()->h) return;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf()->pixels) + static_cast<long>(y) * surf()->pitch);
    row[x] = px;
}

void SdlCanvas::span(int y, int x0, int x1, Uint32 px) {
    if (y < 0 || y >= surf()->h) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surf()->w - 1);
    if (x0 > x1) return;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf()->pixels) + static_cast<long>(y) * surf()->pitch);
    std::fill(row + x0, row + x1 + 1, px);
}

Uint32 SdlCanvas::pixel(int x, int y) {
    settle();
    if (!surf() || x < 0 || y < 0 || x >= surf()->w || y >= surf()->h) return 0;
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surf()->pixels) + static_cast<long>(y) * surf()->pitch);
    return row[x];
}

Colour SdlCanvas::pixel_colour(int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    if (surf()) SDL_GetRGB(pixel(x, y), surf()->format, &r, &g, &b);
    return {r, g, b};
}

bool SdlCanvas::draw_fill(Colour c) {
    if (!lock()) return false;
    const Uint32 px = map(c);
    const bool known = partial_clear_ && !dirty_all_ && px == clear_px_ && cleared_ == surf() &&
                       cleared_w_ == surf()->w && cleared_h_ == surf()->h;
    if (known) {
        // Every pixel outside the places drawn since the last fill still holds this colour.
        for (const SDL_Rect& r : dirty_) {
            changed_.add(r.x, r.y, r.w, r.h);
            for (int y = r.y; y < r.y + r.h; ++y) {
                Uint32* row = row_of(surf(), y);
                std::fill(row + r.x, row + r.x + r.w, px);
            }
        }
    } else {
        clear_all(px);
        changed_.add_all();
    }
    unlock();
    dirty_.clear();
    dirty_cost_ = 0;
    dirty_all_ = false;
    clear_px_ = px;
    cleared_ = surf();
    cleared_w_ = surf()->w;
    cleared_h_ = surf()->h;
    return true;
}

void SdlCanvas::draw_fill_rect(int x, int y, int w, int h, Colour c) {
    if (!target() || w <= 0 || h <= 0) return;
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(surf(), &r, map(c));
    mark(x, y, w, h);
}

void SdlCanvas::draw_fill_circle(int cx, int cy, int r, Colour c) {
    if (!target() || r < 0) return;
    if (cx + r < 0 || cy + r < 0 || cx - r >= surf()->w || cy - r >= surf()->h) return;
    if (!lock()) return;
    const Uint32 px = map(c);
    const int y0 = std::max(-r, -cy), y1 = std::min(r, surf()->h - 1 - cy);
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
    if (!target() || r < 0 || width <= 0) return;
    if (width >= r) {
        draw_fill_circle(cx, cy, r, c);
        return;
    }
    if (cx + r < 0 || cy + r < 0 || cx - r >= surf()->w || cy - r >= surf()->h) return;
    if (!lock()) return;
    const Uint32 px = map(c);
    const double outer = static_cast<double>(r) * r;
    const int ri = r - width;
    const double inner = static_cast<double>(ri) * ri;
    const int y0 = std::max(-r, -cy), y1 = std::min(r, surf()->h - 1 - cy);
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
    if (!target() || n < 2) return;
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

void SdlCanvas::draw_blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) {
    // Blended straight onto the frame: the same pixels as a transparent layer holding the ring.
    if (!target() || r < 0 || width <= 0 || alpha <= 0) return;
    if (cx + r < 0 || cy + r < 0 || cx - r >= surf()->w || cy - r >= surf()->h) return;
    const int a = std::min(alpha, 255);
    const LayerBlend* t = blends_.get(surf()->format, c, a);
    // Without a table SDL blends a real layer, clipped to the frame, after the ring is laid out.
    const int bx0 = std::max(cx - r, 0), by0 = std::max(cy - r, 0);
    SDL_Surface* layer = nullptr;
    if (!t) {
        layer = make_offscreen(std::min(cx + r, surf()->w - 1) - bx0 + 1, std::min(cy + r, surf()->h - 1) - by0 + 1);
        if (!layer) return;
        SDL_FillRect(layer, nullptr, 0);
        SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
    } else if (!lock()) {
        return;
    }
    const std::optional<LayerOp> op = t ? std::optional<LayerOp>(std::in_place, *t, surf()->format) : std::nullopt;
    const Uint32 lp = layer_px(c, a);
    const double outer = static_cast<double>(r) * r;
    const int ri = std::max(0, r - width);
    const double inner = width >= r ? -1.0 : static_cast<double>(ri) * ri;
    // One pixel of the ring: blended on the frame by the table, or laid in the layer SDL blends.
    auto ring_px = [&](int x, int y) {
        if (op) {
            Uint32& p = row_of(surf(), y)[x];
            p = op->px(p);
        } else {
            row_of(layer, y - by0)[x - bx0] = lp;
        }
    };
    const int y0 = std::max(-r, -cy), y1 = std::min(r, surf()->h - 1 - cy);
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
        xa1 = std::min(xa1, surf()->w - 1);
        for (int x = xa0; x <= xa1; ++x) {
            if (x >= gap0 && x <= gap1) {
                x = gap1;
                continue;
            }
            ring_px(x, cy + dy);
        }
    }
    if (layer) {
        SDL_Rect at{bx0, by0, layer->w, layer->h};
        SDL_BlitSurface(layer, nullptr, surf(), &at);
        SDL_FreeSurface(layer);
    } else {
        unlock();
    }
    mark(static_cast<long long>(cx) - r, static_cast<long long>(cy) - r, 2LL * r + 1, 2LL * r + 1);
}

void SdlCanvas::draw_dim(Colour c, int alpha) {
    if (!target() || alpha <= 0) return;
    const int a = std::min(alpha, 255);
    const int w = surf()->w, h = surf()->h;
    const LayerBlend* t = blends_.get(surf()->format, c, a);
    if (!t) {
        // No table for this format: SDL blends the real layer.
        if (SDL_Surface* layer = make_offscreen(w, h)) {
            SDL_FillRect(layer, nullptr, layer_px(c, a));
            SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(layer, nullptr, surf(), nullptr);
            SDL_FreeSurface(layer);
        }
        dirty_all_ = true;
        dimmed_changed();
        return;
    }
    if (!lock()) return;
    const LayerOp op(*t, surf()->format);
    const bool known = partial_clear_ && !dirty_all_ && cleared_ == surf() && cleared_w_ == w && cleared_h_ == h;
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
            if (row_hi_[i] >= row_lo_[i]) op.run(row_of(surf(), y) + row_lo_[i], row_hi_[i] - row_lo_[i] + 1);
        }
    } else {
        for (int y = 0; y < h; ++y) op.run(row_of(surf(), y), w);
        dirty_all_ = true;  // every pixel may have changed
    }
    dimmed_changed();
    unlock();
}

// Dimming changed the drawn places, or, when it had to dim everything, the whole frame.
void SdlCanvas::dimmed_changed() {
    if (dirty_all_) {
        changed_.add_all();
        return;
    }
    for (const SDL_Rect& r : dirty_) changed_.add(r.x, r.y, r.w, r.h);
}

void SdlCanvas::draw_text(std::string_view t, double x, double y, Colour c, FontId f) {
    if (!target()) return;
    TextCache::Ink ink;
    SDL_Surface* s = fonts_.render(t, c, f, &ink);
    if (!s || ink.w <= 0 || ink.h <= 0) return;
    // Only the inked part of the text is copied: the rest is clear and would change nothing.
    const long long left = static_cast<long long>(to_pixel(x)) + ink.x;
    const long long top = static_cast<long long>(to_pixel(y)) + ink.y;
    const long long x0 = std::max(left, 0LL), y0 = std::max(top, 0LL);
    const long long x1 = std::min(left + ink.w, static_cast<long long>(surf()->w));
    const long long y1 = std::min(top + ink.h, static_cast<long long>(surf()->h));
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
    if (plain && fast_text_allowed_ && text_blit_.matches_sdl(surf()->format) && lock()) {
        blit_text(s, sx, sy, surf(), static_cast<int>(x0), static_cast<int>(y0), w, h);
        unlock();
    } else {
        SDL_Rect src{sx, sy, w, h};
        SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), w, h};
        SDL_BlitSurface(s, &src, surf(), &dst);
    }
    mark(x0, y0, w, h);
}

// The recorded frames.

namespace {

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

}  // namespace

bool SdlCanvas::defer(Op& op, std::string_view t, const Point* pts, int n) {
    if (!skip_identical_ || !calls_.recording()) return false;
    if (calls_.record(op, t, pts, n)) return true;
    // What was recorded is drawn now, and the rest of the frame call by call.
    settle();
    calls_.give_up();
    return false;
}

void SdlCanvas::settle() {
    const auto [from, to] = calls_.take_pending();
    for (std::size_t i = from; i < to; ++i) replay(calls_.op(i));
}

void SdlCanvas::replay(const Op& op) {
    switch (op.kind) {
        case OpKind::fill: calls_.filled(draw_fill(op.col)); break;
        case OpKind::fill_rect: draw_fill_rect(op.a, op.b, op.c, op.d, op.col); break;
        case OpKind::fill_circle: draw_fill_circle(op.a, op.b, op.c, op.col); break;
        case OpKind::circle: draw_circle(op.a, op.b, op.c, op.d, op.col); break;
        case OpKind::polygon: draw_polygon(calls_.points_of(op), static_cast<int>(op.len), op.col); break;
        case OpKind::blend_ring: draw_blend_ring(op.a, op.b, op.c, op.d, op.col, op.e); break;
        case OpKind::dim: draw_dim(op.col, op.a); break;
        case OpKind::text:
            draw_text(calls_.text_of(op), std::bit_cast<double>(op.x),
                      std::bit_cast<double>(op.y), op.col, static_cast<FontId>(op.font));
            break;
    }
}

void SdlCanvas::fill(Colour c) {
    if (!skip_identical_) {
        draw_fill(c);
        return;
    }
    calls_.begin(c);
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
