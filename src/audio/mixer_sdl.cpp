/*
 * Plays named 16-bit mono clips through SDL_mixer. The constructor sets open_ only once the audio
 * subsystem and the device are both up; while it is false, loading, playing and stopping do
 * nothing. load() stores a clip's bytes and chunk under its name, and the other calls find the
 * chunk by that name.
 */
#include "audio/mixer_sdl.h"

#include <algorithm>
#include <cmath>

namespace brakka {

SdlSound::SdlSound(bool force_fail) {
    if (force_fail) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 512) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(MIX_CHANNELS_WANTED);
    open_ = true;
}

SdlSound::~SdlSound() {
    if (!open_) return;
    // Channels fall silent before their chunks are freed, and the chunks go before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_)
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlSound::chunk(std::string_view name) {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.chunk;
}

void SdlSound::load(std::string_view name, const std::vector<std::int16_t>& samples) {
    if (!open_) return;
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        if (it->second.chunk) {
            // Halts all channels, so reloading one clip also cuts off the others.
            Mix_HaltChannel(-1);
            Mix_FreeChunk(it->second.chunk);
        }
        clips_.erase(it);
    }
    Clip clip;
    clip.bytes.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(samples[i]);
        // Low byte first, to match AUDIO_S16LSB: -2 becomes 0xfffe, stored as fe, ff.
        clip.bytes[2 * i] = static_cast<std::uint8_t>(v & 0xff);
        clip.bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // The chunk points into clip.bytes without copying, so those bytes must outlive it.
    if (!clip.bytes.empty()) clip.chunk = Mix_QuickLoad_RAW(clip.bytes.data(), static_cast<Uint32>(clip.bytes.size()));
    clips_.emplace(std::string(name), std::move(clip));  // the vector's buffer does not move with it
}

void SdlSound::set_volume(std::string_view name, double volume) {
    Mix_Chunk* c = open_ ? chunk(name) : nullptr;
    // The self-comparison rejects NaN, which clamp would pass on to lround.
    if (!c || !(volume == volume)) return;
    // A volume of 0.25 becomes 32 of 128.
    Mix_VolumeChunk(c, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

void SdlSound::play(std::string_view name) {
    Mix_Chunk* c = open_ ? chunk(name) : nullptr;
    if (c) Mix_PlayChannel(-1, c, 0);  // -1 when every channel is busy: the playback is skipped
}

void SdlSound::play_loop(std::string_view name) {
    Mix_Chunk* c = open_ ? chunk(name) : nullptr;
    if (c) Mix_PlayChannel(-1, c, -1);
}

void SdlSound::stop(std::string_view name) {
    Mix_Chunk* c = open_ ? chunk(name) : nullptr;
    if (!c) return;
    // An argument of -1 only asks for the count. Mix_GetChunk can still name a finished clip,
    // hence the Mix_Playing test.
    const int n = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < n; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
}

bool SdlSound::any_playing() { return open_ && Mix_Playing(-1) > 0; }

}  // namespace brakka
