// Vertex input and the draw calls of the GL device.

#include <epoxy/gl.h>

#include <cstring>
#include <iterator>
#include <string>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/GlDevice.h"

namespace platform {

namespace {

// More user-pointer data than one draw may hand over; larger counts are garbage.
constexpr std::uint64_t kMaxUserBytes = 64u << 20;

// The return after the switch serves triangle lists and also values outside the enum. Draws get
// here only after CheckDrawCommon has refused types without a vertex count.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST:
            return GL_POINTS;
        case D3DPT_LINELIST:
            return GL_LINES;
        case D3DPT_LINESTRIP:
            return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP:
            return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN:
            return GL_TRIANGLE_FAN;
        case D3DPT_TRIANGLELIST:
            break;
    }
    return GL_TRIANGLES;
}

// True when every index of the extent names a vertex in [minVertex, minVertex + numVertices).
bool InRange(const GlIndexExtent& extent, std::uint32_t minVertex, std::uint32_t numVertices) {
    // An extent whose lowest is above its highest names no vertex and passes. Otherwise the
    // subtraction comes after the lower bound is checked, so it cannot go below zero, and it
    // avoids minVertex + numVertices, which could wrap. With minVertex 10 and numVertices 5, a
    // highest index of 14 gives 4 and passes, while 15 gives 5 and fails.
    return extent.lowest > extent.highest ||
           (extent.lowest >= minVertex && extent.highest - minVertex < numVertices);
}

// With an index buffer bound, GL takes a byte offset into it through a pointer parameter, so this
// value is an offset in disguise and must not be dereferenced.
const void* At(std::size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

// An indexed draw with the extent its indices were checked against: given the
// range, the driver shades the vertices it names once each, in order, rather
// than looking every index up in a small cache of shaded vertices.
void DrawIndexedRange(GLenum mode, const GlIndexExtent& extent, std::uint64_t count, std::size_t indexSize,
                      std::size_t offset, std::int32_t baseVertex) {
    const GLenum type = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // GL rejects a range whose end lies below its start, so an empty extent has to go through the
    // call that takes no range.
    if (extent.lowest > extent.highest) {
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), type, At(offset), baseVertex);
        return;
    }
    glDrawRangeElementsBaseVertex(mode, extent.lowest, extent.highest, static_cast<GLsizei>(count), type,
                                  At(offset), baseVertex);
}

}  // namespace

HRESULT GlDevice::SetFVF(std::uint32_t fvf) {
    auto entry = core_->Enter(CallClass::Any, "SetFVF");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // The unknown bits themselves become the log context, so the log shows which ones were
    // refused.
    if (const std::uint32_t unknown = UnknownFvfBits(fvf)) {
        return core_->Refuse(kGfxUnknownFlags, unknown, "SetFVF: unknown vertex-format bits");
    }
    const GlVertexLayout layout = DescribeFvf(fvf);
    // Zero passes although its layout need not be valid: it clears the format, and CheckDrawCommon
    // then refuses draws until another one is set.
    if (fvf != 0 && !layout.valid) {
        return core_->Refuse(kGfxInvalidArgument, fvf, "SetFVF: malformed vertex format");
    }
    // layout_ is derived from state_.fvf and must change along with it. Setting the same format
    // again marks nothing dirty, so the next draw does not choose a variant or upload uniforms on
    // its account.
    if (state_.fvf != fvf) {
        state_.fvf = fvf;
        layout_ = layout;
        MarkDirty(kGlDirtyVertex);
    }
    return D3D_OK;
}

HRESULT GlDevice::GetFVF(std::uint32_t& fvf) {
    auto entry = core_->Enter(CallClass::Any, "GetFVF");
    // A refused call leaves the caller's value untouched.
    if (!entry.Refused()) {
        fvf = state_.fvf;
    }
    return entry.refusal;
}

HRESULT GlDevice::SetVertexShader(std::shared_ptr<Direct3DVertexShader9> shader) {
    auto entry = core_->Enter(CallClass::Any, "SetVertexShader");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // This backend makes no shader objects, so any shader is someone else's.
    if (shader) {
        return core_->Refuse(kGfxForeignObject, 0, "SetVertexShader: not a shader of this device");
    }
    return D3D_OK;
}

HRESULT GlDevice::SetPixelShader(std::shared_ptr<Direct3DPixelShader9> shader) {
    auto entry = core_->Enter(CallClass::Any, "SetPixelShader");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (shader) {
        return core_->Refuse(kGfxForeignObject, 0, "SetPixelShader: not a shader of this device");
    }
    return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9> buffer,
                                  std::uint32_t offsetInBytes, std::uint32_t stride) {
    auto entry = core_->Enter(CallClass::Any, "SetStreamSource");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // A MaxStreamStride of 0 in the caps means no limit. The stream number is checked here because
    // it indexes streams_ below.
    if (stream >= streams_.size() || (caps_.MaxStreamStride != 0 && stride > caps_.MaxStreamStride)) {
        return core_->Refuse(kGfxInvalidArgument, stream, "SetStreamSource: bad stream or stride");
    }
    GlVertexBuffer* object = nullptr;
    if (buffer) {
        if (OwnGlObject(*core_, buffer.get(), "SetStreamSource") == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        object = dynamic_cast<GlVertexBuffer*>(buffer.get());
        // An offset equal to the buffer size is accepted here; the draw's own range check then
        // refuses it, since at least one vertex must fit behind it.
        if (object == nullptr || offsetInBytes > object->storage().bytes().size()) {
            return core_->Refuse(kGfxInvalidArgument, offsetInBytes,
                                 "SetStreamSource: offset beyond the buffer");
        }
    }
    // object is a plain pointer into what buffer owns, so the two are stored and replaced
    // together. A null buffer unbinds the stream by leaving object null, which the draws test.
    // Nothing is marked dirty because each draw reads the binding afresh.
    streams_[stream] = StreamBinding{std::move(buffer), object, offsetInBytes, stride};
    return D3D_OK;
}

HRESULT GlDevice::GetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9>& buffer,
                                  std::uint32_t& offsetInBytes, std::uint32_t& stride) {
    auto entry = core_->Enter(CallClass::Any, "GetStreamSource");
    // The reset comes before the refusal checks, so a failed call hands back an empty pointer
    // rather than whatever the caller had in it. The offset and stride stay as they were on
    // failure.
    buffer.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (stream >= streams_.size()) {
        return core_->Refuse(kGfxInvalidArgument, stream, "GetStreamSource: no such stream");
    }
    buffer = streams_[stream].buffer;
    offsetInBytes = streams_[stream].offset;
    stride = streams_[stream].stride;
    return D3D_OK;
}

HRESULT GlDevice::SetIndices(std::shared_ptr<Direct3DIndexBuffer9> indices) {
    auto entry = core_->Enter(CallClass::Any, "SetIndices");
    if (entry.Refused()) {
        return entry.refusal;
    }
    GlIndexBuffer* object = nullptr;
    if (indices) {
        if (OwnGlObject(*core_, indices.get(), "SetIndices") == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        object = dynamic_cast<GlIndexBuffer*>(indices.get());
        // The ownership check above does not settle the kind of object, so the cast has to confirm
        // that this is an index buffer.
        if (object == nullptr) {
            return core_->Refuse(kGfxForeignObject, indices->ResourceId(), "SetIndices: not an index buffer");
        }
    }
    // indexObject_ is the unowned, already cast view of indices_ and must change with it. Nothing
    // is stored until the checks have passed, so a refused call keeps the old binding.
    indices_ = std::move(indices);
    indexObject_ = object;
    return D3D_OK;
}

HRESULT GlDevice::GetIndices(std::shared_ptr<Direct3DIndexBuffer9>& indices) {
    auto entry = core_->Enter(CallClass::Any, "GetIndices");
    indices.reset();
    if (!entry.Refused()) {
        indices = indices_;
    }
    return entry.refusal;
}

// ---------------------------------------------------------------------------

HRESULT GlDevice::CheckDrawCommon(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount,
                                  const char* operation) {
    // Asking for the vertex count of a single primitive doubles as the type check: a zero answer
    // means the type is not known.
    if (PrimitiveVertexCount(type, 1) == 0) {
        return core_->Refuse(kGfxInvalidArgument, type, std::string(operation) + ": unknown primitive type");
    }
    // Here too a cap of 0 means no limit. Refusing a count of zero means the draws below can rely
    // on having at least one primitive.
    if (primitiveCount == 0 || (caps_.MaxPrimitiveCount != 0 && primitiveCount > caps_.MaxPrimitiveCount)) {
        return core_->Refuse(kGfxInvalidArgument, primitiveCount,
                             std::string(operation) + ": bad primitive count");
    }
    // Without a format there is no layout to bind vertices by, so a draw needs an earlier SetFVF
    // with a nonzero value.
    if (state_.fvf == 0) {
        return core_->Refuse(kGfxInvalidArgument, 0, std::string(operation) + ": no vertex format set");
    }
    return D3D_OK;
}

namespace {

// Render states draws leave out, each while it differs from its "off" value;
// their bits in GlDevice::unsupportedReported_ follow this order.
struct IgnoredRenderState {
    D3DRENDERSTATETYPE state;
    // The value at which the state has no effect, so that ignoring it changes nothing and needs no
    // report.
    std::uint32_t off;
    const char* what;
};
constexpr IgnoredRenderState kIgnoredRenderStates[] = {
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE, "draws ignore vertex blending"},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, 0, "draws ignore indexed vertex blending"},
    {D3DRS_CLIPPLANEENABLE, 0, "draws ignore user clip planes"},
    {D3DRS_POINTSPRITEENABLE, 0, "draws ignore point sprites"},
    {D3DRS_POINTSCALEENABLE, 0, "draws ignore point scaling"},
    {D3DRS_SRGBWRITEENABLE, 0, "draws ignore sRGB writes"},
};
// The first bit after those of the table: six entries use bits 0 to 5, so this is bit 6, or 64. It
// moves by itself when an entry is added, but the table must stay short enough for all bits to fit
// in 32.
constexpr std::uint32_t kPremodulateBit = 1u << std::size(kIgnoredRenderStates);

}  // namespace

void GlDevice::ReportUnsupportedStates() {
    std::uint32_t inUse = 0;
    for (std::size_t i = 0; i < std::size(kIgnoredRenderStates); ++i) {
        if (state_.render[kIgnoredRenderStates[i].state] != kIgnoredRenderStates[i].off) {
            inUse |= 1u << i;
        }
    }
    // Only active stages count: a PREMODULATE left in a stage that takes no part in the draw is
    // not reported.
    for (std::uint32_t stage = 0; stage < state_.ActiveStages(); ++stage) {
        if (state_.stage[stage][D3DTSS_COLOROP] == D3DTOP_PREMODULATE ||
            state_.stage[stage][D3DTSS_ALPHAOP] == D3DTOP_PREMODULATE) {
            inUse |= kPremodulateBit;
        }
    }
    // Each is said once in the device's life: a draw with one already said
    // builds no message (this runs whenever a render or stage state changed).
    const std::uint32_t fresh = inUse & ~unsupportedReported_;
    // For example, if inUse is binary 101 and 001 was already reported, fresh is 100 and only the
    // third state is logged.
    if (fresh == 0) {
        return;
    }
    unsupportedReported_ |= fresh;
    for (std::size_t i = 0; i < std::size(kIgnoredRenderStates); ++i) {
        if (fresh & (1u << i)) {
            core_->LogOnce(kGfxNotImplemented, kIgnoredRenderStates[i].state, kIgnoredRenderStates[i].what);
        }
    }
    if (fresh & kPremodulateBit) {
        core_->LogOnce(kGfxNotImplemented, D3DTOP_PREMODULATE, "draws treat PREMODULATE as SELECTARG1");
    }
}

void GlDevice::TextureFor(std::uint32_t stage, std::uint32_t& name, bool& cube) const {
    const GlTextureBase* object = textures_[stage].object;
    name = 0;
    cube = false;
    if (object != nullptr) {
        // The const_cast is needed because DefineAll and storage() are called on a non-const
        // object, although this method itself is const. DefineAll runs before the name is read for
        // binding.
        GlTextureStorage& storage = const_cast<GlTextureBase*>(object)->storage();
        storage.DefineAll();
        name = storage.name();
        cube = storage.faces() == 6;
    }
}

void GlDevice::BindTextures() {
    cubeStages_ = 0;
    for (std::uint32_t stage = 0; stage < kGlStageUnits; ++stage) {
        std::uint32_t name = 0;
        bool cube = false;
        TextureFor(stage, name, cube);
        // A flat texture goes to the first unit with the white cube on the second; a cube swaps
        // this round; an empty stage gets white on both.
        const std::uint32_t flat = cube || name == 0 ? whiteTexture_ : name;
        const std::uint32_t cubeName = cube && name != 0 ? name : whiteCube_;
        // boundNames_ mirrors what the units hold, flat units first and cube units from
        // kGlCubeUnitBase on. It spares GL calls only as long as each bind on these units is also
        // recorded here.
        if (boundNames_[stage] != flat) {
            glActiveTexture(GL_TEXTURE0 + stage);
            glBindTexture(GL_TEXTURE_2D, flat);
            boundNames_[stage] = flat;
        }
        if (boundNames_[kGlCubeUnitBase + stage] != cubeName) {
            glActiveTexture(GL_TEXTURE0 + kGlCubeUnitBase + stage);
            glBindTexture(GL_TEXTURE_CUBE_MAP, cubeName);
            boundNames_[kGlCubeUnitBase + stage] = cubeName;
        }
        if (cube && name != 0) {
            // Bit n stands for stage n, so cubes on stages 0 and 2 give 5.
            cubeStages_ |= 1u << stage;
        }
    }
}

// Picks the program for the current state. An unchanged key ends the search at once; otherwise the
// variant is looked up, or linked the first time its key appears, and the generic program steps in
// when it could not be linked.
void GlDevice::ChooseVariant() {
    const GlVariantKey key = GlFixedFunction::VariantKey(state_, layout_, cubeStages_);
    if (currentKey_ && key == *currentKey_) {
        return;
    }
    auto found = variants_.find(key);
    if (found == variants_.end()) {
        std::string error;
        std::unique_ptr<GlShader> made =
            GlShader::Create(error, GlFixedFunction::VariantConstants(key), core_->config().clipPositionsOut);
        if (!made) {
            // A failure is not fatal: made stays null and the draw goes on with the generic
            // program.
            core_->logger().Log(kGfxNotImplemented, 0, "fixed-function variant: " + error);
        } else {
            // boundProgram_ is moved to the new program here, even before it is known to be the
            // one drawn with. PrepareDraw calls BindProgram afterwards.
            boundProgram_ = made->program();
            ++core_->counters().fixedProgramsLinked;
        }
        // A null result is stored as well, so a variant that failed to link is not tried again, or
        // logged again, each time its key comes back.
        found = variants_.emplace(key, std::move(made)).first;
    }
    GlShader* next = found->second ? found->second.get() : GenericShader();
    currentKey_ = key;
    // Two keys can lead to the same program, for instance when both variants failed and the
    // generic one serves them. Then the uniforms in it still hold and only the real changes need
    // sending.
    if (next != current_) {
        current_ = next;
        // Each program keeps its own uniforms: the new one gets all of them.
        dirty_ = kGlDirtyAll;
    }
}

GlShader* GlDevice::GenericShader() {
    // Linked on first need, as it is wanted only when a variant fails. genericFailed_ remembers a
    // failure so that later draws do not repeat the link and its log entry; the method then
    // returns null.
    if (!shader_ && !genericFailed_) {
        std::string error;
        shader_ = GlShader::Create(error, {}, core_->config().clipPositionsOut);
        if (!shader_) {
            genericFailed_ = true;
            core_->logger().Log(kGfxNotImplemented, 0, "fixed-function program: " + error);
        } else {
            boundProgram_ = shader_->program();
            ++core_->counters().fixedProgramsLinked;
        }
    }
    return shader_.get();
}

HRESULT GlDevice::NoProgram(const char* operation) const {
    return core_->Refuse(kGfxNotImplemented, 0, std::string(operation) + ": no fixed-function program links");
}

// Brings GL up to date with the device state before a draw, sending only what is marked dirty. The
// order matters: textures are bound before the variant is chosen, because the key includes
// cubeStages_, and uniforms go last, into the chosen program. It returns false when no program can
// be had, and then keeps the dirty marks so that the next draw tries again.
bool GlDevice::PrepareDraw() {
    // A deleted GL name may since have been handed out again: forget what is bound.
    if (core_->namesDeleted() != namesDeletedSeen_) {
        namesDeletedSeen_ = core_->namesDeleted();
        input_.Invalidate();
        // This fill value stands for an unknown binding, so the comparisons in BindTextures fail
        // and each unit is bound anew. The dirty mark is needed too, since BindTextures would not
        // run without it.
        boundNames_.fill(0xFFFFFFFFu);
        MarkDirty(kGlDirtyTextures);
    }
    if (dirty_ & kGlDirtyRender) {
        raster_.Apply(state_.render, framebuffer_->depthBits());
    }
    if (dirty_ & (kGlDirtyRender | kGlDirtyStages)) {
        ReportUnsupportedStates();
    }
    if (dirty_ & kGlDirtyViewport) {
        const D3DVIEWPORT9& vp = state_.viewport;
        const auto targetHeight = static_cast<GLint>(framebuffer_->height());
        // Direct3D measures Y down from the top of the target, GL up from the bottom. In a target
        // 600 high, a viewport at Y 100 with height 200 starts at 600 - 300 = 300 for GL. The
        // result depends on the height of the framebuffer as well as on the viewport.
        glViewport(static_cast<GLint>(vp.X), targetHeight - static_cast<GLint>(vp.Y + vp.Height),
                   static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
        glDepthRange(vp.MinZ, vp.MaxZ);
    }
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        // Samplers have their own mask with one bit per stage, so a change to one stage does not
        // send the others again.
        if (samplersDirty_ & (1u << stage)) {
            samplers_.Apply(stage, state_.sampler[stage], core_->features());
        }
    }
    if (dirty_ & kGlDirtyTextures) {
        BindTextures();
    }
    if (activeEffect_ != nullptr) {
        // The effect's program draws: only the fix-ups of the fixed-function path are ours to send.
        const D3DVIEWPORT9& vp = state_.viewport;
        // Direct3D 9 puts pixel centres at whole coordinates, GL at halves. Clip space is 2 wide,
        // so half a pixel is 1/Width; the factor keeps the shift just under that. At width 640 it
        // is about 0.001538 against 0.0015625. Y is negated because it points up in clip space.
        constexpr float kShift = 63.0f / 64.0f;
        // glUniform writes to the program in use, and this branch binds none, so the effect's
        // program must already be in use when a draw arrives.
        glUniform2f(activeEffect_->pixelOffset, kShift / static_cast<float>(vp.Width),
                    -kShift / static_cast<float>(vp.Height));
        // Direct3D's clip depth runs from 0 to w, GL's default from -w to w. The flag tells the
        // program whether the context has clip control for the former.
        glUniform1i(activeEffect_->zeroToOneDepth, core_->features().clipControl ? 1 : 0);
    } else {
        // These are the marks that can alter the variant key. Textures are among them because a
        // stage may have changed between flat and cube. A viewport change alone keeps the program
        // and only sends uniforms.
        if (current_ == nullptr ||
            (dirty_ & (kGlDirtyRender | kGlDirtyStages | kGlDirtyVertex | kGlDirtyTextures))) {
            ChooseVariant();
        }
        if (current_ == nullptr) {
            return false;
        }
        BindProgram(current_->program());
        // ChooseVariant may have set all the bits when it changed program, so dirty_ has to be
        // read after it, not before.
        if (dirty_ != 0) {
            fixedFunction_.Upload(*current_, state_, layout_, cubeStages_, core_->features().clipControl,
                                  dirty_);
        }
    }
    dirty_ = 0;
    samplersDirty_ = 0;
    return true;
}

namespace {

// Collects what all four draws report. The indexed draws add their index fields to the result
// themselves.
GlDrawSeen Seen(std::uint32_t mode, std::int32_t first, std::uint32_t vertexCount,
                const std::uint8_t* vertices, std::uint32_t stride) {
    GlDrawSeen seen;
    seen.mode = mode;
    seen.first = first;
    seen.vertexCount = vertexCount;
    seen.vertices = vertices;
    seen.stride = stride;
    return seen;
}

}  // namespace

// Adds the parts that come from the device rather than the call. Callers must check that
// drawObserver_ is set, and must call this after PrepareDraw so that boundNames_ is current. The
// texture is that of the flat unit of stage 0, so a cube or an empty stage shows up as the white
// texture.
void GlDevice::Show(GlDrawSeen seen) const {
    seen.layout = layout_;
    seen.texture = boundNames_[0];
    drawObserver_(seen);
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex,
                                std::uint32_t primitiveCount) {
    auto entry = core_->Enter(CallClass::Draw, "DrawPrimitive");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const HRESULT result = CheckDrawCommon(type, primitiveCount, "DrawPrimitive"); FAILED(result)) {
        return result;
    }
    const StreamBinding& stream = streams_[0];
    if (stream.object == nullptr || stream.stride == 0) {
        return core_->Refuse(kGfxInvalidArgument, 0, "DrawPrimitive: no vertex buffer on stream 0");
    }
    const std::uint64_t vertices = PrimitiveVertexCount(type, primitiveCount);
    // Widened to 64 bits so that startVertex plus the count does not wrap at 32. With offset 16,
    // startVertex 4, stride 24 and two listed triangles, the draw needs 16 + (4 + 6) * 24 = 256
    // bytes.
    const std::uint64_t end = stream.offset + (std::uint64_t{startVertex} + vertices) * stream.stride;
    // A stride below the layout size would make the last vertex read past the range just computed,
    // so it is refused together with a range that is too long.
    if (stream.stride < layout_.size || end > stream.object->storage().bytes().size()) {
        return core_->Refuse(kGfxInvalidArgument, startVertex, "DrawPrimitive: vertices beyond the buffer");
    }
    // Tested after the checks, so a dropped draw still reports bad arguments and succeeds only
    // where a real one would have been let through.
    if (entry.dropped) {
        return D3D_OK;
    }
    if (!PrepareDraw()) {
        return NoProgram("DrawPrimitive");
    }
    core_->counters().vertexBytesDrawn += vertices * stream.stride;
    // Must follow PrepareDraw, which may invalidate input_ and would then undo a binding made
    // earlier.
    input_.Bind(stream.object->storage().name(), stream.offset, stream.stride, layout_);
    if (drawObserver_) {
        // The observer gets the buffer's bytes in system memory, already moved on to the first
        // vertex drawn, so it need not apply the offset or startVertex.
        Show(Seen(PrimitiveMode(type), static_cast<std::int32_t>(startVertex),
                  static_cast<std::uint32_t>(vertices),
                  stream.object->storage().bytes().data() + stream.offset +
                      std::size_t{startVertex} * stream.stride,
                  stream.stride));
    }
    // Only the stream offset went into the binding, so startVertex is still to be applied here.
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
    return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                       std::uint32_t minVertexIndex, std::uint32_t numVertices,
                                       std::uint32_t startIndex, std::uint32_t primitiveCount) {
    auto entry = core_->Enter(CallClass::Draw, "DrawIndexedPrimitive");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const HRESULT result = CheckDrawCommon(type, primitiveCount, "DrawIndexedPrimitive");
        FAILED(result)) {
        return result;
    }
    const StreamBinding& stream = streams_[0];
    const auto refuse = [&](std::uint32_t context, const char* message) {
        return core_->Refuse(kGfxInvalidArgument, context, message);
    };
    if (stream.object == nullptr || stream.stride == 0 || indexObject_ == nullptr) {
        return refuse(0, "DrawIndexedPrimitive: no vertex buffer on stream 0 or no index buffer");
    }
    const std::uint64_t indexCount = PrimitiveVertexCount(type, primitiveCount);
    const std::size_t indexSize = indexObject_->format() == D3DFMT_INDEX32 ? 4 : 2;
    const std::vector<std::uint8_t>& indexBytes = indexObject_->storage().bytes();
    // Each index takes 2 or 4 bytes: 36 indices from startIndex 6 at 2 bytes need (6 + 36) * 2 =
    // 84 bytes in the buffer.
    if ((std::uint64_t{startIndex} + indexCount) * indexSize > indexBytes.size()) {
        return refuse(startIndex, "DrawIndexedPrimitive: indices beyond the index buffer");
    }
    // The vertices the indices may name, counted from the start of the stream.
    const std::int64_t first = std::int64_t{baseVertexIndex} + minVertexIndex;
    // Signed arithmetic, because baseVertexIndex may be negative. Base -10 with minVertexIndex 10
    // is fine and gives first 0. Base 100, minVertexIndex 5, 20 vertices, stride 32 and no offset
    // give first 105 and end 125 * 32 = 4000.
    const std::int64_t end = static_cast<std::int64_t>(stream.offset) +
                             (first + static_cast<std::int64_t>(numVertices)) * stream.stride;
    if (numVertices == 0 || first < 0 || stream.stride < layout_.size ||
        end > static_cast<std::int64_t>(stream.object->storage().bytes().size())) {
        return refuse(numVertices, "DrawIndexedPrimitive: vertex range beyond the buffer");
    }
    // GL would read whatever memory a stray index points at: every index is
    // checked (its extent is read again only after the buffer was written).
    const GlIndexExtent extent = indexObject_->Extent(startIndex, static_cast<std::uint32_t>(indexCount));
    // The extent holds the indices as stored, before baseVertexIndex is added, so it is compared
    // with minVertexIndex and not with first. Together with the range check above, this keeps each
    // vertex fetched inside the buffer.
    if (!InRange(extent, minVertexIndex, numVertices)) {
        return refuse(minVertexIndex, "DrawIndexedPrimitive: an index outside the declared vertex range");
    }
    if (entry.dropped) {
        return D3D_OK;
    }
    if (!PrepareDraw()) {
        return NoProgram("DrawIndexedPrimitive");
    }
    // Counts the declared vertex range, not the indices, so a vertex used by several triangles is
    // counted once.
    core_->counters().vertexBytesDrawn += std::uint64_t{numVertices} * stream.stride;
    input_.Bind(stream.object->storage().name(), stream.offset, stream.stride, layout_);
    input_.BindIndices(indexObject_->storage().name());
    if (drawObserver_) {
        GlDrawSeen seen = Seen(PrimitiveMode(type), static_cast<std::int32_t>(first), numVertices,
                               stream.object->storage().bytes().data() + stream.offset +
                                   static_cast<std::size_t>(first) * stream.stride,
                               stream.stride);
        seen.indices = indexBytes.data() + std::size_t{startIndex} * indexSize;
        seen.indexSize = static_cast<std::uint32_t>(indexSize);
        seen.indexCount = static_cast<std::uint32_t>(indexCount);
        // The vertices pointer starts at first, which already includes minVertexIndex. The
        // observer therefore finds index i at vertex i - indexBase: with minVertexIndex 5, index 7
        // is the third vertex.
        seen.indexBase = minVertexIndex;
        Show(seen);
    }
    // GL adds baseVertexIndex to each index after fetching it, so neither the index data nor the
    // extent is adjusted. The start is passed in bytes.
    DrawIndexedRange(PrimitiveMode(type), extent, indexCount, indexSize, std::size_t{startIndex} * indexSize,
                     baseVertexIndex);
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertexData,
                                  std::uint32_t vertexStride) {
    auto entry = core_->Enter(CallClass::Draw, "DrawPrimitiveUP");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const HRESULT result = CheckDrawCommon(type, primitiveCount, "DrawPrimitiveUP"); FAILED(result)) {
        return result;
    }
    const std::uint64_t vertices = PrimitiveVertexCount(type, primitiveCount);
    const std::uint64_t bytes = vertices * vertexStride;
    // The caller's array carries no length, so it cannot be checked: vertexData must hold the full
    // count times the stride. The upper limit applies to the copy made below.
    if (vertexData == nullptr || vertexStride < layout_.size || bytes > kMaxUserBytes) {
        return core_->Refuse(kGfxInvalidArgument, vertexStride,
                             "DrawPrimitiveUP: no data, bad stride or too much");
    }
    if (!entry.dropped) {
        if (!PrepareDraw()) {
            // Stream 0 is cleared here as well, so the call has the same effect on the bindings
            // whether or not a program links. The refusals above come earlier and leave the
            // binding alone.
            streams_[0] = StreamBinding{};
            return NoProgram("DrawPrimitiveUP");
        }
        // The data is copied into the streaming buffer, and the offset where it landed goes into
        // the binding. That is why the draw itself starts at vertex 0.
        const std::size_t offset = input_.vertexStream().Append(vertexData, static_cast<std::size_t>(bytes));
        input_.Bind(input_.vertexStream().name(), offset, vertexStride, layout_);
        if (drawObserver_) {
            Show(Seen(PrimitiveMode(type), 0, static_cast<std::uint32_t>(vertices),
                      static_cast<const std::uint8_t*>(vertexData), vertexStride));
        }
        glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(vertices));
    }
    // As in Direct3D 9, the user-pointer draw leaves stream 0 unbound.
    streams_[0] = StreamBinding{};
    return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minVertexIndex,
                                         std::uint32_t numVertices, std::uint32_t primitiveCount,
                                         const void* indexData, D3DFORMAT indexFormat, const void* vertexData,
                                         std::uint32_t vertexStride) {
    auto entry = core_->Enter(CallClass::Draw, "DrawIndexedPrimitiveUP");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const HRESULT result = CheckDrawCommon(type, primitiveCount, "DrawIndexedPrimitiveUP");
        FAILED(result)) {
        return result;
    }
    const auto refuse = [&](std::uint32_t context, const char* message) {
        return core_->Refuse(kGfxInvalidArgument, context, message);
    };
    // vertexData points at vertex 0, not at minVertexIndex, so the leading vertices count too and
    // are uploaded with the rest. With minVertexIndex 4, 8 vertices and stride 20 that is 240
    // bytes. The indices can then be used unchanged.
    const std::uint64_t vertexBytes = (std::uint64_t{minVertexIndex} + numVertices) * vertexStride;
    if (indexData == nullptr || vertexData == nullptr || numVertices == 0 || vertexStride < layout_.size ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) || vertexBytes > kMaxUserBytes) {
        return refuse(indexFormat, "DrawIndexedPrimitiveUP: missing data, bad stride or index format");
    }
    const std::uint64_t indexCount = PrimitiveVertexCount(type, primitiveCount);
    const std::size_t indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // Reads the caller's indices on each call, as there is no buffer object to keep the extent.
    // indexData must hold indexCount entries of the given format.
    const GlIndexExtent extent =
        ReadIndexExtent(static_cast<const std::uint8_t*>(indexData), indexFormat, indexCount);
    if (!InRange(extent, minVertexIndex, numVertices)) {
        return refuse(minVertexIndex, "DrawIndexedPrimitiveUP: an index outside the declared vertex range");
    }
    if (!entry.dropped) {
        if (!PrepareDraw()) {
            streams_[0] = StreamBinding{};
            return NoProgram("DrawIndexedPrimitiveUP");
        }
        const std::size_t vertexOffset =
            input_.vertexStream().Append(vertexData, static_cast<std::size_t>(vertexBytes));
        input_.Bind(input_.vertexStream().name(), vertexOffset, vertexStride, layout_);
        const std::size_t indexOffset =
            input_.indexStream().Append(indexData, static_cast<std::size_t>(indexCount * indexSize));
        input_.BindIndices(input_.indexStream().name());
        if (drawObserver_) {
            GlDrawSeen seen = Seen(
                PrimitiveMode(type), static_cast<std::int32_t>(minVertexIndex), numVertices,
                static_cast<const std::uint8_t*>(vertexData) + std::size_t{minVertexIndex} * vertexStride,
                vertexStride);
            seen.indices = static_cast<const std::uint8_t*>(indexData);
            seen.indexSize = static_cast<std::uint32_t>(indexSize);
            seen.indexCount = static_cast<std::uint32_t>(indexCount);
            seen.indexBase = minVertexIndex;
            Show(seen);
        }
        // The base vertex is 0 because the binding already starts at the copied vertex 0.
        DrawIndexedRange(PrimitiveMode(type), extent, indexCount, indexSize, indexOffset, 0);
    }
    // An indexed user-pointer draw leaves the index buffer unbound as well as stream 0, also when
    // the draw was dropped. indexObject_ has to be cleared with indices_, or it could outlive the
    // buffer it points to.
    streams_[0] = StreamBinding{};
    indices_.reset();
    indexObject_ = nullptr;
    return D3D_OK;
}

}  // namespace platform
