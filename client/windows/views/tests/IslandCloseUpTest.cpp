// The island close-up: its modes, its hint, the viewport it draws into and
// the camera and viewport it puts back.

#include <gtest/gtest.h>

#include <algorithm>

#include "client/ui/WideText.h"
#include "client/windows/views/tests/IslandPopupTestSupport.h"

namespace popuptest {
namespace {

using client::IslandCloseUpPanel;

// Drives one close-up panel through picking a target and drawing, and judges it by its mode, its
// hint and what the recording view and canvas were asked to do. A test fills the theatre, takes
// the panel from Panel(), names a target by square, island and object, and then calls DrawPanel().
// Panel() must come before DrawPanel(), which uses the panel without a null check. The recorded
// calls pile up across draws within a test, so an expectation of no calls covers everything drawn
// so far.
class CloseUpTest : public PopupTest {
protected:
    // The numbers count only on the first call in a test. Later calls return the same panel where
    // it already stands, whatever is passed.
    IslandCloseUpPanel& Panel(std::int32_t x = 100, std::int32_t y = 120, std::int32_t w = 312,
                              std::int32_t h = 256) {
        if (panel_ == nullptr) {
            panel_ = std::make_unique<IslandCloseUpPanel>(theatre_.get(), &view_, &canvas_, false);
            Place(*panel_, x, y, w, h);
        }
        return *panel_;
    }
    void DrawPanel() {
        manager->Layout(0, 0, 1024, 768);
        panel_->Draw(client::ClipRect{0, 0, 1024, 768});
    }
    bool Called(const std::string& call) const {
        return std::find(view_.calls.begin(), view_.calls.end(), call) != view_.calls.end();
    }
    // This body runs before panel_ is freed, so the manager lets go of the panel while it still
    // exists. Members of this class also go before those of PopupTest, so the theatre, view and
    // canvas outlive the panel that was given them.
    ~CloseUpTest() override {
        if (panel_ != nullptr) {
            manager->RemoveChild(panel_.get());
        }
    }
    std::unique_ptr<IslandCloseUpPanel> panel_;
};

TEST_F(CloseUpTest, AnObjectWinsOverTheIslandAndABadSquareOrMissingTargetEndsTheView) {
    AddIsland(3, kOwn);
    client::Agent* ship = AddObject(10, 1, kOwn, 90.0f, 40.0f);
    ASSERT_NE(ship, nullptr);
    const std::int32_t square = theatre_->SquareIndex(1, 1);
    IslandCloseUpPanel& panel = Panel();
    // AgentId{0, -1} stands for no object. The third row names an island and an object that were
    // never added, and the last a square outside the theatre. Each row reuses the panel, so a
    // failed one must also clear the mode left by the row before.
    const struct {
        std::int32_t square;
        std::int32_t island;
        client::AgentId object;
        bool result;
        std::int32_t mode;
    } cases[] = {
        {square, 3, client::AgentId{0, -1}, true, IslandCloseUpPanel::kIsland},
        {square, 3, ship->Id(), true, IslandCloseUpPanel::kObject},
        {square, 9, client::AgentId{1, 77}, false, IslandCloseUpPanel::kNothing},
        {999, 3, client::AgentId{0, -1}, false, IslandCloseUpPanel::kNothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panel.SetTarget(c.square, c.island, c.object), c.result) << c.square << " " << c.island;
        EXPECT_EQ(panel.GetMode(), c.mode) << c.square << " " << c.island;
    }
    EXPECT_EQ(panel.SquareIndex(), -1);
    // The rows above ended with no target, so one is set again to give Show(false) a mode to
    // clear.
    ASSERT_TRUE(panel.SetTarget(square, 3, ship->Id()));
    panel.Show(false);
    EXPECT_EQ(panel.GetMode(), IslandCloseUpPanel::kNothing);
    EXPECT_FALSE(panel.IsVisible());
}

TEST_F(CloseUpTest, AnUnknownSquareShowsOnlyTheHintAndAPanelWithoutSizeDrawsNothing) {
    // The island is created without asking for its square, which therefore stays unknown until
    // RequestGridSquare below.
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(3, kOwn, 2, 2, "unasked")));
    IslandCloseUpPanel& panel = Panel();
    ASSERT_TRUE(panel.SetTarget(theatre_->SquareIndex(2, 2), 3, client::AgentId{0, -1}));
    DrawPanel();
    EXPECT_TRUE(panel.Hint().IsVisible());
    EXPECT_TRUE(view_.calls.empty());
    theatre_->RequestGridSquare(2, 2);
    // The square is known by now, so the hint has to go, and the width of 0 alone keeps the panel
    // from drawing.
    panel.SetSize(0, 256);
    DrawPanel();
    EXPECT_FALSE(panel.Hint().IsVisible());
    EXPECT_TRUE(view_.calls.empty());
    EXPECT_TRUE(canvas_.calls.empty());
}

TEST_F(CloseUpTest, TheSquareIsDrawnInsideThePanelAndTheCameraAndViewportArePutBackExactly) {
    AddIsland(3, kOwn);
    const uitest::RecordingMeshHost::Viewport before = view_.viewport;
    const platform::D3DXVECTOR3 eye = view_.eye;
    const platform::D3DXVECTOR3 direction = view_.direction;
    IslandCloseUpPanel& panel = Panel(-40, -20, 312, 256);
    ASSERT_TRUE(panel.SetTarget(theatre_->SquareIndex(1, 1), 3, client::AgentId{0, -1}));
    DrawPanel();
    EXPECT_FALSE(panel.Hint().IsVisible());
    // Partly off the left and top: the viewport starts at 0 on those sides.
    EXPECT_TRUE(Called("viewport 0,0 312x256"));
    EXPECT_TRUE(Called("clear 0,0-312,256"));
    ASSERT_EQ(view_.positions.size(), 1u) << "placed once; the host puts the whole camera back";
    const platform::D3DXVECTOR3 from = view_.positions.front();
    EXPECT_FLOAT_EQ(from.x, 100.0f - 30.0f);
    EXPECT_FLOAT_EQ(from.y, 50.0f - 25.0f);
    EXPECT_FLOAT_EQ(from.z, -48.0f);
    EXPECT_EQ(view_.viewport.x, before.x);
    EXPECT_EQ(view_.viewport.width, before.width);
    EXPECT_EQ(view_.viewport.height, before.height);
    EXPECT_FLOAT_EQ(view_.eye.x, eye.x);
    EXPECT_FLOAT_EQ(view_.eye.y, eye.y);
    EXPECT_FLOAT_EQ(view_.eye.z, eye.z);
    EXPECT_FLOAT_EQ(view_.direction.x, direction.x);
    EXPECT_FLOAT_EQ(view_.direction.y, direction.y);
    EXPECT_FLOAT_EQ(view_.direction.z, direction.z);
    EXPECT_EQ(view_.calls.back(), "frustum");
    // The label's x is the middle of the panel, -40 + 312 / 2 = 116. Its y of 222 lies 14 above
    // the bottom edge at -20 + 256 = 236.
    const std::vector<std::string> canvasWant{"clip 0,0", "sky", "flush2d", "text 116,222"};
    EXPECT_EQ(canvas_.calls, canvasWant) << "an empty label centred at the foot";
    EXPECT_EQ(canvas_.labels, std::vector<std::string>{""}) << "the pointer is outside: nothing picked";
    EXPECT_EQ(panel.PickedIsland(), -1);
}

TEST_F(CloseUpTest, AVanishedTargetDrawsNothingOnceAndThenTheHint) {
    AddIsland(3, kOwn);
    client::Agent* ship = AddObject(10, 1, kOwn, 90.0f, 40.0f);
    ASSERT_NE(ship, nullptr);
    // The id is copied while the object exists, because ship must not be used once RemoveAgent has
    // taken the object out.
    const client::AgentId id = ship->Id();
    IslandCloseUpPanel& panel = Panel();
    ASSERT_TRUE(panel.SetTarget(theatre_->SquareIndex(1, 1), -1, id));
    ASSERT_TRUE(theatre_->RemoveAgent(&id));
    // This draw is the one that finds the object gone: it only drops the mode to kNothing. The
    // hint follows on the next draw.
    DrawPanel();
    EXPECT_EQ(panel.GetMode(), IslandCloseUpPanel::kNothing);
    EXPECT_FALSE(panel.Hint().IsVisible());
    EXPECT_TRUE(view_.calls.empty());
    DrawPanel();
    EXPECT_TRUE(panel.Hint().IsVisible());
}

}  // namespace
}  // namespace popuptest
