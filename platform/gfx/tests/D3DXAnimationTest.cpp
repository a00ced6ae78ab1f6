/*
 * Drives an animation controller through time and checks what it writes to a matrix and reports
 * for its tracks. The tests build sets that slide one frame along x, put them on tracks of a fresh
 * controller, set or key speed, weight and enabling, then advance the clock and read the x
 * translation from bone.m[3][0]. The fixture owns the output matrices and the controller writes
 * into them by pointer, so a test sees a new pose only after AdvanceTime.
 */
#include "platform/gfx/D3DXAnimation.h"

#include <gtest/gtest.h>

#include "platform/gfx/Math.h"

namespace platform {
namespace {

// A set that moves frame "Bone" along x from `from` to `to` over one second
// (ticks per second 10).
std::shared_ptr<D3DXAnimationSet> Slide(const char* name, float from, float to) {
    auto set = std::make_shared<D3DXAnimationSet>(name, 10.0, D3DXPLAY_LOOP);
    D3DXKeyframedAnimation a;
    a.name = "Bone";
    // Key times are in ticks: 10 ticks at 10 per second make the one second. Passing equal ends
    // gives a constant pose, which lets the blending tests ignore the track position.
    a.translationKeys = {{0.0f, D3DXVECTOR3(from, 0, 0)}, {10.0f, D3DXVECTOR3(to, 0, 0)}};
    EXPECT_EQ(set->AddAnimation(a), D3D_OK);
    return set;
}

class D3DXAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Room for 4 outputs, 4 sets, 2 tracks and 16 events. The capacity checks further down
        // depend on these numbers and on the two outputs registered here.
        ASSERT_EQ(D3DXCreateAnimationController(4, 4, 2, 16, controller), D3D_OK);
        D3DXMatrixIdentity(&bone);
        D3DXMatrixTranslation(&still, 7, 7, 7);
        ASSERT_EQ(controller->RegisterAnimationOutput("Bone", &bone), D3D_OK);
        ASSERT_EQ(controller->RegisterAnimationOutput("Still", &still), D3D_OK);
    }
    // An ASSERT that fails in here leaves only this helper; the calling test is marked failed but
    // runs on.
    void Play(std::uint32_t track, const std::shared_ptr<D3DXAnimationSet>& set) {
        ASSERT_EQ(controller->RegisterAnimationSet(set), D3D_OK);
        ASSERT_EQ(controller->SetTrackAnimationSet(track, set), D3D_OK);
        ASSERT_EQ(controller->SetTrackEnable(track, true), D3D_OK);
    }
    D3DXTRACK_DESC Desc(std::uint32_t track) {
        D3DXTRACK_DESC d;
        EXPECT_EQ(controller->GetTrackDesc(track, &d), D3D_OK);
        return d;
    }

    std::shared_ptr<D3DXAnimationController> controller;
    D3DXMATRIX bone;
    D3DXMATRIX still;
};

TEST_F(D3DXAnimationTest, TracksAdvanceBySpeedAndLoopAtTheLastKey) {
    Play(0, Slide("Move", 0.0f, 4.0f));
    ASSERT_EQ(controller->SetTrackSpeed(0, 0.5f), D3D_OK);
    struct Step {
        double by;
        float x;
    };
    // At half speed the track positions are 0.25, 0.75, 1.0 and 1.125 s. Reaching the last key
    // already wraps to the start, so the third step expects 0 and not 4.
    const Step steps[] = {{0.5, 1.0f}, {1.0, 3.0f}, {0.5, 0.0f}, {0.25, 0.5f}};
    for (const Step& s : steps) {
        ASSERT_EQ(controller->AdvanceTime(s.by, nullptr), D3D_OK);
        EXPECT_NEAR(bone.m[3][0], s.x, 1e-5f);
    }
    EXPECT_EQ(still, *D3DXMatrixTranslation(&still, 7, 7, 7)) << "an output no set animates keeps its matrix";
    EXPECT_EQ(controller->AdvanceTime(-0.1, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(controller->ResetTime(), D3D_OK);
    // The steps above add up to 2.25 s, so both the clock and the track position have something to
    // reset.
    EXPECT_EQ(controller->GetTime(), 0.0);
    EXPECT_EQ(Desc(0).Position, 0.0);
}

TEST_F(D3DXAnimationTest, SpeedAndWeightEventsRampFromTheirValueAtTheStart) {
    Play(0, Slide("Move", 0.0f, 4.0f));
    ASSERT_EQ(controller->SetTrackWeight(0, 0.2f), D3D_OK);
    // Arguments after the target value are the start time and the duration: speed falls from 1 to
    // 0 between 1.0 and 1.5 s. A handle of 0 means the event was refused.
    EXPECT_NE(controller->KeyTrackSpeed(0, 0.0f, 1.0, 0.5, D3DXTRANSITION_LINEAR), 0u);
    EXPECT_NE(controller->KeyTrackWeight(0, 1.0f, 0.0, 1.0, D3DXTRANSITION_LINEAR), 0u);
    EXPECT_NE(controller->KeyTrackEnable(0, false, 3.0), 0u);
    struct Step {
        double by;
        float speed;
        float weight;
        bool enabled;
    };
    // Clock times after each step are 0.5, 1.0, 1.25, 1.5, 2.5 and 3.5 s. Halfway through its ramp
    // the weight is 0.2 + 0.8 * 0.5 = 0.6, and the disabling keyed at 3.0 shows only in the last
    // row.
    const Step steps[] = {
        {0.5, 1.0f, 0.6f, true},  {0.5, 1.0f, 1.0f, true}, {0.25, 0.5f, 1.0f, true},
        {0.25, 0.0f, 1.0f, true}, {1.0, 0.0f, 1.0f, true}, {1.0, 0.0f, 1.0f, false},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(controller->AdvanceTime(s.by, nullptr), D3D_OK);
        const D3DXTRACK_DESC d = Desc(0);
        EXPECT_NEAR(d.Speed, s.speed, 1e-5f) << "at " << controller->GetTime();
        EXPECT_NEAR(d.Weight, s.weight, 1e-5f) << "at " << controller->GetTime();
        EXPECT_EQ(d.Enable, s.enabled) << "at " << controller->GetTime();
    }
    EXPECT_EQ(controller->GetNumPendingEvents(), 0u) << "finished events are gone";

    // Its start at 10 s lies far ahead of the clock, so only the unkeying can bring the pending
    // count back to 0.
    EXPECT_NE(controller->KeyTrackSpeed(1, 2.0f, 10.0, 1.0, D3DXTRANSITION_LINEAR), 0u);
    ASSERT_EQ(controller->UnkeyAllTrackEvents(1), D3D_OK);
    EXPECT_EQ(controller->GetNumPendingEvents(), 0u);
    EXPECT_EQ(controller->KeyTrackSpeed(2, 2.0f, 10.0, 1.0, D3DXTRANSITION_LINEAR), 0u) << "no track 2";
}

TEST_F(D3DXAnimationTest, TracksBlendByTheirWeights) {
    Play(0, Slide("Left", 0.0f, 0.0f));
    Play(1, Slide("Right", 4.0f, 4.0f));
    struct Weights {
        float a;
        float b;
        float x;
    };
    // The result is divided by the sum of the weights: 3 and 1 give (3 * 0 + 1 * 4) / 4 = 1, and a
    // lone weight of 0.5 still gives the full 4.
    const Weights cases[] = {{1.0f, 1.0f, 2.0f}, {3.0f, 1.0f, 1.0f}, {0.0f, 0.5f, 4.0f}, {0.25f, 0.0f, 0.0f}};
    for (const Weights& w : cases) {
        ASSERT_EQ(controller->SetTrackWeight(0, w.a), D3D_OK);
        ASSERT_EQ(controller->SetTrackWeight(1, w.b), D3D_OK);
        ASSERT_EQ(controller->AdvanceTime(0.1, nullptr), D3D_OK);
        EXPECT_NEAR(bone.m[3][0], w.x, 1e-5f) << w.a << " and " << w.b;
    }
}

TEST_F(D3DXAnimationTest, ACrossFadeHandsOverBetweenTracks) {
    Play(0, Slide("Left", 0.0f, 0.0f));
    Play(1, Slide("Right", 4.0f, 4.0f));
    ASSERT_EQ(controller->SetTrackWeight(1, 0.0f), D3D_OK);
    // Track 0 fades out over 0.25 s while track 1 fades in.
    controller->KeyTrackWeight(0, 0.0f, 0.0, 0.25, D3DXTRANSITION_LINEAR);
    controller->KeyTrackWeight(1, 1.0f, 0.0, 0.25, D3DXTRANSITION_LINEAR);
    controller->KeyTrackEnable(0, false, 0.25);
    // Each step is a quarter of the fade, so the weights go 0.75/0.25, 0.5/0.5, 0.25/0.75, 0/1.
    // 0.0625 is exact in binary, so the fourth step lands right on 0.25 s, where track 0 is
    // switched off.
    const float expected[] = {1.0f, 2.0f, 3.0f, 4.0f};
    for (float x : expected) {
        ASSERT_EQ(controller->AdvanceTime(0.0625, nullptr), D3D_OK);
        EXPECT_NEAR(bone.m[3][0], x, 1e-4f) << "at " << controller->GetTime();
    }
    EXPECT_FALSE(Desc(0).Enable);
}

TEST_F(D3DXAnimationTest, SetsRefuseKeysOutOfOrderAndBoundsAreKept) {
    D3DXAnimationSet set("S", 0.0, D3DXPLAY_LOOP);
    EXPECT_EQ(set.GetSourceTicksPerSecond(), kDefaultTicksPerSecond) << "no rate given: 4800";
    D3DXKeyframedAnimation a;
    a.name = "Bone";
    // Key times run backwards, 5 then 2, and the whole animation is refused, leaving the set
    // empty.
    a.scaleKeys = {{5.0f, D3DXVECTOR3(1, 1, 1)}, {2.0f, D3DXVECTOR3(1, 1, 1)}};
    EXPECT_EQ(set.AddAnimation(a), D3DERR_INVALIDCALL);
    EXPECT_EQ(set.GetNumAnimations(), 0u);
    EXPECT_EQ(set.GetPeriodicPosition(3.0), 0.0) << "an empty set has no period";

    auto first = Slide("A", 0, 1);
    EXPECT_EQ(controller->RegisterAnimationSet(first), D3D_OK);
    EXPECT_EQ(controller->RegisterAnimationSet(first), D3DERR_INVALIDCALL) << "once only";
    // Three sets share the name "B" and all are accepted, so the once-only rule is about the
    // object, not its name. The refused repeat took no slot: one plus three fills the four.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(controller->RegisterAnimationSet(Slide("B", 0, 1)), D3D_OK);
    }
    EXPECT_EQ(controller->RegisterAnimationSet(Slide("C", 0, 1)), D3DERR_INVALIDCALL) << "room for four";
    std::shared_ptr<D3DXAnimationSet> got;
    EXPECT_EQ(controller->GetAnimationSet(4, got), D3DERR_INVALIDCALL);
    D3DXMATRIX extra;
    // SetUp already holds two of the four outputs, so the third name here is one too many. One
    // matrix can serve them all because time is not advanced.
    EXPECT_EQ(controller->RegisterAnimationOutput("Three", &extra), D3D_OK);
    EXPECT_EQ(controller->RegisterAnimationOutput("Four", &extra), D3D_OK);
    EXPECT_EQ(controller->RegisterAnimationOutput("Five", &extra), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace platform
