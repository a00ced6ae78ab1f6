// The Eighth House's skinned controls, the amount bar and the player selector.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHouseLayoutPanel.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/TextField.h"
#include "client/ui/UiRenderer.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHousePlayerSelector.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

using ehtest::EighthHouseTest;

// Checks the Eighth House's shared controls one at a time, without a whole window around them. The
// plates, lists and price lines are set through their methods and then asked for texts and
// colours. The amount bar depends on time: a press sets its mode, and its amount moves as the
// clock advances and frames are drawn. The player selector takes its names from the theatre, and a
// typed number and a clicked row both end in the same selection, note and number field.
class ControlsTest : public EighthHouseTest {};

TEST_F(ControlsTest, ButtonCaptionShowsCentredAndAnEmptyTextHidesIt) {
    EighthHouseButton plate(kEhCyan);
    plate.SetSize(120, 30);
    // A plate that has not been given a text yet starts with its caption hidden, the same state
    // that an empty text brings back below.
    EXPECT_FALSE(plate.GetCaption().IsVisible());
    plate.SetCaption("Gate", kEhGreen);
    EXPECT_TRUE(plate.GetCaption().IsVisible());
    EXPECT_EQ(plate.GetCaption().GetColour(), kEhGreen);
    EXPECT_EQ(plate.GetCaption().GetHorizontalAnchor(), kAnchorCentre);
    EXPECT_EQ(plate.GetCaption().GetVerticalAnchor(), kAnchorCentre);
    EXPECT_EQ(plate.GetFrame().GetWidth(), 120);
    EXPECT_EQ(plate.GetFrame().GetHeight(), 30);
    plate.SetCaption("", kEhGreen);
    EXPECT_FALSE(plate.GetCaption().IsVisible());
}

TEST_F(ControlsTest, ButtonOpacityReachesFrameAndCaption) {
    EighthHouseButton plate(kEhCyan);
    plate.SetCaption("Gate", kEhGreen);
    plate.SetOpacity(0.25f);
    EXPECT_FLOAT_EQ(plate.GetFrame().GetOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(plate.GetCaption().GetOpacity(), 0.25f);
    plate.SetFrameColour(kEhDarkBlue);
    // The frame is drawn from separate pieces that each hold a colour, so a piece that was left
    // out would show in the old one.
    for (std::int32_t piece = 0; piece < NinePieceFrame::kPieceCount; ++piece) {
        EXPECT_EQ(plate.GetFrame().GetPiece(piece).colour, kEhDarkBlue) << piece;
    }
}

TEST_F(ControlsTest, ListWaitsInOrangeThenColoursTheAffordableCount) {
    EighthHouseList list(188);
    // Until a count arrives both values are orange, which keeps "not known yet" apart from a count
    // of zero.
    EXPECT_EQ(list.GetFirstValue().GetText(), "Please wait...");
    EXPECT_EQ(list.GetFirstValue().GetColour(), kEhOrange);
    EXPECT_EQ(list.GetSecondValue().GetColour(), kEhOrange);
    list.SetFirstCount(4);
    EXPECT_EQ(list.GetFirstValue().GetText(), "4 " + Text(404));
    EXPECT_EQ(list.GetFirstValue().GetColour(), kEhCyan);
    const struct {
        std::int32_t count;
        std::uint32_t colour;
    } cases[] = {{0, kEhError}, {1, kEhGreen}, {3, kEhGreen}};
    // Zero affordable items takes the error colour, and from one upwards the value is green.
    for (const auto& c : cases) {
        list.SetSecondCount(c.count);
        EXPECT_EQ(list.GetSecondValue().GetColour(), c.colour) << c.count;
    }
}

TEST_F(ControlsTest, StatusLineShowsErrorsInOrangeRed) {
    EighthHouseStatusLine line(188);
    EXPECT_EQ(line.GetText().GetText(), Text(405));
    line.SetText("Gate cannot be found!", true);
    EXPECT_EQ(line.GetText().GetColour(), kEhError);
    line.SetText("Order pending...", false);
    EXPECT_EQ(line.GetText().GetColour(), kEhGreen);
    // The text's box is exactly as wide as the new text, so it has to be measured again whenever
    // the text changes.
    EXPECT_EQ(line.GetText().GetWidth(), line.GetText().GetTextWidth());
}

TEST_F(ControlsTest, FramedPanelIconsComeFromTheirTexels) {
    // The tested cells lie on a grid with x in steps of 21 and y in steps of 63. The indexes 8 and
    // -1 both fall back to the cell at (152, 126).
    const struct {
        std::int32_t icon;
        std::int32_t x;
        std::int32_t y;
    } cases[] = {{0, 173, 126}, {3, 236, 189}, {4, 194, 189}, {7, 236, 63}, {8, 152, 126}, {-1, 152, 126}};
    for (const auto& c : cases) {
        // No case expects a zero, so an output that IconTexel left unset would fail the checks.
        std::int32_t x = 0;
        std::int32_t y = 0;
        EighthHouseFramedPanel::IconTexel(c.icon, x, y);
        EXPECT_EQ(x, c.x) << c.icon;
        EXPECT_EQ(y, c.y) << c.icon;
    }
    EighthHouseFramedPanel panel(nullptr, 4, "Pay bribe", "tip");
    // The panel is as wide as its caption button plus 25 pixels, so a longer caption widens the
    // whole panel.
    EXPECT_EQ(panel.GetPanelWidth(), panel.GetCaptionButton().GetWidth() + 20 + 5);
}

TEST_F(ControlsTest, PricesNeverComparedAreRedAndEqualAmountsAfford) {
    EighthHouseResourceLine line(3, nullptr, "Morning", 2.0f, 16.0f, 0, 0);
    // Setting prices compares nothing by itself, so both stay in the error colour until SetAmounts
    // is called.
    line.SetPrices(2.0f, 16.0f);
    EXPECT_EQ(line.GetFirstPriceText().GetColour(), kEhError);
    EXPECT_EQ(line.GetSecondPriceText().GetColour(), kEhError);
    EXPECT_EQ(line.GetFirstPriceText().GetText(), "2.0t " + Text(391));
    EXPECT_EQ(line.GetSecondPriceText().GetText(), "16.0t " + Text(392));
    // An amount equal to its price is enough here: 2.0 covers 2.0, while 15.99 does not cover
    // 16.0. The distance page is stricter and wants more than the price.
    line.SetAmounts(2.0f, 15.99f);
    EXPECT_TRUE(line.CoversFirst());
    EXPECT_FALSE(line.CoversSecond());
    // The arguments pair up in order, the first amount with the first price. A covered price takes
    // its resource's colour, 5 for the first and 4 for the second.
    EXPECT_EQ(line.GetFirstPriceText().GetColour(), PieManager::ResourceColour(5));
    EXPECT_EQ(line.GetSecondPriceText().GetColour(), kEhError);
    line.SetAmounts(1.99f, 16.0f);
    EXPECT_EQ(line.GetFirstPriceText().GetColour(), kEhError);
    EXPECT_EQ(line.GetSecondPriceText().GetColour(), PieManager::ResourceColour(4));
}

TEST_F(ControlsTest, SelectionAndKindGiveTheLineItsBackground) {
    // Kind 0 has the wide badge, kinds 1 and 4 the small one, the others neither. Kind 9 has no
    // look of its own and comes out like kind 3.
    const struct {
        std::int32_t kind;
        std::uint32_t unselected;
        bool wideBadge;
        bool smallBadge;
    } cases[] = {
        {0, 0xFFC8FFC8u, true, false}, {1, kEhWhite, false, true},     {3, kEhWhite, false, false},
        {4, 0xFFFFC8C8u, false, true}, {5, 0xFFFF40C8u, false, false}, {9, kEhWhite, false, false},
    };
    for (const auto& c : cases) {
        EighthHouseResourceLine line(c.kind, nullptr, "Offer", 1.0f, 8.0f, 0, 0);
        EXPECT_EQ(line.GetBackground().GetColour(), c.unselected) << c.kind;
        EXPECT_EQ(line.GetWideBadge().IsVisible(), c.wideBadge) << c.kind;
        EXPECT_EQ(line.GetSmallBadge().IsVisible(), c.smallBadge) << c.kind;
        line.SetSelected(1);
        EXPECT_EQ(line.GetBackground().GetColour(), kEhDarkBlue) << c.kind;
        // Deselecting has to bring back the colour of the kind, not plain white, so the line must
        // still know its kind after having been dark blue.
        line.SetSelected(0);
        EXPECT_EQ(line.GetBackground().GetColour(), c.unselected) << c.kind;
        EXPECT_EQ(line.Selected(), 0) << c.kind;
    }
}

// --- The amount bar ---------------------------------------------------------

class AmountBarTest : public EighthHouseTest {
protected:
    // The language text with its first "*" as the value with two decimals.
    static std::string Starred(std::int32_t id, float value) {
        std::string text = Text(id);
        char number[32];
        std::snprintf(number, sizeof number, "%.2f", static_cast<double>(value));
        // Only the first star is replaced. A text without one makes find return npos, and replace
        // then throws, so a changed language text fails the test instead of passing unnoticed.
        return text.replace(text.find('*'), 1, number);
    }

    AmountBarTest() { Place(bar, 100, 100, 220, 53); }
    // The bar is a member of this fixture and is destroyed with it. Taking it off first keeps the
    // manager from holding a pointer to a bar that is gone.
    ~AmountBarTest() override { manager->RemoveChild(&bar); }

    // Two pixels inside the arrow's top left corner, in absolute coordinates.
    MouseEvent On(const Image& arrow) const {
        return MouseEvent{arrow.GetAbsoluteX() + 2, arrow.GetAbsoluteY() + 2, 0};
    }
    // Frames of `ms` each until `total` has passed.
    void Hold(std::int64_t ms, std::int64_t total) {
        // The clock moves before each frame is drawn. A total that is no multiple of `ms` is
        // rounded up to a whole frame, so 250 in steps of 100 makes three frames. `ms` must be
        // above zero or the loop does not end.
        for (std::int64_t passed = 0; passed < total; passed += ms) {
            Advance(ms);
            Draw();
        }
    }

    EighthHouseLayoutPanel bar{0, 1000.0f};
};

TEST_F(AmountBarTest, HoldingTheArrowSpeedsUpEachSecond) {
    bar.OnLeftButtonDown(On(bar.GetIncreaseArrow()));
    EXPECT_EQ(bar.GetMode(), EighthHouseLayoutPanel::kIncreasing);
    // This makes 25 frames of 0.1 s. Nine at rate 4 give 3.6, the one ending on second 1 already
    // counts at 8 and gives 0.8, nine more at 8 give 7.2, the one ending on second 2 gives 1.2,
    // and five at 12 give 6.0: together 18.8.
    Hold(100, 2500);
    // 4 a second, then 8, then 12; a frame ending on a whole second takes the later rate.
    EXPECT_NEAR(bar.Amount(), 3.6f + 0.8f + 7.2f + 1.2f + 6.0f, 0.01f);
    EXPECT_EQ(bar.GetIncreaseArrow().GetColour(), kEhPale);
    EXPECT_EQ(bar.GetAmountText().GetText(), Starred(472, 18.8f));
}

TEST_F(AmountBarTest, ReleasingOrLeavingStopsAtOnce) {
    for (const bool leave : {false, true}) {
        // Clears what the first pass left, so both ways of stopping are tried from the same start.
        bar.Reset();
        bar.OnLeftButtonDown(On(bar.GetIncreaseArrow()));
        Hold(100, 500);
        const float held = bar.Amount();
        // Without some amount on the bar the comparison after the second Hold would pass with zero
        // on both sides.
        EXPECT_GT(held, 0.0f);
        if (leave) {
            bar.OnMouseLeave(MouseEvent{0, 0, 0});
        } else {
            bar.OnLeftButtonUp(On(bar.GetIncreaseArrow()));
        }
        EXPECT_EQ(bar.GetMode(), EighthHouseLayoutPanel::kIdle);
        Hold(100, 500);
        EXPECT_FLOAT_EQ(bar.Amount(), held) << leave;
    }
}

TEST_F(AmountBarTest, TheAmountStaysBetweenZeroAndTheMaximum) {
    bar.SetMaximum(1.0f);
    bar.OnLeftButtonDown(On(bar.GetIncreaseArrow()));
    // Unlimited, the four frames would add 1 + 1 + 1 + 2 = 5, so the bar has to stop at its
    // maximum of 1.
    Hold(250, 1000);
    EXPECT_FLOAT_EQ(bar.Amount(), 1.0f);
    EXPECT_EQ(bar.GetIncreaseArrow().GetColour(), kEhCyan);  // stopped at the top: not lit
    // The increase arrow was never released; the new press alone turns the direction round.
    bar.OnLeftButtonDown(On(bar.GetDecreaseArrow()));
    Hold(250, 1000);
    EXPECT_FLOAT_EQ(bar.Amount(), 0.0f);
    bar.OnLeftButtonDown(On(bar.GetIncreaseArrow()));
    Hold(100, 500);
    bar.OnLeftButtonUp(On(bar.GetIncreaseArrow()));
    const float held = bar.Amount();
    // The bar is full again at 1.0, so the new maximum of 0.5 lies below the amount and has to
    // pull it down at once, without another frame.
    bar.SetMaximum(held / 2.0f);
    EXPECT_FLOAT_EQ(bar.Amount(), held / 2.0f);
    EXPECT_EQ(bar.GetMaximumText().GetText(), Starred(471, held / 2.0f));
}

TEST_F(AmountBarTest, AnEmptyBarIsOnlyTheBlackTrack) {
    // Counts the blits in black and in the resource's colour, and returns the black count first.
    const auto fills = [this] {
        std::int32_t coloured = 0;
        std::int32_t black = 0;
        for (const auto& blit : renderer.Blits()) {
            coloured += blit.colour == PieManager::ResourceColour(5) ? 1 : 0;
            black += blit.colour == 0xFF000000u ? 1 : 0;
        }
        return std::make_pair(black, coloured);
    };
    Draw();
    EXPECT_EQ(fills(), std::make_pair(1, 0));
    bar.OnLeftButtonDown(On(bar.GetIncreaseArrow()));
    Hold(100, 300);
    Draw();
    EXPECT_EQ(fills(), std::make_pair(1, 1));
    // With a maximum of zero the filled share would be a division by zero. The amount drops to
    // zero too, and only the track may remain.
    bar.SetMaximum(0.0f);
    Draw();
    EXPECT_EQ(fills(), std::make_pair(1, 0));
}

TEST_F(AmountBarTest, PointerOverAnArrowLightsIt) {
    bar.OnMouseOver(On(bar.GetDecreaseArrow()));
    EXPECT_EQ(bar.GetMode(), EighthHouseLayoutPanel::kOverDecrease);
    // The mode changes with the event, but the arrows' colours are checked only after a frame has
    // been drawn.
    Draw();
    EXPECT_EQ(bar.GetDecreaseArrow().GetColour(), kEhWhite);
    EXPECT_EQ(bar.GetIncreaseArrow().GetColour(), kEhCyan);
}

// --- The player selector -----------------------------------------------------

std::vector<std::string> Captions(EighthHousePlayerSelector& selector) {
    std::vector<std::string> captions;
    for (const auto& row : selector.GetRows()) {
        captions.push_back(row->GetCaptionText());
    }
    return captions;
}

// Stands for typing a number and pressing Enter. The field is passed along because OnEnter is told
// which field it came from.
void Enter(EighthHousePlayerSelector& selector, const char* number) {
    selector.GetNumberField().SetText(number);
    selector.OnEnter(&selector.GetNumberField());
}

class SelectorTest : public EighthHouseTest {
protected:
    SelectorTest() {
        // Player 7 is the own empire in these tests; the other two are strangers.
        theatre->SetPlayerName(7, "Own", false, false);
        theatre->SetPlayerName(12, "Ferris", false, false);
        theatre->SetPlayerName(30, "Oona", true, false);
    }
};

TEST_F(SelectorTest, ListsNamedPlayersOnceAndTheOwnOnlyWhenAsked) {
    EighthHousePlayerSelector selector(theatre.get());
    selector.RefreshPlayers();
    // The second refresh must rebuild the list and not add to it. The rows come in order of player
    // number.
    selector.RefreshPlayers();
    EXPECT_EQ(Captions(selector), (std::vector<std::string>{"12 - Ferris", "30 - Oona"}));
    EighthHousePlayerSelector listing(theatre.get(), EighthHousePlayerSelector::OwnPlayer::Listed);
    listing.RefreshPlayers();
    EXPECT_EQ(Captions(listing), (std::vector<std::string>{"7 - Own", "12 - Ferris", "30 - Oona"}));
    EXPECT_TRUE(listing.ListsOwnPlayer());
}

// A selector that lists the own empire lists it in its place, by the
// log-on's name until the server names it; one that refuses it never shows it.
class OwnEmpireSelectorTest : public EighthHouseTest {
protected:
    OwnEmpireSelectorTest() {
        // Number 3 lies below the own 7 and number 12 above it, so a list that put the own empire
        // first or last would fail.
        theatre->SetPlayerName(3, "Ada", false, false);
        theatre->SetPlayerName(12, "Ferris", false, false);
    }
};

TEST_F(OwnEmpireSelectorTest, TheOwnEmpireGoesByTheServersNameOrTheLogOns) {
    const struct {
        const char* serverName;  // nullptr: not named by the server yet
        std::string own;
    } cases[] = {
        {nullptr, "7 - Test Empire"},
        {"Harbour Seven", "7 - Harbour Seven"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        // The theatre is shared by both passes, so the unnamed case has to run first: once the
        // name is set, it stays for the rest of the test.
        if (c.serverName != nullptr) {
            ASSERT_TRUE(theatre->SetPlayerName(7, c.serverName, false, false));
        }
        EighthHousePlayerSelector listing(theatre.get(), EighthHousePlayerSelector::OwnPlayer::Listed);
        listing.RefreshPlayers();
        EXPECT_EQ(Captions(listing), (std::vector<std::string>{"3 - Ada", c.own, "12 - Ferris"}));
        Enter(listing, "7");
        EXPECT_EQ(listing.SelectedPlayer(), 7);
        EXPECT_EQ(listing.GetNote().GetText(), c.own);
        EXPECT_EQ(listing.GetNote().GetColour(), kEhGreen);

        EighthHousePlayerSelector refusing(theatre.get());
        refusing.RefreshPlayers();
        EXPECT_EQ(Captions(refusing), (std::vector<std::string>{"3 - Ada", "12 - Ferris"}));
        // The own number is refused with a note of its own, Text(1213), and not with the one an
        // unknown number gets.
        Enter(refusing, "7");
        EXPECT_EQ(refusing.SelectedPlayer(), -1);
        EXPECT_EQ(refusing.GetNote().GetText(), Text(1213));
    }
}

TEST_F(SelectorTest, TypedNumbersSelectKnownPlayersOnly) {
    // The list is never refreshed here, so a typed number must be looked up without relying on the
    // rows.
    EighthHousePlayerSelector selector(theatre.get());
    const struct {
        const char* typed;
        std::int32_t selected;
        std::string note;
        std::uint32_t colour;
    } cases[] = {
        {"12", 12, "12 - Ferris", kEhGreen}, {"7", -1, Text(1213), 0xFFFF0000u},
        {"44", -1, Text(469), 0xFFFF0000u},  {"30", 30, "30 - Oona", kEhGreen},
        {"", -1, Text(469), 0xFFFF0000u},
    };
    // One selector runs through all cases in order. After 12 was accepted, the refused 7 must
    // bring the selection back to -1, and the empty field does the same after 30.
    for (const auto& c : cases) {
        Enter(selector, c.typed);
        EXPECT_EQ(selector.SelectedPlayer(), c.selected) << c.typed;
        EXPECT_EQ(selector.GetNote().GetText(), c.note) << c.typed;
        EXPECT_EQ(selector.GetNote().GetColour(), c.colour) << c.typed;
    }
    EighthHousePlayerSelector listing(theatre.get(), EighthHousePlayerSelector::OwnPlayer::Listed);
    Enter(listing, "7");
    EXPECT_EQ(listing.SelectedPlayer(), 7);
}

TEST_F(SelectorTest, ClickingARowSelectsItsPlayer) {
    EighthHousePlayerSelector selector(theatre.get());
    selector.RefreshPlayers();
    // The own empire is not listed, so row 1 is player 30. The click also writes the number into
    // the field.
    selector.OnButtonClicked(selector.GetRows()[1].get());
    EXPECT_EQ(selector.SelectedPlayer(), 30);
    EXPECT_EQ(selector.GetNote().GetText(), "30 - Oona");
    EXPECT_EQ(selector.GetNumberField().GetAnsiText(), "30");
}

// The object finder makes the selector narrower than the Eighth House does:
// its note then wraps inside it, whole, and the list starts under it.
TEST_F(SelectorTest, ANarrowSelectorWrapsItsNoteAndListsUnderIt) {
    for (const std::int32_t width : {220, 136}) {
        SCOPED_TRACE(width);
        EighthHousePlayerSelector selector(theatre.get(), EighthHousePlayerSelector::OwnPlayer::Listed);
        selector.RefreshPlayers();
        Place(selector, 10, 10, width, 96);
        Draw();
        const AnsiText& note = selector.GetNote();
        std::string shown;
        for (const std::string& line : note.GetLines()) {
            shown += line;  // a wrapped line keeps the blank it broke at
        }
        // Joining the lines gives back the complete text, which proves that wrapping cut nothing
        // off.
        EXPECT_EQ(shown, Text(468));
        // Four pixels at the right edge stay free, at both widths.
        EXPECT_LE(note.GetOffsetX() + note.GetWidth(), width - 4);
        for (const std::string& line : note.GetLines()) {
            EXPECT_LE(TheUiRenderer().TextWidth(line, 0, 0), note.GetWidth()) << line;
        }
        ASSERT_FALSE(selector.GetRows().empty());
        EXPECT_GE(selector.GetRows().front()->GetAbsoluteY(), note.GetAbsoluteY() + note.GetHeight());
        // The selector lives only for this pass and must leave the manager before it is destroyed.
        manager->RemoveChild(&selector);
    }
}

TEST_F(SelectorTest, DropFocusGivesUpOnlyTheNumberFieldsFocus) {
    EighthHousePlayerSelector selector(theatre.get());
    Place(selector, 10, 10, 220, 120);
    manager->SetFocus(&selector.GetNumberField());
    selector.DropFocus();
    EXPECT_EQ(manager->GetFocus(), nullptr);
    TextField other;
    manager->AddChild(&other);
    manager->SetFocus(&other);
    // The focus now belongs to a field outside the selector, and DropFocus must leave it there.
    selector.DropFocus();
    EXPECT_EQ(manager->GetFocus(), &other);
    manager->RemoveChild(&other);
    manager->RemoveChild(&selector);
}

}  // namespace
}  // namespace client
