#pragma once
// The player record of one run and its sub-records.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"

namespace brakka {

// Effects that passive items switch on, in the order apply_passive tests them.
enum class Effect : std::uint8_t {
    triple, pierce, laser, burn, ice, poison, lightning, boomer, gravity, manual_shield, clone, turret, Count
};
inline constexpr std::array<std::string_view, static_cast<std::size_t>(Effect::Count)> EFFECT_NAMES = {
    "triple", "pierce", "laser", "burn", "ice", "poison", "lightning", "boomer", "gravity",
    "manual_shield", "clone", "turret"};

// A set of effect names, kept as bits: tested for every bullet made.
struct EffectSet {
    std::uint32_t bits = 0;
    bool contains(Effect e) const { return (bits >> static_cast<unsigned>(e)) & 1u; }
    void insert(Effect e) { bits |= 1u << static_cast<unsigned>(e); }
    bool empty() const { return bits == 0; }
    int size() const { return __builtin_popcount(bits); }
    friend bool operator==(const EffectSet&, const EffectSet&) = default;
};

// A small set of names that keeps insertion order (owned weapons, owned melee weapons).
struct NameSet {
    std::vector<std::string> names;
    bool contains(std::string_view n) const {
        for (const auto& s : names)
            if (s == n) return true;
        return false;
    }
    void insert(std::string_view n) {
        if (!contains(n)) names.emplace_back(n);
    }
    std::size_t size() const { return names.size(); }
};

struct ActiveCooldown {
    double last_t = 0.0;  // wall clock of the last use; 0.0 = never
    int last_w = -999;    // wave of the last use; -999 = never
};

struct Shockwave {
    double x = 0, y = 0;
    double start = 0;     // wall clock; may lie in the future
    double duration = 0;  // seconds
};

struct BlackHole {
    double x = 0, y = 0, until = 0;
};

struct Decoy {
    double x = 0, y = 0, until = 0;
};

struct Turret {
    double t = 0;  // seconds since it last fired
};

struct WeaponState {
    std::string name = "pistol";
    int mag = 0;  // a run starts with the pistol's full magazine, from its row of WEAPONS
    int reserve = 9999;
    int fire_t = 0;
    bool reloading = false;
    double reload_until = 0.0;
};

struct MeleeState {
    std::string name = "knife";
    int cd_t = 0;
};

struct Player {
    double x = 0, y = 0;
    double hp = 6;
    int max_hp = 6;
    int lives = 3;
    double inv = 0.0;
    long long score = 0;
    double speed_mult = 1.0;
    int dmg = 1;
    double armor = 0.0;
    EffectSet effects;
    int ricochet = 0;
    int magnet = 0;
    double aura_slow = 0.0;
    int aura_r = 0;
    double reflect = 0.0;
    double vamp = 0.0;
    double regen = 0.0;
    double luck = 0.0;
    bool phoenix = false;
    int golem = 0;
    std::vector<Turret> turrets;
    OrderedMap<std::string, ActiveCooldown> actives;  // acquisition order
    std::vector<Decoy> decoys;
    std::optional<BlackHole> bhole;
    double time_slow_until = 0.0;
    bool shield_active = false;
    double shield_until = 0.0;
    double shield_cd_until = 0.0;
    std::vector<Shockwave> shockwaves;
    WeaponState weapon;
    MeleeState melee;
    NameSet owned_weapons;
    NameSet owned_melee;
    int fire_cd_pad = 0;
    double clone_ch = 0.0;  // absent until Mirror Shot: reads as 0
};

}  // namespace brakka
