/*
 * Opens one typeface at four sizes and turns strings into surfaces, keeping recent ones for reuse.
 * The embedded font is tried first, and a system font found through fontconfig replaces it if any
 * size fails. Rendered text lives in a map by hash, beside a list of the same keys from latest to
 * longest unused; both must change together. Surfaces handed out still belong to the cache and
 * last only until a later render drops them.
 */
#include "app/platform_fonts.h"

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace brakka {

namespace {

// Returns an empty path when fontconfig cannot load or match. The match is the closest installed
// font, not necessarily the family asked for.
std::string find_system_font(const char* pattern_text) {
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
    if (pat) {
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pat, &result);
        if (match) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return path;
}

// Xors in each byte and multiplies, in the manner of FNV-1a, starting from colour and font.
// Different texts can still share a key, so render() also compares the text.
std::uint64_t text_key(std::string_view t, std::uint32_t colour_font) {
    std::uint64_t h = 1469598103934665603ULL ^ colour_font;
    for (unsigned char c : t) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h ^ (t.size() << 56);
}

}  // namespace

int point_size_for(int nominal) { return static_cast<int>(std::lround(nominal * 0.7)); }

FontSet::FontSet(bool force_fallback) {
    bool embedded_ok = !force_fallback;
    if (embedded_ok) {
        for (std::size_t i = 0; i < 4; ++i) {
            rw_[i] = SDL_RWFromConstMem(embedded_font_data(), static_cast<int>(embedded_font_size()));
            fonts_[i] = rw_[i] ? TTF_OpenFontRW(rw_[i], 1, point_size_for(NOMINAL_SIZES[i])) : nullptr;
            rw_[i] = nullptr;  // owned by the font now (freesrc = 1), or already freed on failure
            if (!fonts_[i]) embedded_ok = false;
        }
    }
    // One failure discards the sizes that did open, so embedded and system faces never mix.
    if (!embedded_ok) {
        for (auto& f : fonts_) {
            if (f) TTF_CloseFont(f);
            f = nullptr;
        }
        fallback_ = true;
        std::string path = find_system_font("lucidaconsole:bold");
        if (!path.empty()) {
            for (std::size_t i = 0; i < 4; ++i) {
                fonts_[i] = TTF_OpenFont(path.c_str(), point_size_for(NOMINAL_SIZES[i]));
                if (fonts_[i]) TTF_SetFontStyle(fonts_[i], TTF_STYLE_BOLD);
            }
        }
    }
}

FontSet::~FontSet() {
    for (auto& [key, e] : cache_) SDL_FreeSurface(e.surface);
    for (auto* f : fonts_)
        if (f) TTF_CloseFont(f);
}

bool FontSet::ok() const {
    for (auto* f : fonts_)
        if (!f) return false;
    return true;
}

SDL_Surface* FontSet::render(std::string_view text, Colour c, FontId f) {
    if (text.empty()) return nullptr;
    TTF_Font* font = fonts_[static_cast<std::size_t>(f)];
    if (!font) return nullptr;
    // Keeps the low eight bits of each channel, as the SDL_Color below does, so the key matches
    // the drawn colour. Channels 255, 128, 0 with font 1 pack to 0xFF800001.
    const std::uint32_t cf = (static_cast<std::uint32_t>(c.r & 255) << 24) | (static_cast<std::uint32_t>(c.g & 255) << 16) |
                             (static_cast<std::uint32_t>(c.b & 255) << 8) | static_cast<std::uint32_t>(f);
    const std::uint64_t key = text_key(text, cf);
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second.colour_font == cf && it->second.text == text) {
        ++hits;
        // splice moves the node without copying it, so the iterator stored in the entry stays
        // valid.
        order_.splice(order_.begin(), order_, it->second.lru);
        return it->second.surface;
    }
    ++misses;
    std::string owned(text);
    SDL_Color col{static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, owned.c_str(), col);
    if (!s) return nullptr;
    if (it != cache_.end()) {  // a different text under the same hash: replace it
        SDL_FreeSurface(it->second.surface);
        order_.erase(it->second.lru);
        cache_.erase(it);
    }
    // Comes after the replacement above, so swapping texts under one key in a full cache evicts
    // nothing else.
    if (cache_.size() >= CAPACITY) {
        std::uint64_t oldest = order_.back();
        order_.pop_back();
        auto old = cache_.find(oldest);
        if (old != cache_.end()) {
            SDL_FreeSurface(old->second.surface);
            cache_.erase(old);
        }
    }
    // The key goes in first, so that begin() is its own node when the entry stores it.
    order_.push_front(key);
    cache_.emplace(key, Entry{std::move(owned), cf, s, order_.begin()});
    return s;
}

}  // namespace brakka
