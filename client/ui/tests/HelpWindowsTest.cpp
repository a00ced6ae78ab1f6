// The help window, the tip of the day, bubble help and the mesh view on the
// recording renderer with a manual clock and a recording mesh host.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/AnsiText.h"
#include "client/ui/BaseHelpWindow.h"
#include "client/ui/BubbleHelp.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/HelpManager.h"
#include "client/ui/Image.h"
#include "client/ui/MeshView.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/ScrollView.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/gfx/Math.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// --- Mesh view --------------------------------------------------------------

class MeshViewTest : public uitest::UiTest {
protected:
    // Mesh 5 is the one model the host has loaded, with radius 4. The camera distances checked
    // below follow from that radius, and the view's rectangle ends at 400,350.
    MeshViewTest() : view_(&host_) {
        host_.loaded[5] = 4.0f;
        view_.SetMesh(5);
        Place(view_, 100, 200, 300, 150);
    }
    // The manager and the view refer to each other only while both live. This body runs before the
    // members are destroyed and before the base class goes, so the view leaves the manager while
    // both still exist.
    ~MeshViewTest() override { manager->RemoveChild(&view_); }

    // Declared before the view because the view is built with its address, and members are
    // destroyed in reverse order, so the host outlives it.
    uitest::RecordingMeshHost host_;
    MeshView view_;
};

// The whole call list is compared, so the order counts: the viewport is narrowed before the clear,
// the camera is kept before it is moved, and the render is flushed before camera and viewport are
// put back. The frustum is computed twice, once for the model's camera and once more after the
// restore, or later drawing would cull against the wrong view.
TEST_F(MeshViewTest, DrawsIntoItsRectangleAndRestoresCameraAndViewportExactly) {
    const platform::D3DXVECTOR3 eye = host_.eye;
    const platform::D3DXVECTOR3 direction = host_.direction;
    view_.Draw(ClipRect{0, 0, 1024, 768});
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"viewport 100,200 300x150", "clear 100,200-400,350",
                                                     "keep", "eye", "face", "frustum", "render", "flush",
                                                     "restore", "viewport 0,0 1024x768", "frustum"}));
    EXPECT_EQ(host_.positions.front(), (platform::D3DXVECTOR3{6.0f, 6.0f, -6.0f}));  // 1.5 x radius 4
    // The eye must come back bit for bit, while the direction is allowed a rounding error of 1e-5
    // in each component.
    EXPECT_EQ(host_.eye, eye);
    EXPECT_NEAR(host_.direction.x, direction.x, 1e-5f);
    EXPECT_NEAR(host_.direction.y, direction.y, 1e-5f);
    EXPECT_NEAR(host_.direction.z, direction.z, 1e-5f);
    ASSERT_EQ(host_.rendered.size(), 1u);
    EXPECT_EQ(host_.rendered[0].position, (platform::D3DXVECTOR3{-1.0f, -2.0f, -3.0f}));
    EXPECT_EQ(host_.rendered[0].flags, MeshView::kFlagFixedLight);
    // Pose other than 2: a quarter turn about x before the orientation.
    EXPECT_NEAR(host_.rendered[0].angle, 1.5707964f, 1e-4f);
    // Only x may be non-zero, which makes this a turn purely about x. Its sign is left open
    // because the test does not fix the direction of the turn.
    EXPECT_NE(host_.rendered[0].axis.x, 0.0f);
    EXPECT_NEAR(host_.rendered[0].axis.y, 0.0f, 1e-6f);
    EXPECT_NEAR(host_.rendered[0].axis.z, 0.0f, 1e-6f);

    // Emptied so that front() and index 0 below refer to the second draw and not to the first.
    host_.positions.clear();
    host_.rendered.clear();
    view_.SetCloseUp(true);
    view_.SetHighlight(true);
    view_.SetPose(2);
    view_.Draw(ClipRect{0, 0, 1024, 768});
    // Close up stands at 1.0 x radius 4 on each axis, where the normal view stands at 1.5 x 4 = 6.
    EXPECT_EQ(host_.positions.front(), (platform::D3DXVECTOR3{4.0f, 4.0f, -4.0f}));
    EXPECT_EQ(host_.rendered[0].flags, MeshView::kFlagFixedLight | MeshView::kFlagHighlight);
    // Pose 2 gets no quarter turn, so with an untouched orientation the angle is zero.
    EXPECT_NEAR(host_.rendered[0].angle, 0.0f, 1e-4f);
}

// The clip's top and bottom shrink the viewport, but its left and right do not. A view that starts
// left of the screen, or has a width or a remaining height of one pixel, is skipped altogether.
TEST_F(MeshViewTest, ClipsOnlyVerticallyAndRefusesTinyOrOffScreenViews) {
    struct ClipCase {
        std::int32_t x, y, width, height;
        ClipRect clip;
        const char* viewport;  // null: nothing drawn
    };
    // In the first case the view covers rows 200 to 350 and the clip starts at 250, so 100 rows
    // remain; the clip's right edge at 150 would leave 50 columns, yet the width stays 300. In the
    // second the clip ends at 300, which again leaves 100 rows. In the last, 350 - 349 leaves a
    // single row.
    const std::vector<ClipCase> cases = {
        {100, 200, 300, 150, {0, 250, 150, 768}, "viewport 100,250 300x100"},  // the left and right edges
                                                                               // stay
        {100, 200, 300, 150, {0, 0, 1024, 300}, "viewport 100,200 300x100"},
        {100, 200, 1, 100, {0, 0, 1024, 768}, nullptr},
        {-5, 200, 300, 150, {0, 0, 1024, 768}, nullptr},
        {100, 200, 300, 150, {0, 349, 1024, 768}, nullptr},  // 1 pixel left
    };
    for (const ClipCase& c : cases) {
        view_.SetOffset(c.x, c.y);
        view_.SetSize(c.width, c.height);
        // The offset and size are relative to the parent, so the layout has to run again before
        // the draw sees the new screen position.
        manager->Layout(0, 0, 1024, 768);
        host_.calls.clear();
        view_.Draw(c.clip);
        if (c.viewport == nullptr) {
            // An empty list is stricter than a missing render: not even the viewport or the clear
            // may have been touched.
            EXPECT_TRUE(host_.calls.empty()) << c.x << "," << c.width;
        } else {
            ASSERT_FALSE(host_.calls.empty());
            EXPECT_EQ(host_.calls.front(), c.viewport);
        }
    }
}

TEST_F(MeshViewTest, NoMeshOrAMeshNotLoadedDrawsNothingAndTouchesNothing) {
    // -1 stands for no mesh at all, and 6 is a number the host has not loaded. Both must end
    // before the first host call.
    for (const std::int32_t mesh : {-1, 6}) {
        view_.SetMesh(mesh);
        host_.calls.clear();
        view_.Draw(ClipRect{0, 0, 1024, 768});
        EXPECT_TRUE(host_.calls.empty()) << mesh;
    }
    // This view has no host. It still accepts a mesh number but reports no model, and its draw has
    // to return without reaching for the host; getting to the end of the test is the check.
    MeshView orphan;
    orphan.SetMesh(5);
    EXPECT_FALSE(orphan.HasModel());
    orphan.Draw(ClipRect{0, 0, 1024, 768});
}

// --- Bubble help -------------------------------------------------------------

class BubbleHelpTest : public uitest::UiTest {
protected:
    // Valid only while the bubble has a window. After Destroy the pointer is null, so that case is
    // tested through GetWindow directly.
    BubbleHelpWindow& Window() { return *bubble_.GetWindow(); }

    BubbleHelp bubble_;
};

// The width steps from 260 to 320 when the text passes 512 characters. Beside the content there
// are 40 pixels across and 8 down: 260 - 40 gives a 220 wide text, one 12 pixel line gives a
// height of 20, and a 100 x 60 picture gives 140 x 68.
TEST_F(BubbleHelpTest, SizesFollowTheTextLengthAndThePicture) {
    // An assertion, because Window() dereferences the window that this first call has to provide.
    ASSERT_TRUE(bubble_.Show(100, 100, std::u16string(512, u'x')));
    EXPECT_EQ(Window().GetWidth(), 260);
    EXPECT_EQ(Window().GetText().GetWidth(), 220);
    EXPECT_EQ(Window().GetHeight(), Window().GetText().GetHeight() + 8);
    bubble_.Show(100, 100, std::u16string(513, u'x'));
    EXPECT_EQ(Window().GetWidth(), 320);
    bubble_.ShowAnsi(100, 100, "short \xe9t\xe9");
    // Each byte of the narrow text becomes the character with the same code, so byte E9 turns into
    // U+00E9.
    EXPECT_EQ(Window().GetText().GetText(), u"short \u00e9t\u00e9");
    EXPECT_EQ(Window().GetHeight(), 12 + 8);
    const BubbleContent picture{ResourceHandle{}, 3, 4, 100, 60};
    bubble_.Show(100, 100, u"", 0, 0, &picture);
    EXPECT_EQ(Window().GetWidth(), 140);
    EXPECT_EQ(Window().GetHeight(), 68);
    EXPECT_TRUE(Window().GetPicture().IsVisible());
    // One window serves all calls, so showing a picture must also hide the text left by the call
    // before.
    EXPECT_FALSE(Window().GetText().IsVisible());
    // The point lies inside the 140 x 68 bubble, yet the hit test refuses it, so the bubble does
    // not take the mouse from what is beneath it.
    EXPECT_FALSE(Window().HitTest(Window().GetAbsoluteX() + 5, Window().GetAbsoluteY() + 5));
    EXPECT_FALSE(bubble_.IsBlocking());
}

// The bubble opens right and down from the point unless it would leave the 1024 x 768 screen. At x
// 1014 it would end at 1274, so it moves to the left of the point; at y 760 it would end at 772,
// so it goes above. The last case would start at 3 - 8 = -5 and is held at 0. The tail's side
// takes 32 pixels and the other side 8, which with the 220 wide text makes 260.
TEST_F(BubbleHelpTest, FourPlacementsKeepTheBubbleOnTheScreen) {
    struct PlaceCase {
        std::int32_t x, y;
        BubbleHelpWindow::Placement placement;
        std::int32_t left, top, contentX;
    };
    // A one-line bubble: 260 x 20.
    const std::vector<PlaceCase> cases = {
        {100, 100, BubbleHelpWindow::kTailTopLeft, 100, 92, 32},
        {1014, 100, BubbleHelpWindow::kTailTopRight, 1014 - 264, 92, 8},
        {100, 760, BubbleHelpWindow::kTailBottomLeft, 100, 760 - 20 + 8, 32},
        {1014, 760, BubbleHelpWindow::kTailBottomRight, 1014 - 264, 748, 8},
        {100, 3, BubbleHelpWindow::kTailTopLeft, 100, 0, 32},
    };
    for (const PlaceCase& c : cases) {
        bubble_.Show(c.x, c.y, u"tip");
        EXPECT_EQ(Window().GetPlacement(), c.placement) << c.x << "," << c.y;
        EXPECT_EQ(Window().GetOffsetX(), c.left);
        EXPECT_EQ(Window().GetOffsetY(), c.top);
        EXPECT_EQ(Window().GetText().GetOffsetX(), c.contentX);
        // The same window is reused for every case, so this also catches a frame of an earlier
        // placement that was left visible beside the current one.
        std::int32_t visible = 0;
        for (Widget* child : Window().GetChildren()) {
            visible += dynamic_cast<NinePieceFrame*>(child) != nullptr && child->IsVisible() ? 1 : 0;
        }
        EXPECT_EQ(visible, 1);
    }
}

// The fade is timed from the first frame drawn after a show, not from the show itself. That is why
// the draw 300 ms later is still whole, and why 100 ms after that the opacity is 1 - 100/500 =
// 0.8.
TEST_F(BubbleHelpTest, FadesWithinHalfASecondAfterTheLastShow) {
    bubble_.Show(100, 100, u"tip");
    Advance(300);
    Draw();
    EXPECT_FLOAT_EQ(Window().GetOpacity(), 1.0f);  // shown since the last frame
    Advance(100);
    Draw();
    EXPECT_NEAR(Window().GetOpacity(), 0.8f, 1e-4f);
    bubble_.Show(100, 100, u"tip");  // a new show during the fade
    Draw();
    EXPECT_FLOAT_EQ(Window().GetOpacity(), 1.0f);
    // 499 ms after the last whole frame the bubble is still there; two more make 501, past the 500
    // ms limit, and the draw hides it.
    Advance(499);
    Draw();
    EXPECT_TRUE(Window().IsVisible());
    Advance(2);
    Draw();
    EXPECT_FALSE(Window().IsVisible());
    bubble_.Show(5, 5, u"again");
    // Hide works at once and needs neither time nor a frame.
    bubble_.Hide();
    EXPECT_FALSE(Window().IsVisible());
    bubble_.Destroy();
    EXPECT_EQ(bubble_.GetWindow(), nullptr);
}

// --- Help and tip windows ----------------------------------------------------

class RecordingLink final : public HelpSessionLink {
public:
    void ShowHelpPage(std::int32_t id) override { pages.push_back(id); }
    void ResetTutorialWindow() override { ++tutorialStarts; }
    bool HasTutorial() const override { return tutorial; }
    std::vector<std::int32_t> pages;
    std::int32_t tutorialStarts = 0;
    bool tutorial = false;
};

// Knows a single class, 42. Its property 11 is 5, the same number as the mesh loaded into the
// fixture's host, which is how page 42 comes to have a model.
class OneClass final : public HelpClassTable {
public:
    std::int32_t GetClassCategory(std::int32_t id) const override { return id == 42 ? 2 : -1; }
    std::string GetClassName(std::int32_t) const override { return "depot"; }
    bool GetIntProperty(std::int32_t id, std::int32_t key, std::int32_t& value) const override {
        // The value is written even when the answer is false, so a caller has to go by the return
        // value.
        value = 5;
        return id == 42 && key == 11;
    }
    bool GetFloatProperty(std::int32_t, std::int32_t, float&) const override { return false; }
    bool GetSlotValue(std::int32_t, std::int32_t, float&) const override { return false; }
};

class HelpWindowTest : public uitest::UiTest {
protected:
    // The settings live in a temporary registry folder and are made the global ones before any
    // window is built. The member order matters here: registry_ is declared before settings_,
    // whose constructor needs its path.
    HelpWindowTest() : settings_(platform::Registry::InFolder(registry_.path())) {
        core::SetTheSettings(&settings_);
        // One entry per line, as id, bar and text. Line breaks inside a page are written as a
        // backslash and an n, because a real one ends the entry. The tips run from -200 to -204
        // with a gap before -210, and 12 is linked to but has no entry.
        testsupport::WriteFile(folder_ / "Assets/Languages/_ContextHelp_001.hindex",
                               "-15|<h1>Start</h>\\n<a href=42>Depot</a> and <a href=17>more</a>\n"
                               "42|A depot stores goods.\n17|Seventeen page\n"
                               "-200|Tip zero <a href=12>see twelve</a> <a href=-210>next</a>\n"
                               "-201|Tip one\n-202|Tip two\n-203|Tip three\n-204|Tip four\n-210|Far tip\n");
        testsupport::WriteFile(folder_ / "Help/Illustrations/42_thumb.png", "png");
        testsupport::WriteFile(folder_ / "Help/Illustrations/42.png", "png");
        // Created after the files above are written, so the folder is complete when the manager is
        // given it.
        help_ = std::make_unique<HelpManager>(folder_.str());
        help_->SetClassTable(&classes_);
        host_.loaded[5] = 2.0f;
    }
    // The global pointer is cleared here because settings_ is destroyed right after this body.
    ~HelpWindowTest() override { core::SetTheSettings(nullptr); }

    // The manager gets a plain pointer while the caller owns the window, so each test removes the
    // window from the manager before it goes out of scope. The window is not shown here; tests
    // that draw call Show first.
    std::unique_ptr<HelpWindow> MakeHelpWindow() {
        auto window = std::make_unique<HelpWindow>(help_.get(), &link_, &host_);
        window->SetSize(400, 300);
        window->SetOffset(100, 100);
        manager->AddChild(window.get());
        manager->Layout(0, 0, 1024, 768);
        return window;
    }
    // The screen rectangle of the first drawn text run that reads `text`.
    RecordingUiRenderer::Call TextCall(const std::u16string& text) {
        for (const auto& call : renderer.Texts()) {
            if (call.text == text) {
                return call;
            }
        }
        // This marks the test as failed but does not stop it, and the caller goes on with an empty
        // call whose position means nothing.
        ADD_FAILURE() << "no text " << NarrowWide(text, '?');
        return {};
    }

    testsupport::TempDir folder_;
    testsupport::TempDir registry_;
    core::SettingsStore settings_;
    OneClass classes_;
    uitest::RecordingMeshHost host_;
    RecordingLink link_;
    std::unique_ptr<HelpManager> help_;
};

// Showing the page already on top adds nothing, and Back never removes the last entry. Back from
// -15, 42, 17 drops 17 and shows 42 again. The start button adds -15 as a new entry even though it
// is already further down, so only direct repeats are merged.
TEST_F(HelpWindowTest, HistoryAndBack) {
    auto window = MakeHelpWindow();
    window->ShowHelp(-15);
    window->ShowHelp(-15);
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{-15}));
    window->OnButtonClicked(&window->GetBackButton());
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{-15}));
    window->ShowHelp(42);
    window->ShowHelp(17);
    window->OnButtonClicked(&window->GetBackButton());
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{-15, 42}));
    EXPECT_NE(window->GetPageText().find("A depot stores goods."), std::string::npos);
    window->OnButtonClicked(&window->GetBackButton());
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{-15}));
    window->ShowHelp(17);
    window->OnButtonClicked(&window->GetStartButton());
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{-15, 17, -15}));
    manager->RemoveChild(window.get());
}

TEST_F(HelpWindowTest, ALinkIsFollowedByAClickWhileItIsHovered) {
    auto window = MakeHelpWindow();
    window->Show(true);
    window->ShowHelp(-15);
    Draw();
    // The position comes from the recorded text run, so the test holds whatever the font and line
    // breaks put before the link.
    const auto link = TextCall(u"more");
    EXPECT_EQ(link.colour, kMarkupLinkColour);
    Frame(link.x0 + 3, link.y0 + 4);
    // The link is looked up and recoloured with the pointer already in place, which takes this
    // second draw.
    Draw();
    ASSERT_NE(window->GetHoveredLink(), nullptr);
    EXPECT_EQ(TextCall(u"more").colour, kMarkupHoverColour);
    Click(link.x0 + 3, link.y0 + 4);
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{-15, 17}));
    EXPECT_EQ(window->GetPageText(), help_->GetHelpText(17));
    // A click beside every link does nothing.
    Draw();
    Click(link.x0 + 3, link.y0 + 4);
    EXPECT_EQ(window->GetHistory().size(), 2u);
    manager->RemoveChild(window.get());
}

TEST_F(HelpWindowTest, PicturesModelAndTutorialButton) {
    auto window = MakeHelpWindow();
    window->ShowHelp(-15);
    EXPECT_TRUE(window->GetPicture().IsVisible());
    // A page without pictures of its own still shows the picture widget, with the backdrop colour
    // in place of the thumbnail colour.
    EXPECT_EQ(window->GetPicture().GetColour(), BaseHelpWindow::kBackdropColour);
    EXPECT_FALSE(window->GetModelView().IsVisible());
    EXPECT_FALSE(window->HasIllustration());

    window->ShowHelp(42);
    EXPECT_EQ(window->GetPicture().GetColour(), BaseHelpWindow::kThumbnailColour);
    // The renderer knows the texture by a path with backslashes after the folder name, so the
    // lookup has to be spelled that way although the file was written with slashes.
    EXPECT_EQ(renderer.Users(folder_.str() + "\\Help\\Illustrations\\42_thumb.png"),
              1);  // the picture's own use
    EXPECT_TRUE(window->HasIllustration());
    EXPECT_TRUE(window->GetModelView().IsVisible());
    EXPECT_EQ(window->GetModelView().GetMesh(), 5);
    EXPECT_EQ(window->GetModelView().GetPose(), 2);  // a building stands upright
    window->Show(true);
    Advance(2000);
    Draw();
    // Half a radian a second about z.
    const platform::D3DXQUATERNION turn = window->GetModelView().GetOrientation();
    // 2000 ms at half a radian a second is a turn of 1 radian, and a quaternion holds the sine of
    // half the angle, hence sin(0.5).
    EXPECT_NEAR(turn.z, std::sin(0.5f), 1e-4f);
    EXPECT_EQ(window->GetModelView().GetWidth(), window->GetTextArea().GetWidth());

    EXPECT_FALSE(window->GetTutorialButton().IsVisible());
    link_.tutorial = true;
    // Changing the flag alone does not bring up the button; the window asks for the tutorial when
    // it is shown.
    window->Show(true);
    EXPECT_TRUE(window->GetTutorialButton().IsVisible());
    window->OnButtonClicked(&window->GetTutorialButton());
    EXPECT_EQ(link_.tutorialStarts, 1);
    window->OnWindowCloseRequested(window.get());
    EXPECT_FALSE(window->IsVisible());
    manager->RemoveChild(window.get());
}

TEST_F(HelpWindowTest, PlacementIsClampedToTheDesktopAndSaved) {
    struct PlacementCase {
        std::int32_t width, height, x, y;
        std::int32_t wantWidth, wantHeight, wantX, wantY;
    };
    // The desktop is 1024 x 768. The default of 500 x 400 is centred at 262,184. In the third case
    // x is held at 1024 - 500 = 524 and y at 768 - 300 = 468. In the last, 10 x 10 is raised to
    // the least size of 80 x 60.
    const std::vector<PlacementCase> cases = {
        {-1, -1, -1, -1, 500, 400, 262, 184},    // nothing stored: centred
        {2000, 300, 900, 10, 1024, 300, 0, 10},  // wider than the desktop
        {500, 300, 900, 600, 500, 300, 524, 468},
        {10, 10, 0, 0, 80, 60, 0, 0},
    };
    for (const PlacementCase& c : cases) {
        const std::pair<const char*, std::int32_t> values[] = {{"BaseHelpWindowWidth", c.width},
                                                               {"BaseHelpWindowHeight", c.height},
                                                               {"BaseHelpWindowXPos", c.x},
                                                               {"BaseHelpWindowYPos", c.y}};
        for (const auto& [name, value] : values) {
            // A negative number means the value is left unwritten. This works only for the first
            // case, since the settings carry over from one case to the next.
            if (value >= 0) {
                settings_.WriteLong(name, value);
            }
        }
        HelpWindow window(help_.get(), &link_, &host_);
        window.LoadPlacement();
        EXPECT_EQ(window.GetWidth(), c.wantWidth);
        EXPECT_EQ(window.GetHeight(), c.wantHeight);
        EXPECT_EQ(window.GetOffsetX(), c.wantX);
        EXPECT_EQ(window.GetOffsetY(), c.wantY);
        EXPECT_FALSE(window.IsVisible());
    }
    HelpWindow window(help_.get(), &link_, &host_);
    // The small size stored by the last case must not matter: the reset gives 180 x 200 in the
    // middle of the desktop, and saving then replaces the stored numbers.
    window.ResetPlacement();
    EXPECT_EQ(window.GetWidth(), 180);
    EXPECT_EQ(window.GetOffsetX(), (1024 - 180) / 2);
    window.SavePlacement();
    EXPECT_EQ(settings_.ReadLong("BaseHelpWindowWidth", 0, 5000, 0), 180);
    EXPECT_EQ(settings_.ReadLong("BaseHelpWindowYPos", 0, 5000, 0), (768 - 200) / 2);
}

TEST_F(HelpWindowTest, TipRotationItsSettingAndLinksOut) {
    TipOfTheDayWindow tips(help_.get(), &link_, &host_);
    const std::vector<std::int32_t> expected = {-200, -201, -202, -203, -204, -210, -200};
    // -205 to -209 are missing, so the rotation goes back to -200 after -204.
    for (std::size_t start = 0; start < 6; ++start) {
        // Each call takes its tip from the LastTipDisplayed setting and moves that setting on, so
        // the rotation would carry over to a new window.
        tips.ShowNextTip();
        const std::int32_t want = start < 5 ? expected[start] : -200;
        EXPECT_EQ(tips.GetPageText(), help_->GetHelpText(want)) << start;
    }
    EXPECT_EQ(tips.GetWidth(), 280);
    EXPECT_EQ(tips.GetOffsetX(), (1024 - 280) / 2);
    // -350 has no tip, so the rotation falls back to -200. The setting then reads -201: it holds
    // the tip to show next, not the one just shown.
    settings_.WriteLong("LastTipDisplayed", -350);
    tips.ShowNextTip();
    EXPECT_EQ(tips.GetPageText(), help_->GetHelpText(-200));
    EXPECT_EQ(settings_.ReadLong("LastTipDisplayed", -500, -200, 0), -201);

    // The buttons step from the current tip, which ShowNextTip leaves alone.
    tips.OnButtonClicked(&tips.GetPreviousButton());
    EXPECT_EQ(tips.GetCurrentTip(), -200);
    tips.OnButtonClicked(&tips.GetNextButton());
    tips.OnButtonClicked(&tips.GetNextButton());
    EXPECT_EQ(tips.GetCurrentTip(), -202);
    tips.OnButtonClicked(&tips.GetPreviousButton());
    EXPECT_EQ(tips.GetCurrentTip(), -201);
    // From -201 the first three clicks reach -202, -203 and -204; the fourth finds -205 missing
    // and goes round to -200.
    for (int i = 0; i < 4; ++i) {
        tips.OnButtonClicked(&tips.GetNextButton());
    }
    EXPECT_EQ(tips.GetCurrentTip(), -200);

    // A link inside a tip: class pages open the help window, tips stay here.
    tips.ShowHelp(12);
    EXPECT_EQ(link_.pages, (std::vector<std::int32_t>{12}));
    tips.ShowHelp(-210);
    EXPECT_EQ(tips.GetPageText(), "Far tip ");
    EXPECT_EQ(link_.pages.size(), 1u);

    // The box: checked means no tip at start.
    EXPECT_EQ(tips.GetSwitch().IsChecked(), 0);
    tips.OnChecked(&tips.GetSwitch());
    // The fallback 7 lies outside the range 0 to 1, so a setting that was never written cannot
    // pass for either answer.
    EXPECT_EQ(settings_.ReadLong("ShowTipOfTheDay", 0, 1, 7), 0);
    TipOfTheDayWindow again(help_.get(), &link_, &host_);
    // A new window reads the setting when it is built, so the box comes up checked with no click.
    EXPECT_EQ(again.GetSwitch().IsChecked(), 1);
    again.OnUnchecked(&again.GetSwitch());
    EXPECT_EQ(settings_.ReadLong("ShowTipOfTheDay", 0, 1, 7), 1);
}

// The switch beside "Show tips at start" is ticked while tips are shown at start.
TEST_F(HelpWindowTest, TheTipSwitchShowsItsTickWhileTipsAreShownAtStart) {
    uitest::ShippedSkins skins;
    for (const std::int32_t shown : {1, 0}) {
        settings_.WriteLong("ShowTipOfTheDay", shown);
        TipOfTheDayWindow tips(help_.get(), &link_, &host_);
        // The drawn tick is the opposite of the checked state: with the setting at 0 the box is
        // checked, as the test above shows, yet no tick may be seen.
        EXPECT_EQ(skins.ShowsTick(tips.GetSwitch(), renderer), shown == 1) << shown;
    }
    core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
    core::TheLanguageDatabase()->LoadAll();
    TipOfTheDayWindow tips(help_.get(), &link_, &host_);
    // The database is gone before the labels are searched, so the window has to take its texts
    // while it is being built and keep them.
    core::DestroyLanguageDatabase();
    const auto text =
        std::find_if(tips.GetChildren().begin(), tips.GetChildren().end(), [](const Widget* child) {
            const auto* label = dynamic_cast<const AnsiText*>(child);
            return label != nullptr && label->GetText() == "Show tips at start";
        });
    EXPECT_NE(text, tips.GetChildren().end());
}

}  // namespace
}  // namespace client
