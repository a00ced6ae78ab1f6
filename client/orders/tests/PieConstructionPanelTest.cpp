// The construction panel: a builder's queue from its server variables, the
// options it can build, the orders it sends and how it fades.

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "client/orders/tests/PieSidePanelsTest.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/MeshView.h"
#include "client/ui/UiTexts.h"

namespace sidepanels {
namespace {

using client::PieConstructionManager;
using client::UiText;

// Supplies two builders: the yard, opened with kind 0, has twelve queue places, and the dock,
// opened with kind 4, has four.
class ConstructionPanelTest : public SidePanelsTest {
protected:
    ConstructionPanelTest() : yard(Object(1, 50)), dock(Object(2, 100)) {}

    // A failed ASSERT leaves only this helper, not the calling test, so the test's later checks
    // still run and may fail too.
    void Open(AgentId builder, std::int32_t kind) {
        ASSERT_TRUE(construction->ShowForBuilder(builder, kind, 214, 100));
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (std::int32_t i = 0; i < construction->QueueRowCount(); ++i) {
            captions.push_back(Narrow(construction->QueueRow(i).GetCaptionTextW()));
        }
        return captions;
    }
    // Which of the three queue-edit buttons show, as "012" with '-' for hidden.
    std::string EditButtons() const {
        std::string shown;
        for (std::int32_t i = 0; i < 3; ++i) {
            shown += construction->QueueEditButton(i).IsVisible() ? static_cast<char>('0' + i) : '-';
        }
        return shown;
    }
    // Sets the state and then calls the listener by hand, standing in for a click. A queue row is
    // selected at check state 0, hence OnUnchecked.
    void Select(std::int32_t position) {
        client::PieConstructionRow& row = construction->QueueRow(position);
        row.SetChecked(0);
        construction->OnUnchecked(&row);
    }
    // The tests pass the result straight to OptionRow, so the class asked for has to be among the
    // builder's options; -1 means it is not.
    std::int32_t OptionWithClass(std::int32_t code) const {
        for (std::int32_t i = 0; i < construction->OptionRowCount(); ++i) {
            if (construction->OptionRow(i).ClassCode() == code) {
                return i;
            }
        }
        return -1;
    }

    AgentId yard;
    AgentId dock;
};

TEST_F(ConstructionPanelTest, AnEmptyQueueShowsOnlyEmptyPlacesAndNoButtons) {
    SetQueue(yard, 0.0f);
    Open(yard, 0);
    const std::string empty = UiText(1408);
    // The first place carries >> instead of a number, so numbering starts at the second and the
    // twelve places end at 11.
    std::vector<std::string> expected{">> " + empty};
    for (std::int32_t i = 1; i < 12; ++i) {
        expected.push_back(std::to_string(i) + ". " + empty);
    }
    EXPECT_EQ(Captions(), expected);
    EXPECT_EQ(construction->EntryCount(), 0);
    EXPECT_EQ(construction->TimeTotal().GetText(), "-");
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(construction->CostTotal(i).GetText(), "-");
    }
    EXPECT_EQ(EditButtons(), "---");
    EXPECT_FALSE(construction->ClearButton().IsVisible());
    // The first showing opens the options beside the queue.
    EXPECT_TRUE(construction->Expanded());
    EXPECT_EQ(construction->GetWidth(), PieConstructionManager::kWideWidth);
    EXPECT_EQ(construction->WidthToggle().IsChecked(), 0);
}

// Each server word carries up to three codes, one per byte, and reading stops at the first zero
// byte. In the first case the 58 in the second word is therefore ignored, because the first word
// has no third code.
TEST_F(ConstructionPanelTest, TheQueueIsTheRunOfCodesBeforeTheFirstEmptyPlace) {
    // Used to check that a value which is no number ends the queue at once: the 51 in the word
    // after it must not show up.
    const float notWhole = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        AgentId builder;
        std::int32_t kind;
        std::array<float, 4> values;
        std::vector<std::string> entries;
        std::int32_t rows;
    } cases[] = {
        {"zero third byte ends it", yard, 0, {Word(51, 57), Word(58), 0, 0}, {">> Cutter", "1. Sloop"}, 12},
        {"across words",
         yard,
         0,
         {Word(51, 57, 58), Word(51), 0, 0},
         {">> Cutter", "1. Sloop", "2. Lugger", "3. Cutter"},
         12},
        {"short queue lies in words 2 and 3",
         dock,
         4,
         {Word(57), Word(57), Word(51, 58, 57), Word(57, 51)},
         {">> Cutter", "1. Lugger", "2. Sloop", "3. Sloop"},
         4},
        {"upgrade by its queue name", yard, 0, {Word(254), 0, 0, 0}, {">> " + UiText(1150)}, 12},
        {"not a number reads as empty", yard, 0, {notWhole, Word(51), 0, 0}, {}, 12},
        {"over 24 bits reads as empty", yard, 0, {16777216.0f, 0, 0, 0}, {}, 12},
    };
    // The dock's queue starts at word 2, so the two 57s before it are ignored. Words 2 and 3 give
    // 51, 58, 57 and 57, which fills its four places; the trailing 51 is past the end. The value
    // 16777216 is 2^24, the first that needs a 25th bit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetQueue(c.builder, c.values[0], c.values[1], c.values[2], c.values[3]);
        // Showing an open panel again for the same builder only moves it, so it is hidden first to
        // make Open read the new queue from scratch.
        construction->Hide();
        Open(c.builder, c.kind);
        const std::vector<std::string> captions = Captions();
        // Has to be fatal: the range taken from captions below would run past its end if there
        // were fewer rows than entries.
        ASSERT_EQ(construction->QueueRowCount(), c.rows);
        EXPECT_EQ(construction->EntryCount(), static_cast<std::int32_t>(c.entries.size()));
        EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + c.entries.size()), c.entries);
        for (std::int32_t i = 0; i < c.rows; ++i) {
            // Occupied rows must form an unbroken run from the top, with each row after the last
            // entry free.
            EXPECT_EQ(construction->QueueRow(i).Occupied(), i < static_cast<std::int32_t>(c.entries.size()))
                << i;
        }
    }
}

// Full means four words of three codes for the yard, 12 in all, but one full word plus a single
// code for the dock, 3 + 1 = 4.
TEST_F(ConstructionPanelTest, AFullQueueHasNoEmptyPlacesAndDisablesEveryItem) {
    const struct {
        AgentId builder;
        std::int32_t kind;
        std::array<float, 4> values;
        std::int32_t places;
    } cases[] = {
        {yard, 0, {Word(51, 51, 51), Word(51, 51, 51), Word(51, 51, 51), Word(51, 51, 51)}, 12},
        {dock, 4, {0, 0, Word(51, 51, 51), Word(51)}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SetQueue(c.builder, c.values[0], c.values[1], c.values[2], c.values[3]);
        construction->Hide();
        Open(c.builder, c.kind);
        EXPECT_TRUE(construction->QueueFull());
        EXPECT_EQ(construction->QueueRowCount(), c.places);
        EXPECT_EQ(construction->EntryCount(), c.places);
        // Without this the loop would pass without checking anything if the option list were
        // empty.
        ASSERT_GT(construction->OptionRowCount(), 0);
        for (std::int32_t i = 0; i < construction->OptionRowCount(); ++i) {
            const client::ConstructionOptionRow& row = construction->OptionRow(i);
            // With a full queue a row is enabled exactly when it is a header, so each item row is
            // disabled while the headers keep working.
            EXPECT_EQ(row.RowEnabled(), row.IsHeader()) << i;
        }
        EXPECT_TRUE(construction->ClearButton().IsVisible());
    }
}

TEST_F(ConstructionPanelTest, QueueEditButtonsFollowTheSelectedPosition) {
    SetQueue(yard, Word(51, 57, 58), Word(51), 0, 0);  // entries 0 to 3
    Open(yard, 0);
    // With four entries, button 0 shows at positions 2 and 3, button 1 at 1 and 2, and button 2 at
    // each position tried, even the empty place 5. Position 0 offers neither 0 nor 1, and position
    // 1 does not offer 0, so nothing can be moved into or out of the first place.
    const struct {
        std::int32_t position;
        const char* shown;
    } cases[] = {{0, "--2"}, {1, "-12"}, {2, "012"}, {3, "0-2"}, {5, "--2"}};
    for (const auto& c : cases) {
        Select(c.position);
        EXPECT_EQ(EditButtons(), c.shown) << c.position;
        // Selecting one row must release the one before it: exactly one row is at state 0 after
        // each step.
        for (std::int32_t i = 0; i < construction->QueueRowCount(); ++i) {
            EXPECT_EQ(construction->QueueRow(i).IsChecked(), i == c.position ? 0 : 1) << i;
        }
    }
    // Clicking the selected row again clears the selection.
    client::PieConstructionRow& row = construction->QueueRow(5);
    // Row 5 is still selected from the last case of the loop, so going to state 1 is the second
    // click on the same row.
    row.SetChecked(1);
    construction->OnChecked(&row);
    EXPECT_EQ(construction->Selected(), -1);
    EXPECT_EQ(EditButtons(), "---");
}

TEST_F(ConstructionPanelTest, TimesAndCostsAtTheSessionsSpeed) {
    // The queue holds two cutters of one hour and a sloop, which makes 2h 01m, so the sloop takes
    // one minute. At speed 4 these 121 minutes become 30.25, shown as 30m 15s, while the single
    // times of 60 and 20 minutes become 15 and 5.
    const struct {
        std::int32_t speed;
        const char* itemTime;
        const char* reducedTime;
        const char* total;
    } cases[] = {
        {1, "1h:00m.00s", "0h:20m.00s", "2h:01m.00s"},
        {4, "0h:15m.00s", "0h:05m.00s", "0h:30m.15s"},
    };
    // Cutter, sloop, an upgrade (adds nothing) and a cutter.
    SetQueue(yard, Word(51, 57, 253), Word(51), 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        host.speedFactor = c.speed;
        // Times are checked on a fresh showing, so the panel is closed after each change of speed.
        construction->Hide();
        Open(yard, 0);
        const client::ConstructionOptionRow& cutter = construction->OptionRow(OptionWithClass(51));
        EXPECT_EQ(cutter.Time()->GetText(), c.itemTime);
        const client::ConstructionOptionRow& reduced = construction->OptionRow(OptionWithClass(29));
        EXPECT_EQ(reduced.Name()->GetText(), UiText(1163));
        EXPECT_EQ(reduced.Time()->GetText(), c.reducedTime);
        EXPECT_EQ(construction->TimeTotal().GetText(), c.total);
    }
    const client::ConstructionOptionRow& cutter = construction->OptionRow(OptionWithClass(51));
    ASSERT_EQ(cutter.CostCount(), 3);
    EXPECT_EQ(cutter.Cost(0).Amount().GetText(), "1.50 t");
    // A resource the item does not need shows a dash. The 0.10 t in this resource's total below
    // comes from the sloop alone.
    EXPECT_EQ(cutter.Cost(1).Amount().GetText(), "-");
    EXPECT_EQ(cutter.Cost(2).Amount().GetText(), "0.25 t");
    EXPECT_EQ(cutter.Name()->GetText(), "Cutter");
    // 2 x 1500 + 500 kg, 100 kg, 2 x 250 kg.
    const std::string tonnes[] = {"3.50", "0.10", "0.50"};
    // The three total lines stand for resources 0, 1 and 3, so the line index and the resource
    // number part ways at the last one.
    const std::int32_t resources[] = {0, 1, 3};
    for (std::int32_t i = 0; i < 3; ++i) {
        // The text is a template with a '*' where the amount goes; the expected line is built by
        // putting the tonnes in its place.
        std::string amount = UiText(1412);
        amount.replace(amount.find('*'), 1, tonnes[i]);
        EXPECT_EQ(construction->CostTotal(i).GetText(),
                  client::PieManager::ResourceName(resources[i]) + ": " + amount);
    }
    // An upgrade row is named by its title, with its description and no costs.
    const client::ConstructionOptionRow& upgrade = construction->OptionRow(OptionWithClass(92));
    // The same upgrade has two names: as an option row it uses text 1155, while in the queue code
    // 254 is shown with text 1150.
    EXPECT_EQ(upgrade.Name()->GetText(), UiText(1155));
    ASSERT_NE(upgrade.Description(), nullptr);
    EXPECT_EQ(upgrade.Description()->GetText(), UiText(1156));
    EXPECT_EQ(upgrade.CostCount(), 0);
    // The code that goes into the queue is not the class code: class 92 is queued as 254.
    EXPECT_EQ(upgrade.ItemCode(), 254);
}

TEST_F(ConstructionPanelTest, ItemRowsDrawTheirClassModelsAndTurnTheHoveredOne) {
    uitest::RecordingMeshHost meshes;
    // The radius of 2.0 sets the distances checked below: 1.5 radii, or 3.0, at rest and one
    // radius, or 2.0, under the pointer.
    meshes.loaded = {{3, 2.0f}};  // the cutter's; the others' meshes are not loaded
    construction->SetMeshHost(&meshes);
    SetQueue(yard, 0.0f);
    Open(yard, 0);
    EXPECT_EQ(construction->OptionRow(0).Model(), nullptr);  // a header
    const client::ConstructionOptionRow& cutter = construction->OptionRow(OptionWithClass(51));
    ASSERT_NE(cutter.Model(), nullptr);
    const client::MeshView& model = *cutter.Model();
    Draw();
    // One render for the whole list shows that rows whose mesh is not loaded are skipped.
    ASSERT_EQ(meshes.rendered.size(), 1u);
    EXPECT_EQ(meshes.rendered[0].mesh, 3);
    // The model fills the row's left square and the screen's viewport comes back.
    EXPECT_EQ(model.GetAbsoluteX(), cutter.GetAbsoluteX() + 2);
    EXPECT_EQ(model.GetAbsoluteY(), cutter.GetAbsoluteY() + 2);
    const std::string place = "viewport " + std::to_string(model.GetAbsoluteX()) + "," +
                              std::to_string(model.GetAbsoluteY()) + " 42x38";
    EXPECT_NE(std::find(meshes.calls.begin(), meshes.calls.end(), place), meshes.calls.end());
    // The row's small viewport must not leak into later drawing, so the last call and the final
    // width of 1024 show that the screen's own setup is back.
    EXPECT_EQ(meshes.calls.back(), "frustum");
    EXPECT_EQ(meshes.viewport.width, 1024);
    EXPECT_FLOAT_EQ(meshes.positions.back().x, 3.0f);  // 1.5 radii out

    // Hovered, it comes close and turns a quarter in 512 ms.
    Frame(cutter.GetAbsoluteX() + 100, cutter.GetAbsoluteY() + 10);
    Draw();
    EXPECT_FLOAT_EQ(meshes.positions.back().x, 2.0f);
    // Kept as a copy, so the turn after the next draw can be measured against it.
    const platform::D3DXQUATERNION before = model.GetOrientation();
    Advance(512);
    Draw();
    const platform::D3DXQUATERNION after = model.GetOrientation();
    // A quarter turn about z moves the half angle by 45 degrees, which changes z and w together by
    // at least 0.76. The limit of 0.2 proves the turn without depending on the exact angle.
    EXPECT_GT(std::abs(before.z - after.z) + std::abs(before.w - after.w), 0.2f);
    Frame(0, 0);
    Draw();
    EXPECT_FLOAT_EQ(meshes.positions.back().x, 3.0f);
    // A w of 1 is the orientation without any turn, so leaving the row resets the model instead of
    // stopping it halfway.
    EXPECT_FLOAT_EQ(model.GetOrientation().w, 1.0f);
}

// The whole record of an agent command with three float values.
worldtest::Bytes AgentCommand(AgentId id, std::uint32_t command, float v1, float v2, float v3) {
    // Builds the expected record byte by byte, independently of the sending code, so that a change
    // in field order, width or byte order shows up as a mismatch.
    worldtest::Bytes bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            // Shifting by 8 bits a step writes the lowest byte first, so 0x3040 in two bytes
            // becomes 40 30.
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    put(0x3040, 2);
    // The fields add up to the same 32 bytes: two of 2 bytes and seven of 4.
    put(32, 2);
    put(0, 4);
    // The revision goes before the id, so swapping these two lines would describe a different
    // record.
    put(static_cast<std::uint32_t>(id.rev), 4);
    put(static_cast<std::uint32_t>(id.id), 4);
    put(command, 4);
    // The float's bits are written unchanged, not converted to an integer: 1.0f is 0x3F800000 and
    // goes out as 00 00 80 3F.
    put(std::bit_cast<std::uint32_t>(v1), 4);
    put(std::bit_cast<std::uint32_t>(v2), 4);
    put(std::bit_cast<std::uint32_t>(v3), 4);
    return bytes;
}

TEST_F(ConstructionPanelTest, BuildQueueEditAndClearOrdersAreByteExact) {
    SetQueue(yard, Word(51, 57, 58), 0, 0, 0);
    Open(yard, 0);
    client::ConstructionOptionRow& sloop = construction->OptionRow(OptionWithClass(57));
    construction->OnButtonClicked(sloop.BuildButton());
    ASSERT_EQ(Sent().size(), 1u);
    // A build order carries the item's code twice, as floats, and a zero.
    EXPECT_EQ(Sent().back(), AgentCommand(yard, 8, 57.0f, 57.0f, 0.0f));
    EXPECT_TRUE(construction->OrderPending());
    // A refusal ends the wait just as an acceptance does. Without a reply the order would stay
    // pending.
    construction->OnOrderReply(false);
    EXPECT_FALSE(construction->OrderPending());

    client::ConstructionOptionRow& upgrade = construction->OptionRow(OptionWithClass(128));
    construction->OnButtonClicked(upgrade.BuildButton());
    // An upgrade sends its item code, so class 128 goes out as 252.
    EXPECT_EQ(Sent().back(), AgentCommand(yard, 8, 252.0f, 252.0f, 0.0f));
    construction->OnOrderReply(true);

    Select(1);
    // The edit button's index is itself the operation and travels as the first value; the selected
    // position, 1, is the second.
    for (std::int32_t operation = 0; operation < 3; ++operation) {
        construction->OnButtonClicked(&construction->QueueEditButton(operation));
        EXPECT_EQ(Sent().back(), AgentCommand(yard, 44, static_cast<float>(operation), 1.0f, 0.0f));
        // A pending order hides the edit buttons until its reply.
        EXPECT_EQ(EditButtons(), "---");
        construction->OnOrderReply(true);
    }

    // Clearing asks first. The count taken here shows that the click on the button sends nothing
    // and that the order leaves only after the dialog's yes button.
    const std::size_t before = Sent().size();
    construction->OnButtonClicked(&construction->ClearButton());
    ASSERT_NE(construction->Dialog(), nullptr);
    EXPECT_TRUE(construction->Dialog()->IsVisible());
    EXPECT_EQ(Sent().size(), before);
    construction->OnButtonClicked(construction->Dialog()->GetYesButton());
    EXPECT_EQ(Sent().back(), AgentCommand(yard, 10, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(construction->Dialog()->IsVisible());
}

TEST_F(ConstructionPanelTest, ChangedServerValuesRebuildTheQueueAndKeepTheSelection) {
    SetQueue(yard, Word(51, 57, 58), 0, 0, 0);
    Open(yard, 0);
    Select(1);
    // Asks to remove entry 1, the 57. The queue keeps its three entries through the next draw
    // because the panel shows the server's values and does not anticipate the result.
    construction->OnButtonClicked(&construction->QueueEditButton(2));
    EXPECT_TRUE(construction->OrderPending());
    Draw();
    EXPECT_EQ(construction->EntryCount(), 3);
    // The server's answer: code 57 is gone and 58 has moved up to position 1. No reply is
    // delivered, so it is the changed value, noticed while drawing, that ends the pending order.
    Find(yard).SetSVAR(0, Word(51, 58));
    Draw();
    EXPECT_EQ(construction->EntryCount(), 2);
    EXPECT_EQ(Captions()[1], "1. Lugger");
    EXPECT_FALSE(construction->OrderPending());
    // The place stays selected, but only removal is offered until the player clicks a row.
    EXPECT_EQ(construction->Selected(), 1);
    EXPECT_EQ(EditButtons(), "--2");
    // Past the last entry the selection is dropped.
    Select(1);
    // One entry is left, so the selected position 1 no longer holds one and the selection is
    // dropped.
    Find(yard).SetSVAR(0, Word(51));
    Draw();
    EXPECT_EQ(construction->Selected(), -1);
    // The last item done, every place shows empty again, drawn in place in the same frame.
    Find(yard).SetSVAR(0, 0.0f);
    Draw();
    EXPECT_EQ(construction->EntryCount(), 0);
    ASSERT_EQ(construction->QueueRowCount(), 12);
    EXPECT_EQ(Captions()[0], ">> " + UiText(1408));
    // Rows lie 14 apart, so the last one is 11 * 14 = 154 below the first. A first row below the
    // panel's own top shows that the rebuilt rows were laid out before they were drawn.
    const std::int32_t top = construction->QueueRow(0).GetAbsoluteY();
    EXPECT_GT(top, construction->GetAbsoluteY());
    EXPECT_EQ(construction->QueueRow(11).GetAbsoluteY(), top + 11 * 14);
}

TEST_F(ConstructionPanelTest, FadesAfterFiveSecondsUnlessThePointerRests) {
    SetQueue(yard, Word(51), 0, 0, 0);
    Open(yard, 0);
    // Five quiet seconds and half of the one-second fade give an opacity of 0.5. Another 600 ms
    // makes 6100 in all, past the end of the fade at 6000, and the panel is hidden.
    Advance(5500);
    FrameStep();
    EXPECT_NEAR(construction->Opacity(), 0.5f, 0.01f);
    Advance(600);
    FrameStep();
    EXPECT_FALSE(construction->IsShown());

    Open(yard, 0);
    // Opening again must restore full opacity, since the last showing ended faded out.
    EXPECT_FLOAT_EQ(construction->Opacity(), 1.0f);
    // The panel was opened at (214, 100), so this rests the pointer 60 across and 200 down inside
    // it.
    Frame(214 + 60, 100 + 200);
    EXPECT_TRUE(construction->IsPointerOver(214 + 60, 100 + 200));
    EXPECT_TRUE(pie->IsPointerOverPanels(214 + 60, 100 + 200));
    // Seven seconds is longer than the quiet time and the fade together, so only the resting
    // pointer can explain that the panel is still fully opaque.
    Advance(7000);
    FrameStep();
    EXPECT_TRUE(construction->IsShown());
    EXPECT_FLOAT_EQ(construction->Opacity(), 1.0f);
}

TEST_F(ConstructionPanelTest, ShowingAgainOnlyMovesAndAVanishedBuilderCloses) {
    SetQueue(yard, Word(51), 0, 0, 0);
    Open(yard, 0);
    Select(0);
    // The same builder at a new place: the offset changes, but the selected row survives because
    // nothing is rebuilt.
    ASSERT_TRUE(construction->ShowForBuilder(yard, 0, 300, 120));
    EXPECT_EQ(construction->GetOffsetX(), 300);
    EXPECT_EQ(construction->Selected(), 0);
    // The player's width stays across showings.
    construction->WidthToggle().SetChecked(1);
    // State 1 of the toggle is the narrow panel and state 0 the wide one. The choice has to
    // outlive Hide, so the next showing is not expanded.
    construction->OnChecked(&construction->WidthToggle());
    EXPECT_EQ(construction->GetWidth(), PieConstructionManager::kNarrowWidth);
    construction->Hide();
    Open(yard, 0);
    EXPECT_FALSE(construction->Expanded());

    // An id the world does not know is refused with false; a known builder can still be opened
    // straight afterwards.
    EXPECT_FALSE(construction->ShowForBuilder(AgentId{3, 77}, 0, 214, 100));
    Open(yard, 0);
    ASSERT_TRUE(world->RemoveAgent(&yard));
    // The builder is looked up again while drawing, so its removal closes the panel at the next
    // draw without any notice from the world.
    Draw();
    EXPECT_FALSE(construction->IsShown());
}

TEST_F(ConstructionPanelTest, TheMenuShowsThePanelForItsOwnBuildersOnly) {
    // Made with the same 50 as the yard, so it is the owner, not the kind of builder, that keeps
    // the panel shut.
    const AgentId foreign = Object(3, 50, 9);
    pie->ShowConstructionPanel(foreign);
    EXPECT_FALSE(construction->IsShown());
    pie->ShowConstructionPanel(dock);
    EXPECT_TRUE(construction->IsShown());
    // No kind is passed here, so four rows show that the menu worked out the dock's short queue by
    // itself.
    EXPECT_EQ(construction->QueueRowCount(), 4);
    pie->Close();
    EXPECT_FALSE(construction->IsShown());
    // Closing the menu discards the queue rows as well as hiding the panel.
    EXPECT_EQ(construction->QueueRowCount(), 0);
}

}  // namespace
}  // namespace sidepanels
