// The display's drawing through the GL backend, checked by the pixels of
// whole frames: blits, 2D primitives, both kinds of text, 3D triangles and
// the view overlay. Each frame is saved as a picture under the build folder.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"
#include "platform/gfx/ImageFile.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using namespace platform;
using client::DisplaySystem;
using testsupport::DisplayTestHarness;
using testsupport::Picture;
using testsupport::PixelIs;
using testsupport::RegionIs;

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

std::uint32_t Brightness(std::uint32_t argb) {
    return std::max({(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF});
}

// Pixels of the rectangle brighter than half.
std::int32_t LitPixels(const Picture& picture, const RECT& area) {
    std::int32_t lit = 0;
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        for (std::int32_t x = area.left; x < area.right; ++x) {
            lit += Brightness(picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))) > 128;
        }
    }
    return lit;
}

// A real display on the GL device (FreeType glyphs), its camera at the
// origin looking along +y.
class DrawingDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    void SetUp() override {
        seams = &scripted_;
        client::DisplayEnvironment environment = Environment();
        environment.createDirect3D = DisplayTestHarness::Creator();
        environment.makeGlyphs = client::MakeFreeTypeGlyphSource;
        display_ = std::make_unique<DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                   "sky.def", std::move(environment));
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureCode() << " " << display_->FailureText();
        display_->SetCameraPosition(D3DXVECTOR3(0, 0, 0));
        display_->FaceCameraTowards(D3DXVECTOR3(0, 10, 0), false);
    }

    // One whole frame: `draw` runs inside it, the frame ends as the client's
    // do, and its picture is read back and saved.
    Picture Frame(const std::function<void(DisplaySystem&)>& draw, const std::string& name = "") {
        EXPECT_TRUE(display_->BeginScene(0.5));
        draw(*display_);
        EXPECT_TRUE(display_->EndScene());
        Picture picture = DisplayTestHarness::Capture(*display_->Device());
        EXPECT_EQ(picture.width, static_cast<std::uint32_t>(kWidth));
        DisplayTestHarness::SaveTestPng(picture, name);
        return picture;
    }

    client::ResourceHandle Texture(const std::string& name, std::uint32_t width, std::uint32_t height,
                                   const std::vector<std::uint32_t>& pixels) {
        Image image;
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(Image::FromArgb(width, height, pixels, image), ImageStatus::Ok);
        EXPECT_EQ(EncodePng(image, bytes), ImageStatus::Ok);
        testsupport::WriteFile(folder() / name, std::string(bytes.begin(), bytes.end()));
        client::ResourceHandle handle;
        EXPECT_TRUE(
            client::TheTextureManager()->LoadTexture(handle, name.c_str(), false, false, false, 0, 0));
        return handle;
    }

    displaytest::ScriptedSeams scripted_;
    std::unique_ptr<DisplaySystem> display_;
};

TEST_F(DrawingDisplayTest, BlitsBlendClipAndAlphaTest) {
    // Half-transparent red; opaque green; a texture whose left half is at
    // the alpha-test threshold (4) and right half opaque white.
    const auto red = Texture("red.png", 16, 16, std::vector<std::uint32_t>(256, 0x80FF0000u));
    const auto green = Texture("green.png", 16, 16, std::vector<std::uint32_t>(256, 0xFF00FF00u));
    std::vector<std::uint32_t> halves(256);
    for (std::size_t i = 0; i < halves.size(); ++i) {
        halves[i] = i % 16 < 8 ? 0x04FFFFFFu : kWhite;
    }
    const auto tested = Texture("halves.png", 16, 16, halves);

    const Picture picture = Frame([&](DisplaySystem& display) {
        ASSERT_TRUE(display.Rectangle(10, 10, 60, 60, 0xFF0000FFu));
        display.Flush2D();
        client::QuadBlitter& blitter = *client::TheQuadBlitter();
        blitter.Blit(20, 20, 36, 36, kWhite, red, 0, 0, false, false);
        blitter.SetClipRect(100, 0, 200, 200);
        blitter.Blit(92, 20, 108, 36, kWhite, green, 0, 0, true, false);
        blitter.SetClipRect(0, 0, kWidth, kHeight);
        blitter.Blit(150, 20, 166, 36, kWhite, tested, 0, 0, false, false);
    });
    // Red at half alpha over blue, and blue left around it.
    EXPECT_TRUE(PixelIs(picture, 28, 28, 0xFF80007F, 3));
    EXPECT_TRUE(RegionIs(picture, RECT{20, 20, 36, 36}, 0xFF80007F, 3));
    EXPECT_TRUE(PixelIs(picture, 40, 40, 0xFF0000FF));
    // Clipped at x = 100: nothing left of it, the texture's right half after it.
    EXPECT_TRUE(RegionIs(picture, RECT{92, 20, 100, 36}, kBlack));
    EXPECT_TRUE(RegionIs(picture, RECT{100, 20, 108, 36}, 0xFF00FF00u));
    // Texels of alpha 4 are not drawn at all; the opaque ones are.
    EXPECT_TRUE(RegionIs(picture, RECT{150, 20, 158, 36}, kBlack, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{158, 20, 166, 36}, kWhite));
}

TEST_F(DrawingDisplayTest, GradientsLinesAndBorderedBoxes) {
    const Picture picture = Frame([](DisplaySystem& display) {
        ASSERT_TRUE(display.Rectangle(10, 10, 138, 30, 0xFFFF0000u, 0xFF0000FFu));
        ASSERT_TRUE(display.Line(10, 50, 110, 50, 0xFF00FF00u));
        ASSERT_TRUE(display.TwoColorLine(10, 60, 110, 60, 0xFFFFFFFFu, 0xFF000000u));
        ASSERT_TRUE(display.BorderedRectangle(150, 50, 200, 100, 0xFF404040u, 0xFFFFFF00u));
        ASSERT_TRUE(display.Box(220, 50, 260, 100, 0xFF00FFFFu, 0));
    });
    // Red on the left, blue on the right, half way between in the middle.
    EXPECT_TRUE(PixelIs(picture, 10, 20, 0xFFFF0000u, 4));
    EXPECT_TRUE(PixelIs(picture, 137, 20, 0xFF0000FFu, 4));
    EXPECT_TRUE(PixelIs(picture, 74, 20, 0xFF808080u & 0xFFFF00FFu, 6));
    EXPECT_TRUE(RegionIs(picture, RECT{12, 50, 108, 51}, 0xFF00FF00u));
    EXPECT_TRUE(RegionIs(picture, RECT{12, 49, 108, 50}, kBlack));
    EXPECT_TRUE(RegionIs(picture, RECT{12, 51, 108, 52}, kBlack));
    EXPECT_GT(Brightness(picture.At(12, 60)), Brightness(picture.At(100, 60)) + 150);
    // The fill, its border on the top, left and bottom edges and one pixel inside the right edge.
    EXPECT_TRUE(RegionIs(picture, RECT{152, 52, 198, 98}, 0xFF404040u));
    EXPECT_TRUE(RegionIs(picture, RECT{152, 50, 198, 51}, 0xFFFFFF00u));
    EXPECT_TRUE(RegionIs(picture, RECT{150, 52, 151, 98}, 0xFFFFFF00u));
    EXPECT_TRUE(RegionIs(picture, RECT{199, 52, 200, 98}, 0xFFFFFF00u));
    EXPECT_TRUE(RegionIs(picture, RECT{152, 100, 198, 101}, 0xFFFFFF00u));
    EXPECT_TRUE(RegionIs(picture, RECT{201, 52, 210, 98}, kBlack));
    // A box is only its outline.
    EXPECT_TRUE(RegionIs(picture, RECT{222, 52, 258, 98}, kBlack));
    EXPECT_TRUE(RegionIs(picture, RECT{222, 50, 258, 51}, 0xFF00FFFFu));
}

TEST_F(DrawingDisplayTest, BitmapTextShowsTheAtlasTexelsOneToOne) {
    const Picture picture = Frame([](DisplaySystem& display) {
        ASSERT_TRUE(display.Text("Hello, world", 0, 20, 40, -1, kWhite, 0, false));
        ASSERT_TRUE(display.Text("&Save", 3, 20, 80, -1, 0xFFFFFF00u, 1, false));
    });
    // The 'H' as it lies in the atlas.
    const client::BitmapFont& font = *display_->Fonts()->Bitmap(0);
    const client::Glyph glyph = font.Glyphs().Of('H');
    const std::string atlasFile = testsupport::ReadFile(folder() / "assets/textures/smallfont.png");
    TextureImage atlas;
    ASSERT_EQ(
        ReadTextureFile({reinterpret_cast<const std::uint8_t*>(atlasFile.data()), atlasFile.size()}, atlas),
        ImageStatus::Ok);
    std::int32_t checked = 0;
    for (std::int32_t y = 0; y < glyph.height; ++y) {
        for (std::int32_t x = 0; x < glyph.width; ++x) {
            const std::uint32_t alpha = atlas.surface(0, 0)->ArgbAt(glyph.x + x, glyph.y + y) >> 24;
            if (alpha == 0 || alpha == 255) {
                const std::uint32_t expected = alpha == 255 ? kWhite : kBlack;
                EXPECT_TRUE(PixelIs(picture, 20 + x, 40 + y, expected, 2)) << x << "," << y;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 40);
    EXPECT_GT(LitPixels(picture, RECT{20, 40, 20 + display_->TextWidth("Hello, world", 0, 0), 52}), 60);
    EXPECT_EQ(LitPixels(picture, RECT{0, 0, kWidth, 38}), 0);
    // The marked S has its marker under it; the text has no '&'.
    const std::int32_t saveWidth = display_->TextWidth("Save", 3, 0);
    EXPECT_EQ(display_->TextWidth("&Save", 3, 1), saveWidth);
    EXPECT_GT(LitPixels(picture, RECT{20, 80 + 17, 20 + font.Glyphs().Of('S').width, 80 + 23}), 0);
    EXPECT_EQ(LitPixels(picture, RECT{20 + saveWidth + 1, 80, kWidth, 110}), 0);
}

TEST_F(DrawingDisplayTest, UnicodeTextDrawsCharactersBeyondLatinOne) {
    // The large Unicode font: big enough to read a glyph's solid texels.
    const client::UnicodeFont* font = display_->Fonts()->Unicode(3);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->Description().find("-> DejaVu Sans"), std::string::npos);
    // The last one is not in DejaVu Sans: it comes from the next face that has it.
    const std::u16string sample = u"Жук — \U0001D400";
    const Picture picture = Frame([&sample](DisplaySystem& display) {
        ASSERT_TRUE(display.TextW(sample.c_str(), 7, 30, 100, -1, kWhite, 0, false));
    });
    const std::int32_t width = display_->TextWidthW(sample.c_str(), 7, 0);
    EXPECT_GT(width, 40);
    auto source = client::MakeFreeTypeGlyphSource(client::UnicodeFont::kFace, font->LineHeight(), 400);
    // No sampled character may come out as the box of a character no face has.
    client::GlyphBitmap missing;
    ASSERT_TRUE(source->Render(U'\U0010FFFD', missing));
    for (const char32_t character : {U'Ж', U'у', U'к', U'—', U'\U0001D400'}) {
        client::GlyphBitmap glyph;
        ASSERT_TRUE(source->Render(character, glyph));
        EXPECT_FALSE(glyph.width == missing.width && glyph.height == missing.height &&
                     glyph.coverage == missing.coverage)
            << "U+" << std::hex << static_cast<std::uint32_t>(character) << " draws as the missing-glyph box";
    }
    // 'Ж' alone: a glyph of its own, not an empty box.
    client::GlyphBitmap zhe;
    ASSERT_TRUE(source->Render(U'Ж', zhe));
    const RECT zheBox{30 + zhe.left, 100 + source->Ascent() - zhe.top,
                      30 + zhe.left + static_cast<std::int32_t>(zhe.width),
                      100 + source->Ascent() - zhe.top + static_cast<std::int32_t>(zhe.height)};
    std::int32_t solid = 0;
    for (std::uint32_t y = 0; y < zhe.height; ++y) {
        for (std::uint32_t x = 0; x < zhe.width; ++x) {
            if (zhe.coverage[y * zhe.width + x] == 255) {
                EXPECT_TRUE(PixelIs(picture, zheBox.left + x, zheBox.top + y, kWhite, 2)) << x << "," << y;
                ++solid;
            }
        }
    }
    EXPECT_GT(solid, 15);
    EXPECT_GT(LitPixels(picture, RECT{30, 100, 30 + width, 100 + font->LineHeight()}), 80);
    EXPECT_EQ(LitPixels(picture, RECT{0, 0, kWidth, 98}), 0);
    EXPECT_EQ(LitPixels(picture, RECT{30 + width + 2, 90, kWidth, 130}), 0);
}

// Each Unicode font has its own line height, taller than the bitmap font of
// its slot; a line with an emoji in it still stays within that height.
TEST_F(DrawingDisplayTest, UnicodeTextStaysWithinItsFontsLineHeight) {
    const std::int32_t heights[] = {18, 22, 22, 28};
    for (std::int32_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(display_->FontHeight(slot + 4), heights[slot]) << "slot " << slot;
    }
    const std::int32_t height = display_->FontHeight(4);
    const std::u16string line = u"Hello \U0001F600 there";
    const Picture picture = Frame([&line](DisplaySystem& display) {
        ASSERT_TRUE(display.TextW(line.c_str(), 4, 30, 200, -1, kWhite, 0, false));
    });
    EXPECT_GT(LitPixels(picture, RECT{0, 200, kWidth, 200 + height}), 20);
    EXPECT_EQ(LitPixels(picture, RECT{0, 0, kWidth, 200}), 0);
    EXPECT_EQ(LitPixels(picture, RECT{0, 200 + height, kWidth, kHeight}), 0);
}

TEST_F(DrawingDisplayTest, TheNearerOfTwoTrianglesHidesTheFarther) {
    const Picture picture = Frame([](DisplaySystem& display) {
        // Near red first, far green after: the depth test keeps red in front.
        ASSERT_TRUE(display.Triangle3D(D3DXVECTOR3(-3, 10, 3), D3DXVECTOR3(3, 10, 3), D3DXVECTOR3(0, 10, -3),
                                       0xFFFF0000u));
        ASSERT_TRUE(display.Triangle3D(D3DXVECTOR3(-8, 20, 8), D3DXVECTOR3(8, 20, 8), D3DXVECTOR3(0, 20, -8),
                                       0xFF00FF00u));
    });
    const std::uint32_t cx = kWidth / 2;
    const std::uint32_t cy = kHeight / 2;
    EXPECT_TRUE(PixelIs(picture, cx, cy, 0xFFFF0000u));
    // Beyond the near triangle the far one shows.
    EXPECT_TRUE(PixelIs(picture, cx - 55, cy + 40, 0xFF00FF00u));
    EXPECT_TRUE(PixelIs(picture, 5, 5, kBlack));
}

TEST_F(DrawingDisplayTest, OverlayShowsLabelAndBar) {
    client::OverlayTarget target;
    target.showLabel = 1;
    target.markerStyle = 1;
    target.isAgent = true;
    target.hasOwner = true;
    target.position = D3DXVECTOR3(0, 250, 0);
    target.bar1Shown = true;
    target.bar1Colour = 0xFF00FF00u;
    target.bar1Fraction = 0.5f;
    std::strcpy(target.name, "Gull");
    std::strcpy(target.owner, "Ann");
    std::int32_t hovered = 0;
    const Picture picture =
        Frame([&](DisplaySystem& display) { ASSERT_TRUE(display.RenderTT(&target, 1, -1, 0, hovered)); });
    EXPECT_EQ(hovered, -1);
    const std::int32_t sx = kWidth / 2;
    const std::int32_t sy = kHeight / 2;
    // The bar's green half inside its black frame, the empty half black.
    EXPECT_TRUE(RegionIs(picture, RECT{sx - 27, sy - 31, sx, sy - 24}, 0xFF00FF00u));
    EXPECT_TRUE(RegionIs(picture, RECT{sx + 1, sy - 31, sx + 27, sy - 24}, kBlack));
    // The label in green (the player's own), right of the point.
    const RECT label{sx + 4, sy - 12, sx + 4 + display_->TextWidth("Gull Ann", 0, 2), sy};
    std::int32_t green = 0;
    for (std::int32_t y = label.top; y < label.bottom; ++y) {
        for (std::int32_t x = label.left; x < label.right; ++x) {
            green += testsupport::ColourNear(picture.At(x, y), 0xFF00FF00u, 8);
        }
    }
    EXPECT_GT(green, 30);
}

TEST_F(DrawingDisplayTest, HoverTextReadsOverItsBox) {
    const Picture picture = Frame([](DisplaySystem& display) {
        ASSERT_TRUE(display.Rectangle(0, 0, kWidth, kHeight, 0xFF000040u));
        ASSERT_TRUE(display.SetHoverText(40, 100, "Busy Tug", 0));
    });
    const std::int32_t width = display_->TextWidth("Busy Tug", 0, 0);
    // The box is light (its fill adds to the ground) and its letters carry
    // a dark shadow, so the white text reads on it.
    EXPECT_GT(Brightness(picture.At(static_cast<std::uint32_t>(40 + width + 5), 106)), 0xE0u);
    std::int32_t dark = 0;
    for (std::uint32_t y = 101; y < 113; ++y) {
        for (std::uint32_t x = 41; x < static_cast<std::uint32_t>(40 + width + 6); ++x) {
            dark += Brightness(picture.At(x, y)) < 0x40;
        }
    }
    EXPECT_GT(dark, 5);
}

}  // namespace
