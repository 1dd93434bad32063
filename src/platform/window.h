#pragma once
// SDL start-up, the window, events, the held-key snapshot, presenting and the 60 fps pacer.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "base/keys.h"
#include "platform/fonts.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"
#include "platform/pacer.h"
#include "platform/present.h"
#include "platform/sdl_canvas.h"
#include "platform/sdl_sound.h"
#include "platform/server_scale.h"
#include "platform/zoom.h"

namespace brakka {

inline constexpr const char* WINDOW_CAPTION = "Brakka+ \u2014 Gloomvault (Enhanced)";
inline constexpr int WINDOW_W = 960, WINDOW_H = 540;

class Platform {
public:
    Platform() = default;
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Initialises SDL, opens the audio output, creates the window and the fonts.
    // False (with error() set, one line) when no window can be opened, and when SDL found no
    // display and fell back to a driver that shows nothing which the user did not ask for.
    bool init();
    const std::string& error() const { return error_; }

    SdlCanvas& canvas() { return *canvas_; }
    SdlSound& sound() { return *sound_; }

    // Events for the game; the pads' buttons and sticks translate by the screen `view` shows
    // (the title menu when not given), and a hit `view` shows since the last poll rumbles the pad.
    void poll(std::vector<Event>& out, const PadView& view = {});
    // The keyboard's held keys and the pads'. Not const: a pad's one-snapshot keys are used up.
    HeldKeys held();
    void present();
    // A frame: begin_frame(), then read input and draw, draw(), pace(), present(). The frame is
    // drawn before its deadline and sent on it.
    void begin_frame() { pacer_->wait_to_begin(); }
    void draw() {
        if (server_scale_) server_scale_->wait_for_server();
        if (canvas_) canvas_->flush();
    }
    void pace() { pacer_->wait(); }
    const Pacer& pacer() const { return *pacer_; }

    SDL_Window* window() const { return window_; }
    // How frames reach the screen: "texture" (SDL's texture framebuffer through a renderer),
    // "direct" (the video driver's own framebuffer) or, for a zoomed frame the X server scales,
    // "server-scaled".
    const char* present_path() const;
    // True while a zoomed frame is scaled by the X server rather than copied s-fold here.
    bool scaled_by_server() const { return server_scale_ && scale() > 1; }

    const Gamepads& pads() const { return pads_; }

    // The display scale in force: each frame pixel is an s × s block of the window.
    int scale() const { return canvas_ ? canvas_->scale() : 1; }
    int start_scale() const { return zoom_.start(); }
    // Zooms to s as the zoom keys would (refused when the frame would not fit); the game hears
    // of it as a resize at the next poll. True when the scale changed.
    bool zoom_to(int s);

private:
    void toggle_fullscreen();
    // Puts the zoom's scale in force on the canvas; the game's resize is queued.
    void apply_zoom();

    std::string error_;
    bool sdl_up_ = false, ttf_up_ = false;
    SDL_Window* window_ = nullptr;
    Gamepads pads_;
    HeldKeyboard keyboard_;
    std::vector<SDL_Event> waiting_;  // drained from SDL, not yet handed to the game
    std::unique_ptr<SdlSound> sound_;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<SdlCanvas> canvas_;
    MonotonicPacerClock pacer_clock_;
    std::unique_ptr<Pacer> pacer_;
    std::vector<SDL_Rect> rects_;  // the changed places of the frame being presented
    Zoom zoom_;
    bool zoom_ok_ = false;          // the window's surface is 32 bits deep: it can be scaled
    bool zoom_resize_due_ = false;  // the game has not yet heard of the last zoom
    ScaledWindow shown_;
    std::unique_ptr<ServerScale> server_scale_;  // null: zoomed frames are copied s-fold here
};

}  // namespace brakka
