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
    volume,  // a real in 0 to 1, steps of 0.1, shown as a whole percentage
    onoff,   // a switch that flips whichever way it is pushed, shown as ON or OFF
    factor,  // the difficulty: a real in 0.5 to 3.0, steps of 0.1, shown as "1.0x"
};

struct SettingRow {
    std::string_view key;
    std::string_view label;
    SettingKind kind;
    double Settings::*real;  // the value of a volume or factor row
    bool Settings::*flag;    // the value of a switch row
    bool audio;              // a change is applied to the sound at once
};

// The settings in screen order, one row each.
// clang-format off
inline constexpr std::array<SettingRow, 5> SETTINGS_ITEMS = {{
    //  key           label            kind                  real                   flag                 audio
    {"master_vol", "Master volume", SettingKind::volume, &Settings::master_vol, nullptr,             true},
    {"music_on",   "Music",         SettingKind::onoff,  nullptr,               &Settings::music_on, true},
    {"sfx_vol",    "SFX volume",    SettingKind::volume, &Settings::sfx_vol,    nullptr,             true},
    {"difficulty", "Difficulty",    SettingKind::factor, &Settings::difficulty, nullptr,             false},
    {"autofire",   "Auto-fire",     SettingKind::onoff,  nullptr,               &Settings::autofire, false},
}};
// clang-format on
inline constexpr int SETTINGS_COUNT = static_cast<int>(SETTINGS_ITEMS.size());

void settings_defaults(Game& g);
double clamp01(double x);
std::string settings_val_str(const Game& g, std::string_view key);
void tweak_setting(Game& g, int dir);
void toggle_setting(Game& g);
void settings_key(Game& g, Key k);
void draw_settings(Game& g);

}  // namespace brakka
