#pragma once
// A Game with a fixed seed, a manual clock, a recording canvas and a recording sound.
#include <memory>
#include <string>
#include <vector>

#include "base/recording_canvas.h"
#include "base/sound.h"
#include "game/game.h"
#include "shell/shell.h"

namespace brakka::testing {

// One frame's time step at 60 frames a second.
inline constexpr double DT = 1.0 / 60.0;

struct TestGame {
    explicit TestGame(std::uint64_t seed = 12345, int w = 960, int h = 540, bool run_startup = true)
        : canvas(w, h), g(clock, canvas, sound, seed) {
        if (run_startup) startup(g);
    }

    // One main-loop iteration with the given key presses and held keys; the clock moves first.
    void step(std::vector<Event> events = {}, HeldKeys held = {}, double dt = 1.0 / 60.0) {
        clock.advance(dt);
        canvas.clear();
        iterate(g, events, held);
    }
    void press(std::initializer_list<Key> keys, HeldKeys held = {}) {
        std::vector<Event> evs;
        for (Key k : keys) evs.push_back(Event::key_down(k));
        step(evs, held);
    }
    // Starts a run from the title menu and plays its first frame step (wave 1 spawned).
    void start_run() {
        g.state = GS::MENU;
        g.menu_idx = 0;
        press({Key::Return});
    }

    ManualClock clock;
    RecordingCanvas canvas;
    RecordingSound sound;
    Game g;
};

// Clears the field (enemies, bosses and both bullet lists) and stands the player at (x, y); the
// rest of the run is left as it was.
inline void empty_field_at(Game& g, double x, double y) {
    g.enemies.clear();
    g.bosses.clear();
    g.bullets.clear();
    g.ebullets.clear();
    g.player.x = x;
    g.player.y = y;
}

inline HeldKeys held_of(std::initializer_list<Key> keys) {
    HeldKeys h;
    for (Key k : keys) h.set(k);
    return h;
}

// Held keys as text, so a failed comparison names the keys.
inline std::string keys_of(const HeldKeys& h) {
    std::string s;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (h[static_cast<Key>(k)]) s += std::to_string(k) + " ";
    return s;
}

// The keys pressed among a poll's events, in order.
inline std::vector<Key> presses(const std::vector<Event>& evs) {
    std::vector<Key> out;
    for (const Event& e : evs)
        if (e.type == Event::Type::KeyDown) out.push_back(e.key);
    return out;
}

}  // namespace brakka::testing
