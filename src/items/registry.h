#pragma once

namespace brakka {

struct Game;

// Empties both registries and registers the 47 passives and 28 actives in order.
void reg_items(Game& g);

}  // namespace brakka
