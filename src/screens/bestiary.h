#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/canvas.h"
#include "base/keys.h"

namespace brakka {

struct Game;

struct BestiaryRow {
    std::string glyph, name, desc;
};

// Each tab's rows, built afresh from the content tables.
std::vector<BestiaryRow> bestiary_enemy_rows(const Game& g);
std::vector<BestiaryRow> bestiary_boss_rows(const Game& g);
std::vector<BestiaryRow> bestiary_item_rows(const Game& g);
std::vector<BestiaryRow> bestiary_active_rows(const Game& g);
std::vector<BestiaryRow> bestiary_weapon_rows(const Game& g);

struct BestiaryTab {
    std::string_view title;
    std::vector<BestiaryRow> (*rows)(const Game& g);
};

// The tabs in screen order; the number keys 1, 2, ... choose them in this order, the header
// line names them, and the pad's shoulders step through them.
inline constexpr std::array BESTIARY_TABS = {
    //         title in the header, the rows it lists
    BestiaryTab{"Enemies", bestiary_enemy_rows},
    BestiaryTab{"Bosses", bestiary_boss_rows},
    BestiaryTab{"Items", bestiary_item_rows},
    BestiaryTab{"Actives", bestiary_active_rows},
    BestiaryTab{"Weapons", bestiary_weapon_rows},
};
inline constexpr int BESTIARY_TAB_COUNT = static_cast<int>(BESTIARY_TABS.size());
static_assert(BESTIARY_TAB_COUNT <= 9, "a tab beyond 9 would have no number key");

// The header line naming the tabs, its text at (TAB_LINE_X, TAB_LINE_Y) in TAB_LINE_FONT: touch
// measures a tapped tab's name in it.
inline constexpr int TAB_LINE_X = 20, TAB_LINE_Y = 52;
inline constexpr FontId TAB_LINE_FONT = FontId::FONT_XS;
// The entries from BESTIARY_ROWS_TOP down, one every BESTIARY_ENTRY_STEP: glyph and name on one
// line, the description BESTIARY_DESC_DY under them. A drag of one entry scrolls by one.
inline constexpr int BESTIARY_ROWS_TOP = 80, BESTIARY_DESC_DY = 18, BESTIARY_ENTRY_STEP = 42;

std::array<std::vector<BestiaryRow>, BESTIARY_TAB_COUNT> bestiary_data(const Game& g);
// The header line under the title, naming each tab after its number key.
std::string bestiary_tab_line();
void draw_bestiary(Game& g);
void bestiary_key(Game& g, Key k);

}  // namespace brakka
