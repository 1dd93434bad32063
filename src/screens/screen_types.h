#pragma once
#include <string>

namespace brakka {

struct Settings {
    double master_vol = 0.9;
    bool music_on = true;
    double sfx_vol = 0.9;
    double difficulty = 1.0;
    bool autofire = true;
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
