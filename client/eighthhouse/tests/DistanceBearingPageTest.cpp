// The distance-and-bearing page: the values under the pointer, what they
// cost, locking an affordable point and buying it.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "client/eighthhouse/DistanceBearingPage.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/windows/common/EighthHousePageParts.h"

namespace client {
namespace {

// Drives the page with a recording scene that supplies the distance and bearing under the pointer.
// A test points at a spot, which draws a frame and may leave a candidate there; a press turns the
// candidate into a lock, and buying turns the lock into an order. The drawing step has to come
// before the press, because the press acts on what the last frame found. Prices follow from the
// distance alone, while the amounts held decide whether a point can be locked.
constexpr float kQuarterTurn = 1.5707964f;

// Gives each test a visible page and a gate at (500, 300), the point where the page's line to a
// locked spot begins.
class DistanceBearingTest : public ehtest::GateWindowTest {
protected:
    DistanceBearingTest() {
        Page().SetVisible(true);
        scene.gateAtX = 500;
        scene.gateAtY = 300;
    }
    DistanceBearingPage& Page() { return *window.Find<DistanceBearingPage>(kPageDistanceBearing); }
    // The pointer at (x, y) over a map that measures `distance` there, then a drawn frame.
    void PointAt(std::int32_t x, std::int32_t y, float distance, float bearing = kQuarterTurn) {
        Frame(x, y);
        scene.mapDistance = distance;
        scene.mapBearing = bearing;
        // Clearing after the pointer has moved leaves only the calls of the one Draw below, which
        // lets a test compare the whole list.
        scene.calls.clear();
        Page().Draw(ClipRect{0, 0, 1024, 768});
    }
    // Uses the manager's own mouse position, so a press lands where the last PointAt left the
    // pointer.
    void Press() { Page().OnLeftButtonDown(MouseEvent{manager->GetMouseX(), manager->GetMouseY(), 0}); }
    static float Km(float distance) { return distance * 0.001f; }
    // The lower of the two prices; the other is eight times as much. For a distance of 20000, or
    // 20 km, the page shows 0.9t and 7.2t.
    static float Cost(float distance) { return Km(distance) * DistanceBearingPage::kCostPerKm; }
};

TEST_F(DistanceBearingTest, OffTheMapEveryValueIsUnknownAndNothingLocks) {
    // Ample amounts rule out the price as the reason when no candidate is found.
    SetAmounts(100.0f, 100.0f);
    PointAt(700, 300, 20000.0f);
    EXPECT_TRUE(Page().HasCandidate());
    // A negative distance stands for a pointer off the map. A candidate existed just before, so
    // this also shows that it is given up.
    PointAt(20, 20, -1.0f);
    for (const AnsiText* text :
         {&Page().GetDistanceText(), &Page().GetBearingText(), &Page().GetCostText()}) {
        EXPECT_EQ(text->GetText(), Text(1210));
    }
    EXPECT_FALSE(Page().HasCandidate());
    Press();
    EXPECT_FALSE(Page().Locked());
    // A distance the map could not measure counts as off the map.
    PointAt(700, 300, std::nanf(""));
    EXPECT_EQ(Page().GetDistanceText().GetText(), Text(1210));
    EXPECT_FALSE(Page().HasCandidate());
}

TEST_F(DistanceBearingTest, ShowsDistanceBearingAndBothPrices) {
    PointAt(700, 300, 20000.0f);
    EXPECT_EQ(Page().GetDistanceText().GetText(), "20 km");
    EXPECT_EQ(Page().GetBearingText().GetText(), "90 " + Text(453));
    EXPECT_EQ(Page().GetCostText().GetText(), "0.9t " + Text(391) + " " + Text(1473) + " 7.2t " + Text(392));
}

TEST_F(DistanceBearingTest, OnlyAnAmountAbovethePriceMakesACandidate) {
    const float distance = 20000.0f;
    const float cost1 = Cost(distance);
    const float cost2 = cost1 * 8.0f;
    // The fields run second, first, the reverse of SetAmounts. The second amount pays the lower
    // price and the first amount the eightfold one.
    const struct {
        float second;
        float first;
        bool candidate;
    } cases[] = {
        {cost1, cost2, false},
        {std::nextafter(cost1, 1.0f), 0.0f, true},
        {0.0f, std::nextafter(cost2, 10.0f), true},
        {0.0f, 0.0f, false},
    };
    // In the first case both amounts equal their prices exactly and still give no candidate: the
    // page wants strictly more. The nextafter cases are one float step above the price, and either
    // amount alone is enough.
    for (const auto& c : cases) {
        SetAmounts(c.first, c.second);
        PointAt(700, 300, distance);
        EXPECT_EQ(Page().HasCandidate(), c.candidate) << c.second << " " << c.first;
        EXPECT_EQ(Page().GetCostText().GetColour(), c.candidate ? 0xFF00FF00u : 0xFFFF0000u);
        Press();
        EXPECT_EQ(Page().Locked(), c.candidate);
        // Drops the lock of a passing case, so that the next one starts without it.
        Page().Reset();
    }
}

TEST_F(DistanceBearingTest, APressLocksThePointAndANewPressMovesIt) {
    PointAt(700, 300, 20000.0f);
    Press();
    ASSERT_TRUE(Page().Locked());
    EXPECT_TRUE(Page().GetLockNote().IsVisible());
    EXPECT_TRUE(Page().GetCancelPanel().IsVisible());
    EXPECT_EQ(Page().GetLockLine().GetLabel().GetText(), "20.00km" + Text(454) + " 90 deg.");
    EXPECT_FLOAT_EQ(Page().GetLockLine().FirstPrice(), Cost(20000.0f));
    EXPECT_FLOAT_EQ(Page().GetLockLine().SecondPrice(), Cost(20000.0f) * 8.0f);
    PointAt(650, 320, 5000.0f);
    // With the pointer at (650, 320) the line still ends at the locked (700, 300), and the box
    // reaches two pixels to each side of it.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"line 500,300 700,300 FF0000FF FFFFFFFF",
                                                     "box 698,298 702,302 FF40FFFF"}));
    // No cancel is needed first: a press while locked takes the candidate of the latest frame.
    Press();
    EXPECT_EQ(Page().GetLockLine().GetLabel().GetText(), "5.00km" + Text(454) + " 90 deg.");
    PointAt(650, 320, -1.0f);
    EXPECT_EQ(scene.calls.front(), "line 500,300 650,320 FF0000FF FFFFFFFF");
}

TEST_F(DistanceBearingTest, BuyingHidesTheLockThenOrdersTheLockedPoint) {
    PointAt(700, 300, 20000.0f, kQuarterTurn);
    Press();
    Page().OnButtonClicked(&Page().GetLockLine().GetBuyButton());
    EXPECT_FALSE(Page().Locked());
    const std::vector<std::uint32_t> order = LastOrder();
    // The order is four 32-bit words, with the floats carried as their raw bits. The distance goes
    // out in the map's unit, not in km, and the bearing in radians.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], 29u);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(order[1]), Km(20000.0f) * 1000.0f);
    EXPECT_NEAR(std::bit_cast<float>(order[2]), kQuarterTurn, 1e-5f);
    EXPECT_EQ(order[3], FloatBits(0.0f));
    // A refused order (one is pending) leaves the page searching.
    PointAt(700, 300, 20000.0f);
    Press();
    // The first order is still unanswered, so this one is refused. The lock goes all the same, and
    // the status line gives the reason.
    Page().OnButtonClicked(&Page().GetLockLine().GetBuyButton());
    EXPECT_FALSE(Page().Locked());
    EXPECT_EQ(Page().GetStatusLine().GetText().GetText(), "Order already pending");
}

TEST_F(DistanceBearingTest, CancelOrOpeningTheWindowDropsTheLock) {
    for (const bool byCancel : {true, false}) {
        PointAt(700, 300, 20000.0f);
        Press();
        ASSERT_TRUE(Page().Locked());
        if (byCancel) {
            Page().OnButtonClicked(&Page().GetCancelPanel().GetCaptionButton());
        } else {
            window.Open();
        }
        EXPECT_FALSE(Page().Locked());
        EXPECT_FALSE(Page().GetCancelPanel().IsVisible());
        EXPECT_FALSE(Page().GetLockNote().IsVisible());
    }
}

TEST_F(DistanceBearingTest, TheMapFillsTheSmallerSideOfTheFreeArea) {
    // Made before the window had its width; shown, it spans the page area.
    Page().OnShown();
    EXPECT_EQ(Page().GetWidth(), window.PageAreaWidth());
    // Asking for a width of 300 has no effect; the page keeps to the page area's width.
    Page().SetSize(300, Page().GetHeight());
    EXPECT_EQ(Page().GetWidth(), window.PageAreaWidth());
    PointAt(700, 300, -1.0f);
    ASSERT_FALSE(scene.areas.empty());
    const BearingMapArea& area = scene.areas.back();
    const std::int32_t free = Page().GetHeight() - Page().CaptionBarHeight() - 6;
    // The map is a square: 204 pixels of the width are kept for the rest of the page, and the
    // smaller of what remains and the free height sets its side.
    const std::int32_t side = std::min(window.PageAreaWidth() - 204, free);
    EXPECT_EQ(area.halfSide, side / 2);
    // The square sits 12 pixels from the right edge and is centred in the free height. Both centre
    // and pointer are in absolute coordinates. Halving drops the remainder, so a side of 401 gives
    // 200.
    EXPECT_EQ(area.centreX, Page().GetAbsoluteX() + Page().GetWidth() - 12 - side / 2);
    EXPECT_EQ(area.centreY, Page().GetAbsoluteY() + Page().CaptionBarHeight() + 1 + free / 2);
    EXPECT_EQ(area.pointerX, 700);
    EXPECT_EQ(area.pointerY, 300);
}

}  // namespace
}  // namespace client
