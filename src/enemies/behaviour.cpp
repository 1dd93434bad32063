#include "enemies/behaviour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "audio/audio.h"
#include "base/pmath.h"
#include "combat/collisions.h"
#include "enemies/fire.h"
#include "game/game.h"
#include "items/pickups.h"
#include "screens/achievements.h"

namespace brakka {

namespace {

// Game rule: a mover that cannot move by itself (it stands still by behaviour or has no speed)
// is set back only once no player bullet could reach it, and then only to just within reach —
// out of reach it could never be shot again and its wave would never end, while a mover a little
// outside (knocked out, pulled by a black hole, a Phantom's jump or a spawn below a low window's
// edge, a window made smaller) can still be hit and is left where the rules put it. In the
// collision pass a player bullet lies inside the window: one that leaves it with no bounce left
// is removed at once, and only a bouncing one strays out (up to the 40 px cull margin), which a
// player need not have. So a centre is in reach while it is closer to the window than the hit
// radius; a stranded one is moved straight toward the window to one pixel within that radius.
constexpr double STRANDED_INSIDE_REACH = 1;

// Per frame: at 60 frames a second a burn costs 6 hit points a second on average, a poison 3.6.
// The two are rolled apart, so an enemy under both can lose 2 in one frame.
constexpr double BURN_CHANCE = 0.1;
constexpr double POISON_CHANCE = 0.06;
constexpr int BOSS_SCORE = 50;
// How long the ring of a quake boss's volley lasts (s); the Quake active's own lasts QUAKE_RING_S.
constexpr double BOSS_QUAKE_RING_S = 2.2;

template <class Mover>
void bring_back_if_stranded(const Game& g, Mover& m, bool moves_by_itself, double hit_r) {
    if (moves_by_itself) return;
    const double w = g.canvas->width(), h = g.canvas->height();
    const double qx = std::clamp(m.x, 0.0, std::max(0.0, w)), qy = std::clamp(m.y, 0.0, std::max(0.0, h));
    const double d = pmath::hypot(m.x - qx, m.y - qy);
    if (d < hit_r) return;
    const double keep = (hit_r - STRANDED_INSIDE_REACH) / d;
    m.x = qx + (m.x - qx) * keep;
    m.y = qy + (m.y - qy) * keep;
}

// One step toward (px, py) at speed v; within 1 px of the point the step is shorter than v.
void move_toward(double& x, double& y, double px, double py, double v) {
    const double dx = px - x;
    const double dy = py - y;
    const double d = std::max(1.0, pmath::hypot(dx, dy));
    x += dx / d * v;
    y += dy / d * v;
}

double distance(double ax, double ay, double bx, double by) { return pmath::hypot(bx - ax, by - ay); }

// The behaviours a mover may switch to; an empty list keeps the current one.
std::span<const AI> enemy_switches(AI ai) {
    static constexpr std::array<AI, 3> from_chase = {AI::FLEE, AI::CIRCLE, AI::PATTERN};
    static constexpr std::array<AI, 2> from_flee = {AI::CHASE, AI::CIRCLE};
    static constexpr std::array<AI, 2> from_other = {AI::CHASE, AI::FLEE};
    switch (ai) {
        case AI::CHASE: return from_chase;
        case AI::FLEE: return from_flee;
        case AI::CIRCLE:
        case AI::PATTERN: return from_other;
        case AI::SPECIAL: break;
    }
    return {};
}

std::span<const AI> boss_switches(AI ai) {
    static constexpr std::array<AI, 2> from_chase = {AI::CIRCLE, AI::PATTERN};
    static constexpr std::array<AI, 2> from_circle = {AI::CHASE, AI::PATTERN};
    static constexpr std::array<AI, 2> from_pattern = {AI::CHASE, AI::CIRCLE};
    switch (ai) {
        case AI::CHASE: return from_chase;
        case AI::CIRCLE: return from_circle;
        case AI::PATTERN: return from_pattern;
        case AI::FLEE:
        case AI::SPECIAL: break;
    }
    return {};
}

struct SwitchRule {
    double thr_lo, thr_hi;  // the switch threshold, drawn anew every frame
    int margin;             // target x in [margin, W - margin]
    int ty_lo, ty_hi;
};

// How a kind of mover moves in each behaviour; speeds are shares of the mover's own speed.
struct Motion {
    SwitchRule switching;
    double flee_speed;                                // FLEE: straight away from the player
    double circle_radius, circle_rate, circle_speed;  // CIRCLE: toward a point orbiting the player
                                                      //   (px, radians per second of ai_t)
    double pattern_arrival, pattern_speed;            // PATTERN: toward the target until this near (px)
    double chase_vertical;                            // CHASE: share of the step taken vertically
};

// clang-format off
//                            switching threshold (s), target     flee  circle             pattern    chase
//                            lo   hi   margin  y from  y to      speed radius rate speed  near speed vertical
constexpr Motion ENEMY_MOTION{{2.0, 4.0, 50,    50,     300},     0.8,  100,   2.0, 0.85,  40,  0.6,  1.0};
constexpr Motion BOSS_MOTION {{4.0, 7.0, 120,   80,     260},     0.0,  150,   1.5, 0.9,   80,  0.8,  0.6};
// clang-format on
// Enemies chase straight at their own speed; bosses never switch to fleeing.

// CIRCLE and PATTERN move an enemy and a boss alike, each by its kind's motion at speed s; the
// other behaviours are left to the caller.
template <class Mover>
void circle_or_pattern_step(const Player& p, Mover& mv, const Motion& m, double s) {
    if (mv.ai == AI::CIRCLE) {
        const double ox = p.x + m.circle_radius * pmath::cos(m.circle_rate * mv.ai_t);
        const double oy = p.y + m.circle_radius * pmath::sin(m.circle_rate * mv.ai_t);
        move_toward(mv.x, mv.y, ox, oy, m.circle_speed * s);
    } else if (mv.ai == AI::PATTERN && distance(mv.x, mv.y, mv.tx, mv.ty) > m.pattern_arrival) {
        move_toward(mv.x, mv.y, mv.tx, mv.ty, m.pattern_speed * s);
    }
}

// Behaviour clock and switching, shared by enemies and bosses: threshold, then the new
// behaviour, then the new target point (redrawn on every switch, even when the behaviour stays).
template <class Mover>
void advance_behaviour(Game& g, Mover& m, double dt, const SwitchRule& rule, std::span<const AI> (*table)(AI)) {
    m.ai_t += dt;
    const double thr = g.rng.uniform(rule.thr_lo, rule.thr_hi);
    if (m.ai_t <= thr) return;
    m.ai_t = 0.0;
    const auto options = table(m.ai);
    if (!options.empty()) m.ai = options[g.rng.index(options.size())];
    const int W = g.canvas->width();
    m.tx = static_cast<int>(g.rng.randint(rule.margin, std::max(rule.margin, W - rule.margin)));
    m.ty = static_cast<int>(g.rng.randint(rule.ty_lo, rule.ty_hi));
}

// Game rule: while a decoy is live, chasing enemies go for the newest one instead of the player.
// A decoy that lured nothing would be an active that does nothing; the newest is the one the
// player has just placed, and only chasers are lured because only they head for the player.
const Decoy* live_decoy(const Game& g, double now) {
    const auto& ds = g.player.decoys;
    for (auto it = ds.rbegin(); it != ds.rend(); ++it)
        if (now < it->until) return &*it;
    return nullptr;
}

// The enemy's speed this frame: its own, slowed inside the player's aura and while frozen.
double enemy_speed(const Player& p, const Enemy& e, double now) {
    double s = e.spd;
    if (p.aura_slow > 0 && distance(e.x, e.y, p.x, p.y) < std::max(40, p.aura_r))
        s *= std::max(0.45, 1 - p.aura_slow);
    // Game rule: a frozen enemy moves at half speed, the slowing that Ice Rounds promise; its
    // fire timer runs on as usual, so every fire pattern keeps the rhythm the tables give it.
    if (e.slow_until > now) s *= 0.5;
    return s;
}

// The Phantom's attack is a jump, not a volley: once its timer runs out it lands on a random
// spot and the timer is spent, so the fire test that follows never fires it.
void phantom_jump(Game& g, Enemy& e) {
    const bool jumps = e.pat == PAT::HOMING && e.type.starts_with('F');
    if (!jumps || !(e.timer > e.delay)) return;
    const int W = g.canvas->width();
    e.x = static_cast<double>(g.rng.randint(50, std::max(50, W - 50)));
    e.y = static_cast<double>(g.rng.randint(50, 300));
    e.timer = 0.0;
}

// A boss steps into its next phase once its hit points fall to the phase's threshold, at most
// one step a frame; the new phase brings its own pattern, delay, speed and behaviour.
void change_boss_phase(Game& g, Boss& b) {
    const int phases = b.phases ? static_cast<int>(b.phases->size()) : 0;
    const double thr = b.max_hp * (1 - static_cast<double>(b.phase + 1) / std::max(1, phases));
    if (!(b.hp <= thr && b.phase + 1 < phases)) return;
    b.phase += 1;
    const BossPhase& ph = (*b.phases)[static_cast<std::size_t>(b.phase)];
    b.pat = ph.pat;
    b.delay = ph.delay;
    b.spd = ph.spd;
    b.ai = ph.ai;
    play_sfx(g, "phase");
}

// A boss at 0 hit points or below is defeated: score, a passive and a heart where it stood.
void defeat_boss(Game& g, Boss& b) {
    if (b.hp > 0) return;
    b.dead = true;
    const double x = b.x, y = b.y;
    g.player.score += BOSS_SCORE;
    drop_passive(g, x, y);
    drop_heart(g, x, y);
    event_boss_down(g);
}

}  // namespace

void update_enemy_ai(Game& g, Enemy& e, double dt) {
    const Player& p = g.player;
    const int W = g.canvas->width();

    constexpr const Motion& m = ENEMY_MOTION;
    advance_behaviour(g, e, dt, m.switching, enemy_switches);

    const double now = wall_now(g);
    const double s = enemy_speed(p, e, now);

    switch (e.ai) {
        case AI::CHASE: {
            double tx = p.x, ty = p.y;
            if (const Decoy* d = live_decoy(g, now)) {
                // Game rule: chasers aim at the decoy's place held inside the window — a decoy
                // dropped after a dash may lie above the top edge, and chasers led out there
                // would be beyond every bullet's reach.
                tx = std::clamp(d->x, 0.0, std::max(0.0, static_cast<double>(W)));
                ty = std::clamp(d->y, 0.0, std::max(0.0, static_cast<double>(g.canvas->height())));
            }
            move_toward(e.x, e.y, tx, ty, s);
            break;
        }
        case AI::FLEE: {
            const double dx = e.x - p.x;
            const double dy = e.y - p.y;
            const double d = std::max(1.0, pmath::hypot(dx, dy));
            e.x += dx / d * (m.flee_speed * s);
            e.y += dy / d * (m.flee_speed * s);
            break;
        }
        case AI::CIRCLE:
        case AI::PATTERN: circle_or_pattern_step(p, e, m, s); break;
        case AI::SPECIAL: break;
    }

    phantom_jump(g, e);
}

void update_enemies(Game& g, double dt) {
    const std::size_t n = g.enemies.size();
    for (std::size_t i = 0; i < n; ++i) {
        Enemy& e = g.enemies[i];
        if (e.dead) continue;
        e.timer += dt;
        update_enemy_ai(g, e, dt);
        bring_back_if_stranded(g, e, e.ai != AI::SPECIAL && e.spd > 0, BULLET_ENEMY_HIT_R);
        if (e.timer > e.delay) {
            e.timer = 0.0;
            enemy_fire(g, e, e.pat);
        }
        const double now = wall_now(g);
        if (e.burn_until > now) {
            const double r = g.rng.random();
            if (r < BURN_CHANCE) e.hp -= 1;
        }
        if (e.poison_until > now) {
            const double r = g.rng.random();
            if (r < POISON_CHANCE) e.hp -= 1;
        }
        if (e.hp <= 0) kill_enemy(g, e, event_first_blood);
    }
    std::erase_if(g.enemies, [](const Enemy& e) { return e.dead; });
}

void update_boss_ai(Game& g, Boss& b, double dt) {
    const Player& p = g.player;
    constexpr const Motion& m = BOSS_MOTION;
    advance_behaviour(g, b, dt, m.switching, boss_switches);

    const double s = b.spd;
    switch (b.ai) {
        case AI::CHASE: {
            const double dx = p.x - b.x;
            const double dy = p.y - b.y;
            const double d = std::max(1.0, pmath::hypot(dx, dy));
            const double ux = dx / d;
            const double uy = dy / d;
            b.x += ux * s;
            b.y += uy * s * m.chase_vertical;  // bosses close in slower vertically
            break;
        }
        case AI::CIRCLE:
        case AI::PATTERN: circle_or_pattern_step(p, b, m, s); break;
        case AI::FLEE:
        case AI::SPECIAL: break;
    }
}

void update_bosses(Game& g, double dt) {
    const std::size_t n = g.bosses.size();
    for (std::size_t i = 0; i < n; ++i) {
        Boss& b = g.bosses[i];
        if (b.dead) continue;
        b.timer += dt;
        update_boss_ai(g, b, dt);
        bring_back_if_stranded(g, b, b.ai != AI::SPECIAL && b.ai != AI::FLEE && b.spd > 0, BULLET_BOSS_HIT_R);
        if (b.timer > b.delay) {
            b.timer = 0.0;
            enemy_fire(g, b, b.pat);
            // The quake ring is the player's own kind of shockwave: it hurts enemies only.
            if (b.quake) g.player.shockwaves.push_back(Shockwave{b.x, b.y, wall_now(g), BOSS_QUAKE_RING_S});
        }
        change_boss_phase(g, b);
        defeat_boss(g, b);
    }
    std::erase_if(g.bosses, [](const Boss& b) { return b.dead; });
}

}  // namespace brakka
