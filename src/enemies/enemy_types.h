/*
 * Holds the state of enemies, bosses and their bullets. The behaviour code moves the first two and
 * hands their pattern to the firing code, which appends bullets. Objects are flagged dead first
 * and erased after the update loop, so indexes hold during the pass.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/colour.h"

namespace brakka {

enum class AI : std::uint8_t { CHASE, FLEE, CIRCLE, PATTERN, SPECIAL };
// The values index PAT_NAMES and the volley table in fire.cpp, so a new pattern needs an entry at
// the same position in both.
enum class PAT : std::uint8_t { SINGLE, FOUR, EIGHT, SPIRAL, SPREAD, HOMING, WAVE, RING, SPLIT, LASER, CROSS, VORTEX };

inline constexpr std::array<std::string_view, 5> AI_NAMES = {"CHASE", "FLEE", "CIRCLE", "PATTERN", "SPECIAL"};
inline constexpr std::array<std::string_view, 12> PAT_NAMES = {"SINGLE", "FOUR",  "EIGHT", "SPIRAL", "SPREAD", "HOMING",
                                                               "WAVE",   "RING",  "SPLIT", "LASER",  "CROSS",  "VORTEX"};
inline std::string_view name_of(AI a) { return AI_NAMES[static_cast<std::size_t>(a)]; }
inline std::string_view name_of(PAT p) { return PAT_NAMES[static_cast<std::size_t>(p)]; }

struct EnemyDef {
    std::string name;
    std::string char_;  // glyph ("char" is a keyword)
    Colour color;
    int hp = 1;
    PAT pat = PAT::SINGLE;
    double delay = 1.0;
    double spd = 0.0;
    AI ai = AI::CHASE;
};

struct BossPhase {
    PAT pat = PAT::SINGLE;
    double delay = 1.0;
    double spd = 0.0;
    AI ai = AI::CHASE;
};

struct BossDef {
    std::string name;
    std::string char_;
    Colour color;
    int hp = 1;
    std::vector<BossPhase> ph;
    bool quake = false;
};

struct Enemy {
    double x = 0, y = 0;
    std::string type;  // key of the definition: "E", "H+", "R++"
    std::string name;
    std::string char_;
    Colour color;
    int hp = 1;
    int max_hp = 1;
    PAT pat = PAT::SINGLE;
    double delay = 1.0;
    double timer = 0.0;
    double spd = 0.0;
    AI ai = AI::CHASE;
    double ai_t = 0.0;
    // Target point for PATTERN, redrawn whenever the behaviour clock ai_t restarts.
    int tx = 0, ty = 0;
    // Wall-clock end times: burn and poison may each cost 1 hit point a frame, slow halves the
    // speed.
    double burn_until = 0.0, slow_until = 0.0, poison_until = 0.0;
    bool dead = false;
};

struct Boss {
    double x = 0, y = 0;
    std::string name;
    std::string char_;
    Colour color;
    int hp = 1;
    int max_hp = 1;
    PAT pat = PAT::SINGLE;
    double delay = 1.0;
    double spd = 0.0;
    double timer = 0.0;
    // Index into phases: with three phases and max_hp 90, phase 1 starts at 60 hit points and
    // phase 2 at 30.
    int phase = 0;
    const std::vector<BossPhase>* phases = nullptr;  // the definition's own list, only read
    AI ai = AI::CHASE;
    double ai_t = 0.0;
    int tx = 0, ty = 0;
    bool quake = false;
    bool dead = false;
};

inline constexpr double ENEMY_BULLET_SPEED = 4.8;

enum class Beh : std::uint8_t { none, homing, split };

struct EnemyBullet {
    double x = 0, y = 0;
    // Pixels per frame, not per second: the bullet update adds them without dt.
    double dx = 0, dy = 0;
    Colour color;
    int size = 8;
    Beh beh = Beh::none;
    bool dead = false;
};

}  // namespace brakka
