#pragma once
// What the pads and the touch controls read of the game, and never change.
#include "base/screen.h"

namespace brakka {

struct Game;

// What the pads read of the game, and never change: the screen showing and the bestiary's tab for
// the translator, the player's hit points and lives for the rumble.
struct PadView {
    GS state = GS::MENU;
    int tab = 0;
    double hp = 0;
    int lives = 0;
    bool phoenix = false;       // a revival still to spend
    bool invulnerable = false;  // as after every hit; a new run starts without
};
PadView pad_view(const Game& g);

}  // namespace brakka
