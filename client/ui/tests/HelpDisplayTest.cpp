// The help windows drawn for real from the shipped help files and pictures:
// the help window over its thumbnail, the tip of the day, and the tutorial
// window with a popup bubble, each saved as a PNG for a person to judge.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/ui/BaseHelpWindow.h"
#include "client/ui/BubbleHelp.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/HelpManager.h"
#include "client/ui/Image.h"
#include "client/ui/InteractiveTutorial.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "core/LanguageDatabase.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

constexpr std::int32_t kScreenWidth = 800;
constexpr std::int32_t kScreenHeight = 600;

// Passes everything to the display's renderer and notes where wide texts went,
// so that the test can rest the pointer on a drawn word.
class NotingRenderer final : public client::UiRenderer {
public:
    // Keeps only a reference, so the inner renderer must outlive this one.
    explicit NotingRenderer(client::UiRenderer& inner) : inner_(inner) {}

    struct Placed {
        // A copy, because the view passed to the drawing call need not stay valid after it.
        std::u16string text;
        std::int32_t x;
        std::int32_t y;
    };
    std::vector<Placed> placed;

    void SetClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override {
        inner_.SetClipRect(x0, y0, x1, y1);
    }
    void Blit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour,
              client::ResourceHandle texture, std::int32_t srcX, std::int32_t srcY, bool clip,
              bool wholeTexture) override {
        inner_.Blit(x0, y0, x1, y1, colour, texture, srcX, srcY, clip, wholeTexture);
    }
    void FlushQuads() override { inner_.FlushQuads(); }
    void SetUnicodeTextClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override {
        inner_.SetUnicodeTextClipRect(x0, y0, x1, y1);
    }
    bool Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y, std::int32_t width,
              std::uint32_t colour, std::int32_t flags, bool flushFirst) override {
        // Widened so that narrow and wide texts can be searched in the same way. The entry is made
        // before drawing and whatever the result, so a text that ends up clipped or covered is
        // noted too.
        placed.push_back({client::WidenAnsi(text), x, y});
        return inner_.Text(text, font, x, y, width, colour, flags, flushFirst);
    }
    bool TextW(std::u16string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
               std::int32_t width, std::uint32_t colour, std::int32_t flags, bool flushFirst) override {
        placed.push_back({std::u16string(text), x, y});
        return inner_.TextW(text, font, x, y, width, colour, flags, flushFirst);
    }
    std::int32_t TextWidth(std::string_view text, std::int32_t font, std::int32_t flags) override {
        return inner_.TextWidth(text, font, flags);
    }
    std::int32_t TextWidthW(std::u16string_view text, std::int32_t font, std::int32_t flags) override {
        return inner_.TextWidthW(text, font, flags);
    }
    std::int32_t FontHeight(std::int32_t font) override { return inner_.FontHeight(font); }
    bool LoadTexture(client::ResourceHandle& handle, const char* path, bool mipmaps, bool compress,
                     bool allowResize, std::int32_t type, std::uint32_t priority) override {
        return inner_.LoadTexture(handle, path, mipmaps, compress, allowResize, type, priority);
    }
    bool AddRef(client::ResourceHandle handle) override { return inner_.AddRef(handle); }
    bool Release(client::ResourceHandle handle) override { return inner_.Release(handle); }
    bool ReleaseIfLoaded(client::ResourceHandle handle) override { return inner_.ReleaseIfLoaded(handle); }
    client::ResourceHandle DefaultTexture() const override { return inner_.DefaultTexture(); }
    std::int32_t ScreenWidth() const override { return inner_.ScreenWidth(); }
    std::int32_t ScreenHeight() const override { return inner_.ScreenHeight(); }

private:
    client::UiRenderer& inner_;
};

// Class 50 is a vehicle drawn with the library's cart (mesh 2).
class CartClassTable final : public client::HelpClassTable {
public:
    // Every class but 50 gets -1 and so belongs to no category.
    std::int32_t GetClassCategory(std::int32_t classId) const override { return classId == 50 ? 1 : -1; }
    std::string GetClassName(std::int32_t classId) const override {
        return classId == 50 ? "Cart" : "Unknown object";
    }
    // Answers for just one pair, class 50 and the mesh property. In all other cases it returns
    // false and leaves value as the caller set it.
    bool GetIntProperty(std::int32_t classId, std::int32_t key, std::int32_t& value) const override {
        if (classId != 50 || key != client::HelpManager::kMeshProperty) {
            return false;
        }
        value = 2;
        return true;
    }
    bool GetFloatProperty(std::int32_t, std::int32_t, float&) const override { return false; }
    bool GetSlotValue(std::int32_t, std::int32_t, float&) const override { return false; }
};

class HelpDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    // The files are put in place first, because the display and the help manager are then started
    // on that folder. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        // Everything under the one "assets" folder the fixture makes, as an
        // installation has one "Assets" folder that every spelling resolves to.
        const std::filesystem::path source = testsupport::SourceDir();
        const std::filesystem::path assets = source / "assets";
        CopyShippedTextures(
            {"ChatWindow.png", "UI.png", "eighthhousewindow2.png", "ui_factory.png", "BubbleHelp.png"});
        for (const auto& entry :
             std::filesystem::directory_iterator(assets / "Textures/Extras/InteractiveTutorial")) {
            testsupport::WriteFile(
                folder() / "assets/textures/Extras/InteractiveTutorial" / entry.path().filename(),
                testsupport::ReadFile(entry.path()));
        }
        for (const char* file : {"_ContextHelp_001.hindex", "_InteractiveTutorial_001.wtxt"}) {
            testsupport::WriteFile(folder() / "assets/Languages" / file,
                                   testsupport::ReadFile(assets / "Languages" / file));
        }
        for (const auto& entry :
             std::filesystem::directory_iterator(source / "client/program/installation/Help/Illustrations")) {
            testsupport::WriteFile(folder() / "Help/Illustrations" / entry.path().filename(),
                                   testsupport::ReadFile(entry.path()));
        }
        // Read straight from the source tree and not from the copies made above. The slash is
        // added because the path has none at its end.
        core::CreateLanguageDatabase((assets / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();

        // The display makes its toolkit through these seams, so they have to be set before it is
        // created.
        seams = &toolkitSeams;
        display = uidisplaytest::MakeToolkitDisplay(Environment(), kScreenWidth, kScreenHeight);
        if (display->NotInitialised()) {
            FAIL() << "no GL display: " << display->FailureText();
        }
        renderer = std::make_unique<client::DisplayUiRenderer>(*display);
        noting = std::make_unique<NotingRenderer>(*renderer);
        // From here on widgets draw into the noting renderer, which passes the calls to the real
        // one and so to the display.
        client::SetTheUiRenderer(noting.get());
        // The root was made by the display and is owned by its toolkit; this is just a pointer to
        // it.
        manager = client::GetComponentManager();
        ASSERT_NE(manager, nullptr);
        help = std::make_unique<client::HelpManager>(folder().str());
    }

    // Undoes SetUp in an order that follows the pointers: the tutorial goes before the bubble it
    // was given, and the windows before the help manager they use. If SetUp stopped early, the
    // list of shown widgets is empty and the null manager is not touched.
    void TearDown() override {
        for (client::Widget* widget : shown) {
            manager->RemoveChild(widget);
        }
        tutorial.reset();
        bubble.Destroy();
        helpWindow.reset();
        tipWindow.reset();
        help.reset();
        client::SetTheUiRenderer(nullptr);
        display.reset();
        core::DestroyLanguageDatabase();
    }

    Picture DrawFrame() {
        // Emptied before each frame, so a search sees the texts of the latest frame alone.
        noting->placed.clear();
        return uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    }
    // The place of the first drawn text that reads `text`.
    const NotingRenderer::Placed* Find(const std::u16string& text) const {
        for (const auto& placed : noting->placed) {
            // Compares the whole drawn piece. Texts are drawn in pieces that keep their trailing
            // space, which is why the tests look for "connection " or "Use ".
            if (placed.text == text) {
                return &placed;
            }
        }
        return nullptr;
    }
    // Adds the widget on top of those shown before and remembers it, so that TearDown can take it
    // off the root.
    void Show(client::Widget& widget) {
        manager->AddChild(&widget);
        shown.push_back(&widget);
    }

    // Declared before the display, so that the toolkit in it outlives the display on every path.
    uidisplaytest::ToolkitSeams toolkitSeams;
    std::unique_ptr<client::DisplaySystem> display;
    std::unique_ptr<client::DisplayUiRenderer> renderer;
    std::unique_ptr<NotingRenderer> noting;
    client::ComponentManager* manager = nullptr;
    std::unique_ptr<client::HelpManager> help;
    client::DisplayMeshViewHost meshes;
    std::unique_ptr<client::HelpWindow> helpWindow;
    std::unique_ptr<client::TipOfTheDayWindow> tipWindow;
    std::unique_ptr<client::InteractiveTutorial> tutorial;
    client::BubbleHelp bubble;
    std::vector<client::Widget*> shown;
};

TEST_F(HelpDisplayTest, HelpWindowShowsItsPageOverTheThumbnail) {
    helpWindow = std::make_unique<client::HelpWindow>(help.get(), nullptr, &meshes);
    helpWindow->SetSize(520, 420);
    helpWindow->SetOffset(140, 90);
    Show(*helpWindow);
    helpWindow->Show(true);
    helpWindow->ShowHelp(-55);
    DrawFrame();
    const Picture picture = DrawFrame();  // the content height is known after the first frame
    DisplayTestHarness::SaveTestPng(picture);
    // The picture behind the text is tinted with the thumbnail colour while a page is open.
    EXPECT_EQ(helpWindow->GetPicture().GetColour(), client::BaseHelpWindow::kThumbnailColour);
    // The heading is drawn in white, links in green.
    const auto* heading = Find(u"connection ");
    ASSERT_NE(heading, nullptr);
    const auto* link = Find(u"The game is not accepting players");
    ASSERT_NE(link, nullptr);
    // Looks at a box of 60 by 12 pixels from the start of the link, 720 in all. A pixel counts
    // when green is above 180 and red below 120, which leaves out the white of the heading; more
    // than 20 must pass.
    std::int32_t green = 0;
    for (std::int32_t x = link->x; x < link->x + 60; ++x) {
        for (std::int32_t y = link->y; y < link->y + 12; ++y) {
            const Rgb pixel =
                Channels(picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
            green += pixel.g > 180 && pixel.r < 120 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 20);
    // The thumbnail's sky shows through behind the text, well inside the area.
    const Rgb backdrop = Channels(picture.At(140 + 260, 90 + 60));
    EXPECT_GT(backdrop.b, 60);

    // Following a link by pointing and clicking.
    manager->UpdateInput(link->x + 4, link->y + 5, false, false, false, 0);
    DrawFrame();
    manager->UpdateInput(link->x + 4, link->y + 5, true, false, false, 0);
    manager->UpdateInput(link->x + 4, link->y + 5, false, false, false, 0);
    // Following the link adds page -50 to the history, and the Back button takes that last entry
    // off again.
    EXPECT_EQ(helpWindow->GetHistory(), (std::vector<std::int32_t>{-55, -50}));
    helpWindow->OnButtonClicked(&helpWindow->GetBackButton());
    EXPECT_EQ(helpWindow->GetHistory(), (std::vector<std::int32_t>{-55}));
    helpWindow->OnButtonClicked(&helpWindow->GetStartButton());
    // The number of a class opens that class's page, where the help pages used above have negative
    // numbers.
    helpWindow->ShowHelp(50);
    DrawFrame();
    DisplayTestHarness::SaveTestPng(DrawFrame(), "class-page");
    EXPECT_FALSE(helpWindow->GetModelView().IsVisible());  // no mesh library: no model
}

TEST_F(HelpDisplayTest, ClassPageTurnsItsModelOverTheThumbnail) {
    // The whole asset tree, so that the display loads its mesh library as the client does.
    std::int32_t errors = 0;
    // The count of errors is printed if loading fails, to tell a broken mesh from a missing
    // library.
    ASSERT_TRUE(uidisplaytest::LoadShippedMeshes(*display, folder().path(), errors)) << errors;
    CartClassTable classes;
    // Set before the page is opened, because the page asks the table for the class's category and
    // mesh when it is built.
    help->SetClassTable(&classes);

    helpWindow = std::make_unique<client::HelpWindow>(help.get(), nullptr, &meshes);
    helpWindow->SetSize(520, 420);
    helpWindow->SetOffset(140, 90);
    Show(*helpWindow);
    helpWindow->Show(true);
    helpWindow->ShowHelp(50);
    DrawFrame();
    const Picture first = DrawFrame();
    ASSERT_TRUE(helpWindow->GetModelView().IsVisible());
    DisplayTestHarness::SaveTestPng(first, "model");

    const client::Widget& view = helpWindow->GetModelView();
    // The view's rectangle in screen coordinates limits the comparisons below, so changes
    // elsewhere in the window do not count.
    const std::int32_t x0 = view.GetAbsoluteX();
    const std::int32_t y0 = view.GetAbsoluteY();
    const std::int32_t x1 = x0 + view.GetWidth();
    const std::int32_t y1 = y0 + view.GetHeight();
    // Makes sure the area is worth comparing: at least 101 pixels each way, or 10201 in all,
    // against which the limits of 400 and 100 changed pixels are small.
    ASSERT_GT(x1 - x0, 100);
    ASSERT_GT(y1 - y0, 100);

    // The same page without the model: the cart's pixels are what differs.
    help->SetClassTable(nullptr);
    // The page has to be opened again, since taking the table away does not change one that is
    // already built.
    helpWindow->ShowHelp(50);
    DrawFrame();
    const Picture bare = DrawFrame();
    EXPECT_FALSE(helpWindow->GetModelView().IsVisible());
    EXPECT_GT(testsupport::ChangedPixels(first, bare, x0, y0, x1, y1), 400);

    // Later on the fixture's clock the model has turned.
    help->SetClassTable(&classes);
    helpWindow->ShowHelp(50);
    DrawFrame();
    // A fresh picture is taken after reopening the page, so that only the passing of time lies
    // between it and the next one.
    const Picture before = DrawFrame();
    clock_.AdvanceMs(700);
    display->Tick();  // the client's step samples the time base the turn reads
    DrawFrame();      // a frame sets the angle its next frame draws
    const Picture after = DrawFrame();
    DisplayTestHarness::SaveTestPng(after, "model-turned");
    // The page and the window are the same in both pictures, so the pixels that differ come from
    // the turned model.
    EXPECT_GT(testsupport::ChangedPixels(before, after, x0, y0, x1, y1), 100);
    // The table is a local of this test and the help manager lives on until TearDown, so its
    // pointer is cleared here.
    help->SetClassTable(nullptr);
}

TEST_F(HelpDisplayTest, TipOfTheDay) {
    tipWindow = std::make_unique<client::TipOfTheDayWindow>(help.get(), nullptr, &meshes);
    Show(*tipWindow);
    // The tip is chosen before the window is made visible, so the first frame already has its
    // text.
    tipWindow->ShowNextTip();
    tipWindow->SetVisible(true);
    DrawFrame();
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    EXPECT_NE(Find(u"Use "), nullptr);
    EXPECT_EQ(tipWindow->GetWidth(), 280);
    // The window is centred and 190 high, so its top is at (600 - 190) / 2 = 205, and the pixel
    // read is at (400, 215), in the band along the top. The sum of its channels only has to show
    // that something other than near black was drawn.
    const Rgb title = Channels(picture.At(kScreenWidth / 2, (kScreenHeight - 190) / 2 + 10));
    EXPECT_GT(title.r + title.g + title.b, 60);
}

TEST_F(HelpDisplayTest, TutorialWindowWithAPopupBubble) {
    tutorial = std::make_unique<client::InteractiveTutorial>(
        folder().str() + "\\Assets\\Languages",
        folder().str() + "\\Assets\\Textures\\Extras\\InteractiveTutorial", &bubble, help.get());
    // The page count is printed on failure, which shows whether the tutorial's text was read at
    // all.
    ASSERT_TRUE(tutorial->IsReady()) << tutorial->GetPageCount();
    Show(*tutorial);
    tutorial->SetSize(400, 320);
    // Puts the left edge at 800 - 400 - 64 = 336, which leaves a margin of 64 to the right and
    // above.
    tutorial->SetOffset(kScreenWidth - 400 - 64, 64);
    ASSERT_TRUE(tutorial->Start());
    DrawFrame();
    const auto* word = Find(u"island");
    ASSERT_NE(word, nullptr);
    // Six pixels in from the noted corner, so the pointer rests on the word itself and not on its
    // edge.
    manager->UpdateInput(word->x + 6, word->y + 6, false, false, false, 0);
    DrawFrame();
    // The popup is opened by this call, not by the pointer's move, so the bubble's window is
    // looked at only after it.
    tutorial->UpdateHoverHelp();
    ASSERT_NE(bubble.GetWindow(), nullptr);
    EXPECT_TRUE(bubble.GetWindow()->IsVisible());
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // The bubble's pale body beside the pointer.
    const std::int32_t bx = bubble.GetWindow()->GetAbsoluteX() + bubble.GetWindow()->GetWidth() / 2;
    // Six pixels above the bubble's lower edge and halfway across it, a place taken from the
    // window itself, because the bubble's position depends on where the word was drawn.
    const std::int32_t by = bubble.GetWindow()->GetAbsoluteY() + bubble.GetWindow()->GetHeight() - 6;
    const Rgb body = Channels(picture.At(static_cast<std::uint32_t>(bx), static_cast<std::uint32_t>(by)));
    EXPECT_GT(body.r, 200) << bx << "," << by;
    EXPECT_GT(body.g, 200);

    // The picture popup on page 3.
    tutorial->OnButtonClicked(tutorial->GetNextButton());
    // The tutorial starts on page 1, so the second press of Next arrives at page 3.
    tutorial->OnButtonClicked(tutorial->GetNextButton());
    DrawFrame();
    const auto* picturesWord = Find(u"Lantern Tug looks like");
    ASSERT_NE(picturesWord, nullptr);
    manager->UpdateInput(picturesWord->x + 6, picturesWord->y + 6, false, false, false, 0);
    DrawFrame();
    tutorial->UpdateHoverHelp();
    // The same bubble is used again; this popup shows its picture part.
    EXPECT_TRUE(bubble.GetWindow()->GetPicture().IsVisible());
    DisplayTestHarness::SaveTestPng(DrawFrame(), "picture-popup");
}

// The tip of the day and the tutorial under a plain window that covers the
// right half of the screen: their texts show to its left and never over it.
TEST_F(HelpDisplayTest, AWindowAboveCoversTheHelpTextsBelowIt) {
    tipWindow = std::make_unique<client::TipOfTheDayWindow>(help.get(), nullptr, &meshes);
    Show(*tipWindow);
    tipWindow->ShowNextTip();
    tipWindow->SetVisible(true);
    tutorial = std::make_unique<client::InteractiveTutorial>(
        folder().str() + "\\Assets\\Languages",
        folder().str() + "\\Assets\\Textures\\Extras\\InteractiveTutorial", &bubble, help.get());
    ASSERT_TRUE(tutorial->IsReady());
    Show(*tutorial);
    tutorial->SetSize(400, 320);
    tutorial->SetOffset(kScreenWidth - 400 - 64, 64);
    ASSERT_TRUE(tutorial->Start());
    // Fully opaque, so nothing drawn below can tint it and the picture can be compared with this
    // exact value.
    constexpr std::uint32_t kCover = 0xFF336699u;
    client::Image cover;
    // The default texture with a colour gives an even area, and stretching spreads it over the
    // whole size set below.
    cover.SetSource(renderer->DefaultTexture(), 0, 0, kCover);
    cover.SetStretch(true);
    cover.SetSize(kScreenWidth / 2, kScreenHeight);
    cover.SetOffset(kScreenWidth / 2, 0);
    Show(cover);
    DrawFrame();
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // Both texts were drawn, on both sides of the cover's edge.
    const auto* tipWord = Find(u"Use ");
    ASSERT_NE(tipWord, nullptr);
    EXPECT_LT(tipWord->x, kScreenWidth / 2);
    // Tells whether a text was noted in the right half and at the window's height, more than 30
    // pixels below its top. The noting renderer records texts even where they end up covered, so
    // this shows that there was something for the cover to hide.
    const auto lower = [&](const client::Widget& window) {
        return std::any_of(noting->placed.begin(), noting->placed.end(),
                           [&](const NotingRenderer::Placed& p) {
                               return p.x >= kScreenWidth / 2 && p.y > window.GetAbsoluteY() + 30 &&
                                      p.y < window.GetAbsoluteY() + window.GetHeight();
                           });
    };
    EXPECT_TRUE(lower(*tipWindow));
    EXPECT_TRUE(lower(*tutorial));
    // Each pixel from x 400 to the right edge must have the cover's colour; a single letter
    // showing through would fail it.
    EXPECT_TRUE(testsupport::RegionIs(
        picture, platform::RECT{kScreenWidth / 2, 0, kScreenWidth, kScreenHeight}, kCover));
    // The other half of the proof: to the left of the cover the tip's text is still visible. In a
    // box of 20 by 12 pixels at the word, more than three must be close to the text's colour, with
    // a tolerance that allows for softened edges.
    EXPECT_GT(testsupport::PixelsNear(picture, tipWord->x, tipWord->y, tipWord->x + 20, tipWord->y + 12,
                                      0xFF00C6FFu, 60),
              3);
}

}  // namespace
