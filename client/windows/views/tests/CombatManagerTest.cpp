// The combat manager on the recording renderer: its panels as they open and
// close, the status cells over the detail view's counts, the delta rows and
// their baselines, and what it keeps in a private settings folder.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/UiTexts.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/CombatParts.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

std::array<std::uint8_t, 53> Block(std::int32_t kg, std::int32_t kr, std::int32_t bg, std::int32_t br) {
    std::array<std::uint8_t, 53> b{};
    const auto put = [&b](std::size_t at, std::int32_t v, std::size_t width) {
        for (std::size_t n = 0; n < width; ++n) {
            b[at + n] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * n));
        }
    };
    put(0, kg, 4);
    put(4, kr, 2);
    put(6, bg, 4);
    put(10, br, 2);
    return b;
}

class CombatManagerTest : public uitest::UiTest {
protected:
    CombatManagerTest() : settings_(platform::Registry::InFolder(registry_.path())) {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
    }
    ~CombatManagerTest() override {
        window_.reset();
        core::DestroyLanguageDatabase();
    }
    CombatManager& Make(bool newGame) {
        window_.reset();
        window_ = std::make_unique<CombatManager>(&settings_, 1000001, 42, 7);
        manager->AddChild(window_.get());
        window_->LoadSettings(newGame);
        return *window_;
    }
    void Figures(std::int32_t kg, std::int32_t kr, std::int32_t bg, std::int32_t br) {
        const auto block = Block(kg, kr, bg, br);
        window_->SetFigures(block);
    }
    std::string Delta(std::int32_t row) const { return window_->DeltaValue(row).GetText(); }

    testsupport::TempDir registry_;
    core::SettingsStore settings_;
    std::unique_ptr<CombatManager> window_;
};

TEST_F(CombatManagerTest, AFirstStartShowsOnlyTheStatusPanelAtTheRightEdge) {
    CombatManager& window = Make(false);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(window.GetOffsetX(), 1024 - window.GetWidth());
    EXPECT_EQ(window.GetOffsetY(), 210);
    EXPECT_EQ(window.GetWidth(), 292);
    EXPECT_TRUE(window.PanelShown(CombatManager::kStatusPanel));
    for (const auto panel :
         {CombatManager::kDeltaPanel, CombatManager::kGroupsPanel, CombatManager::kBookmarksPanel}) {
        EXPECT_FALSE(window.PanelShown(panel)) << panel;
    }
    EXPECT_TRUE(window.Cell(0).IsVisible());
    EXPECT_FALSE(window.DeltaClear(0).IsVisible());
    EXPECT_EQ(window.Header(CombatManager::kDeltaPanel).GetOffsetY(), 126);
    EXPECT_EQ(window.PlayerPrefix(), "0007_1000001_0000042");
}

TEST_F(CombatManagerTest, AHeadersToggleFlipsItsPanelOnTheNextUpdateAndKeepsTheWindowOnTheDesktop) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    window.SetOffset(0, 700);
    const std::int32_t closed = window.GetHeight();
    CombatPanelHeader& delta = window.Header(CombatManager::kDeltaPanel);
    delta.OnButtonClicked(&delta.Toggle());
    EXPECT_FALSE(window.PanelShown(CombatManager::kDeltaPanel)) << "not before the update";
    window.Update({});
    EXPECT_TRUE(window.PanelShown(CombatManager::kDeltaPanel));
    EXPECT_EQ(window.GetHeight(), closed + 6 * 15);
    EXPECT_TRUE(window.DeltaClear(3).IsVisible());
    EXPECT_FALSE(window.DeltaClear(4).IsVisible()) << "the live counts have no CLR";
    EXPECT_EQ(window.GetOffsetY() + window.GetHeight(), 768) << "moved up by the excess";
    // Closing the status panel moves the delta header up under the status header.
    CombatPanelHeader& status = window.Header(CombatManager::kStatusPanel);
    status.OnButtonClicked(&status.Toggle());
    window.Update({});
    EXPECT_FALSE(window.Cell(2).IsVisible());
    EXPECT_EQ(window.Header(CombatManager::kDeltaPanel).GetOffsetY(), 51);
}

TEST_F(CombatManagerTest, DeltaRowsCompareTheFiguresWithTheirBaselines) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    window.Update({});
    for (std::int32_t row = 0; row < 4; ++row) {
        EXPECT_EQ(Delta(row), "Waiting...") << row;
    }
    EXPECT_EQ(Delta(4), UiText(1210));
    // CLR before any figures does nothing.
    window.OnButtonClicked(&window.DeltaClear(1));
    EXPECT_EQ(window.SavedValue(1), 0);
    Figures(12, 3, 40, 5);
    window.Update({});
    EXPECT_EQ(Delta(0), "40");
    EXPECT_EQ(Delta(1), "12");
    EXPECT_EQ(Delta(2), "5");
    EXPECT_EQ(Delta(3), "3");
    window.OnButtonClicked(&window.DeltaClear(1));
    Figures(9, 3, 40, 5);
    window.Update({});
    EXPECT_EQ(Delta(1), "-3") << "below the baseline";
    // The baselines are kept per player, read back into 0..2147483647 (the store compares
    // unsigned, so a negative value comes back as the top).
    window.SaveSettings();
    ASSERT_TRUE(settings_.WriteLong("0007_1000001_0000042_SVAL2", -8));
    CombatManager& next = Make(false);
    EXPECT_EQ(next.SavedValue(1), 12);
    EXPECT_EQ(next.SavedValue(2), 2147483647);
}

TEST_F(CombatManagerTest, ANewGameTakesItsBaselinesFromTheFirstFigures) {
    Make(false);
    ASSERT_TRUE(settings_.WriteLong("0007_1000001_0000042_SVAL0", 25));
    CombatManager& window = Make(true);
    EXPECT_EQ(window.SavedValue(0), 0) << "nothing per player is read";
    window.SetVisible(true);
    Figures(12, 3, 40, 5);
    Figures(13, 3, 41, 5);
    window.Update({});
    EXPECT_EQ(Delta(0), "1");
    EXPECT_EQ(Delta(1), "1");
    EXPECT_EQ(Delta(3), "0");
}

TEST_F(CombatManagerTest, TheStatusCellsCountTheDetailViewsSquare) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    std::array<std::int32_t, 13> census{};
    census[7] = 4;   // own vehicles
    census[1] = 2;   // other players'
    census[4] = 1;   // allies'
    census[8] = 3;   // own buildings
    census[9] = 6;   // weapons
    census[10] = 5;  // class 36
    census[11] = 7;
    census[12] = 1;
    window.Update({.detailView = true, .census = &census, .now = 100});
    EXPECT_TRUE(window.Cell(0).IsActive());
    EXPECT_EQ(window.Cell(0).Trend().First(), 4);
    EXPECT_EQ(window.Cell(0).Trend().Middle(), 1);
    EXPECT_EQ(window.Cell(1).Trend().First(), 7);
    EXPECT_EQ(window.Cell(3).Trend().First(), 7);
    EXPECT_EQ(window.Cell(3).Trend().Last(), 1);
    EXPECT_FALSE(window.Cell(3).IncludesMiddle());
    EXPECT_EQ(Delta(4), "6");
    EXPECT_EQ(Delta(5), "5");
    // The box leaves the allies out of the first three cells.
    window.MiddleBox().SetChecked(1);
    window.Update({.detailView = true, .census = &census, .now = 101});
    EXPECT_FALSE(window.Cell(0).IncludesMiddle());
    // Outside the detail view: inactive, drawn empty.
    window.Update({.detailView = false, .census = &census, .now = 102});
    EXPECT_FALSE(window.Cell(0).IsActive());
    EXPECT_TRUE(window.Cell(0).Bar().empty);
    EXPECT_EQ(Delta(4), UiText(1210));
}

TEST_F(CombatManagerTest, PlaceShownStateAndPanelsAreKept) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    window.SetOffset(20, 30);
    CombatPanelHeader& groups = window.Header(CombatManager::kGroupsPanel);
    groups.OnButtonClicked(&groups.Toggle());
    window.Update({});
    window.SaveSettings();
    CombatManager& next = Make(false);
    EXPECT_TRUE(next.IsVisible());
    EXPECT_EQ(next.GetOffsetX(), 20);
    EXPECT_EQ(next.GetOffsetY(), 30);
    EXPECT_TRUE(next.PanelShown(CombatManager::kGroupsPanel));
    EXPECT_TRUE(next.PanelShown(CombatManager::kStatusPanel));
}

}  // namespace
}  // namespace client
