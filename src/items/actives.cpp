#include "items/actives.h"

namespace brakka {

bool active_ready(const Game&, const ActiveDef&, const ActiveCooldown&, double) { return false; }
void activate_all_actives(Game&) {}
void toggle_shield(Game&) {}
void update_turrets(Game&, double) {}
void expire_decoys(Game&) {}

}  // namespace brakka
