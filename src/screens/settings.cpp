#include "screens/settings.h"

namespace brakka {

void settings_defaults(Game& g) {
    g.settings = Settings{};
    g.settings_cursor = 0;
}
double clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }
std::string settings_val_str(const Game&, std::string_view) { return {}; }
void tweak_setting(Game&, int) {}
void toggle_setting(Game&) {}
void settings_key(Game& g, Key k) {
    if (k == Key::Escape) g.state = (g.wave > 0 || !g.enemies.empty() || !g.bosses.empty()) ? GS::PAUSE : GS::MENU;
}
void draw_settings(Game& g) { g.canvas->fill({8, 8, 12}); }

}  // namespace brakka
