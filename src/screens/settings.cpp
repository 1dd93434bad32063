#include "screens/settings.h"

#include <algorithm>

#include "audio/audio.h"
#include "base/numbers.h"
#include "game/game.h"

namespace brakka {

namespace {

constexpr std::array<std::string_view, 5> SETTINGS_LABELS = {"Master volume", "Music", "SFX volume", "Difficulty",
                                                            "Auto-fire"};
constexpr Colour LABEL_ON_CURSOR{0, 255, 120};
constexpr Colour VALUE_ON_CURSOR{200, 220, 255};
constexpr Colour SETTINGS_BG{8, 8, 12};
constexpr double DIFFICULTY_MIN = 0.5;
constexpr double DIFFICULTY_MAX = 3.0;

std::string percent(double v) { return std::to_string(trunc_to_int(v * 100)) + "%"; }
std::string on_off(bool b) { return b ? "ON" : "OFF"; }

}  // namespace

void settings_defaults(Game& g) {
    g.settings = Settings{};
    g.settings_cursor = 0;
}

double clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

std::string settings_val_str(const Game& g, std::string_view key) {
    const Settings& s = g.settings;
    if (key == "master_vol") return percent(s.master_vol);
    if (key == "sfx_vol") return percent(s.sfx_vol);
    if (key == "music_on") return on_off(s.music_on);
    if (key == "autofire") return on_off(s.autofire);
    if (key == "difficulty") return format_fixed1(s.difficulty) + "x";
    return {};
}

void tweak_setting(Game& g, int dir) {
    if (g.settings_cursor < 0 || g.settings_cursor >= static_cast<int>(SETTINGS_ITEMS.size())) return;
    const std::string_view k = SETTINGS_ITEMS[static_cast<std::size_t>(g.settings_cursor)];
    Settings& s = g.settings;
    const double step = 0.1 * dir;
    if (k == "master_vol") {
        s.master_vol = clamp01(s.master_vol + step);
        apply_audio_settings(g);
    } else if (k == "sfx_vol") {
        s.sfx_vol = clamp01(s.sfx_vol + step);
        apply_audio_settings(g);
    } else if (k == "music_on") {
        s.music_on = !s.music_on;
        apply_audio_settings(g);
    } else if (k == "difficulty") {
        s.difficulty = std::max(DIFFICULTY_MIN, std::min(DIFFICULTY_MAX, s.difficulty + step));
    } else if (k == "autofire") {
        s.autofire = !s.autofire;
    }
}

// Enter and Space raise a value rather than toggle it; only the two switches flip.
void toggle_setting(Game& g) { tweak_setting(g, 1); }

void settings_key(Game& g, Key k) {
    switch (k) {
        case Key::Escape:
            // Back to where the screen was opened from: a run under way means the pause overlay.
            g.state = (g.wave > 0 || !g.enemies.empty() || !g.bosses.empty()) ? GS::PAUSE : GS::MENU;
            break;
        case Key::Up: g.settings_cursor = py_mod(g.settings_cursor - 1, 5); break;
        case Key::Down: g.settings_cursor = py_mod(g.settings_cursor + 1, 5); break;
        case Key::Left:
        case Key::Minus: tweak_setting(g, -1); break;
        case Key::Right:
        case Key::Equals:
        case Key::Plus: tweak_setting(g, 1); break;
        case Key::Return:
        case Key::Space: toggle_setting(g); break;
        default: break;
    }
}

void draw_settings(Game& g) {
    g.canvas->fill(SETTINGS_BG);
    draw(g, "SETTINGS", 24, 20, WHITE, FontId::FONT_L);
    draw(g, "UP/DOWN \u2014 select   LEFT/RIGHT/ENTER \u2014 change   ESC \u2014 back", 24, 58, GRAY, FontId::FONT_XS);
    for (std::size_t i = 0; i < SETTINGS_ITEMS.size(); ++i) {
        const bool on_cursor = static_cast<int>(i) == g.settings_cursor;
        const double y = 100 + 34 * static_cast<double>(i);
        draw(g, SETTINGS_LABELS[i], 40, y, on_cursor ? LABEL_ON_CURSOR : WHITE, FontId::FONT);
        draw(g, settings_val_str(g, SETTINGS_ITEMS[i]), 420, y, on_cursor ? VALUE_ON_CURSOR : GRAY, FontId::FONT);
    }
}

}  // namespace brakka
