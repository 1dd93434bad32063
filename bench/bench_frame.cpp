// Frame-time benchmarks of fixed game states. See scenarios.h for the states and how their load
// is held; docs/performance.md for the figures.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "alloc_counter.h"
#include "platform/draw/frame_surface.h"
#include "platform/present/scaled_copy.h"
#include "render/scene.h"
#include "run/frame_step.h"
#include "scenarios.h"
#include "shell/shell.h"

namespace brakka::bench {

namespace {

constexpr int WARM_UP_FRAMES = 600;  // 10 s of play: caches, list capacities and one-off unlocks settle

struct Resolution {
    int w, h;
};
constexpr Resolution SMALL{960, 540};
constexpr Resolution LARGE{1920, 1080};

// Worlds live for the whole run: the benchmark library calls each function several times while
// it settles on an iteration count, and the state simply goes on from where it was.
std::map<std::tuple<int, int, int, bool>, std::unique_ptr<World>> worlds;

World& world(Scenario s, Resolution r, bool sdl) {
    auto& slot = worlds[{static_cast<int>(s), r.w, r.h, sdl}];
    if (!slot) {
        slot = std::make_unique<World>(s, r.w, r.h, sdl);
        slot->warm_up(WARM_UP_FRAMES);
    }
    return *slot;
}

double peak_rss_mb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Heap allocations and text-cache use of the measured frames only: refills of the load between
// frames run with the timer paused and are left out of both.
class Meter {
public:
    explicit Meter(World& w) : w_(w), allocs0_(alloc_count()) {
        if (FontSet* f = w.fonts()) {
            hits0_ = f->cache().hits;
            misses0_ = f->cache().misses;
        }
    }
    // Holds the scenario's load; called before every measured frame.
    void hold(benchmark::State& state) {
        if (!w_.drifted()) return;
        state.PauseTiming();
        const std::uint64_t a = alloc_count();
        w_.restore_load();
        excluded_ += alloc_count() - a;
        state.ResumeTiming();
    }
    void report(benchmark::State& state) {
        const Game& g = w_.game();
        const double allocs = static_cast<double>(alloc_count() - allocs0_ - excluded_);
        state.counters["allocs_per_frame"] = benchmark::Counter(allocs, benchmark::Counter::kAvgIterations);
        if (FontSet* f = w_.fonts()) {
            const double hits = static_cast<double>(f->cache().hits - hits0_);
            const double misses = static_cast<double>(f->cache().misses - misses0_);
            state.counters["text_hit_pct"] = hits + misses > 0 ? 100.0 * hits / (hits + misses) : 100.0;
        }
        state.counters["enemies"] = static_cast<double>(g.enemies.size());
        state.counters["ebullets"] = static_cast<double>(g.ebullets.size());
        state.counters["bullets"] = static_cast<double>(g.bullets.size());
        state.counters["peak_rss_MB"] = peak_rss_mb();
    }

private:
    World& w_;
    std::uint64_t allocs0_;
    std::uint64_t excluded_ = 0;
    std::uint64_t hits0_ = 0, misses0_ = 0;
};

// The simulation alone. frame_step ends by drawing, so it draws into a RecordingCanvas that
// keeps nothing (keep = false): the scene and HUD code still run, no pixel is touched.
void BM_FrameStep(benchmark::State& state, Scenario s) {
    World& w = world(s, SMALL, false);
    Meter m(w);
    for (auto _ : state) {
        m.hold(state);
        w.step();
    }
    m.report(state);
}

// Drawing alone, into the real SdlCanvas: the scene, the HUD and the toasts of a fixed state.
void BM_DrawGame(benchmark::State& state, Scenario s, Resolution r) {
    World& w = world(s, r, true);
    Game& g = w.game();
    Meter m(w);
    for (auto _ : state) {
        w.tick();  // the wall clock moves (blink, rings) while the field stays as it is
        draw_game(g);
        w.flush();
        benchmark::ClobberMemory();
    }
    m.report(state);
}

// A whole frame: simulation and drawing into the real SdlCanvas.
void BM_StepDraw(benchmark::State& state, Scenario s, Resolution r) {
    World& w = world(s, r, true);
    Meter m(w);
    for (auto _ : state) {
        m.hold(state);
        w.step();
        benchmark::ClobberMemory();
    }
    m.report(state);
}

// A paused frame: the scene drawn without a step, under the dimmed pause overlay.
void BM_PausedFrame(benchmark::State& state, Scenario s, Resolution r) {
    World& w = world(s, r, true);
    Game& g = w.game();
    Meter m(w);
    const HeldKeys held = g.held;
    for (auto _ : state) {
        g.state = GS::PAUSE;
        w.tick();
        iterate(g, {}, held);
        w.flush();
        benchmark::ClobberMemory();
    }
    g.state = GS::GAME;
    m.report(state);
}

// The figure we quote: the heaviest wave the rules allow, stepped and drawn.
void BM_PeakFrame(benchmark::State& state, Resolution r) { BM_StepDraw(state, Scenario::peak, r); }

// Start-up of the game core: every sound synthesised and every content table built.
void BM_Startup(benchmark::State& state) {
    const std::uint64_t a0 = alloc_count();
    for (auto _ : state) {
        ManualClock clock;
        RecordingCanvas canvas;
        SilentSound sound;
        Game g(clock, canvas, sound, SEED);
        startup(g);
        benchmark::DoNotOptimize(g.BOSSES.size());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(alloc_count() - a0), benchmark::Counter::kAvgIterations);
}

// Window to first frame as far as it runs off-screen: fonts opened, the frame surface made,
// start-up, and the title menu drawn (the first frame the player sees).
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        FontSet fonts;
        SdlCanvas canvas(SMALL.w, SMALL.h, fonts);
        ManualClock clock;
        SilentSound sound;
        Game g(clock, canvas, sound, SEED);
        startup(g);
        iterate(g, {}, HeldKeys{});
        benchmark::DoNotOptimize(canvas.pixel(0, 0));
    }
}

// The zoom's present: a whole 1920 x 1080 frame copied onto a window s times its size, every
// pixel an s x s block (what a present at s costs when every tile changed).
void BM_ScaledCopy(benchmark::State& state, int s) {
    SDL_Surface* frame = make_offscreen(LARGE.w, LARGE.h);
    SDL_Surface* window = make_offscreen(LARGE.w * s, LARGE.h * s);
    if (!frame || !window) {
        state.SkipWithError("no surface");
        return;
    }
    SDL_FillRect(frame, nullptr, 0x00336699);
    for (auto _ : state) {
        scale_place(frame, window, SDL_Rect{0, 0, frame->w, frame->h}, s);
        benchmark::ClobberMemory();
    }
    state.counters["window_MB"] = static_cast<double>(window->pitch) * window->h / 1e6;
    SDL_FreeSurface(frame);
    SDL_FreeSurface(window);
}

std::string res_name(Resolution r) { return std::to_string(r.w) + "x" + std::to_string(r.h); }

void register_all() {
    constexpr Scenario ALL[] = {Scenario::wave1, Scenario::peak, Scenario::storm, Scenario::boss100};
    const auto ms = benchmark::kMillisecond;
    for (Scenario s : ALL)
        benchmark::RegisterBenchmark(("BM_FrameStep/" + std::string(name_of(s))).c_str(), BM_FrameStep, s)->Unit(ms);
    for (Scenario s : ALL)
        for (Resolution r : {SMALL, LARGE})
            benchmark::RegisterBenchmark(("BM_DrawGame/" + std::string(name_of(s)) + "/" + res_name(r)).c_str(),
                                         BM_DrawGame, s, r)
                ->Unit(ms);
    for (Scenario s : ALL)
        for (Resolution r : {SMALL, LARGE})
            benchmark::RegisterBenchmark(("BM_StepDraw/" + std::string(name_of(s)) + "/" + res_name(r)).c_str(),
                                         BM_StepDraw, s, r)
                ->Unit(ms);
    for (Resolution r : {LARGE, SMALL})
        benchmark::RegisterBenchmark(("BM_PeakFrame/" + res_name(r)).c_str(), BM_PeakFrame, r)->Unit(ms);
    for (Resolution r : {LARGE, SMALL})
        benchmark::RegisterBenchmark(("BM_PausedFrame/peak/" + res_name(r)).c_str(), BM_PausedFrame, Scenario::peak, r)
            ->Unit(ms);
    for (int s : {2, 3, 4})
        benchmark::RegisterBenchmark(("BM_ScaledCopy/" + res_name(LARGE) + "/s" + std::to_string(s)).c_str(),
                                     BM_ScaledCopy, s)
            ->Unit(ms);
    benchmark::RegisterBenchmark("BM_Startup", BM_Startup)->Unit(ms);
    benchmark::RegisterBenchmark("BM_StartupToFirstFrame", BM_StartupToFirstFrame)->Unit(ms);
}

}  // namespace

}  // namespace brakka::bench

int main(int argc, char** argv) {
    // Off-screen: no window is ever opened, so the dummy drivers serve.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    brakka::bench::register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    brakka::bench::worlds.clear();  // fonts close before the font library does
    TTF_Quit();
    SDL_Quit();
    return 0;
}
