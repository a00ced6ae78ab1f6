// The recording device behaves as Direct3D 9 does where the display engine
// relies on it: states, locks, draws, clears, refused flags.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "platform/gfx/D3DStateDefaults.h"
#include "platform/gfx/tests/RecordingFixture.h"

namespace platform::testing {
namespace {

// The fields must stay in the order that kScreenFvf implies: position with rhw, then diffuse
// colour, then one texture coordinate pair. The draws pass sizeof(ScreenVertex) as stride, so a
// reordered or added field would make the device read the wrong bytes.
struct ScreenVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
// Four floats, one 32-bit colour and two floats make 16 + 4 + 8 = 28 bytes, with no padding.
static_assert(sizeof(ScreenVertex) == 28, "the batchers' screen vertex");
constexpr std::uint32_t kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The tests judge a call in up to three ways: by its return code, by the record in backend.log()
// and by the bytes that RecordingBackend::Contents shows. Misuse is expected to leave a code in
// logged as well.
class RecordingDeviceTest : public RecordingFixture {};

// --- States

TEST_F(RecordingDeviceTest, FreshDeviceHasDirect3DDefaults) {
    struct Case {
        const char* what;
        std::function<HRESULT(std::uint32_t&)> read;
        std::uint32_t expected;
    };
    // Some defaults depend on context. Z buffering is on because the device was made with an
    // automatic depth buffer, stage 0 modulates while later stages are disabled, and each stage's
    // coordinate set defaults to its own number, hence 3 for stage 3. Float states are kept as
    // their bit pattern.
    const Case cases[] = {
        {"z buffering with an automatic depth buffer",
         [&](auto& v) { return device->GetRenderState(D3DRS_ZENABLE, v); }, D3DZB_TRUE},
        {"lighting", [&](auto& v) { return device->GetRenderState(D3DRS_LIGHTING, v); }, 1},
        {"cull mode", [&](auto& v) { return device->GetRenderState(D3DRS_CULLMODE, v); }, D3DCULL_CCW},
        {"texture factor", [&](auto& v) { return device->GetRenderState(D3DRS_TEXTUREFACTOR, v); },
         0xFFFFFFFFu},
        {"fog end 1.0", [&](auto& v) { return device->GetRenderState(D3DRS_FOGEND, v); }, FloatBits(1.0f)},
        {"stage 0 colour", [&](auto& v) { return device->GetTextureStageState(0, D3DTSS_COLOROP, v); },
         D3DTOP_MODULATE},
        {"stage 1 colour", [&](auto& v) { return device->GetTextureStageState(1, D3DTSS_COLOROP, v); },
         D3DTOP_DISABLE},
        {"stage 0 alpha", [&](auto& v) { return device->GetTextureStageState(0, D3DTSS_ALPHAOP, v); },
         D3DTOP_SELECTARG1},
        {"stage 3 coordinate set",
         [&](auto& v) { return device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, v); }, 3},
        {"address u", [&](auto& v) { return device->GetSamplerState(0, D3DSAMP_ADDRESSU, v); },
         D3DTADDRESS_WRAP},
        {"mip filter", [&](auto& v) { return device->GetSamplerState(5, D3DSAMP_MIPFILTER, v); },
         D3DTEXF_NONE},
        {"anisotropy", [&](auto& v) { return device->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, v); }, 1},
    };
    for (const Case& c : cases) {
        // None of the expected values equals this one, so a getter that returns success without
        // writing is caught.
        std::uint32_t value = 0xDEADBEEF;
        ASSERT_EQ(c.read(value), D3D_OK) << c.what;
        EXPECT_EQ(value, c.expected) << c.what;
    }
}

TEST_F(RecordingDeviceTest, StatesReadBackWhatWasSet) {
    ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(device->SetTextureStageState(7, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
    // Vertex texture samplers are numbered far above the sixteen pixel samplers, so this checks
    // that the separate range is stored as well.
    ASSERT_EQ(device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    D3DMATRIX world;
    world.m[3][0] = 5.0f;
    // World matrix 7 lies outside the basic transforms, in the range for vertex blending. The view
    // matrix read later was never set and must still be identity.
    ASSERT_EQ(device->SetTransform(D3DTS_WORLDMATRIX(7), world), D3D_OK);

    std::uint32_t value = 0;
    ASSERT_EQ(device->GetRenderState(D3DRS_SRCBLEND, value), D3D_OK);
    EXPECT_EQ(value, static_cast<std::uint32_t>(D3DBLEND_SRCALPHA));
    ASSERT_EQ(device->GetTextureStageState(7, D3DTSS_ALPHAARG2, value), D3D_OK);
    EXPECT_EQ(value, D3DTA_DIFFUSE);
    ASSERT_EQ(device->GetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_MAGFILTER, value), D3D_OK);
    EXPECT_EQ(value, static_cast<std::uint32_t>(D3DTEXF_LINEAR));
    D3DMATRIX read;
    ASSERT_EQ(device->GetTransform(D3DTS_WORLDMATRIX(7), read), D3D_OK);
    EXPECT_EQ(read.m[3][0], 5.0f);
    ASSERT_EQ(device->GetTransform(D3DTS_VIEW, read), D3D_OK);
    EXPECT_EQ(read.m[0][0], 1.0f) << "transforms start as identity";
    EXPECT_EQ(read.m[3][0], 0.0f);

    const auto sets = backend.log().Of<SetRenderStateCall>();
    // One record only: the stage and sampler calls have their own types, and the defaults set up
    // at creation do not appear as calls.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].state, D3DRS_SRCBLEND);
}

// Each number is just outside what is allowed or in a gap between allowed ranges. Stages run from
// 0 to 7 and pixel samplers from 0 to 15, so 8 and 16 are the first ones refused.
TEST_F(RecordingDeviceTest, OutOfRangeStateNumbersAreRefusedAndLogged) {
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(6), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetSamplerState(16, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(1), D3DMATRIX{}), D3DERR_INVALIDCALL);
    // kRenderStateLimit is exclusive, so the limit itself must already be refused.
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRenderStateLimit), 1),
              D3DERR_INVALIDCALL);
    std::uint32_t value = 0;
    // The largest 32-bit value guards against a range check that adds to the number or treats it
    // as signed. Getters must check their range as setters do.
    EXPECT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(0xFFFFFFFFu), value),
              D3DERR_INVALIDCALL);
    // Six bad calls give six entries, one for each.
    EXPECT_EQ(logged.size(), 6u);
    EXPECT_TRUE(Logged(kGfxInvalidArgument));
}

TEST_F(RecordingDeviceTest, LightEnableOfAnUnsetLightMakesTheDefaultLight) {
    // Light 3 was never set. Enabling it creates a white directional light that points along +z,
    // and GetLight then finds it. Light 4 was neither set nor enabled, so reading it fails.
    ASSERT_EQ(device->LightEnable(3, true), D3D_OK);
    D3DLIGHT9 light;
    ASSERT_EQ(device->GetLight(3, light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Direction.z, 1.0f);
    bool enabled = false;
    ASSERT_EQ(device->GetLightEnable(3, enabled), D3D_OK);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(device->GetLight(4, light), D3DERR_INVALIDCALL);
}

// --- Unknown flag bits

TEST_F(RecordingDeviceTest, UnknownFlagBitsAreLoggedAndRefused) {
    auto buffer = MakeDynamicVertexBuffer(64);
    std::shared_ptr<Direct3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
    };
    void* data = nullptr;
    D3DLOCKED_RECT locked;
    std::shared_ptr<Direct3DVertexBuffer9> made;
    // Each row is valid apart from one flag. D3DLOCK_NOOVERWRITE is a real flag, but it belongs to
    // buffers and is refused on a texture. The last row gives a size for coordinate set 1, while
    // kScreenFvf declares set 0 alone.
    const Case cases[] = {
        {"buffer lock", [&] { return buffer->Lock(0, 0, &data, 0x00100000u); }},
        {"D3DLOCK_NOOVERWRITE on a texture",
         [&] { return texture->LockRect(0, locked, nullptr, D3DLOCK_NOOVERWRITE); }},
        {"clear", [&] { return device->Clear(0, nullptr, D3DCLEAR_TARGET | 0x10u, 0, 1.0f, 0); }},
        {"buffer usage",
         [&] { return device->CreateVertexBuffer(64, 0x00010000u, 0, D3DPOOL_DEFAULT, made); }},
        {"vertex format", [&] { return device->SetFVF(kScreenFvf | D3DFVF_RESERVED0); }},
        {"texture sizes beyond the set count",
         [&] { return device->SetFVF(kScreenFvf | D3DFVF_TEXCOORDSIZE3(1)); }},
    };
    for (const Case& c : cases) {
        logged.clear();
        EXPECT_EQ(c.call(), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(logged, std::vector<std::uint32_t>{kGfxUnknownFlags}) << c.what;
    }
    // The refused buffer lock must not have handed out a pointer.
    EXPECT_EQ(data, nullptr);

    logged.clear();
    // This call returns nothing, so the refusal shows only in the log sink and in the recorded
    // result.
    device->SetCursorPosition(1, 2, 0x80u);
    EXPECT_EQ(logged, std::vector<std::uint32_t>{kGfxUnknownFlags});
    EXPECT_EQ(backend.log().Find<SetCursorPositionCall>().back().result, D3DERR_INVALIDCALL);
}

// --- Buffer locks

TEST_F(RecordingDeviceTest, NoOverwriteKeepsContentsAndDiscardDropsThem) {
    auto buffer = MakeDynamicVertexBuffer(16);
    void* data = nullptr;
    // A size of 0 locks the whole buffer, here 16 bytes.
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memset(data, 0x11, 16);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);

    ASSERT_EQ(buffer->Lock(8, 8, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    std::memset(data, 0x22, 8);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // Points at the buffer's own storage and not at a copy, so the check after the discard reads
    // through it again.
    const auto* bytes = RecordingBackend::Contents(*buffer);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ((*bytes)[0], 0x11) << "appending leaves the earlier data alone";
    EXPECT_EQ((*bytes)[8], 0x22);

    // Only the first 4 bytes are locked, yet byte 12 must lose its 0x22. Code that counted on old
    // data after a discard would then fail visibly in a test.
    ASSERT_EQ(buffer->Lock(0, 4, &data, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_NE((*bytes)[12], 0x22) << "a discard leaves nothing to rely on, not even outside the range";
}

TEST_F(RecordingDeviceTest, LockRulesOfBuffers) {
    auto dynamic = MakeDynamicVertexBuffer(32);
    std::shared_ptr<Direct3DVertexBuffer9> fixed;
    ASSERT_EQ(device->CreateVertexBuffer(32, 0, 0, D3DPOOL_MANAGED, fixed), D3D_OK);
    void* data = nullptr;
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // The rows share the two buffers and run in order. The unlock rows only make sense after the
    // lock rows above them: two nested locks on the static buffer need two unlocks, and the third
    // is refused. On 32 bytes, 16 + 17 = 33 is one byte too far, while offset 16 with size 0 means
    // the rest of the buffer.
    const Case cases[] = {
        {"discard of a static buffer", [&] { return fixed->Lock(0, 0, &data, D3DLOCK_DISCARD); },
         D3DERR_INVALIDCALL},
        {"read-only lock of a write-only buffer",
         [&] { return dynamic->Lock(0, 0, &data, D3DLOCK_READONLY); }, D3DERR_INVALIDCALL},
        {"range past the end", [&] { return fixed->Lock(16, 17, &data, 0); }, D3DERR_INVALIDCALL},
        {"offset past the end", [&] { return fixed->Lock(33, 0, &data, 0); }, D3DERR_INVALIDCALL},
        {"unlock without a lock", [&] { return fixed->Unlock(); }, D3DERR_INVALIDCALL},
        {"read-only lock of a static buffer", [&] { return fixed->Lock(16, 0, &data, D3DLOCK_READONLY); },
         D3D_OK},
        {"a second, nested lock", [&] { return fixed->Lock(0, 16, &data, 0); }, D3D_OK},
        {"first unlock", [&] { return fixed->Unlock(); }, D3D_OK},
        {"second unlock", [&] { return fixed->Unlock(); }, D3D_OK},
        {"third unlock", [&] { return fixed->Unlock(); }, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
    }
    const auto locks = backend.log().Of<LockCall>();
    ASSERT_FALSE(locks.empty());
    // The first row was refused, and it still comes first in the log with its flags and buffer id.
    EXPECT_EQ(locks[0].flags, D3DLOCK_DISCARD);
    EXPECT_EQ(locks[0].resourceId, fixed->ResourceId());
}

// --- Images

TEST_F(RecordingDeviceTest, TextureLevelsKeepWhatWasWritten) {
    std::shared_ptr<Direct3DTexture9> texture;
    // A level count of 0 asks for the full chain. The width goes 64, 32, 16, 8, 4, 2, 1, which is
    // 7 levels; the height reaches 1 earlier and stays there.
    ASSERT_EQ(device->CreateTexture(64, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 7u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(6, desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);

    D3DLOCKED_RECT locked;
    // Left 4, top 2, right 8, bottom 3: one row of four pixels. The returned pointer starts at the
    // rectangle's corner, but the pitch is still that of the whole level.
    const RECT rect{4, 2, 8, 3};
    ASSERT_EQ(texture->LockRect(1, locked, &rect, 0), D3D_OK);
    // Level 1 is 32 by 8 pixels, so a row takes 32 * 4 = 128 bytes.
    EXPECT_EQ(locked.Pitch, 32 * 4);
    D3DLOCKED_RECT again;
    EXPECT_EQ(texture->LockRect(1, again, nullptr, 0), D3DERR_INVALIDCALL) << "a level locks once";
    EXPECT_EQ(texture->LockRect(0, again, nullptr, 0), D3D_OK) << "other levels lock on their own";
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const std::uint32_t pixel = 0xFF336699;
    std::memcpy(locked.pBits, &pixel, 4);
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);

    const auto* bytes = RecordingBackend::Contents(*texture, 1);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(bytes->size(), 32u * 8u * 4u);
    std::uint32_t stored = 0;
    // Row 2 at 128 bytes a row plus column 4 at 4 bytes a pixel gives byte 272, where the
    // rectangle's first pixel must have landed.
    std::memcpy(&stored, bytes->data() + 2 * 128 + 4 * 4, 4);
    EXPECT_EQ(stored, 0xFF336699u);

    std::shared_ptr<Direct3DSurface9> level;
    ASSERT_EQ(texture->GetSurfaceLevel(1, level), D3D_OK);
    EXPECT_EQ(RecordingBackend::Contents(*level), bytes) << "the level surface shares the texture's memory";
    EXPECT_EQ(level->LockRect(locked, nullptr, 0), D3D_OK);
    // A lock taken through the level surface also blocks the texture's own lock of that level,
    // since both stand for the same image.
    EXPECT_EQ(texture->LockRect(1, locked, nullptr, 0), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, CompressedLevelsLockWholeBlocks) {
    std::shared_ptr<Direct3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture), D3D_OK);
    D3DLOCKED_RECT locked;
    const RECT aligned{4, 4, 8, 8};
    ASSERT_EQ(texture->LockRect(0, locked, &aligned, 0), D3D_OK);
    // DXT1 stores blocks of 4 by 4 pixels in 8 bytes. The image is 16 pixels wide, so a row of
    // blocks takes 32 bytes and the pitch counts block rows, not pixel rows.
    EXPECT_EQ(locked.Pitch, 4 * 8) << "four blocks of 8 bytes a row";
    const auto* bytes = RecordingBackend::Contents(*texture, 0);
    // Pixel (4, 4) begins the second block of the second block row: 32 bytes for the row plus 8
    // for the block.
    EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits) - bytes->data(), 32 + 8);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // Left edge 1 falls inside a block, and part of a block cannot be addressed, so the lock is
    // refused.
    const RECT unaligned{1, 0, 4, 4};
    EXPECT_EQ(texture->LockRect(0, locked, &unaligned, 0), D3DERR_INVALIDCALL);
    // The levels are 16x8, 8x4, 4x2, 2x1 and 1x1, so the smallest is number 4.
    EXPECT_EQ(RecordingBackend::Contents(*texture, 4)->size(), 8u) << "the 1x1 level is still one block";
}

TEST_F(RecordingDeviceTest, DefaultPoolTexturesLockOnlyWhenDynamic) {
    std::shared_ptr<Direct3DTexture9> fixed;
    std::shared_ptr<Direct3DTexture9> dynamic;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, fixed), D3D_OK);
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, dynamic),
              D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(fixed->LockRect(0, locked, nullptr, 0), D3DERR_INVALIDCALL);
    // A refused lock leaves no usable pointer behind.
    EXPECT_EQ(locked.pBits, nullptr);
    EXPECT_EQ(dynamic->LockRect(0, locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
}

TEST_F(RecordingDeviceTest, CubeFacesAreSeparateImages) {
    std::shared_ptr<Direct3DCubeTexture9> cube;
    ASSERT_EQ(device->CreateCubeTexture(8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, cube), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 4u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, locked, nullptr, 0), D3D_OK);
    std::memset(locked.pBits, 0x5A, 8 * 8 * 4);
    // The other face is still locked at this point, so locks are tracked for each face. The two
    // bytes compared below show that the memory is separate too.
    EXPECT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0, locked, nullptr, 0), D3D_OK);
    ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0), D3D_OK);
    ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0), D3D_OK);
    EXPECT_EQ((*RecordingBackend::Contents(*cube, 0, D3DCUBEMAP_FACE_NEGATIVE_Z))[0], 0x5A);
    EXPECT_EQ((*RecordingBackend::Contents(*cube, 0, D3DCUBEMAP_FACE_POSITIVE_X))[0], 0x00);
    // The six faces are numbered 0 to 5, so 6 is the first invalid one.
    EXPECT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(6), 0, locked, nullptr, 0), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, CreationRefusesWhatTheAdapterDoesNotOffer) {
    // The device already exists, so this shows that creation checks the adapter's current list.
    backend.config().adapters[0].textureFormats = {D3DFMT_A8R8G8B8};
    std::shared_ptr<Direct3DTexture9> texture;
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_SCRATCH, texture), D3D_OK)
        << "scratch memory takes any format";
    // An 8x8 texture has at most four levels, 8, 4, 2 and 1, so five are refused. In the calls
    // after it the format is offered, leaving the width of 8192 and then the dynamic usage in the
    // managed pool as the reasons.
    EXPECT_EQ(device->CreateTexture(8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(8192, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture),
              D3DERR_INVALIDCALL);
    std::shared_ptr<Direct3DSurface9> surface;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, surface),
              D3DERR_INVALIDCALL);
    backend.FailNext<CreateTextureCall>(E_OUTOFMEMORY);
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), E_OUTOFMEMORY);
    // The scratch texture above was stored in this variable, so finding it null shows that a
    // failed creation clears the output. The record then carries id 0, as no object was made.
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(backend.log().Last<CreateTextureCall>()->id, 0u);
}

// --- Frame and drawing

TEST_F(RecordingDeviceTest, ScenesDoNotNestAndDrawsNeedOne) {
    ASSERT_EQ(device->SetFVF(kScreenFvf), D3D_OK);
    ScreenVertex vertices[3] = {};
    // Format and vertices are valid, so the missing BeginScene is the only reason for the refusal.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    // Present inside a scene is refused without ending it: the draw after it still works and
    // EndScene succeeds.
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(ScreenVertex)), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_TRUE(Logged(kGfxSceneMisuse));
}

TEST_F(RecordingDeviceTest, ADisabledLogKeepsNothingButCountsEveryCall) {
    ASSERT_EQ(device->SetFVF(kScreenFvf), D3D_OK);
    ScreenVertex vertices[3] = {};
    // Total counts calls made and Size counts records kept; the test shows that the two part ways
    // while the log is disabled.
    const std::uint64_t before = backend.log().Total();
    backend.log().SetEnabled(false);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(ScreenVertex)), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    const std::size_t kept = backend.log().Size();
    EXPECT_EQ(backend.log().Count<DrawPrimitiveUPCall>(), 0u);
    // Three frames of four calls each give 12.
    EXPECT_EQ(backend.log().Total(), before + 12);
    // Kept again from then on, numbered on from every call made.
    backend.log().SetEnabled(true);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(backend.log().Size(), kept + 1);
    // Sequence numbers count from 1 over every call, kept or not, so the newest record's number
    // equals Total.
    EXPECT_EQ(backend.log().Records().back().sequence, before + 13);
    EXPECT_EQ(backend.log().Total(), before + 13);
}

TEST_F(RecordingDeviceTest, IndexedDrawKeepsTheVerticesItUsed) {
    auto vertices = MakeDynamicVertexBuffer(8 * sizeof(ScreenVertex));
    std::shared_ptr<Direct3DIndexBuffer9> indices;
    ASSERT_EQ(device->CreateIndexBuffer(12 * 2, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_DEFAULT, indices),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    auto* quad = static_cast<ScreenVertex*>(data);
    // Each vertex carries its own index in x, which lets the end of the test tell which vertex a
    // snapshot returned.
    for (int i = 0; i < 8; ++i) {
        quad[i] = ScreenVertex{static_cast<float>(i), 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    ASSERT_EQ(vertices->Unlock(), D3D_OK);
    ASSERT_EQ(indices->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    const std::uint16_t list[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    std::memcpy(data, list, sizeof(list));
    ASSERT_EQ(indices->Unlock(), D3D_OK);

    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)), D3D_OK);
    ASSERT_EQ(device->SetIndices(indices), D3D_OK);
    ASSERT_EQ(device->SetFVF(kScreenFvf), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Starts at index 6 and draws two triangles, so it reads 4, 5, 6, 4, 6, 7. Vertices 4 to 7 are
    // declared as the range used, and that range covers them exactly.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 4, 6, 2), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 6, 2), D3DERR_INVALIDCALL)
        << "indices 4..7 lie outside the declared vertices 0..3";
    // Two triangles need six indices, and 8 + 6 = 14 goes past the 12 in the buffer.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 4, 8, 2), D3DERR_INVALIDCALL)
        << "indices past the end of the index buffer";

    // A later rewrite must not change what the draw recorded.
    ASSERT_EQ(vertices->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(vertices->Unlock(), D3D_OK);

    const auto draws = backend.log().Find<DrawIndexedPrimitiveCall>();
    // The two refused draws are recorded as well; the accepted one is first.
    ASSERT_EQ(draws.size(), 3u);
    const DrawSnapshot& drawn = draws[0].As<DrawIndexedPrimitiveCall>().drawn;
    EXPECT_EQ(drawn.fvf, kScreenFvf);
    EXPECT_EQ(drawn.vertexBufferId, vertices->ResourceId());
    EXPECT_EQ(drawn.indices, (std::vector<std::uint32_t>{4, 5, 6, 4, 6, 7}));
    // Only the four declared vertices are copied, but they are looked up by their number in the
    // buffer. Vertex 3 is therefore absent and vertex 7 is the last one held.
    ASSERT_EQ(drawn.VertexCount(), 4u);
    EXPECT_FALSE(drawn.Vertex<ScreenVertex>(3).has_value());
    ASSERT_TRUE(drawn.Vertex<ScreenVertex>(7).has_value());
    EXPECT_EQ(drawn.Vertex<ScreenVertex>(7)->x, 7.0f);
}

TEST_F(RecordingDeviceTest, UserPointerDrawUnbindsStreamZero) {
    auto buffer = MakeDynamicVertexBuffer(3 * sizeof(ScreenVertex));
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex)), D3D_OK);
    ASSERT_EQ(device->SetFVF(kScreenFvf), D3D_OK);
    ScreenVertex vertices[3] = {};
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The device takes over stream 0 for user memory and leaves it empty afterwards. Callers that
    // mix both kinds of draw must bind their buffer again.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(ScreenVertex)), D3D_OK);
    std::shared_ptr<Direct3DVertexBuffer9> bound;
    std::uint32_t offset = 1;
    std::uint32_t stride = 1;
    ASSERT_EQ(device->GetStreamSource(0, bound, offset, stride), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    // The scene is open and the format is set, so the missing stream alone causes this refusal.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, ClearFillsRectanglesAndDepthOnly) {
    D3DVIEWPORT9 viewport{0, 0, 640, 480, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(viewport), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    // The right and bottom edges are exclusive, so this covers two pixels: (10, 20) and (11, 20).
    const D3DRECT rect{10, 20, 12, 21};
    ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    // Passes white along with a depth-only clear. The pixels checked below must still hold
    // 0xFF102030, so the colour has to be ignored.
    ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 0.25f, 0), D3D_OK);

    std::shared_ptr<Direct3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer), D3D_OK);
    // A reference to the live image, so pixelAt also sees the clears made further down. The offset
    // arithmetic relies on a back buffer 640 pixels wide with 4 bytes a pixel.
    const auto& pixels = *RecordingBackend::Contents(*backBuffer);
    const auto pixelAt = [&](int x, int y) {
        std::uint32_t value = 0;
        std::memcpy(&value, pixels.data() + (static_cast<std::size_t>(y) * 640 + x) * 4, 4);
        return value;
    };
    EXPECT_EQ(pixelAt(10, 20), 0xFF102030u);
    EXPECT_EQ(pixelAt(11, 20), 0xFF102030u);
    EXPECT_EQ(pixelAt(12, 20), 0xFF000000u) << "the right edge is exclusive";
    EXPECT_EQ(pixelAt(10, 21), 0xFF000000u);

    const std::vector<float> depth = RecordingBackend::DepthValues(*device);
    ASSERT_EQ(depth.size(), 640u * 480u);
    EXPECT_EQ(depth[20 * 640 + 10], 0.25f);
    EXPECT_EQ(depth[0], 1.0f);

    // A clear is limited to the viewport.
    viewport = D3DVIEWPORT9{100, 100, 10, 10, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(viewport), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(pixelAt(99, 100), 0xFF000000u);
    EXPECT_EQ(pixelAt(100, 100), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(110, 100), 0xFF000000u);

    // A count of 1 without a rectangle is contradictory, and in the next line a depth of 1.5 is
    // outside 0 to 1.
    EXPECT_EQ(device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, ObjectsOfAnotherDeviceAreRefused) {
    // A second device from the same Direct3D object. Its texture is valid, but it belongs to that
    // device and cannot be bound on this one.
    D3DPRESENT_PARAMETERS params = WindowedParams();
    std::unique_ptr<Direct3DDevice9> other;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, params, other),
        D3D_OK);
    std::shared_ptr<Direct3DTexture9> foreign;
    ASSERT_EQ(other->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, foreign), D3D_OK);
    EXPECT_EQ(device->SetTexture(0, foreign), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Logged(kGfxForeignObject));
}

TEST_F(RecordingDeviceTest, ObjectsOutlivingTheirDeviceRefuseWork) {
    auto buffer = MakeDynamicVertexBuffer(16);
    // The buffer lives on through its shared_ptr after the device is gone. A call on it must fail
    // with a logged code and must not reach into the destroyed device.
    device.reset();
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Logged(kGfxDeviceReleased));
    EXPECT_EQ(backend.LiveDeviceCount(), 0u);
}

TEST_F(RecordingDeviceTest, CallsFromAnotherThreadAreRefusedUnlessMultithreaded) {
    HRESULT result = D3D_OK;
    std::thread worker([&] { result = device->SetRenderState(D3DRS_LIGHTING, 0); });
    // Joining before result is read makes the worker's write visible here and avoids a data race.
    worker.join();
    EXPECT_EQ(result, D3DERR_INVALIDCALL);
    EXPECT_TRUE(Logged(kGfxWrongThread));

    D3DPRESENT_PARAMETERS params = WindowedParams();
    std::unique_ptr<Direct3DDevice9> shared;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                          D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, params, shared),
        D3D_OK);
    // result still holds D3DERR_INVALIDCALL from the first worker, so D3D_OK afterwards proves
    // that this call ran and was accepted.
    std::thread other([&] { result = shared->SetRenderState(D3DRS_LIGHTING, 0); });
    other.join();
    EXPECT_EQ(result, D3D_OK);
}

TEST_F(RecordingDeviceTest, CursorNeedsAPowerOfTwoArgbImage) {
    std::shared_ptr<Direct3DSurface9> cursor;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, cursor), D3D_OK);
    // 24 is not a power of two, and this image is otherwise like the accepted one.
    std::shared_ptr<Direct3DSurface9> odd;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(24, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, odd), D3D_OK);
    EXPECT_EQ(device->SetCursorProperties(0, 0, cursor.get()), D3D_OK);
    EXPECT_EQ(device->SetCursorProperties(0, 0, odd.get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetCursorProperties(0, 0, nullptr), D3DERR_INVALIDCALL);
    // ShowCursor returns the previous visibility, not the new one: false first because the cursor
    // was hidden, then true because the first call showed it.
    EXPECT_FALSE(device->ShowCursor(true));
    EXPECT_TRUE(device->ShowCursor(false));
    device->SetCursorPosition(5, 6, D3DCURSOR_IMMEDIATE_UPDATE);
    const auto moves = backend.log().Of<SetCursorPositionCall>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 5);
    EXPECT_EQ(moves[0].flags, D3DCURSOR_IMMEDIATE_UPDATE);
}

}  // namespace
}  // namespace platform::testing
