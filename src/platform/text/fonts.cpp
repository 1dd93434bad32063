/*
 * Opens one face at the four nominal sizes, taking the embedded bytes first and a system font file
 * when any of those opens fails. The set never mixes the two faces: one failure discards every
 * embedded font. Fonts may still be null after the constructor, which ok() reports.
 */
#include "platform/text/fonts.h"

#include <cmath>
#include <string>

#include "platform/text/system_font.h"

namespace brakka {

// Rounds to the nearest point: 14 gives 9.8, so 10; 36 gives 25.2, so 25.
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
    if (!embedded_ok) {
        // Sizes that did open are closed here, since the loop above runs on after a failure.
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
    for (auto* f : fonts_)
        if (f) TTF_CloseFont(f);
}

bool FontSet::ok() const {
    for (auto* f : fonts_)
        if (!f) return false;
    return true;
}

}  // namespace brakka
