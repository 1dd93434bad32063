#pragma once
// Fixed game states for the benchmarks and the profiling driver. Each World is a started Game
// with a fixed seed, a manual clock that moves 1/60 s per frame, no sound, and a canvas of its
// own: a RecordingCanvas that keeps nothing (simulation only) or the real SdlCanvas on an
// offscreen surface.
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/clock.h"
#include "base/recording_canvas.h"
#include "base/sound.h"
#include "game/game.h"
#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"

namespace brakka::bench {

enum class Scenario { wave1, peak, storm, boss100 };
std::string_view name_of(Scenario s);
bool parse_scenario(std::string_view text, Scenario& out);

inline constexpr double FRAME_DT = 1.0 / 60.0;
inline constexpr std::uint64_t SEED = 20240601;

// What a scenario keeps on the field between measured frames. Besides these counts, the
// player's kit (effects, numbers, owned weapons and actives) is put back to the scenario's when
// loot changed it, loot within the player's reach is cleared away, at most 40 pieces of each
// kind lie on the field, and the reserve ammunition never runs out.
struct Load {
    std::size_t enemies = 0;   // refilled with the wave's own spawns whenever one dies
    std::size_t ebullets = 0;  // held within ±5 % by volleys of the enemies on the field
    bool boss = false;         // GOD held in its third phase
};
Load load_of(Scenario s);

class World {
public:
    // sdl = false: a RecordingCanvas with keep = false (nothing stored, calls only counted).
    World(Scenario s, int w, int h, bool sdl);
    // Draws into a canvas the caller owns (the real window's, in the process benchmark).
    World(Scenario s, Canvas& canvas);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Game& game() { return *game_; }
    FontSet* fonts() { return fonts_.get(); }
    Scenario scenario() const { return scenario_; }

    // Moves the clock one frame on and sets dt, as the main loop would.
    void tick();
    // One whole frame step (simulation and drawing, flushed) with the clock moved first.
    void step() {
        tick();
        frame_step_now();
    }
    void frame_step_now();
    // Draws the frame's recorded calls into the own SdlCanvas, as a present would (the canvas
    // draws a frame's calls together at flush); nothing for a RecordingCanvas or a canvas the
    // caller owns.
    void flush();
    // True when the field has drifted from the scenario's load (deaths, bullets leaving).
    bool drifted() const;
    // Brings the field back to the scenario's load without touching what stays.
    void restore_load();
    // Plays frames with the load held until caches and list capacities have settled.
    void warm_up(int frames);

private:
    void build();
    void fire_volleys_until(std::size_t n);

    Scenario scenario_;
    Load load_;
    Player kit_;  // the player as the scenario made it
    ManualClock clock_;
    SilentSound sound_;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<Canvas> own_canvas_;
    SdlCanvas* own_sdl_ = nullptr;
    std::unique_ptr<Game> game_;
    std::size_t volley_from_ = 0;
};

}  // namespace brakka::bench
