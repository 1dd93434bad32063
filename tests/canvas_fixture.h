#pragma once
// Canvases compared pixel for pixel, and a game drawn into a canvas of its own.
#include <SDL.h>

#include <string>
#include <vector>

#include "enemies/waves.h"
#include "items/pickups.h"
#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "shell/shell.h"
#include "test_game.h"

namespace brakka::testing {

// The first pixel where two canvases differ, as text; empty when they are equal.
inline std::string first_difference(SdlCanvas& a, SdlCanvas& b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.pixel(x, y)) +
                       " vs " + std::to_string(b.pixel(x, y));
    return {};
}

// One game drawn into a canvas of its own; `fast` turns on every fast path of the canvas.
struct Player2D {
    Player2D(FontSet& fonts, bool fast) : canvas(640, 360, fonts), g(clock, canvas, sound, 777) {
        canvas.set_partial_clear(fast);
        canvas.set_fast_text(fast);
        canvas.set_skip_identical(fast);
        startup(g);
    }
    ManualClock clock;
    SdlCanvas canvas;
    SilentSound sound;
    Game g;
};

// A busy field built through the game's own functions, the same way in every game.
inline void crowd(Game& g) {
    g.wave = 30;
    for (int i = 0; i < 40; ++i) spawn_enemy(g);
    spawn_boss(g, 25);  // a quake boss: rings on every volley
    for (const char* key : {"TRI", "PIE", "TUR", "MSH", "GRV", "RCH2"}) apply_passive(g, key);
    for (const auto& [key, def] : g.actives) pick_active(g, key);
    g.player.golem = 1000;  // alive for the whole test
}

// The tour the canvas tests play, one frame at a time: the title menu's highlight moves
// (frame 10), the settings open (20) and close (30), the highlight goes back to Start (40) and a
// run starts (50). With `busy`, the field fills (crowd, TOUR_PLAY) and every active fires (60).
// What a test does in the run beyond that, it adds itself.
inline constexpr int TOUR_PLAY = 52;  // the first frame of the run the tour plays
inline void tour_step(Game& g, int frame, std::vector<Event>& events, bool busy) {
    if (frame == 10) events.push_back(Event::key_down(Key::Down));
    if (frame == 20) events.push_back(Event::key_down(Key::Return));  // the settings
    if (frame == 30) events.push_back(Event::key_down(Key::Escape));
    if (frame == 40) events.push_back(Event::key_down(Key::Up));
    if (frame == 50) events.push_back(Event::key_down(Key::Return));  // a run
    if (!busy) return;
    if (frame == TOUR_PLAY) crowd(g);
    if (frame == 60) events.push_back(Event::key_down(Key::E));
}
// The keys held on the busy tour: none before the run; then moving and firing up and to the
// right, and left with melee swings, for 20 frames each in turn.
inline HeldKeys tour_held(int frame) {
    if (frame < TOUR_PLAY) return {};
    return frame % 40 < 20 ? held_of({Key::Up, Key::D}) : held_of({Key::Left, Key::W, Key::LCtrl});
}

}  // namespace brakka::testing
