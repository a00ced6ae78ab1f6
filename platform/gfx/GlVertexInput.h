#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx/GlVertexLayout.h"

namespace platform {

// A GL buffer that takes the data of the user-pointer draws: appended behind
// what earlier draws used, and given fresh storage when full, so the draw
// never waits for the ones before it.
class GlStreamBuffer {
public:
    GlStreamBuffer() = default;
    ~GlStreamBuffer();
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

    // `target` is GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; the buffer stays bound to it.
    // It starts small and doubles at each wrap up to `capacity` (more when one append needs it).
    void Create(std::uint32_t target, std::size_t capacity);
    // Returns the byte offset the data now starts at.
    std::size_t Append(const void* data, std::size_t bytes);
    std::uint32_t name() const { return name_; }
    // The size of the current buffer (tests).
    std::size_t capacity() const { return capacity_; }

    // What a new buffer holds before its first wrap.
    static constexpr std::size_t kFirstCapacity = 64u << 10;

private:
    std::uint32_t target_ = 0;
    std::uint32_t name_ = 0;
    std::size_t capacity_ = 0;
    std::size_t limit_ = 0;
    std::size_t used_ = 0;
};

// The one vertex array of the device: its attributes point into a vertex
// buffer as a flexible vertex format lays the vertices out.
class GlVertexInput {
public:
    GlVertexInput() = default;
    ~GlVertexInput();
    GlVertexInput(const GlVertexInput&) = delete;
    GlVertexInput& operator=(const GlVertexInput&) = delete;

    void Create();
    // Forgets what the attributes point at (a buffer name may have been reused).
    void Invalidate() { bound_ = false; }
    void Bind(std::uint32_t buffer, std::size_t offset, std::uint32_t stride, const GlVertexLayout& layout);
    // The element binding is part of the vertex array, so index uploads change it: always sent.
    void BindIndices(std::uint32_t buffer);

    GlStreamBuffer& vertexStream() { return vertexStream_; }
    GlStreamBuffer& indexStream() { return indexStream_; }

private:
    std::uint32_t vertexArray_ = 0;
    GlStreamBuffer vertexStream_;
    GlStreamBuffer indexStream_;
    bool bound_ = false;
    std::uint32_t buffer_ = 0;
    std::size_t offset_ = 0;
    std::uint32_t stride_ = 0;
    GlVertexLayout layout_;
};

}  // namespace platform
