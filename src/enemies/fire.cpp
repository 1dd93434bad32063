#include "enemies/fire.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

#include "base/numbers.h"
#include "base/pmath.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "screens/achievements.h"

namespace brakka {

namespace {

constexpr double PI = std::numbers::pi;

// What each pattern fires, a normal and a boss volley: bullets in the volley, speed factor of
// every bullet (a laser's grows along the volley, see LASER_FACTOR_STEP) and drawn size.
struct PatternRow {
    PAT pat;
    int count, boss_count;
    double factor;
    int size;

    constexpr int n(bool boss) const { return boss ? boss_count : count; }
};

// clang-format off
constexpr std::array<PatternRow, PAT_NAMES.size()> PATTERNS = {{
    // pattern     normal boss  factor  size
    {PAT::SINGLE,  1,      1,   1,      8},
    {PAT::FOUR,    4,      4,   1,      8},
    {PAT::EIGHT,   8,      8,   1,      7},
    {PAT::SPIRAL,  5,      6,   0.95,   7},
    {PAT::SPREAD,  9,      12,  0.92,   7},
    {PAT::HOMING,  2,      3,   0.72,   9},
    {PAT::WAVE,    5,      7,   1,      8},
    {PAT::RING,    12,     15,  0.9,    7},
    {PAT::SPLIT,   1,      1,   1,      9},
    {PAT::LASER,   4,      6,   1,      9},
    {PAT::CROSS,   8,      8,   1,      8},
    {PAT::VORTEX,  4,      6,   0.7,    8},
}};
// clang-format on

constexpr bool rows_in_pattern_order() {
    for (std::size_t i = 0; i < PATTERNS.size(); ++i)
        if (static_cast<std::size_t>(PATTERNS[i].pat) != i) return false;
    return true;
}
static_assert(rows_in_pattern_order(), "one row per pattern, in the order of PAT");

constexpr const PatternRow& row_of(PAT p) { return PATTERNS[static_cast<std::size_t>(p)]; }

constexpr double BOSS_SPEED = 1.35;        // a boss volley's speed factor
constexpr double SLOWED_TIME_SPEED = 0.6;  // a volley fired while time is slowed
// Quarter turns for FOUR and the four pairs of CROSS.
constexpr double QUARTERS[] = {0.0, PI / 2, PI, 3 * PI / 2};
constexpr double SPIRAL_TURN = 2.0, BOSS_SPIRAL_TURN = 2.3;  // radians per second of wall clock
constexpr double SPIRAL_GAP = 0.35;                            // times pi, between two bullets
constexpr double SPREAD_STEP_DEG = 0.9, BOSS_SPREAD_STEP_DEG = 1.05;
constexpr double HOMING_JITTER = 0.18;  // radians either side of the aim, drawn per bullet
constexpr double WAVE_GAP = 0.14;       // radians between two bullets
constexpr double WAVE_SWAY = 0.28;      // radians either side, at WAVE_SWAY_RATE
constexpr double WAVE_SWAY_RATE = 3.0;
constexpr int RING_SLOTS = 14, BOSS_RING_SLOTS = 18;
constexpr int RING_GAP_EVERY = 7;       // every seventh slot stays empty
constexpr double RING_TURN = 0.4;       // radians per second of wall clock
constexpr double SPLIT_JITTER = 0.28;
constexpr double LASER_JITTER = 0.06;
constexpr double LASER_FACTOR_STEP = 0.26;  // each bullet of a laser line is this much faster
constexpr double CROSS_HALF = 0.14;         // each pair stands this far either side of its axis
constexpr double VORTEX_TURN = 0.9;         // radians per second of wall clock

// The patterns whose volley follows from their shape rather than a loop over the count.
static_assert(row_of(PAT::SINGLE).n(false) == 1 && row_of(PAT::SINGLE).n(true) == 1);
static_assert(row_of(PAT::SPLIT).n(false) == 1 && row_of(PAT::SPLIT).n(true) == 1);
constexpr int QUARTER_COUNT = static_cast<int>(std::size(QUARTERS));
static_assert(row_of(PAT::FOUR).n(false) == QUARTER_COUNT && row_of(PAT::FOUR).n(true) == QUARTER_COUNT);
static_assert(row_of(PAT::CROSS).n(false) == 2 * QUARTER_COUNT && row_of(PAT::CROSS).n(true) == 2 * QUARTER_COUNT);
constexpr int ring_bullets(int slots) { return slots - (slots + RING_GAP_EVERY - 1) / RING_GAP_EVERY; }
static_assert(row_of(PAT::RING).n(false) == ring_bullets(RING_SLOTS));
static_assert(row_of(PAT::RING).n(true) == ring_bullets(BOSS_RING_SLOTS));

// One volley's common set-up: source, colour, speed and the aim at the player.
struct Volley {
    Game& g;
    double x, y;
    Colour c;
    double spd;
    double base;

    void at(double a, double f, int size, Beh beh = Beh::none) {
        g.ebullets.push_back(EnemyBullet{x, y, pmath::cos(a) * spd * f, pmath::sin(a) * spd * f, c, size, beh, false});
    }
    void add(double dx, double dy, int size) { g.ebullets.push_back(EnemyBullet{x, y, dx, dy, c, size, Beh::none, false}); }
};

}  // namespace

void enemy_fire(Game& g, double x, double y, Colour c, PAT pat, bool boss) {
    const Player& p = g.player;
    const double ax = p.x - x;
    const double ay = p.y - y;
    const double base = pmath::atan2(ay, ax);
    const double t = wall_now(g);
    double spd = ENEMY_BULLET_SPEED * bscale(g) * (boss ? BOSS_SPEED : 1.0);
    if (t < p.time_slow_until) spd *= SLOWED_TIME_SPEED;
    Volley v{g, x, y, c, spd, base};
    const PatternRow& row = row_of(pat);
    const int n = row.n(boss);
    const double f = row.factor;
    const int size = row.size;

    switch (pat) {
        case PAT::SINGLE: {
            const double len = std::max(1.0, pmath::hypot(ax, ay));
            v.add(ax / len * spd, ay / len * spd, size);
            break;
        }
        case PAT::FOUR:
            for (double a : QUARTERS) v.at(base + a, f, size);
            break;
        case PAT::EIGHT:
            for (int i = 0; i < n; ++i) v.at(base + i * 2 * PI / n, f, size);
            break;
        case PAT::SPIRAL: {
            const double turn = t * (boss ? BOSS_SPIRAL_TURN : SPIRAL_TURN);
            for (int i = 0; i < n; ++i) v.at(base + turn + i * SPIRAL_GAP * PI, f, size);
            break;
        }
        case PAT::SPREAD: {
            // Offsets run from (-n) // 2 to n // 2 without 0: nine bullets lean one step to the left.
            const double step = to_radians(boss ? BOSS_SPREAD_STEP_DEG : SPREAD_STEP_DEG);
            for (int i = floor_div(-n, 2); i <= floor_div(n, 2); ++i)
                if (i != 0) v.at(base + i * step, f, size);
            break;
        }
        case PAT::HOMING: {
            for (int i = 0; i < n; ++i) {
                const double jitter = g.rng.uniform(-HOMING_JITTER, HOMING_JITTER);
                v.at(base + jitter, f, size, Beh::homing);
            }
            break;
        }
        case PAT::WAVE: {
            const int mid = n / 2;  // centred on the aim
            for (int i = 0; i < n; ++i)
                v.at(base + (i - mid) * WAVE_GAP + WAVE_SWAY * pmath::sin(WAVE_SWAY_RATE * t), f, size);
            break;
        }
        case PAT::RING: {
            // The empty slots leave gaps that turn with the clock.
            const int slots = boss ? BOSS_RING_SLOTS : RING_SLOTS;
            for (int i = 0; i < slots; ++i)
                if (i % RING_GAP_EVERY != 0) v.at(i * 2 * PI / slots + RING_TURN * t, f, size);
            break;
        }
        case PAT::SPLIT: {
            const double jitter = g.rng.uniform(-SPLIT_JITTER, SPLIT_JITTER);
            v.at(base + jitter, f, size, Beh::split);
            break;
        }
        case PAT::LASER: {
            for (int i = 0; i < n; ++i) {
                const double jitter = g.rng.uniform(-LASER_JITTER, LASER_JITTER);
                v.at(base + jitter, f + LASER_FACTOR_STEP * i, size);
            }
            break;
        }
        case PAT::CROSS:
            for (double a : QUARTERS) {
                v.at(base + a - CROSS_HALF, f, size);
                v.at(base + a + CROSS_HALF, f, size);
            }
            break;
        case PAT::VORTEX: {
            for (int i = 0; i < n; ++i) v.at(VORTEX_TURN * t + i * 2 * PI / n, f, size, Beh::homing);
            break;
        }
    }
}

namespace {

constexpr double HOMING_STEER = 0.08;  // px per frame added toward the player, every frame
constexpr double HOMING_CAP = ENEMY_BULLET_SPEED * 1.6;
constexpr double SPLIT_CHANCE = 0.012;  // per frame: on average after about 83 frames
constexpr double SPLIT_TURN_DEG = 15;   // each child turns this far from the parent's heading
constexpr double SPLIT_SPEED = ENEMY_BULLET_SPEED * 0.85;
constexpr double REFLECT_R2 = 20.0 * 20.0;  // strictly closer than 20 px to the player
constexpr double REFLECT_SPEED = ENEMY_BULLET_SPEED * 1.2;
constexpr double CULL_MARGIN = 60;  // px outside the window before a bullet is removed

// A homing bullet turns a little toward the player every frame, up to a top speed.
void steer_homing(const Player& p, EnemyBullet& b) {
    const double vx = p.x - b.x;
    const double vy = p.y - b.y;
    const double len = std::max(1.0, pmath::hypot(vx, vy));
    b.dx += HOMING_STEER * (vx / len);
    b.dy += HOMING_STEER * (vy / len);
    const double sp = pmath::hypot(b.dx, b.dy);
    if (sp > HOMING_CAP) {
        b.dx = b.dx / sp * HOMING_CAP;
        b.dy = b.dy / sp * HOMING_CAP;
    }
}

// A splitting bullet may burst into two plain ones either side of its heading; true when it
// did (it is then dead). Children are appended: the list may move, so `i` indexes it afresh.
bool maybe_split(Game& g, std::size_t i) {
    const double roll = g.rng.random();
    if (!(roll < SPLIT_CHANCE)) return false;
    const EnemyBullet parent = g.ebullets[i];
    const double a = pmath::atan2(parent.dy, parent.dx);
    g.ebullets[i].dead = true;
    const int size = std::max(4, parent.size - 2);
    for (double ca : {a - to_radians(SPLIT_TURN_DEG), a + to_radians(SPLIT_TURN_DEG)})
        g.ebullets.push_back(EnemyBullet{parent.x, parent.y, pmath::cos(ca) * SPLIT_SPEED, pmath::sin(ca) * SPLIT_SPEED,
                                         parent.color, size, Beh::none, false});
    return true;
}

// The mirror passives may turn a bullet that comes close straight away from the player; true
// when it did.
bool maybe_reflect(Game& g, EnemyBullet& b) {
    const Player& p = g.player;
    if (!(p.reflect > 0.0)) return false;
    const double rx = b.x - p.x;
    const double ry = b.y - p.y;
    if (!(rx * rx + ry * ry < REFLECT_R2)) return false;
    const double roll = g.rng.random();
    if (!(roll < p.reflect)) return false;
    const double len = std::max(1.0, pmath::hypot(rx, ry));
    b.dx = rx / len * REFLECT_SPEED;
    b.dy = ry / len * REFLECT_SPEED;
    event_shielded(g);
    return true;
}

}  // namespace

void update_enemy_bullets(Game& g) {
    const double W = g.canvas->width();
    const double H = g.canvas->height();
    const std::size_t n = g.ebullets.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (g.ebullets[i].dead) continue;
        // Only a split appends, and a bullet that splits is done with: `b` holds until then.
        EnemyBullet& b = g.ebullets[i];
        b.x += b.dx;
        b.y += b.dy;

        if (b.beh == Beh::homing) {
            steer_homing(g.player, b);
        } else if (b.beh == Beh::split && maybe_split(g, i)) {
            continue;
        }
        if (maybe_reflect(g, b)) continue;  // a turned bullet is not culled in the frame it turns

        if (b.x < -CULL_MARGIN || b.x > W + CULL_MARGIN || b.y < -CULL_MARGIN || b.y > H + CULL_MARGIN) b.dead = true;
    }
    std::erase_if(g.ebullets, [](const EnemyBullet& b) { return b.dead; });
}

}  // namespace brakka
