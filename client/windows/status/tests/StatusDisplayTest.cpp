// The status overlay and its three figure windows on the recording renderer
// with the English texts, a manual clock and a settings store in a temporary folder.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ingame/StatusActions.h"
#include "client/ingame/tests/FakeInGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/TriStateCheckBox.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/status/EmpireWindow.h"
#include "client/windows/status/ScoresWindow.h"
#include "client/windows/status/SessionWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/status/tests/StatusTestSupport.h"
#include "core/LanguageDatabase.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// Every request of the overlay, as a word.
class RecordingActions final : public StatusActions, public ingametest::FakeInGameHost {
public:
    // The class is both the actions and the host, so it hands out itself.
    InGameHost& Core() override { return *this; }
    void ToggleObjectFinder() override { calls.push_back("finder"); }
    void ShowSettingsWindow() override { calls.push_back("settings"); }
    void FocusMapOnHome() override { calls.push_back("focus"); }
    void ShowMarkerTypesWindow() override { calls.push_back("marker types"); }
    void EnableStatusFilter() override { calls.push_back("filter on"); }
    void DisableStatusFilter() override { calls.push_back("filter off"); }
    void SetPickFilterFlag(bool on) override { calls.push_back(on ? "pick on" : "pick off"); }
    void SetStatusMapFlag(bool on) override { calls.push_back(on ? "map on" : "map off"); }
    // Kept apart from calls, so that the flags SetMode passes on do not turn up in the lists the
    // tests compare.
    void SetContextFlags(std::int32_t flags) override { contextFlags = flags; }
    std::int32_t HomeIsland() const override { return homeIsland; }
    void ShowScoreDeltaWindow() override { calls.push_back("score delta"); }
    void ToggleCombatManager() override { calls.push_back("combat"); }
    std::int32_t OverlayMode() const override { return 0; }
    void SessionRequest(std::int32_t action) override {
        calls.push_back("request " + std::to_string(action));
    }

    std::vector<std::string> calls;
    // A value no set of flags has, so a test can tell "not called yet" from flags of 0.
    std::int32_t contextFlags = -1;
    // -1 stands for no home island; 0 is a real island index.
    std::int32_t homeIsland = -1;
};

using statustest::EnglishTexts;
using statustest::SettingsFolder;

// This is the whole text of the label, also where its drawn line is cut short with "...".
std::string Text(const AnsiText* label) {
    return label->GetText();
}

std::string Caption(Button* button) {
    return button->GetCaptionText();
}

// The overlay made as the session makes it.
class StatusDisplayTest : public uitest::UiTest {
protected:
    // The members are built before this body runs, so the texts, the settings store and the
    // actions are ready when the overlay is made.
    StatusDisplayTest() { Make(); }
    ~StatusDisplayTest() override { Unmake(); }

    // The overlay starts hidden, so a test that needs hot keys or clicks on it calls
    // SetShown(true) itself. Stored settings are read here by LoadPositions; a test that writes
    // settings has to call Unmake and Make again to see their effect.
    void Make() {
        display = std::make_unique<StatusDisplay>(&actions);
        display->SetSize(StatusDisplay::kWidth, StatusDisplay::kHeight);
        display->SetHorizontalAnchor(kAnchorFar);
        display->SetShown(false);
        manager->AddChild(display.get());
        display->LoadPositions();
        Draw();
    }
    // The manager was given a plain pointer, so the overlay is taken out of it before it is freed.
    // The check lets a test call this itself and the destructor call it once more.
    void Unmake() {
        if (display) {
            manager->RemoveChild(display.get());
            display.reset();
        }
    }

    // The texts, the settings and the actions stand before the display, which keeps a pointer to
    // the actions; members are destroyed in reverse order, so they outlive it.
    EnglishTexts texts_;
    SettingsFolder settings;
    RecordingActions actions;
    std::unique_ptr<StatusDisplay> display;
};

// --- Figure windows ----------------------------------------------------------

TEST_F(StatusDisplayTest, PlaceReadsAsAnEnglishOrdinalTheTeensIncluded) {
    // The place counts from 0, so the ordinal is place + 1. The teens go by the last two digits:
    // 110 gives 111, which ends in 11 and takes "th", while 100 gives 101 and takes "st". A
    // negative place has no ordinal.
    const struct {
        std::int32_t place;
        const char* text;
    } cases[] = {
        {0, "(1st)"},     {1, "(2nd)"},     {2, "(3rd)"},     {3, "(4th)"},       {9, "(10th)"},
        {10, "(11th)"},   {11, "(12th)"},   {12, "(13th)"},   {13, "(14th)"},     {20, "(21st)"},
        {21, "(22nd)"},   {22, "(23rd)"},   {30, "(31st)"},   {100, "(101st)"},   {110, "(111th)"},
        {111, "(112th)"}, {112, "(113th)"}, {121, "(122nd)"}, {-1, "(no place)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScoresWindow::PlaceText(c.place), c.text) << c.place;
    }
}

TEST_F(StatusDisplayTest, ScoresWindowShowsFiguresAndNeighboursOnlyWhenValid) {
    ScoresWindow& scores = *display->GetScoresWindow();
    scores.SetVisible(true);
    // The window is visible here, so it is the false in front that keeps the label empty.
    display->UpdateScores(false, {5, 6, 0, 1, 2}, "Above", "Below");
    EXPECT_EQ(Text(scores.GetValue(0)), "");

    // The five numbers are the player's score, the highest score, the place, and the ids of the
    // players above and below. Place 0 makes the first line "1234 (1st)", and the id -1 leaves the
    // name above without a prefix.
    display->UpdateScores(true, {1234, 2000, 0, -1, 42}, "-", "Mirelle");
    EXPECT_EQ(Text(scores.GetValue(0)), "1234 (1st)");
    EXPECT_EQ(Text(scores.GetValue(1)), "2000");
    EXPECT_EQ(Text(scores.GetValue(2)), "-");  // no id prefix without a player above
    EXPECT_EQ(Text(scores.GetValue(3)), "42: Mirelle");
    EXPECT_EQ(scores.GetValue(3)->GetHeight(), 12);
    // In first place nobody is above, whatever number the block carries.
    display->UpdateScores(true, {1234, 2000, 0, 5, 42}, "-", "Mirelle");
    EXPECT_EQ(Text(scores.GetValue(2)), "-");

    // A long name is cut with "..." at 110 pixels; a '%' in it is shown as it is.
    const std::string longName(40, 'W');
    // A negative score is written as it is, and the place of -1 is independent of it. The id 7 is
    // shown for the player above because this is not first place.
    display->UpdateScores(true, {-3, 0, -1, 7, -1}, longName + "%s%n", "-");
    EXPECT_EQ(Text(scores.GetValue(0)), "-3 (no place)");
    AnsiText& above = *scores.GetValue(2);
    EXPECT_EQ(above.GetWidth(), ScoresWindow::kNameWidth);
    ASSERT_EQ(above.GetLineCount(), 1);
    // The cut shows in the laid out line, while GetText below still returns the full text with its
    // id prefix.
    EXPECT_EQ(above.GetLines()[0].substr(above.GetLines()[0].size() - 3), "...");
    EXPECT_EQ(Text(&above), "7: " + longName + "%s%n");
}

TEST_F(StatusDisplayTest, ScoresWindowIsSizedFromItsWidestLabel) {
    ScoresWindow& scores = *display->GetScoresWindow();
    // The label has 14 characters, so its text takes 14 times the width of one character, and 24
    // pixels are added to that.
    const std::int32_t widest = std::string("Highest score:").size() * renderer.CharWidth(0) + 24;
    EXPECT_EQ(scores.GetRequiredWidth(), std::max(widest, scores.GetMinimumWidth()));
    // The left part is as wide as the labels require but at least 125, and the figures get another
    // 125 to its right.
    const std::int32_t split = std::max(scores.GetRequiredWidth(), 125);
    EXPECT_EQ(scores.GetWidth(), split + 125);
    EXPECT_EQ(scores.GetHeight(), 109);
    // The window passes this button on to the actions instead of opening anything itself.
    scores.OnButtonClicked(scores.GetDeltaButton());
    EXPECT_EQ(actions.calls, std::vector<std::string>{"score delta"});
}

TEST_F(StatusDisplayTest, EmpireWindowWritesElevenCountsUnderItsHeaders) {
    EmpireWindow& empire = *display->GetEmpireWindow();
    // Twelve counts go in and eleven come out, as the third has no label of its own. The others
    // are numbered 1 to 11 in order, so value i must read i + 1, and a shifted or swapped count
    // shows at once.
    EmpireCounts counts{1, 2, 99, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    display->UpdateEmpire(counts);
    EXPECT_EQ(Text(empire.GetValue(0)), "");  // hidden: not rendered
    display->ShowEmpireWindow();
    // The update made while the window was hidden wrote nothing, so the counts are handed over
    // again.
    display->UpdateEmpire(counts);
    for (std::size_t i = 0; i < EmpireWindow::kValues; ++i) {
        // The unowned islands (99) are skipped.
        EXPECT_EQ(Text(empire.GetValue(i)), std::to_string(i + 1)) << i;
    }
    // Each column is placed by half the width of its header plus a fixed distance, 52 for "Mine"
    // and 10 for "Others". The values are anchored to the far side, so these are distances from
    // the right, and the larger one is the left column.
    const std::int32_t c1 = std::string("Mine").size() * renderer.CharWidth(0) / 2 + 52;
    const std::int32_t c2 = std::string("Others").size() * renderer.CharWidth(0) / 2 + 10;
    EXPECT_EQ(empire.GetValue(0)->GetOffsetX(), c1);
    EXPECT_EQ(empire.GetValue(1)->GetOffsetX(), c2);
    // The last value stands in the "Mine" column, like value 0.
    EXPECT_EQ(empire.GetValue(10)->GetOffsetX(), c1);
    EXPECT_EQ(empire.GetValue(0)->GetHorizontalAnchor(), kAnchorFar);
}

TEST_F(StatusDisplayTest, SessionWindowTexts) {
    // From 48 hours on the text counts days, and from 2 to 47 it counts hours. Anything below 2
    // reads the same, a negative figure included. The pairs 48 and 47, and 2 and 1, sit on both
    // sides of the limits.
    const struct {
        std::int32_t hours;
        const char* text;
    } remaining[] = {{48, "2 days left"},           {47, "47 hours left"},
                     {2, "2 hours left"},           {1, "Less than an hour left"},
                     {0, "Less than an hour left"}, {-5, "Less than an hour left"}};
    for (const auto& c : remaining) {
        EXPECT_EQ(SessionWindow::RemainingText(c.hours), c.text) << c.hours;
    }
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5. Minutes and seconds are padded to two digits, the
    // hours are not.
    EXPECT_EQ(SessionWindow::SessionTimeText(3725), "1h:02m.05s");
    EXPECT_EQ(SessionWindow::SessionTimeText(0), "0h:00m.00s");

    SessionWindow& session = *display->GetSessionWindow();
    session.SetVisible(true);
    SessionFigures figures;
    figures.gameFigure = 17;
    figures.remainingHours = 72;
    // A chat figure of -1 is shown as "-" in row 3; the 5 of the second figure appears as a number
    // in row 4.
    figures.firstChatFigure = -1;
    figures.secondChatFigure = 5;
    figures.sessionSeconds = 3725;
    display->UpdateSession(figures);
    EXPECT_EQ(Text(session.GetGameLabel()), "Game 17:");
    EXPECT_EQ(Text(session.GetRemainingText()), "3 days left");
    EXPECT_EQ(Text(session.GetSessionTime()), "1h:02m.05s");
    EXPECT_EQ(Caption(session.GetCountButton(3)), "-");
    EXPECT_EQ(Caption(session.GetCountButton(4)), "5");
}

TEST_F(StatusDisplayTest, SessionWindowEnablesARowOnlyWithSomethingToAskFor) {
    SessionWindow& session = *display->GetSessionWindow();
    session.SetVisible(true);
    SessionFigures figures;
    figures.playersOnline = 12;
    figures.friendsOnline = 0;
    figures.alliesOnline = 3;
    figures.waitingMessages = 0;
    display->UpdateSession(figures);
    // The first three rows go by their counts of 12, 0 and 3: a row with 0 has its count button
    // disabled and its action button hidden.
    const bool usable[] = {true, false, true};
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(session.GetCountButton(row)->IsButtonEnabled(), usable[row]) << row;
        EXPECT_EQ(session.GetActionButton(row)->IsVisible(), usable[row]) << row;
    }
    EXPECT_EQ(Caption(session.GetCountButton(0)), "12");
    // Row 5 holds the waiting messages and follows the same rule, with 0 of them here.
    EXPECT_FALSE(session.GetCountButton(5)->IsButtonEnabled());
    EXPECT_FALSE(session.GetActionButton(5)->IsVisible());

    // The chat rows: the first needs a gate; neither is usable in the Eighth House view.
    const struct {
        bool gates, restricted, first, second;
    } chat[] = {{false, false, false, true},
                {true, false, true, true},
                {true, true, false, false},
                {false, true, false, false}};
    // The four cases cover both flags in full: the first chat row needs gates and no restricted
    // view, the second just no restricted view. The same figures are used again each time, so
    // nothing else changes between the cases.
    for (const auto& c : chat) {
        figures.gatesOwned = c.gates;
        figures.restrictedView = c.restricted;
        display->UpdateSession(figures);
        EXPECT_EQ(session.GetCountButton(3)->IsButtonEnabled(), c.first) << c.gates << c.restricted;
        EXPECT_EQ(session.GetActionButton(3)->IsVisible(), c.first) << c.gates << c.restricted;
        EXPECT_EQ(session.GetCountButton(4)->IsButtonEnabled(), c.second) << c.gates << c.restricted;
        EXPECT_EQ(session.GetActionButton(4)->IsVisible(), c.second) << c.gates << c.restricted;
    }
}

TEST_F(StatusDisplayTest, SessionWindowReportsOneRequestedActionPerRender) {
    SessionWindow& session = *display->GetSessionWindow();
    EXPECT_EQ(display->UpdateSession({}), SessionWindow::kNoAction);  // hidden
    session.SetVisible(true);
    // Both buttons of a row ask for the same action, so two clicks before a render still give one
    // answer. The next update then finds nothing left, because reporting an action clears it.
    session.OnButtonClicked(session.GetCountButton(1));
    session.OnButtonClicked(session.GetActionButton(1));
    EXPECT_EQ(display->UpdateSession({}), SessionWindow::kFriendsOnline);
    EXPECT_EQ(display->UpdateSession({}), SessionWindow::kNoAction);
    // The action codes in row order; they do not follow the row index, so a row that is added or
    // moved needs its code changed here too.
    const std::int32_t codes[] = {2, 4, 7, 6, 9, 1};
    for (std::size_t row = 0; row < SessionWindow::kCountRows; ++row) {
        session.OnButtonClicked(session.GetActionButton(row));
        EXPECT_EQ(display->UpdateSession({}), codes[row]) << row;
    }
    // A later click replaces the one still waiting instead of queueing behind it, so the action of
    // row 0 is lost.
    session.OnButtonClicked(session.GetCountButton(0));
    session.OnButtonClicked(session.GetCountButton(5));
    EXPECT_EQ(display->UpdateSession({}), SessionWindow::kNextMessage);  // the later click
    // The combat button goes straight to the actions and leaves no action to report. The list
    // holds nothing but "combat", which also shows that the row clicks above are returned to the
    // caller and not sent through SessionRequest.
    session.OnButtonClicked(session.GetCombatButton());
    EXPECT_EQ(actions.calls, std::vector<std::string>{"combat"});
    EXPECT_EQ(display->UpdateSession({}), SessionWindow::kNoAction);
}

TEST_F(StatusDisplayTest, HiddenSessionWindowIsNotRendered) {
    SessionFigures figures;
    figures.playersOnline = 9;
    // This -1 is the same answer as kNoAction: a hidden window reports nothing.
    EXPECT_EQ(display->UpdateSession(figures), -1);
    // The 9 was not written into the row either, so the caption is still empty.
    EXPECT_EQ(Caption(display->GetSessionWindow()->GetCountButton(0)), "");
}

TEST_F(StatusDisplayTest, FigureWindowUnderThePointerNamesItsHelpPage) {
    const struct {
        Widget* window;
        std::int32_t page;
    } cases[] = {{display->GetScoresWindow(), -11},
                 {display->GetEmpireWindow(), -12},
                 {display->GetSessionWindow(), -10}};
    for (const auto& c : cases) {
        c.window->SetVisible(true);
        // Each window in turn is put where (110, 330) is inside it and (500, 700) is outside. It
        // is hidden again at the end of its turn, so it cannot cover the next one at the same
        // place.
        c.window->SetOffset(100, 300);
        Draw();
        Frame(500, 700);
        EXPECT_EQ(display->GetHoveredHelpPage(), 0);
        Frame(110, 330);
        EXPECT_EQ(display->GetHoveredHelpPage(), c.page);
        // The overlay itself is still hidden in this test, so an open figure window is enough to
        // hold the pointer.
        EXPECT_TRUE(display->HoldsPointer());
        Frame(500, 700);
        EXPECT_EQ(display->GetHoveredHelpPage(), 0);
        c.window->SetVisible(false);
    }
}

// --- The overlay -------------------------------------------------------------

TEST_F(StatusDisplayTest, ModeTableSetsTabsAndPanels) {
    struct Layout {
        bool mapTab, returnTab, filter, tools;
    };
    auto layout = [this] {
        return Layout{display->GetMapTab()->IsVisible(), display->GetReturnTab()->IsVisible(),
                      display->GetFilterPanel()->IsVisible(), display->GetToolsPanel()->IsVisible()};
    };
    const struct {
        std::int32_t mode;
        Layout expected;
    } cases[] = {
        {0, {true, false, true, false}},   {1, {false, true, false, true}},
        {2, {true, false, false, false}},  {3, {false, true, false, false}},
        {4, {false, false, false, false}}, {5, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        // Starting each case from mode 0 keeps the cases independent; otherwise a mode that
        // changed nothing could pass on the layout left by the case before it.
        display->SetMode(0, false);
        display->SetMode(c.mode, false);
        const Layout got = layout();
        EXPECT_EQ(got.mapTab, c.expected.mapTab) << c.mode;
        EXPECT_EQ(got.returnTab, c.expected.returnTab) << c.mode;
        EXPECT_EQ(got.filter, c.expected.filter) << c.mode;
        EXPECT_EQ(got.tools, c.expected.tools) << c.mode;
    }
    display->SetMode(1, false);
    display->SetMode(9, false);  // no such mode: as it was
    EXPECT_TRUE(display->GetReturnTab()->IsVisible());
    EXPECT_TRUE(display->GetToolsPanel()->IsVisible());
    // Mode 0 would bring the map tab back, but with the second argument true the call changes
    // nothing, so the layout of mode 1 stays.
    display->SetMode(0, true);  // the interface hidden: as it was
    EXPECT_TRUE(display->GetReturnTab()->IsVisible());
    EXPECT_FALSE(display->GetMapTab()->IsVisible());
}

TEST_F(StatusDisplayTest, ContextFlagsFollowTheFilterBoxes) {
    // 33 is 1 + 32, so bits 0 and 5 are both set for box 0, which has room for one state.
    display->SetContextFlags(33);
    EXPECT_EQ(display->GetFilterBox(0)->GetState(), 1);  // bit i wins over bit i + 5
    // All ten bits are set, and each box settles on state 1. Reading the flags back therefore
    // gives the five low bits, 31, and not 1023.
    display->SetContextFlags(1023);
    for (std::size_t i = 0; i < StatusDisplay::kFilterBoxes; ++i) {
        EXPECT_EQ(display->GetFilterBox(i)->GetState(), 1);
    }
    EXPECT_EQ(display->GetContextFlags(), 31);
    // State 1 sets bit i and state 2 sets bit i + 5: box 0 gives 1, box 1 gives bit 6 or 64, and
    // box 4 gives bit 9 or 512, together 577.
    const std::int32_t states[] = {1, 2, 0, 0, 2};
    for (std::size_t i = 0; i < StatusDisplay::kFilterBoxes; ++i) {
        display->GetFilterBox(i)->SetState(states[i]);
    }
    EXPECT_EQ(display->GetContextFlags(), 1 + 64 + 512);
    // Setting a mode also passes the current flags on to the actions.
    display->SetMode(0, false);
    EXPECT_EQ(actions.contextFlags, 577);
}

TEST_F(StatusDisplayTest, HotKeysActOnlyWhileShownEvenOnAHiddenButton) {
    for (const char letter : {'a', 'e', 'h'}) {
        EXPECT_EQ(manager->GetHotKey(letter), nullptr) << letter;
    }
    // The overlay has not been shown yet, so the key is bound to nothing and leaves no click
    // behind.
    manager->KeyChar(u'a');
    EXPECT_FALSE(display->TakeButton1());
    display->SetShown(true);
    display->SetMode(1, false);  // the map tab hidden, its key still bound
    manager->KeyChar(u'e');
    EXPECT_TRUE(display->TakeButton2());
    EXPECT_FALSE(display->TakeButton2());
    // Two keys pressed before either is read are both kept, since each button has a flag of its
    // own.
    manager->KeyChar(u'a');
    manager->KeyChar(u'h');
    EXPECT_TRUE(display->TakeButton1());
    EXPECT_TRUE(display->TakeButton4());
    // Hiding the overlay has to release its keys, or a letter would still reach a button that is
    // not on the screen.
    display->SetShown(false);
    EXPECT_EQ(manager->GetHotKey('e'), nullptr);
}

TEST_F(StatusDisplayTest, ClickFlagsAreTakenOnce) {
    display->SetShown(true);
    display->SetMode(0, false);
    Draw();
    Button& tab = *display->GetMapTab();
    // The point (50, 10) in the tab keeps clear of its lower left corner, which does not take
    // clicks.
    Click(tab.GetAbsoluteX() + 50, tab.GetAbsoluteY() + 10);
    EXPECT_TRUE(display->TakeButton2());
    EXPECT_FALSE(display->TakeButton2());
    display->SetMode(1, false);
    Draw();
    // The return tab sets the flag for button 3, apart from the map tab's flag for button 2.
    Button& back = *display->GetReturnTab();
    Click(back.GetAbsoluteX() + 50, back.GetAbsoluteY() + 10);
    EXPECT_TRUE(display->TakeButton3());
    EXPECT_FALSE(display->TakeButton3());
}

TEST_F(StatusDisplayTest, TabLetsItsLowerLeftCornerThrough) {
    display->SetShown(true);
    display->SetMode(0, false);
    Draw();
    Button& tab = *display->GetMapTab();
    const std::int32_t x = tab.GetAbsoluteX();
    const std::int32_t y = tab.GetAbsoluteY();
    // The tab is 96 pixels wide and ends one pixel short of the right edge of a 1024 pixel screen,
    // so it starts at 927.
    EXPECT_EQ(x, 1024 - 1 - 96);
    // The corner that lets clicks through is left of 30 and from 19 downwards, counted inside the
    // tab. The points (29, 19), (30, 25) and (5, 18) sit on both sides of these limits, so a shift
    // of the corner by one pixel at those places is noticed.
    EXPECT_FALSE(tab.HitTest(x + 5, y + 25));
    EXPECT_FALSE(tab.HitTest(x + 29, y + 19));
    EXPECT_TRUE(tab.HitTest(x + 30, y + 25));
    EXPECT_TRUE(tab.HitTest(x + 5, y + 18));
    Click(x + 5, y + 25);
    EXPECT_FALSE(display->TakeButton2());

    // Only the bars hold the pointer; the rest of the overlay's rectangle is the world's.
    Frame(1024 - 100, 10);
    EXPECT_TRUE(display->HoldsPointer());
    Frame(1024 - 200, 100);
    EXPECT_FALSE(display->HoldsPointer());
    Frame(1024 - 10, 100);
    EXPECT_TRUE(display->HoldsPointer());
    // The pointer has not moved from the bar; hiding the overlay alone makes it let go.
    display->SetShown(false);
    EXPECT_FALSE(display->HoldsPointer());
}

TEST_F(StatusDisplayTest, ButtonsAskTheSession) {
    display->OnButtonClicked(display->GetScoresButton());
    EXPECT_TRUE(display->GetScoresWindow()->IsVisible());
    // The scores button switches its window on and off, while the session window is closed here by
    // its own close request.
    display->OnButtonClicked(display->GetScoresButton());
    EXPECT_FALSE(display->GetScoresWindow()->IsVisible());
    display->OnButtonClicked(display->GetSessionButton());
    EXPECT_TRUE(display->GetSessionWindow()->IsVisible());
    display->OnWindowCloseRequested(display->GetSessionWindow());
    EXPECT_FALSE(display->GetSessionWindow()->IsVisible());
    // These four are requests to the session and are recorded in the order of the clicks. The
    // scores and session clicks above leave no entry, as the overlay handles those windows itself.
    for (Button* button : {display->GetFinderButton(), display->GetSettingsButton(),
                           display->GetFocusButton(), display->GetMarkerTypesButton()}) {
        display->OnButtonClicked(button);
    }
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"finder", "settings", "focus", "marker types"}));
}

TEST_F(StatusDisplayTest, AWindowOpenedOverAnotherComesToTheFront) {
    // Loaded open: the session window lies over the other two's places.
    (void)settings.store.WriteLong(core::setting::kSessionWindowVisible, 1);
    // The stored visibility is read when the overlay is made, so it has to be made again after the
    // write.
    Unmake();
    Make();
    Widget* scores = display->GetScoresWindow();
    Widget* empire = display->GetEmpireWindow();
    ASSERT_TRUE(display->GetSessionWindow()->IsVisible());
    // A point of the scores window's body that the session window covers.
    const std::int32_t x = 1024 - 20;
    // At first heights the session window starts at 278 and the scores window runs from 210 to 210
    // + 109 = 319, so 300 lies in both. The two checks below stop the test if a changed layout
    // moves them apart.
    const std::int32_t y = 300;
    ASSERT_GT(y, display->GetSessionWindow()->GetOffsetY());
    ASSERT_LT(y, scores->GetOffsetY() + scores->GetHeight());
    // One window is opened by its button and one by a direct call, since both ways must raise it.
    // The scores window stays open, so the empire window has to come up over both others.
    const struct {
        std::function<void()> open;
        Widget* window;
        std::int32_t page;
    } cases[] = {
        {[this] { display->OnButtonClicked(display->GetScoresButton()); }, scores, -11},
        {[this] { display->ShowEmpireWindow(); }, empire, -12},
    };
    for (const auto& c : cases) {
        c.open();
        // The pointer is moved away before the redraw and then back, so the page is found afresh
        // with the new order of the windows.
        Frame(0, 0);
        Draw();
        Frame(x, y);
        EXPECT_EQ(display->GetHoveredHelpPage(), c.page);
        // The last child is the one in front, so the opened window must have moved to the end of
        // the manager's list.
        EXPECT_EQ(manager->GetChildren().back(), c.window);
        Frame(0, 0);
    }
}

TEST_F(StatusDisplayTest, UncheckedMeansOnAndTheSessionsSwitchDoesNotEcho) {
    display->SetShown(true);
    display->SetMode(1, false);
    Draw();
    for (CheckBox* box :
         {display->GetStatusFilterBox(), display->GetPickFilterBox(), display->GetMapFlagBox()}) {
        // The first click checks the box and is reported as "off"; the second clears it and is
        // reported as "on".
        Click(box->GetAbsoluteX() + 5, box->GetAbsoluteY() + 5);
        Click(box->GetAbsoluteX() + 5, box->GetAbsoluteY() + 5);
    }
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"filter off", "filter on", "pick off", "pick on",
                                                       "map off", "map on"}));
    actions.calls.clear();
    // The box is set to the opposite of the argument and nothing is reported. A report here would
    // send the session's own change back to it as if the player had clicked.
    display->SetFilterButton(false);
    EXPECT_EQ(display->GetStatusFilterBox()->IsChecked(), 1);
    display->SetFilterButton(true);
    EXPECT_EQ(display->GetStatusFilterBox()->IsChecked(), 0);
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(StatusDisplayTest, HomeButtonOnlyWithAHomeIsland) {
    display->SetMode(0, false);
    EXPECT_FALSE(display->GetHomeButton()->IsVisible());
    // Island 0 counts as a home, so the test for one must not treat 0 as none. The mode is set
    // again because that is when the button's visibility is worked out.
    actions.homeIsland = 0;
    display->SetMode(0, false);
    EXPECT_TRUE(display->GetHomeButton()->IsVisible());
}

TEST_F(StatusDisplayTest, MapTabFlashesForTwoAndAHalfSeconds) {
    display->SetMode(1, false);
    display->FlashMessagesButton();  // the tab is hidden
    EXPECT_FALSE(display->IsMapTabFlashing());
    display->SetMode(0, false);
    display->FlashMessagesButton();
    EXPECT_TRUE(display->IsMapTabFlashing());
    // 2400 ms is just short of the 2500 ms limit, and the 200 ms below bring it to 2600. Setting
    // the same mode again in between must not cut the flash short.
    Advance(2400);
    display->SetMode(0, false);
    EXPECT_TRUE(display->IsMapTabFlashing());
    Advance(200);
    display->SetMode(0, false);
    EXPECT_FALSE(display->IsMapTabFlashing());
    // A flash that has run out can be started again; this one is ended by hiding the tab, with no
    // time passing.
    display->FlashMessagesButton();
    display->SetMode(1, false);  // hiding the tab ends it at once
    EXPECT_FALSE(display->IsMapTabFlashing());
}

TEST_F(StatusDisplayTest, PositionsAreClampedLoadedAndSaved) {
    // No stored values: the right screen edge at the first heights.
    const struct {
        Widget* window;
        std::int32_t y;
    } firsts[] = {{display->GetScoresWindow(), 210},
                  {display->GetEmpireWindow(), 244},
                  {display->GetSessionWindow(), 278}};
    for (const auto& c : firsts) {
        // Without stored values the right side of each window touches the screen edge, and the
        // heights are 34 pixels apart.
        EXPECT_EQ(c.window->GetOffsetX(), 1024 - c.window->GetWidth());
        EXPECT_EQ(c.window->GetOffsetY(), c.y);
        EXPECT_FALSE(c.window->IsVisible());
    }
    (void)settings.store.WriteLong(core::setting::kScoresWindowXPos, 5000);
    (void)settings.store.WriteLong(core::setting::kScoresWindowYPos, 40);
    (void)settings.store.WriteLong(core::setting::kScoresWindowVisible, 1);
    (void)settings.store.WriteLong(core::setting::kEmpireWindowXPos, -20);
    (void)settings.store.WriteLong(core::setting::kSessionCTXFlags, 577);
    Unmake();
    Make();
    // The stored 5000 lies beyond the screen and is brought back to the last place where the whole
    // window fits. The height of 40 fits and is kept.
    EXPECT_EQ(display->GetScoresWindow()->GetOffsetX(), 1024 - display->GetScoresWindow()->GetWidth());
    EXPECT_EQ(display->GetScoresWindow()->GetOffsetY(), 40);
    EXPECT_TRUE(display->GetScoresWindow()->IsVisible());
    // The store compares without sign: a negative place is a very large one.
    EXPECT_EQ(display->GetEmpireWindow()->GetOffsetX(), 1024 - display->GetEmpireWindow()->GetWidth());
    EXPECT_EQ(display->GetContextFlags(), 577);

    display->GetSessionWindow()->SetOffset(100, 120);
    display->GetSessionWindow()->SetVisible(true);
    display->SetContextFlags(3);
    display->SavePositions();
    // The -1 at the end lies outside the allowed range, so a value that was not saved cannot pass
    // for the expected one.
    EXPECT_EQ(settings.store.ReadLong(core::setting::kSessionWindowXPos, 0, 5000, -1), 100);
    EXPECT_EQ(settings.store.ReadLong(core::setting::kSessionWindowYPos, 0, 5000, -1), 120);
    EXPECT_EQ(settings.store.ReadLong(core::setting::kSessionWindowVisible, 0, 1, -1), 1);
    // A closed window is saved as 0 and not left out, so it stays closed at the next start.
    EXPECT_EQ(settings.store.ReadLong(core::setting::kEmpireWindowVisible, 0, 1, -1), 0);
    EXPECT_EQ(settings.store.ReadLong(core::setting::kSessionCTXFlags, 0, 1023, -1), 3);

    display->ResetPositions();  // places only
    // The session window is 250 wide and goes back to the right edge at its first height, while
    // staying open as it was.
    EXPECT_EQ(display->GetSessionWindow()->GetOffsetX(), 1024 - 250);
    EXPECT_EQ(display->GetSessionWindow()->GetOffsetY(), 278);
    EXPECT_TRUE(display->GetSessionWindow()->IsVisible());
}

// The overlay's pictures (the focus button's among them) and its figure
// windows' are painted in the shipped skins.
TEST_F(StatusDisplayTest, EveryRegionItCutsIsPainted) {
    display->SetShown(true);
    Draw();
    // The list is filled from two sources, the widgets under the manager and the copies the
    // renderer recorded. The Draw above has to come first, or there would be no recorded copies to
    // check.
    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(*manager, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    uitest::ShippedSkins skins;
    // An empty list of faults is the pass; comparing with it prints the faults themselves when
    // there are some.
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

TEST_F(StatusDisplayTest, TexturesAreHeldOnlyByThePictures) {
    // Each of these pictures must be in use while the overlay exists, or the count of 0 after
    // Unmake would prove nothing.
    for (const char* path : {"assets\\textures\\chatwindow.png", "assets\\textures\\scanner.png",
                             "assets\\textures\\UI.png", "assets\\textures\\OnlineStatus.png"}) {
        EXPECT_GT(renderer.Users(path), 0) << path;
    }
    // Once the overlay is gone, no texture may stay loaded and no window may be left in the
    // manager. The destructor calls Unmake again, which then finds no display and does nothing.
    Unmake();
    EXPECT_EQ(renderer.LoadedCount(), 0);
    EXPECT_EQ(manager->GetChildren().size(), 0u);
}

}  // namespace
}  // namespace client
