#pragma once
// Getting frames onto the screen cheaply: the framebuffer the window's surface lives in, and
// what of each frame is sent. Every path sends only the places changed since the last present,
// and nothing for a frame that repeats the last one.
//
//   path            where                    when                                   the canvas draws on
//   --------------  -----------------------  -------------------------------------  ---------------------------------
//   present_frame   here                     scale 1                                the window's surface
//   present_scaled  here (scaled_copy)       scale > 1, no server scaling: copied   a frame 1/s of the window; each
//                                            s-fold onto the window's surface       pixel written as an s × s block
//   ServerScale     desktop/server_scale     scale > 1 on a local X server with     a frame in memory shared with the
//                                            RENDER 0.6 and MIT-SHM, unless         server; RENDER draws it through
//                                            BRAKKA_SERVER_SCALE=0; a refused size  a 1/s transform (nearest)
//                                            or an X error about a present falls
//                                            back to present_scaled for good
//   PagePresenter   web/page_presenter       the web page, every scale: its         a frame ⌊device size / s⌋ that is
//                                            canvas element's own pixels, which     the element's own pixels; the
//                                            the browser zooms s-fold               changed places are put on the
//                                            (image-rendering: pixelated)           element with putImageData
//
// The server scaling lends the canvas its shared memory (FrameMemory); the canvas waits before
// drawing on it until the server has read the last present from there.
#include <SDL.h>

#include <span>
#include <string_view>
#include <vector>

#include "platform/draw/sdl_canvas.h"

namespace brakka {

// On X11, asks SDL for the driver's own framebuffer (shared-memory images) instead of its
// texture framebuffer, which goes through a GL renderer: on a machine without a GPU driver a
// software GL stack of ~90 MB, and with one still a full-frame upload every frame. A user's own
// SDL_FRAMEBUFFER_ACCELERATION in the environment wins (SDL ignores a hint of default priority
// when the variable is set). True when the preference was set. Call after SDL_Init.
bool prefer_direct_framebuffer(std::string_view video_driver);
// Forgets that preference: SDL decides again when video next starts.
void drop_framebuffer_preference();

// What presenting the frame sends: nothing (no pixel changed), the changed places, or all of it.
struct FrameUpdate {
    enum class Kind { nothing, places, whole } kind = Kind::whole;
    std::span<const SDL_Rect> places;
};
// The update for what the canvas changed since its last present; `scratch` holds the places.
FrameUpdate frame_update(const SdlCanvas& canvas, std::vector<SDL_Rect>& scratch);

// Sends the canvas's changes to the window and starts counting changes anew. False when the
// window's surface went stale (a resize not yet heard of).
bool present_frame(SDL_Window* window, SdlCanvas& canvas, std::vector<SDL_Rect>& scratch);

// The window surface a scaled present last wrote in full (another one, new or of a new size,
// holds nothing of ours yet) and the frame it shows, pixel by pixel.
struct ScaledWindow {
    const SDL_Surface* surface = nullptr;
    int w = 0, h = 0;
    int frame_w = 0, frame_h = 0, scale = 0;
    std::vector<Uint32> frame;  // what the window shows, when frame_known
    bool frame_known = false;
};
// For a canvas at scale s > 1: copies the changed places s-fold onto the window's surface
// (all of it, with black edges, when the window surface is new) and sends those places.
bool present_scaled(SDL_Window* window, SdlCanvas& canvas, std::vector<SDL_Rect>& scratch, ScaledWindow& shown);

}  // namespace brakka
