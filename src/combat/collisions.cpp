#include "combat/collisions.h"

namespace brakka {

void collisions(Game&) {}
void damage_player(Game&, int) {}

}  // namespace brakka
