#pragma once
// A headless player for long runs: a bot that holds movement and aim keys, swings, presses the
// action keys, and the checks that must hold after every frame of any run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "base/recording_canvas.h"
#include "base/rng.h"
#include "base/sound.h"
#include "game/game.h"
#include "shell/shell.h"

namespace brakka::testing {

// Generous ceilings: far above anything a sound run reaches, low enough to catch a list that
// grows without end.
inline constexpr std::size_t MAX_BULLETS = 4000;
// Enemy bullets move a step a frame and go only when they leave the field, so a late wave in a
// field thousands of pixels wide, with the clock jumping an hour at every frame (every enemy then
// fires at every frame), keeps tens of thousands in flight: the fuzzer found 20165 at wave 79 in
// a 3201 x 3201 field. The ceiling is above what its inputs reach that way.
inline constexpr std::size_t MAX_EBULLETS = 100000;
inline constexpr std::size_t MAX_ENEMIES = 1000;
inline constexpr std::size_t MAX_BOSSES = 4;
inline constexpr std::size_t MAX_PICKUPS = 5000;
inline constexpr std::size_t MAX_SWINGS = 200;
inline constexpr std::size_t MAX_EFFECT_ENTRIES = 500;  // shockwaves, decoys, turrets

// The checks every frame must pass; returns the first violation, or "" when all hold.
inline std::string check_invariants(const Game& g) {
    std::ostringstream why;
    auto finite = [](double v) { return std::isfinite(v); };
    const Player& p = g.player;
    if (!finite(p.x) || !finite(p.y)) why << "player position " << p.x << "," << p.y << "; ";
    if (!finite(p.hp) || !finite(p.inv) || !finite(p.speed_mult)) why << "player hp/inv/speed not finite; ";
    if (p.hp > p.max_hp) why << "hp " << p.hp << " > max_hp " << p.max_hp << "; ";
    if (p.inv < 0) why << "inv " << p.inv << " < 0; ";
    if (p.weapon.mag < 0) why << "mag " << p.weapon.mag << " < 0; ";
    if (p.weapon.reserve < 0) why << "reserve " << p.weapon.reserve << " < 0; ";
    for (const auto& s : p.shockwaves)
        if (!finite(s.x) || !finite(s.y) || !finite(s.start)) why << "shockwave not finite; ";
    for (const auto& d : p.decoys)
        if (!finite(d.x) || !finite(d.y)) why << "decoy not finite; ";
    if (p.bhole && (!finite(p.bhole->x) || !finite(p.bhole->y))) why << "black hole not finite; ";
    for (const auto& t : p.turrets)
        if (!finite(t.t)) why << "turret timer not finite; ";
    if (p.shockwaves.size() > MAX_EFFECT_ENTRIES || p.decoys.size() > MAX_EFFECT_ENTRIES ||
        p.turrets.size() > MAX_EFFECT_ENTRIES)
        why << "player effect lists too long; ";

    auto list = [&](const auto& v, const char* name, std::size_t cap, auto&& pos_ok) {
        if (v.size() > cap) why << name << " holds " << v.size() << " > " << cap << "; ";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i].dead) {
                why << name << "[" << i << "] left with its dead flag; ";
                break;
            }
            if (!pos_ok(v[i])) {
                why << name << "[" << i << "] not finite (" << v[i].x << "," << v[i].y << "); ";
                break;
            }
        }
    };
    auto xy = [&](const auto& e) { return finite(e.x) && finite(e.y); };
    auto moving = [&](const auto& e) { return xy(e) && finite(e.dx) && finite(e.dy); };
    list(g.bullets, "bullets", MAX_BULLETS, [&](const Bullet& b) { return moving(b) && finite(b.ttl); });
    list(g.ebullets, "ebullets", MAX_EBULLETS, moving);
    list(g.enemies, "enemies", MAX_ENEMIES,
         [&](const Enemy& e) { return xy(e) && finite(e.timer) && finite(e.ai_t); });
    for (const Enemy& e : g.enemies)
        if (e.hp > e.max_hp) {
            why << "enemy " << e.type << " hp " << e.hp << " > max_hp " << e.max_hp << "; ";
            break;
        }
    list(g.bosses, "bosses", MAX_BOSSES, [&](const Boss& b) { return xy(b) && finite(b.timer) && finite(b.ai_t); });
    for (const Boss& b : g.bosses)
        if (!b.phases || b.phase < 0 || b.phase >= static_cast<int>(b.phases->size())) {
            why << "boss " << b.name << " in phase " << b.phase << " of " << (b.phases ? b.phases->size() : 0) << "; ";
            break;
        }
    list(g.ppick, "ppick", MAX_PICKUPS, xy);
    list(g.apick, "apick", MAX_PICKUPS, xy);
    list(g.hearts, "hearts", MAX_PICKUPS, xy);
    list(g.melee_swings, "melee_swings", MAX_SWINGS, [&](const MeleeSwing& s) { return xy(s) && finite(s.ttl); });
    if (g.wave < 0 || g.wave > 101) why << "wave " << g.wave << " out of 0..101; ";
    return why.str();
}

// A player that never stops: it hunts the nearest enemy along the aim axes, walks to loot now and
// then, wanders, switches weapons, swings, reloads, and presses E, SPACE, TAB and now and then
// pauses and resumes. Its choices come from its own generator, never from the game's.
class Bot {
public:
    explicit Bot(std::uint64_t seed) : r_(seed) {}

    struct Input {
        std::vector<Event> events;
        HeldKeys held;
    };

    Input next(const Game& g) {
        Input in;
        if (g.state != GS::GAME && g.state != GS::PAUSE) return in;
        if (resume_next_) {  // the second half of a pause: resume at once
            resume_next_ = false;
            in.events.push_back(Event::key_down(Key::Escape));
        } else if (g.state == GS::GAME) {
            if (chance(1.0 / 120)) in.events.push_back(Event::key_down(Key::E));
            if (chance(1.0 / 200)) in.events.push_back(Event::key_down(Key::Space));
            if (chance(1.0 / 300)) in.events.push_back(Event::key_down(Key::Tab));
            if (chance(1.0 / 1500)) {
                in.events.push_back(Event::key_down(Key::Escape));
                resume_next_ = true;
            }
        }
        if (--left_ <= 0) decide(g);
        in.held = extras_;
        switch (mode_) {
            case Mode::Hunt: hunt(g, in.held); break;
            case Mode::Collect: collect(g, in.held); break;
            case Mode::Wander: in.held.bits |= wander_.bits; break;
        }
        return in;
    }

private:
    enum class Mode { Hunt, Collect, Wander };

    // The game's own generator, not the standard distributions: those are written differently
    // by each C++ library, and the bot must press the same keys in every build.
    bool chance(double p) { return r_.random() < p; }
    int pick(int n) { return static_cast<int>(r_.index(static_cast<std::size_t>(n))); }

    void decide(const Game& g) {
        left_ = 20 + pick(70);
        extras_ = {};
        if (chance(0.3)) extras_.set(digit_key(1 + pick(4)));
        if (chance(0.1)) extras_.set(chance(0.5) ? Key::Z : Key::X);
        if (chance(0.1)) extras_.set(Key::R);
        if (chance(0.3)) extras_.set(chance(0.5) ? Key::LShift : Key::RShift);
        const bool loot = !g.ppick.empty() || !g.apick.empty() || !g.hearts.empty();
        const double roll = r_.random();
        if (loot && roll < 0.25)
            mode_ = Mode::Collect;
        else if (roll > 0.9)
            mode_ = Mode::Wander;
        else
            mode_ = Mode::Hunt;
        wander_ = {};
        static constexpr Key moves[] = {Key::A, Key::D, Key::W, Key::S};
        static constexpr Key aims[] = {Key::Up, Key::Down, Key::Left, Key::Right};
        for (Key k : moves)
            if (chance(0.35)) wander_.set(k);
        wander_.set(aims[pick(4)]);
        if (chance(0.3)) wander_.set(aims[pick(4)]);
        if (chance(0.3)) wander_.set(chance(0.5) ? Key::LCtrl : Key::RCtrl);
    }

    static void walk_to(const Game& g, double tx, double ty, HeldKeys& h, double slack) {
        const double dx = tx - g.player.x, dy = ty - g.player.y;
        if (dx < -slack) h.set(Key::A);
        if (dx > slack) h.set(Key::D);
        if (dy < -slack) h.set(Key::W);
        if (dy > slack) h.set(Key::S);
    }

    void hunt(const Game& g, HeldKeys& h) {
        double best = 1e300, tx = 0, ty = 0;
        bool is_enemy = false;
        auto consider = [&](double x, double y, bool enemy) {
            const double d = (x - g.player.x) * (x - g.player.x) + (y - g.player.y) * (y - g.player.y);
            if (d < best) {
                best = d;
                tx = x;
                ty = y;
                is_enemy = enemy;
            }
        };
        for (const Enemy& e : g.enemies) consider(e.x, e.y, true);
        for (const Boss& b : g.bosses) consider(b.x, b.y, false);
        if (best == 1e300) {
            h.set(Key::Up);
            return;
        }
        const double dx = tx - g.player.x, dy = ty - g.player.y;
        if (std::abs(dx) <= std::abs(dy)) {  // aim along y, line up on x
            h.set(dy < 0 ? Key::Up : Key::Down);
            walk_to(g, tx, g.player.y, h, 6);
        } else {
            h.set(dx < 0 ? Key::Left : Key::Right);
            walk_to(g, g.player.x, ty, h, 6);
        }
        // Close enough to swing, edges included: an enemy knocked out of the window that cannot
        // walk back is set back inside by the enemy update.
        if (is_enemy && best < 60.0 * 60.0) {
            h.set(Key::LCtrl);
            if (dx > 8) h.set(Key::Right);
            if (dx < -8) h.set(Key::Left);
            if (dy > 8) h.set(Key::Down);
            if (dy < -8) h.set(Key::Up);
        }
    }

    void collect(const Game& g, HeldKeys& h) {
        double best = 1e300, tx = 0, ty = 0;
        auto scan = [&](const std::vector<Pickup>& v) {
            for (const Pickup& k : v) {
                const double d = (k.x - g.player.x) * (k.x - g.player.x) + (k.y - g.player.y) * (k.y - g.player.y);
                if (d < best) {
                    best = d;
                    tx = k.x;
                    ty = k.y;
                }
            }
        };
        scan(g.ppick);
        scan(g.apick);
        scan(g.hearts);
        if (best == 1e300) {
            hunt(g, h);
            return;
        }
        walk_to(g, tx, ty, h, 2);
        h.set(Key::Up);
    }

    Rng r_;
    int left_ = 0;
    Mode mode_ = Mode::Hunt;
    HeldKeys extras_, wander_;
    bool resume_next_ = false;
};

}  // namespace brakka::testing
