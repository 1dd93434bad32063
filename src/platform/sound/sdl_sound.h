#pragma once
// The sound seam on SDL_mixer. Every call is guarded: without a device the game is silent.
// A device that goes away (unplugged, or the sound server stopped) is reopened every
// REOPEN_INTERVAL_NS; the clips and the running loops come back with it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/synth.h"
#include "base/sound.h"
#include "platform/timing/pacer.h"

namespace brakka {

inline constexpr int MIX_CHANNELS_WANTED = 32;
// How long after a loss, or after a failed attempt, the output is tried again.
inline constexpr std::uint64_t REOPEN_INTERVAL_NS = 2'000'000'000;

// Brings the mixer's output up and down. open() may block for as long as a sound server that
// does not answer keeps it (30 s measured), so after start-up it runs off the frame's thread.
class MixerOutput {
public:
    virtual ~MixerOutput() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
};

// The real output at 22050 Hz, signed 16-bit, mono, 512-sample buffer. The audio subsystem,
// and with it the driver SDL chose at start-up, stays up while the device is away: a stopped
// sound server is waited for instead of falling through to another driver (which on a desktop
// grabs the card or fills stderr with its complaints).
class SdlMixerOutput final : public MixerOutput {
public:
    SdlMixerOutput() = default;
    ~SdlMixerOutput() override;
    SdlMixerOutput(const SdlMixerOutput&) = delete;
    SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;
    bool open() override;
    void close() override;

private:
    bool subsystem_ = false;
};

class SdlSound final : public Sound {
public:
    // When the output opens: at once, or at open_now() (a page makes its audio context, which
    // takes a browser hundreds of milliseconds the first time, after its first frame). Until
    // then the sound waits as for a device that went away: clips, volumes and loops asked for
    // are kept for it, effects are not played.
    enum class Start { now, later };
    // Opens the output; on any failure the object stays silent for good. force_fail pretends
    // the device is missing (tests).
    explicit SdlSound(bool force_fail = false);
    explicit SdlSound(Start start);
    // Tests give the output and the clock that times the reopening.
    SdlSound(std::unique_ptr<MixerOutput> output, PacerClock& clock, Start start = Start::now);
    // The open a sound started later waits for, on this thread; as at start-up, a failure
    // leaves it silent for good. True when the output is open.
    bool open_now();
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool open() const { return state_ == State::Open; }
    // Lost and not back yet.
    bool reopening() const { return state_ == State::Lost && !waiting_to_open_; }
    long reopen_attempts() const { return attempts_; }
    // A close or open runs in the background and has not been collected by service() yet.
    bool working() const { return job_running(); }
    // Bytes of a clip as the device plays them (0 when it has no chunk).
    std::size_t clip_bytes(std::string_view name) const;

    // SDL reported the output removed: silent from now on, until it opens again.
    void device_removed();
    // Once a frame: collects the background close or open, starts the next attempt when due.
    // Never waits for either.
    void service();

    void load(std::string_view name, const std::vector<std::int16_t>& samples) override;
    void set_volume(std::string_view name, double volume) override;
    void play(std::string_view name) override;
    void play_loop(std::string_view name) override;
    void stop(std::string_view name) override;
    bool any_playing() override;

private:
    enum class State { Silent, Open, Lost };
    struct Clip {
        std::vector<std::int16_t> samples;  // kept to load again on a new device
        std::vector<std::uint8_t> bytes;    // in the device's format; the chunk points into them
        Mix_Chunk* chunk = nullptr;
        int volume = MIX_MAX_VOLUME;
        bool looping = false;  // a loop was started and not stopped: it resumes on a new device
    };
    void init(bool force_fail, Start start = Start::now);
    bool make_chunk(Clip& clip) const;
    void free_chunks();
    void restore();
    // One close or open at a time, on its own thread; `job_ok_` is its result.
    void start_job(bool reopen);
    bool job_running() const { return job_.joinable(); }
    bool collect_job();
    bool to_device_format(std::vector<std::uint8_t>& bytes) const;

    std::unique_ptr<MixerOutput> output_;
    std::unique_ptr<PacerClock> own_clock_;
    PacerClock* clock_ = nullptr;
    State state_ = State::Silent;
    std::thread job_;
    bool job_opens_ = false;
    bool job_ok_ = false;
    std::atomic<bool> job_done_{false};
    std::uint64_t next_try_ns_ = 0;
    long attempts_ = 0;
    bool waiting_to_open_ = false;  // started later, open_now() not called yet
    std::map<std::string, Clip, std::less<>> clips_;
};

}  // namespace brakka
