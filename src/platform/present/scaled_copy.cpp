#include "platform/present/scaled_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/draw/frame_surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brakka {

namespace {

constexpr int MAX_BLOCK = 4;  // the largest scale whose rows are written together
constexpr int CHUNK = 8;      // frame pixels compared and written at a time

inline const Uint32* row_in(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<long>(y) * s->pitch);
}

// One run of a frame row widened s times into the first row of its blocks, then copied below.
template <int S>
void put_plain(const Uint32* in, Uint32* const* out, int i, int m) {
    Uint32* o = out[0] + i * S;
    for (int j = 0; j < m; ++j)
        for (int q = 0; q < S; ++q) o[j * S + q] = in[i + j];
    for (int k = 1; k < S; ++k) std::memcpy(out[k] + i * S, o, static_cast<std::size_t>(m) * S * sizeof(Uint32));
}

// Frame pixels [i, i + m) written s-fold to each of the s window rows of their blocks.
void put(const Uint32* in, Uint32* const* out, int i, int m, int s) {
#if defined(__SSE2__)
    // A zoomed window is several times the cache: its rows are streamed to memory, past the
    // cache and without reading the lines first. Each vector goes to all s rows while in hand.
    bool aligned = s == 2 || s == 4;
    for (int k = 0; k < s && aligned; ++k) aligned = reinterpret_cast<std::uintptr_t>(out[k] + i * s) % 16 == 0;
    if (aligned) {
        const int whole = m - m % 4;
        for (int h = i; h < i + whole; h += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + h));
            if (s == 2) {
                const __m128i lo = _mm_unpacklo_epi32(a, a), hi = _mm_unpackhi_epi32(a, a);
                for (int k = 0; k < 2; ++k) {
                    auto* o = reinterpret_cast<__m128i*>(out[k] + h * 2);
                    _mm_stream_si128(o, lo);
                    _mm_stream_si128(o + 1, hi);
                }
            } else {
                const __m128i p0 = _mm_shuffle_epi32(a, 0x00), p1 = _mm_shuffle_epi32(a, 0x55);
                const __m128i p2 = _mm_shuffle_epi32(a, 0xAA), p3 = _mm_shuffle_epi32(a, 0xFF);
                for (int k = 0; k < 4; ++k) {
                    auto* o = reinterpret_cast<__m128i*>(out[k] + h * 4);
                    _mm_stream_si128(o, p0);
                    _mm_stream_si128(o + 1, p1);
                    _mm_stream_si128(o + 2, p2);
                    _mm_stream_si128(o + 3, p3);
                }
            }
        }
        i += whole;
        m -= whole;
        if (m == 0) return;
    }
#endif
    switch (s) {
        case 1: put_plain<1>(in, out, i, m); break;
        case 2: put_plain<2>(in, out, i, m); break;
        case 3: put_plain<3>(in, out, i, m); break;
        default: put_plain<4>(in, out, i, m); break;
    }
}

}  // namespace

SDL_Rect scale_place(const SDL_Surface* frame, SDL_Surface* window, SDL_Rect r, int s, Uint32* last) {
    if (!frame || !window || s < 1) return {0, 0, 0, 0};
    // Only whole blocks: a window briefly narrower than the frame's copy loses the part past it.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min({r.x + r.w, frame->w, window->w / s});
    const int y1 = std::min({r.y + r.h, frame->h, window->h / s});
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    const int n = x1 - x0;
    Uint32* rows[MAX_BLOCK] = {};
    for (int y = y0; y < y1; ++y) {
        const Uint32* in = row_in(frame, y) + x0;
        Uint32* was = last ? last + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame->w) + x0 : nullptr;
        if (s > MAX_BLOCK) {
            // No block this large is ever asked for by the zoom; kept simple.
            Uint32* out = row_of(window, y * s) + x0 * s;
            for (int i = 0; i < n; ++i) std::fill(out + i * s, out + (i + 1) * s, in[i]);
            for (int k = 1; k < s; ++k)
                std::memcpy(row_of(window, y * s + k) + x0 * s, out, static_cast<std::size_t>(n) * s * sizeof(Uint32));
            if (was) std::memcpy(was, in, static_cast<std::size_t>(n) * sizeof(Uint32));
            continue;
        }
        for (int k = 0; k < s; ++k) rows[k] = row_of(window, y * s + k) + x0 * s;
        if (!was) {
            put(in, rows, 0, n, s);
            continue;
        }
        // Most of a busy frame's changed tiles still hold most of their pixels: a chunk that
        // equals what was copied last time is already on the window. Runs of chunks that
        // differ are written together.
        auto differs = [&](int i) {
            Uint32 diff = 0;
            for (int j = i; j < std::min(i + CHUNK, n); ++j) diff |= in[j] ^ was[j];
            return diff != 0;
        };
        for (int i = 0; i < n;) {
            if (!differs(i)) {
                i += CHUNK;
                continue;
            }
            int end = i + CHUNK;
            while (end < n && differs(end)) end += CHUNK;
            end = std::min(end, n);
            std::memcpy(was + i, in + i, static_cast<std::size_t>(end - i) * sizeof(Uint32));
            put(in, rows, i, end - i, s);
            i = end;
        }
    }
#if defined(__SSE2__)
    _mm_sfence();  // the streamed rows are in memory before the window is sent
#endif
    return {x0 * s, y0 * s, n * s, (y1 - y0) * s};
}

void black_edges(SDL_Surface* window, int frame_w, int frame_h, int s) {
    if (!window) return;
    const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
    const int w = std::min(frame_w * s, window->w), h = std::min(frame_h * s, window->h);
    if (w < window->w) {
        SDL_Rect right{w, 0, window->w - w, window->h};
        SDL_FillRect(window, &right, black);
    }
    if (h < window->h) {
        SDL_Rect bottom{0, h, w, window->h - h};
        SDL_FillRect(window, &bottom, black);
    }
}

}  // namespace brakka
