#include "render/hud.h"

namespace brakka {

void draw_hud(Game&) {}

}  // namespace brakka
