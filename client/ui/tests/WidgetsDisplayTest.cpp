// The toolkit drawn for real: a settings window with a title bar, buttons,
// check boxes, a focused text field with its caret, a scroll view and labels
// in both font kinds, composed on the GL backend through the display object,
// checked at a few telling pixels and saved as a PNG for a person to judge.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/InfoWindow.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"
#include "client/ui/UiToolkit.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "core/LanguageDatabase.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using uidisplaytest::Channels;
using uidisplaytest::Rgb;
using uidisplaytest::ToolkitSeams;

using testsupport::DisplayTestHarness;
using testsupport::Picture;

constexpr std::int32_t kScreenWidth = 640;
constexpr std::int32_t kScreenHeight = 480;
constexpr std::uint32_t kLabel = 0xFFE0F0FFu;

using testsupport::DrawnPixels;

// Builds a real display for one test and owns the widgets drawn on it. Containers are handed raw
// pointers, so ownership stays with the widgets vector, which TearDown empties while the renderer
// and display still exist.
class WidgetsDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    void SetUp() override {
        const std::filesystem::path source = testsupport::SourceDir() / "assets";
        CopyShippedTextures(
            {"ChatWindow.png", "UI.png", "OnlineStatus.png", "eighthhousewindow2.png", "ui_factory.png"});
        core::CreateLanguageDatabase((source / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();

        seams = &toolkitSeams;
        display = uidisplaytest::MakeToolkitDisplay(Environment(), kScreenWidth, kScreenHeight);
        // FAIL returns from SetUp here with renderer and manager still null. googletest then skips
        // the test body but still runs TearDown, so the steps there have to work after a
        // half-finished SetUp.
        if (display->NotInitialised()) {
            FAIL() << "no GL display: " << display->FailureText();
        }
        renderer = std::make_unique<client::DisplayUiRenderer>(*display);
        client::SetTheUiRenderer(renderer.get());
        manager = client::GetComponentManager();
        ASSERT_NE(manager, nullptr);
    }

    // Widgets go first, while the renderer they were drawn with is still set. The global renderer
    // pointer is cleared before the display is released, so nothing can draw through it on a
    // display that is gone.
    void TearDown() override {
        widgets.clear();
        client::SetTheUiRenderer(nullptr);
        display.reset();
        core::DestroyLanguageDatabase();
    }

    // Moves the widget into the fixture's vector and returns a reference to it. The widget stays
    // where it was on the heap, so the reference and the raw pointers given to AddChild survive
    // the vector growing; they end when TearDown clears it.
    template <typename W>
    W& Keep(std::unique_ptr<W> widget) {
        W& kept = *widget;
        widgets.push_back(std::move(widget));
        return kept;
    }

    client::AnsiText& Label(client::WidgetContainer& parent, const char* text, std::int32_t font,
                            std::int32_t x, std::int32_t y) {
        auto label = std::make_unique<client::AnsiText>();
        label->SetFont(font);
        label->SetText(text);
        label->SetColour(kLabel);
        label->FitHeight();
        label->SetOffset(x, y);
        parent.AddChild(label.get());
        return Keep(std::move(label));
    }

    // Cuts the three looks from one column of the sheet: normal at row 0, hover at 25, pressed at
    // 50, each 90 x 25. sourceX picks the column, 0 for Apply and 90 for Cancel in the test below.
    client::Button& PictureButton(client::WidgetContainer& parent, std::int32_t sourceX, const char* caption,
                                  std::int32_t x, std::int32_t y) {
        const client::SkinTexture skin(client::kUiFactoryTexture);
        auto button = std::make_unique<client::Button>();
        button->SetNormalImage(client::MakePicture(skin.Handle(), sourceX, 0, 90, 25, 0xFFFFFFFFu));
        button->SetPressedImage(client::MakePicture(skin.Handle(), sourceX, 50, 90, 25, 0xFFFFFFFFu));
        button->SetHoverImage(client::MakePicture(skin.Handle(), sourceX, 25, 90, 25, 0xFFFFFFFFu));
        button->SetSize(90, 25);
        button->SetCaption(caption);
        button->SetCaptionPlacement(0, 0, 1, 1);
        button->SetCaptionColour(0xFF0B3F60u);
        button->SetHoverCaptionColour(0xFF0B3F60u);
        button->SetOffset(x, y);
        // Anchor 2 measures y from the parent's bottom edge: y = 16 in a window 400 high puts the
        // 25-pixel button on rows 359 to 383.
        button->SetVerticalAnchor(2);
        parent.AddChild(button.get());
        return Keep(std::move(button));
    }

    client::CheckBox& Box(client::WidgetContainer& parent, const char* caption, bool on, std::int32_t x,
                          std::int32_t y) {
        std::unique_ptr<client::CheckBox> box = client::OvlUIFactory::MakeChatCheckBox();
        box->SetCaption(caption);
        box->SetCaptionPlacement(18, 0, 0, 0);
        for (const std::uint32_t colour : {kLabel}) {
            box->SetUncheckedCaptionColour(colour);
            box->SetCheckedCaptionColour(colour);
            box->SetUncheckedHoverCaptionColour(0xFFFFFFFFu);
            box->SetCheckedHoverCaptionColour(0xFFFFFFFFu);
        }
        // The width is 18 for the space before the caption plus the caption's own width, so the
        // caption has to be set before this line.
        box->SetSize(18 + box->GetCaptionWidth(), 13);
        box->SetChecked(on ? 1 : 0);
        box->SetOffset(x, y);
        parent.AddChild(box.get());
        return Keep(std::move(box));
    }

    // Draws one frame of the interface and returns its pixels.
    Picture DrawFrame() {
        return uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    }

    ToolkitSeams toolkitSeams;
    std::unique_ptr<client::DisplaySystem> display;
    std::unique_ptr<client::DisplayUiRenderer> renderer;
    client::ComponentManager* manager = nullptr;
    std::vector<std::unique_ptr<client::Widget>> widgets;
};

TEST_F(WidgetsDisplayTest, SettingsWindowComposesEveryKindOfControl) {
    auto& window = Keep(std::make_unique<client::InfoWindow>(u"Orvandel \u2014 Settings"));
    window.SetSize(560, 400);
    window.SetOffset(40, 30);
    window.SetFrameSplit(200);
    manager->AddChild(&window);
    // Most controls hang from the title bar's lower edge; with the 35-pixel bar that WindowTest
    // expects, the first label sits at y = 45 in the window.
    const std::int32_t top = window.GetTitleBar()->GetHeight();

    Label(window, "Bitmap fonts: small, medium and large.", 1, 16, top + 10);
    Label(window, "LARGE  0123456789", 3, 16, top + 30);
    auto& wide = Keep(std::make_unique<client::WideText>());
    wide.SetText(
        u"Unicode: \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u00b7 "
        u"\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430 \u00b7 \u00dcml\u00e4ut");
    wide.SetFontForText(1);
    wide.SetFont(5);
    wide.SetColour(0xFFFFE9A0u);
    wide.FitHeight();
    wide.SetOffset(16, top + 56);
    window.AddChild(&wide);

    Box(window, "Sound effects", true, 16, top + 92);
    Box(window, "Music", false, 16, top + 112);
    Box(window, "Voice output", true, 16, top + 132);

    Label(window, "Player name:", 0, 16, top + 162);
    std::unique_ptr<client::TextField> fieldOwner = client::OvlUIFactory::MakeChatTextField();
    client::TextField& field = Keep(std::move(fieldOwner));
    field.SetOffset(16, top + 178);
    field.SetSize(200, field.GetFieldHeight() + 2);
    field.SetTextW(u"Wanderer");
    window.AddChild(&field);
    manager->SetFocus(&field);

    auto& view = Keep(std::make_unique<client::ScrollView>());
    view.SetOffset(300, top + 92);
    for (std::int32_t line = 0; line < 20; ++line) {
        const std::string text = "Island " + std::to_string(line + 1) + " - harbour and tower";
        Label(view.GetContent(), text.c_str(), 0, 4, line * 14);
    }
    // Twenty rows of 14 make content 280 high in a view of 150, which leaves 130 to scroll.
    view.GetContent().SetSize(200, 20 * 14);
    std::unique_ptr<client::ScrollBar> barOwner = client::OvlUIFactory::MakeChatScrollBar();
    client::ScrollBar& bar = Keep(std::move(barOwner));
    bar.SetOffset(504, top + 92);
    bar.SetSize(10, 150);
    bar.AddListener(&view);
    view.SetScrollBar(&bar);
    view.SetSize(200, 150);
    window.AddChild(&view);
    window.AddChild(&bar);
    // Calls the listener method directly instead of clicking the bar. Page -1 goes towards the
    // end, and the 130 left is all it can move, so the view ends on the last rows, from Island 10,
    // cut at the top, to Island 20.
    view.OnScrollPage(&bar, -1);

    PictureButton(window, 0, "Apply", 16, 16);
    PictureButton(window, 90, "Cancel", 116, 16);
    std::unique_ptr<client::Button> helpOwner = client::OvlUIFactory::MakeWideSmallButton();
    client::Button& help = Keep(std::move(helpOwner));
    help.SetCaption("Defaults");
    help.SetOffset(226, 23);
    help.SetHorizontalAnchor(0);
    help.SetVerticalAnchor(2);
    window.AddChild(&help);

    auto& dialog = Keep(std::make_unique<client::ConfirmDialog>());
    dialog.SetMessage("Leave the session?");
    dialog.SetOffset(400, 350);
    manager->AddChild(&dialog);
    dialog.Show(true);
    // Made active after the dialog has been shown, so the settings window has the active title bar
    // whatever showing the dialog did to the active window.
    manager->SetActiveWindow(&window);

    // The caret at the peak of its blink.
    clock_.AdvanceMs(392);
    // The tick is sampled after the clock has moved and before the frame is drawn, so the caret's
    // blink is drawn for the new time.
    core::SampleCurrentTick();
    const Picture picture = DrawFrame();
    // Saved ahead of the checks, so a failed one still leaves a picture to look at.
    DisplayTestHarness::SaveTestPng(picture);
    ASSERT_EQ(picture.width, static_cast<std::uint32_t>(kScreenWidth));

    // The active title bar is its own light blue; the body a dark navy.
    const Rgb title = Channels(picture.At(40 + 150, 30 + 14));
    EXPECT_GT(title.b, 100);
    EXPECT_GT(title.b, title.r);
    // A bare stretch of the body: below the text field, above the button row at 359, and left of
    // the scroll view that starts at 300.
    const Rgb body = Channels(picture.At(40 + 250, 30 + 300));
    EXPECT_LT(body.r + body.g + body.b, 150);
    EXPECT_GT(body.b, body.r);
    // The caret stands after the text in the text colour.
    const std::int32_t caretX = 40 + 16 + field.GetCaret().GetOffsetX();
    // Adds up the offsets of window, field and caret, then goes 3 rows down to land inside the
    // caret rather than on its top edge.
    const std::int32_t caretY = 30 + top + 178 + field.GetCaret().GetOffsetY() + 3;
    const Rgb caret = Channels(picture.At(caretX, caretY));
    EXPECT_GT(caret.g, 150) << caretX << "," << caretY;
    EXPECT_GT(caret.b, 200);
    // The Apply button is green, the Cancel button rose.
    const std::int32_t buttonY = 30 + 400 - 16 - 12;
    // Five pixels in from the left edge hits the button's picture near its border. Comparing
    // channels with each other keeps the test from depending on exact colours.
    const Rgb apply = Channels(picture.At(40 + 16 + 5, buttonY));
    const Rgb cancel = Channels(picture.At(40 + 116 + 5, buttonY));
    EXPECT_GT(apply.g, apply.r);
    EXPECT_GT(cancel.r, cancel.g);
    // Every row of labels left ink, in both font kinds.
    EXPECT_GT(DrawnPixels(picture, 56, 30 + top + 10, 300, 30 + top + 26), 100);
    EXPECT_GT(DrawnPixels(picture, 56, 30 + top + 56, 400, 30 + top + 76), 100);
    // The scroll view shows its content scrolled down by what was left below it.
    EXPECT_GT(DrawnPixels(picture, 40 + 300, 30 + top + 92, 40 + 500, 30 + top + 242), 200);
    // The content moves up as the view scrolls down: 150 - 280 gives -130, where its last row
    // rests on the view's bottom edge.
    EXPECT_EQ(view.GetContent().GetOffsetY(), 150 - 20 * 14);
}

}  // namespace
