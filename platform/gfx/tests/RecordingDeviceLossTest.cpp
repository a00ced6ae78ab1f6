// Device loss and Reset on the recording device, the way the display's frame
// loop meets them.

#include <gtest/gtest.h>

#include "platform/gfx/tests/RecordingFixture.h"

namespace platform::testing {
namespace {

// The tests walk a device through its states as TestCooperativeLevel reports them:
// D3DERR_DEVICELOST while it cannot be reset yet, D3DERR_DEVICENOTRESET once a Reset may be tried,
// and D3D_OK after one succeeds. Loss comes from LoseDevice, from an injected fault at Present or
// from a Reset that fails.
class RecordingDeviceLossTest : public RecordingFixture {
protected:
    // Builds a new record for each call, because Reset writes the values it settled on back into
    // the one it is given.
    HRESULT ResetWindowed() {
        D3DPRESENT_PARAMETERS params = WindowedParams();
        return device->Reset(params);
    }
};

TEST_F(RecordingDeviceLossTest, PresentReportsLossThenPollsCountDownToNotReset) {
    // The 2 is the number of polls that still answer D3DERR_DEVICELOST after the loss. The polls
    // below run lost, lost, not reset. The refused Reset between the first two does not use one
    // up, and further polls stay at not reset.
    backend.LoseDevice(2);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK) << "the loss waits for the next Present";
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(ResetWindowed(), D3DERR_DEVICELOST) << "a device that cannot be reset yet refuses";
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    EXPECT_EQ(ResetWindowed(), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(RecordingDeviceLossTest, DrawsWhileLostAreDroppedWithSuccess) {
    auto buffer = MakeDynamicVertexBuffer(28 * 3);
    ASSERT_EQ(device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 28), D3D_OK);
    // Starts the loss at once instead of at the next Present. With 0 polls to wait, the device can
    // be reset straight away.
    backend.LoseDevice(0, LossStart::Now);

    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);

    auto draw = backend.log().Last<DrawPrimitiveCall>();
    ASSERT_TRUE(draw.has_value());
    // The return codes above look like ordinary success, so this flag in the record is the way to
    // tell that nothing was drawn.
    EXPECT_TRUE(draw->drawn.dropped);
    EXPECT_TRUE(RecordingBackend::IsLost(*buffer));
}

TEST_F(RecordingDeviceLossTest, ResetRefusedWhileDefaultPoolObjectsLive) {
    // The vertex and index buffers are in the default pool and must be gone before a Reset. The
    // managed texture is there to show that its pool does not matter.
    auto buffer = MakeDynamicVertexBuffer(64);
    std::shared_ptr<Direct3DIndexBuffer9> indices;
    ASSERT_EQ(device->CreateIndexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_DEFAULT, indices),
              D3D_OK);
    std::shared_ptr<Direct3DTexture9> managed;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, managed), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 16), D3D_OK);
    ASSERT_EQ(device->SetIndices(indices), D3D_OK);
    ASSERT_EQ(device->SetTexture(0, managed), D3D_OK);
    backend.LoseDevice(0, LossStart::Now);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    EXPECT_EQ(ResetWindowed(), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Logged(kGfxResetRefused));

    // Dropping our references is not enough while the device still binds them.
    buffer.reset();
    indices.reset();
    EXPECT_EQ(ResetWindowed(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // Unbinding gives up the last references, since the local ones were dropped above. The count
    // of default-pool objects then reaches 0 and Reset is allowed, although the managed texture is
    // still held here.
    ASSERT_EQ(device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    ASSERT_EQ(device->SetIndices(nullptr), D3D_OK);
    EXPECT_EQ(backend.LiveDefaultPoolObjects(), 0u);
    EXPECT_EQ(ResetWindowed(), D3D_OK) << "managed textures survive a reset";

    std::shared_ptr<Direct3DBaseTexture9> bound;
    ASSERT_EQ(device->GetTexture(0, bound), D3D_OK);
    EXPECT_EQ(bound, nullptr) << "a reset unbinds every texture";
}

TEST_F(RecordingDeviceLossTest, HeldBackBufferBlocksReset) {
    std::shared_ptr<Direct3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer), D3D_OK);
    // The device was not lost before this call. Being refused is what puts it into the not-reset
    // state, and holding the back buffer is enough to cause that.
    EXPECT_EQ(ResetWindowed(), D3DERR_INVALIDCALL);
    backBuffer.reset();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET)
        << "a failed reset leaves the device lost";
    EXPECT_EQ(ResetWindowed(), D3D_OK);
}

TEST_F(RecordingDeviceLossTest, ResetFailsAsOftenAsAskedThenRecovers) {
    backend.LoseDevice(0, LossStart::Now);
    // Two failures are queued, so the first two Resets fail and the third succeeds. All three are
    // counted at the end.
    backend.FailNext<ResetCall>(D3DERR_NOTAVAILABLE, 2);
    EXPECT_EQ(ResetWindowed(), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(ResetWindowed(), D3DERR_NOTAVAILABLE);
    // Until a Reset succeeds Present keeps answering D3DERR_DEVICELOST, even when the poll says
    // not reset.
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(ResetWindowed(), D3D_OK);
    EXPECT_EQ(backend.log().Count<ResetCall>(), 3u);
}

TEST_F(RecordingDeviceLossTest, DriverErrorAtPresentNeedsReset) {
    // A driver error at Present leaves the device needing a Reset, without any call to LoseDevice.
    backend.FailNext<PresentCall>(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
}

TEST_F(RecordingDeviceLossTest, ResetRestoresDefaultStatesAndTakesTheNewMode) {
    // Both states are moved away from their defaults first, so the values read after the Reset
    // prove that it restored them.
    ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
    ASSERT_EQ(device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    D3DPRESENT_PARAMETERS params = WindowedParams();
    params.BackBufferWidth = 0;  // the window's size
    params.BackBufferHeight = 0;
    params.BackBufferCount = 0;
    // Without a depth buffer the default for z buffering becomes 0, and the depth clear at the end
    // must be refused.
    params.EnableAutoDepthStencil = false;
    ASSERT_EQ(device->Reset(params), D3D_OK);
    EXPECT_EQ(params.BackBufferWidth, 800u);
    EXPECT_EQ(params.BackBufferHeight, 600u);
    EXPECT_EQ(params.BackBufferCount, 1u);

    std::uint32_t value = 0;
    ASSERT_EQ(device->GetRenderState(D3DRS_LIGHTING, value), D3D_OK);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(device->GetTextureStageState(1, D3DTSS_COLOROP, value), D3D_OK);
    EXPECT_EQ(value, static_cast<std::uint32_t>(D3DTOP_DISABLE));
    ASSERT_EQ(device->GetRenderState(D3DRS_ZENABLE, value), D3D_OK);
    EXPECT_EQ(value, 0u) << "no depth buffer any more";
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(device->GetViewport(viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 800u);
    EXPECT_EQ(viewport.Height, 600u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceLossTest, ObjectsMadeAfterResetAreNotLost) {
    backend.LoseDevice(0, LossStart::Now);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(ResetWindowed(), D3D_OK);
    auto buffer = MakeDynamicVertexBuffer(64);
    ASSERT_NE(buffer, nullptr);
    // The mark of loss belongs to objects that existed when the device was lost. A buffer made
    // after the Reset starts without it.
    EXPECT_FALSE(RecordingBackend::IsLost(*buffer));
}

}  // namespace
}  // namespace platform::testing
