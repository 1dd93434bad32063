#include "platform/input/pad_view.h"

#include "game/game.h"

namespace brakka {

PadView pad_view(const Game& g) {
    const Player& p = g.player;
    return {g.state, g.tab_idx, p.hp, p.lives, p.phoenix, p.inv > 0};
}

}  // namespace brakka
