/*
 * Draws the player's status text over the frame: a left-hand column, and two lines placed from the
 * frame's right edge. A running y carries the lower part of the column downwards, so the more
 * actives are owned, the lower the passives, weapon and melee rows sit. Composed rows share one
 * stack buffer that is refilled for each row, so a row has to be drawn before the next one is
 * begun.
 */
#include "render/hud.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "game/game.h"
#include "items/actives.h"
#include "run/frame_step.h"
#include "screens/achievements.h"

namespace brakka {

namespace {

constexpr Colour HP_HIGH{0, 255, 0};
constexpr Colour HP_MID{255, 200, 0};
constexpr Colour HP_LOW{255, 80, 80};
constexpr Colour ACTIVE_READY{210, 210, 255};
constexpr Colour MELEE_LINE{200, 255, 200};
constexpr Colour ALT_WAVE{180, 220, 255};
constexpr Colour ACH_COUNT{255, 215, 140};

// Builds one line at a time in a buffer on the stack, so drawing the HUD every frame
// allocates nothing. The longest line the HUD makes is under 100 characters; the buffer holds
// several times that (anything past it would be cut).
struct Line {
    std::array<char, 512> buf;
    std::size_t n = 0;
    // The view points into buf and has no terminating zero; the next clear() and append overwrite
    // what it shows.
    std::string_view s() const { return {buf.data(), n}; }
    Line& clear() {
        n = 0;
        return *this;
    }
    Line& operator<<(std::string_view t) {
        // n never passes buf.size(), so the subtraction cannot wrap; a full buffer gives k = 0 and
        // the text is dropped.
        const std::size_t k = std::min(t.size(), buf.size() - n);
        t.copy(buf.data() + n, k);
        n += k;
        return *this;
    }
    Line& operator<<(long long v) {
        // The longest 64-bit value takes 20 characters with its minus sign, so to_chars cannot run
        // out of room and its error code needs no check.
        char digits[24];
        auto r = std::to_chars(digits, digits + sizeof digits, v);
        return *this << std::string_view(digits, static_cast<std::size_t>(r.ptr - digits));
    }
    Line& operator<<(int v) { return *this << static_cast<long long>(v); }
    // Only ASCII a to z change; other bytes, UTF-8 sequences included, pass through as they are.
    Line& upper(std::string_view t) {
        for (char c : t)
            if (n < buf.size()) buf[n++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        return *this;
    }
};

// Both comparisons are strict, so a value on a threshold takes the lower colour. With max_hp 100,
// 67 is green, 50 yellow and 30 red.
Colour hp_colour(double hp, int max_hp) {
    if (hp > max_hp * 0.66) return HP_HIGH;
    if (hp > max_hp * 0.33) return HP_MID;
    return HP_LOW;
}

using OwnedActive = OrderedMap<std::string, ActiveCooldown>::Entry;

// Lines of the owned actives, listed by key text. Sorting pointers in a fixed array keeps the
// per-frame path free of allocations; the registry has 28 actives, so the fallback never runs
// in play.
double draw_actives(Game& g, Line& line, double y, double now) {
    const auto& owned = g.player.actives;
    constexpr std::size_t CAP = 64;
    std::array<const OwnedActive*, CAP> fixed{};
    std::vector<const OwnedActive*> spill;
    // Points at whichever array has a slot for every owned entry, so the filling loop below needs
    // no bounds check.
    const OwnedActive** first = fixed.data();
    if (owned.size() > CAP) {
        spill.resize(owned.size());
        first = spill.data();
    }
    std::size_t n = 0;
    for (const auto& e : owned) first[n++] = &e;
    std::sort(first, first + n, [](const OwnedActive* a, const OwnedActive* b) { return a->first < b->first; });

    draw(g, "Actives [E]:", 10, y, CYAN, FontId::FONT_S);
    // The heading takes 18 pixels and each row 16: three rows from y = 98 return 98 + 18 + 48 =
    // 164.
    y += 18;
    for (std::size_t i = 0; i < n; ++i) {
        const ActiveDef* def = g.actives.find(first[i]->first);
        // Skipping before y advances leaves no gap in the list.
        if (!def) continue;  // every owned key comes from the registry
        const bool ready = active_ready(g, *def, first[i]->second, now);
        line.clear() << "- " << def->name << " : " << (ready ? "READY" : (def->cd_type == CooldownKind::time ? "CD" : "WCD"));
        draw(g, line.s(), 12, y, ready ? ACTIVE_READY : GRAY, FontId::FONT_XS);
        y += 16;
    }
    return y;
}

// The passive labels in their fixed order, joined by single spaces into `line`; returns how
// many there are in total (shown or not).
int passive_labels(const Player& p, bool show_full, Line& line) {
    int total = 0;
    line.clear();
    // Counts a label before testing the limit, so the total includes hidden ones. A negative
    // number means none is printed; a ricochet of 2 reads RICO2.
    auto label = [&](bool on, std::string_view text, int number = -1) {
        if (!on) return;
        ++total;
        if (!show_full && total > DISPLAY_LIMIT) return;
        if (total > 1) line << " ";
        line << text;
        if (number >= 0) line << number;
    };
    label(p.effects.contains(Effect::triple), "TRIPLE");
    label(p.effects.contains(Effect::pierce), "PIERCE");
    label(p.effects.contains(Effect::laser), "LASER");
    label(p.ricochet > 0, "RICO", p.ricochet);
    label(p.magnet > 0, "MAGNET");
    label(p.aura_slow > 0, "AURA");
    label(p.reflect > 0, "REFLECT");
    label(p.vamp > 0, "VAMP");
    label(p.regen > 0, "REGEN");
    label(p.golem > 0, "BONESx", p.golem);
    label(p.effects.contains(Effect::manual_shield), "SHIELD");
    return total;
}

}  // namespace

void draw_hud(Game& g) {
    const Player& p = g.player;
    const double now = wall_now(g);
    // Read at every draw because the frame's width can change; at 960 the right-hand lines start
    // at 720 and 820.
    const int W = g.canvas->width();
    Line line;

    line.clear() << "HP " << trunc_to_int(p.hp) << "/" << p.max_hp;
    draw(g, line.s(), 10, 10, hp_colour(p.hp, p.max_hp), FontId::FONT);
    line.clear() << "Wave " << g.wave << "/" << LAST_WAVE;
    draw(g, line.s(), 10, 36, WHITE, FontId::FONT_S);
    line.clear() << "Score " << p.score;
    draw(g, line.s(), 10, 56, WHITE, FontId::FONT_S);
    line.clear() << "Lives " << p.lives;
    draw(g, line.s(), 10, 76, WHITE, FontId::FONT_S);

    double y = 98;
    if (!p.actives.empty()) y = draw_actives(g, line, y, now);
    y += 4;

    draw(g, "Passives:", 10, y, YELLOW, FontId::FONT_S);
    y += 18;
    const int total = passive_labels(p, g.show_full, line);
    draw(g, line.s(), 10, y, WHITE, FontId::FONT_XS);
    y += 16;
    if (!g.show_full && total > DISPLAY_LIMIT) {
        line.clear() << "+" << (total - DISPLAY_LIMIT) << " more (TAB)";
        draw(g, line.s(), 10, y, GRAY, FontId::FONT_XS);
    }
    // Added whether or not the "more" row was drawn, so the weapon line stays put when show_full
    // changes.
    y += 22;

    const WeaponState& w = p.weapon;
    // An unknown name gives null, and the magazine size then shows as 0.
    const WeaponDef* wdef = g.WEAPONS.find(w.name);
    line.clear() << "Weapon: ";
    line.upper(w.name) << "  Ammo: " << w.mag << "/" << (wdef ? wdef->mag : 0) << "  Res: " << w.reserve;
    if (w.reloading) line << "  (RELOAD...)";
    draw(g, line.s(), 10, y, WHITE, FontId::FONT_S);
    y += 20;

    const MeleeState& m = p.melee;
    const MeleeDef* mdef = g.MELEE.find(m.name);
    line.clear() << "Melee: ";
    line.upper(m.name) << "  Range:" << (mdef ? mdef->range : 0) << "  Arc:" << (mdef ? mdef->arc : 0)
                       << "  CD:" << std::max(0, m.cd_t);
    draw(g, line.s(), 10, y, MELEE_LINE, FontId::FONT_S);

    if (!g.current_alt_wave.empty()) {
        line.clear() << "ALT WAVE: " << g.current_alt_wave;
        draw(g, line.s(), W - 240, 10, ALT_WAVE, FontId::FONT_S);
    }
    // The cast selects the long long overload; an unsigned size would convert equally well to int
    // and be ambiguous.
    line.clear() << "ACH " << ach_unlocked_count(g) << "/" << static_cast<long long>(g.ACHIEVEMENTS.size());
    draw(g, line.s(), W - 140, 36, ACH_COUNT, FontId::FONT_S);
}

}  // namespace brakka
