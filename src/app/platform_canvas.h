#pragma once
// The canvas on a 32-bit SDL surface: the window's frame, or an offscreen surface of our own.
#include <SDL.h>

#include "app/platform_fonts.h"
#include "core/canvas.h"

namespace brakka {

class SdlCanvas final : public Canvas {
public:
    // Draws into the window's surface, fetched again after every resize.
    SdlCanvas(SDL_Window* window, FontSet& fonts);
    // Draws into an offscreen ARGB surface of its own (tests, benchmarks).
    SdlCanvas(int w, int h, FontSet& fonts);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    int width() const override { return surface_ ? surface_->w : 0; }
    int height() const override { return surface_ ? surface_->h : 0; }
    void resize(int w, int h) override;

    void fill(Colour c) override;
    void fill_rect(int x, int y, int w, int h, Colour c) override;
    void fill_circle(int cx, int cy, int r, Colour c) override;
    void circle(int cx, int cy, int r, int width, Colour c) override;
    void polygon(const Point* pts, int n, Colour c) override;
    void blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) override;
    void dim(Colour c, int alpha) override;
    void text(std::string_view t, double x, double y, Colour c, FontId f) override;

    SDL_Surface* surface() const { return surface_; }
    Uint32 pixel(int x, int y) const;  // for tests
    Colour pixel_colour(int x, int y) const;

private:
    Uint32 map(Colour c) const;
    void span(int y, int x0, int x1, Uint32 px);  // clipped horizontal run
    void put(int x, int y, Uint32 px);
    void line(int x0, int y0, int x1, int y1, Uint32 px);
    bool lock();
    void unlock();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool owns_surface_ = false;
    FontSet& fonts_;
};

}  // namespace brakka
