/*
 * Checks that the UI renderer agrees with the display it stands on about text, clip rectangles and
 * the lifetime of textures. The display creates the toolkit, and with it the root, through the
 * seams it is given, so the fixture sets those before it makes the display and builds the renderer
 * last. Tests in which widgets use the renderer first install it with a scoped guard.
 */
#include "client/ui/DisplayUiRenderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/UiToolkit.h"
#include "client/ui/WideText.h"

namespace {

class ToolkitSeams final : public client::SceneSeams {
public:
    client::UiToolkitSeam& UiToolkit() override { return toolkit_; }

private:
    client::UiToolkit toolkit_;
};

// The toolkit on a display started on the recording device.
class DisplayUiRendererTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    DisplayUiRendererTest() {
        testsupport::WriteFile(folder() / "assets/textures/skin.png", displaytest::PngBytes(64, 64));
        seams = &toolkitSeams;
        display = Make(true, 800, 600);
        EXPECT_FALSE(display->NotInitialised()) << display->FailureText();
        renderer = std::make_unique<client::DisplayUiRenderer>(*display);
    }

    // The order matters at the end: members are destroyed in reverse, so the renderer goes before
    // the display it refers to, and the display before the toolkit behind its seams.
    ToolkitSeams toolkitSeams;
    std::unique_ptr<client::DisplaySystem> display;
    std::unique_ptr<client::DisplayUiRenderer> renderer;
};

TEST_F(DisplayUiRendererTest, DisplayCreatesAndDestroysTheToolkit) {
    ASSERT_NE(client::GetComponentManager(), nullptr);
    EXPECT_EQ(client::GetComponentManager()->GetWidth(), 800);
    EXPECT_EQ(client::GetComponentManager()->GetHeight(), 600);
    EXPECT_NE(client::GetOvlUIFactory(), nullptr);
    EXPECT_EQ(renderer->ScreenWidth(), 800);
    // The renderer goes first because it holds a reference to the display.
    renderer.reset();
    display.reset();
    EXPECT_EQ(client::GetComponentManager(), nullptr);
    EXPECT_EQ(client::GetOvlUIFactory(), nullptr);
}

TEST_F(DisplayUiRendererTest, TextAndFontsAreTheDisplays) {
    for (std::int32_t font = -1; font <= 8; ++font) {
        EXPECT_EQ(renderer->FontHeight(font), display->FontHeight(font)) << font;
    }
    EXPECT_EQ(renderer->TextWidth("Settings", 1, 0), display->TextWidth("Settings", 1, 0));
    EXPECT_GT(renderer->TextWidthW(u"\u0395\u03bb", 4, 0), 0);
    // Font 9 is refused, and the call reports it by returning false.
    EXPECT_FALSE(renderer->Text("x", 9, 0, 0, -1, 0xFFFFFFFFu, 0, true));
    ASSERT_TRUE(display->BeginScene(0.5));
    EXPECT_TRUE(renderer->TextW(u"x", 4, 0, 0, -1, 0xFFFFFFFFu, 0, true));
    renderer->SetUnicodeTextClipRect(10, 20, 30, 40);
    EXPECT_EQ(client::ScreenClipRect().left, 10);
    EXPECT_EQ(client::ScreenClipRect().bottom, 40);
    renderer->SetClipRect(1, 2, 3, 4);
    EXPECT_EQ(client::TheQuadBlitter()->ClipRight(), 3);
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayUiRendererTest, PicturesHoldTheirTextureInTheTextureManager) {
    client::ScopedUiRenderer guard(*renderer);
    client::TextureManager& textures = *client::TheTextureManager();
    client::ResourceHandle skin;
    // The file was written as skin.png with forward slashes; the lookup ignores both the letter
    // case and the kind of slash.
    ASSERT_TRUE(renderer->LoadTexture(skin, "assets\\textures\\SKIN.png", false, false, false, 0, 0));
    {
        client::Image first;
        client::Image second;
        first.SetSource(skin, 0, 0, 0xFFFFFFFFu);
        second.SetSource(skin, 8, 8, 0xFFFFFFFFu);
        // Each picture adds one use of its own. Giving back the loader's hold therefore leaves the
        // texture valid, and it goes only when the second picture does.
        EXPECT_EQ(textures.UseCount(skin), 2);
        renderer->Release(skin);
        EXPECT_TRUE(textures.IsValid(skin));
    }
    EXPECT_FALSE(textures.IsValid(skin));
    EXPECT_EQ(renderer->DefaultTexture(), textures.NoTexture());
}

TEST_F(DisplayUiRendererTest, CaptionWidthsComeFromTheBitmapFonts) {
    client::ScopedUiRenderer guard(*renderer);
    client::WideText label;
    label.SetFont(2);
    label.SetText(u"Defaults");
    label.FitHeight();
    // The wide label must come out exactly as wide as the display measures the same caption in its
    // narrow form.
    EXPECT_EQ(label.GetWidth(), display->TextWidth("Defaults", 2, 0));
    EXPECT_EQ(label.GetHeight(), 16);
}

}  // namespace
