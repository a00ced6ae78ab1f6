/*
 * Collects islands, distant islands and agents as screen records, then draws them as a small map
 * in the screen's upper right and finds what the pointer is over. The Add methods have to run
 * before each Draw, because Draw ends by clearing the lists. Inside Draw the order matters: the
 * blips set the hovered island or agent, the direction arrows may replace the island, and the name
 * is chosen from the result. With no display nothing is drawn, but the hover results are still
 * worked out.
 */
#include "client/world/ScannerData.h"

#include "client/world/WorldViewGeometry.h"

#include <cmath>
#include <cstdlib>

#include "client/display/DisplaySystem.h"
#include "client/display/PrimitiveBatcher.h"
#include "client/display/QuadBlitter.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/Vertices.h"
#include "client/world/Agent.h"
#include "client/world/Island.h"
#include "client/world/MotionController.h"
#include "client/world/WorldViewGeometry.h"
#include "platform/gfx/D3DTypes.h"

namespace client {
namespace {

using namespace platform;

// The picture's cuts: the background, the camera marker and the direction arrow's texels.
constexpr std::int32_t kBackgroundWidth = 181;
constexpr std::int32_t kBackgroundHeight = 205;
constexpr std::int32_t kBackgroundSourceX = 50;
constexpr std::int32_t kBackgroundSourceY = 17;
constexpr std::int32_t kBackgroundTop = 17;
// Counted from the right screen edge: at width 1024 the picture covers x 818 to 998.
constexpr std::int32_t kBackgroundLeftFromRight = 206;
// The lower strip of the background (its caption) is not the scanner's.
constexpr std::int32_t kStripTop = 196;
constexpr std::int32_t kStripRightFromRight = 50;
constexpr std::int32_t kCameraSourceX = 27;
constexpr std::int32_t kCameraSourceY = 242;
// Distances from the map centre: the arrow points outward, 9 pixels long and 11 wide.
constexpr float kArrowTip = 93.0f;
constexpr float kArrowBase = 84.0f;
constexpr float kArrowHalfWidth = 5.5f;
constexpr float kTexel = 1.0f / 256.0f;
// In world units, scaled down by MapPoint like the positions.
constexpr float kWedgeLength = 1200.0f;
// tan(pi / 8): the wedge's half-angle.
constexpr float kWedgeSpread = 0.41421356f;

std::unique_ptr<RenderStateBlock> MakeScannerStates() {
    auto block = std::make_unique<RenderStateBlock>();
    block->SetAlphaBlendEnable(1);
    block->SetSrcBlend(D3DBLEND_SRCALPHA);
    block->SetDestBlend(D3DBLEND_INVSRCALPHA);
    // Pixels whose modulated alpha is 2 or less are dropped.
    block->WriteRenderState(D3DRS_ALPHATESTENABLE, 1);
    block->WriteRenderState(D3DRS_ALPHAREF, 2);
    block->WriteRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    block->WriteRenderState(D3DRS_ZENABLE, 0);
    block->SetZWriteEnable(0);
    block->SetCullMode(D3DCULL_NONE);
    block->SetLighting(0);
    block->WriteRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    block->SetShadeMode(D3DSHADE_GOURAUD);
    TextureStageValues& stage = block->Stage(0);
    stage.colorOp = D3DTOP_MODULATE;
    stage.colorArg1 = D3DTA_TEXTURE;
    stage.colorArg2 = D3DTA_DIFFUSE;
    stage.alphaOp = D3DTOP_MODULATE;
    stage.alphaArg1 = D3DTA_TEXTURE;
    stage.alphaArg2 = D3DTA_DIFFUSE;
    stage.magFilter = D3DTEXF_LINEAR;
    stage.minFilter = D3DTEXF_LINEAR;
    return block;
}

ScreenVertex Corner(float x, float y, std::uint32_t colour, float u, float v) {
    ScreenVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.colour = colour;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

}  // namespace

ScannerData::ScannerData(DisplaySystem* display, std::int32_t screenWidth)
    : display_(display),
      stateBlock_(MakeScannerStates()),
      texture_(display != nullptr ? display->ScannerTexture() : kNoResource),
      screenWidth_(screenWidth),
      centreX_(static_cast<float>(screenWidth) - kCentreFromRight) {
    // Room set aside to avoid regrowth, not a limit on the counts.
    islands_.reserve(32);
    directions_.reserve(32);
    agents_.reserve(1000);
}

ScannerData::~ScannerData() = default;

void ScannerData::MapPoint(float x, float y, float squareSize, float& outX, float& outY) const {
    // One square takes kPixelsPerSquare pixels. Without a positive square size the scale is 0 and
    // the point falls on the centre.
    const float scale = squareSize > 0.0f ? kPixelsPerSquare / squareSize : 0.0f;
    outX = centreX_ + x * scale;
    // World y grows upward on the map, screen y downward.
    outY = kCentreY - y * scale;
}

void ScannerData::AddIsland(const Island& island, std::uint32_t colour, float squareSize) {
    ScannerIslandRecord record;
    const Vector3 position = island.GetPosition();
    MapPoint(position.x, position.y, squareSize, record.x, record.y);
    // The full side of the blip: a size value of 3 gives a 6 pixel square.
    record.size = static_cast<float>(island.SizeValue()) * 2.0f;
    record.colour = colour;
    record.island = island.Index();
    // A pointer, not a copy: the text has to last until the next Draw is done.
    record.name = island.Name();
    islands_.push_back(record);
}

void ScannerData::AddDistantIsland(const Island& island, std::uint32_t colour, float angle) {
    // Only the bearing is kept; 0 points up the screen and angles grow clockwise.
    directions_.push_back(ScannerDirectionRecord{angle, colour, island.Index(), island.Name()});
}

void ScannerData::AddAgent(Agent& agent, std::uint32_t colour, float squareSize) {
    ScannerAgentRecord record;
    const Vector3 position = agent.GetPosition();
    MapPoint(position.x, position.y, squareSize, record.x, record.y);
    const MotionController* motion = agent.Motion();
    // Flag 0 is moving; an agent without a controller counts as still.
    record.moving = motion != nullptr && motion->GetStateFlag(0);
    record.heading = agent.GetHeading();
    record.colour = colour;
    record.id = agent.Id();
    record.name = agent.GetName();
    agents_.push_back(record);
}

void ScannerData::Clear() {
    islands_.clear();
    directions_.clear();
    agents_.clear();
}

void ScannerData::Draw(float squareSize, std::int32_t pointerX, std::int32_t pointerY, const Vector3& eye,
                       const Vector3& direction) {
    const std::int32_t w = screenWidth_;
    if (display_ != nullptr) {
        if (QuadBlitter* blitter = TheQuadBlitter()) {
            blitter->Blit(w - kBackgroundLeftFromRight, kBackgroundTop,
                          w - kBackgroundLeftFromRight + kBackgroundWidth, kBackgroundTop + kBackgroundHeight,
                          0xffffffffu, texture_, kBackgroundSourceX, kBackgroundSourceY, false, false);
        }
    }
    // The hover area runs up to the top and right screen edges. At width 1024 it is x 818 to 1023
    // and y 0 to 221, less the caption at x 818 to 973 and y 196 to 221.
    const bool inBackground = pointerX >= w - kBackgroundLeftFromRight && pointerX < w && pointerY >= 0 &&
                              pointerY < kBackgroundTop + kBackgroundHeight;
    const bool inStrip = pointerX >= w - kBackgroundLeftFromRight && pointerX < w - kStripRightFromRight &&
                         pointerY >= kStripTop && pointerY < kBackgroundTop + kBackgroundHeight;
    pointerOver_ = inBackground && !inStrip;
    // Reset before the blips, which test for -1 to learn whether an island is already under the
    // pointer.
    hoveredIsland_ = -1;
    hoveredAgent_ = AgentId{0, AgentId::kNone};
    DrawBlips(pointerX, pointerY);
    DrawDirections(pointerX, pointerY);
    DrawCamera(squareSize, eye, direction);
    const char* name = nullptr;
    // An agent's name goes first. An island is looked up only if that gave no name, and in both
    // lists, since an arrow stores its island's index too.
    if (!hoveredAgent_.IsNone()) {
        for (const ScannerAgentRecord& record : agents_) {
            if (record.id == hoveredAgent_) {
                name = record.name;
            }
        }
    }
    if (name == nullptr && hoveredIsland_ != -1) {
        for (const ScannerIslandRecord& record : islands_) {
            name = record.island == hoveredIsland_ ? record.name : name;
        }
        for (const ScannerDirectionRecord& record : directions_) {
            name = record.island == hoveredIsland_ ? record.name : name;
        }
    }
    if (name != nullptr && name[0] != '\0') {
        DrawHoverName(name, pointerX, pointerY);
    }
    Clear();
}

void ScannerData::DrawBlips(std::int32_t pointerX, std::int32_t pointerY) {
    const float px = static_cast<float>(pointerX);
    const float py = static_cast<float>(pointerY);
    for (const ScannerIslandRecord& record : islands_) {
        const float half = record.size * 0.5f;
        if (display_ != nullptr) {
            display_->Rectangle(ToPixel(record.x - half), ToPixel(record.y - half), ToPixel(record.x + half),
                                ToPixel(record.y + half), record.colour);
        }
        // Half-open bounds, so blips that merely touch share no point; where they overlap, the
        // last one added wins.
        if (px >= record.x - half && px < record.x + half && py >= record.y - half && py < record.y + half) {
            hoveredIsland_ = record.island;
        }
    }
    for (const ScannerAgentRecord& record : agents_) {
        const std::int32_t left = ToPixel(record.x - 1.0f);
        const std::int32_t top = ToPixel(record.y - 1.0f);
        if (display_ != nullptr) {
            display_->Rectangle(left, top, left + 2, top + 2, record.colour);
            if (record.moving) {
                // A 10 pixel line along the heading: 0 points up, pi/2 to the right.
                display_->TwoColorLine(left, top,
                                       ToPixel(static_cast<float>(left) + 10.0f * std::sin(record.heading)),
                                       ToPixel(static_cast<float>(top) - 10.0f * std::cos(record.heading)),
                                       record.colour, 0xffffffffu);
            }
        }
        // Island blips take precedence here. An agent is hit within 2 pixels of its position on
        // each axis, and the last match stays.
        if (hoveredIsland_ == -1 && std::fabs(px - record.x) < 2.0f && std::fabs(py - record.y) < 2.0f) {
            hoveredAgent_ = record.id;
        }
    }
    if (display_ != nullptr) {
        display_->Flush2D();
    }
}

void ScannerData::DrawDirections(std::int32_t pointerX, std::int32_t pointerY) {
    if (display_ != nullptr) {
        display_->BeginScreenTriangles(stateBlock_.get(), texture_);
    }
    // Each corner is an offset sideways and a distance outward, for an arrow pointing up.
    const float corners[3][2] = {
        {0.0f, kArrowTip}, {kArrowHalfWidth, kArrowBase}, {-kArrowHalfWidth, kArrowBase}};
    const float texels[3][2] = {{22.0f, 247.0f}, {13.0f, 252.0f}, {13.0f, 242.0f}};
    for (const ScannerDirectionRecord& record : directions_) {
        const float s = std::sin(record.angle);
        const float c = std::cos(record.angle);
        ScreenVertex vertices[3];
        // The box starts inverted, so the first corner sets all four bounds.
        float left = 1.0e9f;
        float right = -1.0e9f;
        float top = 1.0e9f;
        float bottom = -1.0e9f;
        for (int i = 0; i < 3; ++i) {
            // Turns the corner clockwise by the angle. At 0 the tip lies 93 pixels above the
            // centre; at pi/2 it lies 93 to the right.
            const float x = centreX_ + s * corners[i][1] + c * corners[i][0];
            const float y = kCentreY - (c * corners[i][1] - s * corners[i][0]);
            vertices[i] = Corner(x, y, record.colour, texels[i][0] * kTexel, texels[i][1] * kTexel);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        if (display_ != nullptr) {
            display_->GetScreenBatcher().AddTriangle(vertices[0], vertices[1], vertices[2]);
        }
        const float px = static_cast<float>(pointerX);
        const float py = static_cast<float>(pointerY);
        // Tests the upright box around the turned arrow, so points just beside it also hit. An
        // arrow replaces an island found by DrawBlips.
        if (px >= left && px <= right && py >= top && py <= bottom) {
            hoveredIsland_ = record.island;
        }
    }
    if (display_ != nullptr) {
        display_->FlushScreenTriangles();
    }
}

void ScannerData::DrawCamera(float squareSize, const Vector3& eye, const Vector3& direction) {
    if (display_ == nullptr) {
        return;
    }
    // Half the far edge: 1200 * 0.41421356 is about 497, giving a 45 degree wedge.
    const float side = kWedgeSpread * kWedgeLength;
    // Only x and y of the direction count, so a steep view shortens the wedge but keeps its angle,
    // as the sideways offset shrinks with it.
    const float ahead[2] = {eye.x + kWedgeLength * direction.x, eye.y + kWedgeLength * direction.y};
    float points[3][2];
    MapPoint(eye.x, eye.y, squareSize, points[0][0], points[0][1]);
    // (y, -x) is the direction turned clockwise: looking along +y, this corner lies toward +x.
    MapPoint(ahead[0] + side * direction.y, ahead[1] - side * direction.x, squareSize, points[1][0],
             points[1][1]);
    MapPoint(ahead[0] - side * direction.y, ahead[1] + side * direction.x, squareSize, points[2][0],
             points[2][1]);
    display_->BeginScreenTriangles(stateBlock_.get(), kNoResource);
    // Opaque white at the eye and transparent at the far corners, so the wedge fades with
    // distance.
    display_->GetScreenBatcher().AddTriangle(Corner(points[0][0], points[0][1], 0xffffffffu, 0.0f, 0.0f),
                                             Corner(points[1][0], points[1][1], 0x00ffffffu, 0.0f, 0.0f),
                                             Corner(points[2][0], points[2][1], 0x00ffffffu, 0.0f, 0.0f));
    display_->FlushScreenTriangles();
    if (QuadBlitter* blitter = TheQuadBlitter()) {
        // Centres the 12 pixel marker on the eye's point.
        const std::int32_t x = ToPixel(points[0][0]) - 6;
        const std::int32_t y = ToPixel(points[0][1]) - 6;
        blitter->Blit(x, y, x + 12, y + 12, 0xffffffffu, texture_, kCameraSourceX, kCameraSourceY, false,
                      false);
        blitter->Flush();
    }
}

void ScannerData::DrawHoverName(const char* name, std::int32_t x, std::int32_t y) {
    if (display_ == nullptr) {
        return;
    }
    const std::int32_t width = display_->TextWidth(name, 0, 0);
    // Keeps the label from rising above the picture's top.
    const std::int32_t top = std::max(y, kBackgroundTop);
    // The box ends at the pointer's x and grows leftward, with 3 pixels beside the text on each
    // side, so it does not run off the right screen edge.
    display_->Rectangle(x - width - 6, top, x, top + 14, 0xc0ffffffu);
    display_->Text(name, 0, x - width - 3, top + 1, width, 0xff00182fu, 0, false);
    display_->Flush2D();
}

}  // namespace client
