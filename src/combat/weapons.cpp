#include "combat/weapons.h"

namespace brakka {

void build_weapons(Game& g) {
    g.WEAPONS.clear();
    g.WEAPONS.set("pistol", WeaponDef{1.0, 10, 40, 0.0, 1, 0.0, "shoot_pistol"});
    g.WEAPON_ORDER = {"pistol"};
}
const WeaponDef& current_weapon(const Game& g) { return g.WEAPONS.at(g.player.weapon.name); }
void fire_weapon(Game&, double, double) {}
void start_reload(Game&) {}
void handle_reload_tick(Game&) {}
void make_bullet(Game&, double, double, double, double) {}

}  // namespace brakka
