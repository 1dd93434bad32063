// The fonts: the embedded face, its line skips and glyphs, and the system's face when the
// embedded one fails.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "sdl_suite.h"

using namespace brakka;

namespace {

using Fonts = brakka::testing::SdlSuite;

}  // namespace

TEST_F(Fonts, EmbeddedFaceOpensAndLineSkipsFitTheLayouts) {
    FontSet fonts;
    ASSERT_TRUE(fonts.ok());
    EXPECT_FALSE(fonts.using_fallback());
    struct Case { FontId f; int max_skip; };
    for (auto c : {Case{FontId::FONT_XS, 16}, Case{FontId::FONT_S, 18}, Case{FontId::FONT, 22}}) {
        EXPECT_LE(TTF_FontLineSkip(fonts.font(c.f)), c.max_skip) << static_cast<int>(c.f);
        EXPECT_GE(TTF_FontLineSkip(fonts.font(c.f)), c.max_skip - 6) << "text would be needlessly small";
    }
    EXPECT_GT(TTF_FontLineSkip(fonts.font(FontId::FONT_L)), TTF_FontLineSkip(fonts.font(FontId::FONT)));
}

TEST_F(Fonts, FaceHasTheDashCheckAndSquare) {
    FontSet fonts;
    for (Uint32 ch : {0x2014u, 0x2714u, 0x25A1u, static_cast<Uint32>('@')})
        for (FontId f : {FontId::FONT_XS, FontId::FONT_S, FontId::FONT, FontId::FONT_L})
            EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.font(f), ch)) << std::hex << ch;
}

TEST_F(Fonts, FallbackIsUsedOnlyWhenTheEmbeddedFaceFails) {
    FontSet fonts(/*force_fallback=*/true);
    EXPECT_TRUE(fonts.using_fallback());
    // fontconfig always answers with its best match, so the fallback still draws text.
    EXPECT_TRUE(fonts.ok());
    SdlCanvas canvas(200, 50, fonts);
    canvas.fill({0, 0, 0});
    canvas.text("Hello", 5, 5, WHITE, FontId::FONT);
    bool lit = false;
    for (int y = 0; y < 50 && !lit; ++y)
        for (int x = 0; x < 200 && !lit; ++x) lit = canvas.pixel_colour(x, y).r > 100;
    EXPECT_TRUE(lit);
}
