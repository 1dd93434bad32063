// Brakka+ — Gloomvault: the platform up, then one program run until quit.
#include <cstdio>
#include <random>

#include "platform/desktop/main_loop.h"

int main() {
    using namespace brakka;
    Platform platform;
    if (!platform.init()) {
        std::fprintf(stderr, "brakka: %s\n", platform.error().c_str());
        return 1;
    }
    SystemClock clock;
    std::random_device rd;
    const std::uint64_t high = rd();
    const std::uint64_t low = rd();
    const std::uint64_t seed = (high << 32) ^ low;
    return play(platform, clock, seed);
}
