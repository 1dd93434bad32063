#pragma once
// The screens the game can show. Here rather than with the Game, so what only reads which screen
// is up (the platform's key and pad tables) needs none of the rest.
namespace brakka {

enum class GS { MENU, BESTIARY, GAME, PAUSE, OVER, WIN, SETTINGS, ACH };

}  // namespace brakka
