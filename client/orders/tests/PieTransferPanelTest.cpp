// The transfer panel: which resources, how much, what the prompt asks, and
// how it fades and moves.
#include <algorithm>
#include <array>

#include "client/orders/tests/PieSidePanelsTest.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/RecordingUiRenderer.h"
#include "tests/support/SourcePicture.h"

namespace sidepanels {
namespace {

using client::PieResourceTransfer;
using client::TransferAmountSelector;

// Drives the panel through its own handlers, so most tests need neither a pointer position nor a
// drawn frame.
class TransferPanelTest : public SidePanelsTest {
protected:
    std::string Prompt() const { return transfer->Prompt().GetCaption().GetText(); }
    void Press(client::Button& button) { transfer->OnButtonClicked(&button); }
    // The sense is inverted: a chosen resource is a row in state 0, reported through OnUnchecked.
    // The state is set before the handler runs, so the panel finds the row already changed.
    void Choose(std::int32_t resource, bool chosen) {
        client::TransferResourceRow& row = transfer->Row(resource);
        row.SetChecked(chosen ? 0 : 1);
        if (chosen) {
            transfer->OnUnchecked(&row);
        } else {
            transfer->OnChecked(&row);
        }
    }
};

// One bit in the offer leaves nothing to decide, so 0b100 is chosen without a click; two bits in
// 0b011 leave the choice empty.
TEST_F(TransferPanelTest, OneOfferedResourceIsChosenAtOnceButSeveralAreLeftToThePlayer) {
    transfer->ShowFor(0b100, 214, 100);
    EXPECT_EQ(transfer->ChosenResources(), 0b100u);
    EXPECT_EQ(transfer->FirstChosenResource(), 2);
    EXPECT_TRUE(transfer->RowAmount(2).IsVisible());
    EXPECT_FALSE(transfer->Row(0).IsVisible());
    EXPECT_EQ(Narrow(transfer->Row(2).GetToolTipText()), client::PieManager::ResourceName(2));
    transfer->Hide();

    transfer->ShowFor(0b011, 214, 100);
    EXPECT_EQ(transfer->ChosenResources(), 0u);
    EXPECT_EQ(transfer->FirstChosenResource(), -1);
    // A resource that leaves the offer is no longer chosen; one that stays keeps its choice.
    Choose(0, true);
    Choose(1, true);
    // The choice 0b011 is cut to the new offer 0b101, leaving 0b001. Resource 2 is new in the
    // offer and does not become chosen by itself.
    transfer->ShowFor(0b101, 214, 100);
    EXPECT_EQ(transfer->ChosenResources(), 0b001u);
}

// Each row shows its own resource's picture from the menu's sheet, one look
// when chosen and another when not: no two rows and no two looks alike.
TEST_F(TransferPanelTest, RowsShowTheirResourcesPictureChosenOrNot) {
    transfer->ShowFor(0b111111, 214, 100);
    Choose(2, true);
    Draw();
    const client::ResourceHandle sheetHandle = renderer.HandleOf("Assets\\Textures\\piemenu_bits2.png");
    std::vector<client::RecordingUiRenderer::Call> rows;
    for (const auto& blit : renderer.Blits()) {
        // The frame may also hold blits from other textures; only those from the menu's sheet are
        // rows.
        if (blit.texture == sheetHandle) {
            rows.push_back(blit);
        }
    }
    // Must stop the test on failure, because the loop below indexes six rows.
    ASSERT_EQ(rows.size(), 6u);
    // Sorting by left edge makes rows[i] the row of resource i, whatever order they were drawn in.
    std::ranges::sort(rows, {}, &client::RecordingUiRenderer::Call::x0);
    const testsupport::SourcePicture sheet("Textures/piemenu_bits2.png");
    ASSERT_TRUE(sheet.ok);
    std::vector<std::vector<std::array<std::uint8_t, 4>>> looks;
    for (std::int32_t i = 0; i < 6; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.srcX, 40 * i);
        // Each resource has a 40 wide column, with the chosen look at 208 and the other at 232.
        // Resource 2 is the chosen one, so its row must come from (80, 208).
        EXPECT_EQ(row.srcY, i == 2 ? 208 : 232) << i;
        EXPECT_EQ(row.x1 - row.x0, 40);
        EXPECT_EQ(row.y1 - row.y0, 24);
        // The plain look goes in first, then the chosen one, so index a belongs to resource a / 2
        // and an odd a means chosen. The messages below rely on this order.
        looks.push_back(sheet.Region(40 * i, 232, 40, 24));
        looks.push_back(sheet.Region(40 * i, 208, 40, 24));
    }
    for (std::size_t a = 0; a < looks.size(); ++a) {
        // A fully transparent picture would still differ from the others, so each look must also
        // have a visible texel.
        EXPECT_TRUE(std::ranges::any_of(looks[a], [](const auto& texel) { return texel[3] != 0; })) << a;
        for (std::size_t b = a + 1; b < looks.size(); ++b) {
            EXPECT_NE(looks[a], looks[b]) << "resource " << a / 2 << (a % 2 ? " chosen" : "")
                                          << " and resource " << b / 2 << (b % 2 ? " chosen" : "");
        }
    }
}

TEST_F(TransferPanelTest, TheAmountStartsAtTheMaximumAndAShownPanelKeepsItsAmountAndPlace) {
    transfer->ShowFor(0b1, 214, 100);
    EXPECT_FLOAT_EQ(transfer->Amount(), 150.0f);
    Press(transfer->AmountButton(1));
    EXPECT_FLOAT_EQ(transfer->Amount(), 5.0f);
    EXPECT_EQ(transfer->Selector().Text().GetText(), "Up to 5.0 tons");
    // The panel is still shown, so this call changes neither the 5 tons nor the place: x stays 214
    // rather than 400.
    transfer->ShowFor(0b11, 400, 300);
    EXPECT_FLOAT_EQ(transfer->Amount(), 5.0f);
    EXPECT_EQ(transfer->GetOffsetX(), 214);
    const char* captions[] = {"1 ton", "5 tons", "10 tons", "25 tons", "Maximum"};
    for (std::int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(transfer->AmountButton(i).GetCaptionText(), captions[i]);
    }
    // A hidden panel answers nothing, so no order can take its choice.
    transfer->Hide();
    EXPECT_FLOAT_EQ(transfer->Amount(), 0.0f);
    EXPECT_EQ(transfer->FirstChosenResource(), -1);
    EXPECT_EQ(transfer->ChosenResources(), 0u);
    // After Hide the same call starts afresh, with the maximum of 150 and the new place.
    transfer->ShowFor(0b1, 400, 300);
    EXPECT_FLOAT_EQ(transfer->Amount(), 150.0f);
    EXPECT_EQ(transfer->GetOffsetX(), 400);
}

TEST_F(TransferPanelTest, RowsTotalWhatTheSelectedObjectsHoldUpToTheAmount) {
    const AgentId first = Object(1, 99);
    const AgentId second = Object(2, 99);
    Find(first).SetResource(2, 40000.0f);
    Find(second).SetResource(2, 10000.0f);
    ASSERT_TRUE(pie->SelectObject(first, client::PieManager::kToggle));
    ASSERT_TRUE(pie->SelectObject(second, client::PieManager::kToggle));
    transfer->ShowFor(0b100, 214, 100);
    // Button 3 is 25 tons, and the limit applies to each object, not to the sum: 40 t gives 25, 10
    // t gives all 10, together 35.
    Press(transfer->AmountButton(3));
    transfer->UpdatePrompt();
    EXPECT_EQ(transfer->RowAmount(2).GetText(), "(35.0 t)");
    EXPECT_EQ(transfer->Title().GetText(), "Transfer resources from 2 objects...");
    // Centred under its box.
    EXPECT_EQ(transfer->RowAmount(2).GetOffsetX(), 40 * 2 + 24 - transfer->RowAmount(2).GetWidth() / 2);
    EXPECT_EQ(Prompt(), "Select object to transfer 35.00 tons to...");
}

// The ship holds 12 t of resource 0 and none of resource 1. A missing amount is reported before an
// empty resource, which is why choosing resource 1 gives two different prompts.
TEST_F(TransferPanelTest, ThePromptSaysWhatIsMissing) {
    const AgentId ship = Object(1, 85);
    Find(ship).SetResource(0, 12000.0f);
    ASSERT_TRUE(pie->SelectObject(ship, client::PieManager::kToggle));
    const struct {
        std::uint32_t chosen;
        float amount;
        const char* prompt;
    } cases[] = {
        {0, 0.0f, "Select one or more resources and an amount..."},
        {0, 10.0f, "Select one or more resources..."},
        {0b01, 10.0f, "Select object to transfer 10.00 tons to..."},
        {0b10, 0.0f, "Select an amount of your chosen resources..."},
        {0b10, 10.0f, "Select a valid resource..."},
    };
    transfer->ShowFor(0b11, 214, 100);
    EXPECT_EQ(transfer->Title().GetText(), "Transfer resources from 1 object...");
    for (const auto& c : cases) {
        // Both rows are set in every case, so no choice carries over from the case before.
        Choose(0, (c.chosen & 1) != 0);
        Choose(1, (c.chosen & 2) != 0);
        // Set directly, because no amount button gives zero.
        transfer->Selector().SetAmount(c.amount);
        transfer->UpdatePrompt();
        EXPECT_EQ(Prompt(), c.prompt) << c.chosen << " " << c.amount;
    }
}

TEST_F(TransferPanelTest, HoldingAnArrowRunsFasterEachSecondWithinZeroAndTheMaximum) {
    TransferAmountSelector selector;
    Place(selector, 100, 100, 178, 30);
    Draw();
    // The points lie inside the arrows at either end of the selector: 265 for up, 111 for down,
    // both at height 108.
    const std::int32_t upX = 100 + 178 - 3 - 18 + 8;
    const std::int32_t downX = 100 + 3 + 8;
    const std::int32_t arrowY = 100 + 1 + 7;
    // Moves onto the arrow, presses, then advances in 20 ms steps with a draw after each, and
    // releases before reading the amount. 2500 ms makes 125 such steps.
    const auto hold = [&](std::int32_t x, float from, std::int32_t ms) {
        selector.SetAmount(from);
        Frame(x, arrowY);
        Frame(x, arrowY, true);
        for (std::int32_t t = 0; t < ms; t += 20) {
            Advance(20);
            Draw();
        }
        Frame(x, arrowY, false);
        return selector.Amount();
    };
    // 12 + 24 + half of 36, a little more for the frames that end on a whole second.
    EXPECT_NEAR(hold(upX, 0.0f, 2500), 54.0f, 0.6f);
    // The first second is worth 12, so 149 would reach 161 and 3 would fall to -9; both stop at
    // the limit.
    EXPECT_FLOAT_EQ(hold(upX, 149.0f, 1000), 150.0f);
    EXPECT_FLOAT_EQ(hold(downX, 3.0f, 1000), 0.0f);
    EXPECT_EQ(selector.State(), client::HeldArrows::kIdle);
    // Released, nothing moves.
    Advance(500);
    Draw();
    EXPECT_FLOAT_EQ(selector.Amount(), 0.0f);
}

TEST_F(TransferPanelTest, FadesAfterSevenAndAHalfSecondsAndHidesAfterEightAndAHalf) {
    transfer->ShowFor(0b1, 214, 100);
    Advance(8000);
    Draw();
    EXPECT_FLOAT_EQ(transfer->Opacity(), 1.0f) << "drawing alone never fades it";
    // The fade is worked out in the frame step. At 8000 ms it is 500 ms into the second between
    // 7500 and 8500, hence half opacity.
    FrameStep();
    EXPECT_NEAR(transfer->Opacity(), 0.5f, 0.01f);
    EXPECT_TRUE(transfer->IsShown());
    // Any use brings it back.
    Press(transfer->AmountButton(0));
    FrameStep();
    EXPECT_FLOAT_EQ(transfer->Opacity(), 1.0f);
    // Counted from the button press, not from ShowFor: 8600 ms is just past the 8500 at which the
    // panel hides.
    Advance(8600);
    FrameStep();
    EXPECT_FALSE(transfer->IsShown());
}

TEST_F(TransferPanelTest, DraggingKeepsThePanelOnTheScreen) {
    transfer->ShowFor(0b1, 100, 100);
    Draw();
    // The left margin below the boxes holds no control.
    Frame(102, 160);
    EXPECT_TRUE(transfer->IsPointerOver(102, 160));
    EXPECT_TRUE(pie->IsPointerOverPanels(102, 160));
    // The press takes hold 2 right of and 60 below the panel's corner, and the drag keeps that
    // distance: the pointer at (602, 170) puts the corner at (600, 110).
    Frame(102, 160, true);
    Frame(602, 170, true);
    EXPECT_EQ(transfer->GetOffsetX(), 600);
    EXPECT_EQ(transfer->GetOffsetY(), 110);
    // Unlimited, the corner would go to (1198, -60). It stops one short of the right edge and at
    // the top.
    Frame(1200, 0, true);
    EXPECT_EQ(transfer->GetOffsetX(), 1024 - PieResourceTransfer::kWidth - 1);
    EXPECT_EQ(transfer->GetOffsetY(), 0);
    Frame(1200, 0, false);
    // The button is up by now, so moving the pointer no longer moves the panel.
    Frame(900, 400);
    EXPECT_EQ(transfer->GetOffsetX(), 1024 - PieResourceTransfer::kWidth - 1);
}

TEST_F(TransferPanelTest, TheMenuSendsThePanelsResourcesAndAmount) {
    const AgentId from = Object(1, 85, kOwn, 0x80);
    const AgentId to = Object(2, 85, kOwn, 0x80);
    Find(from).SetResource(3, 30000.0f);
    ASSERT_TRUE(pie->SelectObject(from, client::PieManager::kToggle));
    const client::PieEntry entry{657, 1, 56, 0, 0x10};
    ASSERT_TRUE(pie->LoadEntries(std::span<const client::PieEntry>(&entry, 1)));
    transfer->ShowFor(0b101000, 214, 100);
    // Two resources are on offer, so neither is chosen until the test does it.
    Choose(3, true);
    Choose(5, true);
    Press(transfer->AmountButton(2));
    ASSERT_TRUE(pie->ExecuteOrder(0, -1, to));
    ASSERT_FALSE(Sent().empty());
    // The newest record is the order's; the check above keeps back() from being called on an empty
    // list.
    const worldtest::Bytes& record = Sent().back();
    EXPECT_EQ(pietest::I32(record, 16), 56);
    // The mask travels as a float: bits 3 and 5 are 8 + 32 = 40.
    EXPECT_EQ(pietest::F32(record, 28), 40.0f);  // resources 3 and 5
    EXPECT_EQ(pietest::F32(record, 32), 10.0f);
}

}  // namespace
}  // namespace sidepanels
