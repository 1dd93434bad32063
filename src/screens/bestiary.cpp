#include "screens/bestiary.h"

namespace brakka {

std::array<std::vector<BestiaryRow>, 5> bestiary_data(const Game&) { return {}; }
void draw_bestiary(Game& g) { g.canvas->fill({10, 10, 14}); }
void bestiary_key(Game& g, Key k) {
    if (k == Key::Escape) g.state = GS::MENU;
}

}  // namespace brakka
