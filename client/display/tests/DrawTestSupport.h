#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/display/PrimitiveBatcher.h"
#include "client/display/QuadBlitter.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/TextureManager.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "platform/gfx/RecordingBackend.h"

namespace drawtest {

// A textured quad as drawn, in whole pixels and texture coordinates.
struct DrawnQuad {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float u0 = 0;
    float v0 = 0;
    float u1 = 0;
    float v1 = 0;
    std::uint32_t colour = 0;
};

// The quads of the blitter's draws (corners bottom-left, top-left, top-right,
// bottom-right, each moved by the blitter's offset).
inline std::vector<DrawnQuad> BlitterQuads(const std::vector<platform::DrawIndexedPrimitiveCall>& draws) {
    constexpr float kOffset = 0.4725f;
    std::vector<DrawnQuad> quads;
    for (const auto& draw : draws) {
        for (std::uint32_t v = draw.minVertexIndex; v + 3 < draw.minVertexIndex + draw.numVertices; v += 4) {
            const auto topLeft = draw.drawn.Vertex<client::ScreenVertex>(v + 1);
            const auto bottomRight = draw.drawn.Vertex<client::ScreenVertex>(v + 3);
            if (topLeft && bottomRight) {
                quads.push_back(DrawnQuad{topLeft->x + kOffset, topLeft->y + kOffset,
                                          bottomRight->x + kOffset, bottomRight->y + kOffset, topLeft->u,
                                          topLeft->v, bottomRight->u, bottomRight->v, topLeft->colour});
            }
        }
    }
    return quads;
}

// The quads of the text sprite's draws (six vertices a quad: top-left,
// top-right, bottom-left, top-right, bottom-right, bottom-left; edges half a
// pixel out).
inline std::vector<DrawnQuad> SpriteQuads(const std::vector<platform::DrawPrimitiveUPCall>& draws) {
    std::vector<DrawnQuad> quads;
    for (const auto& draw : draws) {
        for (std::uint32_t v = 0; v + 5 < draw.drawn.VertexCount(); v += 6) {
            const auto topLeft = draw.drawn.Vertex<client::ScreenVertex>(draw.drawn.firstVertex + v);
            const auto bottomRight = draw.drawn.Vertex<client::ScreenVertex>(draw.drawn.firstVertex + v + 4);
            if (topLeft && bottomRight) {
                quads.push_back(DrawnQuad{topLeft->x + 0.5f, topLeft->y + 0.5f, bottomRight->x + 0.5f,
                                          bottomRight->y + 0.5f, topLeft->u, topLeft->v, bottomRight->u,
                                          bottomRight->v, topLeft->colour});
            }
        }
    }
    return quads;
}

// What the drawing code needs without a display around it: a recording
// device inside a scene, the texture manager on a temporary folder, both
// batchers and the quad blitter.
class DrawingRig {
public:
    DrawingRig() : device_(backend) {
        client::InvalidateStateCache();
        client::TextureManagerSetup setup;
        setup.baseFolder = folder.str();
        created_ = client::TextureManager::Create(device(), setup);
        created_ = screen.recreateAfterReset(device()) && created_;
        created_ = world.recreateAfterReset(device()) && created_;
        created_ = client::QuadBlitter::Create(device(), screen) && created_;
        if (client::QuadBlitter* blitter = client::TheQuadBlitter()) {
            blitter->SetClipRect(0, 0, 640, 480);
        }
        device().BeginScene();
        backend.log().Clear();
    }
    ~DrawingRig() {
        client::QuadBlitter::Release();
        screen.ReleaseBuffers();
        world.ReleaseBuffers();
        client::TextureManager::Destroy();
    }
    DrawingRig(const DrawingRig&) = delete;
    DrawingRig& operator=(const DrawingRig&) = delete;

    bool Ready() const { return created_; }
    platform::Direct3DDevice9& device() { return *device_.device; }

    // Writes a PNG into the folder and loads it through the texture manager.
    client::ResourceHandle LoadTexture(const std::string& name, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t argb = 0xFFFFFFFFu) {
        testsupport::WriteFile(folder / name, displaytest::PngBytes(width, height, argb));
        client::ResourceHandle handle;
        if (!client::TheTextureManager()->LoadTexture(handle, name.c_str(), false, false, false, 0, 0)) {
            return client::kNoResource;
        }
        return handle;
    }

    std::vector<platform::DrawIndexedPrimitiveCall> IndexedDraws() {
        return backend.log().Of<platform::DrawIndexedPrimitiveCall>();
    }
    std::vector<platform::DrawPrimitiveCall> Draws() {
        return backend.log().Of<platform::DrawPrimitiveCall>();
    }

    // The vertices of an indexed triangle draw in index order.
    template <class V>
    static std::vector<V> TriangleVertices(const platform::DrawIndexedPrimitiveCall& draw) {
        std::vector<V> out;
        for (const std::uint32_t index : draw.drawn.indices) {
            if (auto vertex = draw.drawn.template Vertex<V>(index)) {
                out.push_back(*vertex);
            }
        }
        return out;
    }
    // The vertices of a line-list draw in order.
    template <class V>
    static std::vector<V> LineVertices(const platform::DrawPrimitiveCall& draw) {
        std::vector<V> out;
        for (std::uint32_t i = 0; i < draw.primitiveCount * 2; ++i) {
            if (auto vertex = draw.drawn.template Vertex<V>(draw.startVertex + i)) {
                out.push_back(*vertex);
            }
        }
        return out;
    }

    std::uint32_t RenderState(platform::D3DRENDERSTATETYPE state) {
        std::uint32_t value = 0;
        device().GetRenderState(state, value);
        return value;
    }

    testsupport::TempDir folder;
    displaytest::LogCapture log;
    platform::RecordingBackend backend;

private:
    displaytest::StandaloneDevice device_;
    bool created_ = false;

public:
    client::ScreenBatcher screen;
    client::WorldBatcher world;
};

}  // namespace drawtest
