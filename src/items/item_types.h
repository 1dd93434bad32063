#pragma once
#include <string>

#include "base/colour.h"
#include "run/player.h"

namespace brakka {

// A passive item's parameters: an absent number reads 0, an absent flag false.
struct PassiveParams {
    std::string grant_weapon{};  // empty = absent
    std::string grant_melee{};
    EffectSet flags{};           // triple … turret; clone is set with its chance
    bool phoenix = false;
    int ric = 0, dmg = 0, maxhp = 0, magnet = 0, aura_r = 0, golem = 0;
    double armor = 0, vamp = 0, luck = 0, spd = 0, aura = 0, reflect = 0, regen = 0, clone = 0;
};

struct PassiveDef {
    std::string name;
    std::string char_;
    Colour color;
    std::string desc;
    PassiveParams p;
};

// How an active's cooldown is counted: wall-clock seconds since its last use, or whole waves.
enum class CooldownKind { time, wave };

// What an active does when it fires: one action per family, named by the family's code.
enum class ActiveAction { IC, SN, NV, DQ, BH, HL, EQ };

struct ActiveDef {
    std::string name;
    std::string char_;
    Colour color;
    std::string desc;
    CooldownKind cd_type = CooldownKind::time;
    double cd = 0;  // seconds, or whole waves
    ActiveAction action = ActiveAction::IC;
    int power = 1;  // the one parameter
};

struct Pickup {
    double x = 0, y = 0;
    std::string key;  // empty for hearts
    std::string char_;
    Colour color;
    bool dead = false;
};

}  // namespace brakka
