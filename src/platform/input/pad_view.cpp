/*
 * Copies into a PadView what input code reads of the game, with weapons numbered by their index in
 * WEAPON_ORDER.
 */
#include "platform/input/pad_view.h"

#include <array>
#include <string_view>

#include "combat/weapons.h"
#include "game/game.h"
#include "run/run_state.h"

namespace brakka {

PadView pad_view(const Game& g) {
    const Player& p = g.player;
    PadView v{g.state, g.tab_idx, p.hp, p.lives, p.phoenix, p.inv > 0};
    v.menu_idx = g.menu_idx;
    v.settings_cursor = g.settings_cursor;
    // Cleared first because a fresh PadView already marks weapon 0 as owned.
    v.owned_weapons = 0;
    for (std::size_t i = 0; i < WEAPON_ORDER.size(); ++i) {
        if (owns_weapon(g, WEAPON_ORDER[i])) v.owned_weapons |= 1u << i;
        if (p.weapon.name == WEAPON_ORDER[i]) v.weapon = static_cast<int>(i);
    }
    return v;
}

}  // namespace brakka
