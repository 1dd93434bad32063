#include "platform/input/rumble.h"

namespace brakka {

Rumble rumble_for(const PadView& before, const PadView& now) {
    // Every hit leaves the player invulnerable for a while; a new run (whose hit points may lie
    // below the last run's) starts without, so it is felt as nothing.
    if (!now.invulnerable) return {};
    const bool life =
        now.lives < before.lives || (before.phoenix && !now.phoenix) || (now.hp <= 0 && now.hp < before.hp);
    if (life) return {LIFE_RUMBLE, LIFE_RUMBLE_MS};
    if (now.hp < before.hp) return {HIT_RUMBLE, HIT_RUMBLE_MS};
    return {};
}

}  // namespace brakka
