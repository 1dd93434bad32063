/*
 * Turns kills into loot on the ground and loot into changes on the player. kill_drop rolls whether
 * and what to drop; the drop functions append to g.ppick, g.apick or g.hearts, and pick_powerups
 * takes what lies in reach and applies it by key through apply_passive or pick_active. Random
 * draws come from g.rng one after another, so adding, removing or moving a draw shifts the results
 * of those after it.
 */
#include "items/pickups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio.h"
#include "game/game.h"
#include "screens/achievements.h"

namespace brakka {

namespace {

constexpr int UNLOCK_BIAS_WAVES = 20;  // below this wave, unlocks are favoured
// The chance of drawing among unlocks only; otherwise the plain draw can still hit one. With 9
// unlocks in 47 passives that gives 0.15 + 0.85 * 9/47, about 31%, against 19% from wave 20 on.
constexpr double UNLOCK_BIAS = 0.15;
constexpr double PASSIVE_SHARE = 0.6;  // of item drops; the rest are actives
constexpr double HEART_CHANCE = 0.25;
constexpr double ARMOR_CAP = 0.8;
constexpr double VAMP_CAP = 0.8;
constexpr double LUCK_CAP = 0.6;

// The prefix alone decides here, while apply_passive goes by grant_weapon and grant_melee, so a
// row's key and its parameters must agree.
bool is_unlock(const std::string& key) { return key.starts_with("W_") || key.starts_with("M_"); }

// The n-th weapon or melee unlock in table order; scanning keeps drops free of temporary lists.
const std::string& nth_unlock(const Game& g, std::size_t n) {
    // The short-circuit counts n down on unlocks only: n = 2 passes two of them and returns the
    // third.
    for (const auto& [key, def] : g.powerups)
        if (is_unlock(key) && n-- == 0) return key;
    return g.powerups.entry(0).first;  // not reached: n is below the number of unlocks
}

std::size_t unlock_count(const Game& g) {
    std::size_t n = 0;
    for (const auto& [key, def] : g.powerups)
        if (is_unlock(key)) ++n;
    return n;
}

// Compares squares to spare the root: 256 means a reach of 16, and a pickup at exactly 16 stays.
bool in_reach(const Pickup& it, double px, double py) {
    const double dx = it.x - px;
    const double dy = it.y - py;
    return dx * dx + dy * dy < PICKUP_R2;
}

// Takes every pickup of one list that is in reach, over a snapshot of the list.
template <class Take>
void take_in_reach(std::vector<Pickup>& list, double px, double py, Take take) {
    // The size is read once, so a pickup appended during the loop is not visited in this pass.
    const std::size_t n = list.size();
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        Pickup& it = list[i];
        if (it.dead || !in_reach(it, px, py)) continue;
        // Only marked here and erased after the loop, so the indexes still to come stay valid.
        it.dead = true;
        any = true;
        take(it);
    }
    if (any) std::erase_if(list, [](const Pickup& it) { return it.dead; });
}

void add_capped(double& field, double value, double cap) { field = std::min(field + value, cap); }

}  // namespace

void drop_passive(Game& g, double x, double y) {
    if (g.powerups.empty()) return;
    const std::string* key = nullptr;
    if (g.wave < UNLOCK_BIAS_WAVES) {
        const std::size_t unlocks = unlock_count(g);
        // Drawn before the unlock count is tested, so below wave 20 this draw is spent even when
        // there are no unlocks.
        const double roll = g.rng.random();
        if (roll < UNLOCK_BIAS && unlocks > 0) key = &nth_unlock(g, g.rng.index(unlocks));
    }
    if (!key) key = &g.powerups.entry(g.rng.index(g.powerups.size())).first;
    const PassiveDef& def = g.powerups.at(*key);
    g.ppick.push_back(Pickup{x, y, *key, def.char_, def.color});
}

void drop_active(Game& g, double x, double y) {
    if (g.actives.empty()) return;
    // Levels are separate entries, so a level 4 active is as likely as a level 1.
    const auto& [key, def] = g.actives.entry(g.rng.index(g.actives.size()));
    g.apick.push_back(Pickup{x, y, key, def.char_, def.color});
}

void drop_heart(Game& g, double x, double y) { g.hearts.push_back(Pickup{x, y, "", "+", HEART_COLOUR}); }

void kill_drop(Game& g, double x, double y) {
    const double roll = g.rng.random();
    // Without luck 6.5% of kills drop an item; with luck at its cap of 0.6 it is 0.065 * 1.6 =
    // 10.4%.
    if (!(roll < DROP_RATE * (1 + g.player.luck))) return;
    const double kind = g.rng.random();
    if (kind < PASSIVE_SHARE)
        drop_passive(g, x, y);
    else
        drop_active(g, x, y);
    // A heart only ever comes along with an item.
    const double heart = g.rng.random();
    if (heart < HEART_CHANCE) drop_heart(g, x, y);
}

void pull_toward(Pickup& it, double px, double py, double radius) {
    const double dx = px - it.x;
    const double dy = py - it.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // The lower bound also keeps the divisions below away from d = 0.
    if (1 < d && d < radius) {
        it.x += dx / d * MAGNET_PULL;
        it.y += dy / d * MAGNET_PULL;
    }
}

void pick_powerups(Game& g) {
    Player& p = g.player;
    const double px = p.x;
    const double py = p.y;
    take_in_reach(g.ppick, px, py, [&](const Pickup& it) {
        apply_passive(g, it.key);
        event_pickup(g);
        play_sfx(g, "pickup");
    });
    take_in_reach(g.apick, px, py, [&](const Pickup& it) {
        pick_active(g, it.key);
        event_pickup(g);
        play_sfx(g, "pickup");
    });
    take_in_reach(g.hearts, px, py, [&](const Pickup&) {
        // Passives were taken first, so a raised max_hp already counts. A heart taken at full
        // health is still used up.
        p.hp = std::min(p.hp + 1, static_cast<double>(p.max_hp));
        play_sfx(g, "pickup");
    });
    // The pull comes after taking, so loot pulled into reach is taken on a later frame.
    if (p.magnet > 0) {
        // Read after the takes, so a magnet picked up in this call pulls at once.
        const double r = p.magnet;
        for (auto* list : {&g.ppick, &g.apick, &g.hearts})
            for (Pickup& it : *list) pull_toward(it, px, py, r);
    }
}

void apply_passive(Game& g, std::string_view key) {
    const PassiveDef* def = g.powerups.find(std::string(key));
    // An unknown key changes nothing.
    if (!def) return;
    const PassiveParams& v = def->p;
    Player& p = g.player;

    // An unlock only unlocks; the hook runs even for a weapon already owned.
    if (!v.grant_weapon.empty()) {
        p.owned_weapons.insert(v.grant_weapon);
        event_weapon_acquired(g);
        return;
    }
    if (!v.grant_melee.empty()) {
        p.owned_melee.insert(v.grant_melee);
        event_weapon_acquired(g);
        return;
    }

    // Walks the enum by number, so the effects must be numbered from 0 without gaps, with Count
    // last.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Effect::Count); ++i) {
        const auto e = static_cast<Effect>(i);
        if (v.flags.contains(e)) p.effects.insert(e);
    }

    p.dmg += v.dmg;
    p.speed_mult += v.spd;
    p.max_hp += v.maxhp;
    // Current health rises with the maximum: 2 of 3 becomes 3 of 4.
    p.hp += v.maxhp;
    add_capped(p.armor, v.armor, ARMOR_CAP);
    add_capped(p.vamp, v.vamp, VAMP_CAP);
    add_capped(p.luck, v.luck, LUCK_CAP);
    // The strongest pickup wins and repeats add nothing: a magnet of 120 after one of 240 leaves
    // 240.
    p.ricochet = std::max(p.ricochet, v.ric);
    p.magnet = std::max(p.magnet, v.magnet);
    if (v.aura != 0) {
        p.aura_slow = std::max(p.aura_slow, v.aura);
        p.aura_r = std::max(p.aura_r, v.aura_r);
    }
    p.reflect = std::max(p.reflect, v.reflect);
    p.golem += v.golem;
    p.regen = std::max(p.regen, v.regen);
    if (v.phoenix) p.phoenix = true;
    // The flag guards the assignment; without it, any other passive would overwrite the chance
    // with its own clone value.
    if (v.flags.contains(Effect::clone)) p.clone_ch = v.clone;  // replaced, never added up
}

void pick_active(Game& g, std::string_view key) {
    std::string k(key);
    // A repeat pickup keeps the existing entry, so it cannot reset a cooldown.
    if (!g.player.actives.contains(k)) g.player.actives.set(k, ActiveCooldown{0.0, -999});
}

}  // namespace brakka
