#pragma once
#include <span>

#include "game/game.h"

namespace brakka {

// The title menu's lines: the first's text at MENU_TOP, each next MENU_STEP lower, starting
// MENU_LINE_LEFT left of the frame's middle. Touch finds the tapped line by the same figures.
inline constexpr int MENU_COUNT = 5;
inline constexpr int MENU_TOP = 240, MENU_STEP = 36, MENU_LINE_LEFT = 60;
// The overlays' lines of keys, below (or above, when negative) the frame's middle; touch puts
// its buttons for those keys under them.
inline constexpr int PAUSE_KEYS_DY = -40, END_KEYS_DY = 40;

// Start-up after the platform is up: tables, sounds, settings, achievements, the first reset.
void startup(Game& g);
// One main-loop iteration: dt, the events in arrival order, then the work of the state.
void iterate(Game& g, std::span<const Event> events, const HeldKeys& held);
// The key a press means on the screen `state`: play reads keys by their place, so the WASD block
// is where a US keyboard has it on every layout; the other screens read the label, so the letter a
// screen names is the letter pressed.
Key key_on_screen(const Event& ev, GS state);
void dispatch_key(Game& g, Key k);
void draw_menu(Game& g);
void draw_pause(Game& g);
void draw_end_overlay(Game& g);

}  // namespace brakka
