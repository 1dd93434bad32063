// Brakka+ — Gloomvault: platform up, start-up, then poll → iterate → present → pace until quit.
#include <cstdio>
#include <random>
#include <vector>

#include "platform/window.h"
#include "shell/shell.h"

// Opens the platform, seeds and starts one Game, then runs frames on it; the result is 1 if no
// window opens and 0 once g.running goes false.
int main() {
    using namespace brakka;
    Platform platform;
    if (!platform.init()) {
        std::fprintf(stderr, "brakka: cannot open a window: %s\n", platform.error().c_str());
        return 1;
    }
    SystemClock clock;
    std::random_device rd;
    const std::uint64_t high = rd();
    const std::uint64_t low = rd();
    // Both halves are widened to 64 bits before the shift, so high = 1 and low = 2 give
    // 0x100000002.
    const std::uint64_t seed = (high << 32) ^ low;
    Game g(clock, platform.canvas(), platform.sound(), seed);
    startup(g);

    std::vector<Event> events;
    events.reserve(64);
    while (g.running) {
        platform.poll(events, pad_view(g));
        iterate(g, events, platform.held());
        platform.present();
        platform.pace();
    }
    return 0;
}
