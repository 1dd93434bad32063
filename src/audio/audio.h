#pragma once
#include <array>
#include <string_view>
#include <utility>

namespace brakka {

struct Game;

// One synthesised effect: a sine tone of this frequency, length and volume.
struct SfxDef {
    std::string_view name;
    double freq;  // Hz
    double ms;
    double vol;
};

// The effects, by name, in table order.
extern const std::array<SfxDef, 12> SFX;

inline constexpr std::string_view MUSIC_BG = "MUSIC_BG";
inline constexpr double MUSIC_VOL = 0.11;
// The background melody: (frequency in Hz, length in ms); frequency 0 is a rest.
extern const std::array<std::pair<double, double>, 12> MUSIC_NOTES;

// Synthesises every effect and the music loop and hands them to the sound seam.
void audio_startup(Game& g);
void apply_audio_settings(Game& g);
// Plays an effect of SFX by name, fire-and-forget.
void play_sfx(Game& g, std::string_view name);

}  // namespace brakka
