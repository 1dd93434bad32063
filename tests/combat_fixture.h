#pragma once
// Small builders for the combat tests: records placed straight into the run's lists.
#include "game/game.h"

namespace brakka::testing {

inline Enemy& push_enemy(Game& g, double x, double y, int hp = 100) {
    Enemy e;
    e.x = x;
    e.y = y;
    e.hp = e.max_hp = hp;
    g.enemies.push_back(e);
    return g.enemies.back();
}

inline Boss& push_boss(Game& g, double x, double y, int hp = 100) {
    Boss b;
    b.x = x;
    b.y = y;
    b.hp = b.max_hp = hp;
    g.bosses.push_back(b);
    return g.bosses.back();
}

}  // namespace brakka::testing
