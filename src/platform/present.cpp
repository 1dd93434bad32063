/*
 * Sends the window what the canvas changed, as places or whole, and sets or clears the SDL hint
 * about the framebuffer. present_frame flushes the canvas, has frame_update turn the changed tiles
 * into an update, sends that, then tells the canvas it was presented.
 */
#include "platform/present.h"

namespace brakka {

bool prefer_direct_framebuffer(std::string_view video_driver) {
    if (video_driver != "x11") return false;
    return SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT) == SDL_TRUE;
}

void drop_framebuffer_preference() { SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION); }

FrameUpdate frame_update(const SdlCanvas& canvas, std::vector<SDL_Rect>& scratch) {
    const ChangedTiles& d = canvas.changed_tiles();
    if (d.empty()) return {FrameUpdate::Kind::nothing, {}};
    if (!d.rects(scratch)) return {FrameUpdate::Kind::whole, {}};
    // The returned places view scratch, so they hold only until scratch is next changed.
    return {FrameUpdate::Kind::places, scratch};
}

bool present_frame(SDL_Window* window, SdlCanvas& canvas, std::vector<SDL_Rect>& scratch) {
    canvas.flush();
    const FrameUpdate u = frame_update(canvas, scratch);
    int rc = 0;
    switch (u.kind) {
        case FrameUpdate::Kind::nothing: break;
        case FrameUpdate::Kind::places:
            rc = SDL_UpdateWindowSurfaceRects(window, u.places.data(), static_cast<int>(u.places.size()));
            break;
        case FrameUpdate::Kind::whole: rc = SDL_UpdateWindowSurface(window); break;
    }
    canvas.presented();
    return rc == 0;
}

}  // namespace brakka
