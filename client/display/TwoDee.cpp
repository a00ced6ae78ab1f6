/*
 * Queues flat screen primitives and animated arrows in three fixed vertex arrays and passes them
 * to the screen batcher. Triangles and lines share one untextured state block, while arrow bodies
 * are textured quads with a block of their own. Flush hands over triangles, then lines, then arrow
 * bodies, so within one flush the kind of primitive decides the order, not the order of the adds.
 * An add that finds the triangle or line queue full flushes all three, whereas a full arrow queue
 * flushes only itself.
 */
#include "client/display/TwoDee.h"

#include <cmath>

#include "client/display/DrawLogCodes.h"
#include "client/display/TextureManager.h"
#include "core/ClientMessageLog.h"

namespace client {

using namespace platform;

namespace {

// Each add checks its queue before it writes: room for a whole primitive group.
constexpr std::uint32_t kTriangleLimit = 2097;
// Two triangles fit below this mark: the count moves in threes, so at most 2091 passes and the
// rectangle ends at 2097. Its second triangle then sees 2094, still below kTriangleLimit, and the
// pair stays in one batch.
constexpr std::uint32_t kRectangleLimit = 2094;
// The count is even, so 896 is the last value that passes and the queue grows to 898 of its 900
// slots.
constexpr std::uint32_t kLineLimit = 898;
constexpr std::uint32_t kTwoColorLineLimit = 896;
// Quads add four vertices: 220 still passes and grows to 224, which fits the 225 slots, and the
// next arrow flushes.
constexpr std::uint32_t kAntLimit = 221;

// The position is already in screen pixels, so the fourth component is 1 and no transform is
// applied.
ScreenVertex Corner(float x, float y, std::uint32_t colour) {
    return ScreenVertex{x, y, 0.0f, 1.0f, colour, 0.0f, 0.0f};
}

// State shared by both blocks. The source colour is added unscaled, so translucent colours must be
// premultiplied by their alpha. Culling is off because the rectangle's two triangles have opposite
// windings.
void MakeTwoDeeBlock(RenderStateBlock& block) {
    block.WriteRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    block.SetZWriteEnable(0);
    block.SetAlphaBlendEnable(1);
    block.SetSrcBlend(D3DBLEND_ONE);
    block.SetDestBlend(D3DBLEND_INVSRCALPHA);
    block.SetCullMode(D3DCULL_NONE);
    block.WriteRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    block.SetLighting(0);
}

ResourceHandle NoTexture() {
    const TextureManager* textures = TheTextureManager();
    return textures != nullptr ? textures->NoTexture() : kNoResource;
}

}  // namespace

// Keeps a reference to the batcher, which must outlive this object. A texture that fails to load
// does not stop the queue from starting; arrow bodies are then drawn with kNoResource.
TwoDee::TwoDee(ScreenBatcher& batcher) : batcher_(batcher) {
    MakeTwoDeeBlock(plainBlock_);
    // The vertex colour is drawn as it is.
    plainBlock_.Stage(0).colorOp = D3DTOP_DISABLE;
    plainBlock_.Stage(0).alphaOp = D3DTOP_DISABLE;

    MakeTwoDeeBlock(antsBlock_);
    TextureStageValues& stage0 = antsBlock_.Stage(0);
    stage0.colorOp = D3DTOP_MODULATE;
    stage0.colorArg1 = D3DTA_TEXTURE;
    stage0.colorArg2 = D3DTA_DIFFUSE;
    stage0.alphaOp = D3DTOP_MODULATE;
    stage0.alphaArg1 = D3DTA_TEXTURE;
    stage0.alphaArg2 = D3DTA_DIFFUSE;
    // The u coordinate of an arrow body runs past 1, once per pattern repeat, so the texture has
    // to wrap.
    stage0.addressU = D3DTADDRESS_WRAP;
    stage0.addressV = D3DTADDRESS_WRAP;

    if (TextureManager* textures = TheTextureManager()) {
        if (!textures->LoadTexture(antsTexture_, kAntsTexture, false, false, false,
                                   TextureManager::kTypeTexture, 0)) {
            antsTexture_ = kNoResource;
        }
    }
    antsClock_.Start();
    started_ = true;
}

TwoDee::~TwoDee() {
    if (TextureManager* textures = TheTextureManager()) {
        textures->ReleaseIfLoaded(antsTexture_);
    }
}

// Returns true when the caller must give up, and logs the refused call under the given name.
bool TwoDee::NotStarted(const char* name) const {
    if (started_) {
        return false;
    }
    core::ClientMessageLog::Log(core::TheLog(), kLogQueueNotStarted, 0, "(%s)", name);
    return true;
}

// Flush sets the count to zero, so the three writes below it start again at the front of the
// array.
void TwoDee::QueueTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    if (triangleCount_ >= kTriangleLimit) {
        Flush();
    }
    triangles_[triangleCount_++] = a;
    triangles_[triangleCount_++] = b;
    triangles_[triangleCount_++] = c;
}

void TwoDee::QueueLine(const ScreenVertex& a, const ScreenVertex& b, std::uint32_t limit) {
    // The bordered rectangle's four lines come through here too, so every
    // line checks for room itself.
    if (lineCount_ >= limit) {
        Flush();
    }
    lines_[lineCount_++] = a;
    lines_[lineCount_++] = b;
}

bool TwoDee::AddRectangle(float left, float top, float right, float bottom, std::uint32_t colour,
                          std::uint32_t rightColour) {
    if (NotStarted("Rectangle")) {
        return false;
    }
    // Zero stands for "not given", so a fully transparent black right side cannot be asked for.
    if (rightColour == 0) {
        rightColour = colour;
    }
    if (triangleCount_ >= kRectangleLimit) {
        Flush();
    }
    const ScreenVertex leftTop = Corner(left, top, colour);
    const ScreenVertex rightTop = Corner(right, top, rightColour);
    const ScreenVertex leftBottom = Corner(left, bottom, colour);
    const ScreenVertex rightBottom = Corner(right, bottom, rightColour);
    QueueTriangle(leftTop, rightTop, leftBottom);
    QueueTriangle(rightTop, leftBottom, rightBottom);
    return true;
}

bool TwoDee::AddBorderedRectangle(float left, float top, float right, float bottom, std::uint32_t fill,
                                  std::uint32_t border) {
    if (NotStarted("BorderedRectangle")) {
        return false;
    }
    if (triangleCount_ >= kRectangleLimit) {
        Flush();
    }
    QueueTriangle(Corner(left, top, fill), Corner(right, top, fill), Corner(left, bottom, fill));
    QueueTriangle(Corner(right, top, fill), Corner(right, bottom, fill), Corner(left, bottom, fill));
    // Each line may flush on its own when the line queue is full. The fill is already queued by
    // then and triangles go out before lines, so the border still follows its fill.
    QueueLine(Corner(left, top, border), Corner(right, top, border), kLineLimit);
    QueueLine(Corner(left, bottom, border), Corner(right, bottom, border), kLineLimit);
    QueueLine(Corner(left, top, border), Corner(left, bottom, border), kLineLimit);
    QueueLine(Corner(right - 1.0f, top, border), Corner(right - 1.0f, bottom, border), kLineLimit);
    return true;
}

bool TwoDee::AddLine(float x0, float y0, float x1, float y1, std::uint32_t colour) {
    if (NotStarted("Line")) {
        return false;
    }
    QueueLine(Corner(x0, y0, colour), Corner(x1, y1, colour), kLineLimit);
    return true;
}

bool TwoDee::AddTwoColorLine(float x0, float y0, float x1, float y1, std::uint32_t colour0,
                             std::uint32_t colour1) {
    if (NotStarted("TwoColorLine")) {
        return false;
    }
    QueueLine(Corner(x0, y0, colour0), Corner(x1, y1, colour1), kTwoColorLineLimit);
    return true;
}

bool TwoDee::AddTriangle(float x0, float y0, float x1, float y1, float x2, float y2, std::uint32_t colour) {
    if (NotStarted("Triangle")) {
        return false;
    }
    QueueTriangle(Corner(x0, y0, colour), Corner(x1, y1, colour), Corner(x2, y2, colour));
    return true;
}

bool TwoDee::AddThreeColorTriangle(float x0, float y0, float x1, float y1, float x2, float y2,
                                   std::uint32_t colour0, std::uint32_t colour1, std::uint32_t colour2) {
    if (NotStarted("ThreeColorTriangle")) {
        return false;
    }
    QueueTriangle(Corner(x0, y0, colour0), Corner(x1, y1, colour1), Corner(x2, y2, colour2));
    return true;
}

bool TwoDee::AddThickLine(float x0, float y0, float x1, float y1, float width, float headWidth,
                          float headLength, std::uint32_t colour) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as "not above" so that a NaN length is refused as well; the divisions below need a
    // positive length.
    if (!(length > 0.0f)) {
        return false;
    }
    const float ux = dx / length;
    const float uy = dy / length;
    // The unit direction turned by a quarter. For an arrow from (0, 0) to (100, 0) with width 4,
    // head width 12 and head length 20, the direction is (1, 0) and this is (0, -1). The head
    // starts at (80, 0), the body spans y -2 to 2 and the head's barbs lie at y -6 and 6.
    const float px = uy;
    const float py = -ux;

    const float bx = x1 - ux * headLength;
    const float by = y1 - uy * headLength;
    const float halfWidth = width * 0.5f;
    const float halfHead = headWidth * 0.5f;
    ScreenVertex a0 = Corner(x0 + px * halfWidth, y0 + py * halfWidth, colour);
    ScreenVertex b0 = Corner(bx + px * halfWidth, by + py * halfWidth, colour);
    ScreenVertex b1 = Corner(bx - px * halfWidth, by - py * halfWidth, colour);
    ScreenVertex a1 = Corner(x0 - px * halfWidth, y0 - py * halfWidth, colour);
    const ScreenVertex h0 = Corner(bx + px * halfHead, by + py * halfHead, colour);
    const ScreenVertex h1 = Corner(bx - px * halfHead, by - py * halfHead, colour);
    const ScreenVertex tip = Corner(x1, y1, colour);

    // The pattern repeats once per head length and crosses the body in 8
    // seconds whatever its length; without a head it has no repeat length
    // and stands still.
    float repeats = 0.0f;
    if (headLength > 0.0f) {
        const float bodyX = b0.x - a0.x;
        const float bodyY = b0.y - a0.y;
        repeats = std::sqrt(bodyX * bodyX + bodyY * bodyY) / headLength;
    }
    const double travelled = antsClock_.Seconds() * static_cast<double>(repeats) * 0.125;
    // Only the fraction is kept, so u stays small however long the clock runs. With a body of 80
    // and a head of 20 there are 4 repeats; after 3 seconds 1.5 have passed and the offset is 0.5.
    // The offset falls as time goes on, which moves the pattern towards the tip.
    const auto offset = static_cast<float>(1.0 - (travelled - std::floor(travelled)));

    if (antCount_ >= kAntLimit) {
        FlushAnts();
    }
    a0.u = offset;
    b0.u = offset + repeats;
    b1.u = offset + repeats;
    b1.v = 1.0f;
    a1.u = offset;
    a1.v = 1.0f;
    ants_[antCount_++] = a0;
    ants_[antCount_++] = b0;
    ants_[antCount_++] = b1;
    ants_[antCount_++] = a1;

    // The head is drawn untextured, so it takes fresh corners without the body's texture
    // coordinates.
    const ScreenVertex plainB0 = Corner(b0.x, b0.y, colour);
    const ScreenVertex plainB1 = Corner(b1.x, b1.y, colour);
    // The middle triangle continues the body to the tip; the other two add the barbs on either
    // side.
    QueueTriangle(plainB0, tip, plainB1);
    QueueTriangle(plainB0, h0, tip);
    QueueTriangle(plainB1, tip, h1);
    return true;
}

void TwoDee::FlushTriangles() {
    if (triangleCount_ == 0) {
        return;
    }
    batcher_.BeginTriangles(&plainBlock_, NoTexture());
    for (std::uint32_t i = 0; i + 2 < triangleCount_; i += 3) {
        batcher_.AddTriangle(triangles_[i], triangles_[i + 1], triangles_[i + 2]);
    }
    batcher_.FlushTriangles();
    triangleCount_ = 0;
}

void TwoDee::FlushLines() {
    if (lineCount_ == 0) {
        return;
    }
    batcher_.BeginLines(&plainBlock_, NoTexture());
    for (std::uint32_t i = 0; i + 1 < lineCount_; i += 2) {
        batcher_.AddLine(lines_[i], lines_[i + 1]);
    }
    batcher_.FlushLines();
    lineCount_ = 0;
}

// Takes the vertices in fours, in the order AddThickLine wrote them around the body's outline.
void TwoDee::FlushAnts() {
    if (antCount_ == 0) {
        return;
    }
    batcher_.BeginTriangles(&antsBlock_, antsTexture_);
    for (std::uint32_t i = 0; i + 3 < antCount_; i += 4) {
        batcher_.AddQuad(ants_[i], ants_[i + 1], ants_[i + 2], ants_[i + 3]);
    }
    batcher_.FlushTriangles();
    antCount_ = 0;
}

// Also called from inside the adds when a queue is full, so it must leave the triangle and line
// counts at zero.
bool TwoDee::Flush() {
    if (NotStarted("RenderPending")) {
        return false;
    }
    FlushTriangles();
    FlushLines();
    FlushAnts();
    return true;
}

}  // namespace client
