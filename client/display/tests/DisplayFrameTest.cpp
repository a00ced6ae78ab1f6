/*
 * Checks the life of a frame and of the device beneath it, from start-up through BeginScene,
 * EndScene and Present to loss and recovery. A simulated backend records the device calls and can
 * be told to fail or lose the device. A loss is noticed when a frame is presented; the next
 * BeginScene then tries to reset the device and rebuild what depended on it, and refuses the frame
 * if that does not work. The slower duties, such as camera, zoom and statistics, advance with Tick
 * and not with frames. Scripted seams, settings and adapter modes must be set up before the
 * display is made.
 */
#include "client/display/DisplaySystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/display/DisplayLogCodes.h"
#include "client/display/QuadBlitter.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"

namespace {

using namespace platform;
using client::DisplaySystem;

// Unlike a fixture that starts the display itself, this one just installs the seams, so that a
// test can change the start conditions first.
class DisplayFrameTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    DisplayFrameTest() { seams = &scripted; }

    // Makes a display and clears both logs, so that later counts cover the test's own calls. Tests
    // that expect a failed start, or that look at start-up calls, use Make directly.
    std::unique_ptr<DisplaySystem> Started(bool windowed = true) {
        auto display = Make(windowed);
        EXPECT_FALSE(display->NotInitialised()) << display->FailureText();
        log.Take();
        backend.log().Clear();
        return display;
    }

    // EndScene is not called when BeginScene refuses, so a failed frame adds no second message to
    // the log.
    bool Frame(DisplaySystem& display) { return display.BeginScene(0.5) && display.EndScene(); }

    displaytest::ScriptedSeams scripted;
};

TEST_F(DisplayFrameTest, AFrameClearsDrawsAndPresents) {
    auto display = Started();
    ASSERT_TRUE(display->BeginScene(0.5));
    EXPECT_TRUE(display->InScene());
    const auto clear = backend.log().Last<ClearCall>();
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->flags, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    EXPECT_EQ(clear->color, 0xFF000000u);
    EXPECT_EQ(clear->z, 1.0f);
    EXPECT_EQ(backend.log().Count<BeginSceneCall>(), 1u);
    EXPECT_TRUE(backend.log().Last<SetTransformCall>().has_value());
    EXPECT_EQ(client::ScreenClipRect().right, 1024);
    EXPECT_EQ(client::TheQuadBlitter()->ClipBottom(), 768);

    // Something for each queue: a 2D rectangle queued before a 3D triangle.
    ASSERT_TRUE(display->Rectangle(0, 0, 10, 10, 0xFFFFFFFFu));
    ASSERT_TRUE(
        display->Triangle3D(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0), 0xFF00FF00u));
    // Drops the calls of BeginScene, so the counts below belong to EndScene alone.
    backend.log().Clear();
    ASSERT_TRUE(display->EndScene());
    EXPECT_FALSE(display->InScene());
    EXPECT_EQ(backend.log().Count<EndSceneCall>(), 1u);
    EXPECT_EQ(backend.log().Count<PresentCall>(), 1u);
    EXPECT_EQ(display->FramesInPeriod(), 1);
    // Flushed in the fixed order: meshes, 3D primitives, then the 2D layer.
    EXPECT_EQ(scripted.record.order, (std::vector<std::string>{"MeshManager::Flush"}));
    std::vector<std::uint32_t> drawnFormats;
    for (const DrawIndexedPrimitiveCall& draw : backend.log().Of<DrawIndexedPrimitiveCall>()) {
        drawnFormats.push_back(draw.drawn.fvf);
    }
    // The rectangle was queued first but is drawn last, which keeps the 2D layer on top of the
    // world.
    EXPECT_EQ(drawnFormats,
              (std::vector<std::uint32_t>{client::WorldVertex::kFvf, client::ScreenVertex::kFvf}));
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(DisplayFrameTest, FramesAreRefusedOutOfOrder) {
    auto display = Started();
    EXPECT_FALSE(display->EndScene());
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEndSceneRefused}));
    ASSERT_TRUE(display->BeginScene(0.5));
    // The refused second begin leaves the first frame open, so the EndScene below still succeeds.
    EXPECT_FALSE(display->BeginScene(0.5));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogBeginSceneInScene}));
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayFrameTest, DrawingCallsAreAcceptedOnlyInsideAFrame) {
    auto display = Started();
    // The answer is true when drawing must be refused, and asking also logs the refusal, so this
    // is not a silent query.
    EXPECT_TRUE(display->NotReady("Rectangle"));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogNotReady}));
    ASSERT_TRUE(display->BeginScene(0.5));
    EXPECT_FALSE(display->NotReady("Rectangle"));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayFrameTest, TimeOfDayKeepsTheFractionAndItsSign) {
    auto display = Started();
    // Whole days are cut off towards zero: 2.25 gives 0.25, and -0.25 stays negative where
    // rounding down would give 0.75.
    for (const auto& [given, stored] :
         {std::pair{2.25, 0.25f}, std::pair{-0.25, -0.25f}, std::pair{0.0, 0.0f}}) {
        ASSERT_TRUE(display->BeginScene(given));
        EXPECT_FLOAT_EQ(display->TimeOfDay(), stored);
        ASSERT_TRUE(display->EndScene());
    }
}

TEST_F(DisplayFrameTest, ALostDeviceSkipsFramesUntilItCanBeReset) {
    auto display = Started();
    // The device goes away during the next Present and then stays lost for two attempts. EndScene
    // still succeeds, because the frame was drawn; the loss shows in DeviceReady.
    backend.LoseDevice(2, LossStart::AtNextPresent);
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    EXPECT_FALSE(display->DeviceReady());

    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_FALSE(display->BeginScene(0.5));
        // A frame skipped for a lost device is not logged, since it would repeat for as long as
        // the loss lasts. Ending a frame that was refused is a caller's mistake and is logged.
        EXPECT_TRUE(log.Take().empty());
        EXPECT_FALSE(display->EndScene());
        EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEndSceneRefused}));
    }
    // No reset may be tried while the device still reports that it is lost.
    EXPECT_EQ(backend.log().Count<ResetCall>(), 0u);

    // Counted before the recovery so that the checks below measure the rebuild and not the
    // start-up.
    const std::size_t buffersBefore = backend.log().Count<CreateVertexBufferCall>();
    const std::int32_t overlaysBefore = scripted.record.overlaysCreated;
    ASSERT_TRUE(display->BeginScene(0.5));
    EXPECT_TRUE(display->DeviceReady());
    const auto resets = backend.log().Of<ResetCall>();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_TRUE(resets[0].params.Windowed);
    EXPECT_EQ(resets[0].params.BackBufferWidth, 1024u);
    // Both batchers, the blitter and the overlay are made again.
    EXPECT_EQ(backend.log().Count<CreateVertexBufferCall>(), buffersBefore + 2);
    EXPECT_EQ(scripted.record.overlaysCreated, overlaysBefore + 1);
    EXPECT_NE(client::TheQuadBlitter(), nullptr);
    // A reset returns the device's render states to their defaults, so cached states no longer
    // match and must be sent again.
    EXPECT_TRUE(client::IsStateCacheInvalid());
    EXPECT_TRUE(display->EndScene());
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(DisplayFrameTest, AFailedResetIsTriedAgainNextFrame) {
    auto display = Started();
    // The device is lost at once, with no waiting attempts. The first frame still passes, as the
    // display learns of the loss when it presents.
    backend.LoseDevice(0, LossStart::Now);
    backend.FailNext<ResetCall>(D3DERR_DEVICELOST);
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    EXPECT_FALSE(display->BeginScene(0.5));
    EXPECT_FALSE(display->EndScene());
    EXPECT_TRUE(display->BeginScene(0.5));
    // One reset fails and one succeeds, so each of the two later BeginScene calls makes a single
    // attempt and the failed frame does not retry within itself.
    EXPECT_EQ(backend.log().Count<ResetCall>(), 2u);
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayFrameTest, ObjectsThatCannotBeRemadeAreNamedAndRetried) {
    auto display = Started();
    // Makes the next overlay fail, on top of the failing vertex buffer below. Both appear in the
    // tags, so the rebuild carries on after the first failure and names everything that went
    // wrong.
    scripted.failOverlayFrom = scripted.record.overlaysCreated + 1;
    backend.FailNext<CreateVertexBufferCall>(D3DERR_OUTOFVIDEOMEMORY, 1, 1);
    backend.LoseDevice(0, LossStart::Now);
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    EXPECT_FALSE(display->BeginScene(0.5));
    EXPECT_EQ(display->LastRecreateTags(), "<LB><TARG>");
    EXPECT_FALSE(display->DeviceReady());
    // Everything made was let go again, so the device could be reset once more.
    EXPECT_EQ(backend.LiveDefaultPoolObjects(), 0u);
    EXPECT_FALSE(display->EndScene());

    // Zero switches the scripted failure off, and the next frame recovers without any other call.
    // The tags are cleared by that success.
    scripted.failOverlayFrom = 0;
    EXPECT_TRUE(display->BeginScene(0.5));
    EXPECT_EQ(display->LastRecreateTags(), "");
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayFrameTest, AFrameWhoseDeviceGoesAwayStillEnds) {
    auto display = Started();
    ASSERT_TRUE(display->BeginScene(0.5));
    // Simulates a device taken away between begin and end. EndScene must report failure yet still
    // leave the scene, or the display would refuse all later frames as nested.
    display->ReleaseDeviceResources();
    EXPECT_FALSE(display->EndScene());
    EXPECT_FALSE(display->InScene());
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEndSceneRefused}));
    // The next frame is not refused as nested; it rebuilds what was released.
    EXPECT_TRUE(display->BeginScene(0.5));
    EXPECT_TRUE(display->EndScene());
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(DisplayFrameTest, PresentFailuresOtherThanLossAreIgnored) {
    auto display = Started();
    // A plain failure of Present is passed over: the frame counts and the device stays ready. A
    // driver error, below, also lets the frame end well but marks the device as not ready, as a
    // loss does.
    backend.FailNext<PresentCall>(E_FAIL);
    EXPECT_TRUE(Frame(*display));
    EXPECT_TRUE(display->DeviceReady());
    EXPECT_EQ(display->FramesInPeriod(), 1);
    backend.FailNext<PresentCall>(D3DERR_DRIVERINTERNALERROR);
    EXPECT_TRUE(Frame(*display));
    EXPECT_FALSE(display->DeviceReady());
}

TEST_F(DisplayFrameTest, ToggleFullScreenResetsIntoTheOtherMode) {
    auto display = Started(true);
    ASSERT_TRUE(display->ToggleFullScreen());
    EXPECT_FALSE(display->Windowed());
    EXPECT_TRUE(display->DeviceReady());
    const auto reset = backend.log().Last<ResetCall>();
    ASSERT_TRUE(reset);
    EXPECT_FALSE(reset->params.Windowed);
    EXPECT_EQ(reset->params.BackBufferFormat, D3DFMT_X8R8G8B8);
    // A reset loses the anti-aliasing state, so it is marked to be set again by the next frame.
    EXPECT_TRUE(display->AntiAliasPending());
    EXPECT_TRUE(Frame(*display));

    ASSERT_TRUE(display->ToggleFullScreen());
    EXPECT_TRUE(display->Windowed());
}

TEST_F(DisplayFrameTest, ToggleRefusedWhenNoFullScreenModeExisted) {
    adapter().modes = {};
    // Asking for full screen with no modes on offer starts in a window and remembers that it was
    // forced. The later toggle is then refused before any reset, so the running device is not
    // disturbed.
    auto display = Started(false);
    EXPECT_TRUE(display->ForcedWindowed());
    EXPECT_FALSE(display->ToggleFullScreen());
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogFullScreenDisallowed}));
    EXPECT_EQ(backend.log().Count<ResetCall>(), 0u);
    EXPECT_TRUE(display->DeviceReady());
}

TEST_F(DisplayFrameTest, AWindowedStartWithoutFullScreenModesFallsBackNextFrame) {
    adapter().modes = {};
    // A start in a window is not marked as forced, so this toggle gets as far as resetting. With
    // no mode to choose, both resets ask for an unknown format and a width of 0, the toggle fails,
    // and the device is left for the next frame to recover in a window.
    auto display = Started(true);
    EXPECT_FALSE(display->ForcedWindowed());
    EXPECT_FALSE(display->ToggleFullScreen());
    const auto resets = backend.log().Of<ResetCall>();
    ASSERT_EQ(resets.size(), 2u);
    for (const ResetCall& reset : resets) {
        EXPECT_EQ(reset.params.BackBufferFormat, D3DFMT_UNKNOWN);
        EXPECT_EQ(reset.params.BackBufferWidth, 0u);
    }
    EXPECT_FALSE(display->DeviceReady());
    EXPECT_TRUE(display->BeginScene(0.5));
    EXPECT_TRUE(display->Windowed());
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayFrameTest, EffectsDetailRebuildsOnlyOutsideAFrame) {
    auto display = Started();
    ASSERT_TRUE(display->BeginScene(0.5));
    // A rebuild here would replace buffers the open frame is using, so none are made.
    display->SetEffectsDetail(0);
    EXPECT_EQ(backend.log().Count<CreateVertexBufferCall>(), 0u);
    ASSERT_TRUE(display->EndScene());
    display->SetEffectsDetail(1);
    // Two buffers in total, one for each batcher, also show that EndScene did not make up for the
    // change requested during the frame.
    EXPECT_EQ(backend.log().Count<CreateVertexBufferCall>(), 2u);
    EXPECT_TRUE(display->DeviceReady());
}

TEST_F(DisplayFrameTest, TickKeepsStatisticsAndEasesTheZoom) {
    auto display = Started();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Frame(*display));
    }
    scripted.record.particleCount = 77;
    // A full period of ticks closes the count: the three frames become the rate and the counter
    // starts again at 0.
    for (int i = 0; i < DisplaySystem::kStatisticsPeriod; ++i) {
        ASSERT_TRUE(display->Tick());
    }
    EXPECT_EQ(display->FramesPerSecond(), 3);
    EXPECT_EQ(display->FramesInPeriod(), 0);
    EXPECT_EQ(display->ParticlesPerSecond(), 77);

    struct Case {
        float target, current, step;
        float afterOne;
    };
    // The zoom moves by at most one step and stops at its target: from 1.0 to 1.5 with step 1.0 it
    // ends at 1.5, not 2.0. The step is given as a positive size even when zooming down, as from
    // 3.0 to 2.5.
    for (const Case c : {Case{2.0f, 1.0f, 1.0f, 2.0f}, Case{1.5f, 1.0f, 1.0f, 1.5f},
                         Case{3.0f, 1.0f, 0.5f, 1.5f}, Case{1.0f, 3.0f, 0.5f, 2.5f}}) {
        display->SetZoom(c.target, c.current, c.step);
        display->Tick();
        EXPECT_FLOAT_EQ(display->ZoomCurrent(), c.afterOne);
    }
}

TEST_F(DisplayFrameTest, TheCameraMovesOncePerTick) {
    auto display = Started();
    display->AddCameraVelocityZ(10.0f);
    const D3DXVECTOR3 start = display->GetCamera().Eye();
    // Two frames leave the eye where it was, so camera speed does not depend on the frame rate.
    // The tick then damps the stored 1.0 to 0.9.
    ASSERT_TRUE(Frame(*display));
    ASSERT_TRUE(Frame(*display));
    EXPECT_EQ(display->GetCamera().Eye(), start);
    display->Tick();
    EXPECT_NE(display->GetCamera().Eye(), start);
    EXPECT_NEAR(display->GetCamera().Velocity().z, 0.9f, 1e-6f);
}

TEST_F(DisplayFrameTest, NothingTicksBeforeTheStartUpCompleted) {
    scripted.fault = displaytest::SeamFault::TwoDeeNotStarted;
    // Uses Make, since Started would report the intended failure of the start-up as an error. Tick
    // must return before it counts a step or touches parts that do not exist.
    auto display = Make();
    ASSERT_TRUE(display->NotInitialised());
    EXPECT_FALSE(display->Tick());
    EXPECT_EQ(display->StepsInPeriod(), 0);
}

TEST_F(DisplayFrameTest, TheSoftwareCursorIsAQuadDrawnLastAndTheDeviceCursorIsLeftAlone) {
    // Set before the start, because the choice of cursor is made while the display starts.
    settings.Set("UseSoftwareCursor", 1);
    // The frame's 2D flush moves the cursor to where the mouse record says.
    scripted.mouse = POINT{100, 200};
    auto display = Started();
    EXPECT_TRUE(display->SoftwareCursor());
    EXPECT_FALSE(display->CursorTexture().IsNone());
    display->ShowCursor(true);
    EXPECT_EQ(backend.log().Count<ShowCursorCall>(), 0u);

    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    const auto draws = backend.log().Of<DrawIndexedPrimitiveCall>();
    ASSERT_FALSE(draws.empty());
    // The cursor has to be the last draw of the frame, otherwise other 2D content would cover it.
    const auto& last = draws.back();
    EXPECT_EQ(last.drawn.textureIds[0],
              client::TheTextureManager()->GetTexture(display->CursorTexture())->ResourceId());
    const auto topLeft = last.drawn.Vertex<client::ScreenVertex>(last.minVertexIndex + 1);
    const auto bottomRight = last.drawn.Vertex<client::ScreenVertex>(last.minVertexIndex + 3);
    ASSERT_TRUE(topLeft && bottomRight);
    // The quad is shifted by 0.4725 of a pixel to the upper left, so the left edge is at 99.5275.
    // The bottom edge is the mouse's y of 200 plus 16, less the same shift.
    EXPECT_FLOAT_EQ(topLeft->x, 100.0f - 0.4725f);
    EXPECT_FLOAT_EQ(bottomRight->y, 216.0f - 0.4725f);
    EXPECT_EQ(topLeft->colour, 0xFFFFFFFFu);

    // Every re-creation loads the cursor again without piling up uses.
    display->SetEffectsDetail(1);
    display->SetEffectsDetail(1);
    // A count that rose with each rebuild would keep the texture from being released.
    EXPECT_EQ(client::TheTextureManager()->UseCount(display->CursorTexture()), 0);
}

TEST_F(DisplayFrameTest, TheHardwareCursorFollowsTheMouseRecord) {
    scripted.mouse = POINT{20, 30};
    // Started would clear the backend log, and with it the cursor calls of the start-up that are
    // checked here.
    auto display = Make();
    ASSERT_FALSE(display->NotInitialised());
    EXPECT_TRUE(backend.log().Last<SetCursorPropertiesCall>().has_value());
    const auto shown = backend.log().Last<ShowCursorCall>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->show);

    backend.log().Clear();
    display->ShowCursor(false);
    EXPECT_FALSE(backend.log().Last<ShowCursorCall>()->show);

    // Windowed, the device cursor takes screen coordinates.
    ASSERT_TRUE(Frame(*display));
    const auto position = backend.log().Last<SetCursorPositionCall>();
    ASSERT_TRUE(position);
    // The mouse record holds window coordinates (20, 30), and the window's inner area begins at
    // (100, 50) on the screen, which gives (120, 80).
    EXPECT_EQ(position->x, 120);
    EXPECT_EQ(position->y, 80);
    EXPECT_EQ(position->flags, 0u);

    // A pointer outside the window leaves the device cursor as it is.
    scripted.mouse = POINT{-5, 30};
    backend.log().Clear();
    display->ShowCursor(true);
    EXPECT_EQ(backend.log().Count<ShowCursorCall>(), 0u);
}

TEST_F(DisplayFrameTest, AntiAliasingIsSwitchedOnAtTheFirstFrame) {
    settings.Set("ru4FullSceneAntiAlias", 1);
    auto display = Started();
    ASSERT_TRUE(display->AntiAliasPending());
    ASSERT_TRUE(display->BeginScene(0.5));
    // The flag is needed because the check inside the loop would also pass if the state had not
    // been set at all.
    bool found = false;
    for (const SetRenderStateCall& call : backend.log().Of<SetRenderStateCall>()) {
        if (call.state == D3DRS_MULTISAMPLEANTIALIAS) {
            found = true;
            EXPECT_EQ(call.value, 1u);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(display->AntiAliasPending());
    ASSERT_TRUE(display->EndScene());
}

// Writes its number into a shared list when called, so that the list shows both the order and the
// number of the calls.
class Marker final : public client::EndOfFrameCallback {
public:
    Marker(std::vector<int>& calls, int id) : calls_(calls), id_(id) {}
    void OnEndOfFrame() override { calls_.push_back(id_); }

private:
    // A reference, so the list must outlive the marker; the test declares the list first.
    std::vector<int>& calls_;
    int id_;
};

TEST_F(DisplayFrameTest, EndOfFrameCallbacksRunLastPushedFirstOnce) {
    auto display = Started();
    std::vector<int> calls;
    Marker first(calls, 1);
    Marker second(calls, 2);
    // The queue is given plain addresses of local objects, which must stay alive until the frame
    // has ended.
    display->QueueEndOfFrame(&first);
    display->QueueEndOfFrame(&second);
    ASSERT_TRUE(Frame(*display));
    // The second frame adds nothing to the list, so the queue is emptied once it has run. To be
    // called again, a callback must be queued again.
    ASSERT_TRUE(Frame(*display));
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
}

}  // namespace
