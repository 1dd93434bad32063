#include "items/pickups.h"

namespace brakka {

void drop_passive(Game&, double, double) {}
void drop_active(Game&, double, double) {}
void drop_heart(Game&, double, double) {}
void kill_drop(Game&, double, double) {}
void pick_powerups(Game&) {}
void apply_passive(Game&, std::string_view) {}
void pick_active(Game&, std::string_view) {}

}  // namespace brakka
