#pragma once
// What the pads and the touch controls read of the game, and never change.
#include "base/screen.h"

namespace brakka {

struct Game;

// What the pads read of the game, and never change: the screen showing and the bestiary's tab for
// the translator, the player's hit points and lives for the rumble; the touch controls also read
// the highlighted lines, so a tapped line is reached with the arrow keys from there, and the
// ranged weapons, so their button steps to the next one owned.
struct PadView {
    GS state = GS::MENU;
    int tab = 0;
    double hp = 0;
    int lives = 0;
    bool phoenix = false;       // a revival still to spend
    bool invulnerable = false;  // as after every hit; a new run starts without
    int menu_idx = 0;
    int settings_cursor = 0;
    int weapon = 0;             // the ranged weapon in hand: its place in WEAPON_ORDER (key 1 is 0)
    unsigned owned_weapons = 1; // bit i: WEAPON_ORDER[i], the weapon of key i + 1, is owned
};
PadView pad_view(const Game& g);

}  // namespace brakka
