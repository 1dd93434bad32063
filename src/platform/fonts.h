#pragma once
// The four fonts and the cache of rendered text.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/canvas.h"

namespace brakka {

const unsigned char* embedded_font_data();
std::size_t embedded_font_size();

// Point size used for a nominal size, chosen so each font's line skip fits the layouts'
// line steps (16 px for FONT_XS, 18 for FONT_S, 22 for FONT).
int point_size_for(int nominal);
inline constexpr std::array<int, 4> NOMINAL_SIZES = {14, 18, 24, 36};

class FontSet {
public:
    // Opens the embedded face, or the system's bold "lucidaconsole" when that fails.
    // force_fallback skips the embedded face (used to test the fallback path).
    explicit FontSet(bool force_fallback = false);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    TTF_Font* font(FontId f) const { return fonts_[static_cast<std::size_t>(f)]; }
    bool using_fallback() const { return fallback_; }
    bool ok() const;

    // The part of a rendered text that has any coverage; the rest of its surface is clear.
    struct Ink {
        int x = 0, y = 0, w = 0, h = 0;
    };

    // A rendered text surface from the cache, or rendered now; null for an empty text. When
    // `ink` is given it receives the covered part of the surface.
    SDL_Surface* render(std::string_view text, Colour c, FontId f, Ink* ink = nullptr);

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

    std::array<TTF_Font*, 4> fonts_{};
    std::array<SDL_RWops*, 4> rw_{};
    bool fallback_ = false;
    std::vector<Slot> slots_;
    std::vector<int> table_;
    int head_ = -1, tail_ = -1;
    std::size_t used_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace brakka
