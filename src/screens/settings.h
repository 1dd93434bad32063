#pragma once
#include <array>
#include <string>
#include <string_view>

#include "base/keys.h"

namespace brakka {

struct Game;

inline constexpr std::array<std::string_view, 5> SETTINGS_ITEMS = {"master_vol", "music_on", "sfx_vol", "difficulty", "autofire"};

void settings_defaults(Game& g);
double clamp01(double x);
std::string settings_val_str(const Game& g, std::string_view key);
void tweak_setting(Game& g, int dir);
void toggle_setting(Game& g);
void settings_key(Game& g, Key k);
void draw_settings(Game& g);

}  // namespace brakka
