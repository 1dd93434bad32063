#pragma once
#include <string_view>

#include "items/item_types.h"

namespace brakka {

struct Game;

inline constexpr double DROP_RATE = 0.065;
inline constexpr double PICKUP_R2 = 256;
inline constexpr double MAGNET_PULL = 2.2;
inline constexpr Colour HEART_COLOUR{255, 70, 70};

void drop_passive(Game& g, double x, double y);
void drop_active(Game& g, double x, double y);
void drop_heart(Game& g, double x, double y);
void kill_drop(Game& g, double x, double y);
void pick_powerups(Game& g);
// The magnet's pull on one pickup: MAGNET_PULL px toward (px, py) when 1 < distance < radius.
void pull_toward(Pickup& it, double px, double py, double radius);
void apply_passive(Game& g, std::string_view key);
void pick_active(Game& g, std::string_view key);

}  // namespace brakka
