#include "platform/main_loop.h"

#include <vector>

#include "game/game.h"
#include "shell/shell.h"

namespace brakka {

int play(Platform& platform, Clock& clock, std::uint64_t seed) {
    Game g(clock, platform.canvas(), platform.sound(), seed);
    startup(g);

    std::vector<Event> events;
    events.reserve(64);
    // A quit request still finishes its iteration: the frame is drawn and presented first.
    while (g.running) {
        platform.begin_frame();
        platform.poll(events, pad_view(g));
        iterate(g, events, platform.held());
        platform.draw();
        platform.pace();
        platform.present();
    }
    return 0;
}

}  // namespace brakka
