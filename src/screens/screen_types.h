#pragma once
#include <string>

namespace brakka {

// The player's settings; their defaults, ranges and steps are the settings table's columns
// (default_settings), and a Game starts with them.
struct Settings {
    double master_vol = 0;
    bool music_on = false;
    double sfx_vol = 0;
    double difficulty = 0;
    bool autofire = false;
};

struct Achievement {
    std::string name;
    std::string desc;
    bool unlocked = false;
    int count = 0;
    int goal = 0;  // 0 = not a counted achievement
};

struct Toast {
    std::string text;
    double until = 0;
};

}  // namespace brakka
