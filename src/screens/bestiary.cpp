/*
 * Turns the game's definition tables into rows of glyph, name and description, and shows one tab
 * of them at a time, a page from the scroll position on. BESTIARY_TABS ties each tab's title to
 * the function that builds its rows, and the tab line, the drawing and bestiary_data all go
 * through it, so they agree on the order. bestiary_key changes the tab, the scroll position or the
 * game state; draw_bestiary reads tab and scroll back and builds the rows afresh on each call, so
 * no row is cached here.
 */
#include "screens/bestiary.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "combat/weapons.h"
#include "game/game.h"

namespace brakka {

namespace {

constexpr long long ROWS_PER_PAGE = 22;

// Changes only the ASCII letters a to z; other bytes, including those of multi-byte UTF-8
// characters, pass through unchanged.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string num(int n) { return std::to_string(n); }

}  // namespace

// Ordinary enemies come first, then elites, then ultras, each group in its table's own order. Only
// the ordinary ones list their AI; the others carry "elite" or "++" in its place.
std::vector<BestiaryRow> bestiary_enemy_rows(const Game& g) {
    std::vector<BestiaryRow> rows;
    rows.reserve(g.ENEMIES.size() + g.ELITES.size() + g.ULTRAS.size());
    for (const auto& [key, e] : g.ENEMIES)
        rows.push_back({e.char_, e.name,
                        "HP:" + num(e.hp) + " AI:" + std::string(name_of(e.ai)) + " PAT:" + std::string(name_of(e.pat))});
    for (const auto& [key, e] : g.ELITES)
        rows.push_back({e.char_, e.name, "HP:" + num(e.hp) + " elite PAT:" + std::string(name_of(e.pat))});
    for (const auto& [key, e] : g.ULTRAS)
        rows.push_back({e.char_, e.name, "HP:" + num(e.hp) + " ++ PAT:" + std::string(name_of(e.pat))});
    return rows;
}

// Listed by boss wave, whatever order the table was written in.
std::vector<BestiaryRow> bestiary_boss_rows(const Game& g) {
    // Positions are sorted instead of the table, which is const here. Boss waves stored as 20, 10,
    // 30 give the order 1, 0, 2, and the loop below reads the entries through it.
    std::vector<std::size_t> order(g.BOSSES.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return g.BOSSES.entry(a).first < g.BOSSES.entry(b).first; });
    std::vector<BestiaryRow> rows;
    rows.reserve(order.size());
    for (std::size_t i : order) {
        const auto& [wave, b] = g.BOSSES.entry(i);
        rows.push_back({b.char_, b.name + " (Wave " + num(wave) + ")",
                        "HP:" + num(b.hp) + " Phases:" + std::to_string(b.ph.size())});
    }
    return rows;
}

std::vector<BestiaryRow> bestiary_item_rows(const Game& g) {
    std::vector<BestiaryRow> rows;
    rows.reserve(g.powerups.size());
    for (const auto& [key, p] : g.powerups) rows.push_back({p.char_, p.name, p.desc});
    return rows;
}

std::vector<BestiaryRow> bestiary_active_rows(const Game& g) {
    std::vector<BestiaryRow> rows;
    rows.reserve(g.actives.size());
    for (const auto& [key, a] : g.actives) {
        const bool time = a.cd_type == CooldownKind::time;
        // A cooldown in seconds keeps its fraction, while one in waves is cut to a whole number,
        // so 3.0 reads "3 waves".
        const std::string cd = time ? format_real(a.cd) : std::to_string(trunc_to_int(a.cd));
        rows.push_back({a.char_, a.name, a.desc + " | CD:" + cd + (time ? " sec" : " waves")});
    }
    return rows;
}

std::vector<BestiaryRow> bestiary_weapon_rows(const Game& g) {
    std::vector<BestiaryRow> rows;
    rows.reserve(WEAPON_ORDER.size() + g.MELEE_ORDER.size());
    for (const std::string_view name : WEAPON_ORDER) {
        const WeaponDef* w = g.WEAPONS.find(std::string(name));
        // The order list and the table are separate, so a name without a definition is left out
        // instead of being dereferenced as null. The melee loop below does the same.
        if (!w) continue;
        rows.push_back({"!", upper(name),
                        "DMG x" + format_real(w->dmg) + " | MAG " + num(w->mag) + " | CD " + num(w->fire_cd)});
    }
    for (const std::string& name : g.MELEE_ORDER) {
        const MeleeDef* m = g.MELEE.find(name);
        if (!m) continue;
        rows.push_back({"/", upper(name),
                        "DMG " + num(m->dmg) + " | RANGE " + num(m->range) + " | ARC " + num(m->arc)});
    }
    return rows;
}

namespace {

// The rows of the tab `tab` names; none for an index outside the tabs.
std::vector<BestiaryRow> tab_rows(const Game& g, int tab) {
    // The tab index is used to subscript an array, so it is checked here; a bad one leaves the
    // page with its headings and no rows.
    if (tab < 0 || tab >= BESTIARY_TAB_COUNT) return {};
    return BESTIARY_TABS[static_cast<std::size_t>(tab)].rows(g);
}

// "Tabs: 1 Enemies  2 Bosses ...": each tab behind its number key.
std::string tab_line() {
    std::string line = "Tabs:";
    // Tabs are numbered from 1 to match the keys that bestiary_key accepts for them.
    for (int i = 0; i < BESTIARY_TAB_COUNT; ++i)
        line += (i == 0 ? " " : "  ") + num(i + 1) + " " + std::string(BESTIARY_TABS[static_cast<std::size_t>(i)].title);
    return line + "   |   UP/DOWN scroll, ESC back";
}

}  // namespace

std::string bestiary_tab_line() { return tab_line(); }

std::array<std::vector<BestiaryRow>, BESTIARY_TAB_COUNT> bestiary_data(const Game& g) {
    std::array<std::vector<BestiaryRow>, BESTIARY_TAB_COUNT> tabs;
    for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i] = BESTIARY_TABS[i].rows(g);
    return tabs;
}

void draw_bestiary(Game& g) {
    g.canvas->fill({10, 10, 14});
    draw(g, "BESTIARY", 20, 12, WHITE, FontId::FONT_L);
    draw(g, tab_line(), TAB_LINE_X, TAB_LINE_Y, GRAY, TAB_LINE_FONT);
    // Only the selected tab is built: the rows are the same as bestiary_data's for it.
    const std::vector<BestiaryRow> rows = tab_rows(g, g.tab_idx);
    const long long count = static_cast<long long>(rows.size());
    const long long start = std::max(0LL, g.tab_scroll);
    // With 30 rows and a scroll of 5, rows 5 to 26 are shown; with 10, the end is held at 30 and
    // 20 rows remain. A start at or past the last row gives an empty range, and the sum is formed
    // only for a start below count, so it cannot overflow.
    const long long end = start >= count ? start : std::min(count, start + ROWS_PER_PAGE);
    for (long long i = start; i < end; ++i) {
        const BestiaryRow& r = rows[static_cast<std::size_t>(i)];
        // Measured from the first visible row, so that row sits at the top whatever the scroll
        // position.
        const double y = BESTIARY_ROWS_TOP + BESTIARY_ENTRY_STEP * static_cast<double>(i - start);
        draw(g, r.glyph, 24, y, CYAN, FontId::FONT);
        draw(g, r.name, 56, y, WHITE, FontId::FONT_S);
        draw(g, r.desc, 56, y + BESTIARY_DESC_DY, GRAY, FontId::FONT_XS);
    }
}

void bestiary_key(Game& g, Key k) {
    // The number keys from 1 choose the tabs in table order.
    const int digit = static_cast<int>(k) - static_cast<int>(Key::Num0);
    // The range test is needed besides the digit test, because a key placed before Num0 in the
    // enum would give a negative digit and pass the latter. Relies on the number keys being
    // consecutive in Key: key 3 gives digit 3 and so tab index 2.
    if (k >= Key::Num1 && k <= Key::Num9 && digit <= BESTIARY_TAB_COUNT) {
        g.tab_idx = digit - 1;
        // Starts the new tab at its first row, since the old offset could lie beyond the end of a
        // shorter tab.
        g.tab_scroll = 0;
        return;
    }
    switch (k) {
        case Key::Escape: g.state = GS::MENU; break;
        case Key::Down: ++g.tab_scroll; break;
        // Stops at 0, so further presses at the top do not build up an offset that Down would have
        // to undo.
        case Key::Up: g.tab_scroll = std::max(0LL, g.tab_scroll - 1); break;
        default: break;
    }
}

}  // namespace brakka
