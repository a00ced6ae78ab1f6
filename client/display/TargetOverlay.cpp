/*
 * Turns the caller's array of world objects into markers, labels, status bars and one tooltip in a
 * single Draw pass. DrawRecord culls and projects each record, works out its colours and fade, and
 * sends text and flat markers on at once. Cross markers and bars are queued in triangles_ and
 * rects_ instead, so that Draw can sort the crosses by depth and paint the bars after the 2D
 * flush. CreateResources has to run before Draw, because the crosses use its render state and
 * corner template. A hit in the hover test reaches Draw through hovered, tooltip_ and the tooltip
 * position.
 */
#include "client/display/TargetOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "core/Helpers.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// Starting capacities for the two queues, not limits: both vectors grow when a frame needs more.
constexpr std::size_t kReservedTriangles = 50;
constexpr std::size_t kReservedRects = 48;
constexpr std::int32_t kCrossVertices = 12;

constexpr const char* kCrosshairTexture = "assets\\textures\\crosshair.png";
constexpr const char* kMarkerTextureFiles[TargetOverlay::kMarkerKinds] = {
    "assets\\textures\\2DCrosshair.png",  "assets\\textures\\2DCrosshair2.png",
    "assets\\textures\\2DCrosshair3.png", "assets\\textures\\2DCrosshair4.png",
    "assets\\textures\\2DCrosshair5.png",
};

// The cross marker: two diamonds at right angles sharing the edge 1-3.
struct TemplateCorner {
    float x, y, z, u, v;
};
constexpr TemplateCorner kCrossCorners[6] = {
    {-1, 0, 0, 0.03f, 0.97f}, {0, 0, 1, 0.03f, 0.03f}, {1, 0, 0, 0.97f, 0.03f},
    {0, 0, -1, 0.97f, 0.97f}, {0, 1, 0, 0.97f, 0.03f}, {0, -1, 0, 0.03f, 0.97f},
};
// The first two triangles form the diamond in the plane y = 0, the last two the one in the plane x
// = 0. Four triangles of three corners give the 12 vertices of kCrossVertices, so the two must
// change together.
constexpr std::size_t kCrossTriangles[4][3] = {{0, 1, 3}, {1, 2, 3}, {1, 4, 3}, {1, 3, 5}};

constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kOrange = 0xFFFFA800u;
constexpr std::uint32_t kBlue = 0xFF0050FFu;
// The alpha byte is zero because DrawRecord ORs in the alpha of the faded label.
constexpr std::uint32_t kDistanceColour = 0x00FF8000u;
// Tested against the millisecond clock, this bit changes every 512 ms, so a full flash cycle takes
// 1024 ms.
constexpr std::uint32_t kFlashBit = 0x200;

constexpr std::int32_t kLabelFont = 0;
constexpr std::uint32_t kShadow = 2;
constexpr float kHoverRadius = 10.0f;
constexpr float kBarsRange = 600.0f;
constexpr float kCrossRange = 800.0f;
constexpr float kCullRadius = 5.0f;

// A fixed-size text from the caller: read no further than its field.
std::string FieldText(const char (&field)[OverlayTarget::kTextSize]) {
    // The text may fill all 64 bytes with no terminator, so strnlen bounds the search to the
    // field.
    return std::string(field, strnlen(field, OverlayTarget::kTextSize));
}

// Opacity grows with distance, so close objects lose their overlay: 0 below 25 units, 1 from 50 on
// and linear between. At 30 units it is 5 * 0.04 = 0.2. Both ends meet the ramp without a jump.
float Fade(float distance) {
    if (distance >= 50.0f) {
        return 1.0f;
    }
    if (distance < 25.0f) {
        return 0.0f;
    }
    return (distance - 25.0f) * 0.04f;
}

// A screen coordinate made whole; false for one no pixel can have.
bool WholePixel(float value, std::int32_t& out) {
    constexpr float kLimit = 1.0e9f;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // The limit stays well inside the 32-bit range, so the cast is defined and the small offsets
    // added afterwards cannot overflow.
    if (!(value > -kLimit && value < kLimit)) {
        return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

TargetOverlay::TargetOverlay() {
    markerTextures_.fill(kNoResource);
    triangles_.reserve(kReservedTriangles);
    rects_.reserve(kReservedRects);
}

TargetOverlay::~TargetOverlay() {
    ReleaseResources();
}

// The division comes first and truncates, so a channel of 100 becomes 2 * 33 = 66, and the result
// never exceeds the input. Orange 0xFFFFA800 becomes 0xFFAA7000.
void TargetOverlay::DimColour(std::uint32_t& colour) {
    const auto dim = [](std::uint32_t channel) { return 2 * (channel / 3); };
    colour = (colour & 0xFF000000u) | dim((colour >> 16) & 0xFF) << 16 | dim((colour >> 8) & 0xFF) << 8 |
             dim(colour & 0xFF);
}

bool TargetOverlay::CreateResources(Direct3DDevice9& device) {
    device_ = &device;
    D3DCAPS9 caps;
    // Linear filtering between mip levels is used only if the device reports it; a failed caps
    // query counts as no support and selects point filtering.
    const bool mipLinear =
        SUCCEEDED(device.GetDeviceCaps(caps)) && (caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR) != 0;
    stateBlock_ = std::make_unique<RenderStateBlock>();
    stateBlock_->SetAlphaBlendEnable(1);
    stateBlock_->SetSrcBlend(D3DBLEND_SRCALPHA);
    stateBlock_->SetDestBlend(D3DBLEND_INVSRCALPHA);
    stateBlock_->WriteRenderState(D3DRS_ALPHATESTENABLE, 1);
    stateBlock_->WriteRenderState(D3DRS_ALPHAREF, 2);
    // With the reference value 2, pixels of alpha 0 to 2 are rejected and 3 upwards are blended.
    stateBlock_->WriteRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    stateBlock_->WriteRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    stateBlock_->SetShadeMode(D3DSHADE_FLAT);
    // The diamonds have to show from both sides, and their triangles are not wound the same way,
    // so culling is off.
    stateBlock_->SetCullMode(D3DCULL_NONE);
    // Blended markers leave no depth behind; their order among themselves comes from the sort in
    // DrawTriangles.
    stateBlock_->SetZWriteEnable(0);
    TextureStageValues& stage0 = stateBlock_->Stage(0);
    stage0.alphaOp = D3DTOP_MODULATE;
    stage0.addressU = D3DTADDRESS_CLAMP;
    stage0.addressV = D3DTADDRESS_CLAMP;
    stage0.magFilter = D3DTEXF_LINEAR;
    stage0.minFilter = D3DTEXF_LINEAR;
    stage0.mipFilter = mipLinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;

    if (TextureManager* textures = TheTextureManager()) {
        if (!textures->LoadTexture(crosshairTexture_, kCrosshairTexture, true, false, false,
                                   TextureManager::kTypeTexture, 0)) {
            // A failed load leaves a known empty handle here, whatever the call wrote, so
            // ReleaseResources does not act on a stale one.
            crosshairTexture_ = kNoResource;
        }
        for (std::size_t kind = 0; kind < kMarkerKinds; ++kind) {
            if (!textures->LoadTexture(markerTextures_[kind], kMarkerTextureFiles[kind], false, false, false,
                                       TextureManager::kTypeTexture, 0)) {
                markerTextures_[kind] = kNoResource;
            }
        }
    }
    for (std::size_t i = 0; i < crossTemplate_.size(); ++i) {
        const TemplateCorner& corner = kCrossCorners[i];
        // These are model coordinates kept in screen vertices for convenience. DrawCrossMarker
        // replaces position and rhw in its own copy, and AddTriangle replaces the red.
        crossTemplate_[i] = ScreenVertex{corner.x, corner.y, corner.z, 1.0f, kRed, corner.u, corner.v};
    }
    return true;
}

// Runs from the destructor as well, possibly after an explicit call. Resetting the handles at the
// end keeps a second run from releasing the same textures again.
void TargetOverlay::ReleaseResources() {
    triangles_.clear();
    triangles_.shrink_to_fit();
    rects_.clear();
    rects_.shrink_to_fit();
    stateBlock_.reset();
    if (TextureManager* textures = TheTextureManager()) {
        textures->ReleaseIfLoaded(crosshairTexture_);
        for (const ResourceHandle& handle : markerTextures_) {
            textures->ReleaseIfLoaded(handle);
        }
    }
    crosshairTexture_ = kNoResource;
    markerTextures_.fill(kNoResource);
}

void TargetOverlay::Draw(DisplaySystem& display, const OverlayTarget* targets, std::int32_t count,
                         std::int32_t pointerX, std::int32_t pointerY, std::int32_t& hovered) {
    // Set before the null check, so the caller gets -1 even when there is nothing to draw.
    hovered = -1;
    if (targets == nullptr) {
        return;
    }
    triangles_.clear();
    rects_.clear();
    // Restarting at zero reuses the vertex array, which is allowed only because triangles_, whose
    // entries point into it, has just been emptied.
    vertexCount_ = 0;
    triangleCount_ = 0;
    D3DXVECTOR3 camera;
    display.GetCameraPosition(camera);
    tooltip_[0] = '\0';
    label_[0] = '\0';

    const bool hoverTest = pointerX >= 0 && display.CursorVisible();
    for (std::int32_t i = 0; i < count; ++i) {
        DrawRecord(display, targets[i], i, hoverTest, camera, pointerX, pointerY, hovered);
    }
    if (!triangles_.empty()) {
        DrawTriangles(display);
    }
    // Sets the layering: the sorted crosses are drawn before this flush, the bars after it, and
    // the tooltip is issued last so that it lies over both.
    display.Flush2D();
    if (!rects_.empty()) {
        if (QuadBlitter* blitter = TheQuadBlitter()) {
            const TextureManager* textures = TheTextureManager();
            const ResourceHandle noTexture = textures != nullptr ? textures->NoTexture() : kNoResource;
            for (const OverlayRect& rect : rects_) {
                blitter->Blit(rect.left, rect.top, rect.right, rect.bottom, rect.colour, noTexture, 0, 0,
                              false, false);
            }
        }
        // Emptied even when there was no blitter, so undrawn bars do not carry over.
        rects_.clear();
    }
    if (hovered >= 0) {
        const std::int32_t x = tooltipX_;
        const std::int32_t y = tooltipY_;
        // The box is sized from the measured text: with x = 100 and a width of 60 it spans 98 to
        // 163. The text is issued after both backgrounds, which would otherwise cover it.
        const std::int32_t width = display.TextWidth(tooltip_.data(), kLabelFont, 0);
        display.Rectangle(x - 2, y + 1, x + width + 3, y + 13, 0xC0100040u, 0xFF008090u);
        display.Box(x - 2, y, x + width + 3, y + 13, 0xC03000F0u, 2);
        display.Text(tooltip_.data(), kLabelFont, x, y, -1, kWhite, kShadow, false);
    }
}

void TargetOverlay::DrawRecord(DisplaySystem& display, const OverlayTarget& target, std::int32_t index,
                               bool hoverTest, const D3DXVECTOR3& camera, std::int32_t pointerX,
                               std::int32_t pointerY, std::int32_t& hovered) {
    const float distance = DisplaySystem::Distance(camera, target.position);
    const float fade = Fade(distance);
    // ProjectToScreen overwrites its argument with screen coordinates, so it gets a copy; the
    // world position is still needed for the markers below.
    D3DXVECTOR3 screen = target.position;
    if (!DisplaySystem::SphereInFrustum(display.ViewFrustum(), target.position, kCullRadius, false) ||
        !display.ProjectToScreen(screen)) {
        return;
    }
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    DisplaySystem::RoundToPixels(screen.x, screen.y, sx, sy);
    std::int32_t markerOffset = 0;
    // Moves the label, hover point and bars of such records below the projected point, with the
    // marker 15 pixels down to match. A point at (400, 300) gives a text anchor of (398, 318), and
    // the 32-pixel marker then spans rows 299 to 331.
    if (target.markerStyle == 0 && !target.isAgent) {
        sx -= 2;
        sy += 18;
        markerOffset = 15;
    }

    std::uint32_t label = kWhite;
    std::uint32_t marker = kWhite;
    // Two colours are chosen because text and marker can differ: kind 1 flashes its label while
    // its marker colour stays red. Flat styles 0 to 3 are drawn in the label colour, so they flash
    // too; only style 4 uses the marker colour. An unknown kind stays white.
    switch (target.colourKind) {
        case 0:
            label = target.selected ? kWhite : kGreen;
            marker = label;
            break;
        case 1:
            label = (platform::clock().MilliTime() & kFlashBit) != 0 ? kRed : kOrange;
            marker = kRed;
            break;
        case 2:
            label = kOrange;
            marker = kOrange;
            break;
        case 3:
            label = kBlue;
            marker = kBlue;
            break;
        default:
            break;
    }
    if (!target.isAgent) {
        DimColour(label);
        DimColour(marker);
    }
    float alpha = fade;
    if (target.selected) {
        // A selected record fades later and never vanishes. At 30 units the fade of 0.2 becomes
        // 0.5, from 35 units on it is 1, and closer in it stops at 0.35.
        alpha = std::max(0.35f, std::min(1.0f, fade * 2.5f));
    }
    // Alpha lies between 0 and 1 here, so the product fits one byte before the shift; 0.35 gives
    // 89.
    const std::uint32_t alphaByte = static_cast<std::uint32_t>(alpha * 255.0f) << 24;
    label = (label & 0x00FFFFFFu) | alphaByte;
    marker = (marker & 0x00FFFFFFu) | alphaByte;

    const std::string name = FieldText(target.name);
    const std::string owner = target.hasOwner ? FieldText(target.owner) : std::string();
    // The first record within ten pixels wins and later ones are not tested, so array order
    // decides between overlapping records, not distance.
    if (hoverTest && hovered < 0 && core::PointDistance(pointerX, pointerY, sx, sy) < kHoverRadius) {
        std::snprintf(tooltip_.data(), tooltip_.size(), "%s %s%s(%4.2f km)", name.c_str(), owner.c_str(),
                      target.hasOwner ? " " : "", static_cast<double>(distance * 0.01f));
        tooltipX_ = sx + 4;
        tooltipY_ = sy - 12;
        hovered = index;
    }
    // The hovered record skips its label, count and distance, since the tooltip appears at the
    // same place.
    if (target.showLabel == 1 && hovered != index) {
        std::snprintf(label_.data(), label_.size(), "%s %s", name.c_str(), owner.c_str());
        display.Text(label_.data(), kLabelFont, sx + 4, sy - 12, -1, label, kShadow, false);
        if (target.selected && target.count > 0) {
            char countText[24];
            std::snprintf(countText, sizeof(countText), "[%d]", target.count);
            // The width is measured to right-align the count, ending four pixels left of the
            // anchor: sx = 398 and a width of 20 start the text at 374.
            const std::int32_t width = display.TextWidth(countText, kLabelFont, kShadow);
            display.Text(countText, kLabelFont, sx - width - 4, sy - 12, -1, label, kShadow, false);
        }
        if (target.showDistance) {
            // One kilometre is 100 world units, so 250 prints as 2.50. The largest finite float
            // still needs just 46 bytes with its terminator.
            char distanceText[48];
            std::snprintf(distanceText, sizeof(distanceText), "(%4.2f km)",
                          static_cast<double>(distance * 0.01f));
            display.Text(distanceText, kLabelFont, sx + 4, sy, -1, (label & 0xFF000000u) | kDistanceColour,
                         kShadow, false);
        }
    }
    if ((target.bar1Shown || target.bar2Shown) && distance < kBarsRange) {
        DrawBars(target, sx, sy);
    }
    // Style and texture index part ways after 2: style 3 takes texture 4, because texture 3 is the
    // flat form of style 4 beyond 800 units. At exactly 800 the cross is still drawn.
    switch (target.markerStyle) {
        case 0:
            DrawFlatMarker(display, target.position, label, 0, markerOffset);
            break;
        case 1:
            DrawFlatMarker(display, target.position, label, 1, 0);
            break;
        case 2:
            DrawFlatMarker(display, target.position, label, 2, 0);
            break;
        case 3:
            DrawFlatMarker(display, target.position, label, 4, 0);
            break;
        case 4:
            if (distance > kCrossRange) {
                DrawFlatMarker(display, target.position, marker, 3, 0);
            } else {
                DrawCrossMarker(display, target.position, target.orientation, marker);
            }
            break;
        default:
            break;
    }
}

// Depth is the mean screen z, larger meaning farther away. The stable sort keeps triangles of
// equal depth in the order they were added, so ties do not flicker between frames.
void TargetOverlay::DrawTriangles(DisplaySystem& display) {
    // Farthest first, so nearer markers are drawn over them.
    std::stable_sort(triangles_.begin(), triangles_.end(),
                     [](const OverlayTriangle& a, const OverlayTriangle& b) { return a.depth > b.depth; });
    // Triangles already waiting in the batcher belong to other state and texture settings, so they
    // are flushed before these are set.
    if (display.GetScreenBatcher().TrianglesPending()) {
        display.FlushScreenTriangles();
    }
    display.BeginScreenTriangles(stateBlock_.get(), crosshairTexture_);
    for (const OverlayTriangle& triangle : triangles_) {
        display.GetScreenBatcher().AddTriangle(*triangle.corners[0], *triangle.corners[1],
                                               *triangle.corners[2]);
    }
    display.FlushScreenTriangles();
    triangles_.clear();
}

// Projects the world position by hand and centres a 32 by 32 quad on it. In a viewport 1024 wide
// at X = 0, clip.x / clip.w = 0.5 gives 256 + 512 = 768, so the quad starts at 752. Clip y points
// up and screen y down, hence the subtraction. The result is true even when nothing is drawn.
bool TargetOverlay::DrawFlatMarker(DisplaySystem& display, const D3DXVECTOR3& position, std::uint32_t colour,
                                   std::size_t kind, std::int32_t yOffset) {
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    D3DXMATRIX transform;
    D3DXMatrixMultiply(&transform, &translation, &display.ViewProjection());
    D3DVIEWPORT9 viewport;
    display.Device()->GetViewport(viewport);
    const D3DXVECTOR4 origin(0, 0, 0, 1);
    D3DXVECTOR4 clip;
    D3DXVec4Transform(&clip, &origin, &transform);
    const auto width = static_cast<float>(viewport.Width);
    const auto height = static_cast<float>(viewport.Height);
    const float screenX = clip.x / clip.w * width * 0.5f + static_cast<float>(viewport.Width / 2) +
                          static_cast<float>(viewport.X);
    const float screenY = static_cast<float>(viewport.Height / 2) - clip.y / clip.w * height * 0.5f +
                          static_cast<float>(viewport.Y);
    std::int32_t left = 0;
    std::int32_t top = 0;
    // A point at the eye's plane has no place on the screen.
    if (!WholePixel(screenX - 16.0f, left) || !WholePixel(screenY - 16.0f, top)) {
        return true;
    }
    top += yOffset;
    if (QuadBlitter* blitter = TheQuadBlitter()) {
        blitter->Blit(left, top, left + 32, top + 32, colour, markerTextures_[kind], 0, 0, false, false);
    }
    return true;
}

bool TargetOverlay::DrawCrossMarker(DisplaySystem& display, const D3DXVECTOR3& position,
                                    const D3DXQUATERNION& orientation, std::uint32_t colour) {
    D3DXMATRIX world;
    D3DXMatrixRotationQuaternion(&world, &orientation);
    // Row 3 holds the translation in this row-vector layout; the rotation matrix leaves it at
    // zero.
    world(3, 0) = position.x;
    world(3, 1) = position.y;
    world(3, 2) = position.z;
    D3DXMATRIX transform;
    D3DXMatrixMultiply(&transform, &world, &display.ViewProjection());
    D3DVIEWPORT9 viewport;
    display.Device()->GetViewport(viewport);

    const D3DXVECTOR4 origin(0, 0, 0, 1);
    D3DXVECTOR4 centre;
    D3DXVec4Transform(&centre, &origin, &transform);
    // Beyond 80 units the marker keeps its size on the screen.
    const float scale = centre.w <= 80.0f ? 4.0f : centre.w * 0.05f;

    // Works on a copy, so the template survives. All six corners are projected before anything is
    // queued, which means a marker is added whole or not at all.
    std::array<ScreenVertex, 6> corners = crossTemplate_;
    for (ScreenVertex& corner : corners) {
        const D3DXVECTOR4 local(corner.x * scale, corner.y * scale, corner.z * scale, 1.0f);
        D3DXVECTOR4 clip;
        D3DXVec4Transform(&clip, &local, &transform);
        // A corner behind the eye cannot be projected: the marker is dropped.
        if (!(clip.w > 0.0f)) {
            return false;
        }
        corner.x = clip.x / clip.w * static_cast<float>(viewport.Width) * 0.5f +
                   static_cast<float>(viewport.Width / 2) + static_cast<float>(viewport.X);
        corner.y = static_cast<float>(viewport.Height / 2) -
                   clip.y / clip.w * static_cast<float>(viewport.Height) * 0.5f +
                   static_cast<float>(viewport.Y);
        corner.z = viewport.MinZ + (viewport.MaxZ - viewport.MinZ) * (clip.z / clip.w);
        corner.rhw = 1.0f / clip.w;
    }
    // Tested for the whole marker because AddTriangle has no check of its own. The array holds
    // 3072 / 12 = 256 crosses; further ones are dropped for this frame.
    if (vertexCount_ + kCrossVertices > static_cast<std::int32_t>(kVertexCapacity)) {
        return false;
    }
    for (const auto& triangle : kCrossTriangles) {
        AddTriangle(corners[triangle[0]], corners[triangle[1]], corners[triangle[2]], colour);
    }
    return true;
}

// Each triangle gets its own three vertices, since markers differ in colour. The stored pointers
// stay valid until the next Draw because vertices_ is a fixed array; a growing vector could move
// them. The caller must have made sure of the room.
void TargetOverlay::AddTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                                std::uint32_t colour) {
    ScreenVertex* copies = &vertices_[static_cast<std::size_t>(vertexCount_)];
    copies[0] = a;
    copies[1] = b;
    copies[2] = c;
    for (int i = 0; i < 3; ++i) {
        copies[i].colour = colour;
    }
    vertexCount_ += 3;
    triangles_.push_back(
        OverlayTriangle{{&copies[0], &copies[1], &copies[2]}, (a.z + b.z + c.z) * 0.33333334f});
    ++triangleCount_;
}

// Queues a 56 by 9 black frame and then the bars, in that order because Draw paints the rectangles
// as queued. A full bar is 54 pixels wide and leaves a one-pixel border; 0.5 gives 27. A lone
// first bar is seven pixels high, while two bars get three each with one black row between them.
void TargetOverlay::DrawBars(const OverlayTarget& target, std::int32_t x, std::int32_t y) {
    const auto fill = [](float fraction) {
        // Fractions come from the caller: a bar never leaves its frame.
        const float clamped = std::clamp(std::isnan(fraction) ? 0.0f : fraction, 0.0f, 1.0f);
        return static_cast<std::int32_t>(54.0f * clamped);
    };
    rects_.push_back(OverlayRect{x - 28, y - 32, x + 28, y - 23, 0xFF000000u});
    if (target.bar1Shown) {
        const std::int32_t bottom = target.bar2Shown ? y - 28 : y - 24;
        rects_.push_back(
            OverlayRect{x - 27, y - 31, x - 27 + fill(target.bar1Fraction), bottom, target.bar1Colour});
    }
    if (target.bar2Shown) {
        rects_.push_back(
            OverlayRect{x - 27, y - 27, x - 27 + fill(target.bar2Fraction), y - 24, target.bar2Colour});
    }
}

}  // namespace client
