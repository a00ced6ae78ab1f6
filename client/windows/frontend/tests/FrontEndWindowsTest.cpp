// The log-on screen and the title window on the recording renderer with a
// manual clock.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/TextField.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/frontend/AgentClassSequenceWindow.h"
#include "client/windows/frontend/LogonScreen.h"
#include "client/windows/frontend/TitleWindow.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

using Indicator = TitleWindow::Indicator;

// --- Title window ------------------------------------------------------------

class TitleWindowTest : public uitest::UiTest {
protected:
    // The empty splash name builds the window without a picture file. The manager gets only the
    // address of title_, which stays a member of the fixture.
    TitleWindowTest() : title_("Orvandel", "") {
        // Diverts the wedges from the display into wedges_, so the tests can count them and read
        // their colours. The lambda holds this, so it is valid only as long as the fixture.
        title_.SetWedgePainter([this](const TitleWindow::Wedge& wedge) { wedges_.push_back(wedge); });
        manager->AddChild(&title_);
    }
    // The window has to leave the manager here, while both still exist: title_ is destroyed right
    // after this body, and the manager would otherwise keep a pointer to it.
    ~TitleWindowTest() override { manager->RemoveChild(&title_); }

    // Counts the wedges of one fresh frame. The list is cleared first, as the painter only
    // appends; afterwards wedges_ still holds that frame, so a test can look at its first and last
    // wedge.
    std::size_t DrawnWedges() {
        wedges_.clear();
        Draw();
        return wedges_.size();
    }

    TitleWindow title_;
    std::vector<TitleWindow::Wedge> wedges_;
};

// The busy circle has 128 wedges and takes three seconds for a round, so 1500 ms gives 128 * 1.5 /
// 3 = 64. At 3000 ms the count wraps to 0 and does not stay at 128. The clock is manual, which
// makes these counts exact.
TEST_F(TitleWindowTest, BusyCircleFillsOnceEveryThreeSeconds) {
    title_.ShowStage("Connecting", "Cancel", 'c');
    title_.SetIndicator(Indicator::Connecting);
    EXPECT_EQ(DrawnWedges(), 0u);
    Advance(1500);
    EXPECT_EQ(DrawnWedges(), 64u);
    // The last wedge drawn ends in the lead colour, while the wedges before it end in the plain
    // rim colour, as the first one shows.
    EXPECT_EQ(wedges_.back().colours[2], 0xFF80FFFFu);  // the leading edge
    EXPECT_EQ(wedges_.front().colours[2], 0xFF1076BAu);
    Advance(1500);
    EXPECT_EQ(DrawnWedges(), 0u);
}

// Checks the wedge count and centre colour for each mode, first on the static calculation and then
// once through the window.
TEST_F(TitleWindowTest, ProgressAndModeOrder) {
    title_.ShowStage("Negotiating", "Disconnect", 'd');
    // The four flags in each row follow the order of Modes: busy, success, failure, progress. That
    // is also their order of precedence when several are set.
    struct Case {
        TitleWindow::Modes modes;
        float fraction;
        std::int32_t wedges;
        std::uint32_t centre;
    };
    // Progress is cut down to whole wedges: 0.999 * 128 = 127.87 gives 127, so the circle closes
    // only at 1.0. Success and failure are full circles whatever the fraction. With busy and
    // failure both set, the result is the busy circle at time 0, which has no wedges. With no mode
    // set, even a fraction of 0.5 draws nothing.
    const std::vector<Case> cases = {
        {{false, false, false, true}, 0.999f, 127, 0xFF305000u},
        {{false, false, false, true}, 1.0f, 128, 0xFF305000u},
        {{false, false, false, true}, 0.0f, 0, 0xFF305000u},
        {{false, true, false, false}, 0.0f, 128, 0xFF00FF80u},
        {{false, false, true, false}, 0.0f, 128, 0xFFFF5000u},
        {{true, false, true, false}, 0.0f, 0, 0xFF000000u},  // busy wins over failure
        {{}, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        // The time is fixed at 0.0, so the fraction alone can change the count here.
        const TitleWindow::Circle circle = TitleWindow::CircleFor(c.modes, 0.0, c.fraction);
        EXPECT_EQ(circle.wedges, c.wedges);
        EXPECT_EQ(circle.centre, c.centre);
    }
    // The same 0.999 goes through SetIndicator and Draw, to prove that the window passes its
    // fraction on to the calculation.
    title_.SetIndicator(Indicator::Progress, 0.999f);
    EXPECT_EQ(DrawnWedges(), 127u);
}

// Corner 0 is the centre, corner 1 the start of the wedge on the rim and corner 2 its end. Y grows
// downwards, so twelve o'clock is at 200 - 96 = 104.
TEST_F(TitleWindowTest, WedgesStartAtTwelveOClockAndGoClockwise) {
    // The colours 1, 2 and 3 stand for centre, rim and lead, small values that are easy to tell
    // apart in the last check.
    const TitleWindow::Circle circle{128, 1, 2, 3};
    const TitleWindow::Wedge first = TitleWindow::WedgeOf(circle, 1, 100, 200);
    EXPECT_EQ(first.corners[0].x, 100);
    EXPECT_EQ(first.corners[1].x, 100);
    EXPECT_EQ(first.corners[1].y, 200 - TitleWindow::kRadius);
    EXPECT_GT(first.corners[2].x, 100);  // clockwise: to the right of the top
    // Wedge 32 of 128 ends after a quarter turn, at three o'clock: x is 100 + 96 = 196 and y is
    // back at the centre's 200.
    const TitleWindow::Wedge quarter = TitleWindow::WedgeOf(circle, 32, 100, 200);
    EXPECT_EQ(quarter.corners[2].x, 100 + TitleWindow::kRadius);
    EXPECT_EQ(quarter.corners[2].y, 200);
    EXPECT_EQ(TitleWindow::WedgeOf(circle, 128, 100, 200).colours[2], 3u);
}

// Follows the hot key through three stages. The manager keeps a pointer to the button for each
// letter, so a letter has to be given back when the stage changes or the window is hidden.
TEST_F(TitleWindowTest, ActionHotKeyIsHeldOnlyWhileTheStageShowsIt) {
    title_.ShowStage("Connecting", "Cancel", 'c');
    EXPECT_TRUE(title_.GetActionButton()->IsVisible());
    EXPECT_EQ(manager->GetHotKey('c'), title_.GetActionButton());
    manager->KeyChar(u'c');
    // Taking the press also clears it, so a state that polls in every frame acts once for each
    // click.
    EXPECT_TRUE(title_.TakeActionPressed());
    EXPECT_FALSE(title_.TakeActionPressed());
    // An empty caption with key 0 hides the button and must also free the letter of the stage
    // before.
    title_.ShowStage("Quitting", "", 0);
    EXPECT_FALSE(title_.GetActionButton()->IsVisible());
    EXPECT_EQ(manager->GetHotKey('c'), nullptr);
    title_.ShowStage("Negotiating", "Disconnect", 'd');
    title_.SetShown(false);
    EXPECT_EQ(manager->GetHotKey('d'), nullptr);
    EXPECT_FALSE(title_.IsVisible());
}

TEST_F(TitleWindowTest, LinesAreResetByEveryStageAndOtherIndicesAreIgnored) {
    title_.ShowStage("A", "", 0);
    title_.SetLine(0, "first", 0xFF112233u);
    title_.SetLine(1, "second", 0xFF445566u);
    title_.SetLine(2, "none", 0);
    EXPECT_EQ(title_.GetLine(0)->GetText(), "first");
    EXPECT_EQ(title_.GetLine(1)->GetColour(), 0xFF445566u);
    title_.SetIndicator(Indicator::Failed);
    title_.ShowStage("B", "", 0);
    EXPECT_EQ(title_.GetLine(0)->GetText(), "");
    EXPECT_FALSE(title_.GetModes().failure);
}

// --- Log-on screen -----------------------------------------------------------

// The classes the showcase tests name: 20 a building, the others vehicles;
// each class's model is mesh id + 100, and every model but 150 is loaded.
constexpr std::int32_t kShowcaseClasses[] = {20, 21, 23, 24, 27, 50, 51, 54, 55, 56, 60, 80};

// Stands in for the services that the showcase window asks for: it records the shared class table,
// makes up help texts and offers a mesh host that records what is rendered.
class FakeShowcase final : public ShowcaseServices {
public:
    FakeShowcase() {
        for (const std::int32_t id : kShowcaseClasses) {
            // Mesh 150 is left out on purpose, so that class 50 exercises the case of a model that
            // is not loaded.
            if (id != 50) {
                host.loaded[id + 100] = 1.0f;
            }
        }
    }
    // Keeps the table, so a test can tell whether one was handed over; the pointer stays null when
    // no class file could be read.
    void ShareClassTable(std::shared_ptr<const MalClassTable> table) override { shared = std::move(table); }
    // The bold tags are there to be stripped: the description for class 20 has to come out as
    // "Class 20".
    std::string GetHelpText(std::int32_t id) override { return "Class <b>" + std::to_string(id) + "</b>"; }
    MeshViewHost* MeshHost() override { return &host; }

    uitest::RecordingMeshHost host;
    std::shared_ptr<const MalClassTable> shared;
};

class LogonScreenTest : public uitest::UiTest {
protected:
    // Builds a screen the way the program does and adds it to the manager. The caller owns the
    // screen, and the settings hold pointers into the fixture, so it must not outlive the test.
    std::unique_ptr<LogonScreen> Make(bool showcase = false) {
        LogonScreenSettings settings;
        settings.showClassSequence = showcase;
        settings.showcase = &showcase_;
        settings.folder = folder_.str();
        settings.classListFile = "logon.help";
        // The file has to be on disk before the screen is built, because the showcase entries are
        // expected to be ready as soon as Make returns.
        if (writeClassFile_) {
            std::vector<worldtest::ClassSpec> classes;
            for (const std::int32_t id : kShowcaseClasses) {
                // Class 20 gets category 2 and the others category 1, so a test can see that the
                // category comes from the file. The mesh is the id plus 100, for example 120 for
                // class 20.
                classes.push_back({id, id == 20 ? 2 : 1, "Class", {}, {{11, id + 100}}});
            }
            worldtest::WriteBytes(folder_.path() / "Assets" / "client.MAL",
                                  worldtest::ClassFile(classes, 128));
        }
        settings.form.defaultServerAddress = [] { return std::string("192.0.2.10"); };
        settings.form.showContextHelp = [this] { ++helpCalls_; };
        auto screen = std::make_unique<LogonScreen>(std::move(settings));
        screen->SetSize(LogonScreen::kWidth, LogonScreen::kHeight);
        manager->AddChild(screen.get());
        manager->Layout(0, 0, 1024, 768);
        return screen;
    }

    // Sends the characters to the manager and not to a field, so they go where the focus is; set
    // the focus before calling this.
    void Type(const std::u16string& text) {
        for (const char16_t c : text) {
            manager->KeyChar(c);
        }
    }

    testsupport::LogCapture log_;
    testsupport::TempDir folder_;
    FakeShowcase showcase_;
    // Read by Make, so a test that wants no class file has to clear it first.
    bool writeClassFile_ = true;
    int helpCalls_ = 0;
};

// A remembered digest counts only with exactly 32 characters. With 31 or 33 it is dropped, and the
// focus goes to the empty password field for typing. With 32 the field shows a filler text, never
// the digest, and the focus goes to OK.
TEST_F(LogonScreenTest, RememberedDigestOfExactly32CharactersIsUsed) {
    auto screen = Make();
    LogonWindow& form = screen->GetForm();
    for (const std::size_t length : {31u, 33u}) {
        screen->SetRememberedPassword(std::string(length, 'a'));
        EXPECT_EQ(form.GetField(LogonWindow::kPassword).GetText(), u"");
        EXPECT_EQ(manager->GetFocus(), &form.GetField(LogonWindow::kPassword));
        EXPECT_EQ(screen->GetPasswordDigest(), "");
    }
    const std::string remembered(32, 'b');
    screen->SetRememberedPassword(remembered);
    EXPECT_EQ(form.GetField(LogonWindow::kPassword).GetText(), u"-BOZHS|-|_NVMG_-");
    EXPECT_EQ(manager->GetFocus(), &form.GetOkButton());
    EXPECT_EQ(screen->GetPasswordDigest(), remembered);
}

// Draws the box in both states with the shipped skins, because its state numbers run against
// intuition: ticked is 0.
TEST_F(LogonScreenTest, TheRememberBoxShowsItsTickWhileThePasswordIsRemembered) {
    auto screen = Make();
    LogonWindow& form = screen->GetForm();
    uitest::ShippedSkins skins;
    for (const bool remember : {true, false}) {
        form.SetRememberPassword(remember);
        Draw();
        EXPECT_EQ(skins.ShowsTick(*form.GetRememberBox(), renderer), remember);
    }
    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(*screen, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    // Comparing with an empty list, and not just its size, makes a failure print the faults
    // themselves.
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

// The filler in the password field must never be taken for a password. Merely visiting the field
// keeps the remembered digest, while typing replaces the whole filler and leads to a new digest,
// again of 32 characters.
TEST_F(LogonScreenTest, LeavingThePasswordUntouchedKeepsTheDigestTypingReplacesIt) {
    auto screen = Make();
    LogonWindow& form = screen->GetForm();
    TextField& password = form.GetField(LogonWindow::kPassword);
    const std::string remembered(32, 'c');
    screen->SetRememberedPassword(remembered);
    manager->SetFocus(&password);
    // With this set, the first character typed replaces the whole text, so "orvandel" is not
    // appended to the filler.
    EXPECT_TRUE(password.IsReplaceOnType());
    manager->SetFocus(&form.GetOkButton());
    EXPECT_EQ(screen->GetPasswordDigest(), remembered);
    manager->SetFocus(&password);
    Type(u"orvandel");
    EXPECT_EQ(password.GetText(), u"orvandel");
    manager->SetFocus(nullptr);
    EXPECT_NE(screen->GetPasswordDigest(), remembered);
    EXPECT_EQ(screen->GetPasswordDigest().size(), 32u);
    manager->SetFocus(&password);
    password.SetText("abc");
    EXPECT_EQ(screen->GetPasswordDigest(), "");  // three characters give no digest
}

// Without a focus, Tab enters at the customer field. Five more Tabs pass the other four fields and
// come back to it, which proves that the order is a ring.
TEST_F(LogonScreenTest, TabRunsRoundTheFieldsAndEnterFocusesOk) {
    auto screen = Make();
    LogonWindow& form = screen->GetForm();
    manager->SetFocus(nullptr);
    manager->KeyChar(u'\t');
    EXPECT_EQ(manager->GetFocus(), &form.GetField(LogonWindow::kCustomer));
    const LogonWindow::Field order[] = {LogonWindow::kPassword, LogonWindow::kPlayer, LogonWindow::kServer,
                                        LogonWindow::kAddress, LogonWindow::kCustomer};
    for (const LogonWindow::Field next : order) {
        manager->KeyChar(u'\t');
        EXPECT_EQ(manager->GetFocus(), &form.GetField(next));
    }
    // Enter is tried in a field from the middle of the ring, where the next Tab stop would be the
    // address and not OK.
    manager->SetFocus(&form.GetField(LogonWindow::kServer));
    manager->KeyChar(u'\r');
    EXPECT_EQ(manager->GetFocus(), &form.GetOkButton());
}

// Zero is also the answer for input that is no usable number. 99999999999 lies above the 32-bit
// limit of 2147483647 and reads as 0; it is neither clamped nor wrapped.
TEST_F(LogonScreenTest, NumbersReadBackAsTypedAndEmptyOrHugeAsZero) {
    auto screen = Make();
    screen->SetCustomerId(0);
    EXPECT_EQ(screen->GetForm().GetField(LogonWindow::kCustomer).GetText(), u"0");
    screen->SetCustomerId(1000001);
    EXPECT_EQ(screen->GetCustomerId(), 1000001);
    screen->GetForm().GetField(LogonWindow::kCustomer).SetText("");
    EXPECT_EQ(screen->GetCustomerId(), 0);
    screen->GetForm().GetField(LogonWindow::kPlayer).SetText("99999999999");
    EXPECT_EQ(screen->GetPlayerId(), 0);
}

// Presses come in by hot key or by a direct click call. OK and Cancel set flags that the caller
// takes once, while Help and the default address act at once through the functions in the
// settings.
TEST_F(LogonScreenTest, ButtonsRaiseOneShotFlagsAndTheDefaultAddress) {
    auto screen = Make();
    LogonWindow& form = screen->GetForm();
    manager->KeyChar(u'n');
    EXPECT_TRUE(screen->TakeOkPressed());
    EXPECT_FALSE(screen->TakeOkPressed());
    manager->KeyChar(u'x');
    EXPECT_TRUE(screen->TakeCancelPressed());
    form.OnButtonClicked(&form.GetHelpButton());
    EXPECT_EQ(helpCalls_, 1);
    form.OnButtonClicked(&form.GetDefaultAddressButton());
    EXPECT_EQ(screen->GetServerAddress(), "192.0.2.10");
    screen->SetRememberPassword(true);
    EXPECT_EQ(form.GetRememberBox()->IsChecked(), 0);  // ticked is state 0
    EXPECT_TRUE(screen->GetRememberPassword());
    // Destroying the screen must take its hot keys and Tab stops out of the manager, which would
    // otherwise keep pointers to dead controls.
    screen.reset();
    EXPECT_EQ(manager->GetHotKey('n'), nullptr);
    EXPECT_EQ(manager->GetHotKey('c'), nullptr);
    EXPECT_EQ(manager->GetNextInTabOrder(), nullptr);
}

// Cancel starts at 118, which is a gap of 27, a width of 64 and another gap of 27. The address
// field is 36 narrower than the customer field: 154 against 190.
TEST_F(LogonScreenTest, ButtonsAreSpreadWithEqualGaps) {
    auto screen = Make();
    LogonWindow& form = screen->GetForm();
    EXPECT_EQ(form.GetOkButton().GetOffsetX(), 27);
    EXPECT_EQ(form.GetCancelButton().GetOffsetX(), 64 + 54);
    EXPECT_EQ(form.GetHelpButton().GetOffsetX(), 27);
    EXPECT_EQ(form.GetField(LogonWindow::kCustomer).GetWidth(), 190);
    EXPECT_EQ(form.GetField(LogonWindow::kAddress).GetWidth(), 190 - 36);
}

// Only a link to page -112 loses its words, and the spaces on both sides of it stay, hence the two
// in "See  now". A tag that is never closed swallows the rest of the text, and so does a -112 link
// without an end tag.
TEST(ShowcaseMarkupTest, LinksToPage112GoWithTheirWordsOtherTagsLeaveTheirWords) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A <b>bold</b> word", "A bold word"},
        {"See <a href=-112>the tutorial</a> now", "See  now"},
        {"Keep <a href=-113>this</a>", "Keep this"},
        {"Open <unclosed", "Open "},
        {"<a href=-112>", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AgentClassSequenceWindow::StripHelpMarkup(c.in), c.out) << c.in;
    }
}

// The list file gives 20, 50 and 404; reading stops at "x", so 60 is never reached. Class 404 is
// not in the class file and still gets an entry, with category 0.
TEST_F(LogonScreenTest, ShowcaseMovesOnEvery12AndAHalfSecondsAndRestartsItsTurn) {
    testsupport::WriteFile(folder_ / "logon.help", "20 50 404 x 60");
    auto screen = Make(true);
    AgentClassSequenceWindow* showcase = screen->GetShowcase();
    ASSERT_NE(showcase, nullptr);
    ASSERT_EQ(showcase->GetEntries().size(), 3u);  // the list ends at the first non-number
    EXPECT_EQ(showcase->GetEntries()[0].category, 2);
    EXPECT_EQ(showcase->GetEntries()[0].mesh, 120);
    EXPECT_EQ(showcase->GetEntries()[2].category, 0);  // unknown class
    EXPECT_EQ(showcase_.shared.get() != nullptr, true);
    EXPECT_EQ(showcase->GetDescription().GetText(), "Class 20");
    // 12000 ms is just short of the 12500 ms for an entry, so the first one still shows. The 600
    // ms added below make 12600 and move the cursor on by one.
    Advance(12000);
    Draw();
    EXPECT_EQ(showcase->GetCursor(), 0u);
    ASSERT_FALSE(showcase_.host.rendered.empty());  // the model is drawn through the help's host
    EXPECT_EQ(showcase_.host.rendered.back().mesh, 120);
    Advance(600);
    Draw();
    EXPECT_EQ(showcase->GetCursor(), 1u);
    // z = 0 and w = 1 is the quaternion of no rotation: the new model starts its turn afresh and
    // does not take over the angle of the one before.
    EXPECT_EQ(showcase->GetMeshView().GetOrientation().z, 0.0f);  // no turn yet
    EXPECT_EQ(showcase->GetMeshView().GetOrientation().w, 1.0f);
}

// Without a class file not even the built-in list gives entries. The failure is logged once, and
// no table is shared.
TEST_F(LogonScreenTest, ShowcaseWithoutAClassFileLogsAndStaysEmpty) {
    writeClassFile_ = false;
    auto screen = Make(true);
    EXPECT_TRUE(screen->GetShowcase()->GetEntries().empty());
    EXPECT_EQ(log_.CountOf(0x711), 1u);
    EXPECT_EQ(showcase_.shared, nullptr);
}

// No list file is written here, so the twelve built-in classes are used. Entry 0 is class 50,
// whose mesh 150 is missing from the host and reads as 0; entry 4 has its mesh 155 loaded.
TEST_F(LogonScreenTest, ShowcaseFallsBackToTheBuiltInList) {
    auto screen = Make(true);
    EXPECT_EQ(screen->GetShowcase()->GetEntries().size(), 12u);
    EXPECT_EQ(screen->GetShowcase()->GetEntries()[0].classId, 50);
    EXPECT_EQ(screen->GetShowcase()->GetEntries()[0].mesh, 0);  // mesh 150 is not loaded
    EXPECT_EQ(screen->GetShowcase()->GetEntries()[4].mesh, 155);
}

}  // namespace
}  // namespace client
