#include "combat/collisions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio.h"
#include "base/nearest.h"
#include "base/numbers.h"
#include "game/game.h"
#include "items/pickups.h"
#include "screens/achievements.h"

namespace brakka {

namespace {

// Hits compare squared centre distances, strictly below these.
constexpr double BULLET_ENEMY_R2 = BULLET_ENEMY_HIT_R * BULLET_ENEMY_HIT_R;
constexpr double BULLET_BOSS_R2 = BULLET_BOSS_HIT_R * BULLET_BOSS_HIT_R;
constexpr double CONTACT_R2 = (PLAYER_HIT_R + 8) * (PLAYER_HIT_R + 8);
constexpr double EBULLET_R2 = (PLAYER_HIT_R + 5) * (PLAYER_HIT_R + 5);

constexpr double BURN_S = 2.0;
constexpr double FREEZE_S = 1.6;
constexpr double POISON_S = 4.0;
constexpr double VAMP_CHANCE = 0.6;
constexpr double VAMP_MIN_HEAL = 0.1;
constexpr double PHOENIX_INV = 2.0;
constexpr double LIFE_INV = 1.6;

double dist2(double ax, double ay, double bx, double by) {
    const double dx = ax - bx;
    const double dy = ay - by;
    return dx * dx + dy * dy;
}

// Chain lightning jumps to the nearest other enemy still in the list, even one already at 0 hp.
void chain_from(Game& g, std::size_t from, int bullet_dmg) {
    const Enemy& src = g.enemies[from];
    Enemy* target =
        nearest_to(g.enemies, src.x, src.y, [from](std::size_t i, const Enemy& o) { return i == from || o.dead; });
    if (target) target->hp -= std::max(1, floor_div(bullet_dmg, 2));
}

void steal_life(Game& g, int bullet_dmg) {
    Player& p = g.player;
    if (p.vamp <= 0) return;  // no draw without vampirism
    const double roll = g.rng.random();
    if (roll < VAMP_CHANCE)
        p.hp = std::min(static_cast<double>(p.max_hp), p.hp + std::max(VAMP_MIN_HEAL, bullet_dmg * p.vamp));
}

// One bullet landing on one enemy, with everything the bullet carries. Returns true on a kill.
bool bullet_hits_enemy(Game& g, const Bullet& b, std::size_t idx) {
    Enemy& e = g.enemies[idx];
    e.hp -= b.dmg;
    if (b.burn || b.freeze || b.poison) {
        const double now = wall_now(g);
        if (b.burn) e.burn_until = std::max(e.burn_until, now + BURN_S);
        if (b.freeze) e.slow_until = std::max(e.slow_until, now + FREEZE_S);
        if (b.poison) e.poison_until = std::max(e.poison_until, now + POISON_S);
    }
    if (b.chain) chain_from(g, idx, b.dmg);
    steal_life(g, b.dmg);
    Enemy& hit = g.enemies[idx];
    if (hit.hp > 0) return false;
    kill_enemy(g, hit, event_first_blood);
    return true;
}

void bullets_vs_enemies(Game& g) {
    const std::size_t n_bullets = g.bullets.size();
    bool killed = false, spent = false;
    std::vector<EnemyPos>& pos = pack_enemy_positions(g);  // nothing moves an enemy during the pass
    const std::size_t n_enemies = pos.size();
    for (std::size_t bi = 0; bi < n_bullets; ++bi) {
        if (g.bullets[bi].dead) continue;
        const Bullet b = g.bullets[bi];  // small and flat; the hooks below may touch the game
        bool hit = false;
        for (std::size_t ei = 0; ei < n_enemies; ++ei) {
            EnemyPos& e = pos[ei];
            if (e.removed) continue;
            const bool within = dist2(b.x, b.y, e.x, e.y) < BULLET_ENEMY_R2;
            if (!within) continue;
            hit = true;
            if (bullet_hits_enemy(g, b, ei)) {
                killed = true;
                e.removed = true;
            }
            if (!b.pierce) break;
        }
        if (hit && !b.pierce) g.bullets[bi].dead = spent = true;
    }
    if (killed) std::erase_if(g.enemies, [](const Enemy& e) { return e.dead; });
    if (spent) std::erase_if(g.bullets, [](const Bullet& b) { return b.dead; });
}

// Bullets hurt bosses plainly: no side effects, no score; the boss update handles 0 hp.
void bullets_vs_bosses(Game& g) {
    if (g.bosses.empty()) return;
    const std::size_t n_bullets = g.bullets.size();
    const std::size_t n_bosses = g.bosses.size();
    bool spent = false;
    for (std::size_t bi = 0; bi < n_bullets; ++bi) {
        Bullet& b = g.bullets[bi];
        bool hit = false;
        for (std::size_t k = 0; k < n_bosses; ++k) {
            Boss& boss = g.bosses[k];
            if (boss.dead) continue;
            const bool within = dist2(b.x, b.y, boss.x, boss.y) < BULLET_BOSS_R2;
            if (!within) continue;
            boss.hp -= b.dmg;
            hit = true;
            if (!b.pierce) break;
        }
        if (hit && !b.pierce) b.dead = spent = true;
    }
    if (spent) std::erase_if(g.bullets, [](const Bullet& b) { return b.dead; });
}

void enemies_touch_player(Game& g) {
    for (std::size_t i = 0; i < g.enemies.size(); ++i) {
        const Enemy& e = g.enemies[i];
        if (dist2(e.x, e.y, g.player.x, g.player.y) < CONTACT_R2) damage_player(g, 1);
    }
}

// An enemy bullet that reaches the player is spent even when the hit does not count.
void ebullets_touch_player(Game& g) {
    const std::size_t n = g.ebullets.size();
    bool spent = false;
    for (std::size_t i = 0; i < n; ++i) {
        EnemyBullet& eb = g.ebullets[i];
        if (eb.dead) continue;
        const bool within = dist2(eb.x, eb.y, g.player.x, g.player.y) < EBULLET_R2;
        if (!within) continue;
        eb.dead = true;
        spent = true;
        damage_player(g, 1);
    }
    if (spent) std::erase_if(g.ebullets, [](const EnemyBullet& eb) { return eb.dead; });
}

}  // namespace

std::vector<EnemyPos>& pack_enemy_positions(Game& g) {
    std::vector<EnemyPos>& pos = g.enemy_pos;
    pos.clear();
    for (const Enemy& e : g.enemies) pos.push_back({e.x, e.y, e.dead});
    return pos;
}

void collisions(Game& g) {
    bullets_vs_enemies(g);
    bullets_vs_bosses(g);
    enemies_touch_player(g);
    ebullets_touch_player(g);
}

void kill_enemy(Game& g, Enemy& e, void (*hook)(Game&)) {
    e.dead = true;
    g.player.score += 1;
    const double x = e.x, y = e.y;
    hook(g);
    kill_drop(g, x, y);
}

void damage_player(Game& g, int dmg) {
    Player& p = g.player;
    // Block charges go first, whatever else protects the player.
    if (p.golem > 0) {
        p.golem -= 1;
        return;
    }
    if (p.shield_active || p.inv > 0.0) return;
    // With the single point every hit deals, armor never brings the damage below 1.
    if (p.armor > 0.0) dmg = static_cast<int>(std::max(1LL, round_half_even(dmg * (1 - p.armor))));
    p.hp -= dmg;
    p.inv = INVUL_AFTER_HIT;
    ach_mark_damage(g);
    if (p.hp > 0) return;
    if (p.phoenix) {  // the Phoenix is spent before any life
        p.phoenix = false;
        p.hp = p.max_hp;
        p.inv = PHOENIX_INV;
        event_revived(g);
    } else if (p.lives > 0) {
        p.lives -= 1;
        p.hp = p.max_hp;
        p.inv = LIFE_INV;
    } else {
        play_sfx(g, "death");
    }
}

}  // namespace brakka
