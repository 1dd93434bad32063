/*
 * Paints shapes and text onto one surface of 32-bit pixels, either the window's or an offscreen
 * one it frees itself. Full fills, rectangles and text go through SDL calls, while circles, rings,
 * outlines and dimming write pixels directly between lock() and unlock(). The small writers
 * underneath neither lock nor test for a null surface, so they rely on their caller having done
 * both. A resize can replace the surface, so a pointer to it must not be kept across one.
 */
#include "app/platform_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/numbers.h"

namespace brakka {

namespace {

SDL_Surface* make_offscreen(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
}

// Long runs of coordinates are clamped first, so no loop below ever walks billions of pixels.
constexpr long long FAR = 1 << 20;

}  // namespace

// The window keeps ownership of its surface, so owns_surface_ stays false here. The FontSet is
// held by reference and has to outlive the canvas.
SdlCanvas::SdlCanvas(SDL_Window* window, FontSet& fonts) : window_(window), fonts_(fonts) {
    surface_ = SDL_GetWindowSurface(window_);
}

SdlCanvas::SdlCanvas(int w, int h, FontSet& fonts) : fonts_(fonts) {
    surface_ = make_offscreen(w, h);
    owns_surface_ = true;
}

SdlCanvas::~SdlCanvas() {
    if (owns_surface_ && surface_) SDL_FreeSurface(surface_);
}

void SdlCanvas::resize(int w, int h) {
    if (owns_surface_) {
        SDL_Surface* s = make_offscreen(w, h);
        // Create first, free after: if the new surface fails, the canvas goes on with the old one
        // at its old size.
        if (s) {
            SDL_FreeSurface(surface_);
            surface_ = s;
        }
    } else {
        // The old window surface is invalid after a resize: fetch the new one.
        surface_ = SDL_GetWindowSurface(window_);
    }
}

Uint32 SdlCanvas::map(Colour c) const {
    // Clamping comes before the narrowing cast, which would otherwise wrap: 300 gives 255 here,
    // not 44.
    return SDL_MapRGB(surface_->format, static_cast<Uint8>(std::clamp(c.r, 0, 255)),
                      static_cast<Uint8>(std::clamp(c.g, 0, 255)), static_cast<Uint8>(std::clamp(c.b, 0, 255)));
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

// Both ends are included. On a surface 100 wide, -5 to 3 becomes 0 to 3, while 120 to 130 becomes
// 120 to 99 and is dropped.
void SdlCanvas::span(int y, int x0, int x1, Uint32 px) {
    if (y < 0 || y >= surface_->h) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface_->w - 1);
    if (x0 > x1) return;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + static_cast<long>(y) * surface_->pitch);
    std::fill(row + x0, row + x1 + 1, px);
}

Uint32 SdlCanvas::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + static_cast<long>(y) * surface_->pitch);
    return row[x];
}

Colour SdlCanvas::pixel_colour(int x, int y) const {
    Uint8 r = 0, g = 0, b = 0;
    if (surface_) SDL_GetRGB(pixel(x, y), surface_->format, &r, &g, &b);
    return {r, g, b};
}

void SdlCanvas::fill(Colour c) {
    if (!surface_) return;
    SDL_FillRect(surface_, nullptr, map(c));
}

void SdlCanvas::fill_rect(int x, int y, int w, int h, Colour c) {
    if (!surface_ || w <= 0 || h <= 0) return;
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(surface_, &r, map(c));
}

void SdlCanvas::fill_circle(int cx, int cy, int r, Colour c) {
    if (!surface_ || r < 0) return;
    if (cx + r < 0 || cy + r < 0 || cx - r >= surface_->w || cy - r >= surface_->h) return;
    if (!lock()) return;
    const Uint32 px = map(c);
    const long long rr = static_cast<long long>(r) * r;
    // Only rows on the surface are walked: with cy = 2 and r = 10, dy starts at -2, which is row
    // 0. Keeping dy within ±r also keeps the root below from going negative.
    const int y0 = std::max(-r, -cy), y1 = std::min(r, surface_->h - 1 - cy);
    for (int dy = y0; dy <= y1; ++dy) {
        // The root is cut to whole pixels: r = 5 and dy = 3 give half = 4, a run of nine. Squares
        // are taken in 64 bits, as r * r overflows int from 46341 on.
        const int half = static_cast<int>(std::sqrt(static_cast<double>(rr - static_cast<long long>(dy) * dy)));
        span(cy + dy, cx - half, cx + half, px);
    }
    unlock();
}

void SdlCanvas::circle(int cx, int cy, int r, int width, Colour c) {
    if (!surface_ || r < 0 || width <= 0) return;
    // No hole is left at this width, so a disc is drawn. This comes before lock() because
    // fill_circle() locks for itself.
    if (width >= r) {
        fill_circle(cx, cy, r, c);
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
        if (dy2 >= inner) {
            span(cy + dy, cx - ho, cx + ho, px);
        } else {
            // Pixels strictly outside the inner radius: a ring `width` pixels thick.
            const int hi = static_cast<int>(std::sqrt(inner - dy2 - 1e-9));
            // The tiny amount taken off under the root makes an exact root round down. For r = 5
            // and width = 2 the middle row has ho = 5 and hi = 2, so columns 3 to 5 on either side
            // are painted and the five between are left alone.
            span(cy + dy, cx - ho, cx - hi - 1, px);
            span(cy + dy, cx + hi + 1, cx + ho, px);
        }
    }
    unlock();
}

void SdlCanvas::line(int x0, int y0, int x1, int y1, Uint32 px) {
    // Clamp far-off ends so the walk stays short; a clamped line keeps its on-screen part roughly.
    auto clampc = [](int v) { return static_cast<int>(std::clamp<long long>(v, -FAR, FAR)); };
    x0 = clampc(x0); y0 = clampc(y0); x1 = clampc(x1); y1 = clampc(y1);
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's walk, in integers only. From (0, 0) to (3, 1) err starts at 2 and the pixels are
    // (0, 0), (1, 0), (2, 1), (3, 1).
    int err = dx + dy;
    for (;;) {
        put(x0, y0, px);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the error from before either step, so one pass can move in x and y
        // together.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// Draws the closed outline and fills nothing. One lock covers all edges, since line() and put()
// write straight to memory.
void SdlCanvas::polygon(const Point* pts, int n, Colour c) {
    if (!surface_ || n < 2) return;
    if (!lock()) return;
    const Uint32 px = map(c);
    for (int i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        line(a.x, a.y, b.x, b.y, px);
    }
    unlock();
}

void SdlCanvas::blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) {
    // Blended straight onto the frame: the same result as a transparent layer holding the ring.
    if (!surface_ || r < 0 || width <= 0 || alpha <= 0) return;
    if (cx + r < 0 || cy + r < 0 || cx - r >= surface_->w || cy - r >= surface_->h) return;
    if (!lock()) return;
    const int a = std::min(alpha, 255);
    const SDL_PixelFormat* fmt = surface_->format;
    const double outer = static_cast<double>(r) * r;
    const int ri = std::max(0, r - width);
    // When the band reaches the centre, -1 lies below every dy2, so no row gets a gap and a full
    // disc is blended.
    const double inner = width >= r ? -1.0 : static_cast<double>(ri) * ri;
    auto blend_px = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + static_cast<long>(y) * surface_->pitch);
        Uint8 dr, dg, db;
        SDL_GetRGB(row[x], fmt, &dr, &dg, &db);
        // A weighted mean in whole numbers: 200 over 100 with a = 51 gives (200 * 51 + 100 * 204)
        // / 255 = 120. Nothing clamps c here, so its channels have to lie in 0 to 255.
        const int nr = (c.r * a + dr * (255 - a)) / 255;
        const int ng = (c.g * a + dg * (255 - a)) / 255;
        const int nb = (c.b * a + db * (255 - a)) / 255;
        row[x] = SDL_MapRGB(fmt, static_cast<Uint8>(nr), static_cast<Uint8>(ng), static_cast<Uint8>(nb));
    };
    const int y0 = std::max(-r, -cy), y1 = std::min(r, surface_->h - 1 - cy);
    for (int dy = y0; dy <= y1; ++dy) {
        const double dy2 = static_cast<double>(dy) * dy;
        const int ho = static_cast<int>(std::sqrt(outer - dy2));
        int xa0 = cx - ho, xa1 = cx + ho, gap0 = 1, gap1 = 0;
        if (dy2 < inner) {
            const int hi = static_cast<int>(std::sqrt(inner - dy2 - 1e-9));
            gap0 = cx - hi;
            gap1 = cx + hi;
        }
        xa0 = std::max(xa0, 0);
        xa1 = std::min(xa1, surface_->w - 1);
        for (int x = xa0; x <= xa1; ++x) {
            if (x >= gap0 && x <= gap1) {
                // Jumps to the gap's last column, and the loop's own step then leaves it. Each
                // ring pixel is blended just once; a second pass would make the colour stronger.
                x = gap1;
                continue;
            }
            blend_px(x, cy + dy);
        }
    }
    unlock();
}

void SdlCanvas::dim(Colour c, int alpha) {
    if (!surface_ || alpha <= 0) return;
    if (!lock()) return;
    const int a = std::min(alpha, 255);
    const SDL_PixelFormat* fmt = surface_->format;
    if (fmt->BytesPerPixel == 4 && fmt->Rmask == 0x00ff0000 && fmt->Gmask == 0x0000ff00 && fmt->Bmask == 0x000000ff) {
        // The common XRGB/ARGB layout: blend channel by channel without unpacking.
        const Uint32 cr = static_cast<Uint32>(c.r * a), cg = static_cast<Uint32>(c.g * a), cb = static_cast<Uint32>(c.b * a);
        // The share of the old pixel that stays; at alpha 255 it is 0 and the screen becomes plain
        // c. With c's channels in 0 to 255, each sum is at most 255 * 255, so no result spills
        // into the neighbouring channel.
        const Uint32 keep = static_cast<Uint32>(255 - a);
        for (int y = 0; y < surface_->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + static_cast<long>(y) * surface_->pitch);
            for (int x = 0; x < surface_->w; ++x) {
                const Uint32 p = row[x];
                const Uint32 r = (cr + ((p >> 16) & 255) * keep) / 255;
                const Uint32 g = (cg + ((p >> 8) & 255) * keep) / 255;
                const Uint32 b = (cb + (p & 255) * keep) / 255;
                row[x] = (p & 0xff000000u) | (r << 16) | (g << 8) | b;
            }
        }
    } else {
        for (int y = 0; y < surface_->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + static_cast<long>(y) * surface_->pitch);
            for (int x = 0; x < surface_->w; ++x) {
                Uint8 dr, dg, db;
                SDL_GetRGB(row[x], fmt, &dr, &dg, &db);
                row[x] = SDL_MapRGB(fmt, static_cast<Uint8>((c.r * a + dr * (255 - a)) / 255),
                                    static_cast<Uint8>((c.g * a + dg * (255 - a)) / 255),
                                    static_cast<Uint8>((c.b * a + db * (255 - a)) / 255));
            }
        }
    }
    unlock();
}

void SdlCanvas::text(std::string_view t, double x, double y, Colour c, FontId f) {
    if (!surface_) return;
    // The surface belongs to the FontSet's cache, so it is not freed here and is used at once.
    // Null means empty text, no font or a failed rendering.
    SDL_Surface* s = fonts_.render(t, c, f);
    if (!s) return;
    SDL_Rect dst{to_pixel(x), to_pixel(y), s->w, s->h};
    if (dst.x >= surface_->w || dst.y >= surface_->h || dst.x + s->w <= 0 || dst.y + s->h <= 0) return;
    // SDL clips the text at the edges. No lock is held, as SDL does not allow blits on a locked
    // surface.
    SDL_BlitSurface(s, nullptr, surface_, &dst);
}

}  // namespace brakka
