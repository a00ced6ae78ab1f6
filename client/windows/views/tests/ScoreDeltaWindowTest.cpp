// The score delta window on the recording renderer: its rows against each
// page's snapshot, the Clr button, the page list, and what it keeps between
// sessions in a private settings folder.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/UiTexts.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/views/ScoreDeltaWindow.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// Marks a gain or no change; the orange below marks a loss.
constexpr std::uint32_t kCyan = 0xFF00C6FFu;
constexpr std::uint32_t kOrange = 0xFFFFA800u;

// Every figure defaults to 0, so a test names only the ones it needs. The first six are shown as
// pairs: kg less kr, bg less br and ip less ir.
struct Figures {
    std::int32_t kg = 0, kr = 0, bg = 0, br = 0, ip = 0, ir = 0, i = 0, o = 0, score = 0, rank = 0;
};

// Writes the low byte first, so 100 becomes 64 00 00 00 in hexadecimal. The value is made unsigned
// before it is shifted, which keeps negative figures well defined.
void Put32(std::array<std::uint8_t, 53>& b, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t n = 0; n < 4; ++n) {
        b[at + n] = static_cast<std::uint8_t>(u >> (8 * n));
    }
}
// Keeps only the low 16 bits of the value.
void Put16(std::array<std::uint8_t, 53>& b, std::size_t at, std::int32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Lays the figures out at the byte positions the window reads. Bytes 16 to 19, 22 to 27, 36 to 39
// and 44 to 52 belong to none of them and stay zero.
std::array<std::uint8_t, 53> Block(const Figures& f) {
    std::array<std::uint8_t, 53> b{};
    Put32(b, 0, f.kg);
    Put16(b, 4, f.kr);
    Put32(b, 6, f.bg);
    Put16(b, 10, f.br);
    Put16(b, 12, f.ip);
    Put16(b, 14, f.ir);
    Put16(b, 20, f.i);
    Put32(b, 28, f.o);
    Put32(b, 32, f.score);
    Put32(b, 40, f.rank);
    return b;
}

class ScoreDeltaWindowTest : public uitest::UiTest {
protected:
    ScoreDeltaWindowTest() : settings_(platform::Registry::InFolder(registry_.path())) {
        // The window prints a local time, so the zone is fixed before anything is formatted;
        // otherwise the expected date would depend on the machine.
        setenv("TZ", "UTC0", 1);
        tzset();
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        // One million seconds after the epoch: 11 days, 13 hours, 46 minutes and 40 seconds, hence
        // the date of 12 January 1970 expected below.
        clock_.AdvanceMs(1'000'000'000);
        window_ = Make();
    }
    // The window goes before the language database it takes its texts from.
    ~ScoreDeltaWindowTest() override {
        window_.reset();
        core::DestroyLanguageDatabase();
    }

    // Starts a session for one fixed player. In window_ = Make() the new window is built and
    // loaded before the old one is destroyed, so whatever it should find must have been saved
    // beforehand.
    std::unique_ptr<ScoreDeltaWindow> Make() {
        auto window = std::make_unique<ScoreDeltaWindow>(&settings_);
        window->Place(130, 130, 184);
        manager->AddChild(window.get());
        window->LoadForPlayer(1000001, 42, 7);
        return window;
    }
    // Acts as the arrival of new figures; Update(false, {}) is the refresh without any.
    void Receive(const Figures& f) {
        const auto block = Block(f);
        window_->Update(true, block);
    }
    std::string Value(std::int32_t row) const { return window_->RowValue(row).GetText(); }
    std::uint32_t Colour(std::int32_t row) const { return window_->RowValue(row).GetColour(); }

    testsupport::TempDir registry_;
    core::SettingsStore settings_;
    std::unique_ptr<ScoreDeltaWindow> window_;
};

TEST_F(ScoreDeltaWindowTest, RowsShowNoDataUntilTheFirstFiguresAndThenTheChangeSinceThem) {
    for (std::int32_t row = 0; row < ScoreDeltaWindow::kRows; ++row) {
        EXPECT_EQ(Value(row), "No data") << row;
    }
    const Figures start{
        .kg = 10, .kr = 2, .bg = 5, .br = 1, .ip = 7, .ir = 3, .i = 4, .o = 20, .score = 100, .rank = 10};
    // The first figures become the snapshot of page 0, so every difference starts at zero.
    Receive(start);
    ASSERT_TRUE(window_->Snapshot(0).valid);
    // Row 0 holds the time of the snapshot and not a difference, which is why the loop below
    // begins at row 1.
    EXPECT_EQ(Value(0), "Mon Jan 12 13:46:40 1970");
    for (std::int32_t row = 1; row < ScoreDeltaWindow::kRows; ++row) {
        EXPECT_EQ(Value(row), "0") << row;
        EXPECT_EQ(Colour(row), kCyan) << row;
    }
    // Each case copies the starting figures and changes one of them, so the expected text depends
    // on that figure alone. A lower rank number is better, so 10 to 7 reads "+ 3".
    const struct {
        Figures now;
        std::int32_t row;
        const char* text;
        std::uint32_t colour;
    } cases[] = {
        {[&] {
             Figures f = start;
             f.score = 95;
             return f;
         }(),
         1, "- 5", kOrange},
        {[&] {
             Figures f = start;
             f.score = 105;
             return f;
         }(),
         1, "+ 5", kCyan},
        // Towards first place is a gain.
        {[&] {
             Figures f = start;
             f.rank = 7;
             return f;
         }(),
         2, "+ 3", kCyan},
        {[&] {
             Figures f = start;
             f.rank = 13;
             return f;
         }(),
         2, "- 3", kOrange},
        {[&] {
             Figures f = start;
             f.i = 6;
             return f;
         }(),
         3, "+ 2", kCyan},
        {[&] {
             Figures f = start;
             f.o = 19;
             return f;
         }(),
         4, "- 1", kOrange},
        // The pairs as their differences: 8 then, 9 now.
        {[&] {
             Figures f = start;
             f.kg = 11;
             return f;
         }(),
         5, "+ 1", kCyan},
        {[&] {
             Figures f = start;
             f.br = 3;
             return f;
         }(),
         6, "- 2", kOrange},
        {[&] {
             Figures f = start;
             f.ir = 0;
             return f;
         }(),
         7, "+ 3", kCyan},
    };
    // The cases don't add up: each is compared with the first snapshot and not with the case
    // before it.
    for (const auto& c : cases) {
        Receive(c.now);
        EXPECT_EQ(Value(c.row), c.text) << c.row;
        EXPECT_EQ(Colour(c.row), c.colour) << c.row;
    }
    // Later figures never retake the session's first snapshot.
    EXPECT_EQ(window_->Snapshot(0).s, 100);
    // A refresh without new figures shows no data.
    window_->Update(false, {});
    // The earlier figures are not shown again, although the snapshot is still there.
    EXPECT_EQ(Value(1), "No data");
}

// Pages 0 and 1 get their snapshots from the sessions themselves; from page 2 on the player takes
// them with the button.
TEST_F(ScoreDeltaWindowTest, OnlyTheHandTakenPagesHaveAClearButtonAndItTakesTheirSnapshot) {
    for (std::int32_t page = 0; page < ScoreDeltaSelector::kPages; ++page) {
        window_->Selector().SetPage(page);
        // The refresh is what brings the button's visibility in line with the new page.
        window_->Update(false, {});
        EXPECT_EQ(window_->ClearButton().IsVisible(), page >= 2) << page;
    }
    // Before any figures: a snapshot of zeros at the current time, stored.
    window_->OnButtonClicked(&window_->ClearButton());
    // The loop left the selector on its last page, so the click took the snapshot of page 3.
    const ScoreSnapshot& taken = window_->Snapshot(3);
    EXPECT_TRUE(taken.valid);
    EXPECT_EQ(taken.s, 0);
    // Snapshot times are in seconds, while the test clock was advanced by 1,000,000,000
    // milliseconds.
    EXPECT_EQ(taken.t, 1'000'000);
    ScoreSnapshot stored;
    // Read back with the same three numbers that Make() loads with, as snapshots are stored per
    // player and page.
    EXPECT_TRUE(LoadSnapshot(settings_, 3, {1000001, 42, 7}, stored));
    EXPECT_EQ(stored.t, 1'000'000);
    // Page 3 then compares with it.
    Receive({.score = 40});
    EXPECT_EQ(Value(1), "+ 40");
    // Taking one page's snapshot leaves the other hand-taken page empty.
    EXPECT_FALSE(window_->Snapshot(2).valid);
}

TEST_F(ScoreDeltaWindowTest, ThePageListOpensFromItsButtonAndClosesWithTheWindow) {
    ScoreDeltaSelector& selector = window_->Selector();
    // The page names are consecutive texts: 548 for page 0 and 550 for page 2.
    EXPECT_EQ(selector.PageName().GetText(), UiText(548));
    selector.OnButtonClicked(&selector.DropDown());
    EXPECT_TRUE(selector.ListShown());
    // Choosing a page does two things, it sets the page and closes the list.
    selector.OnButtonClicked(&selector.PageButton(2));
    EXPECT_FALSE(selector.ListShown());
    EXPECT_EQ(selector.GetPage(), 2);
    EXPECT_EQ(selector.PageName().GetText(), UiText(550));
    EXPECT_EQ(selector.PageName().GetColour(), kOrange);

    selector.OnButtonClicked(&selector.DropDown());
    // Activating the window closes a list that was left open, as does the close request further
    // down.
    window_->OnWindowActivated(window_.get());
    EXPECT_FALSE(selector.ListShown());
    selector.OnButtonClicked(&selector.DropDown());
    window_->SetVisible(true);
    window_->OnWindowCloseRequested(window_.get());
    EXPECT_FALSE(selector.ListShown());
    EXPECT_FALSE(window_->IsVisible());
}

// Each window_ = Make() stands for a new start of the client on the same settings folder.
TEST_F(ScoreDeltaWindowTest, TheNextSessionComparesWithTheLastSessionsEndAndKeepsThePlace) {
    EXPECT_EQ(window_->GetOffsetX(), 1024 - window_->GetWidth()) << "the right edge by default";
    EXPECT_EQ(window_->GetOffsetY(), 210);
    EXPECT_FALSE(window_->IsVisible());
    // A session without figures stores no snapshot of the last session.
    window_->SaveSettings();
    window_ = Make();
    // Storing zeros instead would make the next session report the player's whole score as a gain.
    EXPECT_FALSE(window_->Snapshot(1).valid);

    Receive({.score = 500, .rank = 4});
    window_->SetOffset(33, 44);
    window_->SetVisible(true);
    // Saves the last figures as the end of this session, along with the place and the visibility;
    // the next window finds them on page 1.
    window_->SaveSettings();
    window_ = Make();
    EXPECT_TRUE(window_->IsVisible());
    EXPECT_EQ(window_->GetOffsetX(), 33);
    EXPECT_EQ(window_->GetOffsetY(), 44);
    ASSERT_TRUE(window_->Snapshot(1).valid);
    EXPECT_FALSE(window_->Snapshot(0).valid) << "the session's first snapshot is taken afresh";
    // The loaded snapshot does not count as received figures; the window waits for new ones.
    EXPECT_FALSE(window_->FiguresReceived());
    window_->Selector().SetPage(1);
    // Against the stored 500 points and rank 4 this gives 520 - 500 = + 20, and 4 - 6 = - 2 for
    // the rank.
    Receive({.score = 520, .rank = 6});
    EXPECT_EQ(Value(1), "+ 20");
    EXPECT_EQ(Value(2), "- 2");

    // A place off the desktop comes back inside it.
    ASSERT_TRUE(settings_.WriteLong("ScoreDeltaWindowXPos", 5000));
    ASSERT_TRUE(settings_.WriteLong("ScoreDeltaWindowYPos", -3));
    // Nothing is saved before this start, so the values written by hand are the ones it reads.
    window_ = Make();
    EXPECT_EQ(window_->GetOffsetX(), 1024 - window_->GetWidth());
    // Only the bounds are checked, so the test does not depend on where inside the desktop a
    // negative y ends up.
    EXPECT_GE(window_->GetOffsetY(), 0);
    EXPECT_LE(window_->GetOffsetY(), 768 - window_->GetHeight());
}

TEST_F(ScoreDeltaWindowTest, ItsSplitLeavesRoomForTheLabels) {
    std::int32_t widest = 0;
    for (std::int32_t row = 0; row < ScoreDeltaWindow::kRows; ++row) {
        // Measured from the texts actually loaded, so the check holds for whatever wording the
        // labels have.
        widest = std::max(widest, window_->RowLabel(row).GetTextWidth());
        // Rows are 15 pixels apart from 51 down, which puts row 7 at 156.
        EXPECT_EQ(window_->RowLabel(row).GetOffsetY(), 51 + 15 * row);
    }
    EXPECT_GE(window_->LabelColumn(), widest + 24);
    // The label column is never counted narrower than the 130 given to Place, and the values get
    // another 130. A label column of 150 would make the window 280 wide.
    EXPECT_EQ(window_->GetWidth(), std::max(130, window_->LabelColumn()) + 130);
    EXPECT_EQ(window_->GetHeight(), 184);
}

TEST_F(ScoreDeltaWindowTest, ThePointerInsideIsKnown) {
    window_->SetVisible(true);
    window_->SetOffset(100, 100);
    Draw();
    // The window covers at least 260 by 184 pixels from (100, 100), so (150, 150) is inside and
    // (5, 5) outside.
    Frame(150, 150);
    EXPECT_TRUE(window_->IsPointerInside());
    Frame(5, 5);
    EXPECT_FALSE(window_->IsPointerInside());
}

}  // namespace
}  // namespace client
