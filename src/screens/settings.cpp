/*
 * Holds the settings screen: its key handling, the changes it makes to g.settings, and its
 * drawing. Keys move g.settings_cursor, an index into SETTINGS_ITEMS, or pass a direction to
 * tweak_setting, which edits the field that row points to. Drawing reads the same table and
 * cursor, so order, ranges and value formats all come from the table.
 */
#include "screens/settings.h"

#include <algorithm>

#include "audio/audio.h"
#include "base/numbers.h"
#include "game/game.h"

namespace brakka {

namespace {

constexpr Colour LABEL_ON_CURSOR{0, 255, 120};
constexpr Colour VALUE_ON_CURSOR{200, 220, 255};
constexpr Colour SETTINGS_BG{8, 8, 12};

std::string percent(double v) { return std::to_string(trunc_to_int(v * 100)) + "%"; }
std::string on_off(bool b) { return b ? "ON" : "OFF"; }

}  // namespace

// Changes only the stored values; the sound follows when apply_audio_settings runs, which startup
// does as its last step.
void settings_defaults(Game& g) {
    g.settings = default_settings();
    g.settings_cursor = 0;
}

double clamp_to(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
double clamp01(double x) { return clamp_to(x, 0.0, 1.0); }

// The row's kind decides which member pointer is read; the other one is null, so kind and pointer
// must agree in the table. An unknown key gives an empty string.
std::string settings_val_str(const Game& g, std::string_view key) {
    const Settings& s = g.settings;
    for (const SettingRow& row : SETTINGS_ITEMS) {
        if (row.key != key) continue;
        switch (row.kind) {
            case SettingKind::volume: return percent(s.*row.real);
            case SettingKind::onoff: return on_off(s.*row.flag);
            case SettingKind::factor: return format_fixed1(s.*row.real) + "x";
        }
    }
    return {};
}

// A cursor outside the table changes nothing.
void tweak_setting(Game& g, int dir) {
    if (g.settings_cursor < 0 || g.settings_cursor >= SETTINGS_COUNT) return;
    const SettingRow& row = SETTINGS_ITEMS[static_cast<std::size_t>(g.settings_cursor)];
    Settings& s = g.settings;
    if (row.kind == SettingKind::onoff) {
        s.*row.flag = !(s.*row.flag);
    } else {
        // Clamping makes extra presses harmless: master volume at 1.0 pushed up reaches 1.1 and is
        // held at 1.0.
        s.*row.real = clamp_to(s.*row.real + row.step * dir, row.lo, row.hi);
    }
    if (row.audio) apply_audio_settings(g);
}

// Enter and Space raise a value rather than toggle it; only the two switches flip.
void toggle_setting(Game& g) { tweak_setting(g, 1); }

void settings_key(Game& g, Key k) {
    switch (k) {
        case Key::Escape:
            // Back to where the screen was opened from: a run under way means the pause overlay.
            g.state = (g.wave > 0 || !g.enemies.empty() || !g.bosses.empty()) ? GS::PAUSE : GS::MENU;
            break;
        // Up from row 0 gives -1, which wraps to the last row, 4.
        case Key::Up: g.settings_cursor = py_mod(g.settings_cursor - 1, SETTINGS_COUNT); break;
        case Key::Down: g.settings_cursor = py_mod(g.settings_cursor + 1, SETTINGS_COUNT); break;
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
        const SettingRow& row = SETTINGS_ITEMS[i];
        const bool on_cursor = static_cast<int>(i) == g.settings_cursor;
        // Row 2, for example, sits at 100 + 34 * 2 = 168.
        const double y = SETTINGS_TOP + SETTINGS_STEP * static_cast<double>(i);
        draw(g, row.label, SETTINGS_LABEL_X, y, on_cursor ? LABEL_ON_CURSOR : WHITE, FontId::FONT);
        draw(g, settings_val_str(g, row.key), SETTINGS_VALUE_X, y, on_cursor ? VALUE_ON_CURSOR : GRAY, FontId::FONT);
    }
}

}  // namespace brakka
