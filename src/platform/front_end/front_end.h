#pragma once
// What the desktop and the web page share: the pads, the keyboard, the events waiting for the
// game, the sound, the fonts, the canvas and the zoom, and one poll and one frame for both. A
// front end (platform/desktop/, platform/web/) brings only its start-up (SDL and its window), a
// hook for the events only it knows, and its way of presenting.
//
// Besides its own class, a front end must link a definition of find_system_font
// (platform/text/system_font.h), which the fonts call when the embedded face cannot be opened:
// the desktop's asks fontconfig (desktop/system_font.cpp), the page's finds none
// (web/system_font_none.cpp).
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "base/keys.h"
#include "platform/draw/sdl_canvas.h"
#include "platform/input/gamepad.h"
#include "platform/input/keyboard.h"
#include "platform/input/touch.h"
#include "platform/present/present.h"
#include "platform/present/zoom.h"
#include "platform/sound/sdl_sound.h"
#include "platform/text/fonts.h"

namespace brakka {

class FrontEnd {
public:
    virtual ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // One line on why start-up failed.
    const std::string& error() const { return error_; }
    SdlCanvas& canvas() { return *canvas_; }
    SdlSound& sound() { return *sound_; }
    SDL_Window* window() const { return window_; }
    const Gamepads& pads() const { return pads_; }
    const TouchControls& touch() const { return touch_; }
    // The display scale in force: each frame pixel is an s × s block of the window.
    virtual int scale() const { return canvas_ ? canvas_->scale() : 1; }

    // Events for the game; the pads' buttons and sticks and the fingers translate by the screen
    // `view` shows (the title menu when not given), and a hit `view` shows since the last poll
    // rumbles the pad, or the phone of a touch player.
    void poll(std::vector<Event>& out, const PadView& view = {});
    // The keyboard's held keys, the pads' and the fingers'. Not const: one-snapshot keys are used up.
    HeldKeys held();
    // Draws what the game asked for this frame, and the touch controls over it while they show.
    void draw();
    // Sends the frame to the screen.
    virtual void present() = 0;

protected:
    FrontEnd() = default;

    // Start-up, the parts both share, in this order around the front end's own steps:
    // SDL with `subsystems` (false with error() set: "<doing>: <SDL's error>");
    bool start_sdl(Uint32 subsystems, const char* doing);
    // the pads (read by position), the fonts' library and the sound (opened now or later);
    void start_devices(SdlSound::Start sound = SdlSound::Start::now);
    // once window_ is open, the fonts, the canvas on it and the zoom at `start_scale` (the front
    // end passes 1 when the window's pixels cannot be scaled), false with error() set; or the
    // fonts and the canvas on a frame the front end keeps, whose zoom it keeps too;
    bool open_canvas(int start_scale, const char* doing);
    bool open_canvas_on(SDL_Surface* frame, const char* doing);
    // and the start-up zoom put in force, once the canvas has where to draw its frames.
    void start_zoom();

    // The hook: an event only this front end knows (quit, a lost sound device, its own keys, a
    // window exposed or a page hidden). True when it took the event; the shared handling then
    // leaves it alone. It may add events for the game to `out`.
    virtual bool own_event(const SDL_Event& e, std::vector<Event>& out) = 0;
    // The player looked away (the window lost the focus or was minimised; a front end may add
    // its own: a hidden page). Held keys are let go in the order the events came.
    virtual bool looks_away(const SDL_Event& e) const { return looked_away(e); }
    // A hit felt by a touch player: the desktop has nothing to shake, a phone's page vibrates.
    virtual void vibrate(const Rumble&) {}

    // Puts the zoom's scale in force on the canvas; the game's resize is queued.
    void apply_zoom();
    // The frame has a new size the game has not heard of: its resize is queued.
    void announce_resize() { zoom_resize_due_ = true; }

    std::string error_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlSound> sound_;
    std::unique_ptr<SdlCanvas> canvas_;
    Zoom zoom_;

private:
    void open_fonts();

    Gamepads pads_;
    TouchControls touch_;
    PadView view_;  // the screen of the last poll, for the held keys and the controls drawn
    HeldKeyboard keyboard_;
    std::unique_ptr<FontSet> fonts_;
    bool sdl_up_ = false, ttf_up_ = false;
    std::vector<SDL_Event> waiting_;  // drained from SDL, not yet handed to the game
    bool zoom_resize_due_ = false;    // the game has not yet heard of the last zoom
};

}  // namespace brakka
