// A window's kept place: read within the screen from the stored values or
// the defaults, and written back in one batch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "client/ui/Widget.h"
#include "client/ui/WindowPlacement.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace {

using client::DefaultPlace;
using client::WindowPlacement;

// With nothing stored on a 1024 x 768 screen this gives a 300 x 200 window at x = (1024 - 300) / 2
// = 362 and y = 768 - 200 - 10 = 558.
constexpr WindowPlacement kSized{.x = "PlacedXPos",
                                 .y = "PlacedYPos",
                                 .width = "PlacedWidth",
                                 .height = "PlacedHeight",
                                 .visible = "PlacedVisible",
                                 .defaultX = DefaultPlace::Centred(),
                                 .defaultY = DefaultPlace::FarEdge(10),
                                 .defaultWidth = 300,
                                 .defaultHeight = 200,
                                 .minWidth = 250,
                                 .minHeight = 100};

// A window that never grows taller than 150, as some cut the height they are given.
class ShortWindow final : public client::Widget {
public:
    void SetSize(std::int32_t width, std::int32_t height) override {
        client::Widget::SetSize(width, std::min(height, 150));
    }
};

class WindowPlacementTest : public testing::Test {
protected:
    WindowPlacementTest() : store_(platform::Registry::InFolder(folder_.path())) {}

    // Declared before store_ because store_ is built from its path, and members are made in
    // declaration order.
    testsupport::TempDir folder_;
    core::SettingsStore store_;
};

TEST_F(WindowPlacementTest, APlaceIsReadWithinTheScreenAtTheSizeRead) {
    struct Case {
        const char* what;
        // A negative value here means the setting isn't stored at all, so the default applies.
        std::int32_t x, y, width, height, visible;
        std::int32_t screenWidth, screenHeight;
        std::int32_t wantX, wantY, wantWidth, wantHeight;
        bool wantShown;
    };
    // The size is settled first, then the place is held to the room left. 5000 with a size of 400
    // x 300 becomes 1024 - 400 = 624 and 768 - 300 = 468; a size cut to the whole screen leaves
    // room only for 0. The minimum beats the screen: on 200 x 90 the window is still 250 x 100, at
    // 0.
    const Case cases[] = {
        {"nothing stored: the defaults", -1, -1, -1, -1, -1, 1024, 768, 362, 558, 300, 200, false},
        {"all stored within the screen", 40, 50, 400, 300, 1, 1024, 768, 40, 50, 400, 300, true},
        {"a place past the edges", 5000, 5000, 400, 300, 0, 1024, 768, 624, 468, 400, 300, false},
        {"a size past the screen", 10, 10, 5000, 5000, -1, 1024, 768, 0, 0, 1024, 768, false},
        {"a size below the minimum", -1, -1, 10, 10, -1, 1024, 768, 387, 658, 250, 100, false},
        {"a screen smaller than the minimum", 30, 30, 10, 10, -1, 200, 90, 0, 0, 250, 100, false},
        {"a shown flag out of range", -1, -1, -1, -1, 7, 1024, 768, 362, 558, 300, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so values written for one can't stand in for those another
        // leaves out.
        testsupport::TempDir folder;
        core::SettingsStore store(platform::Registry::InFolder(folder.path()));
        const std::pair<std::string_view, std::int32_t> values[] = {{"PlacedXPos", c.x},
                                                                    {"PlacedYPos", c.y},
                                                                    {"PlacedWidth", c.width},
                                                                    {"PlacedHeight", c.height},
                                                                    {"PlacedVisible", c.visible}};
        for (const auto& [name, value] : values) {
            if (value >= 0) {
                ASSERT_TRUE(store.WriteLong(name, value));
            }
        }
        client::Widget window;
        // The shown flag comes back as the result: absent or 0 gives false, and 7 counts as shown.
        EXPECT_EQ(client::LoadPlacement(window, kSized, c.screenWidth, c.screenHeight, &store), c.wantShown);
        EXPECT_EQ(window.GetOffsetX(), c.wantX);
        EXPECT_EQ(window.GetOffsetY(), c.wantY);
        EXPECT_EQ(window.GetWidth(), c.wantWidth);
        EXPECT_EQ(window.GetHeight(), c.wantHeight);
    }
}

TEST_F(WindowPlacementTest, TheRoomIsThatOfTheSizeReadWhereTheWindowCutsIt) {
    ASSERT_TRUE(store_.WriteLong("PlacedHeight", 400));
    ASSERT_TRUE(store_.WriteLong("PlacedYPos", 700));
    // The window cuts the height of 400 to 150, yet the place is held by the 400 that was read:
    // 700 comes down to 368, where the real height would have allowed 618.
    ShortWindow window;
    (void)client::LoadPlacement(window, kSized, 1024, 768, &store_);
    EXPECT_EQ(window.GetHeight(), 150);
    EXPECT_EQ(window.GetOffsetY(), 768 - 400);
}

TEST_F(WindowPlacementTest, DefaultsOfAFixedSizeWindowStayOnTheScreen) {
    const struct {
        DefaultPlace x, y;
        std::int32_t wantX, wantY;
    } cases[] = {
        {DefaultPlace::At(20), DefaultPlace::At(30), 20, 30},
        {DefaultPlace::At(5000), DefaultPlace::At(-5), 924, 0},
        {DefaultPlace::FarEdge(), DefaultPlace::FarEdge(128), 924, 590},
        {DefaultPlace::FarEdge(5000), DefaultPlace::Centred(), 0, 359},
    };
    for (const auto& c : cases) {
        // No size names are given, so the window keeps its own 100 x 50 and the room follows from
        // it: 128 from the far edge is 768 - 50 - 128 = 590, the centre is (768 - 50) / 2 = 359,
        // and places beyond an edge end at 0 or 924.
        const WindowPlacement placement{.x = "FixedXPos", .y = "FixedYPos", .defaultX = c.x, .defaultY = c.y};
        client::Widget window;
        window.SetSize(100, 50);
        // An empty store and no store at all must both fall back to the defaults.
        const core::SettingsStore* const stores[] = {&store_, nullptr};
        for (const core::SettingsStore* settings : stores) {
            EXPECT_FALSE(client::LoadPlacement(window, placement, 1024, 768, settings));
            EXPECT_EQ(window.GetOffsetX(), c.wantX);
            EXPECT_EQ(window.GetOffsetY(), c.wantY);
            EXPECT_EQ(window.GetWidth(), 100);
        }
    }
}

TEST_F(WindowPlacementTest, WhatIsSavedLoadsBackAndOnlyTheNamedValuesAreWritten) {
    client::Widget window;
    window.SetSize(320, 240);
    window.SetOffset(15, 25);
    window.SetVisible(true);
    client::SavePlacement(window, kSized, &store_);
    // A second window, so the values checked come through the store; they all differ from the
    // defaults in kSized.
    client::Widget again;
    EXPECT_TRUE(client::LoadPlacement(again, kSized, 1024, 768, &store_));
    EXPECT_EQ(again.GetOffsetX(), 15);
    EXPECT_EQ(again.GetOffsetY(), 25);
    EXPECT_EQ(again.GetWidth(), 320);
    EXPECT_EQ(again.GetHeight(), 240);

    const WindowPlacement placeOnly{.x = "OnlyXPos", .y = "OnlyYPos"};
    {
        // The block ends the batch before the store is read. Another value joins the same batch
        // after SavePlacement, which has to leave it open for its caller.
        core::SettingsBatch batch(store_);
        client::SavePlacement(window, placeOnly, batch);
        batch.WriteLong("Beside", 3);
    }
    // The fallback -1 lies outside the range asked for, so a value that was never written can't
    // pass for a stored one.
    EXPECT_EQ(store_.ReadLong("OnlyXPos", 0, 5000, -1), 15);
    EXPECT_EQ(store_.ReadLong("OnlyYPos", 0, 5000, -1), 25);
    EXPECT_EQ(store_.ReadLong("Beside", 0, 5, -1), 3);
    EXPECT_EQ(store_.ReadLong("OnlyWidth", 0, 5000, -1), -1);
    client::SavePlacement(window, placeOnly, nullptr);  // no store: nothing happens
}

}  // namespace
