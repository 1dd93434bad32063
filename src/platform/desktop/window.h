#pragma once
// The desktop's front end: SDL's window, its fullscreen and zoom keys, the X server's scaling of
// a zoomed frame, the sound device that can go away, and the 60 fps pacer. The rest is the
// shared front end's.
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/desktop/server_scale.h"
#include "platform/front_end/front_end.h"
#include "platform/present/present.h"
#include "platform/timing/pacer.h"

namespace brakka {

inline constexpr const char* WINDOW_CAPTION = "Brakka+ \u2014 Gloomvault (Enhanced)";
inline constexpr int WINDOW_W = 960, WINDOW_H = 540;

class Platform final : public FrontEnd {
public:
    Platform() = default;
    ~Platform() override;

    // Initialises SDL, opens the audio output, creates the window and the fonts.
    // False (with error() set, one line) when no window can be opened, and when SDL found no
    // display and fell back to a driver that shows nothing which the user did not ask for.
    bool init();

    void present() override;
    Pacer& pacer() { return *pacer_; }

    // How frames reach the screen: "texture" (SDL's texture framebuffer through a renderer),
    // "direct" (the video driver's own framebuffer) or, for a zoomed frame the X server scales,
    // "server-scaled".
    const char* present_path() const;
    // True while a zoomed frame is scaled by the X server rather than copied s-fold here.
    bool scaled_by_server() const { return server_scale_ && scale() > 1; }
    // The X server's scaling; null once it is given up (or never had), for tests.
    ServerScale* server_scale() { return server_scale_.get(); }

    int start_scale() const { return zoom_.start(); }
    // Zooms to s as the zoom keys would (refused when the frame would not fit); the game hears
    // of it as a resize at the next poll. True when the scale changed.
    bool zoom_to(int s);

private:
    bool own_event(const SDL_Event& e, std::vector<Event>& out) override;
    void toggle_fullscreen();

    bool scalable_ = false;        // the window's surface is 32 bits deep: it can be scaled
    std::vector<SDL_Rect> rects_;  // the changed places of the frame being presented
    ScaledWindow shown_;           // what present_scaled last left on the window
    MonotonicPacerClock pacer_clock_;
    std::unique_ptr<Pacer> pacer_;
    std::unique_ptr<ServerScale> server_scale_;  // null: zoomed frames are copied s-fold here
};

}  // namespace brakka
