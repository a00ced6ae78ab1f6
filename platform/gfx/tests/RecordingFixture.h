/*
 * Gives a test derived from it a live device to work on: GoogleTest builds a new fixture for each
 * test and runs SetUp first, which creates d3d from the backend, hooks the log and then creates
 * the device. Test bodies make buffers through the helper and ask Logged whether a code was
 * reported.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/RecordingBackend.h"

namespace platform::testing {

// A recording backend with its adapter object, a windowed 640x480 device with
// a D24S8 depth buffer, and every log entry of the layer kept.
class RecordingFixture : public ::testing::Test {
protected:
    static D3DPRESENT_PARAMETERS WindowedParams() {
        D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.Windowed = true;
        params.EnableAutoDepthStencil = true;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        return params;
    }

    void SetUp() override {
        d3d = backend.CreateDirect3D(31);
        ASSERT_NE(d3d, nullptr);
        // Set before CreateDevice, so codes logged while the device is being created are kept too.
        // Only the code of an entry is stored, in order of arrival and with repeats.
        d3d->SetLogSink([this](const GfxLogEntry& entry) { logged.push_back(entry.code); });
        D3DPRESENT_PARAMETERS params = WindowedParams();
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, params,
                                    device),
                  D3D_OK);
        ASSERT_NE(device, nullptr);
    }

    std::shared_ptr<Direct3DVertexBuffer9> MakeDynamicVertexBuffer(std::uint32_t length,
                                                                   D3DPOOL pool = D3DPOOL_DEFAULT) {
        std::shared_ptr<Direct3DVertexBuffer9> buffer;
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void; after a
        // failure the test goes on with whatever buffer holds.
        EXPECT_EQ(device->CreateVertexBuffer(length, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, pool, buffer),
                  D3D_OK);
        return buffer;
    }

    bool Logged(std::uint32_t code) const {
        for (std::uint32_t entry : logged) {
            if (entry == code) {
                return true;
            }
        }
        return false;
    }

    RecordingBackend backend;
    std::unique_ptr<Direct3D9> d3d;
    std::unique_ptr<Direct3DDevice9> device;
    std::vector<std::uint32_t> logged;
};

}  // namespace platform::testing
