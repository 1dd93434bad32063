/*
 * Plays named 16-bit mono clips through SDL_mixer. Loading turns samples into bytes in the
 * device's format and keeps them in clips_ with the chunk that points at them; the volume, play
 * and stop calls then find that chunk by name. open_ becomes true only once subsystem and device
 * are both up, and the calls do nothing without it. A clip's buffer must outlive any channel
 * playing it.
 */
#include "platform/sdl_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace brakka {

SdlSound::SdlSound(bool force_fail) {
    if (force_fail) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16LSB, 1, 512) != 0) {
        // The destructor returns early while open_ is false, so the subsystem is given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(MIX_CHANNELS_WANTED);
    open_ = true;
}

SdlSound::~SdlSound() {
    if (!open_) return;
    // Channels read the clips' buffers, so they stop before anything is freed.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_)
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A raw chunk is played as is, so a buffer must already be in the format the device opened
// with: a device that chose another rate or channel count gets converted copies.
bool SdlSound::to_device_format(std::vector<std::uint8_t>& bytes) const {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) return false;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, 1, SAMPLE_RATE, format, static_cast<Uint8>(channels), freq);
    if (built < 0) return false;
    if (built == 0 || bytes.empty()) return true;
    // SDL converts in place and may need len_mult times the input: at len_mult 4, more than
    // 536870911 bytes would overflow an int.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX / (cvt.len_mult > 0 ? cvt.len_mult : 1))) return false;
    cvt.len = static_cast<int>(bytes.size());
    std::vector<std::uint8_t> work(bytes.size() * static_cast<std::size_t>(cvt.len_mult));
    std::copy(bytes.begin(), bytes.end(), work.begin());
    cvt.buf = work.data();
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    // Drops the spare room, which would otherwise be played as sound.
    work.resize(static_cast<std::size_t>(cvt.len_cvt));
    bytes = std::move(work);
    return true;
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
            // Halts every channel, so other clips fall silent too.
            Mix_HaltChannel(-1);
            Mix_FreeChunk(it->second.chunk);
        }
        clips_.erase(it);
    }
    Clip clip;
    clip.bytes.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Low byte first: -2 is 0xfffe, stored as fe, ff.
        const auto v = static_cast<std::uint16_t>(samples[i]);
        clip.bytes[2 * i] = static_cast<std::uint8_t>(v & 0xff);
        clip.bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // The old clip is already erased, so a failure here leaves the name unknown.
    if (!to_device_format(clip.bytes)) return;
    if (!clip.bytes.empty()) clip.chunk = Mix_QuickLoad_RAW(clip.bytes.data(), static_cast<Uint32>(clip.bytes.size()));
    clips_.emplace(std::string(name), std::move(clip));  // the vector's buffer does not move with it
}

void SdlSound::set_volume(std::string_view name, double volume) {
    Mix_Chunk* c = open_ ? chunk(name) : nullptr;
    // NaN alone differs from itself; clamp would let it through to lround.
    if (!c || !(volume == volume)) return;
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
    // An argument of -1 changes nothing and returns the channel count.
    const int n = Mix_AllocateChannels(-1);
    // A clip may be on several channels, and Mix_GetChunk can still name one that has finished.
    for (int ch = 0; ch < n; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
}

bool SdlSound::any_playing() { return open_ && Mix_Playing(-1) > 0; }

}  // namespace brakka
