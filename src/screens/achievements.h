/*
 * Interface to the achievements: game code reports what happened through the event calls, which
 * count or unlock by key, and ach_setup must have filled the table before any of them has an
 * effect.
 */
#pragma once
#include <string_view>

namespace brakka {

struct Game;

void ach_setup(Game& g);  // ACHIEVEMENTS, no toasts, the damage mark cleared
void ach_unlock(Game& g, std::string_view key);
void ach_add_toast(Game& g, std::string_view text);
void ach_draw_toasts(Game& g);
int ach_unlocked_count(const Game& g);
void ach_reset_wave(Game& g);
void ach_mark_damage(Game& g);

void event_first_blood(Game& g);
void event_pickup(Game& g);
void event_melee_kill(Game& g);
void event_boss_down(Game& g);
void event_revived(Game& g);
void event_shielded(Game& g);
void event_weapon_acquired(Game& g);

void draw_achievements_screen(Game& g);

}  // namespace brakka
