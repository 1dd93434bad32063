#pragma once

namespace brakka {

struct Game;

inline constexpr double PLAYER_SPEED = 5;
inline constexpr double SHIFT_FACTOR = 1.2;
inline constexpr double EDGE_MARGIN = 10;
inline constexpr int FIRE_PAD = 6;

// The held-key controls: movement, weapon choice, reload, aim and fire, melee.
void handle_input(Game& g);

}  // namespace brakka
