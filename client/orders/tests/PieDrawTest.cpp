#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "client/display/DisplaySystem.h"
#include "client/ingame/ViewType.h"
#include "client/orders/PieServerValues.h"
#include "client/orders/tests/PieTestSupport.h"
#include "core/LanguageDatabase.h"
#include "platform/base/Clock.h"
#include "tests/support/SourcePicture.h"

namespace {

using client::AgentId;
using client::PieEntry;
using client::PieManager;
using pietest::PieRecordingCanvas;

constexpr std::int32_t kIsle = 4;

std::string T(std::int32_t id) {
    return core::getANSIString(1, id);
}

// Kinds: 1 object order; modes and display flags as the tables use them.
constexpr PieEntry kPlain{700, 1, 3, 0, 0, 0};
constexpr PieEntry kNavigation{701, 1, 4, 0, 0, 0x800};
constexpr PieEntry kProgress{702, 1, 5, 0, 0, 0x4};
constexpr PieEntry kTactical{703, 1, 6, 0, 0, 0x200};

class PieDrawTest : public pietest::PieFixture {
protected:
    PieDrawTest() { clock.SetMilliTime(0x10000); }

    // An own, unsurveyed island's menu (panel height 25) with these entries.
    void IslandMenu(std::initializer_list<PieEntry> entries) {
        AddIsland(kIsle, kOwn);
        ASSERT_TRUE(pie->OpenIslandMenu(kIsle));
        std::vector<PieEntry> list(entries);
        pie->LoadEntries(list);
    }
    // A menu for one own object of class 99 with these entries; its rows begin at 99.
    AgentId ObjectMenu(std::initializer_list<PieEntry> entries) {
        const AgentId skiff = Object(1, 99);
        Find(skiff).SetName("Skiff one");
        pie->SelectObject(skiff, PieManager::kReplace);
        std::vector<PieEntry> list(entries);
        pie->LoadEntries(list);
        return skiff;
    }

    platform::ManualClock clock;
    platform::ScopedClock useClock{clock};
};

TEST_F(PieDrawTest, BackgroundHeightCountsEntriesHeadersProgressAndThePanel) {
    IslandMenu({kPlain, kNavigation, kProgress, kTactical});
    const PieRecordingCanvas canvas = DrawFrame();
    // 4 x 13 + 50, two headers 2 x 17, a progress entry before a header 2 + 1, the panel 25.
    EXPECT_EQ(canvas.calls.front(), "bevel 3,3-210,164 FF9000D0 FFA000FF 0.70");
    // The pictures lie above the background.
    EXPECT_EQ(canvas.calls[1], "flush");
    // Rows begin at the panel's height + 21; a header takes 17, a progress row 15 and one more before a
    // header.
    for (const std::string& call : {
             std::string("rect 7,46-209,59 80003070"),
             std::string("blit 7,59-209,76 FFFFFFFF from 0,0"),
             std::string("text 39,61 FF0000B0 Navigation:"),
             std::string("rect 7,76-209,89 80003070"),
             std::string("rect 7,90-209,103 80003070"),
             std::string("blit 7,105-209,122 FFFFFFFF from 0,51"),
             std::string("text 39,107 FF0000B0 Tactical and defence:"),
             std::string("rect 7,122-209,135 80003070"),
             std::string("text 7,135 FF60F000 " + T(814)),
         }) {
        EXPECT_TRUE(canvas.Has(call)) << call;
    }
}

TEST_F(PieDrawTest, HeadersFollowTheBitOrderAndNoHeadersNoFlush) {
    struct Case {
        std::int32_t display;
        std::string blit;
    };
    const Case cases[] = {
        {0x100 | 0x8000, "blit 7,46-209,63 FFFFFFFF from 0,34"},
        {0x2000 | 0x8000, "blit 7,46-209,63 FFFFFFFF from 0,119"},
        {0x8000, "blit 7,46-209,63 FFFFFFFF from 0,17"},
        {0x4000 | 0x1000, "blit 7,46-209,63 FFFFFFFF from 0,68"},
        {0x1000, "blit 7,46-209,63 FFFFFFFF from 0,102"},
        {0x400 | 0x2000, "blit 7,46-209,63 FFFFFFFF from 0,85"},
    };
    AddIsland(kIsle, kOwn);
    for (const Case& c : cases) {
        ASSERT_TRUE(pie->OpenIslandMenu(kIsle));
        const PieEntry entry{700, 1, 3, 0, 0, c.display};
        pie->LoadEntries(std::span<const PieEntry>(&entry, 1));
        const PieRecordingCanvas canvas = DrawFrame();
        EXPECT_EQ(canvas.Starting("blit"), std::vector<std::string>{c.blit}) << c.display;
    }
    ASSERT_TRUE(pie->OpenIslandMenu(kIsle));
    pie->LoadEntries(std::span<const PieEntry>(&kPlain, 1));
    const PieRecordingCanvas canvas = DrawFrame();
    EXPECT_TRUE(canvas.Starting("blit").empty());
    EXPECT_NE(canvas.calls[1], "flush");
}

// Each header's text lies on the plain part of its picture: from the text's
// first column to its last, every texel of the strip's inner rows is the
// strip's own, so the emblem stays left of the first letter.
TEST_F(PieDrawTest, HeaderTextsLieClearOfTheirPicturesEmblem) {
    const testsupport::SourcePicture sheet("Textures/piemenu_bits2.png");
    ASSERT_TRUE(sheet.ok);
    constexpr std::int32_t kPlainColumn = 180;
    AddIsland(kIsle, kOwn);
    for (const std::int32_t bit : {0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000}) {
        ASSERT_TRUE(pie->OpenIslandMenu(kIsle));
        const PieEntry entry{700, 1, 3, 0, 0, bit};
        pie->LoadEntries(std::span<const PieEntry>(&entry, 1));
        const PieRecordingCanvas canvas = DrawFrame();
        const std::vector<std::string> blits = canvas.Starting("blit 7,46-209,63 FFFFFFFF from 0,");
        const std::vector<std::string> texts = canvas.Starting("text 39,48 FF0000B0 ");
        ASSERT_EQ(blits.size(), 1u) << bit;
        ASSERT_EQ(texts.size(), 1u) << bit;
        const std::int32_t sourceY = std::stoi(blits[0].substr(blits[0].rfind(',') + 1));
        const std::int32_t textLength =
            static_cast<std::int32_t>(texts[0].size() - std::strlen("text 39,48 FF0000B0 "));
        const std::int32_t first = 39 - 7;
        const std::int32_t last = first + textLength * PieRecordingCanvas::kGlyphWidth;
        ASSERT_LT(last, kPlainColumn);
        for (std::int32_t y = sourceY + 3; y < sourceY + 14; ++y) {
            for (std::int32_t x = first; x < last; ++x) {
                ASSERT_EQ(sheet.Texel(x, y), sheet.Texel(kPlainColumn, y))
                    << "header " << bit << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(PieDrawTest, HoverLeavesOutRowEdgesAndTheFrameColumns) {
    IslandMenu({kPlain, kPlain});
    struct Case {
        std::int32_t x;
        std::int32_t y;
        std::int32_t hit;
    };
    // Row 0 spans 46..59, row 1 59..72; the close button lies under the status line at 85.
    const Case cases[] = {
        {100, 50, 0},  {8, 47, 0},   {100, 46, -1}, {100, 59, -1}, {7, 50, -1},
        {209, 50, -1}, {208, 64, 1}, {100, 72, -1}, {100, 90, -2}, {300, 50, -1},
    };
    for (const Case& c : cases) {
        const PieRecordingCanvas canvas = DrawFrame(c.x, c.y);
        EXPECT_EQ(pie->Drawn().hitCode, c.hit) << c.x << "," << c.y;
        if (c.hit >= 0) {
            const std::int32_t top = 46 + 13 * c.hit;
            EXPECT_EQ(pie->Drawn().subPanelY, top);
            EXPECT_TRUE(canvas.Has("rect 7," + std::to_string(top) + "-209," + std::to_string(top + 13) +
                                   " FF0048D0"));
            EXPECT_TRUE(canvas.Has("text 7," + std::to_string(top) + " FFFFFFFF > " + T(700)));
        }
    }
    DrawFrame(100, 50);
    EXPECT_TRUE(pie->Drawn().pointerOverMenu);
    EXPECT_EQ(helpId, -38);
    DrawFrame(300, 50);
    EXPECT_FALSE(pie->Drawn().pointerOverMenu);
    EXPECT_EQ(helpId, 0);
}

TEST_F(PieDrawTest, WithoutADisplayTheMenuStillFindsWhatLiesUnderThePointer) {
    ASSERT_EQ(client::TheDisplay(), nullptr);
    IslandMenu({kPlain, kPlain});
    std::int32_t island = -1;
    AgentId object{0, -1};
    std::int32_t help = 0;
    pie->Draw(100, 64, island, object, help);
    EXPECT_EQ(pie->Drawn().hitCode, 1);
    EXPECT_TRUE(pie->Drawn().pointerOverMenu);
    EXPECT_EQ(help, -38);
}

TEST_F(PieDrawTest, DefaultActionPromptsWriteTheirHitCodes) {
    const PieEntry go{710, 1, 0, 0, 0x1, 0};
    const PieEntry attack{711, 1, 1, 0, 0x4, 0};
    const PieEntry stop{712, 1, 15, 0, 0, 0};
    AddIsland(kIsle, kOther, 40.0f, 40.0f);
    const AgentId other = Object(5, 26, kOther, 5.0f, 5.0f);
    Find(other).SetName("Raider");
    struct Case {
        PieEntry entry;
        std::int32_t island;
        bool pickOther;
        std::int32_t hit;
        std::string prompt;
    };
    const Case cases[] = {
        {go, kIsle, false, PieManager::kHitIslandTarget, T(1469) + " Isle 4"},
        {go, -1, false, -1, ""},
        {attack, -1, true, PieManager::kHitObjectTarget, T(1467) + " Raider"},
        {stop, -1, false, PieManager::kHitStopTarget, T(640)},
        {stop, -1, true, -1, ""},
    };
    const AgentId skiff = ObjectMenu({go});
    for (const Case& c : cases) {
        pie->LoadEntries(std::span<const PieEntry>(&c.entry, 1));
        const PieRecordingCanvas canvas = DrawFrame(600, 400, c.island, c.pickOther ? other : skiff);
        EXPECT_EQ(pie->Drawn().hitCode, c.hit) << c.entry.order;
        if (c.hit == -1) {
            continue;
        }
        EXPECT_EQ(pie->Drawn().hoverEntry, 0);
        // Row background 0x80003070 + 0x7f003068, summed.
        EXPECT_TRUE(canvas.Has("rect 7,99-209,112 FF0060D8"));
        EXPECT_TRUE(canvas.Has("text 7,99 FF00D0FF " + c.prompt)) << c.prompt;
        EXPECT_TRUE(canvas.Has("text 216,99 FF00FF60 " + T(1464)));
    }
    EXPECT_EQ(pie->Drawn().hoverIsland, -1);

    // Off by the player's setting: no prompt, no hit code.
    client::PieSettings settings = pie->Settings();
    settings.defaultActions = false;
    pie->ApplySettings(settings);
    pie->LoadEntries(std::span<const PieEntry>(&go, 1));
    const PieRecordingCanvas canvas = DrawFrame(600, 400, kIsle, skiff);
    EXPECT_EQ(pie->Drawn().hitCode, -1);
    EXPECT_FALSE(canvas.Has("text 216,99 FF00FF60 " + T(1464)));
}

TEST_F(PieDrawTest, AnExecutedEntryFlashesForAHundredMilliseconds) {
    const PieEntry now{720, 1, 3, 0, 0, 0};
    ObjectMenu({now});
    pie->ExecuteOrder(0, -1, AgentId{0, -1});
    ASSERT_EQ(pie->LastExecutedEntry(), 0);
    clock.AdvanceMs(99);
    // 0x80003070 + 0x00ff0000.
    EXPECT_TRUE(DrawFrame().Has("rect 7,99-209,112 80FF3070"));
    clock.AdvanceMs(1);
    EXPECT_TRUE(DrawFrame().Has("rect 7,99-209,112 80003070"));
    EXPECT_EQ(pie->LastExecutedEntry(), -1);
}

TEST_F(PieDrawTest, ColoursAreSummedWithTheCarryDropped) {
    struct Case {
        std::uint32_t a;
        std::uint32_t b;
        std::uint32_t sum;
    };
    const Case cases[] = {
        {0x80003070u, 0x7f003068u, 0xff0060d8u},
        {0x80a800b8u, 0x7f003068u, 0xffa83120u},
        {0xff000000u, 0x01000000u, 0x00000000u},
        {0x80ff3070u, 0x00800000u, 0x817f3070u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client::AddColours(c.a, c.b), c.sum);
    }
}

TEST_F(PieDrawTest, ProgressBoxAndTextFollowServerVariableOne) {
    const AgentId skiff = ObjectMenu({kProgress});
    // Not arrived: the box blinks red and black every 1024 ms and the entry waits.
    clock.SetMilliTime(0x10000);
    PieRecordingCanvas canvas = DrawFrame();
    EXPECT_TRUE(canvas.Has("box 6,99-210,113 FFFF0000"));
    EXPECT_TRUE(canvas.Has("text 7,100 FF00D0FF > " + T(8)));
    clock.SetMilliTime(0x10400);
    EXPECT_TRUE(DrawFrame().Has("box 6,99-210,113 FF000000"));

    // At work, 50 %: the box runs green up then cyan, the bar and percentage stand left of the edge.
    const float working = static_cast<float>((50 << 10) | (1 << 8));
    Find(skiff).SetSVAR(1, working);
    clock.SetMilliTime(0x10000 + 8 * 100);
    canvas = DrawFrame();
    EXPECT_TRUE(pie->Drawn().operationRunning);
    EXPECT_TRUE(canvas.Has("box 6,99-210,113 FF006400"));
    EXPECT_TRUE(canvas.Has("rect 148,101-208,112 FF000000"));
    EXPECT_TRUE(canvas.Has("rect 149,102-177,111 FF00FF00 FF00FFFF"));
    EXPECT_TRUE(canvas.Has("text 116,100 FFFFFFFF (50%)"));
    EXPECT_TRUE(canvas.Has("text 7,100 FF00D0FF > " + T(1945)));
    clock.SetMilliTime(0x10000 + 8 * 300);
    EXPECT_TRUE(DrawFrame().Has("box 6,99-210,113 FF00FFFF"));

    // Idle, and a value that is no number: black box, the entry's text; unreadable waits again.
    Find(skiff).SetSVAR(1, 0.0f);
    canvas = DrawFrame();
    EXPECT_FALSE(pie->Drawn().operationRunning);
    EXPECT_TRUE(canvas.Has("box 6,99-210,113 FF000000"));
    EXPECT_TRUE(canvas.Has("text 7,100 FF00D0FF > " + T(702)));
    Find(skiff).SetSVAR(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(DrawFrame().Has("text 7,100 FF00D0FF > " + T(8)));
}

TEST_F(PieDrawTest, StateTagsShowOnOffOrABlinkingWait) {
    const PieEntry tagged{730, 1, 3, 0, 0, 0x80, 0, 0, 1};
    const AgentId skiff = ObjectMenu({tagged});
    const std::int32_t width = 6 * static_cast<std::int32_t>(std::max(T(321).size(), T(322).size())) + 4;
    const std::string left = std::to_string(208 - width);
    struct Case {
        float value;
        std::string box;
        std::string text;
    };
    const Case cases[] = {
        {4.0f, "rect " + left + ",100-208,111 FF004000", "FF00FF00 " + T(321)},
        {8.0f, "rect " + left + ",100-208,111 FF400000", "FFFF4000 " + T(322)},
        {12.0f, "rect " + left + ",100-208,111 FF606060", "FFFFFFFF ..."},
        {std::numeric_limits<float>::infinity(), "rect " + left + ",100-208,111 FF606060", "FFFFFFFF ..."},
    };
    for (const Case& c : cases) {
        Find(skiff).SetSVAR(0, c.value);
        const PieRecordingCanvas canvas = DrawFrame();
        EXPECT_TRUE(canvas.Has(c.box)) << c.value;
        EXPECT_TRUE(canvas.Has("text " + std::to_string(208 - width + 2) + ",99 " + c.text)) << c.value;
    }
}

TEST_F(PieDrawTest, LinksCardPutsANameWithAStarInOnePass) {
    const PieEntry links{740, 1, 3, 0, 0, 0x40};
    const AgentId skiff = ObjectMenu({links});
    Find(skiff).SetName("Star*Fall");
    const PieRecordingCanvas canvas = DrawFrame(50, 104);
    ASSERT_EQ(pie->Drawn().hitCode, 0);
    EXPECT_TRUE(canvas.Has("bevel 50,112-208,60 FF0000FF FF00FFFF 0.90"));
    EXPECT_TRUE(canvas.Has("text 54,116 FF00FFFF Star*Fall has 0 of -1 links"));
    EXPECT_TRUE(canvas.Has("text 54,130 FF00FF80 " + T(1721)));
}

TEST_F(PieDrawTest, AChosenEntrysPromptJoinsItsClauses) {
    namespace mode = client::pie_mode;
    const std::string order = T(1470) + " ";
    const std::string code = T(1478) + " " + T(1479);
    const struct {
        std::uint32_t mode;
        std::string prompt;
    } cases[] = {
        // The first clause follows "Order: " with no separator of its own.
        {mode::kLetterDial, order + code},
        {mode::kOption, order + T(1477)},
        {mode::kOwnTarget, order + T(1474) + " " + T(1476)},
        {mode::kOwnTarget | mode::kLetterDial, order + T(1474) + " " + T(1476) + ", " + code},
        {mode::kOption | mode::kLetterDial, order + T(1477) + ", " + code},
    };
    ObjectMenu({kPlain});
    for (const auto& c : cases) {
        const PieEntry entry{750, 1, 3, 0, static_cast<std::int32_t>(c.mode), 0};
        pie->LoadEntries(std::span<const PieEntry>(&entry, 1));
        pie->Drawn().hitCode = 0;
        pie->HandleInput(0, -1, AgentId{0, -1});
        const PieRecordingCanvas canvas = DrawFrame();
        const auto prompt =
            std::find_if(canvas.calls.begin(), canvas.calls.end(), [](const std::string& call) {
                return call.starts_with("text 216,") && call.find(" FFF0F000 ") != std::string::npos;
            });
        ASSERT_NE(prompt, canvas.calls.end()) << c.prompt;
        EXPECT_EQ(prompt->substr(prompt->find(" FFF0F000 ") + 10), c.prompt + "...");
    }
}

TEST_F(PieDrawTest, PickModeNamesTheClassUnderThePointer) {
    const AgentId other = Object(5, 26, kOther, 5.0f, 5.0f);
    ObjectMenu({kPlain});
    clock.SetMilliTime(0x10400);
    constexpr std::int32_t kTogglePickMode = 41;
    ASSERT_TRUE(pie->SelectionGroupCommand(kTogglePickMode, client::kViewDetail));
    ASSERT_TRUE(pie->InPickMode());
    PieRecordingCanvas canvas = DrawFrame(400, 300, -1, other);
    EXPECT_EQ(pie->Drawn().hitCode, PieManager::kHitPickObject);
    EXPECT_EQ(pie->Drawn().pickTarget, other);
    EXPECT_TRUE(canvas.Has("text 7,21 FF00FFFF Barges ..."));
    canvas = DrawFrame(20, 40);
    EXPECT_EQ(pie->Drawn().hitCode, PieManager::kHitPickCancel);
}

TEST_F(PieDrawTest, PanelHeightsByWhatTheMenuShows) {
    std::int32_t height = 0;
    struct Info {
        std::int32_t classId;
        bool has;
        std::int32_t height;
    };
    const Info infos[] = {{23, true, 13},  {129, true, 26}, {99, true, 39}, {97, true, 52},
                          {100, true, 56}, {26, false, 0},  {0, false, 0}};
    for (const Info& c : infos) {
        height = 0;
        EXPECT_EQ(PieManager::ObjectInfoHeight(c.classId, height), c.has) << c.classId;
        EXPECT_EQ(height, c.height) << c.classId;
    }
    // A foreign object: title, owner and name only.
    const AgentId other = Object(5, 26, kOther, 5.0f, 5.0f);
    pie->SelectObject(other, PieManager::kReplace);
    EXPECT_EQ(pie->SingleObjectPanelHeight(other), 25);
    // Gone: the menu closes.
    EXPECT_EQ(pie->SingleObjectPanelHeight(AgentId{3, 40}), -1);
    EXPECT_FALSE(pie->IsOpen());
    // Islands: own unsurveyed 25, foreign unsurveyed 39; unknown closes.
    AddIsland(kIsle, kOwn);
    AddIsland(kIsle + 1, kOther);
    ASSERT_TRUE(pie->OpenIslandMenu(kIsle));
    EXPECT_EQ(pie->IslandPanelHeight(kIsle), 25);
    ASSERT_TRUE(pie->OpenIslandMenu(kIsle + 1));
    EXPECT_EQ(pie->IslandPanelHeight(kIsle + 1), 39);
    EXPECT_EQ(pie->IslandPanelHeight(77), -1);
    EXPECT_FALSE(pie->IsOpen());
}

TEST(PieSurveyTest, AgeNeverGoesNegativeAndBlocksCountHundreds) {
    struct Age {
        std::int64_t now;
        std::int32_t surveyed;
        std::int32_t days;
        std::int32_t hours;
    };
    const Age ages[] = {
        {1000 + 16 * 86400 + 5 * 3600 + 59, 1000, 16, 5},
        {1000, 1000, 0, 0},
        {1000, 5000, 0, 0},  // stamped ahead of the local clock
        {1000 + 3599, 1000, 0, 0},
    };
    for (const Age& c : ages) {
        const client::SurveyAge age = client::SurveyAgeOf(c.now, c.surveyed);
        EXPECT_EQ(age.days, c.days) << c.now - c.surveyed;
        EXPECT_EQ(age.hours, c.hours) << c.now - c.surveyed;
    }
    struct Blocks {
        float value;
        std::int32_t blocks;
    };
    const Blocks blocks[] = {{950.0f, 8}, {150.0f, 1}, {99.9f, 0}, {-5.0f, 0}, {1e30f, 8}, {NAN, 0}};
    for (const Blocks& c : blocks) {
        EXPECT_EQ(client::SurveyBlocks(c.value), c.blocks) << c.value;
    }
}

TEST(PieServerValuesTest, OnlyFiniteValuesThatFitBecomeIntegers) {
    struct Case {
        float value;
        bool ok;
        std::int32_t integer;
    };
    const Case cases[] = {
        {12.7f, true, 12},
        {-12.7f, true, -12},
        {2147483520.0f, true, 2147483520},
        {-2147483648.0f, true, std::numeric_limits<std::int32_t>::min()},
        {2147483648.0f, false, 0},
        {-2147483904.0f, false, 0},
        {3e9f, false, 0},
        {std::numeric_limits<float>::infinity(), false, 0},
        {-std::numeric_limits<float>::infinity(), false, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t out = 0;
        EXPECT_EQ(client::FloatToInt32(c.value, out), c.ok) << c.value;
        EXPECT_EQ(out, c.integer) << c.value;
    }
}

TEST_F(PieDrawTest, ServerVariablesAreUnreadableUntilTheyArriveAndWhenTheyDoNotFit) {
    const AgentId skiff = Object(1, 99);
    client::Agent* agent = &Find(skiff);
    std::int32_t value = 5;
    EXPECT_FALSE(client::ReadServerInt(agent, 0, value));
    EXPECT_FALSE(client::ReadServerInt(nullptr, 0, value));
    agent->SetSVAR(0, 300.0f);
    agent->SetSVAR(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(client::ReadServerInt(agent, 0, value));
    EXPECT_EQ(value, 300);
    EXPECT_FALSE(client::ReadServerInt(agent, 1, value));
    EXPECT_EQ(client::StoredServerInt(agent, 1), 0);
    EXPECT_EQ(client::StoredServerInt(agent, 0), 300);
}

}  // namespace
