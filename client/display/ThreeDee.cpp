/*
 * Collects coloured world-space lines, triangles and table-driven shapes in two fixed vertex
 * arrays and hands them to the world batcher together. Start has to come first: it stores the
 * device and the batcher and builds the three render state blocks that Flush chooses from. The
 * line and triangle adds test started_, make room and then write their vertices, and a full queue
 * causes an opaque Flush on the spot. The counts are in vertices, not primitives, and return to
 * zero once a queue is handed over or the object is cleared or started.
 */
#include "client/display/ThreeDee.h"

#include "client/display/DrawLogCodes.h"
#include "client/display/TextureManager.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// The texture coordinates stay zero because stage 0 is disabled in the blocks these vertices are
// drawn with.
WorldVertex Point(const D3DXVECTOR3& p, std::uint32_t colour) {
    return WorldVertex{p.x, p.y, p.z, colour, 0.0f, 0.0f};
}

// Common base of the three blocks. Culling is off, so callers may give corners in either winding,
// and with lighting and stage 0 off the interpolated vertex colour is what gets drawn.
std::unique_ptr<RenderStateBlock> MakeThreeDeeBlock() {
    auto block = std::make_unique<RenderStateBlock>();
    block->SetCullMode(D3DCULL_NONE);
    block->WriteRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    block->SetShadeMode(D3DSHADE_GOURAUD);
    block->SetLighting(0);
    block->Stage(0).colorOp = D3DTOP_DISABLE;
    block->Stage(0).alphaOp = D3DTOP_DISABLE;
    return block;
}

std::uint32_t ChannelByte(float channel) {
    // Written as "not above" so that a NaN from a bad table gives 0.
    if (!(channel > 0.0f)) {
        return 0;
    }
    if (channel >= 1.0f) {
        return 255;
    }
    // Adding a half rounds to the nearest byte: 0.25 gives 63.75 + 0.5 = 64.25, which truncates to
    // 64.
    return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
}

// Works out the ARGB colour of one record. Alpha comes from the record's flags alone, so the alpha
// byte of the call's colour has no effect.
std::uint32_t ShapeColour(const ThreeDeeShapeRecord& record, std::uint32_t colour) {
    float red = record.red;
    float green = record.green;
    float blue = record.blue;
    if ((record.flags & ThreeDeeShapeRecord::kTinted) != 0) {
        red = static_cast<float>((colour >> 16) & 0xFF) / 255.0f * record.tint;
        green = static_cast<float>((colour >> 8) & 0xFF) / 255.0f * record.tint;
        blue = static_cast<float>(colour & 0xFF) / 255.0f * record.tint;
    }
    const float alpha = (record.flags & ThreeDeeShapeRecord::kTranslucent) != 0 ? 0.25f : 1.0f;
    return ChannelByte(alpha) << 24 | ChannelByte(red) << 16 | ChannelByte(green) << 8 | ChannelByte(blue);
}

}  // namespace

// Drops the queued vertices too, which Release alone does not do.
void ThreeDee::Clear() {
    started_ = false;
    Release();
    triangleCount_ = 0;
    lineCount_ = 0;
}

bool ThreeDee::Start(Direct3DDevice9& device, WorldBatcher& batcher) {
    device_ = &device;
    batcher_ = &batcher;
    opaqueBlock_ = MakeThreeDeeBlock();

    additiveBlock_ = MakeThreeDeeBlock();
    additiveBlock_->WriteRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    additiveBlock_->SetAlphaBlendEnable(1);
    // The source is added in full and the target scaled by one minus the source alpha: alpha 0
    // adds purely, alpha 255 replaces the target.
    additiveBlock_->SetSrcBlend(D3DBLEND_ONE);
    additiveBlock_->SetDestBlend(D3DBLEND_INVSRCALPHA);

    blendedBlock_ = MakeThreeDeeBlock();
    blendedBlock_->WriteRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    blendedBlock_->SetAlphaBlendEnable(1);
    // Here the colour is weighted by its own alpha, so vertex colours must not be premultiplied.
    blendedBlock_->SetSrcBlend(D3DBLEND_SRCALPHA);
    blendedBlock_->SetDestBlend(D3DBLEND_INVSRCALPHA);

    triangleCount_ = 0;
    lineCount_ = 0;
    started_ = true;
    return true;
}

// Leaves the counts and the device and batcher pointers as they are; Flush refuses on started_
// before it would use them.
void ThreeDee::Release() {
    started_ = false;
    opaqueBlock_.reset();
    additiveBlock_.reset();
    blendedBlock_.reset();
}

// Lines add two vertices, so a count of 8186 still passes and becomes 8188, and the next line
// flushes first. A refused Flush leaves the count untouched, which is why the count is tested
// afterwards.
bool ThreeDee::MakeRoomForLine() {
    if (lineCount_ >= kLineLimit) {
        Flush(false, 0);
        if (lineCount_ != 0) {
            return core::ClientMessageLog::Log(core::TheLog(), kLogQueueVerticesRemain, 0,
                                               "line - vertices remain after pending render");
        }
    }
    return true;
}

// The count moves in threes: 8187 is below the limit and grows to 8190, within the 8192 slots, and
// the next call flushes. The name only labels the log entry.
bool ThreeDee::MakeRoomForTriangle(const char* name) {
    if (!started_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogQueueNotStarted, 0, "(%s)", name);
    }
    if (triangleCount_ >= kTriangleLimit) {
        Flush(false, 0);
        if (triangleCount_ != 0) {
            return core::ClientMessageLog::Log(core::TheLog(), kLogQueueVerticesRemain, 0,
                                               "tri - vertices remain after pending render");
        }
    }
    return true;
}

// Has no bounds check of its own; the caller must have left three free slots.
void ThreeDee::QueueTriangle(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c) {
    triangles_[triangleCount_++] = a;
    triangles_[triangleCount_++] = b;
    triangles_[triangleCount_++] = c;
}

bool ThreeDee::QueueLine(const char* name, const WorldVertex& a, const WorldVertex& b) {
    if (!started_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogQueueNotStarted, 0, "(%s)", name);
    }
    if (!MakeRoomForLine()) {
        return false;
    }
    lines_[lineCount_++] = a;
    lines_[lineCount_++] = b;
    return true;
}

bool ThreeDee::AddLine(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, std::uint32_t colour) {
    return QueueLine("Line", Point(p0, colour), Point(p1, colour));
}

bool ThreeDee::AddTwoColorLine(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, std::uint32_t colour0,
                               std::uint32_t colour1) {
    return QueueLine("TwoColorLine", Point(p0, colour0), Point(p1, colour1));
}

bool ThreeDee::AddTriangle(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                           std::uint32_t colour) {
    return AddThreeColorTriangle(p0, p1, p2, colour, colour, colour);
}

bool ThreeDee::AddThreeColorTriangle(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                                     std::uint32_t colour0, std::uint32_t colour1, std::uint32_t colour2) {
    if (!MakeRoomForTriangle("Triangle")) {
        return false;
    }
    QueueTriangle(Point(p0, colour0), Point(p1, colour1), Point(p2, colour2));
    return true;
}

// Room is checked per record, so a long table may be spread over several batches. On false, the
// records queued so far stay in the queue.
bool ThreeDee::AddShape(const ThreeDeeShapeRecord* table, const D3DXVECTOR3& position, float scale,
                        std::uint32_t colour) {
    // The end mark is compared as a whole value before any flag is masked, because -1 has all bits
    // set and would also read as tinted and translucent.
    for (const ThreeDeeShapeRecord* record = table; record->flags != ThreeDeeShapeRecord::kEndOfTable;
         ++record) {
        if (triangleCount_ > kShapeLimit) {
            Flush(false, 0);
            if (triangleCount_ != 0) {
                return false;
            }
        }
        WorldVertex corners[3];
        const std::uint32_t shade = ShapeColour(*record, colour);
        for (int i = 0; i < 3; ++i) {
            const D3DXVECTOR3 corner(position.x + scale * record->corners[i].x,
                                     position.y + scale * record->corners[i].y,
                                     position.z + scale * record->corners[i].z);
            corners[i] = Point(corner, shade);
        }
        QueueTriangle(corners[0], corners[1], corners[2]);
    }
    return true;
}

// Hands over the triangles, then the lines, with the same block for both. A refused call keeps
// what is queued.
bool ThreeDee::Flush(bool blended, std::int32_t mode) {
    if (!started_ || batcher_ == nullptr || !opaqueBlock_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogQueueNotStarted, 0, "(%s)", "RenderPending");
    }
    RenderStateBlock* block = opaqueBlock_.get();
    if (blended) {
        block = mode == 1 ? blendedBlock_.get() : additiveBlock_.get();
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Queued positions are already in world space, so a world matrix left by other drawing must
    // not move them.
    device_->SetTransform(D3DTS_WORLD, identity);

    const TextureManager* textures = TheTextureManager();
    const ResourceHandle noTexture = textures != nullptr ? textures->NoTexture() : kNoResource;
    if (triangleCount_ != 0) {
        batcher_->BeginTriangles(block, noTexture);
        for (std::uint32_t i = 0; i + 2 < triangleCount_; i += 3) {
            batcher_->AddTriangle(triangles_[i], triangles_[i + 1], triangles_[i + 2]);
        }
        batcher_->FlushTriangles();
        triangleCount_ = 0;
    }
    if (lineCount_ != 0) {
        batcher_->BeginLines(block, noTexture);
        for (std::uint32_t i = 0; i + 1 < lineCount_; i += 2) {
            batcher_->AddLine(lines_[i], lines_[i + 1]);
        }
        batcher_->FlushLines();
        lineCount_ = 0;
    }
    return true;
}

}  // namespace client
