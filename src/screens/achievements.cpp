#include "screens/achievements.h"

namespace brakka {

void ach_setup(Game& g) {
    g.ACHIEVEMENTS.clear();
    g.ach_toasts.clear();
    g.took_damage_this_wave = false;
}
void ach_unlock(Game&, std::string_view) {}
void ach_add_toast(Game&, std::string_view) {}
void ach_draw_toasts(Game&) {}
int ach_unlocked_count(const Game&) { return 0; }
void ach_reset_wave(Game& g) { g.took_damage_this_wave = false; }
void ach_mark_damage(Game& g) { g.took_damage_this_wave = true; }
void event_first_blood(Game&) {}
void event_pickup(Game&) {}
void event_melee_kill(Game&) {}
void event_boss_down(Game&) {}
void event_revived(Game&) {}
void event_shielded(Game&) {}
void event_weapon_acquired(Game&) {}
void draw_achievements_screen(Game& g) { g.canvas->fill({12, 10, 14}); }

}  // namespace brakka
