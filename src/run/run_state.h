#pragma once
#include <string_view>

#include "run/player.h"

namespace brakka {

struct Game;

WeaponState weapon_reset_state(const Game& g);
MeleeState melee_reset_state();
// Starts a new run: a fresh player and empty lists; settings, achievements and tables stay.
void reset(Game& g);
bool owns_weapon(const Game& g, std::string_view name);
bool owns_melee(const Game& g, std::string_view name);

}  // namespace brakka
