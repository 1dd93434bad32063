#pragma once
// A zoomed frame scaled by the X server instead of the process: the canvas draws the frame in
// memory shared with the server (lent through FrameMemory), the changed places go to a pixmap of
// the frame's size and the RENDER extension shows each of its pixels as an s × s block (nearest
// filter, an exact integer transform). The process then sends what an unzoomed frame would, and
// a server that draws with the GPU does the scaling there.
// Anything else (no X11, a remote display, no RENDER 0.6 or MIT-SHM) gets no scaler, and
// presenting copies the blocks itself (present_scaled).
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/draw/frame_surface.h"
#include "platform/draw/sdl_canvas.h"

namespace brakka {

class ServerScale final : public FrameMemory {
public:
    // Null when the window's server cannot scale for us.
    static std::unique_ptr<ServerScale> open(SDL_Window* window);
    ~ServerScale() override;
    ServerScale(const ServerScale&) = delete;
    ServerScale& operator=(const ServerScale&) = delete;

    // Sends the canvas's changes s-fold to the window (all of it, with black edges, when the
    // window, the frame or the scale is new, or after forget()). False when the server refused
    // what a new frame size needs, or answered an earlier present with an error: the caller
    // then presents by other means from then on.
    bool present(SDL_Window* window, SdlCanvas& canvas, std::vector<SDL_Rect>& scratch);
    // The window was written by other means (an unzoomed present): it no longer shows our frame.
    void forget() { shown_scale_ = 0; }
    SDL_Surface* lend_frame(int w, int h, Uint32 format) override;
    // Waits, if need be, until the server has read what the last present sent from the shared
    // frame. The server's errors about our presents arrive by then at the latest.
    void wait_until_read() override;

    // For tests: frees the frame's copy on the server while we still send to it, so the next
    // present that sends anything meets an X error.
    void lose_server_copy();

    struct Parts;

private:
    explicit ServerScale(std::unique_ptr<Parts> parts);
    bool fit(int frame_w, int frame_h);
    bool same_layout(Uint32 format) const;

    std::unique_ptr<Parts> x_;
    int shown_w_ = 0, shown_h_ = 0, shown_frame_w_ = 0, shown_frame_h_ = 0, shown_scale_ = 0;
};

// What the window shows on its X server, row by row (w × h pixels of the window's visual, only
// its colour bits); empty when the window is not on X11. For tests that look at the real screen.
std::vector<Uint32> shown_pixels(SDL_Window* window, int& w, int& h);

}  // namespace brakka
