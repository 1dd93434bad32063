#include "game/game.h"

namespace brakka {

Game::Game(Clock& c, Canvas& cv, Sound& s, std::uint64_t seed) : clock(&c), canvas(&cv), sound(&s), rng(seed) {}

}  // namespace brakka
