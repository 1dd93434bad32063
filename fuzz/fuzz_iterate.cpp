// Fuzzes the main-loop iteration: the input bytes become key presses, held keys, frame times
// (zero, tiny, huge), clock jumps both ways, window resizes from 1 × 1 to 8192 × 8192, quit
// requests and the player looking away, fed to a fresh Game. After every iteration the run's
// invariants must hold.
//
// Two operations reach states a player reaches only after long play, so the fuzzer gets there in
// a few bytes: moving to a later wave with the field cleared, and taking an item of the registry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/recording_canvas.h"
#include "base/sound.h"
#include "game/game.h"
#include "items/pickups.h"
#include "shell/shell.h"
#include "soak_bot.h"

using namespace brakka;

namespace {

constexpr int MAX_FRAMES = 4000;  // per input: keeps one execution well under a second

constexpr std::array<double, 12> DT = {0.0, 1e-9, 1e-4, 1.0 / 240, 1.0 / 60, 1.0 / 60, 1.0 / 30, 0.25, 1.0, 5.0, 60.0, 3600.0};
constexpr std::array<double, 8> JUMP = {-1e6, -3600.0, -5.0, -0.5, 0.5, 5.0, 3600.0, 1e6};
constexpr std::array<int, 16> SIZES = {1, 2, 9, 10, 19, 20, 21, 79, 80, 81, 100, 240, 540, 960, 4096, 8192};

class Bytes {
public:
    Bytes(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    bool empty() const { return i_ >= n_; }
    std::uint8_t next() { return i_ < n_ ? d_[i_++] : 0; }

private:
    const std::uint8_t* d_;
    std::size_t n_, i_ = 0;
};

Key key_of(std::uint8_t b) { return static_cast<Key>(b % static_cast<unsigned>(Key::Count)); }

int size_of(std::uint8_t b) {
    if (b < 128) return SIZES[b % SIZES.size()];
    return 1 + (b - 128) * 64;  // 1 … 8129
}

struct Session {
    explicit Session(std::uint64_t seed) : g(clock, canvas, sound, seed) {
        canvas.keep = false;
        startup(g);
    }

    void frame(double dt) {
        clock.advance(dt);
        iterate(g, pending, held);
        pending.clear();
        ++frames;
        const std::string bad = testing::check_invariants(g);
        if (!bad.empty()) {
            std::fprintf(stderr, "invariant broken after frame %d (state %d, wave %d): %s\n", frames,
                         static_cast<int>(g.state), g.wave, bad.c_str());
            std::abort();
        }
    }

    ManualClock clock;
    RecordingCanvas canvas;
    RecordingSound sound;
    Game g;
    HeldKeys held;
    std::vector<Event> pending;
    int frames = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    Session s(in.next());
    while (!in.empty() && s.frames < MAX_FRAMES) {
        const std::uint8_t op = in.next();
        switch (op % 13) {
            case 0:
            case 1: s.pending.push_back(Event::key_down(key_of(in.next()))); break;
            case 2: {
                // On another layout a press's label and place name two different keys.
                const Key label = key_of(in.next());
                s.pending.push_back(Event::key_down(label, key_of(in.next())));
                break;
            }
            case 3: {
                const Key k = key_of(in.next());
                s.held.set(k, !s.held[k]);
                break;
            }
            case 4: s.frame(DT[in.next() % DT.size()]); break;
            case 5: {
                const int n = 1 + in.next() % 64;
                for (int i = 0; i < n && s.frames < MAX_FRAMES; ++i) s.frame(1.0 / 60);
                break;
            }
            case 6: {
                // The wall clock jumps (a suspended machine, a clock set back): deadlines suddenly
                // lie far ahead or long past, and the next frame time is huge or negative.
                s.clock.advance(JUMP[in.next() % JUMP.size()]);
                s.frame(0.0);
                break;
            }
            case 7: {
                const int w = size_of(in.next());
                const int h = size_of(in.next());
                s.pending.push_back(Event::resize(w, h));
                break;
            }
            case 8: s.pending.push_back(Event::quit()); break;
            case 9: {
                // A later wave with its field cleared: the next frame step spawns the one after.
                s.g.wave = in.next() % 100;
                s.g.enemies.clear();
                s.g.bosses.clear();
                break;
            }
            case 10: {
                const std::uint8_t b = in.next();
                if (s.g.powerups.size() > 0) apply_passive(s.g, s.g.powerups.entry(b % s.g.powerups.size()).first);
                break;
            }
            case 11: {
                const std::uint8_t b = in.next();
                if (s.g.actives.size() > 0) pick_active(s.g, s.g.actives.entry(b % s.g.actives.size()).first);
                break;
            }
            case 12: s.pending.push_back(Event::away()); break;
        }
    }
    if (!s.pending.empty()) s.frame(1.0 / 60);
    return 0;
}
