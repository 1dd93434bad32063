#include "audio/audio.h"

#include <algorithm>
#include <vector>

#include "audio/synth.h"
#include "game/game.h"

namespace brakka {

// clang-format off
const std::array<SfxDef, 12> SFX = {{
    //  name             freq   ms    vol
    {"shoot_pistol",   2200,   40, 0.22},
    {"shoot_shotgun",   900,   80, 0.32},
    {"shoot_minigun",  1600,   20, 0.18},
    {"shoot_laser",    2600,   55, 0.25},
    {"reload",          600,  120, 0.25},
    {"pickup",         1200,   70, 0.25},
    {"phase",           350,  200, 0.25},
    {"wave",            750,  140, 0.22},
    {"boss",            300,  280, 0.25},
    {"death",           120,  300, 0.25},
    {"swing",           800,   60, 0.25},
    {"ach",            1400,  200, 0.25},
}};

const std::array<std::pair<double, double>, 12> MUSIC_NOTES = {{
    {261, 250}, {0,  50},
    {329, 250}, {0,  50},
    {392, 250}, {0, 100},
    {329, 250}, {0,  50},
    {261, 250}, {0,  50},
    {196, 300}, {0, 150},
}};
// clang-format on

void audio_startup(Game& g) {
    for (const SfxDef& s : SFX) g.sound->load(s.name, make_tone(s.freq, s.ms, s.vol));
    const std::vector<std::pair<double, double>> notes(MUSIC_NOTES.begin(), MUSIC_NOTES.end());
    g.sound->load(MUSIC_BG, make_melody(notes, MUSIC_VOL));
}

void apply_audio_settings(Game& g) {
    const double mv = g.settings.master_vol;
    const double sfx = g.settings.sfx_vol;
    for (const SfxDef& s : SFX) g.sound->set_volume(s.name, mv * sfx);
    if (g.settings.music_on) {
        g.sound->set_volume(MUSIC_BG, mv * 0.6);
        // The loop shares the mixer with the effects: anything sounding means it already plays,
        // or an effect is still ringing and the loop waits for the next call.
        if (!g.sound->any_playing()) g.sound->play_loop(MUSIC_BG);
    } else {
        g.sound->stop(MUSIC_BG);
    }
}

void play_sfx(Game& g, std::string_view name) {
    const bool known = std::any_of(SFX.begin(), SFX.end(), [&](const SfxDef& s) { return s.name == name; });
    if (known) g.sound->play(name);
}

}  // namespace brakka
