// The dialog state and input rules, seen through the headless backend.
#include "platform/dialog/Dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/dialog/tests/DialogFixtures.h"

namespace platform {
namespace {

using testing::LogOnDescription;
using testing::TestController;

// Checks how a dialog keeps its state and which input it accepts. The fixture creates and shows a
// log-on dialog with a recording controller, and reported failures fail the test. Calls on the
// dialog stand for the program and calls on the system for a person at the screen; many tests
// compare the controller's commands to show that only the latter notify. Tests that need another
// description or controller create a second dialog on the same system.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        dialog = system.Create(LogOnDescription(), controller);
        ASSERT_NE(dialog, nullptr);
        dialog->ShowDialog(true);
    }

    HeadlessDialogSystem system;
    TestController controller;
    std::unique_ptr<Dialog> dialog;
};

TEST_F(DialogTest, DescriptionsThatDoNotCheckOutMakeNoDialog) {
    struct Case {
        const char* name;
        // Spoils one thing in a description that otherwise makes a dialog, so the error found
        // tells which check gave it. The lambdas in the table capture nothing and therefore
        // convert to this plain function pointer.
        void (*spoil)(DialogDescription&);
        DescriptionError error;
    };
    const Case cases[] = {
        {"zero width", [](DialogDescription& d) { d.width = 0; }, DescriptionError::BadSize},
        {"huge height", [](DialogDescription& d) { d.height = kMaxDialogExtent + 1; },
         DescriptionError::BadSize},
        {"negative control size", [](DialogDescription& d) { d.controls[3].rect.width = -1; },
         DescriptionError::BadRect},
        {"unknown kind", [](DialogDescription& d) { d.controls[2].kind = static_cast<ControlKind>(99); },
         DescriptionError::UnknownKind},
        {"unknown control style",
         [](DialogDescription& d) { d.controls[1].style = static_cast<ControlStyle>(1u << 20); },
         DescriptionError::UnknownStyle},
        {"unknown dialog style", [](DialogDescription& d) { d.style = static_cast<DialogStyle>(1u << 9); },
         DescriptionError::UnknownStyle},
        {"long control text",
         [](DialogDescription& d) { d.controls[0].text.assign(kMaxTextLength + 1, 'x'); },
         DescriptionError::TextTooLong},
        {"too many controls", [](DialogDescription& d) { d.controls.resize(kMaxControls + 1); },
         DescriptionError::TooManyControls},
    };
    for (const Case& c : cases) {
        // A fresh description for each case, so that the damage of one does not carry over to the
        // next.
        DialogDescription description = LogOnDescription();
        c.spoil(description);
        EXPECT_EQ(CheckDescription(description).error, c.error) << c.name;
        TestController other;
        // The same refusal takes two forms: no dialog from Create, and kDialogFailed as the result
        // of RunModal.
        EXPECT_EQ(system.Create(description, other), nullptr) << c.name;
        EXPECT_EQ(system.RunModal(description, other), kDialogFailed) << c.name;
    }
}

TEST_F(DialogTest, TextsEndAtNulAndAtTheLimit) {
    // The explicit length carries the NUL and what follows it into the string, so the cut is made
    // by SetText.
    EXPECT_TRUE(dialog->SetText(100, std::string("ab\0cd", 5)));
    EXPECT_EQ(dialog->Text(100), "ab");
    // A text that is too long is shortened and the call succeeds, while a description with a text
    // one character over the limit is refused.
    EXPECT_TRUE(dialog->SetText(1109, std::string(kMaxTextLength + 100, 'x')));
    EXPECT_EQ(dialog->Text(1109).size(), kMaxTextLength);
    dialog->SetCaption(std::string("Kesk\0junk", 9));
    EXPECT_EQ(dialog->Caption(), "Kesk");

    EXPECT_FALSE(dialog->SetText(4242, "nowhere"));
    // A missing control reads as an empty text, so only the result of SetText tells the two apart.
    EXPECT_EQ(dialog->Text(4242), "");
}

TEST_F(DialogTest, ClicksToggleCheckBoxesAndRadiosKeepTheirRun) {
    EXPECT_EQ(system.Click(*dialog, 1009), InputResult::Done);
    EXPECT_EQ(dialog->Check(1009), CheckState::Checked);
    EXPECT_EQ(system.Click(*dialog, 1009), InputResult::Done);
    EXPECT_EQ(dialog->Check(1009), CheckState::Unchecked);

    // A click leads from the third state to Checked, and from there the box would go on toggling
    // between two states.
    ASSERT_TRUE(dialog->SetCheck(1009, CheckState::Indeterminate));
    system.Click(*dialog, 1009);
    EXPECT_EQ(dialog->Check(1009), CheckState::Checked);

    // 1205 belongs to another run than 1202 and 1203. Checking 1203 therefore clears 1202 but
    // leaves 1205 as it was.
    system.Click(*dialog, 1205);
    system.Click(*dialog, 1202);
    system.Click(*dialog, 1203);
    EXPECT_EQ(dialog->Check(1202), CheckState::Unchecked);
    EXPECT_EQ(dialog->Check(1203), CheckState::Checked);
    // A static between two runs of radios splits them into two groups.
    EXPECT_EQ(dialog->Check(1205), CheckState::Checked);
    // Clicking a checked radio leaves it checked.
    system.Click(*dialog, 1203);
    EXPECT_EQ(dialog->Check(1203), CheckState::Checked);

    EXPECT_FALSE(dialog->SetCheck(1024, CheckState::Checked));
    // All seven clicks are listed, including the last one on 1203, which changed nothing. The
    // calls of SetCheck have sent no command.
    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected = {
        {1009, BN_CLICKED}, {1009, BN_CLICKED}, {1009, BN_CLICKED}, {1205, BN_CLICKED},
        {1202, BN_CLICKED}, {1203, BN_CLICKED}, {1203, BN_CLICKED},
    };
    EXPECT_EQ(controller.commands, expected);
}

TEST_F(DialogTest, InputThatAPersonCouldNotGiveIsRefused) {
    struct Case {
        // True types an "x" into the control, false clicks it.
        bool type;
        std::int32_t id;
        InputResult result;
    };
    // Each control is refused for a reason of its own. A control that exists but cannot take the
    // action, such as the progress bar 1014 when clicked, gives WrongKind, while an id that is not
    // in the dialog gives NoSuchControl.
    const Case cases[] = {
        {false, 1010, InputResult::Disabled},      {true, 1300, InputResult::ReadOnly},
        {false, 1301, InputResult::Hidden},        {true, 1024, InputResult::WrongKind},
        {false, 100, InputResult::WrongKind},      {false, 1014, InputResult::WrongKind},
        {false, 4242, InputResult::NoSuchControl},
    };
    for (const Case& c : cases) {
        const InputResult result = c.type ? system.Type(*dialog, c.id, "x") : system.Click(*dialog, c.id);
        EXPECT_EQ(result, c.result) << c.id;
    }
    EXPECT_EQ(dialog->Text(1300), "fixed");

    // 1024 and 1109 accept input in other tests, so these refusals come from the dialog as a
    // whole. It is enabled again before it is hidden, which tests each cause by itself.
    dialog->EnableDialog(false);
    EXPECT_EQ(system.Click(*dialog, 1024), InputResult::DialogInactive);
    EXPECT_EQ(system.Close(*dialog), InputResult::DialogInactive);
    dialog->EnableDialog(true);
    dialog->ShowDialog(false);
    EXPECT_EQ(system.Type(*dialog, 1109, "x"), InputResult::DialogInactive);

    // A refusal must stay without effect on the controller; even the refused Close has not turned
    // into an IDCANCEL.
    EXPECT_TRUE(controller.commands.empty());
}

TEST_F(DialogTest, TypingNotifiesOnceAndOnlyWhenTheTextChanges) {
    EXPECT_EQ(system.Type(*dialog, 1109, "4711"), InputResult::Done);
    // Typing the text that is already there succeeds as input but sends no second EN_CHANGE.
    EXPECT_EQ(system.Type(*dialog, 1109, "4711"), InputResult::Done);
    dialog->SetText(1109, "program");
    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected = {{1109, EN_CHANGE}};
    EXPECT_EQ(controller.commands, expected);
    EXPECT_EQ(dialog->FocusedId(), 1109);
    // Only the program's texts count as set.
    EXPECT_EQ(system.TextsSet(1109), std::vector<std::string>{"program"});
}

TEST_F(DialogTest, EnterEscapeAndTheCloseBoxBecomeCommands) {
    system.Enter(*dialog);
    system.Escape(*dialog);
    system.Close(*dialog);
    // Returning true claims the close, so this time no IDCANCEL follows. OnClose is still asked,
    // which makes two closes but only one command from them.
    controller.onClose = [](Dialog&) { return true; };
    system.Close(*dialog);
    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected = {
        {1024, BN_CLICKED}, {IDCANCEL, BN_CLICKED}, {IDCANCEL, BN_CLICKED}};
    EXPECT_EQ(controller.commands, expected);
    EXPECT_EQ(controller.closes, 2);

    // Esc is refused while the Cancel button (id 2) is disabled; a disabled
    // default button takes no Enter either.
    controller.commands.clear();
    dialog->Enable(IDCANCEL, false);
    dialog->Enable(1024, false);
    EXPECT_EQ(system.Escape(*dialog), InputResult::Disabled);
    EXPECT_EQ(system.Enter(*dialog), InputResult::Disabled);
    EXPECT_TRUE(controller.commands.empty());

    // Without a default button Enter is IDOK.
    TestController other;
    auto description = testing::OkCancelDescription();
    // The first control is the default button; as an ordinary button it no longer answers Enter,
    // and IDOK has to come from the dialog itself.
    description.controls[0].kind = ControlKind::Button;
    auto noDefault = system.Create(description, other);
    noDefault->ShowDialog(true);
    system.Enter(*noDefault);
    ASSERT_EQ(other.commands.size(), 1u);
    EXPECT_EQ(other.commands[0].first, IDOK);
}

TEST_F(DialogTest, FocusStartsOnTheFirstInputControlAndSkipsWhatCannotTakeIt) {
    EXPECT_EQ(dialog->FocusedId(), 1109);
    EXPECT_FALSE(dialog->SetFocus(100));
    // 1010 is disabled and 1301 is hidden, the same two states that make a click on them fail.
    EXPECT_FALSE(dialog->SetFocus(1010));
    EXPECT_FALSE(dialog->SetFocus(1301));
    EXPECT_TRUE(dialog->SetFocus(1003));
    EXPECT_EQ(dialog->FocusedId(), 1003);

    // A controller's choice in OnInit wins over the default.
    TestController other;
    // Set before Create because OnInit runs during creation: the second dialog is never shown, yet
    // its focus is already on 1024.
    other.onInit = [](Dialog& d) { d.SetFocus(1024); };
    auto second = system.Create(LogOnDescription(), other);
    EXPECT_EQ(second->FocusedId(), 1024);
}

TEST_F(DialogTest, ProgressPositionsStayInTheRange) {
    ASSERT_TRUE(dialog->Progress(1014));
    EXPECT_EQ(dialog->Progress(1014)->maximum, 100);
    // Positions outside the range are moved to the nearer end, 150 to 100 and -5 to 0, instead of
    // being refused.
    dialog->SetProgressPosition(1014, 150);
    EXPECT_EQ(dialog->Progress(1014)->position, 100);
    dialog->SetProgressPosition(1014, -5);
    EXPECT_EQ(dialog->Progress(1014)->position, 0);

    ASSERT_TRUE(dialog->SetProgressRange(1014, 0, 1000));
    dialog->SetProgressPosition(1014, 800);
    // Narrowing the range also moves the position: 800 fits 0 to 1000, but with a maximum of 10 it
    // becomes 10.
    ASSERT_TRUE(dialog->SetProgressRange(1014, 0, 10));
    EXPECT_EQ(dialog->Progress(1014)->position, 10);

    // A range needs a maximum above its minimum, so 5 to 5 is refused and the range 0 to 10 stays.
    EXPECT_FALSE(dialog->SetProgressRange(1014, 5, 5));
    EXPECT_FALSE(dialog->SetProgressPosition(1109, 1));
    EXPECT_FALSE(dialog->Progress(1109));

    const auto events = system.EventsOf(HeadlessEventKind::ProgressSet);
    ASSERT_FALSE(events.empty());
    // The change of range is logged as well, with the position already moved into it: 10 of 10 and
    // not 800 of 10.
    EXPECT_EQ(events.back().value, 10);
    EXPECT_EQ(events.back().maximum, 10);
}

TEST_F(DialogTest, CentreStyleCentresOnTheFirstShowing) {
    auto description = testing::OkCancelDescription();
    description.style = DialogStyle::Centre | DialogStyle::KeepOnTop;
    // An odd width leaves an odd remainder, so the rounding is tested too: (1024 - 301) / 2 is 361
    // in whole numbers, and the height gives (768 - 80) / 2 = 344.
    description.width = 301;
    TestController other;
    auto centred = system.Create(description, other);
    EXPECT_TRUE(centred->KeepOnTop());
    // Until it is shown the dialog stays at the origin, so creating it alone does not centre it.
    EXPECT_EQ(centred->Bounds(), (Rect{0, 0, 301, 80}));
    centred->ShowDialog(true);
    EXPECT_EQ(centred->Bounds(), (Rect{(1024 - 301) / 2, (768 - 80) / 2, 301, 80}));
    EXPECT_EQ(system.EventsOf(HeadlessEventKind::Centred).size(), 1u);
}

}  // namespace
}  // namespace platform
