// The real program's cost, measured on the process: the platform layer as the game runs it
// (window, canvas, present, pacer) playing one scenario for a number of seconds.
//   brakka_process <menu|wave1|peak> <width> <height> <seconds> [scale [intervals-file]]
// The window is width x height; at a scale s above 1 the game's frame is 1/s of it, every pixel
// presented as an s x s block.
// Prints one line of key=value: CPU share of one core over the measured seconds (getrusage,
// every thread), peak resident memory, and the intervals between presents (median, p99, max,
// and the shortest time 60 of them took). The first second is played but not measured.
// Also how late the pacer woke after its deadlines (median, p99, max, in µs).
// With an intervals file, every present-to-present interval is written there in ms.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/desktop/window.h"
#include "scenarios.h"
#include "shell/shell.h"

namespace {

double mono_s() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double cpu_s() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

double peak_rss_mb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// The value below which a share q of the sorted values lie (nearest rank).
double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const auto rank = static_cast<std::size_t>(q * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// The shortest time, in ms, that 60 consecutive intervals took: under 1000 ms, more than 60
// presents came within a second (a catch-up burst).
double shortest_60(const std::vector<double>& times) {
    double best = 0;
    for (std::size_t i = 0; i + 60 < times.size(); ++i) {
        const double span = 1000.0 * (times[i + 60] - times[i]);
        if (best == 0 || span < best) best = span;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brakka;
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <menu|wave1|peak> <width> <height> <seconds> [scale [intervals-file]]\n",
                     argv[0]);
        return 2;
    }
    const std::string_view name = argv[1];
    bench::Scenario scenario{};
    const bool menu = name == "menu";
    if (!menu && !bench::parse_scenario(name, scenario)) {
        std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    const double seconds = std::atof(argv[4]);
    const int scale = argc > 5 ? std::atoi(argv[5]) : 1;
    if (w <= 0 || h <= 0 || seconds <= 0 || scale < 1) return 2;

    Platform platform;
    if (!platform.init()) {
        std::fprintf(stderr, "cannot open a window: %s\n", platform.error().c_str());
        return 1;
    }
    std::vector<Event> events;
    events.reserve(64);
    // The window at the asked size, and the canvas on its new surface.
    SDL_SetWindowSize(platform.window(), w, h);
    for (int i = 0; i < 200; ++i) {
        platform.poll(events);
        int cw = 0, ch = 0;
        SDL_GetWindowSize(platform.window(), &cw, &ch);
        if (cw == w && ch == h) break;
        SDL_Delay(5);
    }
    platform.canvas().resize(w, h);
    if (platform.scale() != scale && !platform.zoom_to(scale)) {
        std::fprintf(stderr, "scale %d refused for a %d x %d window\n", scale, w, h);
        return 2;
    }

    SystemClock clock;
    std::unique_ptr<Game> menu_game;
    std::unique_ptr<bench::World> world;
    if (menu) {
        menu_game = std::make_unique<Game>(clock, platform.canvas(), platform.sound(), bench::SEED);
        startup(*menu_game);
    } else {
        world = std::make_unique<bench::World>(scenario, platform.canvas());
        world->warm_up(600);
    }

    std::vector<double> presents, wake_errors;
    wake_errors.reserve(static_cast<std::size_t>(seconds * 70) + 16);
    presents.reserve(static_cast<std::size_t>(seconds * 70) + 16);
    const double start = mono_s();
    double cpu0 = 0, t0 = 0;
    bool measuring = false;
    // The game's own frame order (see play()): begin, input, step and draw, pace, present.
    for (;;) {
        platform.pacer().begin_frame();
        platform.poll(events);
        bool quit = false;
        for (const Event& ev : events) quit = quit || ev.type == Event::Type::Quit;
        if (quit) break;
        if (menu_game) {
            iterate(*menu_game, events, platform.held());
        } else {
            for (const Event& ev : events)
                if (ev.type == Event::Type::Resize) platform.canvas().resize(ev.w, ev.h);
            if (world->drifted()) world->restore_load();
            world->step();
        }
        platform.draw();
        platform.pacer().before_present();
        if (measuring) wake_errors.push_back(static_cast<double>(platform.pacer().last_wake_error_ns()) / 1000.0);
        platform.present();
        const double now = mono_s();
        if (measuring) {
            presents.push_back(now);
            if (now - t0 >= seconds) break;
        } else if (now - start >= 1.0) {
            measuring = true;
            cpu0 = cpu_s();
            t0 = now;
            presents.push_back(now);
        }
    }
    const double wall = mono_s() - t0;
    const double cpu = cpu_s() - cpu0;

    std::vector<double> intervals;
    for (std::size_t i = 1; i < presents.size(); ++i) intervals.push_back(1000.0 * (presents[i] - presents[i - 1]));
    if (argc > 6) {
        if (FILE* f = std::fopen(argv[6], "w")) {
            for (double v : intervals) std::fprintf(f, "%.4f\n", v);
            std::fclose(f);
        }
    }
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    std::sort(wake_errors.begin(), wake_errors.end());
    std::printf("scenario=%s size=%dx%d scale=%d path=%s seconds=%.1f presents=%zu cpu_pct=%.2f rss_mb=%.1f "
                "median_ms=%.3f p99_ms=%.3f max_ms=%.3f over25=%zu shortest_60_ms=%.2f "
                "wake_median_us=%.1f wake_p99_us=%.1f wake_max_us=%.1f\n",
                argv[1], w, h, platform.scale(), platform.present_path(), wall, presents.size(), wall > 0 ? 100.0 * cpu / wall : 0.0,
                peak_rss_mb(), quantile(sorted, 0.5), quantile(sorted, 0.99), sorted.empty() ? 0.0 : sorted.back(),
                static_cast<std::size_t>(std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > 25.0; })),
                shortest_60(presents), quantile(wake_errors, 0.5), quantile(wake_errors, 0.99),
                wake_errors.empty() ? 0.0 : wake_errors.back());
    return intervals.empty() ? 1 : 0;
}
