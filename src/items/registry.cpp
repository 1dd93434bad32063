#include "items/registry.h"

namespace brakka {

void reg_items(Game& g) {
    g.powerups.clear();
    g.actives.clear();
}

}  // namespace brakka
