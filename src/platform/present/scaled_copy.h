#pragma once
// Copying a frame onto a window s times its size: every frame pixel becomes an exact s × s block
// of the same 32-bit value, no filtering. Both surfaces share one 32-bit pixel format.
#include <SDL.h>

namespace brakka {

// Copies the frame's place `r` to (r.x·s, r.y·s) on `window`, clipped to both; returns the
// window's place written (empty when nothing was). With `last`, the frame's pixels as they were
// last copied (frame->w per row), only the pixels that differ from it are copied and `last` is
// brought up to date: the window must then hold `last` s-fold already.
SDL_Rect scale_place(const SDL_Surface* frame, SDL_Surface* window, SDL_Rect r, int s, Uint32* last = nullptr);
// Blackens the window right of and below the frame's s-fold copy (frame_w·s × frame_h·s).
void black_edges(SDL_Surface* window, int frame_w, int frame_h, int s);

}  // namespace brakka
