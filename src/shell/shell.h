#pragma once
#include <span>

#include "game/game.h"

namespace brakka {

// Start-up after the platform is up: tables, sounds, settings, achievements, the first reset.
void startup(Game& g);
// One main-loop iteration: dt, the events in arrival order, then the work of the state.
void iterate(Game& g, std::span<const Event> events, const HeldKeys& held);
void dispatch_key(Game& g, Key k);
void draw_menu(Game& g);
void draw_pause(Game& g);
void draw_end_overlay(Game& g);

}  // namespace brakka
