#pragma once
#include "combat/combat_types.h"

namespace brakka {

struct Game;

void build_weapons(Game& g);  // WEAPONS and WEAPON_ORDER
const WeaponDef& current_weapon(const Game& g);
void fire_weapon(Game& g, double dx, double dy);
void start_reload(Game& g);
void handle_reload_tick(Game& g);
void make_bullet(Game& g, double dx, double dy, double dmg_mult = 1.0, double speed_mult = 1.0);

}  // namespace brakka
