#include "audio/audio.h"

namespace brakka {

void audio_startup(Game&) {}
void apply_audio_settings(Game&) {}
void play_sfx(Game& g, std::string_view name) { g.sound->play(name); }

}  // namespace brakka
