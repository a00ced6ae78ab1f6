// The marker-types window and the marker editor over a small theatre's client
// database, on the recording renderer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ColourDropDown.h"
#include "client/ui/ColourSwatch.h"
#include "client/ui/TextField.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/windows/markers/MarkerTypesWindow.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// The colour the editor's chooser falls back to on release, written out here so that a change to
// kClosedColour makes a test fail.
constexpr std::uint32_t kRed = 0xFFC00000u;

std::uint32_t Colour(std::int32_t type) {
    return ClientDatabase::MarkerTypeColour(type);
}

// Gives the tests a theatre with its own database, settings kept in a temporary folder and the
// shipped language texts. The settings and the language database are process-wide, so they are set
// up before the theatre and taken down after it.
class MarkerWindowsTest : public uitest::UiTest {
protected:
    MarkerWindowsTest() : settings_(platform::Registry::InFolder(registry_.path())) {
        core::SetTheSettings(&settings_);
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        theatre = world.Make();
        database = theatre->Database();
    }
    ~MarkerWindowsTest() override {
        // The theatre goes first, while the language database and the settings it was made with
        // still stand.
        theatre.reset();
        core::DestroyLanguageDatabase();
        core::SetTheSettings(nullptr);
    }

    // A marker in square (1, 1) with these flags; its id.
    std::int32_t Marker(std::uint32_t flags, std::int32_t type = 4, const char* text = "Depot") {
        const TheatrePosition at{5.0f, 5.0f, 0.0f, 1, 1};
        EXPECT_TRUE(database->AddMarker(&at, type, text, flags));
        // Takes the id from the front of the list, so tests that add several markers in a loop
        // rely on the newest one standing first.
        return database->Markers().front().id;
    }

    // Must stay declared before settings_, whose constructor argument is made from this folder's
    // path.
    testsupport::TempDir registry_;
    core::SettingsStore settings_;
    worldtest::WorldFolder world;
    std::unique_ptr<ClientTheatre> theatre;
    // Borrowed from the theatre; not to be used once that is reset.
    ClientDatabase* database = nullptr;
};

// --- Marker types ---------------------------------------------------------------

TEST_F(MarkerWindowsTest, TypesWindowShowsTheStoredTypeOfEachSquareKind) {
    MarkerTypesWindow window(theatre.get());
    for (std::int32_t row = 0; row < MarkerTypesWindow::kRows; ++row) {
        const std::int32_t attitude = MarkerTypesWindow::RowAttitude(row);
        EXPECT_EQ(window.GetChooser(row).GetSelectedColour(),
                  Colour(database->GetAttitudeMarkerType(attitude)))
            << row;
        // One less than the 15 marker types: the colour on show is left out of the list.
        EXPECT_EQ(window.GetChooser(row).GetListed().size(), 14u);
    }
    // Pins the table's order, in which rows 2 and 4 hold attitudes 4 and 2.
    EXPECT_EQ((std::vector<std::int32_t>{MarkerTypesWindow::RowAttitude(0), MarkerTypesWindow::RowAttitude(1),
                                         MarkerTypesWindow::RowAttitude(2), MarkerTypesWindow::RowAttitude(3),
                                         MarkerTypesWindow::RowAttitude(4)}),
              (std::vector<std::int32_t>{0, 1, 4, 3, 2}));
}

TEST_F(MarkerWindowsTest, CancellingOrClosingDiscardsTheChoices) {
    MarkerTypesWindow window(theatre.get());
    manager->AddChild(&window);
    const bool changedBefore = database->Changed();
    // Attitude 4 belongs to row 2, the chooser changed below.
    const std::int32_t stored = database->GetAttitudeMarkerType(4);
    for (const bool fromTitleBar : {false, true}) {
        window.Show(true);
        window.GetChooser(2).SelectColour(Colour(13));  // row 3: owned islands
        if (fromTitleBar) {
            window.OnWindowCloseRequested(&window);
        } else {
            window.OnButtonClicked(&window.GetCancelButton());
        }
        EXPECT_FALSE(window.IsVisible());
        EXPECT_EQ(database->GetAttitudeMarkerType(4), stored);
        // Compared with the state before the loop, so the test holds whether or not the database
        // started out changed.
        EXPECT_EQ(database->Changed(), changedBefore);
        // Showing the window again must bring back the stored colour, not the discarded pick.
        window.Show(true);
        EXPECT_EQ(window.GetChooser(2).GetSelectedColour(), Colour(stored));
    }
    manager->RemoveChild(&window);
}

TEST_F(MarkerWindowsTest, ApplyingStoresEveryRowAndMarksTheDatabaseChanged) {
    MarkerTypesWindow window(theatre.get());
    // Writing clears the changed mark, so the mark found after Apply can come from nothing else.
    ASSERT_TRUE(database->Write());
    ASSERT_FALSE(database->Changed());
    window.Show(true);
    window.OnButtonClicked(&window.GetApplyButton());  // nothing changed, still changed
    EXPECT_TRUE(database->Changed());
    EXPECT_FALSE(window.IsVisible());

    // Five different types, so that a row stored under another row's attitude is noticed: row 2
    // must put type 9 under attitude 4.
    const std::int32_t types[MarkerTypesWindow::kRows] = {7, 8, 9, 10, 11};
    for (std::int32_t row = 0; row < MarkerTypesWindow::kRows; ++row) {
        window.GetChooser(row).SelectColour(Colour(types[row]));
    }
    // The window is already hidden by the first Apply; the handler does not depend on its being
    // visible.
    window.OnButtonClicked(&window.GetApplyButton());
    for (std::int32_t row = 0; row < MarkerTypesWindow::kRows; ++row) {
        EXPECT_EQ(database->GetAttitudeMarkerType(MarkerTypesWindow::RowAttitude(row)), types[row]) << row;
    }
}

TEST_F(MarkerWindowsTest, TypesWindowSplitAndPointer) {
    MarkerTypesWindow window(theatre.get());
    EXPECT_GT(window.MinimumSplit(), 24);
    // 10 is below the minimum, which was just shown to exceed 24, so the minimum is used. It
    // depends on the label widths, hence no fixed number here.
    window.SetPosition(10, 130, 139);
    EXPECT_EQ(window.GetWidth(), window.MinimumSplit() + 130);
    // 400 is above the minimum and is kept: 400 + 130 = 530.
    window.SetPosition(400, 130, 139);
    EXPECT_EQ(window.GetWidth(), 530);
    EXPECT_EQ(window.GetHeight(), 139);
    EXPECT_FALSE(window.HoldsPointer());
    window.OnMouseEnter({});
    EXPECT_TRUE(window.HoldsPointer());
    window.OnMouseLeave({});
    EXPECT_FALSE(window.HoldsPointer());
}

TEST_F(MarkerWindowsTest, WithoutADatabaseTheChoosersAreBlack) {
    MarkerTypesWindow window(nullptr);
    // With no database no colour is selected, so the list holds the full 15.
    ASSERT_EQ(window.GetChooser(0).GetListed().size(), 15u);
    for (ColourSwatch* swatch : window.GetChooser(0).GetListed()) {
        EXPECT_EQ(swatch->GetColour(), 0u);
    }
    window.OnButtonClicked(&window.GetApplyButton());  // harmless
    EXPECT_FALSE(window.IsVisible());
}

// --- Marker editor ----------------------------------------------------------------

TEST_F(MarkerWindowsTest, TheEditorWritesOnlyItsThreeFlagGroups) {
    // Box 0 stands for 0x01, box 1 for the pair 0x18 and box 2 for 0x04, and a tick means the
    // flags are clear. In 0x39 the bits 0x01 and 0x18 are set and 0x04 is clear, so box 2 alone is
    // ticked; applying writes 0x01 + 0x18 = 0x19 and loses 0x20.
    struct Case {
        std::uint32_t flags;
        std::int32_t ticks[3];
        std::uint32_t applied;
    } cases[] = {
        {0x39, {0, 0, 1}, 0x19},  // automatic: the automatic bit is dropped
        {0x00, {1, 1, 1}, 0x00}, {0x05, {0, 1, 0}, 0x05},
        {0x1F, {0, 0, 0}, 0x1D},  // 0x02 is not the editor's
        {0x08, {1, 1, 1}, 0x00},  // 0x08 alone shows as clear and goes
    };
    MarkerEditorWindow editor(theatre.get(), nullptr);
    for (const Case& c : cases) {
        const std::int32_t id = Marker(c.flags);
        editor.EditMarker(id);
        for (std::int32_t i = 0; i < 3; ++i) {
            // Ticked is the box's state 0.
            EXPECT_EQ(editor.GetBox(i).IsChecked() == 0, c.ticks[i] == 1)
                << std::hex << c.flags << " box " << i;
        }
        EXPECT_EQ(editor.GetTextField().GetAnsiText(), "Depot");
        EXPECT_EQ(editor.GetChooser().GetSelectedColour(), Colour(4));
        // No box was touched, so a difference in the flags comes from reading them into the boxes
        // and writing them back.
        editor.ApplyMarker();
        EXPECT_EQ(database->GetMarker(id)->flags, c.applied) << std::hex << c.flags;
        EXPECT_EQ(database->GetMarker(id)->type, 4);
    }
}

// Each box is ticked while what its label says holds: "Hide on the maps"
// while the marker is not shown (0x01 clear), "Steady (no blinking)" while
// it does not blink (0x04 clear).
TEST_F(MarkerWindowsTest, TheEditorsBoxesShowTheirTickWhileTheirLabelHolds) {
    // 0x1D is 0x01 + 0x04 + 0x18, one entry for each box, so no tick is left; 0x05 lacks 0x18 and
    // keeps the middle one.
    const struct {
        std::uint32_t flags;
        bool ticked[3];
    } cases[] = {{0x00, {true, true, true}}, {0x1D, {false, false, false}}, {0x05, {false, true, false}}};
    MarkerEditorWindow editor(theatre.get(), nullptr);
    MarkerTypesWindow types(theatre.get());
    manager->AddChild(&editor);
    manager->AddChild(&types);
    uitest::ShippedSkins skins;
    for (const auto& c : cases) {
        editor.EditMarker(Marker(c.flags));
        // The tick is looked up in what the renderer recorded, so the frame has to be drawn after
        // the marker is loaded.
        Draw();
        for (std::int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(skins.ShowsTick(editor.GetBox(i), renderer), c.ticked[i])
                << std::hex << c.flags << " box " << i;
        }
    }
    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(editor, renderer, cuts);
    uitest::CollectCuts(types, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    // Compared with an empty list instead of testing for emptiness, so that a failure prints the
    // faults.
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
    // The windows are locals and the manager belongs to the fixture, so they are taken out before
    // they are destroyed.
    manager->RemoveChild(&types);
    manager->RemoveChild(&editor);
}

TEST_F(MarkerWindowsTest, ApplyCloseAndDeleteButtons) {
    MarkerEditorWindow editor(theatre.get(), nullptr);
    manager->AddChild(&editor);
    const std::int32_t id = Marker(0x01);
    editor.EditMarker(id);
    editor.SetVisible(true);
    editor.GetTextField().SetText("Harbour");
    editor.GetChooser().SelectColour(Colour(12));
    editor.GetBox(0).SetChecked(0);  // ticked: hidden
    // Gives the field the focus first; otherwise the check for no focus below would prove nothing.
    manager->SetFocus(&editor.GetTextField());
    editor.OnButtonClicked(&editor.GetApplyButton());
    EXPECT_EQ(database->GetMarker(id)->text, "Harbour");
    EXPECT_EQ(database->GetMarker(id)->type, 12);
    // The marker began with 0x01, and ticking box 0 cleared it.
    EXPECT_EQ(database->GetMarker(id)->flags, 0x00u);
    EXPECT_FALSE(editor.IsVisible());
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(editor.GetChooser().GetSelectedColour(), kRed);

    // Close changes nothing.
    editor.EditMarker(id);
    editor.SetVisible(true);
    editor.GetTextField().SetText("Not kept");
    editor.OnButtonClicked(&editor.GetCloseButton());
    // The typed text stayed in the field; the marker keeps what the earlier Apply stored.
    EXPECT_EQ(database->GetMarker(id)->text, "Harbour");
    EXPECT_FALSE(editor.IsVisible());

    // Enter in the text applies and keeps the window open.
    editor.EditMarker(id);
    editor.SetVisible(true);
    manager->SetFocus(&editor.GetTextField());
    editor.GetTextField().SetText("Quay");
    editor.OnEnter(&editor.GetTextField());
    EXPECT_EQ(database->GetMarker(id)->text, "Quay");
    EXPECT_TRUE(editor.IsVisible());
    EXPECT_EQ(manager->GetFocus(), nullptr);

    const std::int32_t count = database->MarkerCount();
    // Enter left the window open with the marker still loaded, so Delete has one to work on.
    editor.OnButtonClicked(&editor.GetDeleteButton());
    EXPECT_EQ(database->GetMarker(id), nullptr);
    EXPECT_EQ(database->MarkerCount(), count - 1);
    EXPECT_EQ(editor.EditedMarker(), -1);
    EXPECT_FALSE(editor.IsVisible());
    manager->RemoveChild(&editor);
}

TEST_F(MarkerWindowsTest, SendingAndThePlayerFinder) {
    // Declared before the editor, whose callback refers to it.
    std::int32_t finder = 0;
    MarkerEditorWindow editor(theatre.get(), [&finder] { ++finder; });
    const std::int32_t id = Marker(0x05, 1, "Depot");
    editor.EditMarker(id);
    editor.SetVisible(true);
    editor.OnButtonClicked(&editor.GetSendButton());  // empty: player -1, refused
    EXPECT_TRUE(world.notices.messages.empty());
    editor.GetPlayerField().SetText("12");
    editor.OnButtonClicked(&editor.GetSendButton());
    ASSERT_EQ(world.notices.messages.size(), 1u);
    EXPECT_EQ(world.notices.messages[0].player, 12);
    EXPECT_EQ(world.notices.messages[0].flags, 0x20000u);
    // The type 1, the flags 0x05 as 5, the position 5, 5, 0, the square 1, 1 and last the text.
    EXPECT_EQ(world.notices.messages[0].text, "Marker: 1, 5, 5, 5, 0, 1, 1, Depot");
    EXPECT_TRUE(editor.IsVisible());
    // Too large for a 32-bit player number, whose limit is 2147483647, so nothing is sent and the
    // count stays at 1.
    editor.GetPlayerField().SetText("99999999999");
    editor.OnButtonClicked(&editor.GetSendButton());
    EXPECT_EQ(world.notices.messages.size(), 1u);
    editor.OnButtonClicked(&editor.GetFinderButton());
    EXPECT_EQ(finder, 1);
}

TEST_F(MarkerWindowsTest, TheEditorLaysOutItsButtonsForItsWidth) {
    MarkerEditorWindow editor(theatre.get(), nullptr);
    EXPECT_EQ(editor.GetTextField().GetWidth(), MarkerEditorWindow::kWidth - 8);
    EXPECT_EQ(editor.GetApplyButton().GetOffsetX(), 20);
    EXPECT_EQ(editor.GetCloseButton().GetOffsetX(), 20 + 84);
    EXPECT_EQ(editor.GetDeleteButton().GetOffsetX(), 40 + 148);
    editor.SetSize(300, 169);
    // Delete keeps its distance from the right edge: 260 - 72 = 188 before and 300 - 72 = 228 now.
    EXPECT_EQ(editor.GetDeleteButton().GetOffsetX(), 80 + 148);
    EXPECT_EQ(editor.GetDeleteButton().GetOffsetY(), 155);
    EXPECT_FALSE(editor.HoldsPointer());
    editor.OnMouseEnter({});
    EXPECT_TRUE(editor.HoldsPointer());
}

TEST_F(MarkerWindowsTest, ThePositionIsKeptOnTheScreen) {
    MarkerEditorWindow editor(theatre.get(), nullptr);
    LoadPlacement(editor, MarkerEditorWindow::kPlacement, 1024, 768);
    // The far edge puts the window's right side on the screen's: 1024 - 260 = 764.
    EXPECT_EQ(editor.GetOffsetX(), 1024 - 260);
    EXPECT_EQ(editor.GetOffsetY(), 278);
    // Off the screen in x but not in y; the axes are corrected separately, so 40 survives.
    editor.SetOffset(5000, 40);
    SavePlacement(editor, MarkerEditorWindow::kPlacement);
    LoadPlacement(editor, MarkerEditorWindow::kPlacement, 1024, 768);
    EXPECT_EQ(editor.GetOffsetX(), 1024 - 260);  // back to the right edge
    EXPECT_EQ(editor.GetOffsetY(), 40);
    editor.SetOffset(100, 700);
    SavePlacement(editor, MarkerEditorWindow::kPlacement);
    // On the smaller screen x = 100 still fits, as 100 + 260 is below 800, but 700 + 169 passes
    // 600, so y is pulled up to 431.
    LoadPlacement(editor, MarkerEditorWindow::kPlacement, 800, 600);
    EXPECT_EQ(editor.GetOffsetX(), 100);
    EXPECT_EQ(editor.GetOffsetY(), 600 - 169);
}

}  // namespace
}  // namespace client
