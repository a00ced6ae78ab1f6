/*
 * Feeds vertex data to the fixed-function shader through one vertex array and two streaming
 * buffers. Create sets up the vertex array, both buffers and the constant attribute values, and
 * has to run before the rest. A user-pointer draw appends its data to a stream, then passes the
 * stream's name and the returned offset to Bind, which turns a GlVertexLayout into attribute
 * pointers. Bind remembers its last arguments and sends nothing when they repeat. No method binds
 * the vertex array again after Create, so all of them rely on it staying current.
 */
#include "platform/gfx/GlVertexInput.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform {

namespace {

// Attribute numbers of the fixed-function program.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kDiffuse = 2;
constexpr GLuint kSpecular = 3;
constexpr GLuint kPointSize = 4;
// Eight texture sets take 5 to 12, which is why the blend weights start at 13.
constexpr GLuint kTexture0 = 5;
constexpr GLuint kBlendWeights = 13;
constexpr GLuint kBlendIndices = 14;
// One more than the highest attribute number; it sizes the table in Bind and bounds the loop that
// enables and disables.
constexpr GLuint kAttributes = 15;

// Attribute offsets keep floats aligned.
constexpr std::size_t kStreamAlignment = 16;

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer.
const void* At(std::size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

}  // namespace

GlStreamBuffer::~GlStreamBuffer() {
    // A zero name means Create has not run, so no GL call is made.
    if (name_ != 0) {
        glDeleteBuffers(1, &name_);
    }
}

void GlStreamBuffer::Create(std::uint32_t target, std::size_t capacity) {
    target_ = target;
    limit_ = capacity;
    // The driver allocates and clears the whole store: a start-up that draws
    // little pays for little, a busy one grows it within a few wraps.
    capacity_ = std::min(capacity, kFirstCapacity);
    glGenBuffers(1, &name_);
    glBindBuffer(target_, name_);
    glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
}

std::size_t GlStreamBuffer::Append(const void* data, std::size_t bytes) {
    glBindBuffer(target_, name_);
    if (used_ + bytes > capacity_) {
        // Doubles up to the limit, but never shrinks and always fits this append. With 65,000 of
        // 65,536 bytes used, 1,000 more give 131,072. At the limit the size stays the same and
        // just the storage is renewed.
        capacity_ = std::max({capacity_, std::min(capacity_ * 2, limit_), bytes});
        // Earlier draws keep the old storage until they finish. The buffer name does not change,
        // so attribute pointers already set still refer to this buffer.
        glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
        used_ = 0;
    }
    const std::size_t offset = used_;
    glBufferSubData(target_, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    // Rounds the end up to the next multiple of 16, so 100 bytes at offset 0 leave 112 used. The
    // clamp matters when a large append set the capacity to its own unrounded size.
    used_ =
        std::min(capacity_, (offset + bytes + kStreamAlignment - 1) / kStreamAlignment * kStreamAlignment);
    return offset;
}

GlVertexInput::~GlVertexInput() {
    if (vertexArray_ != 0) {
        glDeleteVertexArrays(1, &vertexArray_);
    }
}

void GlVertexInput::Create() {
    glGenVertexArrays(1, &vertexArray_);
    // Comes before the streams are created, because binding the index buffer is recorded in the
    // current vertex array.
    glBindVertexArray(vertexArray_);
    vertexStream_.Create(GL_ARRAY_BUFFER, 4u << 20);
    indexStream_.Create(GL_ELEMENT_ARRAY_BUFFER, 1u << 20);
    // What a vertex without the part reads.
    glVertexAttrib4f(kNormal, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kDiffuse, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(kSpecular, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kBlendWeights, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kBlendIndices, 0.0f, 0.0f, 0.0f, 0.0f);
    for (GLuint set = 0; set < 8; ++set) {
        // The same values GL fills in for components an array leaves out, so a missing set reads
        // like a set of zeros.
        glVertexAttrib4f(kTexture0 + set, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void GlVertexInput::Bind(std::uint32_t buffer, std::size_t offset, std::uint32_t stride,
                         const GlVertexLayout& layout) {
    // Skipping is sound because each attribute pointer captured its buffer when it was set; a
    // later Append that rebinds GL_ARRAY_BUFFER does not move it.
    if (bound_ && buffer == buffer_ && offset == offset_ && stride == stride_ && layout == layout_) {
        return;
    }
    // Has to precede the pointer calls, which take whichever buffer is bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto s = static_cast<GLsizei>(stride);
    bool used[kAttributes] = {};
    // Adds the part's place in the vertex to the offset of the first vertex: a normal at 12 in
    // data starting at 112 is read from 124. An absent part stays unmarked and is disabled below.
    const auto floats = [&](GLuint attribute, std::int32_t part, GLint components) {
        if (part < 0 || components == 0) {
            return;
        }
        glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, s,
                              At(offset + static_cast<std::size_t>(part)));
        used[attribute] = true;
    };
    // Normalised, so byte 255 reads as 1.0; GL accepts GL_BGRA only with normalisation on.
    const auto colour = [&](GLuint attribute, std::int32_t part) {
        if (part < 0) {
            return;
        }
        // D3DCOLOR lies in memory as B, G, R, A.
        glVertexAttribPointer(attribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s,
                              At(offset + static_cast<std::size_t>(part)));
        used[attribute] = true;
    };
    floats(kPosition, 0, layout.positionComponents);
    floats(kNormal, layout.normal, 3);
    colour(kDiffuse, layout.diffuse);
    colour(kSpecular, layout.specular);
    floats(kPointSize, layout.pointSize, 1);
    floats(kBlendWeights, layout.blendWeights, layout.blendWeightCount);
    if (layout.blendIndices >= 0) {
        // D3DCOLOR indices reach the shader as colours (the shader swizzles
        // and scales them back); UBYTE4 ones as their byte values.
        if (layout.blendIndicesColour) {
            colour(kBlendIndices, layout.blendIndices);
        } else {
            glVertexAttribPointer(kBlendIndices, 4, GL_UNSIGNED_BYTE, GL_FALSE, s,
                                  At(offset + static_cast<std::size_t>(layout.blendIndices)));
            used[kBlendIndices] = true;
        }
    }
    for (std::uint32_t set = 0; set < layout.textureSets; ++set) {
        floats(kTexture0 + set, layout.texture[set], layout.textureComponents[set]);
    }
    // Enable flags persist in the vertex array, so parts left on by the previous layout must be
    // turned off. A disabled attribute reads its constant value instead.
    for (GLuint attribute = 0; attribute < kAttributes; ++attribute) {
        if (used[attribute]) {
            glEnableVertexAttribArray(attribute);
        } else {
            glDisableVertexAttribArray(attribute);
        }
    }
    if (layout.positionComponents == 0) {
        glVertexAttrib4f(kPosition, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    bound_ = true;
    buffer_ = buffer;
    offset_ = offset;
    stride_ = stride;
    layout_ = layout;
}

void GlVertexInput::BindIndices(std::uint32_t buffer) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

}  // namespace platform
