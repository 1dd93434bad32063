#pragma once
// Canvases compared pixel for pixel, and a game drawn into a canvas of its own.
#include <SDL.h>

#include <string>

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

}  // namespace brakka::testing
