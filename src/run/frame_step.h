#pragma once

namespace brakka {

struct Game;

inline constexpr double REGEN_CHANCE = 0.01;
inline constexpr int ENDURE_WAVE = 50;
inline constexpr int LAST_WAVE = 100;

// The frame step's own small rules, in the order it runs them.
void regenerate(Game& g);             // a 1 % chance per frame step to heal `regen`
void decay_invulnerability(Game& g);  // `inv` falls by dt, never below 0
void expire_shield(Game& g);          // the raised shield drops at `shield_until`
void clear_wave(Game& g);             // empty field: next wave, or victory after the last
void check_defeat(Game& g);           // no hit points and no lives: the run is lost

// One frame of a run in GAME, sub-steps in their fixed order; ends by drawing the scene.
void frame_step(Game& g);

}  // namespace brakka
