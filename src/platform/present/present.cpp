#include "platform/present/present.h"

#include <cstring>

#include "platform/present/scaled_copy.h"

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

bool present_scaled(SDL_Window* window, SdlCanvas& canvas, std::vector<SDL_Rect>& scratch, ScaledWindow& shown) {
    canvas.flush();
    SDL_Surface* win = SDL_GetWindowSurface(window);
    SDL_Surface* frame = canvas.surface();
    const int s = canvas.scale();
    if (!win || !frame) {
        canvas.presented();
        return false;
    }
    // A window surface, frame or scale not seen before: the window holds nothing of this frame.
    const bool fresh = win != shown.surface || win->w != shown.w || win->h != shown.h || frame->w != shown.frame_w ||
                       frame->h != shown.frame_h || s != shown.scale;
    const ChangedTiles& d = canvas.changed_tiles();
    int rc = 0;
    if (fresh || !d.empty()) {
        const bool must_lock = SDL_MUSTLOCK(win);
        if (must_lock && SDL_LockSurface(win) != 0) {
            canvas.presented();
            return false;
        }
        const SDL_Rect all{0, 0, frame->w, frame->h};
        if (fresh || d.mostly() || !d.all_rects(scratch)) {
            // Most of the frame changed: comparing it with the frame shown would read more than
            // copying it writes (slower at the peak scene), so all of it is copied, and the
            // frame shown is taken again at the next quieter frame.
            scale_place(frame, win, all, s);
            if (fresh) black_edges(win, frame->w, frame->h, s);
            shown.frame_known = false;
            scratch.clear();
        } else if (!shown.frame_known) {
            shown.frame.resize(static_cast<std::size_t>(frame->w) * static_cast<std::size_t>(frame->h));
            for (int y = 0; y < frame->h; ++y)
                std::memcpy(shown.frame.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame->w),
                            static_cast<const Uint8*>(frame->pixels) + static_cast<long>(y) * frame->pitch,
                            static_cast<std::size_t>(frame->w) * sizeof(Uint32));
            scale_place(frame, win, all, s);
            shown.frame_known = true;
            scratch.clear();
        } else {
            // Only the changed places, and within them only the pixels that differ from the
            // frame shown.
            for (SDL_Rect& r : scratch) r = scale_place(frame, win, r, s, shown.frame.data());
        }
        if (must_lock) SDL_UnlockSurface(win);
        if (scratch.empty()) {
            rc = SDL_UpdateWindowSurface(window);
        } else {
            rc = SDL_UpdateWindowSurfaceRects(window, scratch.data(), static_cast<int>(scratch.size()));
        }
        shown.surface = win;
        shown.w = win->w;
        shown.h = win->h;
        shown.frame_w = frame->w;
        shown.frame_h = frame->h;
        shown.scale = s;
    }
    canvas.presented();
    return rc == 0;
}

}  // namespace brakka
