#pragma once
// The one nearest-point search: every "nearest enemy" in the game breaks ties the same way.
#include <cstddef>

namespace brakka {

// The entry of `list` (anything with x and y) nearest to (x, y), leaving out those `skip(i, entry)`
// rules out; the first in list order among equals; nullptr when none is left.
template <class List, class Skip>
auto nearest_to(List& list, double x, double y, Skip skip) -> decltype(&list[0]) {
    decltype(&list[0]) best = nullptr;
    double best_d2 = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto& e = list[i];
        if (skip(i, e)) continue;
        const double dx = e.x - x;
        const double dy = e.y - y;
        const double d2 = dx * dx + dy * dy;
        if (!best || d2 < best_d2) {
            best = &e;
            best_d2 = d2;
        }
    }
    return best;
}

}  // namespace brakka
