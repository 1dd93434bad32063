#include "platform/sound/sdl_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace brakka {

bool SdlMixerOutput::open() {
    const bool first = !subsystem_;
    if (first && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    if (Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16LSB, 1, 512) != 0) {
        // No device at start-up: nothing is tried again, so nothing stays up.
        if (first) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = !first;
        return false;
    }
    Mix_AllocateChannels(MIX_CHANNELS_WANTED);
    return true;
}

void SdlMixerOutput::close() { Mix_CloseAudio(); }

SdlMixerOutput::~SdlMixerOutput() {
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlSound::SdlSound(bool force_fail)
    : output_(std::make_unique<SdlMixerOutput>()), own_clock_(std::make_unique<MonotonicPacerClock>()) {
    clock_ = own_clock_.get();
    init(force_fail);
}

SdlSound::SdlSound(Start start)
    : output_(std::make_unique<SdlMixerOutput>()), own_clock_(std::make_unique<MonotonicPacerClock>()) {
    clock_ = own_clock_.get();
    init(false, start);
}

SdlSound::SdlSound(std::unique_ptr<MixerOutput> output, PacerClock& clock, Start start)
    : output_(std::move(output)), clock_(&clock) {
    init(false, start);
}

void SdlSound::init(bool force_fail, Start start) {
    if (start == Start::later) {
        // Away until open_now(): what is loaded and looped meanwhile is kept as for a lost device.
        state_ = State::Lost;
        waiting_to_open_ = true;
        return;
    }
    // At start-up the frame loop has not begun, so the first open may take its time here.
    if (!force_fail && output_->open()) state_ = State::Open;
}

bool SdlSound::open_now() {
    if (!waiting_to_open_) return state_ == State::Open;
    waiting_to_open_ = false;
    if (!output_->open()) {
        state_ = State::Silent;
        clips_.clear();
        return false;
    }
    state_ = State::Open;
    restore();
    return true;
}

SdlSound::~SdlSound() {
    // A close or open still running is waited for: SDL must not be shut down under it.
    if (job_running()) {
        job_.join();
        if (job_opens_ && job_ok_) state_ = State::Open;
    }
    if (state_ != State::Open) return;
    Mix_HaltChannel(-1);
    free_chunks();
    output_->close();
}

void SdlSound::start_job(bool reopen) {
    job_opens_ = reopen;
    job_ok_ = false;
    job_done_.store(false, std::memory_order_relaxed);
    job_ = std::thread([this, reopen] {
        if (reopen) {
            job_ok_ = output_->open();
        } else {
            output_->close();
            job_ok_ = true;
        }
        job_done_.store(true, std::memory_order_release);
    });
}

// True when a finished job was collected.
bool SdlSound::collect_job() {
    if (!job_running() || !job_done_.load(std::memory_order_acquire)) return false;
    job_.join();
    return true;
}

void SdlSound::device_removed() {
    if (state_ != State::Open) return;
    // Closing a device that went away waits on SDL's audio thread (64 ms measured with
    // PulseAudio), so it runs in the background; nothing here calls the mixer until it reopens.
    Mix_HaltChannel(-1);
    free_chunks();
    state_ = State::Lost;
    next_try_ns_ = clock_->now_ns() + REOPEN_INTERVAL_NS;
    start_job(/*reopen=*/false);
}

void SdlSound::service() {
    if (state_ != State::Lost || waiting_to_open_) return;
    if (job_running()) {
        if (!collect_job() || !job_opens_) return;
        if (job_ok_) {
            state_ = State::Open;
            restore();
            return;
        }
        next_try_ns_ = clock_->now_ns() + REOPEN_INTERVAL_NS;
        return;
    }
    if (clock_->now_ns() < next_try_ns_) return;
    ++attempts_;
    start_job(/*reopen=*/true);
}

// The clips again in the new device's format, their volumes, and the loops that were running.
void SdlSound::restore() {
    for (auto& [name, clip] : clips_) {
        if (!make_chunk(clip)) continue;
        Mix_VolumeChunk(clip.chunk, clip.volume);
    }
    for (auto& [name, clip] : clips_)
        if (clip.looping) clip.looping = clip.chunk && Mix_PlayChannel(-1, clip.chunk, -1) >= 0;
}

void SdlSound::free_chunks() {
    for (auto& [name, clip] : clips_) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        clip.chunk = nullptr;
        clip.bytes.clear();
        clip.bytes.shrink_to_fit();
    }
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
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX / (cvt.len_mult > 0 ? cvt.len_mult : 1))) return false;
    cvt.len = static_cast<int>(bytes.size());
    std::vector<std::uint8_t> work(bytes.size() * static_cast<std::size_t>(cvt.len_mult));
    std::copy(bytes.begin(), bytes.end(), work.begin());
    cvt.buf = work.data();
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    work.resize(static_cast<std::size_t>(cvt.len_cvt));
    bytes = std::move(work);
    return true;
}

bool SdlSound::make_chunk(Clip& clip) const {
    clip.bytes.resize(clip.samples.size() * 2);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(clip.samples[i]);
        clip.bytes[2 * i] = static_cast<std::uint8_t>(v & 0xff);
        clip.bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    if (!to_device_format(clip.bytes) || clip.bytes.empty()) {
        clip.bytes.clear();
        return false;
    }
    clip.chunk = Mix_QuickLoad_RAW(clip.bytes.data(), static_cast<Uint32>(clip.bytes.size()));
    return clip.chunk != nullptr;
}

std::size_t SdlSound::clip_bytes(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() || !it->second.chunk ? 0 : it->second.chunk->alen;
}

void SdlSound::load(std::string_view name, const std::vector<std::int16_t>& samples) {
    if (state_ == State::Silent) return;
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        if (it->second.chunk) {
            Mix_HaltChannel(-1);
            Mix_FreeChunk(it->second.chunk);
            for (auto& [other, clip] : clips_) clip.looping = false;  // every channel was halted
        }
        clips_.erase(it);
    }
    Clip clip;
    clip.samples = samples;
    // While the device is away the samples wait; the chunk is made when it opens again.
    if (state_ == State::Open && !make_chunk(clip)) return;
    clips_.emplace(std::string(name), std::move(clip));  // the vector's buffer does not move with it
}

void SdlSound::set_volume(std::string_view name, double volume) {
    auto it = clips_.find(name);
    if (it == clips_.end() || !(volume == volume)) return;
    Clip& clip = it->second;
    clip.volume = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
    if (state_ == State::Open && clip.chunk) Mix_VolumeChunk(clip.chunk, clip.volume);
}

void SdlSound::play(std::string_view name) {
    if (state_ != State::Open) return;
    auto it = clips_.find(name);
    if (it != clips_.end() && it->second.chunk) Mix_PlayChannel(-1, it->second.chunk, 0);  // -1: every channel busy, skipped
}

void SdlSound::play_loop(std::string_view name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    Clip& clip = it->second;
    if (state_ == State::Lost) {
        clip.looping = true;  // starts when the device is back
        return;
    }
    if (state_ == State::Open && clip.chunk && Mix_PlayChannel(-1, clip.chunk, -1) >= 0) clip.looping = true;
}

void SdlSound::stop(std::string_view name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    Clip& clip = it->second;
    clip.looping = false;
    if (state_ != State::Open || !clip.chunk) return;
    const int n = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < n; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == clip.chunk) Mix_HaltChannel(ch);
}

bool SdlSound::any_playing() { return state_ == State::Open && Mix_Playing(-1) > 0; }

}  // namespace brakka
