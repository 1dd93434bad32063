/*
 * Copies part of a frame to the window with each pixel enlarged to an s × s block, and blackens
 * what the enlarged frame leaves uncovered. scale_place takes its rectangle in frame pixels and
 * returns the area written in window pixels, empty when nothing was. Both surfaces are addressed
 * as 32-bit pixels, and it takes no lock itself.
 */
#include "platform/scaled_copy.h"

#include <algorithm>
#include <cstring>

#include "platform/frame_surface.h"

namespace brakka {

namespace {

inline const Uint32* row_in(const SDL_Surface* s, int y) {
    // The pitch counts bytes, so the row offset is added before the cast to Uint32.
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<long>(y) * s->pitch);
}

// One frame row widened s times; fixed factors let the compiler unroll and vectorise.
template <int S>
void widen(const Uint32* in, Uint32* out, int n) {
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < S; ++k) out[i * S + k] = in[i];
}

}  // namespace

SDL_Rect scale_place(const SDL_Surface* frame, SDL_Surface* window, SDL_Rect r, int s) {
    if (!frame || !window || s < 1) return {0, 0, 0, 0};
    // Only whole blocks: a window briefly narrower than the frame's copy loses the part past it.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    // Dividing rounds down to whole blocks: a window 1283 wide at scale 2 takes 641 columns,
    // leaving its last pixel column to black_edges.
    const int x1 = std::min({r.x + r.w, frame->w, window->w / s});
    const int y1 = std::min({r.y + r.h, frame->h, window->h / s});
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    const int n = x1 - x0;
    const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(s) * sizeof(Uint32);
    for (int y = y0; y < y1; ++y) {
        const Uint32* in = row_in(frame, y) + x0;
        Uint32* out = row_of(window, y * s) + x0 * s;
        switch (s) {
            case 1: std::memcpy(out, in, bytes); break;
            case 2: widen<2>(in, out, n); break;
            case 3: widen<3>(in, out, n); break;
            case 4: widen<4>(in, out, n); break;
            default:
                for (int i = 0; i < n; ++i) std::fill(out + i * s, out + (i + 1) * s, in[i]);
                break;
        }
        // The first window row of the block is finished, so the other s - 1 rows are plain copies
        // of it.
        for (int k = 1; k < s; ++k) std::memcpy(row_of(window, y * s + k) + x0 * s, out, bytes);
    }
    return {x0 * s, y0 * s, n * s, (y1 - y0) * s};
}

void black_edges(SDL_Surface* window, int frame_w, int frame_h, int s) {
    if (!window) return;
    const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
    const int w = std::min(frame_w * s, window->w), h = std::min(frame_h * s, window->h);
    if (w < window->w) {
        // This strip runs the full height and takes the corner, so the bottom one stops at w and
        // no pixel is filled twice.
        SDL_Rect right{w, 0, window->w - w, window->h};
        SDL_FillRect(window, &right, black);
    }
    if (h < window->h) {
        SDL_Rect bottom{0, h, w, window->h - h};
        SDL_FillRect(window, &bottom, black);
    }
}

}  // namespace brakka
