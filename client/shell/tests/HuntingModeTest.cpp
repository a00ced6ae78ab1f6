// The session's hooks of the hunting mode: made by the view-7 grant, fed
// records, frames and steps, and gone when the view or the run state ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/shell/HuntingMode.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/ui/ComponentManager.h"
#include "client/world/ClientTheatre.h"

namespace {

using runtest::RecordWriter;

class HuntingModeTest : public runtest::EnteredRunFixture {
protected:
    void SetUp() override {
        runtest::EnteredRunFixture::SetUp();
        Session().Services().hunting = client::MakeHuntingMode();
    }
    client::HuntingSeam& Hunting() { return *Session().Services().hunting; }
    bool Grant(std::int32_t view, std::int32_t value) {
        return Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record());
    }
    void Frame() {
        Session().FrameStep();
        display->EndScene();
    }
    std::size_t RootChildren() const {
        const client::ComponentManager* root = client::GetComponentManager();
        return root != nullptr ? root->GetChildren().size() : 0;
    }
};

TEST_F(HuntingModeTest, TheGrantMakesTheModeAndLeavingTheViewEndsIt) {
    client::ClientTheatre& theatre = *Session().Theatre();
    const std::size_t windows = RootChildren();
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    ASSERT_TRUE(Hunting().Exists());
    EXPECT_FALSE(theatre.StatusMapFlag());
    EXPECT_FLOAT_EQ(display->NearPlane(), 0.2f);
    sent.clear();
    Frame();
    EXPECT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x30B0}) << "the frame starts the negotiation";
    EXPECT_GT(RootChildren(), windows) << "the display's panels are in the root";

    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    Frame();
    EXPECT_TRUE(TakeSentTypes().empty()) << "a second grant keeps the mode there";

    ASSERT_TRUE(Grant(client::kViewStatus, 0));
    EXPECT_FALSE(Hunting().Exists());
    EXPECT_TRUE(theatre.StatusMapFlag());
    EXPECT_FLOAT_EQ(display->NearPlane(), 0.3f);
    EXPECT_EQ(RootChildren(), windows);
}

TEST_F(HuntingModeTest, ChatAndPlayerListsGoToTheModeNotTheSession) {
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    Frame();
    watch.console.clear();
    EXPECT_TRUE(Dispatch(RecordWriter(0x3000, 336).Text(32, "Ada").Text(80, "hello").Record()));
    EXPECT_TRUE(Dispatch(RecordWriter(0x30A2, 20).I32(12, 1).I32(16, 3).Record()));
    EXPECT_TRUE(Dispatch(RecordWriter(0x3000, 336).Fill(80, 256, 'x').Record())) << "no terminator: dropped";
    EXPECT_TRUE(watch.console.empty());
}

TEST_F(HuntingModeTest, LeavingTheRunStateEndsTheMode) {
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    ASSERT_TRUE(Hunting().Exists());
    Session().RequestState(client::kStateQuit);
    Frame();
    EXPECT_FALSE(Hunting().Exists());
}

}  // namespace
