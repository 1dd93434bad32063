#include "combat/melee.h"

namespace brakka {

void build_melee(Game& g) {
    g.MELEE.clear();
    g.MELEE.set("knife", MeleeDef{});
    g.MELEE_ORDER = {"knife"};
}
void do_melee_attack(Game&, double, double) {}
void update_melee(Game&, double) {}
double ang_diff(double, double) { return 0; }

}  // namespace brakka
