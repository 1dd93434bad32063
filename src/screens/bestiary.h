#pragma once
#include <array>
#include <string>
#include <vector>

#include "base/keys.h"

namespace brakka {

struct Game;

struct BestiaryRow {
    std::string glyph, name, desc;
};

std::array<std::vector<BestiaryRow>, 5> bestiary_data(const Game& g);
void draw_bestiary(Game& g);
void bestiary_key(Game& g, Key k);

}  // namespace brakka
