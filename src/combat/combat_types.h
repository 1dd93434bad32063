#pragma once
#include <string>

namespace brakka {

struct WeaponDef {
    double dmg = 1.0;     // multiplier of the player's dmg
    int fire_cd = 10;     // frames between shots
    int mag = 0;          // magazine capacity
    double reload_s = 0;  // wall-clock seconds
    int pellets = 1;
    double spread = 0;    // degrees to either side
    std::string sfx;
};

inline constexpr double BULLET_SPEED = 9.2;

struct Bullet {
    double x = 0, y = 0;
    double dx = 0, dy = 0;
    int dmg = 1;
    bool pierce = false;
    int ric = 0;
    bool burn = false;
    bool freeze = false;
    bool poison = false;
    bool chain = false;
    bool grav = false;
    bool laser = false;
    double ttl = 2.0;
    bool returned = false;
    bool dead = false;  // removed during the pass under way; compacted at its end
};

// An enemy's position packed tight for the passes that test many bullets against every enemy
// (the Enemy records are large); `removed` mirrors the enemy's `dead` mark during the pass.
struct EnemyPos {
    double x = 0, y = 0;
    bool removed = false;
};

struct MeleeDef {
    int dmg = 1;
    int arc = 60;     // degrees, full width
    int range = 40;   // pixels
    int cd = 22;      // frames
    double knock = 1.0;
    bool pierce = false;
    double stun = 0.0;
    int multi = 1;
};

struct MeleeSwing {
    double x = 0, y = 0;
    double ang = 0;  // degrees
    int arc = 0;
    int range = 0;
    int dmg = 0;
    double knock = 1.0;
    bool pierce = false;
    double stun = 0.0;
    double ttl = 0.14;
    bool dead = false;
};

}  // namespace brakka
