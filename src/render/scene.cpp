#include "render/scene.h"

#include "render/hud.h"
#include "screens/achievements.h"

namespace brakka {

void draw_game(Game& g) {
    g.canvas->fill({0, 0, 0});
    draw_hud(g);
    ach_draw_toasts(g);
}

}  // namespace brakka
