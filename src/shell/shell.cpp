#include "shell/shell.h"

#include <array>
#include <string>
#include <string_view>

#include "audio/audio.h"
#include "base/numbers.h"
#include "combat/melee.h"
#include "combat/weapons.h"
#include "enemies/roster.h"
#include "items/actives.h"
#include "items/registry.h"
#include "render/scene.h"
#include "run/frame_step.h"
#include "run/run_state.h"
#include "screens/achievements.h"
#include "screens/bestiary.h"
#include "screens/settings.h"

namespace brakka {

namespace {

constexpr Colour MENU_HIGHLIGHT{0, 255, 120};

enum class MenuAction { start, settings, bestiary, achievements, quit };

struct MenuEntry {
    std::string_view text;
    MenuAction action;
};

// The title menu, top to bottom.
// clang-format off
constexpr std::array<MenuEntry, MENU_COUNT> MENU_ITEMS = {{
    //  text            action
    {"Start",        MenuAction::start},
    {"Settings",     MenuAction::settings},
    {"Bestiary",     MenuAction::bestiary},
    {"Achievements", MenuAction::achievements},
    {"Quit",         MenuAction::quit},
}};
// clang-format on

void choose(Game& g, MenuAction a) {
    switch (a) {
        case MenuAction::start:
            reset(g);
            g.state = GS::GAME;
            break;
        case MenuAction::settings: g.state = GS::SETTINGS; break;
        case MenuAction::bestiary: g.state = GS::BESTIARY; break;
        case MenuAction::achievements: g.state = GS::ACH; break;
        case MenuAction::quit: g.running = false; break;
    }
}

void menu_key(Game& g, Key k) {
    switch (k) {
        case Key::Down: g.menu_idx = py_mod(g.menu_idx + 1, MENU_COUNT); break;
        case Key::Up: g.menu_idx = py_mod(g.menu_idx - 1, MENU_COUNT); break;
        case Key::Return:
        case Key::Space: {
            // The keys keep the highlight inside the menu; any other index counts as the last entry.
            const int i = g.menu_idx >= 0 && g.menu_idx < MENU_COUNT ? g.menu_idx : MENU_COUNT - 1;
            choose(g, MENU_ITEMS[static_cast<std::size_t>(i)].action);
            break;
        }
        default: break;
    }
}

// GAME and PAUSE share these keys; the first test that matches acts.
void play_key(Game& g, Key k) {
    const bool paused = g.state == GS::PAUSE;
    if (k == Key::Escape) {
        g.state = paused ? GS::GAME : GS::PAUSE;
    } else if (k == Key::Q && paused) {
        g.running = false;
    } else if (k == Key::R && paused) {
        reset(g);
        g.state = GS::GAME;
    } else if (k == Key::S && paused) {
        g.state = GS::SETTINGS;
    } else if (!paused) {
        if (k == Key::Tab) g.show_full = !g.show_full;
        if (k == Key::E) activate_all_actives(g);
        if (k == Key::Space) toggle_shield(g);
    }
}

void end_key(Game& g, Key k) {
    if (k == Key::R) {
        reset(g);
        g.state = GS::GAME;
    } else if (k == Key::Q || k == Key::Escape) {
        g.running = false;
    }
}

}  // namespace

void startup(Game& g) {
    g.state = GS::MENU;
    g.menu_idx = 0;
    g.tab_idx = 0;
    g.tab_scroll = 0;
    audio_startup(g);
    settings_defaults(g);
    g.show_full = false;
    g.player = Player{};
    g.wave = 0;
    g.current_alt_wave.clear();
    g.last_time = wall_now(g);
    build_weapons(g);
    build_melee(g);
    reg_items(g);
    build_enemies(g);
    build_bosses(g);
    ensure_three_phases_hard(g);
    ach_setup(g);
    // The registries are filled a second time, as the start-up sequence has it. The content is
    // fixed, so this leaves them entry for entry as the first filling did; it is kept so that
    // start-up runs its steps in their order.
    reg_items(g);
    reset(g);
    g.running = true;
    apply_audio_settings(g);
}

Key key_on_screen(const Event& ev, GS state) { return state == GS::GAME ? ev.place : ev.key; }

void dispatch_key(Game& g, Key k) {
    switch (g.state) {
        case GS::MENU: menu_key(g, k); break;
        case GS::GAME:
        case GS::PAUSE: play_key(g, k); break;
        case GS::OVER:
        case GS::WIN: end_key(g, k); break;
        case GS::ACH:
            if (k == Key::Escape) g.state = GS::MENU;
            break;
        case GS::SETTINGS: settings_key(g, k); break;
        case GS::BESTIARY: bestiary_key(g, k); break;
    }
}

void iterate(Game& g, std::span<const Event> events, const HeldKeys& held) {
    const double now = wall_now(g);
    g.dt = now - g.last_time;
    g.last_time = now;
    g.held = held;

    for (const Event& ev : events) {
        switch (ev.type) {
            case Event::Type::Quit: g.running = false; break;
            case Event::Type::Resize: g.canvas->resize(ev.w, ev.h); break;
            case Event::Type::KeyDown: dispatch_key(g, key_on_screen(ev, g.state)); break;
            case Event::Type::Away:
                // Game rule: a run in play pauses, as Escape pauses it, when the player looks away
                // (another window takes the focus, the window is minimised, the pad is pulled out),
                // so nobody comes back to a wave that went on unseen. Coming back does not resume:
                // the player resumes as always. Every other screen waits by itself.
                if (g.state == GS::GAME) dispatch_key(g, Key::Escape);
                break;
        }
    }

    switch (g.state) {
        case GS::MENU: draw_menu(g); break;
        case GS::BESTIARY: draw_bestiary(g); break;
        case GS::SETTINGS: draw_settings(g); break;
        case GS::ACH: draw_achievements_screen(g); break;
        case GS::PAUSE:
            draw_game(g);
            draw_pause(g);
            break;
        case GS::OVER:
        case GS::WIN:
            draw_game(g);
            draw_end_overlay(g);
            break;
        case GS::GAME: frame_step(g); break;
    }
}

void draw_menu(Game& g) {
    const long long w = g.canvas->width();
    g.canvas->fill({0, 0, 0});
    draw(g, "BRAKKA+", static_cast<double>(floor_div(w, 2) - 50), 120, WHITE, FontId::FONT_L);
    draw(g, "Gloomvault", static_cast<double>(floor_div(w, 2) - 120), 160, GRAY, FontId::FONT);
    for (int i = 0; i < MENU_COUNT; ++i) {
        draw(g, MENU_ITEMS[static_cast<std::size_t>(i)].text, static_cast<double>(floor_div(w, 2) - MENU_LINE_LEFT),
             MENU_TOP + MENU_STEP * i,
             i == g.menu_idx ? MENU_HIGHLIGHT : WHITE, FontId::FONT);
    }
}

void draw_pause(Game& g) {
    const long long w = g.canvas->width(), h = g.canvas->height();
    g.canvas->dim({0, 0, 0}, 160);
    draw(g, "PAUSED", static_cast<double>(floor_div(w, 2) - 60), static_cast<double>(floor_div(h, 2) - 80), WHITE,
         FontId::FONT_L);
    draw(g, "ESC \u2014 resume   R \u2014 restart   S \u2014 settings   Q \u2014 quit",
         static_cast<double>(floor_div(w, 2) - 260), static_cast<double>(floor_div(h, 2) + PAUSE_KEYS_DY), GRAY,
         FontId::FONT_S);
}

void draw_end_overlay(Game& g) {
    const long long w = g.canvas->width(), h = g.canvas->height();
    const long long cx = floor_div(w, 2), cy = floor_div(h, 2);
    draw(g, g.state == GS::WIN ? "VICTORY!" : "GAME OVER", static_cast<double>(cx - 80), static_cast<double>(cy - 40),
         WHITE, FontId::FONT_L);
    draw(g, "Score: " + std::to_string(g.player.score), static_cast<double>(cx - 60), static_cast<double>(cy), WHITE,
         FontId::FONT);
    draw(g, "R \u2014 restart, Q/ESC \u2014 quit", static_cast<double>(cx - 125), static_cast<double>(cy + END_KEYS_DY), GRAY,
         FontId::FONT_S);
}

}  // namespace brakka
