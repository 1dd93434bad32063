/*
 * Builds the game on the platform's canvas and sound, runs startup once, then plays frames with
 * one reused event buffer until g.running is false.
 */
#include "platform/desktop/main_loop.h"

#include <vector>

#include "game/game.h"
#include "platform/front_end/frame.h"
#include "shell/shell.h"

namespace brakka {

int play(Platform& platform, Clock& clock, std::uint64_t seed) {
    Game g(clock, platform.canvas(), platform.sound(), seed);
    startup(g);

    std::vector<Event> events;
    events.reserve(64);
    while (g.running) play_frame(platform, g, events, platform.pacer());
    return 0;
}

}  // namespace brakka
