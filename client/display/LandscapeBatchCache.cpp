/*
 * Collects the triangles of one landscape walk in memory and uploads them to a vertex buffer that
 * later frames can draw from. A walk runs Begin, then Add per batch, then Finish; only a
 * successful Finish sets held_, which Holds needs besides a matching landscape, revision and view.
 */
#include "client/display/LandscapeBatchCache.h"

#include <algorithm>
#include <cstring>

#include "client/display/DisplayLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using platform::FAILED;

void LandscapeBatchCache::Begin(const void* landscape, std::uint32_t revision, const LandscapeView& view) {
    held_ = false;
    landscape_ = landscape;
    revision_ = revision;
    view_ = view;
    vertices_.clear();
    batches_.clear();
}

void LandscapeBatchCache::Add(std::uint32_t materialId, const LandscapeVertex* vertices,
                              std::uint32_t triangleCount) {
    if (vertices == nullptr || triangleCount == 0) {
        return;
    }
    const std::size_t count = std::size_t{triangleCount} * 3u;
    // The start is taken before the append: batches of 2 and 5 triangles get firstVertex 0 and 6
    // and leave 21 vertices.
    batches_.push_back(Batch{materialId, static_cast<std::uint32_t>(vertices_.size()), triangleCount});
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

bool LandscapeBatchCache::Finish(platform::Direct3DDevice9& device) {
    // A walk that saw nothing is held too, without a buffer, so the same view need not be walked
    // again.
    if (vertices_.empty()) {
        held_ = true;
        return true;
    }
    if (!MakeRoom(device)) {
        return false;
    }
    const auto bytes = static_cast<std::uint32_t>(vertices_.size() * sizeof(LandscapeVertex));
    void* data = nullptr;
    // A fresh store: the frames still drawing the old batches are not waited for.
    if (FAILED(buffer_->Lock(0, bytes, &data, platform::D3DLOCK_DISCARD)) || data == nullptr) {
        return false;
    }
    std::memcpy(data, vertices_.data(), bytes);
    if (FAILED(buffer_->Unlock())) {
        return false;
    }
    held_ = true;
    return true;
}

bool LandscapeBatchCache::MakeRoom(platform::Direct3DDevice9& device) {
    const std::size_t needed = vertices_.size();
    if (needed > kMaxVertices || refused_) {
        return false;
    }
    if (buffer_ && bufferVertices_ >= needed) {
        return true;
    }
    buffer_.reset();
    bufferVertices_ = 0;
    // Half as much again, so that a view turning slowly does not make a buffer every frame.
    const std::size_t room = std::clamp(needed + needed / 2, kMinVertices, kMaxVertices);
    // A need of 1,000 vertices gives room for 3,000, and 4,000 gives 6,000. The upper clamp cannot
    // cut below the need, as larger walks were turned away above.
    const platform::HRESULT result =
        device.CreateVertexBuffer(static_cast<std::uint32_t>(room * sizeof(LandscapeVertex)),
                                  platform::D3DUSAGE_DYNAMIC | platform::D3DUSAGE_WRITEONLY,
                                  LandscapeVertex::kFvf, platform::D3DPOOL_DEFAULT, buffer_);
    if (FAILED(result) || !buffer_) {
        buffer_.reset();
        refused_ = true;
        return core::ClientMessageLog::Log(core::TheLog(), kLogLandscapeBuffer,
                                           static_cast<std::uint32_t>(result), "%s", "");
    }
    bufferVertices_ = room;
    return true;
}

// Default-pool buffers must be gone before a Direct3D 9 device can be reset. Clearing refused_
// lets MakeRoom try again after a failed creation; Begin leaves that flag alone.
void LandscapeBatchCache::Release() {
    held_ = false;
    buffer_.reset();
    bufferVertices_ = 0;
    refused_ = false;
}

}  // namespace client
