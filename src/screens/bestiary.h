#pragma once
#include <array>
#include <string>
#include <vector>

#include "base/keys.h"

namespace brakka {

struct Game;

// Tabs 1-5, chosen by the number keys.
inline constexpr int BESTIARY_TAB_COUNT = 5;

struct BestiaryRow {
    std::string glyph, name, desc;
};

std::array<std::vector<BestiaryRow>, BESTIARY_TAB_COUNT> bestiary_data(const Game& g);
void draw_bestiary(Game& g);
void bestiary_key(Game& g, Key k);

}  // namespace brakka
