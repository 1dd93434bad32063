// Brakka+ — Gloomvault in a web page: the platform up, then one frame per animation frame of the
// browser, at most 60 a second, until the player quits.
#include <emscripten/emscripten.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/front_end/frame.h"
#include "platform/input/pad_view.h"
#include "platform/input/touch.h"
#include "platform/timing/pacer.h"
#include "platform/timing/pacing.h"
#include "platform/web/web_platform.h"
#include "screens/settings.h"
#include "shell/shell.h"

namespace brakka {
namespace {

// clang-format off
// One line of text in the page instead of the canvas (index.html defines how it shows).
EM_JS(void, page_message, (const char* text), {
    if (Module['brakkaMessage']) Module['brakkaMessage'](UTF8ToString(text));
});
// When the first frame reached the canvas, in the page's own time (milliseconds since it began
// to load), and where the page's tests find the running game; the page may then start what it
// held back for it.
EM_JS(void, page_first_frame, (), {
    Module['brakkaFirstFrame'] = performance.now();
    if (Module['brakkaShown']) Module['brakkaShown']();
});
EM_JS(void, page_run_is, (void* run), { Module['brakkaRun'] = run; });
// The start-up by phase, in milliseconds: main reached (since the page began to load), SDL and
// the window, the fonts, the game's start-up (sound synthesis, tables), the first frame's work,
// and after it the mixer (the audio context).
EM_JS(void, page_phases, (double main_at, double sdl, double fonts, double game, double first, double mixer), {
    Module['brakkaPhases'] = {main_at: main_at, sdl: sdl, fonts: fonts, game: game, first_frame: first,
                              mixer_after: mixer};
});
// clang-format on


std::uint64_t now_ns() { return static_cast<std::uint64_t>(emscripten_get_now() * 1e6); }

constexpr std::size_t WASM_PAGE = 65536;

const char* screen_name(GS s) {
    switch (s) {
        case GS::MENU: return "menu";
        case GS::BESTIARY: return "bestiary";
        case GS::GAME: return "game";
        case GS::PAUSE: return "pause";
        case GS::OVER: return "over";
        case GS::WIN: return "win";
        case GS::SETTINGS: return "settings";
        case GS::ACH: return "achievements";
    }
    return "?";
}

struct WebRun;
// The browser paces the frames: one begins at an animation frame the gate lets through, with the
// page's size as it is then (follow_page). Nothing is waited for before presenting: the browser shows the
// canvas at its next refresh.
struct PagePacing {
    WebRun& run;
    bool begin_frame();
    void before_present() {}
};

struct WebRun {
    WebPlatform platform;
    SystemClock clock;
    std::unique_ptr<Game> game;
    std::vector<Event> events;
    // A quarter of a frame of slack: animation-frame calls jitter by a millisecond or two, and a
    // 144 Hz screen's calls come 6.9 ms apart, so no two of them fit in one 60 Hz frame.
    FrameGate gate{frame_period_ticks(1'000'000'000u, 60.0), frame_period_ticks(1'000'000'000u, 60.0) / 4};
    long frames = 0;
    std::string status;
    double main_at = 0, game_ms = 0, first_ms = 0;  // start-up phases (page_phases)
};

bool PagePacing::begin_frame() {
    if (!run.gate.due(now_ns())) return false;
    run.platform.follow_page();
    return true;
}

void frame(void* arg) {
    WebRun& run = *static_cast<WebRun*>(arg);
    Game& g = *run.game;
    PagePacing pacing{run};
    const double first_from = run.frames == 0 ? emscripten_get_now() : 0;
    if (!play_frame(run.platform, g, run.events, pacing)) return;
    if (++run.frames == 1) {
        page_first_frame();
        run.first_ms = emscripten_get_now() - first_from;
    } else if (run.frames == 2) {
        // Not needed for the first picture, which the browser has shown since: the mixer, with
        // the page's audio context. The game's start-up has asked for its clips and music
        // already; they wait in the sound until now.
        run.platform.open_sound();
        const auto& t = run.platform.init_times();
        page_phases(run.main_at, t.sdl, t.fonts, run.game_ms, run.first_ms, t.sound);
    }
    if (!g.running) {
        // Quit from a menu: a page cannot close itself, so it says how to play again.
        emscripten_cancel_main_loop();
        page_message("The game has ended. Reload the page to play again.");
    }
}

}  // namespace
}  // namespace brakka

// What the page's tests read of the running game, as one line of JSON; with the module's memory
// and the part of it malloc has handed out, for the soak run; and where a tap lands on each line
// of the title menu and the settings, and on each touch button of the screen shown, in frame
// pixels, so the tests restate no layout.
extern "C" EMSCRIPTEN_KEEPALIVE const char* brakka_status(void* arg) {
    using namespace brakka;
    WebRun& run = *static_cast<WebRun*>(arg);
    const Game& g = *run.game;
    char line[448];
    std::snprintf(line, sizeof line,
                  "{\"screen\":\"%s\",\"frames\":%ld,\"x\":%.3f,\"y\":%.3f,\"bullets\":%zu,\"wave\":%d,"
                  "\"width\":%d,\"height\":%d,\"scale\":%d,\"touch\":%s,\"tab\":%d,\"volume\":%.2f,"
                  "\"memory\":%zu,\"heap_used\":%zu,\"call_px\":%.0f,\"pixel_scale\":%.3f,\"places\":%ld}",
                  screen_name(g.state), run.frames, g.player.x, g.player.y, g.bullets.size(), g.wave,
                  run.platform.canvas().width(), run.platform.canvas().height(), run.platform.scale(),
                  run.platform.touch().shown() ? "true" : "false", g.tab_idx, g.settings.master_vol,
                  __builtin_wasm_memory_size(0) * WASM_PAGE, static_cast<std::size_t>(mallinfo().uordblks),
                  run.platform.put_call_px(), run.platform.put_pixel_scale(),
                  run.platform.changed_places());
    run.status = line;
    run.status.pop_back();  // the closing brace, after the places below
    const auto rows = [&](const char* name, int top, int step, int n, int x) {
        run.status += ",\"" + std::string(name) + "\":[";
        for (int i = 0; i < n; ++i) {
            // The middle of the band a tap chooses line i in (touch.cpp's row_at).
            const int y = top - 4 + step * i + step / 2;
            run.status += (i ? ",[" : "[") + std::to_string(x) + "," + std::to_string(y) + "]";
        }
        run.status += "]";
    };
    const int w = run.platform.canvas().width(), h = run.platform.canvas().height();
    rows("menu", MENU_TOP, MENU_STEP, MENU_COUNT, w / 2);
    rows("rows", SETTINGS_TOP, SETTINGS_STEP, SETTINGS_COUNT, SETTINGS_LABEL_X + 40);
    run.status += ",\"buttons\":[";
    bool first = true;
    for (const TouchButton& b : touch_buttons(pad_view(g), w, h)) {
        run.status += first ? "{" : ",{";
        first = false;
        run.status += "\"label\":\"" + std::string(b.label) + "\",\"x\":" + std::to_string(b.x) +
                      ",\"y\":" + std::to_string(b.y) + ",\"row\":" + std::to_string(b.settings_row) + "}";
    }
    run.status += "]}";
    return run.status.c_str();
}

int main() {
    using namespace brakka;
    auto run = std::make_unique<WebRun>();
    run->main_at = emscripten_get_now();
    if (!run->platform.init()) {
        std::fprintf(stderr, "brakka: %s\n", run->platform.error().c_str());
        page_message(("The game cannot start: " + run->platform.error()).c_str());
        return 1;
    }
    std::random_device rd;
    // One draw per statement: within one expression the order of the two would be unspecified.
    const std::uint64_t high = rd();
    const std::uint64_t low = rd();
    const std::uint64_t seed = (high << 32) ^ low;
    const double t_game = emscripten_get_now();
    run->game = std::make_unique<Game>(run->clock, run->platform.canvas(), run->platform.sound(), seed);
    startup(*run->game);
    run->game_ms = emscripten_get_now() - t_game;
    page_run_is(run.get());
    // The first frame at once rather than at the next animation frame: the browser then shows
    // it at its next refresh, a refresh sooner.
    frame(run.get());
    // The browser calls frame() at every animation frame (fps 0) from here on; main's stack is
    // left, so the run lives on the heap for as long as the page does.
    emscripten_set_main_loop_arg(frame, run.release(), 0, 1);
    return 0;
}
