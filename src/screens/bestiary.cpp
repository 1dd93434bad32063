#include "screens/bestiary.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "game/game.h"

namespace brakka {

namespace {

constexpr int TAB_COUNT = BESTIARY_TAB_COUNT;
constexpr long long ROWS_PER_PAGE = 22;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string num(int n) { return std::to_string(n); }

std::vector<BestiaryRow> enemy_rows(const Game& g) {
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
std::vector<BestiaryRow> boss_rows(const Game& g) {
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

std::vector<BestiaryRow> item_rows(const Game& g) {
    std::vector<BestiaryRow> rows;
    rows.reserve(g.powerups.size());
    for (const auto& [key, p] : g.powerups) rows.push_back({p.char_, p.name, p.desc});
    return rows;
}

std::vector<BestiaryRow> active_rows(const Game& g) {
    std::vector<BestiaryRow> rows;
    rows.reserve(g.actives.size());
    for (const auto& [key, a] : g.actives) {
        const bool time = a.cd_type == CooldownKind::time;
        const std::string cd = time ? format_real(a.cd) : std::to_string(trunc_to_int(a.cd));
        rows.push_back({a.char_, a.name, a.desc + " | CD:" + cd + (time ? " sec" : " waves")});
    }
    return rows;
}

std::vector<BestiaryRow> weapon_rows(const Game& g) {
    std::vector<BestiaryRow> rows;
    rows.reserve(g.WEAPON_ORDER.size() + g.MELEE_ORDER.size());
    for (const std::string& name : g.WEAPON_ORDER) {
        const WeaponDef* w = g.WEAPONS.find(name);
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

std::vector<BestiaryRow> tab_rows(const Game& g, int tab) {
    switch (tab) {
        case 0: return enemy_rows(g);
        case 1: return boss_rows(g);
        case 2: return item_rows(g);
        case 3: return active_rows(g);
        case 4: return weapon_rows(g);
        default: return {};
    }
}

}  // namespace

std::array<std::vector<BestiaryRow>, 5> bestiary_data(const Game& g) {
    std::array<std::vector<BestiaryRow>, TAB_COUNT> tabs;
    for (int i = 0; i < TAB_COUNT; ++i) tabs[static_cast<std::size_t>(i)] = tab_rows(g, i);
    return tabs;
}

void draw_bestiary(Game& g) {
    g.canvas->fill({10, 10, 14});
    draw(g, "BESTIARY", 20, 12, WHITE, FontId::FONT_L);
    draw(g, "Tabs: 1 Enemies  2 Bosses  3 Items  4 Actives  5 Weapons   |   UP/DOWN scroll, ESC back", 20, 52, GRAY,
         FontId::FONT_XS);
    // Only the selected tab is built: the rows are the same as bestiary_data's for it.
    const std::vector<BestiaryRow> rows = tab_rows(g, g.tab_idx);
    const long long count = static_cast<long long>(rows.size());
    const long long start = std::max(0LL, g.tab_scroll);
    const long long end = start >= count ? start : std::min(count, start + ROWS_PER_PAGE);
    double y = 80;
    for (long long i = start; i < end; ++i) {
        const BestiaryRow& r = rows[static_cast<std::size_t>(i)];
        draw(g, r.glyph, 24, y, CYAN, FontId::FONT);
        draw(g, r.name, 56, y, WHITE, FontId::FONT_S);
        y += 18;
        draw(g, r.desc, 56, y, GRAY, FontId::FONT_XS);
        y += 18;
        y += 6;
    }
}

void bestiary_key(Game& g, Key k) {
    switch (k) {
        case Key::Escape: g.state = GS::MENU; break;
        case Key::Num1:
        case Key::Num2:
        case Key::Num3:
        case Key::Num4:
        case Key::Num5:
            g.tab_idx = static_cast<int>(k) - static_cast<int>(Key::Num1);
            g.tab_scroll = 0;
            break;
        case Key::Down: ++g.tab_scroll; break;
        case Key::Up: g.tab_scroll = std::max(0LL, g.tab_scroll - 1); break;
        default: break;
    }
}

}  // namespace brakka
