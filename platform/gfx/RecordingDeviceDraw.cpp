// Vertex input and the draw calls of the recording device.

#include <algorithm>
#include <cstring>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/RecordingDevice.h"

namespace platform {

// Works in the order that SetStreamSource and SetIndices also follow: guard refusal, argument
// checks, injected fault, state change. Each exit records the call, and fvf_ keeps its old value
// unless the last step is reached.
HRESULT RecordingDevice::SetFVF(std::uint32_t fvf) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetFVF");
    SetFVFCall call{fvf};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    if (const std::uint32_t unknown = UnknownFvfBits(fvf)) {
        return core_->Record(core_->Refuse(kGfxUnknownFlags, unknown, "SetFVF: unknown vertex-format bits"),
                             call);
    }
    // Zero is accepted and clears the format, after which CheckDrawCommon refuses draws until
    // another one is set. A non-zero format whose vertex size comes out as 0 is stopped here, so
    // the draws can compare strides with FvfVertexSize(fvf_).
    if (fvf != 0 && FvfVertexSize(fvf) == 0) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, fvf, "SetFVF: malformed vertex format"),
                             call);
    }
    // Faults are asked for only once the arguments have passed, so a refused call never reaches
    // TakeFault. Asking before the assignment means an injected failure leaves the device state as
    // it was.
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    fvf_ = fvf;
    return core_->Record(D3D_OK, call);
}

// When the guard refuses, fvf keeps the caller's value. entry.refusal is recorded on both paths,
// so it has to hold a success code whenever the entry is not refused.
HRESULT RecordingDevice::GetFVF(std::uint32_t& fvf) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetFVF");
    if (!entry.Refused()) {
        fvf = fvf_;
    }
    return core_->Record(entry.refusal, QueryCall{"GetFVF", 0, 0});
}

// Null is the only value that succeeds, and it changes no device state. The call record notes just
// whether a shader was passed.
HRESULT RecordingDevice::SetVertexShader(std::shared_ptr<Direct3DVertexShader9> shader) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetVertexShader");
    SetVertexShaderCall call{shader != nullptr};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // This backend makes no shader objects, so any shader is someone else's.
    if (shader) {
        return core_->Record(
            core_->Refuse(kGfxForeignObject, 0, "SetVertexShader: not a shader of this device"), call);
    }
    return core_->Record(D3D_OK, call);
}

// Follows the same rule as SetVertexShader: null succeeds without touching any state, and a real
// shader is refused once the guard has let the call in.
HRESULT RecordingDevice::SetPixelShader(std::shared_ptr<Direct3DPixelShader9> shader) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetPixelShader");
    SetPixelShaderCall call{shader != nullptr};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    if (shader) {
        return core_->Record(
            core_->Refuse(kGfxForeignObject, 0, "SetPixelShader: not a shader of this device"), call);
    }
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::SetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9> buffer,
                                         std::uint32_t offsetInBytes, std::uint32_t stride) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetStreamSource");
    // The id is read now because buffer is moved into the binding further down. A null buffer is
    // recorded as id 0.
    SetStreamSourceCall call{stream, buffer ? buffer->ResourceId() : 0, offsetInBytes, stride};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // The stream number must be checked before streams_[stream] is written below, as that access
    // has no check of its own. A MaxStreamStride of 0 in the caps means that no stride limit
    // applies.
    if (stream >= streams_.size() || (caps_.MaxStreamStride != 0 && stride > caps_.MaxStreamStride)) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, stream, "SetStreamSource: bad stream or stride"), call);
    }
    // Stays null when buffer is null, which unbinds the stream: the draws test this pointer to see
    // whether stream 0 has a buffer.
    RecordingVertexBuffer* object = nullptr;
    if (buffer) {
        // Ownership is settled before the cast, so only an object that OwnObject accepted is
        // treated as a RecordingVertexBuffer.
        if (OwnObject(*core_, buffer.get(), "SetStreamSource") == nullptr) {
            return core_->Record(D3DERR_INVALIDCALL, call);
        }
        object = dynamic_cast<RecordingVertexBuffer*>(buffer.get());
        // An offset equal to the buffer size still passes, for example 64 in a 64-byte buffer. It
        // leaves no room for a vertex, so a later draw from that stream fails its own range check.
        if (offsetInBytes > object->bytes().size()) {
            return core_->Record(core_->Refuse(kGfxInvalidArgument, offsetInBytes,
                                               "SetStreamSource: offset beyond the buffer"),
                                 call);
        }
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // The shared pointer and the raw object pointer are stored side by side, so the buffer lives
    // at least as long as the raw pointer is in the binding. Offset and stride are replaced along
    // with them, even when the stream is being unbound.
    streams_[stream] = StreamBinding{std::move(buffer), object, offsetInBytes, stride};
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9>& buffer,
                                         std::uint32_t& offsetInBytes, std::uint32_t& stride) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetStreamSource");
    QueryCall call{"GetStreamSource", stream, 0};
    // Cleared before the checks, so a failing call never hands back a stale buffer. The offset and
    // stride are written only on success.
    buffer.reset();
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    if (stream >= streams_.size()) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, stream, "GetStreamSource: no such stream"),
                             call);
    }
    buffer = streams_[stream].buffer;
    offsetInBytes = streams_[stream].offset;
    stride = streams_[stream].stride;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::SetIndices(std::shared_ptr<Direct3DIndexBuffer9> indices) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetIndices");
    SetIndicesCall call{indices ? indices->ResourceId() : 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    RecordingIndexBuffer* object = nullptr;
    if (indices) {
        if (OwnObject(*core_, indices.get(), "SetIndices") == nullptr) {
            return core_->Record(D3DERR_INVALIDCALL, call);
        }
        object = dynamic_cast<RecordingIndexBuffer*>(indices.get());
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // These two members must change together: indices_ keeps the buffer alive and indexObject_ is
    // the typed pointer the draws read. Null input clears both.
    indices_ = std::move(indices);
    indexObject_ = object;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetIndices(std::shared_ptr<Direct3DIndexBuffer9>& indices) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetIndices");
    // As in GetStreamSource, the caller's pointer is cleared even when the guard refuses the call.
    indices.reset();
    if (!entry.Refused()) {
        indices = indices_;
    }
    return core_->Record(entry.refusal, QueryCall{"GetIndices", 0, 0});
}

// ---------------------------------------------------------------------------

HRESULT RecordingDevice::CheckDrawCommon(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount,
                                         const char* operation) {
    // The vertex count of a single primitive doubles as the type check: a type that yields 0 is
    // unknown. Later calls to PrimitiveVertexCount in the draws rely on this having passed.
    if (PrimitiveVertexCount(type, 1) == 0) {
        return core_->Refuse(kGfxInvalidArgument, type, std::string(operation) + ": unknown primitive type");
    }
    // An empty draw is an error here and not a silent success. A MaxPrimitiveCount of 0 sets no
    // upper limit.
    if (primitiveCount == 0 || (caps_.MaxPrimitiveCount != 0 && primitiveCount > caps_.MaxPrimitiveCount)) {
        return core_->Refuse(kGfxInvalidArgument, primitiveCount,
                             std::string(operation) + ": bad primitive count");
    }
    // Must be settled before the draws compare their stride with FvfVertexSize(fvf_), which needs
    // a format to measure.
    if (fvf_ == 0) {
        return core_->Refuse(kGfxInvalidArgument, 0, std::string(operation) + ": no vertex format set");
    }
    return D3D_OK;
}

// Copies the state in force at the time of the draw into the call record, so later changes of
// format, textures or buffers do not alter what was logged. Callers run it after their last
// failure exit and before they unbind anything.
void RecordingDevice::FillSnapshot(DrawSnapshot& snapshot, const VertexSource& source,
                                   std::uint32_t firstVertex, std::uint64_t vertexCount, bool dropped) const {
    snapshot.dropped = dropped;
    snapshot.fvf = fvf_;
    snapshot.vertexBufferId = source.bufferId;
    snapshot.indexBufferId = indexObject_ != nullptr ? indexObject_->id() : 0;
    snapshot.stride = source.stride;
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        snapshot.textureIds[stage] = textures_[stage].id;
    }
    snapshot.firstVertex = firstVertex;
    // Vertex bytes are copied only when the configuration asks for them. source.bytes already
    // includes the stream offset, so begin counts from there: firstVertex 10, stride 24 and 3
    // vertices copy bytes 240 up to, but not including, 312. The range is not checked here; the
    // buffer draws must have compared it with the buffer size first.
    if (core_->backend().config().captureDrawData && source.bytes != nullptr) {
        const std::size_t begin = static_cast<std::size_t>(firstVertex) * source.stride;
        const std::size_t length = static_cast<std::size_t>(vertexCount) * source.stride;
        snapshot.vertices.assign(source.bytes + begin, source.bytes + begin + length);
    }
}

namespace {

// Indices of a draw widened to 32 bits; false when one points outside
// [minVertex, minVertex + numVertices).
bool ReadIndices(const std::uint8_t* data, D3DFORMAT format, std::uint64_t count, std::uint32_t minVertex,
                 std::uint32_t numVertices, std::vector<std::uint32_t>& out) {
    // Any format other than D3DFMT_INDEX32 is read as 16-bit, so callers have to settle the format
    // beforehand.
    const std::size_t size = format == D3DFMT_INDEX32 ? 4 : 2;
    out.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint32_t index = 0;
        // index starts at zero on each turn because a 16-bit copy fills only two of its bytes,
        // which are the low ones on a little-endian machine. Using memcpy also means data need not
        // be aligned.
        std::memcpy(&index, data + i * size, size);
        // Comparing with minVertex first keeps the subtraction from wrapping, and subtracting
        // avoids the sum minVertex + numVertices, which could overflow 32 bits. With minVertex 4
        // and numVertices 3, the indices 4, 5 and 6 pass, while 7 gives 3 >= 3 and fails. On
        // failure out is only partly filled, and the callers drop it.
        if (index < minVertex || index - minVertex >= numVertices) {
            return false;
        }
        out[i] = index;
    }
    return true;
}

}  // namespace

// Nothing is rendered: a draw that passes the checks is logged together with a snapshot of its
// inputs. Vertices are taken from stream 0 alone.
HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex,
                                       std::uint32_t primitiveCount) {
    auto entry = core_->guard().Enter(CallClass::Draw, "DrawPrimitive");
    DrawPrimitiveCall call{type, startVertex, primitiveCount, {}};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, std::move(call));
    }
    if (const HRESULT result = CheckDrawCommon(type, primitiveCount, "DrawPrimitive"); FAILED(result)) {
        return core_->Record(result, std::move(call));
    }
    const StreamBinding& stream = streams_[0];
    if (stream.object == nullptr || stream.stride == 0) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, 0, "DrawPrimitive: no vertex buffer on stream 0"),
            std::move(call));
    }
    const std::uint64_t vertices = PrimitiveVertexCount(type, primitiveCount);
    const std::vector<std::uint8_t>& bytes = stream.object->bytes();
    // The sum is widened to 64 bits, as a large startVertex would wrap in 32. Offset 16,
    // startVertex 2 and 3 vertices of stride 20 give 16 + 5 * 20 = 116, so the buffer must hold at
    // least 116 bytes. The last vertex counts with its full stride, even if the format is shorter
    // than that.
    const std::uint64_t end = stream.offset + (std::uint64_t{startVertex} + vertices) * stream.stride;
    if (stream.stride < FvfVertexSize(fvf_) || end > bytes.size()) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, startVertex, "DrawPrimitive: vertices beyond the buffer"),
            std::move(call));
    }
    // The snapshot in call is still empty at this point, so a faulted draw is logged with its
    // arguments but no captured state.
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, std::move(call));
    }
    // The range check above has shown that the offset lies inside the buffer, so the remaining
    // size cannot go below zero.
    const VertexSource source{bytes.data() + stream.offset, bytes.size() - stream.offset, stream.stride,
                              stream.object->id()};
    // A dropped draw still returns D3D_OK; the flag in the snapshot is what tells it apart from
    // one that was carried out.
    FillSnapshot(call.drawn, source, startVertex, vertices, entry.dropped);
    return core_->Record(D3D_OK, std::move(call));
}

// The checks run from the bindings to the index buffer's size, then the declared vertex range,
// then the index values. ReadIndices does no bounds check on its input, so the size check has to
// come before it.
HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                              std::uint32_t minVertexIndex, std::uint32_t numVertices,
                                              std::uint32_t startIndex, std::uint32_t primitiveCount) {
    auto entry = core_->guard().Enter(CallClass::Draw, "DrawIndexedPrimitive");
    DrawIndexedPrimitiveCall call{
        type, baseVertexIndex, minVertexIndex, numVertices, startIndex, primitiveCount, {}};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, std::move(call));
    }
    if (const HRESULT result = CheckDrawCommon(type, primitiveCount, "DrawIndexedPrimitive");
        FAILED(result)) {
        return core_->Record(result, std::move(call));
    }
    const StreamBinding& stream = streams_[0];
    // Moves call into the log, so it may run only once and its result has to be returned straight
    // away.
    const auto refuse = [&](std::uint32_t context, const char* message) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, context, message), std::move(call));
    };
    if (stream.object == nullptr || stream.stride == 0 || indexObject_ == nullptr) {
        return refuse(0, "DrawIndexedPrimitive: no vertex buffer on stream 0 or no index buffer");
    }
    const std::uint64_t indexCount = PrimitiveVertexCount(type, primitiveCount);
    const std::size_t indexSize = indexObject_->format() == D3DFMT_INDEX32 ? 4 : 2;
    const std::vector<std::uint8_t>& indexBytes = indexObject_->bytes();
    // With startIndex 6 and 6 indices of 2 bytes each, the index buffer must hold (6 + 6) * 2 = 24
    // bytes.
    if ((std::uint64_t{startIndex} + indexCount) * indexSize > indexBytes.size()) {
        return refuse(startIndex, "DrawIndexedPrimitive: indices beyond the index buffer");
    }
    // The vertices the indices may name, counted from the start of the stream.
    const std::int64_t first = std::int64_t{baseVertexIndex} + minVertexIndex;
    const std::vector<std::uint8_t>& bytes = stream.object->bytes();
    const std::int64_t end = static_cast<std::int64_t>(stream.offset) + (first + numVertices) * stream.stride;
    // Together with ReadIndices this covers every vertex fetched: an index within the declared
    // range, plus baseVertexIndex, lands between first and first + numVertices, and that span is
    // known to fit the buffer.
    if (numVertices == 0 || first < 0 || stream.stride < FvfVertexSize(fvf_) ||
        end > static_cast<std::int64_t>(bytes.size())) {
        return refuse(numVertices, "DrawIndexedPrimitive: vertex range beyond the buffer");
    }
    std::vector<std::uint32_t> indices;
    if (!ReadIndices(indexBytes.data() + std::size_t{startIndex} * indexSize, indexObject_->format(),
                     indexCount, minVertexIndex, numVertices, indices)) {
        return refuse(minVertexIndex, "DrawIndexedPrimitive: an index outside the declared vertex range");
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, std::move(call));
    }
    const VertexSource source{bytes.data() + stream.offset, bytes.size() - stream.offset, stream.stride,
                              stream.object->id()};
    // first is not negative here and lies inside the buffer, so narrowing it to 32 bits keeps its
    // value.
    FillSnapshot(call.drawn, source, static_cast<std::uint32_t>(first), numVertices, entry.dropped);
    // The indices are stored as read, without baseVertexIndex, whereas the captured vertices begin
    // at first. Index i therefore belongs to captured vertex i - minVertexIndex.
    call.drawn.indices = std::move(indices);
    return core_->Record(D3D_OK, std::move(call));
}

// Only a pointer is given, so the length of the vertex data cannot be checked: the caller has to
// supply as many vertices as the primitives need, each vertexStride bytes apart.
HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount,
                                         const void* vertexData, std::uint32_t vertexStride) {
    auto entry = core_->guard().Enter(CallClass::Draw, "DrawPrimitiveUP");
    DrawPrimitiveUPCall call{type, primitiveCount, {}};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, std::move(call));
    }
    if (const HRESULT result = CheckDrawCommon(type, primitiveCount, "DrawPrimitiveUP"); FAILED(result)) {
        return core_->Record(result, std::move(call));
    }
    if (vertexData == nullptr || vertexStride < FvfVertexSize(fvf_)) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, vertexStride, "DrawPrimitiveUP: no data or bad stride"),
            std::move(call));
    }
    // Comes before stream 0 is unbound, so an injected failure leaves the binding in place.
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, std::move(call));
    }
    // The source size is worked out from the vertex count, and buffer id 0 stands for memory that
    // belongs to no buffer.
    const std::uint64_t vertices = PrimitiveVertexCount(type, primitiveCount);
    const VertexSource source{static_cast<const std::uint8_t*>(vertexData),
                              static_cast<std::size_t>(vertices * vertexStride), vertexStride, 0};
    FillSnapshot(call.drawn, source, 0, vertices, entry.dropped);
    // As in Direct3D 9, the user-pointer draw leaves stream 0 unbound.
    streams_[0] = StreamBinding{};
    return core_->Record(D3D_OK, std::move(call));
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minVertexIndex,
                                                std::uint32_t numVertices, std::uint32_t primitiveCount,
                                                const void* indexData, D3DFORMAT indexFormat,
                                                const void* vertexData, std::uint32_t vertexStride) {
    auto entry = core_->guard().Enter(CallClass::Draw, "DrawIndexedPrimitiveUP");
    DrawIndexedPrimitiveUPCall call{type, minVertexIndex, numVertices, primitiveCount, indexFormat, {}};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, std::move(call));
    }
    if (const HRESULT result = CheckDrawCommon(type, primitiveCount, "DrawIndexedPrimitiveUP");
        FAILED(result)) {
        return core_->Record(result, std::move(call));
    }
    const auto refuse = [&](std::uint32_t context, const char* message) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, context, message), std::move(call));
    };
    // The index format is tested here because ReadIndices would take an unknown one as 16-bit.
    // DrawIndexedPrimitive needs no such test, as CreateIndexBuffer admits only the two index
    // formats.
    if (indexData == nullptr || vertexData == nullptr || numVertices == 0 ||
        vertexStride < FvfVertexSize(fvf_) ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32)) {
        return refuse(indexFormat, "DrawIndexedPrimitiveUP: missing data, bad stride or index format");
    }
    const std::uint64_t indexCount = PrimitiveVertexCount(type, primitiveCount);
    std::vector<std::uint32_t> indices;
    if (!ReadIndices(static_cast<const std::uint8_t*>(indexData), indexFormat, indexCount, minVertexIndex,
                     numVertices, indices)) {
        return refuse(minVertexIndex, "DrawIndexedPrimitiveUP: an index outside the declared vertex range");
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, std::move(call));
    }
    // vertexData points at vertex 0, not at minVertexIndex. With minVertexIndex 4 and numVertices
    // 3 the source spans 7 vertices, and the snapshot copies the last 3 of them.
    const std::uint64_t vertexEnd = std::uint64_t{minVertexIndex} + numVertices;
    const VertexSource source{static_cast<const std::uint8_t*>(vertexData),
                              static_cast<std::size_t>(vertexEnd * vertexStride), vertexStride, 0};
    FillSnapshot(call.drawn, source, minVertexIndex, numVertices, entry.dropped);
    call.drawn.indices = std::move(indices);
    // This draw unbinds the index buffer as well as stream 0, and does so only after success is
    // certain. indexObject_ has to be cleared along with indices_, or it could point to a buffer
    // that is already gone.
    streams_[0] = StreamBinding{};
    indices_.reset();
    indexObject_ = nullptr;
    return core_->Record(D3D_OK, std::move(call));
}

}  // namespace platform
