// The settings window against a session that records what it is asked: what
// it shows, and that Apply sends or sets only what changed.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/tests/StatusTestSupport.h"
#include "core/SettingNames.h"

namespace client {
namespace {

// Drives the settings window as a player would and checks what reaches the session.
// RecordingSettings plays the session: it hands the window its masks and options and notes each
// mask send and option change in order. The fixture fills it, builds the window over a pointer to
// it and adds the window, hidden, to the manager. A test then calls Refresh to load and show the
// state, toggles boxes, clicks Apply or Close and compares the recorded lists. The tip of the day
// bypasses the session and lives in the settings store.
class RecordingSettings final : public ClientSettingsActions {
public:
    // An empty result stands for the time before the server has sent its masks.
    std::optional<NotificationMasks> CurrentMasks() const override { return masks; }
    // Records the masks without adopting them, so the session goes on reporting the old ones, and
    // reports success for each send.
    bool SendNotificationMasks(const NotificationMasks& sent) override {
        sends.push_back(sent);
        return true;
    }
    // An option missing from the map reads as off. find is used because operator[] would insert
    // and cannot be called in a const method.
    bool Option(ClientOption option) const override {
        const auto found = options.find(option);
        return found != options.end() && found->second;
    }
    // Notes the value asked for, not the one that results. Because the windowed option flips on
    // each call, two calls asking for true take it from off back to off.
    void SetOption(ClientOption option, bool on) override {
        sets.push_back({option, on});
        // The windowed option toggles, whatever it is told.
        options[option] = option == ClientOption::kWindowed ? !options[option] : on;
    }

    std::optional<NotificationMasks> masks;
    std::map<ClientOption, bool> options;
    std::vector<NotificationMasks> sends;
    std::vector<std::pair<ClientOption, bool>> sets;
};

class ClientSettingsWindowTest : public uitest::UiTest {
protected:
    ClientSettingsWindowTest() {
        // Bit n of a mask belongs to event row n: 0x6 ticks email rows 1 and 2, and 0x1 ticks
        // queued row 0. The third mask has no boxes, so a send has to carry its 0x80 through
        // unchanged.
        session.masks = NotificationMasks{0x6u, 0x1u, 0x80u};
        session.options[ClientOption::kVoice] = true;
        window = std::make_unique<ClientSettingsWindow>(&session);
        window->SetSize(ClientSettingsWindow::kWidth, ClientSettingsWindow::kHeight);
        window->SetVisible(false);
        manager->AddChild(window.get());
        Draw();
    }
    // The manager was given a raw pointer, so the window has to leave it before the unique_ptr
    // frees the window.
    ~ClientSettingsWindowTest() override { manager->RemoveChild(window.get()); }

    // State 0 is the ticked one. A missing box counts as not ticked, so tests that expect no box
    // compare the pointer with null instead.
    static bool Ticked(const CheckBox* box) { return box != nullptr && box->IsChecked() == 0; }
    // Flips the state directly, without a click. A null box ends just this helper, because
    // ASSERT_NE returns from the function it stands in.
    void Toggle(CheckBox* box) {
        ASSERT_NE(box, nullptr);
        box->SetChecked(box->IsChecked() == 0 ? 1 : 0);
    }
    // Callers show the window first, through Refresh or SetVisible, so that the button is there to
    // take the click.
    void ClickApply() {
        Draw();
        const Button& apply = window->ApplyButton();
        Click(apply.GetAbsoluteX() + 5, apply.GetAbsoluteY() + 5);
    }

    // Declared ahead of the window, these members are built before it and destroyed after it,
    // which keeps the window's session pointer valid for its whole life.
    statustest::EnglishTexts texts_;
    statustest::SettingsFolder settings;
    RecordingSettings session;
    std::unique_ptr<ClientSettingsWindow> window;
};

using Column = ClientSettingsWindow::Column;

TEST_F(ClientSettingsWindowTest, ShowsTheMasksAndOptionsTickedInStateZero) {
    window->Refresh();
    EXPECT_TRUE(window->IsVisible());
    // Row 0 has only the queued-message box; no row has an SMS box.
    EXPECT_EQ(window->EventBox(0, Column::kEmail), nullptr);
    EXPECT_TRUE(Ticked(window->EventBox(0, Column::kQueued)));
    for (std::size_t row = 0; row < ClientSettingsWindow::kEventRows; ++row) {
        EXPECT_EQ(window->EventBox(row, Column::kSms), nullptr) << row;
    }
    EXPECT_TRUE(Ticked(window->EventBox(1, Column::kEmail)));
    EXPECT_TRUE(Ticked(window->EventBox(2, Column::kEmail)));
    EXPECT_FALSE(Ticked(window->EventBox(3, Column::kEmail)));
    EXPECT_FALSE(Ticked(window->EventBox(1, Column::kQueued)));
    // Chat logging, tip of the day (missing: on), voice, windowed, all-enemy, edge scroll.
    const bool shown[] = {false, true, true, false, false, false};
    // The expected values stand in OptionBox order. Voice is the one option the session has on;
    // the tip of the day is ticked because the store holds no value for it.
    for (std::size_t i = 0; i < ClientSettingsWindow::kOptionCount; ++i) {
        EXPECT_EQ(Ticked(&window->OptionBox(i)), shown[i]) << i;
    }
    // The event's phrase completes its tool tip as text.
    EXPECT_EQ(window->EventBox(12, Column::kEmail)->GetToolTipText(),
              u"Email me if another player attempts to access one of my gates and fails");
}

// What the window reads as on, the player sees ticked in the shipped skin.
TEST_F(ClientSettingsWindowTest, EveryBoxShowsItsTickExactlyWhenItsOptionIsOn) {
    window->Refresh();
    Draw();
    uitest::ShippedSkins skins;
    std::vector<const CheckBox*> boxes;
    for (std::size_t row = 0; row < ClientSettingsWindow::kEventRows; ++row) {
        for (const Column column : {Column::kEmail, Column::kQueued, Column::kSms}) {
            if (const CheckBox* box = window->EventBox(row, column)) {
                boxes.push_back(box);
            }
        }
    }
    for (std::size_t i = 0; i < ClientSettingsWindow::kOptionCount; ++i) {
        boxes.push_back(&window->OptionBox(i));
    }
    // The fixture yields five ticks: three event boxes, the tip of the day and voice. The two
    // bounds below prove that both states occur, so the comparison cannot pass on boxes that all
    // look alike.
    std::size_t ticked = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(skins.ShowsTick(*boxes[i], renderer), Ticked(boxes[i])) << "box " << i;
        ticked += Ticked(boxes[i]) ? 1 : 0;
    }
    EXPECT_GT(ticked, 0u);
    EXPECT_LT(ticked, boxes.size());

    // Cuts are gathered from the widget tree and from what the renderer recorded, so the frame has
    // to be drawn first. Comparing with an empty list makes a failure print the faults themselves.
    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(*window, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

TEST_F(ClientSettingsWindowTest, ApplyWithoutChangesSendsAndSetsNothing) {
    window->Refresh();
    ClickApply();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(session.sends.empty());
    EXPECT_TRUE(session.sets.empty());
}

// Email 0x6 gains bit 4 and becomes 0x16. Queued 0x1 loses bit 0 and gains bit 12, giving 0x1000.
// Both changes travel in a single send.
TEST_F(ClientSettingsWindowTest, ApplySendsTheChangedMasksWithTheSmsMaskAsShown) {
    window->Refresh();
    Toggle(window->EventBox(0, Column::kQueued));
    Toggle(window->EventBox(4, Column::kEmail));
    Toggle(window->EventBox(12, Column::kQueued));
    ClickApply();
    ASSERT_EQ(session.sends.size(), 1u);
    EXPECT_EQ(session.sends[0], (NotificationMasks{0x16u, 0x1000u, 0x80u}));
    EXPECT_TRUE(session.sets.empty());
}

// Without masks from the session the boxes start unticked, and ticking email row 1 sets bit 1,
// hence 0x2.
TEST_F(ClientSettingsWindowTest, BeforeTheServersMasksTheBoxesMasksAreSentWhenSet) {
    session.masks.reset();
    window->Refresh();
    EXPECT_FALSE(Ticked(window->EventBox(1, Column::kEmail)));
    Toggle(window->EventBox(1, Column::kEmail));
    ClickApply();
    ASSERT_EQ(session.sends.size(), 1u);
    EXPECT_EQ(session.sends[0], (NotificationMasks{0x2u, 0u, 0u}));
}

// Changes arrive in box order. The tip of the day is missing from the recorded calls because Apply
// writes it to the store.
TEST_F(ClientSettingsWindowTest, ApplySetsOnlyTheOptionsThatChanged) {
    window->Refresh();
    Toggle(&window->OptionBox(0));  // chat logging on
    Toggle(&window->OptionBox(1));  // tip of the day off
    Toggle(&window->OptionBox(3));  // windowed: toggled once
    ClickApply();
    EXPECT_EQ(session.sets, (std::vector<std::pair<ClientOption, bool>>{{ClientOption::kChatLogging, true},
                                                                        {ClientOption::kWindowed, true}}));
    EXPECT_EQ(settings.store.ReadLong(core::setting::kShowTipOfTheDay, 0, 1, 1), 0);
    EXPECT_TRUE(session.sends.empty());
}

TEST_F(ClientSettingsWindowTest, AnOptionChangedElsewhereShowsWhileOpen) {
    window->Refresh();
    window->SetVisible(false);
    session.options[ClientOption::kWindowed] = true;
    window->SyncOptions();  // hidden: nothing
    EXPECT_FALSE(Ticked(&window->OptionBox(3)));
    window->SetVisible(true);
    window->SyncOptions();
    EXPECT_TRUE(Ticked(&window->OptionBox(3)));
    session.options[ClientOption::kWindowed] = false;
    (void)settings.store.WriteLong(core::setting::kShowTipOfTheDay, 0);
    window->SyncOptions();
    EXPECT_FALSE(Ticked(&window->OptionBox(3)));
    EXPECT_FALSE(Ticked(&window->OptionBox(1)));
    // Values taken over by SyncOptions are not the player's changes, so Apply has nothing to set.
    ClickApply();
    EXPECT_TRUE(session.sets.empty());
}

TEST_F(ClientSettingsWindowTest, CloseHidesWithoutApplying) {
    window->Refresh();
    Toggle(window->EventBox(1, Column::kEmail));
    Draw();
    const Button& close = window->CloseButton();
    Click(close.GetAbsoluteX() + 5, close.GetAbsoluteY() + 5);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(session.sends.empty());
    // The buttons stand side by side at the bottom right.
    EXPECT_EQ(window->ApplyButton().GetOffsetY(), window->CloseButton().GetOffsetY());
    EXPECT_EQ(window->ApplyButton().GetOffsetX(), 8 + 64);
}

TEST_F(ClientSettingsWindowTest, PlacementAndTheSessionsWindow) {
    window->LoadPosition();
    EXPECT_EQ(window->GetOffsetX(), 1024 - ClientSettingsWindow::kWidth);
    EXPECT_EQ(window->GetOffsetY(), 210);
    // An offset of 5000 lies below the 768 high screen, so y comes back as the lowest value that
    // still shows the whole window. The 30 fits and is kept.
    window->SetOffset(30, 5000);
    window->SavePosition();
    window->LoadPosition();
    EXPECT_EQ(window->GetOffsetX(), 30);
    EXPECT_EQ(window->GetOffsetY(), 768 - ClientSettingsWindow::kHeight);

    // The session's window works without a world, so the host gets a null theatre. Open returns
    // true when it brings the window up, and false when it is already shown or has been destroyed.
    statustest::RecordingHost host(nullptr);
    InGameSettingsWindow inGame;
    inGame.Create(host);
    ASSERT_NE(inGame.Window(), nullptr);
    EXPECT_FALSE(inGame.IsShown());
    EXPECT_EQ(inGame.ContextHelpPage(), std::nullopt);
    EXPECT_TRUE(inGame.Open());
    EXPECT_FALSE(inGame.Open());  // already shown
    EXPECT_EQ(inGame.ContextHelpPage(), -32);
    inGame.Destroy();
    EXPECT_FALSE(inGame.Open());
}

}  // namespace
}  // namespace client
