#pragma once
// Rendered texts kept by font, colour and text, so a text drawn every frame is rendered once.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/canvas.h"

namespace brakka {

class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The part of a rendered text that has any coverage; the rest of its surface is clear.
    struct Ink {
        int x = 0, y = 0, w = 0, h = 0;
    };

    // The text as `font` (the face of f) renders it in colour c, from the cache or rendered
    // now; null for an empty text or no font. When `ink` is given it receives the covered part
    // of the surface.
    SDL_Surface* render(TTF_Font* font, std::string_view text, Colour c, FontId f, Ink* ink = nullptr);

    std::uint64_t hits = 0, misses = 0;

    static constexpr std::size_t CAPACITY = 2048;
    // The cached surfaces' pixels stay under this many bytes: a long run shows ever new texts
    // (scores, timers), and without it the cache would grow to CAPACITY of them.
    static constexpr std::size_t BYTE_BUDGET = 6u << 20;
    std::size_t cached_bytes() const { return bytes_; }

private:
    // A bounded LRU in storage made once: a cache miss during play allocates nothing of ours
    // (only the rendered surface itself), so a frame that draws a changed score stays
    // allocation-free. Slots are linked most recent first; the table maps hashes to slots by
    // linear probing.
    struct Slot {
        std::string text;  // capacity kept across reuse
        std::uint64_t key = 0;
        std::uint32_t colour_font = 0;
        SDL_Surface* surface = nullptr;
        Ink ink;
        int prev = -1, next = -1;
    };
    static constexpr std::size_t TABLE = 2 * CAPACITY;  // a power of two
    static constexpr int EMPTY = -1;

    int find_slot(std::uint64_t key, std::uint32_t cf, std::string_view text) const;
    void table_insert(int slot);
    void table_erase(int slot);
    void unlink(int slot);
    void push_front(int slot);
    void push_back(int slot);
    void drop_surface(int slot);  // frees its surface and takes it out of the table

    std::vector<Slot> slots_;
    std::vector<int> table_;
    int head_ = -1, tail_ = -1;
    std::size_t used_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace brakka
