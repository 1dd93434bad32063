/*
 * Reduces the state of a run to one 64-bit number, so that two runs can be compared frame by
 * frame. run_digest feeds the fields one after another into a single Hasher, whose running value
 * depends on every byte so far and on their order. Moving, adding or dropping a field therefore
 * changes the digest, and stored values from before no longer match. Lists are preceded by their
 * length and an optional by a presence flag, so that neighbouring parts cannot blur into each
 * other.
 */
#include "game/digest.h"

#include <bit>
#include <string_view>

namespace brakka {

namespace {

// FNV-1a over the exact bits: reals are hashed by their bit pattern, so even the last bit of a
// position counts.
class Hasher {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            // Mixing before multiplying makes position count: the same bytes in another order
            // normally end in a different value. The unsigned product wraps modulo 2^64, which is
            // well defined.
            h_ ^= b[i];
            h_ *= 1099511628211ULL;
        }
    }
    // Hashes the eight bytes as they lie in memory, so the digest also depends on the machine's
    // byte order.
    void u(std::uint64_t v) { bytes(&v, sizeof v); }
    // Widening to 64 bits first means an int and a long long of equal value hash alike, negative
    // ones included.
    void i(long long v) { u(static_cast<std::uint64_t>(v)); }
    // Comparing bits is stricter than ==: 0.0 and -0.0 are equal as numbers but hash differently.
    void d(double v) { u(std::bit_cast<std::uint64_t>(v)); }
    void b(bool v) { u(v ? 1 : 0); }
    void s(std::string_view t) {
        // Without the length, "ab" followed by "c" would feed the same bytes as "a" followed by
        // "bc".
        u(t.size());
        bytes(t.data(), t.size());
    }
    void c(const Colour& col) {
        i(col.r);
        i(col.g);
        i(col.b);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ULL;
};

void hash_player(Hasher& h, const Player& p) {
    h.d(p.x); h.d(p.y); h.d(p.hp); h.i(p.max_hp); h.i(p.lives); h.d(p.inv); h.i(p.score);
    h.d(p.speed_mult); h.i(p.dmg); h.d(p.armor); h.u(p.effects.bits); h.i(p.ricochet); h.i(p.magnet);
    h.d(p.aura_slow); h.i(p.aura_r); h.d(p.reflect); h.d(p.vamp); h.d(p.regen); h.d(p.luck);
    h.b(p.phoenix); h.i(p.golem);
    h.u(p.turrets.size());
    for (const Turret& t : p.turrets) h.d(t.t);
    h.u(p.actives.size());
    // Entries are hashed in iteration order, so the same actives held in a different order give a
    // different digest.
    for (const auto& [key, cd] : p.actives) {
        h.s(key);
        h.d(cd.last_t);
        h.i(cd.last_w);
    }
    h.u(p.decoys.size());
    for (const Decoy& dc : p.decoys) { h.d(dc.x); h.d(dc.y); h.d(dc.until); }
    // The flag goes in even when no black hole is open, so absence is recorded too, and the
    // contents are read only when present.
    h.b(p.bhole.has_value());
    if (p.bhole) { h.d(p.bhole->x); h.d(p.bhole->y); h.d(p.bhole->until); }
    h.d(p.time_slow_until); h.b(p.shield_active); h.d(p.shield_until); h.d(p.shield_cd_until);
    h.u(p.shockwaves.size());
    for (const Shockwave& s : p.shockwaves) { h.d(s.x); h.d(s.y); h.d(s.start); h.d(s.duration); }
    const WeaponState& w = p.weapon;
    h.s(w.name); h.i(w.mag); h.i(w.reserve); h.i(w.fire_t); h.b(w.reloading); h.d(w.reload_until);
    h.s(p.melee.name); h.i(p.melee.cd_t);
    h.u(p.owned_weapons.size());
    for (const auto& n : p.owned_weapons.names) h.s(n);
    h.u(p.owned_melee.size());
    for (const auto& n : p.owned_melee.names) h.s(n);
    h.i(p.fire_cd_pad); h.d(p.clone_ch);
}

// Shared by all three pickup lists; the caller's order of calls is what tells a heart from a
// passive or active item.
void hash_pickups(Hasher& h, const std::vector<Pickup>& list) {
    h.u(list.size());
    for (const Pickup& k : list) { h.d(k.x); h.d(k.y); h.s(k.key); h.s(k.char_); h.c(k.color); h.b(k.dead); }
}

}  // namespace

// The clock reading last_time, the frame step dt, the held keys, the content tables and the
// scratch list enemy_pos are left out. A new Game field that belongs to the run has to be added
// here by hand, or differences in it go unnoticed.
std::uint64_t run_digest(const Game& g) {
    Hasher h;
    h.i(static_cast<int>(g.state));
    h.i(g.menu_idx);
    h.b(g.running);
    h.i(g.wave);
    h.s(g.current_alt_wave);
    h.b(g.show_full);
    h.d(g.settings.master_vol); h.b(g.settings.music_on); h.d(g.settings.sfx_vol); h.d(g.settings.difficulty);
    h.b(g.settings.autofire); h.i(g.settings_cursor); h.i(g.tab_idx); h.i(g.tab_scroll);
    h.b(g.took_damage_this_wave);
    hash_player(h, g.player);

    h.u(g.bullets.size());
    // Dead entries still in a list are hashed along with their flag, so the moment of their
    // removal counts as well.
    for (const Bullet& b : g.bullets) {
        h.d(b.x); h.d(b.y); h.d(b.dx); h.d(b.dy); h.i(b.dmg); h.b(b.pierce); h.i(b.ric); h.b(b.burn);
        h.b(b.freeze); h.b(b.poison); h.b(b.chain); h.b(b.grav); h.b(b.laser); h.d(b.ttl); h.b(b.returned);
        h.b(b.dead);
    }
    h.u(g.ebullets.size());
    for (const EnemyBullet& b : g.ebullets) {
        h.d(b.x); h.d(b.y); h.d(b.dx); h.d(b.dy); h.c(b.color); h.i(b.size); h.i(static_cast<int>(b.beh));
        h.b(b.dead);
    }
    h.u(g.enemies.size());
    for (const Enemy& e : g.enemies) {
        h.d(e.x); h.d(e.y); h.s(e.type); h.s(e.name); h.s(e.char_); h.c(e.color); h.i(e.hp); h.i(e.max_hp);
        h.i(static_cast<int>(e.pat)); h.d(e.delay); h.d(e.timer); h.d(e.spd); h.i(static_cast<int>(e.ai));
        h.d(e.ai_t); h.i(e.tx); h.i(e.ty); h.d(e.burn_until); h.d(e.slow_until); h.d(e.poison_until);
        h.b(e.dead);
    }
    h.u(g.bosses.size());
    for (const Boss& b : g.bosses) {
        h.d(b.x); h.d(b.y); h.s(b.name); h.s(b.char_); h.c(b.color); h.i(b.hp); h.i(b.max_hp);
        h.i(static_cast<int>(b.pat)); h.d(b.delay); h.d(b.spd); h.d(b.timer); h.i(b.phase);
        // Only the number of phases is hashed, since the pointer's address may differ between two
        // otherwise equal runs; a null pointer counts as 0.
        h.u(b.phases ? b.phases->size() : 0); h.i(static_cast<int>(b.ai)); h.d(b.ai_t); h.i(b.tx);
        h.i(b.ty); h.b(b.quake); h.b(b.dead);
    }
    hash_pickups(h, g.ppick);
    hash_pickups(h, g.apick);
    hash_pickups(h, g.hearts);
    h.u(g.melee_swings.size());
    for (const MeleeSwing& s : g.melee_swings) {
        h.d(s.x); h.d(s.y); h.d(s.ang); h.i(s.arc); h.i(s.range); h.i(s.dmg); h.d(s.knock); h.b(s.pierce);
        h.d(s.stun); h.d(s.ttl); h.b(s.dead);
    }

    h.u(g.ACHIEVEMENTS.size());
    for (const auto& [key, a] : g.ACHIEVEMENTS) {
        h.s(key);
        h.b(a.unlocked);
        h.i(a.count);
    }
    h.u(g.ach_toasts.size());
    for (const Toast& t : g.ach_toasts) {
        h.s(t.text);
        h.d(t.until);
    }
    // Catches runs whose generators have drifted apart before any entity shows the difference.
    h.u(g.rng.draws_digest());
    return h.value();
}

}  // namespace brakka
