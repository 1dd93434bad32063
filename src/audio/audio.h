#pragma once
#include <string_view>

#include "core/game.h"

namespace brakka {

inline constexpr std::string_view MUSIC_BG = "MUSIC_BG";

// Synthesises every effect and the music loop and hands them to the sound seam.
void audio_startup(Game& g);
void apply_audio_settings(Game& g);
// Plays an effect of SFX by name, fire-and-forget.
void play_sfx(Game& g, std::string_view name);

}  // namespace brakka
