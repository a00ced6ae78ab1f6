// A dialog's menu bar, list boxes and a resizable dialog with a minimum size,
// on the scripted backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/dialog/tests/DialogFixtures.h"

namespace platform {
namespace {

constexpr std::int32_t kExitItem = 40001;
constexpr std::int32_t kOnTopItem = 40004;
constexpr std::int32_t kGreyItem = 40005;
constexpr std::int32_t kLines = 1010;

// Places its list over the whole client area, as a chat window does.
struct SizingController : testing::TestController {
    std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
    void OnSize(Dialog& dialog, std::int32_t width, std::int32_t height) override {
        sizes.emplace_back(width, height);
        dialog.SetControlRect(kLines, {0, 0, width, height});
    }
};

DialogDescription MenuListDescription() {
    DialogDescription d;
    d.templateId = 104;
    d.caption = "Monitor";
    d.width = 280;
    d.height = 150;
    d.style = DialogStyle::Resizable;
    d.minWidth = 300;  // wider than made: grown to it
    d.minHeight = 100;
    d.controls = {{kLines, ControlKind::ListBox, {0, 0, 280, 150}, "", ControlStyle::None}};
    d.menuBar = {
        {"File", {{kExitItem, "Exit"}}},
        {"Window", {{kOnTopItem, "Keep on top", true, true, true}, {}, {kGreyItem, "Later", false}}},
    };
    return d;
}

class DialogMenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = system.Create(MenuListDescription(), controller);
        ASSERT_TRUE(dialog);
        dialog->ShowDialog(true);
    }
    std::vector<HeadlessEvent> Events(HeadlessEventKind kind) const { return system.EventsOf(kind); }

    HeadlessDialogSystem system;
    SizingController controller;
    std::unique_ptr<Dialog> dialog;
};

TEST_F(DialogMenuBarTest, MenuItemsAreCommandsAndCheckMarksFollowTheProgram) {
    const struct {
        std::int32_t id;
        InputResult result;
    } cases[] = {
        {kExitItem, InputResult::Done},      {kOnTopItem, InputResult::Done},
        {kGreyItem, InputResult::Disabled},  {0, InputResult::NoSuchControl},  // a separator is no item
        {12345, InputResult::NoSuchControl},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(system.ChooseMenu(*dialog, c.id), c.result) << c.id;
    }
    // A menu command carries code 0, as a Windows menu sends it.
    EXPECT_EQ(controller.commands,
              (std::vector<std::pair<std::int32_t, std::uint32_t>>{{kExitItem, 0}, {kOnTopItem, 0}}));
    // Choosing does not tick: the program says what the mark shows.
    EXPECT_TRUE(dialog->FindMenuItem(kOnTopItem)->checked);
    EXPECT_TRUE(dialog->CheckMenuItem(kOnTopItem, false));
    EXPECT_TRUE(dialog->CheckMenuItem(kExitItem, true));
    EXPECT_FALSE(dialog->CheckMenuItem(4711, true));
    EXPECT_FALSE(dialog->FindMenuItem(kOnTopItem)->checked);
    const std::vector<HeadlessEvent> set = Events(HeadlessEventKind::MenuSet);
    ASSERT_EQ(set.size(), 2U);
    EXPECT_EQ(set[0].text, "");
    EXPECT_EQ(set[1].text, std::to_string(kExitItem));

    EXPECT_TRUE(dialog->EnableMenuItem(kGreyItem, true));
    EXPECT_EQ(system.ChooseMenu(*dialog, kGreyItem), InputResult::Done);
    dialog->ShowDialog(false);
    EXPECT_EQ(system.ChooseMenu(*dialog, kExitItem), InputResult::DialogInactive);
}

TEST_F(DialogMenuBarTest, AListBoxKeepsItsLinesAndReportsAPick) {
    EXPECT_EQ(dialog->AddListBoxItem(kLines, "first"), 0);
    EXPECT_EQ(dialog->AddListBoxItem(kLines, std::string("second\0hidden", 13)), 1);
    EXPECT_TRUE(dialog->SetListBoxSelection(kLines, 1));
    EXPECT_EQ(dialog->Text(kLines), "");  // a list box's text is not its selection
    EXPECT_EQ(system.Select(*dialog, kLines, 0), InputResult::Done);
    EXPECT_EQ(system.Select(*dialog, kLines, 2), InputResult::NoSuchControl);
    EXPECT_EQ(dialog->ListBoxSelection(kLines), 0);
    EXPECT_EQ(dialog->ComboOf(kLines)->items, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(controller.commands,
              (std::vector<std::pair<std::int32_t, std::uint32_t>>{{kLines, LBN_SELCHANGE}}));
    // It holds more lines than a combo box, and no more than its bound.
    for (std::size_t i = 2; i < kMaxListBoxItems; ++i) {
        ASSERT_GE(dialog->AddListBoxItem(kLines, "x"), 0) << i;
    }
    EXPECT_EQ(dialog->AddListBoxItem(kLines, "one too many"), -1);
}

TEST_F(DialogMenuBarTest, AResizableDialogKeepsItsMinimumAndTheControllerPlacesTheControls) {
    // Made smaller than its minimum: grown to it.
    EXPECT_EQ(dialog->Bounds().width, 300);
    EXPECT_EQ(dialog->Bounds().height, 150);
    const struct {
        std::int32_t width;
        std::int32_t height;
        std::int32_t shownWidth;
        std::int32_t shownHeight;
    } cases[] = {
        {500, 400, 500, 400},
        {100, 40, 300, 100},  // below the minimum: held there
        {-5, 100000, 300, kMaxDialogExtent},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(system.Resize(*dialog, c.width, c.height), InputResult::Done);
        EXPECT_EQ(dialog->Bounds().width, c.shownWidth) << c.width;
        EXPECT_EQ(dialog->Bounds().height, c.shownHeight) << c.height;
        EXPECT_EQ(dialog->Control(kLines)->description.rect, (Rect{0, 0, c.shownWidth, c.shownHeight}));
    }
    EXPECT_EQ(controller.sizes, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                    {500, 400}, {300, 100}, {300, kMaxDialogExtent}}));
    // The same size again tells the controller nothing.
    EXPECT_EQ(system.Resize(*dialog, 300, kMaxDialogExtent), InputResult::Done);
    EXPECT_EQ(controller.sizes.size(), 3U);
    // The program's own resize is held to the minimum too.
    EXPECT_TRUE(dialog->Resize(320, 90));
    EXPECT_EQ(dialog->Bounds().height, 100);
    EXPECT_FALSE(dialog->SetControlRect(kLines, {0, 0, -1, 10}));
    EXPECT_FALSE(dialog->SetControlRect(999, {0, 0, 1, 1}));
    EXPECT_FALSE(Events(HeadlessEventKind::ControlMoved).empty());

    // A dialog without a sizing frame keeps its size.
    testing::TestController plain;
    auto fixed = system.Create(testing::OkCancelDescription(), plain);
    fixed->ShowDialog(true);
    EXPECT_EQ(system.Resize(*fixed, 400, 400), InputResult::WrongKind);
    EXPECT_FALSE(fixed->Resize(400, 400));
    EXPECT_EQ(fixed->Bounds().width, 200);
}

TEST(DialogMenuBarCheck, AMenuBarOrMinimumOutOfRangeIsRefused) {
    DialogDescription tooMany = MenuListDescription();
    tooMany.menuBar.resize(kMaxMenuBarEntries + 1);
    EXPECT_EQ(CheckDescription(tooMany).error, DescriptionError::BadMenu);
    DialogDescription longItems = MenuListDescription();
    longItems.menuBar[0].items.resize(kMaxMenuItems + 1);
    EXPECT_EQ(CheckDescription(longItems).error, DescriptionError::BadMenu);
    DialogDescription badMinimum = MenuListDescription();
    badMinimum.minHeight = -1;
    EXPECT_EQ(CheckDescription(badMinimum).error, DescriptionError::BadMinimumSize);
    EXPECT_TRUE(CheckDescription(MenuListDescription()));
}

}  // namespace
}  // namespace platform
