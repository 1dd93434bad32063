#pragma once
#include <array>
#include <string>
#include <string_view>

#include "base/keys.h"
#include "screens/screen_types.h"

namespace brakka {

struct Game;

// How a setting changes and how its value reads on screen.
enum class SettingKind {
    volume,  // a real stepped within its range, shown as a whole percentage
    onoff,   // a switch that flips whichever way it is pushed, shown as ON or OFF
    factor,  // a real stepped within its range, shown as "1.0x"
};

struct SettingRow {
    std::string_view key;
    std::string_view label;
    SettingKind kind;
    double Settings::*real;  // the value of a volume or factor row
    bool Settings::*flag;    // the value of a switch row
    bool audio;              // a change is applied to the sound at once
    double def;              // the value at start-up; a switch is ON at 1, OFF at 0
    double lo, hi, step;     // a real's range and step; a switch has none
};

// The settings in screen order, one row each.
// clang-format off
inline constexpr std::array<SettingRow, 5> SETTINGS_ITEMS = {{
    //  key           label            kind                  real                   flag                 audio  default lo   hi   step
    {"master_vol", "Master volume", SettingKind::volume, &Settings::master_vol, nullptr,             true,  0.9,    0.0, 1.0, 0.1},
    {"music_on",   "Music",         SettingKind::onoff,  nullptr,               &Settings::music_on, true,  1,      0,   0,   0},
    {"sfx_vol",    "SFX volume",    SettingKind::volume, &Settings::sfx_vol,    nullptr,             true,  0.9,    0.0, 1.0, 0.1},
    {"difficulty", "Difficulty",    SettingKind::factor, &Settings::difficulty, nullptr,             false, 1.0,    0.5, 3.0, 0.1},
    {"autofire",   "Auto-fire",     SettingKind::onoff,  nullptr,               &Settings::autofire, false, 1,      0,   0,   0},
}};
// clang-format on
inline constexpr int SETTINGS_COUNT = static_cast<int>(SETTINGS_ITEMS.size());

// Row i's label at (SETTINGS_LABEL_X, SETTINGS_TOP + SETTINGS_STEP * i), its value at
// SETTINGS_VALUE_X on the same line. Touch finds the tapped row, and puts the − and + beside the
// values, by the same figures.
inline constexpr int SETTINGS_TOP = 100, SETTINGS_STEP = 34, SETTINGS_LABEL_X = 40, SETTINGS_VALUE_X = 420;

// Every setting at its default, from the table.
constexpr Settings default_settings() {
    Settings s;
    for (const SettingRow& row : SETTINGS_ITEMS) {
        if (row.real) s.*row.real = row.def;
        if (row.flag) s.*row.flag = row.def != 0;
    }
    return s;
}

void settings_defaults(Game& g);
// x held within [lo, hi].
double clamp_to(double x, double lo, double hi);
double clamp01(double x);
std::string settings_val_str(const Game& g, std::string_view key);
void tweak_setting(Game& g, int dir);
void toggle_setting(Game& g);
void settings_key(Game& g, Key k);
void draw_settings(Game& g);

}  // namespace brakka
