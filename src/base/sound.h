#pragma once
// The sound seam. Playing is fire-and-forget: no operation reports a failure.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brakka {

class Sound {
public:
    virtual ~Sound() = default;
    // Takes a synthesised buffer (mono, 22050 Hz, signed 16-bit) under a name.
    virtual void load(std::string_view name, const std::vector<std::int16_t>& samples) = 0;
    virtual void set_volume(std::string_view name, double volume) = 0;
    virtual void play(std::string_view name) = 0;        // once, on a free channel
    virtual void play_loop(std::string_view name) = 0;   // forever
    virtual void stop(std::string_view name) = 0;
    virtual bool any_playing() = 0;
};

// No device: every operation does nothing.
class SilentSound final : public Sound {
public:
    void load(std::string_view, const std::vector<std::int16_t>&) override {}
    void set_volume(std::string_view, double) override {}
    void play(std::string_view) override {}
    void play_loop(std::string_view) override {}
    void stop(std::string_view) override {}
    bool any_playing() override { return false; }
};

// Keeps every request, for tests.
class RecordingSound final : public Sound {
public:
    struct Call {
        std::string op, name;
        double value = 0;
    };
    void load(std::string_view name, const std::vector<std::int16_t>& samples) override {
        calls.push_back({"load", std::string(name), static_cast<double>(samples.size())});
    }
    void set_volume(std::string_view name, double v) override { calls.push_back({"volume", std::string(name), v}); }
    void play(std::string_view name) override { calls.push_back({"play", std::string(name), 0}); }
    void play_loop(std::string_view name) override {
        calls.push_back({"loop", std::string(name), 0});
        looping = true;
    }
    void stop(std::string_view name) override {
        calls.push_back({"stop", std::string(name), 0});
        looping = false;
    }
    bool any_playing() override { return playing_override || looping; }

    int plays(std::string_view name) const {
        int n = 0;
        for (const auto& c : calls)
            if (c.op == "play" && c.name == name) ++n;
        return n;
    }
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.op == "play") out.push_back(c.name);
        return out;
    }
    void clear() { calls.clear(); }

    std::vector<Call> calls;
    bool looping = false;
    bool playing_override = false;  // pretend an effect is still sounding
};

}  // namespace brakka
