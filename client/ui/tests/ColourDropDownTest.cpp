/*
 * Checks the colour list through direct selection and through clicks on its opened panel. A swatch
 * is either the shown one or in the list, and choosing moves it between the two, so the tests
 * compare the selected colour together with the list order. The panel is a child of the manager,
 * which is why some tests look among the manager's children.
 */
#include "client/ui/ColourDropDown.h"

#include <gtest/gtest.h>

#include "client/ui/ColourSwatch.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::ColourDropDown;
using client::ColourSwatch;

// Keeps the list order, so a comparison also catches swatches in the wrong place.
std::vector<std::uint32_t> ColoursOf(const std::vector<ColourSwatch*>& swatches) {
    std::vector<std::uint32_t> colours;
    for (const ColourSwatch* swatch : swatches) {
        colours.push_back(swatch->GetColour());
    }
    return colours;
}

// Red, green and blue, green shown, 40 x 12 at (100, 100).
class ColourDropDownTest : public uitest::UiTest {
protected:
    static constexpr std::uint32_t kRed = 0xFFFF0000u;
    static constexpr std::uint32_t kGreen = 0xFF00FF00u;
    static constexpr std::uint32_t kBlue = 0xFF0000FFu;

    ColourDropDownTest() {
        dropDown.AddColour(kRed);
        dropDown.AddColour(kGreen);
        dropDown.AddColour(kBlue);
        // Selecting green takes it out of the list and leaves red, then blue.
        dropDown.SelectColour(kGreen);
        Place(dropDown, 100, 100, 40, 12);
    }

    ColourDropDown dropDown;
};

TEST_F(ColourDropDownTest, SelectingShowsOneSwatchAndListsTheRest) {
    EXPECT_EQ(dropDown.GetSelectedColour(), kGreen);
    EXPECT_EQ(ColoursOf(dropDown.GetListed()), (std::vector<std::uint32_t>{kRed, kBlue}));
    EXPECT_FALSE(dropDown.IsOpen());
    // Two listed swatches of height 12 make 24.
    EXPECT_EQ(dropDown.GetPanel().GetHeight(), 24);
    // The last listed comes first on the panel.
    EXPECT_EQ(dropDown.GetListed()[1]->GetOffsetY(), 0);
    EXPECT_EQ(dropDown.GetListed()[0]->GetOffsetY(), 12);
    EXPECT_EQ(dropDown.GetSelected()->GetWidth(), 40);
}

// A colour that was not added, and the one already shown, must both leave the selection and the
// list order alone.
TEST_F(ColourDropDownTest, UnknownOrShownColourChangesNothing) {
    dropDown.SelectColour(0xFF123456u);
    dropDown.SelectColour(kGreen);
    EXPECT_EQ(dropDown.GetSelectedColour(), kGreen);
    EXPECT_EQ(ColoursOf(dropDown.GetListed()), (std::vector<std::uint32_t>{kRed, kBlue}));
}

TEST_F(ColourDropDownTest, OpeningAndChoosingTheShownSwatchGivesTheSameState) {
    Click(110, 105);
    EXPECT_TRUE(dropDown.IsOpen());
    // While the panel is open no swatch is the shown one, and the getter answers opaque white.
    // Green has joined the list, so the panel is three swatches high, 36.
    EXPECT_EQ(dropDown.GetSelectedColour(), 0xFFFFFFFFu);
    EXPECT_EQ(dropDown.GetPanel().GetHeight(), 36);
    // Last among the manager's children means drawn on top and hit first.
    EXPECT_EQ(manager->GetChildren().back(), &dropDown.GetPanel());
    Draw();
    // The shown swatch opens at the top, where it was.
    Click(110, 105);
    EXPECT_FALSE(dropDown.IsOpen());
    EXPECT_EQ(dropDown.GetSelectedColour(), kGreen);
    EXPECT_EQ(ColoursOf(dropDown.GetListed()), (std::vector<std::uint32_t>{kRed, kBlue}));
}

TEST_F(ColourDropDownTest, ChoosingAnotherSwatchSelectsIt) {
    Click(110, 105);
    Draw();
    // Opening puts green at the end of the list, and the panel shows the list backwards from y
    // 100: green at 100, blue at 112, red at 124. The click at 129 therefore lands on red, and
    // green stays behind blue in the list.
    Click(110, 100 + 24 + 5);
    EXPECT_EQ(dropDown.GetSelectedColour(), kRed);
    EXPECT_EQ(ColoursOf(dropDown.GetListed()), (std::vector<std::uint32_t>{kBlue, kGreen}));
    EXPECT_FALSE(dropDown.IsOpen());
    // The pointer is still where red was, but a closed panel must not count as under it.
    Frame(110, 129);
    EXPECT_FALSE(dropDown.IsPointerOverPanel());
}

TEST_F(ColourDropDownTest, PanelTellsWhenThePointerIsOverIt) {
    Click(110, 105);
    Draw();
    // At y 118 the pointer is below the closed control, which ends at 112, but on the open panel.
    Frame(110, 118);
    EXPECT_TRUE(dropDown.IsPointerOverPanel());
    Frame(500, 500);
    EXPECT_FALSE(dropDown.IsPointerOverPanel());
}

TEST_F(ColourDropDownTest, SelectColourPicksTheFirstOfEqualColours) {
    dropDown.AddColour(kRed);
    // The list is copied, so the first red can be noted before selecting changes the original. The
    // swatches are compared by address because their colours are equal.
    auto listed = dropDown.GetListed();
    ColourSwatch* firstRed = listed[0];
    dropDown.SelectColour(kRed);
    EXPECT_EQ(dropDown.GetSelected(), firstRed);
}

TEST_F(ColourDropDownTest, SwatchesShowTheirColourInsideAOnePixelBorder) {
    Draw();
    bool centre = false;
    bool border = false;
    for (const auto& blit : renderer.Blits()) {
        centre = centre || blit.colour == kGreen;
        border = border || blit.colour == 0xFF094A87u;
    }
    EXPECT_TRUE(centre);
    EXPECT_TRUE(border);
    auto frame = client::MakeSolidFrame(kBlue, 0xFFFFFFFFu);
    // The first piece ends at 1, which gives the one-pixel border, and the last piece carries the
    // fill colour.
    EXPECT_EQ(frame->GetPiece(0).x1, 1);
    EXPECT_EQ(frame->GetPiece(4).x1, 10);
    EXPECT_EQ(frame->GetPiece(8).colour, kBlue);
}

TEST_F(ColourDropDownTest, DropDownTakesItsPanelOffTheDesktopWhenItGoes) {
    // The fixture's own drop-down is already in place, so the difference of one is the temporary's
    // panel alone.
    const std::size_t before = manager->GetChildren().size();
    {
        ColourDropDown temporary;
        temporary.AddColour(kRed);
        EXPECT_EQ(manager->GetChildren().size(), before + 1);
    }
    EXPECT_EQ(manager->GetChildren().size(), before);
}

}  // namespace
