/*
 * Renders one grid square in 3D within the panel's rectangle and labels whatever is under the
 * pointer. SetTarget checks a square and its object or island and sets the mode, and Draw then
 * picks between the hint and the 3D view on each call. DrawSquare borrows the shared camera and
 * viewport and fills the two picked ids, which DrawLabel reads, so it must run first. The target
 * is kept as ids and looked up again at each draw. The panel also stops a square's sounds when it
 * turns to another square, loses its target or is hidden.
 */
#include "client/windows/views/IslandCloseUpPanel.h"

#include <algorithm>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/WideText.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::uint32_t kHintColour = 0xFFFFA800u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// This bit of the millisecond clock is clear for 512 ms and then set for 512 ms, so the label's
// colour blinks with a period of 1024 ms.
constexpr std::uint32_t kBlinkBit = 0x200u;
constexpr std::int32_t kLabelFont = 0;
constexpr std::int32_t kLabelMargin = 4;
// Where the eye stands from the target.
constexpr float kEyeX = -30.0f;
constexpr float kEyeY = -25.0f;
constexpr float kEyeZ = -48.0f;
constexpr const char16_t* kHintText = u"Move an object into this grid square to see content";

class DisplayCloseUpCanvas final : public CloseUpCanvas {
public:
    explicit DisplayCloseUpCanvas(DisplaySystem& display) : display_(display) {}
    void BeginClip(ClipRect clip) override {
        if (QuadBlitter* quads = TheQuadBlitter()) {
            // Flushing comes before the clip change so that quads already queued are not cut to
            // the new rectangle.
            quads->Flush();
            quads->SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
        }
    }
    void RenderSky(const platform::D3DXVECTOR3& eye) override { (void)display_.RenderZiredSphere(eye); }
    void Flush2D() override {
        (void)display_.Flush2D();
        if (QuadBlitter* quads = TheQuadBlitter()) {
            quads->Flush();
        }
    }
    std::int32_t TextWidth(std::string_view text) override { return display_.TextWidth(text, kLabelFont, 0); }
    // A negative font height is raised to 0, so it cannot push the label below its margin.
    std::int32_t FontHeight() override { return std::max(0, display_.FontHeight(kLabelFont)); }
    void Text(std::string_view text, std::int32_t x, std::int32_t y, std::uint32_t colour) override {
        (void)display_.Text(text, kLabelFont, x, y, -1, colour, 0, false);
    }

private:
    DisplaySystem& display_;
};

}  // namespace

// The canvas keeps a reference to the display, so it must not outlive it.
std::unique_ptr<CloseUpCanvas> MakeDisplayCloseUpCanvas() {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return nullptr;
    }
    return std::make_unique<DisplayCloseUpCanvas>(*display);
}

// The three pointers are borrowed and must outlive their use here. The hint is owned by hint_,
// while the child list gets only its raw pointer. Font, layout and text are set before FitHeight
// so that the height is taken from them.
IslandCloseUpPanel::IslandCloseUpPanel(ClientTheatre* theatre, MeshViewHost* view, CloseUpCanvas* canvas,
                                       bool wideLanguage)
    : theatre_(theatre), view_(view), canvas_(canvas), hint_(std::make_unique<WideText>()) {
    hint_->SetFont(wideLanguage ? 4 : 0);
    hint_->SetLayoutMode(kLayoutOneLineCut);
    hint_->SetText(kHintText);
    hint_->SetColour(kHintColour);
    hint_->FitHeight();
    hint_->SetHorizontalAnchor(kAnchorCentre);
    hint_->SetVerticalAnchor(kAnchorCentre);
    AddChild(hint_.get());
}

// Defined here because the header only forward-declares WideText, and deleting it through
// unique_ptr needs the full type.
IslandCloseUpPanel::~IslandCloseUpPanel() = default;

void IslandCloseUpPanel::StopSounds(std::int32_t square) {
    if (theatre_ != nullptr && square != -1) {
        theatre_->StopSquareSounds(square);
    }
}

// An object that exists wins over the island; an agent id that finds nothing falls back to the
// island. On failure island_ and agent_ keep their old values, so mode_ must be checked before
// they are used.
bool IslandCloseUpPanel::SetTarget(std::int32_t squareIndex, std::int32_t island, AgentId agent) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Each test includes the one before it, so a null theatre or a bad square stops the later
    // lookups.
    const bool square = theatre_ != nullptr && theatre_->SquareCoords(squareIndex, x, y);
    const bool object = square && !agent.IsNone() && theatre_->FindAgent(agent) != nullptr;
    const bool isle = square && !object && theatre_->GetIsland(island) != nullptr;
    if (!object && !isle) {
        StopSounds(square_);
        square_ = -1;
        mode_ = kNothing;
        return false;
    }
    // Aiming again at the same square keeps its sounds.
    if (square_ != -1 && square_ != squareIndex) {
        StopSounds(square_);
    }
    island_ = object ? -1 : island;
    agent_ = object ? agent : AgentId{0, AgentId::kNone};
    square_ = squareIndex;
    mode_ = object ? kObject : kIsland;
    return true;
}

// Hiding forgets the target, so SetTarget must be called again before the panel shows more than
// its hint.
void IslandCloseUpPanel::Show(bool shown) {
    if (!shown) {
        StopSounds(square_);
        square_ = -1;
        mode_ = kNothing;
        pickedIsland_ = -1;
        pickedObject_ = AgentId{0, AgentId::kNone};
    }
    SetVisible(shown);
}

void IslandCloseUpPanel::Draw(ClipRect clip) {
    // Picks are cleared before any early return, so they describe the latest draw only, even when
    // the panel is hidden.
    pickedIsland_ = -1;
    pickedObject_ = AgentId{0, AgentId::kNone};
    if (!IsVisible()) {
        return;
    }
    // A square whose flag is 0 shows the hint but keeps its target, so the view returns by itself
    // once the flag is set.
    if (mode_ == kNothing || square_ == -1 || theatre_ == nullptr ||
        theatre_->SquareFlagByIndex(square_) == 0) {
        hint_->SetVisible(true);
        DrawChildren(clip);
        return;
    }
    hint_->SetVisible(false);
    if (GetWidth() == 0 || GetHeight() == 0) {
        DrawChildren(clip);
        return;
    }
    const ::client::Agent* object = mode_ == kObject ? theatre_->FindAgent(agent_) : nullptr;
    const ::client::Island* island = mode_ == kIsland ? theatre_->GetIsland(island_) : nullptr;
    if (object == nullptr && island == nullptr) {
        // The target is gone: nothing now, the hint on the next draw.
        mode_ = kNothing;
        // square_ stays set here, so a later SetTarget or Show(false) can still stop its sounds.
        DrawChildren(clip);
        return;
    }
    const Vector3 target = object != nullptr ? object->GetPosition() : island->GetPosition();
    DrawChildren(clip);
    if (view_ == nullptr || canvas_ == nullptr) {
        return;
    }
    canvas_->BeginClip(clip);
    DrawSquare(target);
    DrawLabel();
}

void IslandCloseUpPanel::DrawSquare(const Vector3& target) {
    MeshViewHost::Viewport saved;
    const bool haveViewport = view_->GetViewport(saved);
    // Only the origin is clamped: at x -10 and width 200 the viewport spans 0 to 200.
    const std::int32_t x = std::max(GetAbsoluteX(), 0);
    const std::int32_t y = std::max(GetAbsoluteY(), 0);
    view_->SetViewport(MeshViewHost::Viewport{x, y, GetWidth(), GetHeight(), 0.0f, 1.0f});
    // Without this, depth values left by the scene behind could hide the close-up.
    view_->ClearDepth(x, y, x + GetWidth(), y + GetHeight());

    view_->KeepCamera();
    // For a target at (100, 50, 0) the eye stands at (70, 25, -48).
    const platform::D3DXVECTOR3 eye{target.x + kEyeX, target.y + kEyeY, target.z + kEyeZ};
    view_->SetCameraPosition(eye);
    view_->FaceCameraTowards(target);
    canvas_->RenderSky(eye);
    // The frustum must follow the close-up camera before the square is drawn, and is updated again
    // once the old camera and viewport are back.
    view_->UpdateViewFrustum();

    std::int32_t pointerX = -1;
    std::int32_t pointerY = -1;
    if (IsPointerInside()) {
        if (const ComponentManager* manager = GetComponentManager()) {
            pointerX = manager->GetMouseX();
            pointerY = manager->GetMouseY();
        }
    }
    // For an island target SetTarget left agent_ as none, so no object is highlighted.
    const AgentId highlighted = agent_;
    (void)theatre_->DrawDetailView(square_, pointerX, pointerY, pickedIsland_, pickedObject_, nullptr,
                                   nullptr, 0, &highlighted, false, kDrawOptions);

    // The queued 2D batches go out while the panel's camera and viewport are still in place.
    canvas_->Flush2D();
    view_->RestoreCamera();
    if (haveViewport) {
        view_->SetViewport(saved);
    }
    view_->UpdateViewFrustum();
}

// A picked object takes precedence over a picked island; with neither, the text stays empty.
void IslandCloseUpPanel::DrawLabel() {
    std::string text;
    std::uint32_t colour = kWhite;
    if (::client::Agent* object = pickedObject_.IsNone() ? nullptr : theatre_->FindAgent(pickedObject_)) {
        text = object->GetName();
        colour = theatre_->OwnerColour(object->Owner());
    } else if (const ::client::Island* island = theatre_->GetIsland(pickedIsland_)) {
        text = island->Name();
        colour = theatre_->OwnerColour(island->Owner());
    }
    if ((platform::clock().MilliTime() & kBlinkBit) != 0) {
        colour = kWhite;
    }
    // Centred: a panel at x 100, 200 wide, with text 60 wide gives 100 + 100 - 30 = 170.
    const std::int32_t x = GetAbsoluteX() + GetWidth() / 2 - canvas_->TextWidth(text) / 2;
    const std::int32_t y = GetAbsoluteY() + GetHeight() - canvas_->FontHeight() - kLabelMargin;
    canvas_->Text(text, x, y, colour);
}

}  // namespace client
