// The surface the canvas draws on: a frame of another depth is drawn through a 32-bit stand-in.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "platform_fixture.h"

using namespace brakka;

namespace {

using FrameSurfaces = brakka::testing::NoFrontEnd;

}  // namespace

TEST_F(FrameSurfaces, AFrameOfAnotherDepthGetsRightColoursAndNoStrayWrites) {
    // A 16-bit display gives a 16-bit window frame; drawing must not treat it as 32-bit.
    FontSet fonts;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(frame, nullptr);
    const Colour black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    {
        SdlCanvas c(frame, fonts);
        EXPECT_EQ(c.width(), 64);
        EXPECT_EQ(c.height(), 48);
        c.fill(black);
        c.fill_rect(60, 44, 10, 10, red);
        c.fill_circle(10, 10, 3, green);
        c.fill_circle(63, 0, 3, green);
        c.circle(30, 24, 8, 1, blue);
        c.blend_ring(50, 40, 30, 2, WHITE, 100);
        c.text("@@", 45, 2, WHITE, FontId::FONT_L);
        c.flush();
    }
    auto at = [&](int x, int y) {
        const auto* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(row[x], frame->format, &r, &g, &b);
        return Colour{r, g, b};
    };
    EXPECT_EQ(at(0, 47), black);
    EXPECT_EQ(at(63, 47), red);
    EXPECT_EQ(at(10, 10), green);
    EXPECT_EQ(at(13, 10), green);
    EXPECT_EQ(at(14, 10), black);
    EXPECT_EQ(at(20, 10), black);
    EXPECT_EQ(at(38, 24), blue);
    EXPECT_EQ(at(30, 24), black);
    SDL_FreeSurface(frame);
}
