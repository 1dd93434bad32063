/*
 * Keeps the achievement records, unlocks them, and shows them as toasts and as a list screen.
 * Callers name an achievement by its key; the lookup finds its record in g.ACHIEVEMENTS, and
 * ach_unlock sets the flag once, then queues a toast with its sound. Toasts live on the wall clock
 * and are removed by the drawing pass. ach_setup has to run first: with an empty table every
 * lookup fails and an unlock does nothing.
 */
#include "screens/achievements.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "audio/audio.h"
#include "base/utf8.h"
#include "game/game.h"

namespace brakka {

namespace {

constexpr double TOAST_SECONDS = 3.0;
constexpr Colour TOAST_COLOUR{255, 215, 140};
constexpr Colour UNLOCKED_COLOUR{140, 255, 160};
constexpr int WEAPONS_FOR_ARMED = 4;

struct AchRow {
    const char* key;
    const char* name;
    const char* desc;
    int goal;  // 0 = not counted
};

// The achievements in table order, one row each.
// clang-format off
constexpr AchRow ACH_TABLE[] = {
    //  key               name                  description                            goal
    {"FIRST_BLOOD",    "First Blood",        "Kill your first enemy",                0},
    {"NEW_TOY",        "New Toy",            "Pick up any item",                     0},
    {"ARMED_TO_TEETH", "Armed to the Teeth", "Own 4 ranged weapons",                 0},
    {"BLADE_NOVICE",   "Blade Novice",       "10 melee kills",                       10},
    {"BLADE_MASTER",   "Blade Master",       "100 melee kills",                      100},
    {"TOUGH_GUY",      "Untouchable",        "Clear a wave without taking damage",   0},
    {"PHOENIX",        "Rekindled",          "Revive via Phoenix",                   0},
    {"SHIELDED",       "Deflector",          "Reflect or block a bullet",            0},
    {"BOSS_CRUSHER",   "Boss Crusher",       "Defeat a boss (Phase 3 reached)",      0},
    {"ENDURE_50",      "Enduring",           "Reach wave 50",                        0},
    {"GODSLAYER",      "Godslayer",          "Reach wave 100 / Win",                 0},
};
// clang-format on

// By a view of the key, walking the eleven rows: a lookup in the map would first make a
// std::string of the key, which libc++ on wasm32 allocates for keys over 10 characters, on
// every kill.
Achievement* find_achievement(Game& g, std::string_view key) {
    for (auto& [k, a] : g.ACHIEVEMENTS)
        if (k == key) return &a;
    // A key without a record gives null, so callers test the result before using it.
    return nullptr;
}

// Only for keys with a goal above 0, since a goal of 0 would be met by the first kill. The tenth
// melee kill brings BLADE_NOVICE to 10 of 10 and unlocks it, while BLADE_MASTER stands at 10 of
// 100. reset leaves these counts alone, so they are not tied to one run.
void count_melee_kill(Game& g, const char* key) {
    Achievement* a = find_achievement(g, key);
    if (!a || a->unlocked) return;
    ++a->count;
    if (a->count >= a->goal) ach_unlock(g, key);
}

void unlock_if_armed(Game& g) {
    // The set holds no duplicates and reset already puts the pistol in it, so three more weapons
    // reach the 4.
    if (g.player.owned_weapons.size() >= WEAPONS_FOR_ARMED) ach_unlock(g, "ARMED_TO_TEETH");
}

}  // namespace

void ach_setup(Game& g) {
    g.ACHIEVEMENTS.clear();
    // Every record is made anew, locked and with a count of 0, so calling this again discards all
    // progress. Table order becomes the order on the achievements screen.
    for (const AchRow& r : ACH_TABLE) g.ACHIEVEMENTS.set(r.key, Achievement{r.name, r.desc, false, 0, r.goal});
    g.ach_toasts.clear();
    g.took_damage_this_wave = false;
}

// Repeated calls are harmless: an achievement already unlocked returns before the toast. That lets
// clear_wave ask for ENDURE_50 on every wave from 50 on, and event_pickup ask on every pickup.
void ach_unlock(Game& g, std::string_view key) {
    Achievement* a = find_achievement(g, key);
    if (!a || a->unlocked) return;
    a->unlocked = true;
    ach_add_toast(g, "Achievement: " + a->name);
}

void ach_add_toast(Game& g, std::string_view text) {
    // The end time is stored, not the start: a toast added at 12.0 s is drawn up to and including
    // 15.0 s.
    g.ach_toasts.push_back(Toast{std::string(text), wall_now(g) + TOAST_SECONDS});
    play_sfx(g, "ach");
}

void ach_draw_toasts(Game& g) {
    double y = 80;
    const double now = wall_now(g);
    const int W = g.canvas->width();
    for (const Toast& t : g.ach_toasts) {
        if (now > t.until) continue;
        // Right-aligned by an estimate of 12 pixels per character, capped at 360, plus a margin of
        // 20. On a canvas 800 wide, "Achievement: First Blood" has 24 characters, so 288 pixels
        // and x = 492; 31 characters would need 372, are capped at 360 and start at 420.
        const int x = static_cast<int>(W - std::min(360LL, 12 * utf8_length(t.text)) - 20);
        draw(g, t.text, x, y, TOAST_COLOUR, FontId::FONT_S);
        y += 20;
    }
    // Erased after the loop, because removing elements inside it would invalidate its iterators.
    // The same now and the same test are used, so exactly the toasts skipped above are dropped.
    std::erase_if(g.ach_toasts, [now](const Toast& t) { return now > t.until; });
}

int ach_unlocked_count(const Game& g) {
    int n = 0;
    for (const auto& [key, a] : g.ACHIEVEMENTS)
        if (a.unlocked) ++n;
    return n;
}

void ach_reset_wave(Game& g) { g.took_damage_this_wave = false; }
// The mark stays set until the wave is cleared, a new run starts or ach_setup runs; clear_wave
// withholds TOUGH_GUY while it is set.
void ach_mark_damage(Game& g) { g.took_damage_this_wave = true; }

void event_first_blood(Game& g) { ach_unlock(g, "FIRST_BLOOD"); }

void event_pickup(Game& g) {
    ach_unlock(g, "NEW_TOY");
    unlock_if_armed(g);
}

// Both blade achievements count the same kills side by side; each stops once unlocked.
void event_melee_kill(Game& g) {
    count_melee_kill(g, "BLADE_NOVICE");
    count_melee_kill(g, "BLADE_MASTER");
}

void event_boss_down(Game& g) { ach_unlock(g, "BOSS_CRUSHER"); }
void event_revived(Game& g) { ach_unlock(g, "PHOENIX"); }
void event_shielded(Game& g) { ach_unlock(g, "SHIELDED"); }
// The weapon must already be in owned_weapons when this is called, because the test counts the set
// as it stands.
void event_weapon_acquired(Game& g) { unlock_if_armed(g); }

void draw_achievements_screen(Game& g) {
    g.canvas->fill({12, 10, 14});
    draw(g, "ACHIEVEMENTS", 20, 12, WHITE, FontId::FONT_L);
    draw(g, "ESC \u2014 back", 20, 52, GRAY, FontId::FONT_XS);
    std::string line;
    line.reserve(64);
    double y = 90;
    for (const auto& [key, a] : g.ACHIEVEMENTS) {
        // One string serves all rows; assign replaces the previous row's text and can reuse its
        // buffer.
        line.assign(a.unlocked ? "\u2714 " : "\u25A1 ");
        line += a.name;
        if (a.goal > 0) {
            line += "  [";
            line += std::to_string(std::min(a.count, a.goal));
            line += "/";
            line += std::to_string(a.goal);
            line += "]";
        }
        draw(g, line, 40, y, a.unlocked ? UNLOCKED_COLOUR : WHITE, FontId::FONT);
        y += 22;
        // The description sits 22 pixels below the name and the next name 20 below that, so
        // entries are 42 apart: 90, 132, 174 and so on.
        draw(g, a.desc, 60, y, GRAY, FontId::FONT_XS);
        y += 20;
    }
}

}  // namespace brakka
