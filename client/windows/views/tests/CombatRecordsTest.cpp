// What the combat manager stores per player: camera bookmarks and selection
// groups as texts, and the names of its values; and its status rows' trends.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/windows/views/CombatRecords.h"
#include "client/windows/views/CombatTrend.h"

namespace client {
namespace {

CameraBookmark Enabled() {
    CameraBookmark b;
    b.enabled = true;
    return b;
}

TEST(CombatRecords, NamesArePerPlayerAndServer) {
    const std::string prefix = CombatPlayerPrefix(1000001, 42, 7);
    EXPECT_EQ(prefix, "0007_1000001_0000042");
    EXPECT_EQ(CombatValueName(prefix, "BM_PO", 2), "0007_1000001_0000042_BM_PO2");
    EXPECT_EQ(CombatValueName(prefix, "SLGRP", 7), "0007_1000001_0000042_SLGRP7");
}

TEST(CombatRecords, ABookmarkPositionIsWrittenWithThreeDecimalsAndReadBack) {
    CameraBookmark written = Enabled();
    written.position = {1.25f, -0.0004f, 30.5f, 3, -2};
    written.lookX = -7.125f;
    written.lookY = 0.001f;
    written.lookZ = 100.0f;
    const std::string text = FormatBookmarkPosition(written);
    EXPECT_EQ(text, "3|-2|1.250|-0.000|30.500|-7.125|0.001|100.000");  // as %.3f writes it
    CameraBookmark read = Enabled();
    ParseBookmarkPosition(text, read);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.position.squareX, 3);
    EXPECT_EQ(read.position.squareY, -2);
    EXPECT_FLOAT_EQ(read.position.z, 30.5f);
    EXPECT_FLOAT_EQ(read.lookX, -7.125f);
    EXPECT_FLOAT_EQ(read.lookZ, 100.0f);

    // The largest floats are written in full and read back.
    written.position.x = 3e38f;
    written.lookY = -3e38f;
    ParseBookmarkPosition(FormatBookmarkPosition(written), read);
    EXPECT_TRUE(read.enabled);
    EXPECT_FLOAT_EQ(read.position.x, 3e38f);
    EXPECT_FLOAT_EQ(read.lookY, -3e38f);
}

TEST(CombatRecords, AStoredPositionThatIsShortOrNotANumberDisablesTheBookmark) {
    const struct {
        const char* text;
        bool enabled;
        std::int32_t squareX, squareY;
        float lookZ;
    } cases[] = {
        {"4|5|1|2|3|4|5|6", true, 4, 5, 6.0f},
        // Letters where a number stands read as 0, as the C library reads them.
        {"x|5|a|2|3|4|5|b", true, 0, 5, 0.0f},
        // Fewer than eight fields: what was read stays, the bookmark is off.
        {"4|5|1", false, 4, 5, 0.0f},
        {"", false, 0, -1, 0.0f},
        {"4|5|1|2|3|4|5|inf", false, 4, 5, 0.0f},
        {"4|5|nan|2|3|4|5|6", false, 4, 5, 0.0f},
        {"4|5|1e39|2|3|4|5|6", false, 4, 5, 0.0f},
        // A square beyond the 32-bit range is held at its end, a square of no theatre.
        {"99999999999|5|1|2|3|4|5|6", true, 2147483647, 5, 6.0f},
    };
    for (const auto& c : cases) {
        CameraBookmark read = Enabled();
        read.lookZ = 9.0f;
        ParseBookmarkPosition(c.text, read);
        EXPECT_EQ(read.enabled, c.enabled) << c.text;
        EXPECT_EQ(read.position.squareX, c.squareX) << c.text;
        EXPECT_EQ(read.position.squareY, c.squareY) << c.text;
        EXPECT_FLOAT_EQ(read.lookZ, c.lookZ) << c.text;
        EXPECT_TRUE(std::isfinite(read.position.x)) << c.text;
    }
}

TEST(CombatRecords, ASelectionGroupKeepsItsPlacesInOrder) {
    PieSelectionList group;
    group.isSet = true;
    group.count = 2;
    group.refs[0] = {3, 17};
    group.refs[2] = {1, 40};
    const std::string text = FormatSelectionGroup(group);
    EXPECT_EQ(text, "17:3|-1:0|40:1|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|");
    PieSelectionList read;
    ASSERT_TRUE(ParseSelectionGroup(text, read));
    EXPECT_TRUE(read.isSet);
    EXPECT_EQ(read.count, 2);
    EXPECT_EQ(read.refs[0], (AgentId{3, 17}));
    EXPECT_EQ(read.refs[1], (AgentId{1, 40})) << "free places are skipped, the rest close up";
    EXPECT_TRUE(read.refs[2].IsNone());
}

TEST(CombatRecords, AStoredGroupIsReadWithinItsBounds) {
    const struct {
        std::string text;
        bool read;
        std::int32_t count;
    } cases[] = {
        {"5:1|", true, 1},
        // Without a ':' nothing; an item without its '|' ends the text.
        {"5|6|", false, 0},
        {"5:1", false, 0},
        {"5:1|6:2", true, 1},
        // Numbers beyond the 32-bit range are held at its ends: a reference to no object.
        {"99999999999:1|6:2|", true, 2},
        {"-3:1|-1:0|", false, 0},
        // At most ten.
        {[] {
             std::string t;
             for (int i = 0; i < 14; ++i) {
                 t += std::to_string(i) + ":1|";
             }
             return t;
         }(),
         true, 10},
        {std::string(300, '1'), false, 0},
    };
    for (const auto& c : cases) {
        PieSelectionList read;
        read.count = -5;
        EXPECT_EQ(ParseSelectionGroup(c.text, read), c.read) << c.text;
        EXPECT_EQ(read.count, c.read ? c.count : -5) << c.text << ": untouched when nothing was read";
    }
}

TEST(CombatTrend, RisesFallsAndSettlesAfterFiveQuietSeconds) {
    CombatTrend trend;
    EXPECT_EQ(trend.GetState(), CombatTrend::kSteady);
    const struct {
        std::int32_t first, last, middle;
        std::int64_t now;
        CombatTrend::State state;
    } steps[] = {
        {2, 2, 0, 100, CombatTrend::kRising},  // share 0.5 from 0
        {2, 2, 0, 104, CombatTrend::kRising},  // unchanged counts, not yet 5 seconds
        {2, 2, 0, 105, CombatTrend::kRising},  // exactly 5: still not more
        {2, 2, 0, 106, CombatTrend::kSteady},  {1, 3, 0, 107, CombatTrend::kFalling},  // share 0.25
        {2, 6, 0, 108, CombatTrend::kFalling},  // the same share: the state stays
        {0, 0, 0, 109, CombatTrend::kFalling},  // nothing counted: the state stays, the share 0
        {0, 5, 1, 110, CombatTrend::kRising},   // the middle counts with the first
    };
    for (const auto& s : steps) {
        trend.SetValues(s.first, s.last, s.middle, s.now);
        EXPECT_EQ(trend.GetState(), s.state) << s.now;
    }
}

TEST(CombatTrend, TheBarSplitsItsWidthBetweenTheCounts) {
    const struct {
        std::int32_t width, first, last, middle;
        bool includeMiddle, active;
        CombatBar bar;
    } cases[] = {
        {100, 1, 1, 2, true, true, {25, 50, 25, false}},
        {100, 1, 1, 2, false, true, {50, 0, 50, false}},
        {100, 1, 2, 0, true, true, {33, 0, 67, false}},
        {100, 3, 0, 0, true, false, {0, 0, 0, true}},
        {100, 0, 0, 0, true, true, {0, 0, 0, true}},
        {100, 2147483647, 2147483647, 2147483647, true, true, {33, 33, 34, false}},
    };
    for (const auto& c : cases) {
        const CombatBar bar = LayOutCombatBar(c.width, c.first, c.last, c.middle, c.includeMiddle, c.active);
        EXPECT_EQ(bar.empty, c.bar.empty) << c.first;
        EXPECT_EQ(bar.first, c.bar.first) << c.first;
        EXPECT_EQ(bar.middle, c.bar.middle) << c.first;
        EXPECT_EQ(bar.last, c.bar.last) << c.first;
    }
}

}  // namespace
}  // namespace client
