// The class list window drawn for real on the GL backend: its frame, the
// open groups' headers and bodies, one selected option and the scroll bar,
// checked at a few telling pixels and saved as a PNG; and the shipped groups,
// whose captions and names fit the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "client/world/tests/WorldToolkitDisplayFixture.h"
#include "tests/support/TempDir.h"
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

// Every group of the shipped class file open: each caption fits its header
// and each entry the window, so that nothing a player reads is cut.
TEST_F(ClassListDisplayTest, TheShippedCaptionsAndNamesFitTheWindow) {
    std::filesystem::copy_file(testsupport::SourceDir() / "assets" / "client.MAL",
                               world.path() / "Assets" / "client.MAL",
                               std::filesystem::copy_options::overwrite_existing);
    theatre = world.Make();
    ASSERT_TRUE(theatre->IsReady());
    client::AgentClassListWindow window(kScreenHeight - 40, theatre.get());
    window.SetOffset(0, 0);
    for (std::int32_t group = 1; group < client::AgentClassList::kOptionsGroup; ++group) {
        window.List().ToggleGroup(group);
    }
    while (window.List().Animate(1.0f)) {
    }
    window.LayoutEntries();
    manager->AddChild(&window);
    const auto draw = [&] { display->Rectangle(0, 0, kScreenWidth, kScreenHeight, kGround); };
    DisplayTestHarness::SaveTestPng(DrawFrames(draw));
    // The first two closed, so that the picture shows the last two whole.
    for (std::int32_t group : {0, 1}) {
        window.List().ToggleGroup(group);
    }
    while (window.List().Animate(1.0f)) {
    }
    window.LayoutEntries();
    DisplayTestHarness::SaveTestPng(DrawFrames(draw), "lower");
    manager->RemoveChild(&window);

    const std::int32_t inside = window.GetScrollView().GetWidth();
    for (std::int32_t group = 0; group < client::AgentClassList::kOptionsGroup; ++group) {
        const client::Button* header = window.Header(group);
        ASSERT_NE(header, nullptr);
        const std::string& caption = window.GroupCaptions()[static_cast<std::size_t>(group)];
        EXPECT_LE(4 + header->GetCaptionWidth(), header->GetWidth()) << caption;
        for (std::int32_t row = 0; window.Row(group, row) != nullptr; ++row) {
            EXPECT_LE(window.Row(group, row)->GetWidth(), inside) << caption << " row " << row;
        }
    }
}

}  // namespace
