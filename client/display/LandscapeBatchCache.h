#pragma once

// The batches of a landscape's last visible walk, kept in a vertex buffer of
// their own. While the landscape and the view it was walked for stay as they
// were, a frame draws them again without walking, copying or sending vertices.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "client/display/LandscapeTypes.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// What a landscape's visible walk needs of the view: the camera, the box
// around the view volume and its planes (near plane left out).
struct LandscapeView {
    platform::D3DXVECTOR3 camera;
    platform::D3DXVECTOR3 boxMin;
    platform::D3DXVECTOR3 boxMax;
    std::array<LandscapePlane, 5> planes{};

    bool operator==(const LandscapeView&) const = default;
};

class LandscapeBatchCache {
public:
    struct Batch {
        std::uint32_t materialId = 0;
        std::uint32_t firstVertex = 0;
        std::uint32_t triangleCount = 0;
    };
    // A walk that hands over more than this is drawn without being kept.
    static constexpr std::size_t kMaxVertices = (64u << 20) / sizeof(LandscapeVertex);
    // The smallest buffer made: the shared triangle buffer's 1,000 triangles.
    static constexpr std::size_t kMinVertices = 3000;

    // True when the batches held were walked for this landscape, at this
    // revision of its contents, and this view, and sit in the buffer.
    bool Holds(const void* landscape, std::uint32_t revision, const LandscapeView& view) const {
        return held_ && landscape == landscape_ && revision == revision_ && view == view_;
    }
    // Forgets what is held and starts taking the batches of a walk.
    void Begin(const void* landscape, std::uint32_t revision, const LandscapeView& view);
    // Takes a copy of one batch of the walk.
    void Add(std::uint32_t materialId, const LandscapeVertex* vertices, std::uint32_t triangleCount);
    // Sends the walk's vertices in one upload, into a larger buffer when they
    // do not fit; then they are held. False when they could not be sent (too
    // many, or no buffer): the batches stay readable for this frame only.
    [[nodiscard]] bool Finish(platform::Direct3DDevice9& device);
    // The batches must be walked again (the landscapes or their use changed).
    void Forget() { held_ = false; }
    // Drops the buffer as well (device lost, or no landscape left).
    void Release();

    std::span<const Batch> Batches() const { return batches_; }
    std::span<const LandscapeVertex> Vertices() const { return vertices_; }
    const std::shared_ptr<platform::Direct3DVertexBuffer9>& Buffer() const { return buffer_; }

private:
    bool MakeRoom(platform::Direct3DDevice9& device);

    bool held_ = false;
    const void* landscape_ = nullptr;
    std::uint32_t revision_ = 0;
    LandscapeView view_;
    std::vector<LandscapeVertex> vertices_;
    std::vector<Batch> batches_;
    std::shared_ptr<platform::Direct3DVertexBuffer9> buffer_;
    std::size_t bufferVertices_ = 0;
    // A refused buffer is not asked for again until the next release.
    bool refused_ = false;
};

}  // namespace client
