/*
 * Advances a run by one frame. Input and reloading come first, then movement and hits, then the
 * player's timers, then the wave and defeat checks, and the drawing last, so the picture shows the
 * finished frame. The steps pass their results on through Game: clear_wave, for instance, acts on
 * the enemy and boss lists as the earlier steps left them.
 */
#include "run/frame_step.h"

#include <algorithm>

#include "combat/bullets.h"
#include "combat/collisions.h"
#include "combat/melee.h"
#include "combat/weapons.h"
#include "enemies/behaviour.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "items/actives.h"
#include "items/pickups.h"
#include "render/scene.h"
#include "run/controls.h"
#include "screens/achievements.h"

namespace brakka {

void regenerate(Game& g) {
    Player& p = g.player;
    if (p.regen > 0) {  // no draw at all without regeneration
        double roll = g.rng.random();
        if (roll < REGEN_CHANCE) p.hp = std::min(p.hp + p.regen, static_cast<double>(p.max_hp));
    }
}

void decay_invulnerability(Game& g) {
    Player& p = g.player;
    if (p.inv > 0) p.inv = std::max(0.0, p.inv - g.dt);
}

void expire_shield(Game& g) {
    Player& p = g.player;
    if (p.shield_active && wall_now(g) >= p.shield_until) p.shield_active = false;
}

void clear_wave(Game& g) {
    if (!g.enemies.empty() || !g.bosses.empty()) return;
    // Game rule: the pass over the empty wave 0 of a new run has fought nothing, so it earns
    // nothing: Untouchable is for a wave actually fought.
    if (!g.took_damage_this_wave && g.wave > 0) ach_unlock(g, "TOUGH_GUY");
    // Has to follow the Untouchable test, which reads the mark that this clears for the next wave.
    ach_reset_wave(g);
    g.wave += 1;
    if (g.wave >= ENDURE_WAVE) ach_unlock(g, "ENDURE_50");
    // The wave was raised above, so clearing wave 100 makes it 101 and wins without spawning
    // anything.
    if (g.wave > LAST_WAVE) {
        g.state = GS::WIN;
        ach_unlock(g, "GODSLAYER");
    } else {
        next_wave_spawn(g);
    }
}

void check_defeat(Game& g) {
    // Runs after clear_wave, so if the last wave and the player fall in the same frame, OVER
    // replaces WIN.
    if (g.player.hp <= 0 && g.player.lives <= 0) g.state = GS::OVER;
}

void frame_step(Game& g) {
    const double dt = g.dt;
    handle_input(g);
    handle_reload_tick(g);
    update_bullets(g, dt);
    update_melee(g, dt);
    update_enemies(g, dt);
    update_bosses(g, dt);
    collisions(g);
    pick_powerups(g);
    regenerate(g);
    decay_invulnerability(g);
    expire_shield(g);
    expire_decoys(g);
    update_turrets(g, dt);
    clear_wave(g);
    check_defeat(g);
    draw_game(g);
}

}  // namespace brakka
