#pragma once
// The four fonts, and the cache of the texts rendered with them.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "base/canvas.h"
#include "platform/text/text_cache.h"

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

    // A rendered text surface from the cache, or rendered now; null for an empty text. When
    // `ink` is given it receives the covered part of the surface.
    SDL_Surface* render(std::string_view text, Colour c, FontId f, TextCache::Ink* ink = nullptr) {
        return cache_.render(fonts_[static_cast<std::size_t>(f)], text, c, f, ink);
    }
    TextCache& cache() { return cache_; }

private:
    std::array<TTF_Font*, 4> fonts_{};
    std::array<SDL_RWops*, 4> rw_{};
    bool fallback_ = false;
    TextCache cache_;
};

}  // namespace brakka
