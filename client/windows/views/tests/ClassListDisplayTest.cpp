// The class list window drawn for real on the GL backend: its frame, the
// open groups' headers and bodies, one selected option and the scroll bar,
// checked at a few telling pixels and saved as a PNG.

#include <gtest/gtest.h>

#include <memory>

#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "client/world/tests/WorldToolkitDisplayFixture.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

constexpr std::uint32_t kGround = 0xFF101822u;

class ClassListDisplayTest : public worldtest::WorldToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay({"ChatWindow.png", "UI.png", "OnlineStatus.png", "ui_factory.png"});
        if (HasFatalFailure()) {
            return;
        }
        StartWorld();
    }
};

TEST_F(ClassListDisplayTest, OpenGroupsWithASelectedOptionAndTheScrollBar) {
    client::AgentClassListWindow window(kScreenHeight - 40, theatre.get());
    window.SetOffset(0, 0);
    // The second group and the options open; an option picked.
    for (std::int32_t group : {1, client::AgentClassList::kOptionsGroup}) {
        window.List().ToggleGroup(group);
    }
    while (window.List().Animate(1.0f)) {
    }
    window.LayoutEntries();
    window.OnUnchecked(window.Row(client::AgentClassList::kOptionsGroup, 6));
    manager->AddChild(&window);
    const Picture picture =
        DrawFrames([&] { display->Rectangle(0, 0, kScreenWidth, kScreenHeight, kGround); });
    manager->RemoveChild(&window);
    DisplayTestHarness::SaveTestPng(picture);

    EXPECT_EQ(window.GetDisplayMode().mode, 5);
    EXPECT_TRUE(window.GetScrollBar().IsVisible());
    // The window's frame covers the ground at its left edge; the ground stays dark beside it.
    const Rgb frame = Channels(picture.At(1, window.GetHeight() / 2));
    const Rgb ground = Channels(picture.At(window.GetWidth() + 20, window.GetHeight() / 2));
    EXPECT_NE(frame.r + frame.g + frame.b, ground.r + ground.g + ground.b);
    EXPECT_LT(ground.r + ground.g + ground.b, 100);
}

}  // namespace
