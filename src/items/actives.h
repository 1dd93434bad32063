#pragma once
#include <cstddef>
#include <string_view>

#include "items/item_types.h"

namespace brakka {

struct Game;

inline constexpr std::size_t TURRET_COUNT = 3;  // one Spirit Turret brings all of them

// The family code of an action ("IC" … "EQ"), which is also the prefix of its levels' keys.
std::string_view action_code(ActiveAction a);
bool active_ready(const Game& g, const ActiveDef& def, const ActiveCooldown& cd, double now);
void activate_all_actives(Game& g);
void toggle_shield(Game& g);
void update_turrets(Game& g, double dt);
void expire_decoys(Game& g);  // a decoy whose time is up leaves at the next frame step

}  // namespace brakka
