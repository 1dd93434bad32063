/*
 * Keeps pointers to the caller's clock, canvas and sound, which must outlive the Game.
 */
#include "game/game.h"

#include "screens/settings.h"

namespace brakka {

Game::Game(Clock& c, Canvas& cv, Sound& s, std::uint64_t seed)
    : clock(&c), canvas(&cv), sound(&s), rng(seed), settings(default_settings()) {}

}  // namespace brakka
