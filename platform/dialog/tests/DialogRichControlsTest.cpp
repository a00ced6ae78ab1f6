// List views, combo boxes, links, help requests, the input hook, pop-up
// menus and property sheets, driven through the headless backend.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogController.h"
#include "platform/dialog/HeadlessDialogSystem.h"

namespace platform {
namespace {

// Puts dialogs and property sheets through a headless backend and checks both the state that
// results and what reaches their controllers. For the dialog tests a fixture creates and shows one
// dialog; a test then changes it through Dialog, as a program would, or gives it input through the
// system, as a person would. What the dialog reports lands in the vectors of a Recorder, which the
// test compares. The sheet tests run the other way round: steps are queued first and take place
// inside RunPropertySheet, so many expectations sit in the queued calls.
constexpr std::int32_t kList = 10;
constexpr std::int32_t kDropDown = 11;
constexpr std::int32_t kCountry = 12;
constexpr std::int32_t kLink = 13;
constexpr std::int32_t kLabel = 14;

// Records commands and notifications; each can be given behaviour.
struct Recorder : DialogController {
    std::vector<std::pair<std::int32_t, std::uint32_t>> commands;
    std::vector<DialogNotification> notifications;
    // Help requests arrive here and not among the commands, and only once the system has delivered
    // its posted messages.
    std::vector<PostedMessage> posted;
    std::vector<bool> deactivations;
    std::function<void(Dialog&)> onInit;
    std::function<void(Dialog&, std::int32_t)> onCommand;
    // The answer OnCommand gives for every id. With false a command is still recorded but reported
    // as not handled, which leaves the sheet to act on its own Cancel.
    bool handlesCommands = true;

    void OnInit(Dialog& dialog) override {
        // Calling an empty std::function throws, so behaviour that a test has not set is skipped.
        if (onInit) {
            onInit(dialog);
        }
    }
    bool OnCommand(Dialog& dialog, std::int32_t id, std::uint32_t code) override {
        // Recorded before the callback runs, so a callback that ends the dialog still leaves its
        // command in the list.
        commands.emplace_back(id, code);
        if (onCommand) {
            onCommand(dialog, id);
        }
        return handlesCommands;
    }
    bool OnNotify(Dialog&, const DialogNotification& notification) override {
        notifications.push_back(notification);
        return true;
    }
    bool OnPostedMessage(Dialog&, const PostedMessage& message) override {
        posted.push_back(message);
        return true;
    }
    void OnDeactivate(Dialog&, bool toAnotherOfOurs) override { deactivations.push_back(toAnotherOfOurs); }
};

// The controls come in contrasting pairs: one combo box has no styles while the other is editable
// and sorted, and the link and the label are both static texts that differ in the Link style
// alone.
DialogDescription Rich() {
    DialogDescription d;
    d.templateId = 7;
    d.caption = "Rich";
    d.width = 400;
    d.height = 300;
    d.controls = {
        {kList, ControlKind::ListView, {8, 8, 380, 120}, {}, ControlStyle::None},
        {kDropDown, ControlKind::ComboBox, {8, 140, 200, 24}, {}, ControlStyle::None},
        {kCountry,
         ControlKind::ComboBox,
         {8, 170, 200, 24},
         {},
         ControlStyle::Editable | ControlStyle::Sorted},
        {kLink, ControlKind::StaticText, {8, 200, 200, 18}, "http://example.org", ControlStyle::Link},
        {kLabel, ControlKind::StaticText, {8, 220, 200, 18}, "plain", ControlStyle::None},
        {IDOK, ControlKind::DefaultButton, {300, 260, 80, 26}, "OK", ControlStyle::None},
    };
    return d;
}

ListItem Row(std::vector<std::string> cells, std::int32_t image = -1) {
    ListItem item;
    item.cells = std::move(cells);
    item.image = image;
    return item;
}

class DialogRichControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Create, so that a failure reported during creation fails the test too.
        system_.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        dialog_ = system_.Create(Rich(), recorder_);
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use dialog_
        // without checking it.
        ASSERT_NE(dialog_, nullptr);
        dialog_->ShowDialog(true);
    }

    std::vector<std::uint32_t> Codes() const {
        std::vector<std::uint32_t> codes;
        for (const auto& n : recorder_.notifications) {
            codes.push_back(n.code);
        }
        return codes;
    }

    HeadlessDialogSystem system_;
    Recorder recorder_;
    // Declared last and so destroyed first, while the recorder and the system it was created with
    // still exist.
    std::unique_ptr<Dialog> dialog_;
};

TEST_F(DialogRichControlsTest, ListRowsSelectionAndItsNotifications) {
    Dialog& d = *dialog_;
    ASSERT_TRUE(d.AddListColumn(kList, {"Game", 60, TextAlign::Left}));
    ASSERT_TRUE(d.AddListColumn(kList, {"Ends", 80, TextAlign::Left}));
    // The length 5 is needed: built from the literal alone, the string would already end at the
    // NUL and the list's own cutting would go untested.
    EXPECT_EQ(d.AddListItem(kList, Row({"1", std::string("ab\0cd", 5)})), 0);
    // Image index 0 is accepted although the list has been given no pictures.
    EXPECT_EQ(d.AddListItem(kList, Row({"2", "x"}, 0)), 1);
    EXPECT_EQ(d.ListViewOf(kList)->items[0].cells[1], "ab");  // texts end at a NUL
    EXPECT_FALSE(d.SetListItemText(kList, 5, 0, "none"));
    EXPECT_TRUE(d.SetListItemText(kList, 1, 4, "beyond the columns is kept"));
    EXPECT_EQ(d.AddListItem(kDropDown, Row({"wrong kind"})), -1);

    // A program's selection notifies like a person's, once per newly selected row.
    ASSERT_TRUE(d.SelectListItem(kList, 1));
    ASSERT_TRUE(d.SelectListItem(kList, 1));
    EXPECT_EQ(system_.Select(d, kList, 0), InputResult::Done);
    // The list exists but has only rows 0 and 1; a missing row gets the same result as a missing
    // control.
    EXPECT_EQ(system_.Select(d, kList, 2), InputResult::NoSuchControl);
    // Three selections succeed, of rows 1, 1 and 0. The repeat of row 1 and the refused row 2 add
    // nothing, which leaves two notifications.
    ASSERT_EQ(recorder_.notifications.size(), 2u);
    EXPECT_EQ(recorder_.notifications[0].item, 1);
    EXPECT_EQ(recorder_.notifications[1].item, 0);
    // newState is a set of bits, so the selected bit is masked out instead of comparing the whole
    // value.
    EXPECT_NE(recorder_.notifications[1].newState & LVIS_SELECTED, 0u);
    EXPECT_EQ(d.ListSelection(kList), 0);

    EXPECT_EQ(system_.ClickColumn(d, kList, 1), InputResult::Done);
    EXPECT_EQ(system_.ClickColumn(d, kList, 2), InputResult::NoSuchControl);
    EXPECT_EQ(recorder_.notifications.back().code, LVN_COLUMNCLICK);
    // The clicked column's index travels in subItem; the refused click on column 2 has left no
    // later notification.
    EXPECT_EQ(recorder_.notifications.back().subItem, 1);

    ASSERT_TRUE(d.DeleteAllListItems(kList));
    EXPECT_EQ(d.ListSelection(kList), -1);
    EXPECT_TRUE(d.ListViewOf(kList)->items.empty());
    // Deleting the rows clears the selection but keeps both columns, so the list can be filled
    // again without setting it up anew.
    EXPECT_EQ(d.ListViewOf(kList)->columns.size(), 2u);
}

TEST_F(DialogRichControlsTest, ListIconsAndColoursAreChecked) {
    Dialog& d = *dialog_;
    const Picture good{16, 16, std::vector<std::uint8_t>(16 * 16 * 3, 9)};
    const Picture bad{16, 16, std::vector<std::uint8_t>(5)};
    // A 16 by 16 picture needs 16 * 16 * 3 = 768 bytes and the bad one has 5. One bad picture
    // refuses the whole set: the good one before it is not kept either.
    EXPECT_FALSE(d.SetListImages(kList, {good, bad}));
    EXPECT_EQ(d.ListViewOf(kList)->images, nullptr);
    ASSERT_TRUE(d.SetListImages(kList, {good}));
    ASSERT_EQ(d.AddListItem(kList, Row({"a"}, 0)), 0);
    ASSERT_TRUE(d.SetListItemColours(kList, 0, Colour{0, 0, 0}, Colour{210, 255, 210}));
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments.
    EXPECT_EQ(d.ListViewOf(kList)->items[0].background, (Colour{210, 255, 210}));
    // Row 1 does not exist, and giving no colours at all does not make the call succeed.
    EXPECT_FALSE(d.SetListItemColours(kList, 1, std::nullopt, std::nullopt));
}

TEST_F(DialogRichControlsTest, SortedEditableComboBox) {
    Dialog& d = *dialog_;
    EXPECT_EQ(d.AddComboItem(kCountry, "Germany"), 0);
    EXPECT_EQ(d.AddComboItem(kCountry, "austria"), 0);  // case ignored: before Germany
    ASSERT_TRUE(d.SetComboSelection(kCountry, 1));
    EXPECT_EQ(d.Text(kCountry), "Germany");
    // Chile sorts between austria at 0 and Germany at 1, so it takes index 1 and pushes Germany,
    // the selected entry, on to 2.
    EXPECT_EQ(d.AddComboItem(kCountry, "Chile"), 1);
    EXPECT_EQ(d.ComboSelection(kCountry), 2);  // the selection stays with its entry
    // The prefix search ignores case as the sorting does, and gives the entry's index after all
    // the insertions.
    EXPECT_EQ(d.FindComboPrefix(kCountry, "GER"), 2);
    EXPECT_EQ(d.FindComboPrefix(kCountry, "Gre"), -1);

    // Typing leaves no entry chosen and keeps the typed text.
    EXPECT_EQ(system_.Type(d, kCountry, "Atlantis"), InputResult::Done);
    EXPECT_EQ(d.ComboSelection(kCountry), -1);
    EXPECT_EQ(d.Text(kCountry), "Atlantis");
    // In an editable box, selecting -1 takes away the chosen entry only; the text in the field
    // stays.
    ASSERT_TRUE(d.SetComboSelection(kCountry, -1));
    EXPECT_EQ(d.Text(kCountry), "Atlantis");
    EXPECT_EQ(system_.Select(d, kCountry, 0), InputResult::Done);
    EXPECT_EQ(d.Text(kCountry), "austria");
    // One command for the typing and one for the person's selection. The two calls of
    // SetComboSelection, with 1 and with -1, have sent nothing.
    const std::vector<std::pair<std::int32_t, std::uint32_t>> commands = {{kCountry, CBN_EDITCHANGE},
                                                                          {kCountry, CBN_SELCHANGE}};
    EXPECT_EQ(recorder_.commands, commands);
}

TEST_F(DialogRichControlsTest, DropDownListTakesNoTyping) {
    Dialog& d = *dialog_;
    for (const char* entry : {"Low", "High", "Medium"}) {
        d.AddComboItem(kDropDown, entry);
    }
    EXPECT_EQ(d.ComboOf(kDropDown)->items[2], "Medium");  // unsorted: in the order added
    // This box lacks the Editable style, so typing fails because of the kind of control and not
    // because no entry matches.
    EXPECT_EQ(system_.Type(d, kDropDown, "Huge"), InputResult::WrongKind);
    // Three entries have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(d.SetComboSelection(kDropDown, 3));
    ASSERT_TRUE(d.SetComboSelection(kDropDown, 1));
    EXPECT_EQ(d.Text(kDropDown), "High");
    EXPECT_TRUE(recorder_.commands.empty());  // a program's selection sends nothing
    // Unlike selecting -1 in the editable box, a reset also empties the text.
    ASSERT_TRUE(d.ResetCombo(kDropDown));
    EXPECT_EQ(d.ComboSelection(kDropDown), -1);
    EXPECT_EQ(d.Text(kDropDown), "");
}

TEST_F(DialogRichControlsTest, LinksClickHelpPostsAndTheHookSeesPresses) {
    Dialog& d = *dialog_;
    std::vector<std::uint32_t> presses;
    system_.SetInputHook([&](std::uint32_t message) { presses.push_back(message); });
    EXPECT_EQ(system_.Click(d, kLink), InputResult::Done);
    EXPECT_EQ(system_.Click(d, kLabel), InputResult::WrongKind);
    EXPECT_EQ(recorder_.commands, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{kLink, BN_CLICKED}}));
    // Only the first message is fixed; how many the hook sees for a click is left open.
    EXPECT_FALSE(presses.empty());
    EXPECT_EQ(presses.front(), WM_LBUTTONDOWN);

    // The negative x, as on a screen left of the main one, shows that the sign survives packing
    // both coordinates into one lParam.
    EXPECT_EQ(system_.Help(d, kCountry, -20, 700), InputResult::Done);
    EXPECT_EQ(system_.Help(d, 999), InputResult::NoSuchControl);
    // Help only posts its message, so the system must run before the controller sees it. The limit
    // of one second turns a lost message into a failed assertion instead of a hang.
    system_.PumpUntil([&] { return !recorder_.posted.empty(); }, std::chrono::seconds(1));
    ASSERT_EQ(recorder_.posted.size(), 1u);
    EXPECT_EQ(recorder_.posted[0].message, WM_HELP);
    EXPECT_EQ(recorder_.posted[0].wParam, static_cast<std::uint64_t>(kCountry));
    std::int32_t x = 0;
    std::int32_t y = 0;
    UnpackScreenPoint(recorder_.posted[0].lParam, x, y);
    EXPECT_EQ(x, -20);
    EXPECT_EQ(y, 700);

    system_.Deactivate(d, false);
    EXPECT_EQ(recorder_.deactivations, std::vector<bool>{false});
}

TEST_F(DialogRichControlsTest, PopupMenusAnswerAsScripted) {
    const std::vector<MenuItem> items = {
        {1, "Open", true, false}, {0, "", true, false}, {2, "Off", false, false}};
    // The answer must be set before the menu opens, because PopupMenu returns with the choice
    // already made. The answer is an item's id, not its position.
    system_.AnswerMenu(1);
    EXPECT_EQ(system_.PopupMenu(dialog_.get(), items, 10, 20), 1);
    std::vector<std::string> failures;
    // The next two calls are meant to fail, so failures are collected from here on; the fixture's
    // handler would fail the test.
    system_.SetFailureHandler([&](const std::string& failure) { failures.push_back(failure); });
    system_.AnswerMenu(2);  // disabled
    // The disabled choice is reported and gives 0. It also uses up the scripted answer, so the
    // following call finds none and reports a second failure.
    EXPECT_EQ(system_.PopupMenu(dialog_.get(), items, 10, 20), 0);
    EXPECT_EQ(system_.PopupMenu(dialog_.get(), items, 10, 20), 0);  // unscripted
    EXPECT_EQ(failures.size(), 2u);
    // The texts are joined with a bar, and the middle item's empty text leaves two bars side by
    // side.
    EXPECT_EQ(system_.EventsOf(HeadlessEventKind::PopupMenu).front().text, "Open||Off");
}

// A sheet with two pages, each recording what reaches it.
class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        for (int i = 0; i < 2; ++i) {
            DialogDescription page;
            page.templateId = 109 + i;
            // The pages are 200 and 240 wide, so a sheet sized by its first page would show up as
            // too narrow.
            page.width = 200 + 40 * i;
            page.height = 120;
            page.controls = {{1000 + i, ControlKind::Button, {10, 10, 80, 24}, "Act", ControlStyle::None}};
            description_.pages.push_back({page, "Page " + std::to_string(i), &pages_[i]});
            // The index is captured by value because the callback runs long after the loop
            // variable is gone.
            pages_[i].onInit = [this, i](Dialog& dialog) { made_[i] = &dialog; };
        }
        description_.caption = "Empire";
        description_.frame = &frame_;
        frame_.handlesCommands = false;  // it only looks, as a subclassed window procedure may
    }

    HeadlessDialogSystem system_;
    PropertySheetDescription description_;
    Recorder pages_[2];
    Recorder frame_;
    // Filled in by each page's OnInit; null means that the page has not been made yet.
    Dialog* made_[2] = {nullptr, nullptr};
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndResetWhenTheSheetCloses) {
    std::int32_t secondBefore = -1;
    system_
        .QueueCall([&](Dialog& active) {
            EXPECT_EQ(&active, made_[0]);
            EXPECT_EQ(made_[1], nullptr);
            // Inside a lambda a failed assertion leaves only that lambda; the queued steps after
            // it still run.
            ASSERT_NE(active.Owner(), nullptr);
            EXPECT_TRUE(active.IsChild());
            EXPECT_EQ(active.Owner()->Caption(), "Empire");
            EXPECT_EQ(active.Bounds().x, kSheetMargin);
            // The sheet is as wide as the widest page and its margins.
            EXPECT_EQ(active.Owner()->Bounds().width, 240 + 2 * kSheetMargin);
        })
        .QueueClick(1000)
        .QueueSelectOwner(kSheetTabsId, 1)
        .QueueCall([&](Dialog& active) {
            EXPECT_EQ(&active, made_[1]);
            EXPECT_FALSE(made_[0]->IsDialogVisible());
            // Counted before the sheet closes, because closing sends this page its PSN_RESET and
            // the count would then be 1.
            secondBefore = static_cast<std::int32_t>(pages_[1].notifications.size());
        })
        .QueueSelectOwner(kSheetTabsId, 0)
        .QueueEscape();  // Esc on a page closes the sheet
    EXPECT_EQ(system_.RunPropertySheet(description_), IDCANCEL);

    EXPECT_EQ(pages_[0].commands, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{1000, BN_CLICKED}}));
    for (const Recorder& page : pages_) {
        // Both pages are told of the closing, though only the first is showing at that moment.
        ASSERT_EQ(page.notifications.size(), 1u);
        EXPECT_EQ(page.notifications[0].code, PSN_RESET);
    }
    EXPECT_EQ(secondBefore, 0);
    // The frame saw the sheet's Cancel before the sheet closed itself.
    EXPECT_EQ(frame_.commands, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(PropertySheetTest, TheFrameSeesTheSheetsMessagesFirstAndPagesFollowTheSheetsState) {
    // The frame now claims each command as handled, so it has to end the sheet on OK itself. The
    // value it gives to End is what RunPropertySheet returns.
    frame_.handlesCommands = true;
    frame_.onCommand = [](Dialog& sheet, std::int32_t id) {
        if (id == IDOK) {
            sheet.End(IDOK);
        }
    };
    system_
        .QueueCall([&](Dialog& page) {
            // Disabling the sheet is enough to make its page refuse input; the page itself is not
            // touched.
            page.Owner()->EnableDialog(false);
            EXPECT_EQ(system_.Click(page, 1000), InputResult::DialogInactive);
            page.Owner()->EnableDialog(true);
            EXPECT_EQ(system_.Help(*page.Owner(), IDCANCEL), InputResult::Done);
        })
        .QueueWaitUntil([&](Dialog&) { return !frame_.posted.empty(); })
        .QueueClickOwner(IDOK);
    EXPECT_EQ(system_.RunPropertySheet(description_), IDOK);
    // Help is posted, so the queue waits for it to arrive before clicking OK; otherwise the sheet
    // could close first.
    ASSERT_EQ(frame_.posted.size(), 1u);
    EXPECT_EQ(frame_.posted[0].message, WM_HELP);
    // The click refused while the sheet was disabled was dropped, not held back until it was
    // enabled again.
    EXPECT_TRUE(pages_[0].commands.empty());
    // A sheet without pages is no sheet.
    EXPECT_EQ(system_.RunPropertySheet(PropertySheetDescription{}), kDialogFailed);
}

}  // namespace
}  // namespace platform
