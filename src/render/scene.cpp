#include "render/scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/numbers.h"
#include "base/pmath.h"
#include "base/utf8.h"
#include "game/game.h"
#include "items/actives.h"
#include "items/pickups.h"
#include "render/hud.h"
#include "screens/achievements.h"

namespace brakka {

namespace {

constexpr Colour RING_COLOUR{200, 200, 255};
constexpr int RING_WIDTH = 2;
constexpr double RING_HIT_BAND = 10.0;  // pixels either side of the ring's radius
constexpr Colour BHOLE_COLOUR{120, 80, 180};
constexpr double BHOLE_PULL = 0.6;  // pixels per drawn frame
constexpr Colour BULLET_COLOUR{255, 255, 0};
constexpr Colour DECOY_COLOUR{140, 140, 170};
constexpr Colour SWING_COLOUR{120, 120, 255};
constexpr Colour PLAYER_COLOUR{0, 255, 255};
constexpr Colour SHIELD_COLOUR{0, 120, 255};
constexpr Colour TURRET_COLOUR{180, 200, 255};
constexpr double TURRET_ORBIT = 22.0;
constexpr double TURRET_TURN = 2.0;  // radians per second of wall clock
constexpr int TURRET_RADIUS = 3;

// Health ratio of an enemy or boss; a record without hit points to lose counts as spent.
double health_ratio(int hp, int max_hp) { return max_hp > 0 ? static_cast<double>(hp) / max_hp : 0.0; }

// A ring's radius t seconds into its life: 30 px at the start, 150 at the end.
int ring_radius(const Shockwave& sw, double t) {
    // A zero-length ring is taken as at its end instead of dividing by zero.
    const double f = sw.duration > 0 ? t / sw.duration : 1.0;
    return to_pixel(30 + 120 * f);
}

// Rings expand by the wall clock and hurt ordinary enemies on their edge in every drawn frame
// of a damage window, so they act under the pause and end overlays too. A ring whose time is
// over is dropped here; one not yet begun neither hurts nor shows.
void apply_ring_damage(Game& g, double now) {
    auto& rings = g.player.shockwaves;
    const std::size_t n = rings.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Shockwave sw = rings[i];
        const double t = now - sw.start;
        if (t > sw.duration) continue;  // over: dropped by the compaction below
        rings[kept++] = sw;
        if (t < 0) continue;
        if (py_mod(trunc_to_int(t * 10), 3) != 0) continue;
        const int r = ring_radius(sw, t);
        for (Enemy& e : g.enemies) {
            if (e.dead) continue;
            if (std::abs(pmath::hypot(e.x - sw.x, e.y - sw.y) - r) < RING_HIT_BAND) e.hp -= 1;
        }
    }
    rings.resize(kept);
}

// Drawing reads no enemy, so drawing the rings after their damage shows the same frame.
void draw_shockwaves(Game& g, double now) {
    for (const Shockwave& sw : g.player.shockwaves) {
        const double t = now - sw.start;
        if (t < 0) continue;
        const double f = sw.duration > 0 ? t / sw.duration : 1.0;
        const int r = ring_radius(sw, t);
        const int alpha = std::max(0LL, 180 - trunc_to_int(180 * f));
        // The layer's corner is what gets truncated, not the centre: they differ near the edges.
        const int cx = to_pixel(sw.x - r - 1) + r + 1, cy = to_pixel(sw.y - r - 1) + r + 1;
        g.canvas->blend_ring(cx, cy, r, RING_WIDTH, RING_COLOUR, alpha);
    }
}

// The black hole pulls every enemy toward its centre in every drawn frame until its end, when
// it is gone. Bosses are too heavy to be pulled.
void apply_black_hole_pull(Game& g, double now) {
    auto& bh = g.player.bhole;
    if (!bh) return;
    if (now > bh->until) {
        bh.reset();
        return;
    }
    for (Enemy& e : g.enemies) {
        const double dx = bh->x - e.x, dy = bh->y - e.y;
        const double d = std::max(1.0, pmath::hypot(dx, dy));
        e.x += dx / d * BHOLE_PULL;
        e.y += dy / d * BHOLE_PULL;
    }
}

void draw_black_hole(Game& g) {
    const auto& bh = g.player.bhole;
    if (bh) g.canvas->circle(to_pixel(bh->x), to_pixel(bh->y), 10, 1, BHOLE_COLOUR);
}

void draw_bullets(Game& g) {
    Canvas& c = *g.canvas;
    for (const Bullet& b : g.bullets) c.fill_circle(to_pixel(b.x), to_pixel(b.y), 2, BULLET_COLOUR);
    for (const EnemyBullet& b : g.ebullets)
        c.fill_circle(to_pixel(b.x), to_pixel(b.y), std::max(2, floor_div(b.size, 3)), b.color);
}

void draw_enemies(Game& g) {
    for (const Enemy& e : g.enemies) {
        const double ratio = health_ratio(e.hp, e.max_hp);
        const Colour col = ratio >= 0.66 ? e.color : ratio >= 0.33 ? Colour{255, 150, 0} : Colour{255, 60, 60};
        draw(g, e.char_, e.x - 7, e.y - 10, col, FontId::FONT);
    }
}

void draw_bosses(Game& g) {
    for (const Boss& b : g.bosses) {
        const double ratio = health_ratio(b.hp, b.max_hp);
        const Colour col = ratio >= 0.66 ? b.color : ratio >= 0.33 ? Colour{255, 160, 60} : Colour{255, 80, 80};
        draw(g, b.char_, b.x - 9, b.y - 12, col, FontId::FONT);
        const int bx = to_pixel(b.x - 52), by = to_pixel(b.y - 24);
        g.canvas->fill_rect(bx, by, 104, 6, {80, 0, 0});
        const int filled = to_pixel(104 * ratio);
        if (filled > 0) g.canvas->fill_rect(bx, by, filled, 6, {0, 200, 0});
        draw(g, b.name, b.x - 3.0 * static_cast<double>(utf8_length(b.name)), b.y - 44, WHITE, FontId::FONT_XS);
    }
}

// A pickup shows its registry entry's glyph; one whose key is unknown shows its own record.
template <class Def>
void draw_pickups(Game& g, const std::vector<Pickup>& list, const OrderedMap<std::string, Def>& registry) {
    for (const Pickup& pk : list) {
        const Def* def = registry.find(pk.key);
        draw(g, def ? def->char_ : pk.char_, pk.x - 5, pk.y - 9, def ? def->color : pk.color, FontId::FONT_S);
    }
}

// Game rule: a decoy shows as a grey player glyph for as long as it lasts. It lures the chasing
// enemies away, so the player has to see where it stands and when it is gone.
void draw_decoys(Game& g, double now) {
    for (const Decoy& d : g.player.decoys)
        if (now < d.until) draw(g, "@", d.x - 6, d.y - 9, DECOY_COLOUR, FontId::FONT);
}

void draw_swings(Game& g) {
    std::array<Point, 3> tri;
    for (const MeleeSwing& s : g.melee_swings) {
        const double a = to_radians(s.ang);
        const double h = to_radians(s.arc) / 2;
        const double r = s.range;
        tri[0] = {to_pixel(s.x), to_pixel(s.y)};
        tri[1] = {to_pixel(s.x + pmath::cos(a - h) * r), to_pixel(s.y + pmath::sin(a - h) * r)};
        tri[2] = {to_pixel(s.x + pmath::cos(a + h) * r), to_pixel(s.y + pmath::sin(a + h) * r)};
        g.canvas->polygon(tri.data(), 3, SWING_COLOUR);
    }
}

void draw_player(Game& g, double now) {
    const Player& p = g.player;
    // While invulnerable, glyph and shield ring show in the first 0.1 s of every 0.2 s.
    const bool visible = p.inv <= 0 || py_mod(now * 10, 2.0) < 1;
    if (visible) draw(g, "@", p.x - 6, p.y - 9, PLAYER_COLOUR, FontId::FONT);
    // Game rule: the turrets orbit the player by the wall clock and do not blink. They have no
    // place of their own, but showing them tells the player the Spirit Turret is at work; they
    // are never hit, so the invulnerability blink is not theirs.
    if (p.effects.contains(Effect::turret) && !p.turrets.empty()) {
        for (std::size_t i = 0; i < TURRET_COUNT; ++i) {
            const double a = now * TURRET_TURN + static_cast<double>(i) * (2 * std::numbers::pi / TURRET_COUNT);
            g.canvas->fill_circle(to_pixel(p.x + pmath::cos(a) * TURRET_ORBIT), to_pixel(p.y + pmath::sin(a) * TURRET_ORBIT),
                                  TURRET_RADIUS, TURRET_COLOUR);
        }
    }
    if (visible && p.shield_active) g.canvas->circle(to_pixel(p.x), to_pixel(p.y), 16, 1, SHIELD_COLOUR);
}

}  // namespace

void draw_game(Game& g) {
    const double now = wall_now(g);
    g.canvas->fill({0, 0, 0});
    apply_ring_damage(g, now);
    draw_shockwaves(g, now);
    apply_black_hole_pull(g, now);
    draw_black_hole(g);
    draw_bullets(g);
    draw_enemies(g);
    draw_bosses(g);
    draw_pickups(g, g.ppick, g.powerups);
    draw_pickups(g, g.apick, g.actives);
    for (const Pickup& h : g.hearts) draw(g, "+", h.x - 5, h.y - 9, HEART_COLOUR, FontId::FONT_S);
    draw_decoys(g, now);
    draw_swings(g);
    draw_player(g, now);
    draw_hud(g);
    ach_draw_toasts(g);
}

}  // namespace brakka
