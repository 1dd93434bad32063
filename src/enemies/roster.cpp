#include "enemies/roster.h"

namespace brakka {

EnemyDef E(std::string name, std::string glyph, Colour color, int hp, PAT pat, double delay, double spd, AI ai) {
    return EnemyDef{std::move(name), std::move(glyph), color, hp, pat, delay, spd, ai};
}
void build_enemies(Game&) {}
void build_bosses(Game&) {}
void ensure_three_phases_hard(Game&) {}

}  // namespace brakka
