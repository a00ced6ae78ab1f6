/*
 * Applies render state blocks to a standalone device and counts the calls that a recording backend
 * logs, to pin down which states are sent and when. What the device already holds is remembered in
 * a cache outside the blocks, so the outcome of an Apply depends on earlier ones as well as on the
 * block itself. A test usually applies once to bring device and cache into step, drains the log
 * with TakeSent, makes one change and applies again. Skipping the drain would mix the set-up calls
 * into the count being checked.
 */
#include "client/display/RenderStateBlock.h"

#include <gtest/gtest.h>

#include "client/display/tests/DisplayTestSupport.h"

namespace {

using namespace platform;
using client::RenderStateBlock;

// Texture stage and sampler values counted together, to match how Sent adds them up.
constexpr std::size_t kAllStageValues = RenderStateBlock::kStageCount * RenderStateBlock::kStageValueCount;

class RenderStateBlockTest : public testing::Test {
protected:
    // The cache outlives a fixture while the device does not. Without this reset, a first Apply
    // could skip states that only an earlier test's device had received.
    RenderStateBlockTest() : device_(backend_) { client::InvalidateStateCache(); }

    // Calls that reached the device since the last look.
    struct Sent {
        std::size_t renderStates = 0;
        std::size_t stageValues = 0;
    };
    // Looking also empties the log, so a test that needs the calls themselves must fetch them with
    // Of before it calls this.
    Sent TakeSent() {
        Sent sent;
        sent.renderStates = backend_.log().Count<SetRenderStateCall>();
        sent.stageValues =
            backend_.log().Count<SetTextureStageStateCall>() + backend_.log().Count<SetSamplerStateCall>();
        backend_.log().Clear();
        return sent;
    }

    Direct3DDevice9& device() { return *device_.device; }

    // Declared before the device, which is built on it; reverse destruction order keeps the
    // backend alive until the device is gone.
    RecordingBackend backend_;
    displaytest::StandaloneDevice device_;
};

TEST_F(RenderStateBlockTest, FreshBlockSendsEveryStateOnceThenNothing) {
    ASSERT_NE(device_.device, nullptr);
    backend_.log().Clear();
    RenderStateBlock block;
    ASSERT_TRUE(block.Apply(device()));
    const Sent first = TakeSent();
    EXPECT_EQ(first.renderStates, RenderStateBlock::kRenderStateCount);
    EXPECT_EQ(first.stageValues, kAllStageValues);
    EXPECT_FALSE(client::IsStateCacheInvalid());

    ASSERT_TRUE(block.Apply(device()));
    const Sent second = TakeSent();
    EXPECT_EQ(second.renderStates, 0u);
    EXPECT_EQ(second.stageValues, 0u);
}

TEST_F(RenderStateBlockTest, StatesGoOutInTableOrderWithTheirDefaults) {
    RenderStateBlock block;
    ASSERT_TRUE(block.Apply(device()));
    const auto states = backend_.log().Of<SetRenderStateCall>();
    ASSERT_EQ(states.size(), RenderStateBlock::kRenderStateCount);
    EXPECT_EQ(states.front().state, D3DRS_ZENABLE);
    EXPECT_EQ(states.back().state, D3DRS_EMISSIVEMATERIALSOURCE);
    for (const SetRenderStateCall& call : states) {
        if (call.state == D3DRS_FOGDENSITY) {
            // Fog density is a float passed as its bit pattern: 0x3F800000 is 1.0f.
            EXPECT_EQ(call.value, 0x3F800000u);
        }
        if (call.state == D3DRS_STENCILMASK) {
            EXPECT_EQ(call.value, 0xFFFFFFFFu);
        }
    }
    // Stage 0 modulates and takes the texture's alpha; the others are off.
    const auto stages = backend_.log().Of<SetTextureStageStateCall>();
    const auto valueOf = [&](std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type) {
        for (const auto& call : stages) {
            if (call.stage == stage && call.type == type) {
                return call.value;
            }
        }
        // Marks a value that was never sent, so a missing call fails the comparison instead of
        // passing as 0.
        return 0xDEADu;
    };
    EXPECT_EQ(valueOf(0, D3DTSS_COLOROP), static_cast<std::uint32_t>(D3DTOP_MODULATE));
    EXPECT_EQ(valueOf(0, D3DTSS_ALPHAOP), static_cast<std::uint32_t>(D3DTOP_SELECTARG1));
    EXPECT_EQ(valueOf(3, D3DTSS_COLOROP), static_cast<std::uint32_t>(D3DTOP_DISABLE));
    EXPECT_EQ(valueOf(7, D3DTSS_TEXCOORDINDEX), 0u);
    // Samplers take the addressing and filter values.
    const auto samplers = backend_.log().Of<SetSamplerStateCall>();
    // Eight values per stage go to the sampler; the rest of kStageValueCount are texture stage
    // states.
    EXPECT_EQ(samplers.size(), RenderStateBlock::kStageCount * 8);
}

TEST_F(RenderStateBlockTest, OneChangedStateSendsExactlyThatState) {
    RenderStateBlock block;
    ASSERT_TRUE(block.Apply(device()));
    TakeSent();

    // A setter that changes a value raises the flag; the successful Apply below lowers it again.
    block.SetCullMode(D3DCULL_NONE);
    EXPECT_TRUE(block.changed());
    ASSERT_TRUE(block.Apply(device()));
    const auto states = backend_.log().Of<SetRenderStateCall>();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].state, D3DRS_CULLMODE);
    EXPECT_EQ(states[0].value, static_cast<std::uint32_t>(D3DCULL_NONE));
    EXPECT_EQ(TakeSent().stageValues, 0u);
    EXPECT_FALSE(block.changed());
}

TEST_F(RenderStateBlockTest, SwitchingBlocksSendsOnlyTheDifferences) {
    RenderStateBlock opaque;
    RenderStateBlock additive;
    additive.SetAlphaBlendEnable(1);
    additive.SetDestBlend(D3DBLEND_ONE);
    additive.Stage(0).magFilter = D3DTEXF_LINEAR;
    ASSERT_TRUE(opaque.Apply(device()));
    TakeSent();

    // The three edits above are the whole difference: two render states and one stage value. Going
    // back to the opaque block costs the same three calls.
    ASSERT_TRUE(additive.Apply(device()));
    const Sent toAdditive = TakeSent();
    EXPECT_EQ(toAdditive.renderStates, 2u);
    EXPECT_EQ(toAdditive.stageValues, 1u);

    ASSERT_TRUE(opaque.Apply(device()));
    const Sent back = TakeSent();
    EXPECT_EQ(back.renderStates, 2u);
    EXPECT_EQ(back.stageValues, 1u);
}

TEST_F(RenderStateBlockTest, DirectWritesAndUnchangedSettersDoNotMarkTheBlock) {
    RenderStateBlock block;
    ASSERT_TRUE(block.Apply(device()));
    TakeSent();

    // A direct write to the last applied block goes unnoticed by design.
    block.Stage(2).colorOp = D3DTOP_ADD;
    EXPECT_TRUE(block.WriteRenderState(D3DRS_ALPHAREF, 9));
    EXPECT_FALSE(block.changed());
    // With its flag down, the block last applied sends no render states, although its stored alpha
    // reference was just written.
    ASSERT_TRUE(block.Apply(device()));
    EXPECT_EQ(TakeSent().renderStates, 0u);

    block.SetLighting(block.RenderState(D3DRS_LIGHTING));
    EXPECT_FALSE(block.changed());
    EXPECT_FALSE(block.WriteRenderState(D3DRS_POINTSIZE, 1));
}

TEST_F(RenderStateBlockTest, CopiesKeepTheFlagAndAssignmentMarksChanged) {
    RenderStateBlock source;
    source.SetShadeMode(D3DSHADE_FLAT);
    const RenderStateBlock copy(source);
    EXPECT_TRUE(copy.changed());
    EXPECT_EQ(copy.RenderState(D3DRS_SHADEMODE), static_cast<std::uint32_t>(D3DSHADE_FLAT));

    RenderStateBlock fresh;
    RenderStateBlock target;
    EXPECT_FALSE(target.changed());
    // Both blocks are fresh, so assignment raises the flag without regard to whether any value
    // differs.
    target = fresh;
    EXPECT_TRUE(target.changed());

    RenderStateBlock& self = target;
    ASSERT_TRUE(target.Apply(device()));
    // The Apply above lowered the flag, and self-assignment must leave it down.
    target = self;
    EXPECT_FALSE(target.changed());
}

TEST_F(RenderStateBlockTest, InvalidatedCacheResendsEverythingEvenWhenEqual) {
    RenderStateBlock block;
    ASSERT_TRUE(block.Apply(device()));
    TakeSent();
    client::InvalidateStateCache();
    ASSERT_TRUE(block.Apply(device()));
    const Sent sent = TakeSent();
    EXPECT_EQ(sent.renderStates, RenderStateBlock::kRenderStateCount);
    EXPECT_EQ(sent.stageValues, kAllStageValues);
}

TEST_F(RenderStateBlockTest, RefusedStateStopsTheApplyAndKeepsTheBlockChanged) {
    RenderStateBlock block;
    ASSERT_TRUE(block.Apply(device()));
    block.SetSrcBlend(D3DBLEND_SRCALPHA);
    block.SetDestBlend(D3DBLEND_INVSRCALPHA);
    TakeSent();

    // One call passes and the next is refused. The refused call is logged too, which is why two
    // are counted below.
    backend_.FailNext<SetRenderStateCall>(D3DERR_INVALIDCALL, 1, 1);
    EXPECT_FALSE(block.Apply(device()));
    EXPECT_TRUE(block.changed());
    EXPECT_EQ(TakeSent().renderStates, 2u);

    // The first state went through and is cached; only the refused one is sent again.
    ASSERT_TRUE(block.Apply(device()));
    const auto states = backend_.log().Of<SetRenderStateCall>();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].state, D3DRS_DESTBLEND);
}

TEST_F(RenderStateBlockTest, ANewBlockWhereTheLastOneLivedIsNotTakenForIt) {
    auto first = std::make_unique<RenderStateBlock>();
    ASSERT_TRUE(first->Apply(device()));
    first.reset();
    TakeSent();

    // Often at the same address; its values must still be compared.
    auto second = std::make_unique<RenderStateBlock>();
    // This write does not raise the flag, so only a comparison of values can find the change.
    second->WriteRenderState(D3DRS_ZENABLE, 0);
    ASSERT_TRUE(second->Apply(device()));
    EXPECT_EQ(TakeSent().renderStates, 1u);
}

}  // namespace
