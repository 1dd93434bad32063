// The fonts: the embedded face, its line skips and glyphs, and the system's face when the
// embedded one fails.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/text/fonts.h"
#include "platform/draw/sdl_canvas.h"
#include "platform_fixture.h"

using namespace brakka;

namespace {

using Fonts = brakka::testing::NoFrontEnd;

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

namespace {

// The code points inside the string literals of a C++ source (comments and character literals
// skipped), with \uXXXX and \UXXXXXXXX escapes read and raw UTF-8 decoded.
void literal_code_points(const std::string& src, std::set<Uint32>& out) {
    enum class In { code, line_comment, block_comment, string, character } in = In::code;
    for (std::size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        const char next = i + 1 < src.size() ? src[i + 1] : '\0';
        switch (in) {
            case In::code:
                if (c == '/' && next == '/') in = In::line_comment;
                else if (c == '/' && next == '*') in = In::block_comment;
                else if (c == '"') in = In::string;
                else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))))
                    in = In::character;  // not a digit separator (1'000)
                break;
            case In::line_comment:
                if (c == '\n') in = In::code;
                break;
            case In::block_comment:
                if (c == '*' && next == '/') {
                    in = In::code;
                    ++i;
                }
                break;
            case In::character:
                if (c == '\\') ++i;
                else if (c == '\'') in = In::code;
                break;
            case In::string: {
                if (c == '"') {
                    in = In::code;
                } else if (c == '\\' && (next == 'u' || next == 'U')) {
                    const std::size_t digits = next == 'u' ? 4 : 8;
                    out.insert(static_cast<Uint32>(std::stoul(src.substr(i + 2, digits), nullptr, 16)));
                    i += 1 + digits;
                } else if (c == '\\') {
                    ++i;  // an escape of the ASCII kind: \n, \", \\ ...
                } else {
                    const auto b = static_cast<unsigned char>(c);
                    if (b < 0x80) {
                        out.insert(b);
                    } else {
                        const int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                        Uint32 cp = b & (0xFFu >> (len + 1));
                        for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(src[i + k]) & 0x3Fu);
                        out.insert(cp);
                        i += static_cast<std::size_t>(len - 1);
                    }
                }
                break;
            }
        }
    }
}

}  // namespace

TEST(FontScan, ReadsLiteralsOnly) {
    std::set<Uint32> cps;
    literal_code_points("// \u00b5 in a comment\nint a = 1'000; char q = '\"';\n/* \"\u03c0\" */ "
                        "auto s = \"A\\u2014\\n\u00d7\"; auto t = \"\u2192\";",
                        cps);
    EXPECT_EQ(cps, (std::set<Uint32>{'A', 0x2014, 0xD7, 0x2192}));
}

// Every text the game draws comes from the core's string literals (the tables of names,
// labels, keys) and from numbers: each of those characters, all of printable ASCII and all of
// Latin-1 must be in the embedded face, which is cut down to the characters the game draws.
TEST_F(Fonts, EmbeddedFaceHoldsEveryCharacterTheCoreDraws) {
    FontSet fonts;
    ASSERT_FALSE(fonts.using_fallback());
    std::set<Uint32> wanted;
    for (Uint32 c = 0x20; c < 0x7F; ++c) wanted.insert(c);
    for (Uint32 c = 0xA0; c <= 0xFF; ++c) wanted.insert(c);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(BRAKKA_SOURCE_DIR)) {
        const auto ext = entry.path().extension();
        // The platform's own strings are captions and messages to stderr, never drawn.
        if ((ext != ".cpp" && ext != ".h") || entry.path().string().find("/platform/") != std::string::npos) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        literal_code_points(src, wanted);
        ++files;
    }
    ASSERT_GT(files, 50u) << "the core's sources were not found at " << BRAKKA_SOURCE_DIR;
    EXPECT_TRUE(wanted.count(0x2714) && wanted.count(0x25A1)) << "the achievements' marks were not read";
    for (const Uint32 c : wanted) {
        if (c < 0x20) continue;  // control characters in literals are never drawn
        EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.font(FontId::FONT), c)) << "U+" << std::hex << c;
    }
}
