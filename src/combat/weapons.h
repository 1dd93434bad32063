#pragma once
#include <array>
#include <string_view>

#include "combat/combat_types.h"

namespace brakka {

struct Game;

// The ranged weapons in the order of their number keys 1 to 4: the keys and the D-pad choose
// them by it, touch's GUN button steps through it, and the bestiary lists them in it.
inline constexpr std::array<std::string_view, 4> WEAPON_ORDER = {"pistol", "shotgun", "minigun", "laser"};

void build_weapons(Game& g);  // WEAPONS
const WeaponDef& current_weapon(const Game& g);
void fire_weapon(Game& g, double dx, double dy);
void start_reload(Game& g);
void handle_reload_tick(Game& g);
void make_bullet(Game& g, double dx, double dy, double dmg_mult = 1.0, double speed_mult = 1.0);

}  // namespace brakka
