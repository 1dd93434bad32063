#pragma once
#include <span>

#include "game/game.h"

namespace brakka {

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
