// A small driver for profilers: builds one scenario, warms it up, then plays a number of frames.
//   brakka_profile <wave1|peak|storm|boss100> <width> <height> <frames> [step|draw|sim] [trace]
// step = frame step drawn into the real canvas (default), draw = draw_game alone,
// sim = frame step into a RecordingCanvas that keeps nothing; trace prints the call stack of
// every heap allocation made during a measured frame.
// Only measured_frame() does the measured work, so `valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='*measured_frame*'` counts exactly the frames.
#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "alloc_counter.h"
#include "game/digest.h"
#include "render/scene.h"
#include "scenarios.h"

namespace brakka::bench {

enum class Mode { step, draw, sim };

__attribute__((noinline)) void measured_frame(World& w, Mode mode) {
    if (mode == Mode::draw) {
        draw_game(w.game());
        w.flush();
    } else {
        w.frame_step_now();
    }
}

}  // namespace brakka::bench

int main(int argc, char** argv) {
    using namespace brakka::bench;
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <wave1|peak|storm|boss100> <width> <height> <frames> [step|draw|sim]\n", argv[0]);
        return 2;
    }
    Scenario s{};
    if (!parse_scenario(argv[1], s)) {
        std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    const std::string_view mode_text = argc > 5 ? argv[5] : "step";
    const Mode mode = mode_text == "draw" ? Mode::draw : mode_text == "sim" ? Mode::sim : Mode::step;
    const bool trace = argc > 6 && std::string_view(argv[6]) == "trace";

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    int rc = 0;
    {
        World world(s, w, h, mode != Mode::sim);
        world.warm_up(600);  // the same 10 s of play as the benchmarks
        std::uint64_t allocs = 0;
        double seconds = 0;
        for (int i = 0; i < frames; ++i) {
            if (world.drifted()) world.restore_load();
            world.tick();
            const std::uint64_t a0 = alloc_count();
            const auto t0 = std::chrono::steady_clock::now();
            trace_allocs(trace);
            measured_frame(world, mode);
            trace_allocs(false);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            allocs += alloc_count() - a0;
        }
        const brakka::Game& g = world.game();
        std::printf("%s %dx%d %s: %d frames, %.4f ms/frame, %.3f allocs/frame, %zu enemies, %zu enemy bullets, %zu bullets\n",
                    argv[1], w, h, std::string(mode_text).c_str(), frames, frames ? 1000.0 * seconds / frames : 0.0,
                    frames ? static_cast<double>(allocs) / frames : 0.0, g.enemies.size(), g.ebullets.size(),
                    g.bullets.size());
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("peak resident memory: %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
        // The whole run state at the end: an optimisation that keeps every rule keeps this.
        std::printf("run digest: %016llx\n", static_cast<unsigned long long>(brakka::run_digest(g)));
        if (frames <= 0) rc = 2;
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}
