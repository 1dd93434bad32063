#pragma once
// A whole game played headless through the main-loop iteration: a fixed 1/60 s frame, a canvas
// that only counts, and a player made durable enough to see every wave.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/recording_canvas.h"
#include "base/sound.h"
#include "game/game.h"
#include "shell/shell.h"
#include "soak_bot.h"

namespace brakka::testing {

inline constexpr double FRAME_DT = 1.0 / 60.0;

struct Headless {
    explicit Headless(std::uint64_t seed, Sound* snd = nullptr)
        : sound(snd ? snd : &silent), g(clock, canvas, *sound, seed) {
        canvas.keep = false;
        startup(g);
    }
    void frame(const std::vector<Event>& events, const HeldKeys& held, double dt = FRAME_DT) {
        clock.advance(dt);
        iterate(g, events, held);
    }
    void start_run() {
        g.menu_idx = 0;
        frame({Event::key_down(Key::Return)}, {});
    }

    ManualClock clock;
    RecordingCanvas canvas;
    SilentSound silent;
    Sound* sound;
    Game g;
};

// Keeps the player alive and the waves short: block charges absorb every hit, and bullets kill
// ordinary enemies at once while a boss takes a few hundred hits, so all three of its phases show.
inline void make_durable(Game& g) {
    Player& p = g.player;
    p.golem = std::max(p.golem, 50);
    if (g.bosses.empty()) {
        p.dmg = 1000;
        return;
    }
    p.dmg = std::max(1, g.bosses.front().max_hp / 300);
    // Bullets fired at the last enemies of the wave before must not fell the boss in one volley.
    for (Bullet& b : g.bullets) b.dmg = std::min(b.dmg, 2 * p.dmg);
}

}  // namespace brakka::testing
