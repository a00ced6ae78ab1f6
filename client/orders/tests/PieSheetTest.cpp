// What the menu needs from the display: its picture sheet, held while a
// world is attached, and panels that may fail to build.
#include "client/orders/PieLogCodes.h"
#include "client/orders/tests/PieTestSupport.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/ui/UiRenderer.h"
#include "tests/support/LogCapture.h"

namespace {

using client::PieManager;
using pietest::PieFixture;

constexpr const char* kSheet = "Assets\\Textures\\piemenu_bits2.png";

class PieSheetTest : public PieFixture {
protected:
    client::RecordingUiRenderer renderer;
    client::ScopedUiRenderer scoped{renderer};
    testsupport::LogCapture log;
};

TEST_F(PieSheetTest, TheSheetIsHeldWhileAWorldIsAttached) {
    PieManager menu;
    EXPECT_FALSE(menu.HasBitsTexture());
    menu.Attach(world.get(), &host, kOwn);
    EXPECT_TRUE(menu.HasBitsTexture());
    EXPECT_EQ(renderer.Users(kSheet), 1);
    menu.Attach(world.get(), &host, kOwn);  // attached again: still one use
    EXPECT_EQ(renderer.Users(kSheet), 1);
    menu.Attach(nullptr, &host, -1);
    EXPECT_FALSE(menu.HasBitsTexture());
    EXPECT_EQ(renderer.Users(kSheet), 0);
    menu.Attach(world.get(), &host, kOwn);
    {
        PieManager other;
        other.Attach(world.get(), &host, kOwn);
        EXPECT_EQ(renderer.Users(kSheet), 2);
    }
    EXPECT_EQ(renderer.Users(kSheet), 1);  // a menu that goes lets go of its use
    EXPECT_TRUE(log.TakeCodes().empty());
}

TEST_F(PieSheetTest, AMissingSheetIsLoggedAndTheMenuGoesOn) {
    renderer.SetMissing(kSheet);
    PieManager menu;
    menu.Attach(world.get(), &host, kOwn);
    EXPECT_FALSE(menu.HasBitsTexture());
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogPieNoTexture});
    EXPECT_TRUE(menu.SelectObject(Object(1, 99), PieManager::kReplace));
    EXPECT_TRUE(menu.IsOpen());
}

// A panel that reports it did not build is logged once and the menu uses a
// hidden one in its place: it is never shown and never under the pointer.
TEST_F(PieSheetTest, PanelsThatDidNotBuildAreLoggedAndReplacedByHiddenOnes) {
    auto construction = std::make_unique<pietest::RecordingConstruction>();
    auto transfer = std::make_unique<pietest::SteeredTransfer>();
    construction->built = false;
    transfer->built = false;
    PieManager menu(std::move(construction), std::move(transfer));
    EXPECT_EQ(log.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogPieNoWidget, client::kLogPieNoWidget}));
    menu.Attach(world.get(), &host, kOwn);
    const auto yard = Object(2, 50);
    ASSERT_TRUE(menu.SelectObject(yard, PieManager::kReplace));
    menu.Drawn().hitCode = PieManager::kHitConstruction;
    menu.HandleInput(0, -1, {0, -1});
    EXPECT_FALSE(menu.IsPointerOverPanels(0, 0));
}

}  // namespace
