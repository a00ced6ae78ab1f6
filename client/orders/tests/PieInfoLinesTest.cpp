/*
 * Checks the lines that DrawObjectInfo paints for an object, and the decoding of the build queue
 * words behind some of them. A drawing test makes an object of a class, sets its server variables,
 * draws at 7,100 into a recording canvas and looks there for the calls it expects as text. The
 * fixture holds the clock still, because blinking backgrounds and rising bars depend on the time.
 * DecodeBuildQueue is also tested alone, on raw values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "client/orders/PieBuildQueue.h"
#include "client/orders/tests/PieTestSupport.h"
#include "core/LanguageDatabase.h"
#include "platform/base/Clock.h"

namespace {

using client::AgentId;
using client::BuildQueue;
using client::PieManager;
using pietest::PieRecordingCanvas;

std::string T(std::int32_t id) {
    return core::getANSIString(1, id);
}

std::string Hex(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", colour);
    return text;
}

// Packs three bytes into one float: Word(100, 40, 91) is 100 + 40 * 256 + 91 * 65536 = 5974116.
// Three bytes stay below 2^24, where a float still holds each integer exactly.
float Word(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return static_cast<float>(a | (b << 8) | (c << 16));
}

class PieInfoLinesTest : public pietest::PieFixture {
protected:
    // The time is a multiple of 512 ms, so the blink is in its even phase and the work bars have
    // no height yet.
    PieInfoLinesTest() { clock.SetMilliTime(0x10000); }

    // The lines of a fresh own object of the class, its variables set when given.
    PieRecordingCanvas Lines(std::int32_t classId, std::initializer_list<float> values, std::int32_t x = 500,
                             std::int32_t y = 500) {
        const AgentId id = Object(next++, classId);
        Find(id).SetName("Unit");
        std::int32_t i = 0;
        for (const float value : values) {
            Find(id).SetSVAR(i++, value);
        }
        PieRecordingCanvas canvas;
        EXPECT_TRUE(pie->DrawObjectInfo(canvas, id, 7, 100, x, y)) << classId;
        return canvas;
    }

    std::int32_t next = 10;
    // Declared before useClock, which is built from it and is destroyed first.
    platform::ManualClock clock;
    platform::ScopedClock useClock{clock};
};

TEST_F(PieInfoLinesTest, LinesByClassFromServerVariables) {
    struct Case {
        std::int32_t classId;
        std::vector<float> values;
        std::vector<std::string> calls;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The work value has bits 18 and 20 set, and bit 18 + n stands for resource n, hence resources
    // 0 and 2. Bars start at 173 + 6n, so at 173 and 185; the black one at 179 is that of resource
    // 1, whose bit is clear.
    const std::vector<Case> cases = {
        // Class 40: text 1347 and the low byte of V0.
        {40, {200.0f, 0, 0, 0}, {"rect 7,100-209,113 C0003000", "text 9,100 FF00C060 " + T(1347) + " 200"}},
        // Class 91: on blinks its text, off is orange; unknown values read as text 218.
        {91,
         {1.0f, 0, 0, 0},
         {"rect 7,100-209,113 C0006000", "text 9,100 FFFFFFFF " + T(1397) + " " + T(321)}},
        {91,
         {2.0f, 0, 0, 0},
         {"rect 7,100-209,113 C0400000", "text 9,100 FFF06000 " + T(1397) + " " + T(322)}},
        {91, {nan, 0, 0, 0}, {"text 9,100 FFF06000 " + T(1397) + " " + T(218)}},
        // Class 99: the plain lines.
        {99,
         {2.0f, 255.0f, 7.0f, 0},
         {"text 9,100 FF00C060 Cloaked: " + T(322), "text 9,113 FF00C060 Action type: 0x000000ff",
          "text 9,126 FF00C060 Recent updates: 7"}},
        // Work bits: none, two with their rising bars.
        {27, {0.0f, 0, 0, 0}, {"rect 7,100-209,113 FF404040", "text 9,100 FFA0A0A0 " + T(1377)}},
        {27,
         {static_cast<float>((1 << 18) | (1 << 20)), 0, 0, 0},
         // Resources 0 and 2 at work: black bars with their colour rising from the bottom (time 0x10000: none
         // yet).
         {"text 9,100 FF00A040 " + T(1385) + " 2", "rect 173,102-178,112 FF000000",
          "rect 173,112-178,112 " + Hex(PieManager::ResourceColour(0)), "rect 185,102-190,112 FF000000",
          "rect 185,112-190,112 " + Hex(PieManager::ResourceColour(2)), "rect 179,102-184,112 FF000000"}},
    };
    for (const Case& c : cases) {
        PieRecordingCanvas canvas;
        const AgentId id = Object(next++, c.classId);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            Find(id).SetSVAR(static_cast<std::int32_t>(i), c.values[i]);
        }
        ASSERT_TRUE(pie->DrawObjectInfo(canvas, id, 7, 100, 500, 500));
        for (const std::string& call : c.calls) {
            EXPECT_TRUE(canvas.Has(call)) << c.classId << ": " << call;
        }
    }
}

TEST_F(PieInfoLinesTest, MissingValuesShowPlaceholdersThatBlink) {
    // Work bits not arrived: text 1349 on a background alternating every 256 ms.
    clock.SetMilliTime(0x10100);
    // 0x10100 / 256 is 257, an odd count, which gives the darker background; 0x10000 / 256 is 256
    // and gives the brighter one. An unset variable differs from a value of 0, which draws text
    // 1377 instead.
    EXPECT_TRUE(Lines(27, {}).Has("rect 7,100-209,113 FF400000"));
    clock.SetMilliTime(0x10000);
    const PieRecordingCanvas canvas = Lines(27, {});
    EXPECT_TRUE(canvas.Has("rect 7,100-209,113 FF800000"));
    EXPECT_TRUE(canvas.Has("text 9,100 FFFFFF00 " + T(1349)));
    // A class without lines draws nothing.
    PieRecordingCanvas none;
    EXPECT_FALSE(pie->DrawObjectInfo(none, Object(next++, 26), 7, 100, 0, 0));
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(PieInfoLinesTest, BuildQueueLinesNameItemsAndCountTheRest) {
    struct Case {
        std::int32_t classId;
        std::vector<float> values;
        std::string current;
        std::string next;
        std::int32_t further;
    };
    // In the second case the codes are 100, 40, 91 and 50: Dock is current, Tender is next and two
    // remain. In the last case V2 and V3 give 91, 40, 0 and 50; the zero is not counted, so one
    // remains. V0 and the 100 in V3's second byte are ignored there.
    const std::vector<Case> cases = {
        {50, {Word(100, 0, 0), 0, 0, 0}, "Dock", T(1210), 0},
        {50, {Word(100, 40, 91), Word(50, 0, 0), 0, 0}, "Dock", "Tender", 2},
        {50, {Word(0, 0, 0), 0, 0, 0}, T(1426), T(1210), 0},
        {50, {Word(254, 0, 0), 0, 0, 0}, T(1150), T(1210), 0},
        // Values that are no queue words leave an empty queue.
        {50, {std::numeric_limits<float>::infinity(), 0, 0, 0}, T(1426), T(1210), 0},
        {50, {16777216.0f, 0, 0, 0}, T(1426), T(1210), 0},
        // The short queue lies in V2 and the low byte of V3.
        {100, {Word(40, 40, 40), 0, Word(91, 40, 0), Word(50, 100, 0)}, "Beacon", "Tender", 1},
    };
    for (const Case& c : cases) {
        PieRecordingCanvas canvas;
        const AgentId id = Object(next++, c.classId);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            Find(id).SetSVAR(static_cast<std::int32_t>(i), c.values[i]);
        }
        // Three lines of 13 from 100 end at 139 and the panel starts at 140, so the pointer at
        // 20,145 lies on it and the construction button is reported.
        ASSERT_TRUE(pie->DrawObjectInfo(canvas, id, 7, 100, 20, 145));
        EXPECT_TRUE(canvas.Has("text 9,100 FF00C060 " + T(1402) + " " + c.current)) << c.current;
        EXPECT_TRUE(canvas.Has("text 9,113 FF00C060 " + T(1403) + " " + c.next)) << c.next;
        EXPECT_TRUE(canvas.Has("text 9,126 FF00C060 " + T(1404) + " " + std::to_string(c.further)))
            << c.further;
        EXPECT_EQ(pie->Drawn().hitCode, PieManager::kHitConstruction);
        EXPECT_EQ(pie->Drawn().constructionPanelY, 140);
        EXPECT_TRUE(canvas.Has("text 11,141 FFF0F0F0 " + T(c.classId == 100 ? 735 : 1405)));
    }
}

TEST(PieBuildQueueTest, DecodesThreeCodesAWordAndRefusesWordsBeyondTwentyFourBits) {
    struct Case {
        std::array<float, 4> values;
        bool arrived;
        bool shortQueue;
        bool ok;
        std::vector<std::uint8_t> codes;
    };
    // 16777216 is 2^24, the first value that needs a twenty-fifth bit, and it is refused where it
    // is read; 16777215 still gives three codes of 255. The full queue has twelve places, the
    // short one four: three from V2 and one from V3.
    const Case cases[] = {
        {{Word(1, 2, 3), Word(4, 5, 6), Word(7, 8, 9), Word(10, 11, 12)},
         true,
         false,
         true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {{0, 0, Word(1, 2, 3), Word(4, 5, 6)}, true, true, true, {1, 2, 3, 4}},
        {{Word(1, 2, 3), 0, 0, 0}, false, false, false, {}},
        {{-1.0f, 0, 0, 0}, true, false, false, {}},
        {{0, 0, 0, std::numeric_limits<float>::quiet_NaN()}, true, false, false, {}},
        {{16777216.0f, 0, 0, 0}, true, true, true, {0, 0, 0, 0}},  // the short queue does not read V0
        {{0, 0, 16777216.0f, 0}, true, true, false, {}},
        {{16777215.0f, 0, 0, 0}, true, false, true, {255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BuildQueue queue;
        EXPECT_EQ(client::DecodeBuildQueue(c.values, c.arrived, c.shortQueue, queue), c.ok);
        // A refused queue must report no places, as the expected list is empty then.
        const std::vector<std::uint8_t> codes(queue.codes.begin(), queue.codes.begin() + queue.places);
        EXPECT_EQ(codes, c.codes);
    }
}

}  // namespace
