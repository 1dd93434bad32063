#pragma once
// The sound seam on SDL_mixer. Every call is guarded: without a device the game is silent.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/synth.h"
#include "base/sound.h"

namespace brakka {

inline constexpr int MIX_CHANNELS_WANTED = 32;

class SdlSound final : public Sound {
public:
    // Opens the output at 22050 Hz, signed 16-bit, mono, 512-sample buffer; on any failure the
    // object stays silent. force_fail pretends the device is missing (tests).
    explicit SdlSound(bool force_fail = false);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool open() const { return open_; }

    void load(std::string_view name, const std::vector<std::int16_t>& samples) override;
    void set_volume(std::string_view name, double volume) override;
    void play(std::string_view name) override;
    void play_loop(std::string_view name) override;
    void stop(std::string_view name) override;
    bool any_playing() override;

private:
    struct Clip {
        std::vector<std::uint8_t> bytes;  // little-endian samples; the chunk points into them
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* chunk(std::string_view name);
    bool to_device_format(std::vector<std::uint8_t>& bytes) const;
    bool open_ = false;
    std::map<std::string, Clip, std::less<>> clips_;
};

}  // namespace brakka
