// The web page keeps its frame in the byte order its canvas reads (R, G, B, A in memory), updated
// only where the canvas changed: after every frame of every screen those bytes must hold the
// desktop's colours, opaque.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "platform/draw/frame_surface.h"
#include "platform/web/canvas_bytes.h"
#include "platform_fixture.h"

using namespace brakka;
using brakka::testing::crowd;
using brakka::testing::held_of;

namespace {

using PageFrame = brakka::testing::NoFrontEnd;

// A game drawn as the page draws it: into a frame in the desktop window's layout, which the test
// owns, and from there into the canvas's bytes.
struct PageGame {
    // Members are initialised in declaration order, so frame exists before canvas is built on it,
    // and clock, canvas and sound exist before g takes them. Moving frame below canvas in the
    // struct would hand canvas an uninitialised pointer.
    explicit PageGame(FontSet& fonts)
        : frame(SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGB888)),
          canvas(frame, fonts),
          g(clock, canvas, sound, 777) {
        startup(g);
    }
    // The struct owns frame. A destructor's body runs before its members are destroyed, so the
    // surface goes away while canvas and g still exist, and their destructors must not draw to it.
    // SDL_FreeSurface accepts null.
    ~PageGame() { SDL_FreeSurface(frame); }
    SDL_Surface* frame;
    ManualClock clock;
    SdlCanvas canvas;
    SilentSound sound;
    Game g;
    CanvasBytes bytes;
    int partial = 0;  // presents that sent only some places
};

// The first pixel whose bytes differ from the desktop frame's colour or are not opaque.
std::string first_unlike(SdlCanvas& desktop, PageGame& page) {
    // Comparing also performs the page's present: each call updates the bytes once from what its
    // canvas changed since the last call. Call it once per drawn frame, or partial no longer
    // counts frames.
    if (page.bytes.update(page.canvas).kind == FrameUpdate::Kind::places) ++page.partial;
    // This has to come before the loops, which use the desktop's width and height to index the
    // page's bytes.
    if (page.bytes.width() != desktop.width() || page.bytes.height() != desktop.height()) return "sizes differ";
    // Reading single bytes tests the order in memory, which is what the canvas sees, whatever the
    // byte order of the machine running the test.
    const auto* bytes = reinterpret_cast<const Uint8*>(page.bytes.data());
    for (int y = 0; y < desktop.height(); ++y) {
        for (int x = 0; x < desktop.width(); ++x) {
            const Colour c = desktop.pixel_colour(x, y);
            // Rows are packed without padding, 4 bytes a pixel. In a frame 640 wide, pixel (2, 1)
            // starts at byte 4 * (640 + 2) = 2568.
            const Uint8* p = bytes + 4 * (static_cast<long>(y) * desktop.width() + x);
            if (p[0] != c.r || p[1] != c.g || p[2] != c.b || p[3] != 255)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): bytes " + std::to_string(p[0]) +
                       " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]) +
                       ", desktop " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
        }
    }
    // An empty string means the frames agree. Callers compare with "" so that a failure prints the
    // first differing pixel.
    return {};
}

}  // namespace

// Two games get the same input, and the page's bytes are checked against the desktop's pixels
// after each frame. A changed area that the partial update missed would keep its old colours and
// show up here.
TEST_F(PageFrame, EveryScreenHasTheDesktopColoursOpaqueInCanvasByteOrder) {
    FontSet fonts;
    brakka::testing::Player2D desktop(fonts, true);
    PageGame page(fonts);
    ASSERT_NE(page.frame, nullptr);
    const auto k = [](Key key) { return std::vector<Event>{Event::key_down(key)}; };
    // The menus first (text, highlight), then a crowded run: rings, translucent rings, the
    // shield, the pause's dimming over the field, the settings over the pause.
    struct Step {
        // The events go in on the first of these frames only. The rest run without input, so they
        // also check presents where little or nothing changed.
        int frames;
        std::vector<Event> events;
        const char* screen;
    };
    // Each step starts on the screen the previous one left, so inserting or reordering an entry
    // changes what the later ones reach.
    const std::vector<Step> steps = {
        {3, {}, "title menu"},
        {3, k(Key::Down), "menu, second entry"},
        {3, k(Key::Return), "settings"},
        {3, k(Key::Escape), "menu again"},
        {3, k(Key::Down), "menu, bestiary"},
        {3, k(Key::Return), "bestiary"},
        {3, k(Key::Num3), "bestiary, third tab"},
        {3, k(Key::Escape), "menu from the bestiary"},
        {3, k(Key::Down), "menu, achievements"},
        {3, k(Key::Return), "achievements"},
        {3, k(Key::Escape), "menu from the achievements"},
        {3, k(Key::Up), "back up"},
    };
    for (const Step& s : steps)
        for (int f = 0; f < s.frames; ++f) {
            for (Game* g : {&desktop.g, &page.g}) iterate(*g, f == 0 ? s.events : std::vector<Event>{}, {});
            ASSERT_EQ(first_unlike(desktop.canvas, page), "") << s.screen;
        }
    for (Game* g : {&desktop.g, &page.g}) {
        // The state and menu entry are set directly so that Return starts a run wherever the steps
        // above ended. The crowd is added after that, once the run exists.
        g->state = GS::MENU;
        g->menu_idx = 0;  // Start
        iterate(*g, k(Key::Return), {});
        crowd(*g);
    }
    ASSERT_EQ(page.g.state, GS::GAME);
    for (int frame = 0; frame < 90; ++frame) {
        std::vector<Event> events;
        // Frames 60 to 69 show the pause and frames 70 to 89 the settings opened from it. Every
        // frame before that is the live field.
        if (frame == 5) events = k(Key::E);
        if (frame == 6) events = k(Key::Space);
        if (frame == 60) events = k(Key::Escape);
        if (frame == 70) events = k(Key::S);
        // The held keys switch every 20 frames: 0 to 19 use the first set, 20 to 39 the second, 40
        // to 59 the first again.
        const HeldKeys held = frame % 40 < 20 ? held_of({Key::Up, Key::D}) : held_of({Key::Left, Key::W, Key::LCtrl});
        // Both clocks take the same step before either game runs, since a difference in time could
        // make the two pictures differ for reasons unrelated to the bytes.
        desktop.clock.advance(1.0 / 60);
        page.clock.advance(1.0 / 60);
        for (Game* g : {&desktop.g, &page.g}) iterate(*g, events, held);
        ASSERT_EQ(first_unlike(desktop.canvas, page), "") << "run frame " << frame;
    }
    // Had Escape or S gone astray, the frames would still match, but the pause and settings would
    // not have been compared.
    EXPECT_EQ(page.g.state, GS::SETTINGS);
    // Sending the whole frame each time would also pass every pixel check, so the count proves
    // that partial updates took place.
    EXPECT_GT(page.partial, 10) << "the bytes were rarely updated by places, so their tracking went untested";
}

TEST(CanvasPixel, ArgbBecomesOpaqueRgbaBytes) {
    struct Case {
        Uint32 argb;
        Uint8 r, g, b;
    };
    // The top byte of the input varies (00, FF, 7F, 12) and must not matter: 0x12FEDCBA has to
    // come out as the bytes FE DC BA FF.
    for (const Case c : {Case{0x00000000u, 0, 0, 0}, Case{0x00102030u, 0x10, 0x20, 0x30}, Case{0xFFFF0000u, 255, 0, 0},
                         Case{0x7F00FF00u, 0, 255, 0}, Case{0x000000FFu, 0, 0, 255}, Case{0x12FEDCBAu, 0xFE, 0xDC, 0xBA}}) {
        const Uint32 px = canvas_px(c.argb);
        Uint8 bytes[4];
        std::memcpy(bytes, &px, 4);
        EXPECT_EQ(bytes[0], c.r) << std::hex << c.argb;
        EXPECT_EQ(bytes[1], c.g) << std::hex << c.argb;
        EXPECT_EQ(bytes[2], c.b) << std::hex << c.argb;
        EXPECT_EQ(bytes[3], 255) << std::hex << c.argb;
    }
}

namespace {

// What the page's canvas shows after one present's puts onto a canvas cleared to opaque black.
std::vector<Uint32> shown_on_black(const CanvasBytes& bytes, const FrameUpdate& u) {
    const int w = bytes.width();
    std::vector<Uint32> shown(static_cast<std::size_t>(w) * static_cast<std::size_t>(bytes.height()), canvas_px(0));
    // Only the listed places are copied. A lit pixel that no place covers therefore stays black
    // here, and the caller's comparison finds it.
    for (const SDL_Rect& r : u.places)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    bytes.data()[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    return shown;
}

}  // namespace

TEST_F(PageFrame, OnAFreshCanvasTheTitleMenuIsPutWhereItIsNotBlackAndShowsWhole) {
    FontSet fonts;
    brakka::testing::Player2D desktop(fonts, true);
    PageGame page(fonts);
    for (Game* g : {&desktop.g, &page.g}) iterate(*g, {}, {});
    const FrameUpdate u = page.bytes.update_on_black(page.canvas);
    ASSERT_EQ(u.kind, FrameUpdate::Kind::places);
    long area = 0;
    for (const SDL_Rect& r : u.places) area += static_cast<long>(r.w) * r.h;
    // The title menu is text on black: most of the frame is not put at all.
    EXPECT_LT(area, 640L * 360 / 2);
    const std::vector<Uint32> shown = shown_on_black(page.bytes, u);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const Colour c = desktop.canvas.pixel_colour(x, y);
            // The colour is packed as 0x00RRGGBB. The top byte can stay zero because canvas_px
            // makes each pixel opaque.
            const Uint32 want = canvas_px(static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | static_cast<Uint32>(c.b));
            ASSERT_EQ(shown[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)], want)
                << "pixel (" << x << ", " << y << ")";
        }
}

TEST_F(PageFrame, OnAFreshCanvasEachRunOfTilesThatAreNotBlackIsOnePlace) {
    FontSet fonts;
    PageGame page(fonts);
    constexpr int T = CanvasBytes::BLACK_TILE;
    struct Case {
        const char* name;
        std::vector<SDL_Point> lit;  // white pixels on a black 640 x 360 frame
        std::vector<SDL_Rect> places;
    };
    // The literal numbers fit a tile of 32: row 40 lies in the second band (32 to 63), and the
    // last band starts at 352 = 11 * 32 with 8 rows left. Lit neighbours in a band join into one
    // place, while one dark tile between them splits it. Places are expected from left to right.
    const std::vector<Case> cases = {
        {"all black", {}, {}},
        {"a tile's last pixel", {{T - 1, T - 1}}, {{0, 0, T, T}}},
        {"two neighbouring tiles", {{T - 1, 0}, {T, 5}}, {{0, 0, 2 * T, T}}},
        {"two tiles a tile apart", {{0, T}, {2 * T, T}}, {{0, T, T, T}, {2 * T, T, T, T}}},
        {"the last band, 8 rows high", {{639, 359}}, {{640 - T, 352, T, 8}}},
        {"a band lit at both ends", {{0, 40}, {T, 40}, {639, 40}}, {{0, T, 2 * T, T}, {640 - T, T, T, T}}},
    };
    for (const Case& c : cases) {
        page.bytes.update(page.canvas);  // nothing left for the canvas to draw
        // The pixels are written straight to the surface, behind the canvas's back, so
        // update_on_black has to find them in the frame itself. The fill also wipes the previous
        // case's pixels, as all cases share one page.
        SDL_FillRect(page.frame, nullptr, SDL_MapRGB(page.frame->format, 0, 0, 0));
        for (const SDL_Point& p : c.lit)
            row_of(page.frame, p.y)[p.x] = SDL_MapRGB(page.frame->format, 255, 255, 255);
        const FrameUpdate u = page.bytes.update_on_black(page.canvas);
        EXPECT_EQ(u.kind, c.places.empty() ? FrameUpdate::Kind::nothing : FrameUpdate::Kind::places) << c.name;
        // The loop below indexes u.places by the expected count, so a wrong size must end the test
        // here.
        ASSERT_EQ(u.places.size(), c.places.size()) << c.name;
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            const SDL_Rect &got = u.places[i], &want = c.places[i];
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h)
                << c.name << ": place " << i << " is " << got.x << "," << got.y << " " << got.w << "x" << got.h;
        }
        // Matching rectangles are not enough: the bytes inside them must also have been refreshed
        // from the frame.
        const std::vector<Uint32> shown = shown_on_black(page.bytes, u);
        for (const SDL_Point& p : c.lit)
            EXPECT_EQ(shown[static_cast<std::size_t>(p.y) * 640 + static_cast<std::size_t>(p.x)], canvas_px(0xFFFFFFu))
                << c.name;
    }
}
