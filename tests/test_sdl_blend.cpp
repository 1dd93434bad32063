// The translucent rings and the pause dimming, blended straight into the frame, against SDL's own
// blit of a real transparent layer onto a frame of the same pixel format: every level of every
// colour channel, every alpha the game draws with, and the dimming four pixels at a time.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "platform_fixture.h"

using namespace brakka;

namespace {

using TranslucentBlend = brakka::testing::NoFrontEnd;

// The format of a real window's surface (the frame the game draws on).
Uint32 window_format() {
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!w) return static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    SDL_Surface* s = SDL_GetWindowSurface(w);
    const Uint32 f = s ? s->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    SDL_DestroyWindow(w);
    return f;
}

Uint32& at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<long>(y) * s->pitch)[x];
}

// 256 x 3 pixels: in row k channel k runs through every level 0-255 (upward or downward) while the
// other two channels and the top byte take other mixes, so no channel sees only one partner.
SDL_Surface* level_frame(Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 3, 32, format);
    if (!s) return nullptr;
    for (int i = 0; i < 256; ++i) {
        auto b = [](int v) { return static_cast<Uint8>(v & 255); };
        at(s, i, 0) = SDL_MapRGBA(s->format, b(i), b(i * 37 + 11), b(255 - i), b(i * 29));
        at(s, i, 1) = SDL_MapRGBA(s->format, b(i * 101), b(255 - i), b(i * 7 + 3), b(255 - i * 3));
        at(s, i, 2) = SDL_MapRGBA(s->format, b(i * 53), b(i * 11 + 200), b(i), 255);
    }
    return s;
}

SDL_Surface* copy_of(SDL_Surface* s) { return SDL_ConvertSurfaceFormat(s, s->format->format, 0); }

// SDL's answer: a layer with per-pixel alpha holding (c, a) wherever covered says, blended on.
void sdl_layer_blend(SDL_Surface* frame, Colour c, int a, const std::function<bool(int, int)>& covered) {
    SDL_Surface* layer = SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(layer, nullptr);
    const Uint32 px = SDL_MapRGBA(layer->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                                  static_cast<Uint8>(c.b), static_cast<Uint8>(std::min(a, 255)));
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) at(layer, x, y) = covered(x, y) ? px : 0;
    SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_BlitSurface(layer, nullptr, frame, nullptr), 0);
    SDL_FreeSurface(layer);
}

// The first pixel whose colour differs, as text; empty when all agree. With whole set, the top
// byte must agree too.
std::string first_difference(SDL_Surface* ours, SDL_Surface* sdl, bool whole = false) {
    for (int y = 0; y < ours->h; ++y) {
        for (int x = 0; x < ours->w; ++x) {
            Uint8 r0, g0, b0, r1, g1, b1;
            SDL_GetRGB(at(ours, x, y), ours->format, &r0, &g0, &b0);
            SDL_GetRGB(at(sdl, x, y), sdl->format, &r1, &g1, &b1);
            if (r0 != r1 || g0 != g1 || b0 != b1 || (whole && at(ours, x, y) != at(sdl, x, y)))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): ours " + std::to_string(r0) + "," +
                       std::to_string(g0) + "," + std::to_string(b0) + " SDL " + std::to_string(r1) + "," +
                       std::to_string(g1) + "," + std::to_string(b1);
        }
    }
    return {};
}

struct Format { const char* name; Uint32 format; };

std::vector<Format> formats() {
    return {{"window", window_format()},
            {"ARGB8888 (offscreen canvas)", SDL_PIXELFORMAT_ARGB8888},
            {"ABGR8888 (channels the other way round)", SDL_PIXELFORMAT_ABGR8888},
            {"ARGB2101010 (no byte channels)", SDL_PIXELFORMAT_ARGB2101010}};
}

constexpr Colour RING_COLOUR{200, 200, 255};  // the shockwave ring
constexpr int RING_ALPHA_MAX = 180;            // a ring fades from 180 to 0
constexpr Colour PAUSE_COLOUR{0, 0, 0};
constexpr int PAUSE_ALPHA = 160;

}  // namespace

// The pause layer and a filled ring over every level of every channel, at the game's alphas and
// a few others (the edges of the range, an alpha above 255 taken as 255).
TEST_F(TranslucentBlend, DimmingAndRingsGiveSdlsPixelsOnEveryLevel) {
    FontSet fonts;
    struct Case { bool ring; Colour c; int alpha; };
    std::vector<Case> cases = {{false, PAUSE_COLOUR, PAUSE_ALPHA}, {false, {255, 255, 255}, 1},
                               {false, {17, 200, 99}, 254}, {false, {5, 6, 7}, 255}, {false, {250, 0, 128}, 300},
                               {true, {0, 0, 0}, 255}, {true, {90, 1, 254}, 77}};
    for (int a = 1; a <= RING_ALPHA_MAX; ++a) cases.push_back({true, RING_COLOUR, a});
    for (const Format& f : formats()) {
        ASSERT_NE(f.format, static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN)) << f.name;
        for (const Case& k : cases) {
            SDL_Surface* ours = level_frame(f.format);
            ASSERT_NE(ours, nullptr) << f.name;
            SDL_Surface* sdl = copy_of(ours);
            {
                SdlCanvas canvas(ours, fonts);
                // A ring as wide as its radius is a disc; this one covers the whole frame.
                if (k.ring) canvas.blend_ring(128, 1, 1000, 1000, k.c, k.alpha);
                else canvas.dim(k.c, k.alpha);
            }
            sdl_layer_blend(sdl, k.c, k.alpha, [](int, int) { return true; });
            const bool whole = f.format == SDL_PIXELFORMAT_ARGB2101010;
            ASSERT_EQ(first_difference(ours, sdl, whole), "")
                << f.name << (k.ring ? " ring" : " dim") << " alpha " << k.alpha;
            SDL_FreeSurface(ours);
            SDL_FreeSurface(sdl);
        }
    }
}

// The game's real ring, 2 px wide and partly off the frame, over a frame of mixed colours: SDL's
// blit of a layer holding just that ring gives the same pixels.
TEST_F(TranslucentBlend, ARingTwoPixelsWideEqualsItsOwnLayer) {
    FontSet fonts;
    struct Case { int cx, cy, r, alpha; };
    for (const Format& f : formats()) {
        for (auto k : {Case{150, 100, 30, 176}, Case{20, 180, 150, 90}, Case{300, -10, 61, 1}, Case{160, 100, 0, 180}}) {
            SDL_Surface* mixed = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, f.format);
            ASSERT_NE(mixed, nullptr);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    at(mixed, x, y) = SDL_MapRGB(mixed->format, static_cast<Uint8>(x * 7 + y), static_cast<Uint8>(y * 13),
                                                 static_cast<Uint8>(x ^ y));
            // Which places the ring covers: drawn opaque on black, in a canvas of its own.
            SDL_Surface* shape = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
            {
                SdlCanvas c(shape, fonts);
                c.fill({0, 0, 0});
                c.blend_ring(k.cx, k.cy, k.r, 2, {255, 255, 255}, 255);
            }
            auto covered = [&](int x, int y) { return (at(shape, x, y) & 0xffffff) != 0; };
            int n = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x) n += covered(x, y);
            ASSERT_GT(n, 0) << "the ring shows";
            SDL_Surface* sdl = copy_of(mixed);
            {
                SdlCanvas canvas(mixed, fonts);
                canvas.blend_ring(k.cx, k.cy, k.r, 2, RING_COLOUR, k.alpha);
            }
            sdl_layer_blend(sdl, RING_COLOUR, k.alpha, covered);
            EXPECT_EQ(first_difference(mixed, sdl, f.format == SDL_PIXELFORMAT_ARGB2101010), "")
                << f.name << " ring r " << k.r << " alpha " << k.alpha;
            SDL_FreeSurface(mixed);
            SDL_FreeSurface(sdl);
            SDL_FreeSurface(shape);
        }
    }
}

// The dimming layer, four pixels at a time, gives SDL's own blend of a transparent layer on
// every pixel of a row whose width is not a multiple of four, and leaves the frame opaque.
TEST_F(TranslucentBlend, DimmingBlendsEveryPixelAsSdlBlendsALayer) {
    FontSet fonts;
    SdlCanvas c(37, 5, fonts);
    std::mt19937 rng(5);
    auto byte = [&] { return std::uniform_int_distribution<int>(0, 255)(rng); };
    struct Case { Colour c; int alpha; };
    for (auto k : {Case{{0, 0, 0}, 160}, Case{{255, 255, 255}, 1}, Case{{17, 200, 99}, 254}, Case{{5, 6, 7}, 255},
                   Case{{250, 0, 128}, 300}}) {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) c.fill_rect(x, y, 1, 1, {byte(), byte(), byte()});
        SDL_Surface* sdl = SDL_ConvertSurfaceFormat(c.surface(), c.surface()->format->format, 0);
        SDL_Surface* layer = SDL_CreateRGBSurfaceWithFormat(0, 37, 5, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(sdl && layer);
        SDL_FillRect(layer, nullptr, SDL_MapRGBA(layer->format, static_cast<Uint8>(k.c.r), static_cast<Uint8>(k.c.g),
                                                 static_cast<Uint8>(k.c.b), static_cast<Uint8>(std::min(k.alpha, 255))));
        SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(layer, nullptr, sdl, nullptr);
        c.dim(k.c, k.alpha);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 37; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sdl->pixels) + y * sdl->pitch)[x],
                           sdl->format, &r, &g, &b);
                ASSERT_EQ(c.pixel_colour(x, y), (Colour{r, g, b})) << "alpha " << k.alpha << " at " << x << "," << y;
                EXPECT_EQ(c.pixel(x, y) >> 24, 0xffu) << "the frame stays opaque";
            }
        }
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(layer);
    }
}
