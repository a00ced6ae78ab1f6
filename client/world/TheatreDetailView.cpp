// The detail view of one square: islands, objects, labels, the drag box, the
// census and the scanner's records, drawn and picked in one pass.
#include <cmath>
#include <cstring>

#include "client/display/DisplaySystem.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/TextureManager.h"
#include "client/scene/LandscapeCollision.h"
#include "client/world/ClientTheatre.h"
#include "client/world/MotionController.h"
#include "client/world/ScannerData.h"
#include "client/world/SquareLandscape.h"
#include "core/BoundedString.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

// The eight neighbours, then the ring at distance 2.
constexpr std::int32_t kNeighbours[24][2] = {
    {-1, -1}, {0, -1},  {1, -1},  {1, 0},  {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
    {-2, -2}, {-1, -2}, {0, -2},  {1, -2}, {2, -2}, {-2, 2}, {-1, 2}, {0, 2},
    {1, 2},   {2, 2},   {-2, -1}, {-2, 0}, {-2, 1}, {2, -1}, {2, 0},  {2, 1},
};

// Starting value for the nearest-hit searches: a hit counts only if it is closer than this.
constexpr float kFarAway = 1000000.0f;
// Both sides of the box must be longer than this many pixels, so a press that wobbles by up to 4
// pixels is not taken for a drag.
constexpr std::int32_t kMinBoxSide = 4;
// Limits only how many boxed objects are highlighted in a frame; those beyond it are still
// selected on release.
constexpr std::int32_t kMaxBoxHighlights = 10;
constexpr std::uint32_t kCensusHighlight = 0x800080f0u;
constexpr std::uint32_t kPlainHighlight = 0xffffffffu;
constexpr std::int32_t kTextOwnerNone = 1610;
constexpr std::int32_t kTextUnclaimedObject = 1838;
constexpr std::int32_t kClassGate = 80;
constexpr std::int32_t kClassDesertedRelic = 91;
constexpr std::int32_t kClassMissile = 36;
constexpr std::int32_t kPropertyCarrier = 14;
constexpr std::int32_t kKindVehicle = 1;
constexpr std::int32_t kKindBuilding = 2;
constexpr std::int32_t kKindWeapon = 3;
constexpr std::int32_t kKindNature = 5;
constexpr std::int32_t kKindComponent = 6;

// True for offsets of up to two squares either way. The table has no (0, 0), so a square is not
// its own neighbour.
bool IsNeighbour(std::int32_t dx, std::int32_t dy) {
    for (const auto& offset : kNeighbours) {
        if (offset[0] == dx && offset[1] == dy) {
            return true;
        }
    }
    return false;
}

void CopyText(char* out, const char* text, const char* fallback) {
    // Null and empty text both give the fallback. The destination must hold kTextSize characters.
    core::zcpy(out, text != nullptr && text[0] != '\0' ? text : fallback, OverlayTarget::kTextSize);
}

// The label's fixed part; the caller sets what differs between islands and objects.
void SetLabel(ObjectLabel& label, bool visible, std::int32_t type, std::int32_t attitude,
              const Vector3& position, bool selected, bool showDistance, bool showOwner, const char* name,
              const char* owner) {
    // The label slots are reused from frame to frame, so the whole label is reset first; otherwise
    // bars, counts or caller ids of an earlier label would show through.
    label = ObjectLabel{};
    label.showLabel = visible ? 1 : 0;
    label.markerStyle = type;
    label.colourKind = attitude;
    label.position = position;
    label.orientation = kIdentityQuaternion;
    label.selected = selected;
    label.showDistance = showDistance;
    label.hasOwner = showOwner;
    CopyText(label.name, name, "!BADNAME!");
    CopyText(label.owner, owner, "!BADOWNER!");
}

// Condition from three quarters up is green; below a quarter it blinks.
std::uint32_t ConditionColour(float fraction, std::uint32_t milliseconds) {
    // The tests run from the top down and each limit belongs to the better band: exactly 0.75 is
    // green, 0.74 falls to the next colour.
    if (fraction >= 0.75f) {
        return 0xff00ff00u;
    }
    if (fraction >= 0.5f) {
        return 0xffe0a000u;
    }
    if (fraction >= 0.25f) {
        return 0xfff05000u;
    }
    return BlinkOn(milliseconds, 0x400) ? 0xffff0000u : 0xffffff00u;
}

}  // namespace

void ClientTheatre::CreateScanner() {
    // An existing scanner is kept, so repeated calls are harmless to its state. Without a display
    // the width is 0 and the scanner can still collect and pick records.
    if (scanner_ == nullptr) {
        DisplaySystem* display = services_.display;
        scanner_ = std::make_unique<ScannerData>(display, display != nullptr ? display->Width() : 0);
    }
}

void ClientTheatre::DestroyScanner() {
    scanner_.reset();
}

bool ClientTheatre::IsScannerVisible() const {
    // The answer is the scanner's pointer-over state, and false when there is no scanner.
    return scanner_ != nullptr && scanner_->PointerOver();
}

// Fills one island label and returns true, or returns false to leave the island out of the list.
// The offsets shift an island of another square into the coordinates of the drawn one; they are
// zero for the drawn square itself.
bool ClientTheatre::MakeIslandLabel(std::uint32_t labelFilter, ObjectLabel& label, const Island& island,
                                    float offsetX, float offsetY) {
    const std::int32_t owner = island.Owner();
    // These filter bits drop the label entirely: 0x1 for islands, 0x8 for the player's own and
    // 0x10 for those of other owners. Bit 0x20 further down is milder: the label stays in the list
    // with showLabel at 0.
    if ((labelFilter & 0x1u) != 0 || ((labelFilter & 0x8u) != 0 && owner == ownPlayer_) ||
        ((labelFilter & 0x10u) != 0 && owner != ownPlayer_ && owner != -1)) {
        return false;
    }
    char name[OverlayTarget::kTextSize];
    char ownerText[OverlayTarget::kTextSize];
    core::zcpy(name, island.Name(), sizeof name);
    if (owner < 1) {
        core::zcpy(ownerText, core::getANSIString(services_.languageSlot, kTextOwnerNone), sizeof ownerText);
    } else {
        GetPlayerDisplayName(owner, ownerText, static_cast<std::int32_t>(sizeof ownerText));
    }
    core::CapitaliseFirst(name);
    core::CapitaliseFirst(ownerText);
    // Attitude codes, shared with the agent labels: 0 is own, 1 another player, 2 an ally, 3 no
    // owner. Ownership is tested before alliance, so the player's own islands get 0 whatever
    // IsAlly says.
    const std::int32_t attitude = owner < 1 ? 3 : owner == ownPlayer_ ? 0 : IsAlly(owner) ? 2 : 1;
    const Vector3 at = island.GetPosition();
    SetLabel(label, (labelFilter & 0x20u) == 0, 0, attitude, Vector3(at.x + offsetX, at.y + offsetY, at.z),
             false, true, true, name, ownerText);
    // DrawDetailView reads these back when the pointer is over the label: isAgent tells whether
    // callerId holds an island index or an agent's id and revision.
    label.callerId[0] = island.Index();
    label.callerId[1] = 0;
    label.isAgent = false;
    return true;
}

// Fills the label of one object, or returns false if a filter bit drops it. Later steps override
// earlier ones, so the order of the blocks matters: owner, then kind, then mobility and class.
// Only the player's own objects, when highlighted, get the condition and resource bars.
bool ClientTheatre::MakeAgentLabel(bool showDistance, std::uint32_t labelFilter, ObjectLabel& label,
                                   Agent& agent, bool highlighted) {
    const std::int32_t owner = agent.Owner();
    const bool mobile = (agent.Flags() & Agent::kFlagMobile) != 0;
    const bool own = owner == ownPlayer_;
    // Bits 0x2 and 0x4 drop mobile and immobile objects, 0x8 and 0x10 the player's own and all
    // others. Unowned objects count as others here. The higher bits below only hide the label and
    // keep its entry.
    if (((labelFilter & 0x2u) != 0 && mobile) || ((labelFilter & 0x4u) != 0 && !mobile) ||
        ((labelFilter & 0x8u) != 0 && own) || ((labelFilter & 0x10u) != 0 && !own)) {
        return false;
    }
    bool visible = true;
    bool showOwner = true;
    bool selected = false;
    std::int32_t mark = 0;
    std::int32_t attitude = 3;
    if (own) {
        attitude = 0;
        showOwner = false;
        visible = (labelFilter & 0x100u) == 0;
        // The call also fills the mark, which is used as the label's count only when the object is
        // selected.
        selected = agent.ObjectSelectionMark(mark);
    } else if (owner != 0) {
        attitude = IsAlly(owner) ? 2 : 1;
        visible = (labelFilter & 0x200u) == 0;
    }
    const std::int32_t kind = agent.Kind();
    bool distance = showDistance;
    char ownerText[OverlayTarget::kTextSize] = {};
    if (owner != 0) {
        GetPlayerDisplayName(owner, ownerText, static_cast<std::int32_t>(sizeof ownerText));
        if ((kind == kKindVehicle && (labelFilter & 0x40u) != 0) ||
            ((kind == kKindBuilding || kind == kKindComponent) && (labelFilter & 0x80u) != 0)) {
            visible = false;
        }
        // Components and kind 10 lose the distance even if the caller asked for it, though a
        // mobile one whose motion flag 0 is set gets it back below.
        if (kind == kKindComponent || kind == 10) {
            distance = false;
        }
    } else {
        // An unowned object has no player name to look up, so the owner line carries a description
        // instead, and the distance is shown whatever the caller asked.
        const char* text = kind == kKindNature ? "Nature"
                           : agent.ClassId() == kClassDesertedRelic
                               ? "Deserted Vurizu"
                               : core::getANSIString(services_.languageSlot, kTextUnclaimedObject);
        core::zcpy(ownerText, text, sizeof ownerText);
        distance = true;
    }
    // Marker styles: 1 is the plain case, 2 a gate, 3 a component, 4 a mobile object. Mobility is
    // tested first, so a mobile component gets 4; only style 4 carries the object's own
    // orientation.
    std::int32_t type = 1;
    Quaternion orientation = kIdentityQuaternion;
    if (mobile) {
        type = 4;
        orientation = agent.GetOrientation();
        const MotionController* motion = agent.Motion();
        if (motion != nullptr && motion->GetStateFlag(0)) {
            distance = true;
        }
    } else if (agent.ClassId() == kClassGate) {
        type = 2;
        visible = visible && (labelFilter & 0x80u) == 0;
    } else if (kind == kKindComponent) {
        type = 3;
    }
    char name[OverlayTarget::kTextSize];
    core::zcpy(name, agent.GetName(), sizeof name);
    SetLabel(label, visible, type, attitude, agent.GetPosition(), selected, distance, showOwner, name,
             ownerText);
    label.orientation = orientation;
    label.count = selected ? mark : 0;
    label.callerId[0] = agent.Id().id;
    label.callerId[1] = agent.Id().rev;
    label.isAgent = true;
    if (own && highlighted) {
        const std::uint32_t ms = platform::clock().MilliTime();
        float condition = 0.0f;
        float maximum = 0.0f;
        // The maximum must be above zero because it is the divisor; otherwise no bar is shown. A
        // condition of 30 out of 120 gives 0.25, which is still in the steady band just above
        // blinking.
        if (agent.GetCondition(condition, maximum) && maximum > 0.0f) {
            label.bar1Shown = true;
            label.bar1Fraction = condition / maximum;
            label.bar1Colour = ConditionColour(label.bar1Fraction, ms);
        }
        std::int32_t carrier = 0;
        float amount = 0.0f;
        float capacity = 0.0f;
        // The second bar needs the carrier property at 1 and a capacity above zero, again the
        // divisor.
        if (classes_.GetIntProperty(agent.ClassId(), kPropertyCarrier, carrier) && carrier == 1 &&
            agent.GetResource(4, amount, capacity) && capacity > 0.0f) {
            label.bar2Shown = true;
            label.bar2Fraction = amount / capacity;
            // Below 0.3 the bar alternates between a dark and a bright blue: 20 of 100 blinks, 30
            // of 100 is steady.
            label.bar2Colour = label.bar2Fraction < 0.3f && BlinkOn(ms, 0x400) ? 0xff003264u : 0xff0064ffu;
        }
    }
    return true;
}

// Draws one square and picks what is under the pointer, returning false if the square does not
// exist. Picks are refined in stages: nearest island, then a nearer object, then a hovered label,
// which overrides both. The out values are written only on a hit, so the caller must set them
// beforehand. Label and scanner records are gathered on the way and drawn after the meshes, since
// they lie on top.
bool ClientTheatre::DrawDetailView(std::int32_t square, std::int32_t pointerX, std::int32_t pointerY,
                                   std::int32_t& outIsland, AgentId& outObject,
                                   std::int32_t* outScannerIsland, AgentId* outScannerObject,
                                   std::uint32_t labelFilter, const AgentId* highlighted, bool showDistance,
                                   std::uint32_t options) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    GridSquare* cell = Square(square);
    if (cell == nullptr || !SquareCoords(square, sx, sy)) {
        return false;
    }
    DisplaySystem* display = services_.display;
    const bool scannerShown = scanner_ != nullptr && scannerShown_ && (options & kDetailNoScanner) == 0;
    const bool labels = (options & kDetailNoLabels) == 0;
    const float px = static_cast<float>(pointerX);
    const float py = static_cast<float>(pointerY);
    float best = kFarAway;
    if (pointerX >= 0 && pointerY >= 0) {
        for (Island* island = cell->islands.Front(); island != nullptr; island = cell->islands.Next(island)) {
            float distance = 0.0f;
            // Keeps the nearest hit. The distance found here is handed to PickObjects, so an
            // object takes the pick from the island only if it is closer.
            if (island->Intersect(px, py, distance) && distance < best) {
                best = distance;
                outIsland = island->Index();
            }
        }
    }
    // Saved before objects are picked, so the island hit by the pointer shows its label unfiltered
    // even if an object in front of it later wins. Without a hit this is the value the caller
    // passed in.
    const std::int32_t pickedIsland = outIsland;
    labelCount_ = 0;
    for (Island* island = islands_.Front(); island != nullptr; island = islands_.Next(island)) {
        const std::int32_t dx = island->SquareX() - sx;
        const std::int32_t dy = island->SquareY() - sy;
        if (dx == 0 && dy == 0) {
            island->QueueDraw();
            island->UpdateEffects(true);
            // The count is tested first because the label is written straight into the next free
            // slot. If the label is refused the count stays, and the next candidate reuses that
            // slot.
            if (labels && labelCount_ < kMaxLabels &&
                MakeIslandLabel(island->Index() == pickedIsland ? 0u : labelFilter, labels_[labelCount_],
                                *island, 0.0f, 0.0f)) {
                ++labelCount_;
            }
            if (scannerShown) {
                scanner_->AddIsland(*island, OwnerMapColour(island->Owner(), true), squareSize_);
            }
            continue;
        }
        // Runs before the neighbour test, so islands at any distance have their effects told that
        // they are not in the drawn square.
        island->UpdateEffects(false);
        if (!labels || !IsNeighbour(dx, dy)) {
            continue;
        }
        // Square rows grow against the world's y axis, hence the minus: a neighbour at dx 1, dy -1
        // lies one square size along both +x and +y.
        const float offsetX = static_cast<float>(dx) * squareSize_;
        const float offsetY = -static_cast<float>(dy) * squareSize_;
        if (labelCount_ < kMaxLabels &&
            MakeIslandLabel(labelFilter, labels_[labelCount_], *island, offsetX, offsetY)) {
            ++labelCount_;
        }
        if (scannerShown) {
            const Vector3 at = island->GetPosition();
            // With x as the first argument the angle is measured from +y towards +x: an island
            // straight along +y gives 0, one straight along +x gives a quarter turn.
            scanner_->AddDistantIsland(*island, OwnerMapColour(island->Owner(), true),
                                       std::atan2(offsetX + at.x, at.y + offsetY));
        }
    }
    if ((options & kDetailNoDragBox) == 0) {
        // Must come before PickObjects, which tests the objects against the frustum built here in
        // the same frame.
        UpdateDragBox(*cell, pointerX, pointerY);
    }
    // The square holds its landscape through the query interface; only a SquareLandscape has a
    // holder to draw. The cast also yields null for a square with no landscape.
    if (auto* landscape = dynamic_cast<SquareLandscape*>(cell->landscape.get());
        landscape != nullptr && display != nullptr) {
        landscape->Holder().Draw();
    }
    PickObjects(*cell, pointerX, pointerY, options, best, outIsland, outObject);
    // Takes the object picked by its mesh. Labels are tested for the pointer only later, so
    // hovering over a label alone changes the reported pick but not this frame's highlight.
    DrawSquareAgents(*cell, pointerX, pointerY, outObject, labelFilter, highlighted, showDistance, options,
                     scannerShown);
    if (display != nullptr) {
        // Queued meshes are drawn before the wells and particles, and these before the labels.
        display->FlushMeshQueue();
        DrawGravityWells(*cell);
        display->RenderParticleSystems(-1);
        if (labels && labelCount_ > 0) {
            std::int32_t hovered = -1;
            display->RenderTT(labels_.data(), labelCount_, pointerX, pointerY, hovered);
            if (hovered >= 0 && hovered < labelCount_) {
                const ObjectLabel& label = labels_[static_cast<std::size_t>(hovered)];
                // Both picks are cleared first, so that exactly one of them is set by the label.
                outIsland = -1;
                outObject.id = AgentId::kNone;
                if (label.isAgent) {
                    // AgentId takes the revision first, while callerId holds the id first, hence
                    // the swapped indices.
                    outObject = AgentId{label.callerId[1], label.callerId[0]};
                } else {
                    outIsland = label.callerId[0];
                }
            }
        }
        display->Flush2D();
    }
    if (scannerShown) {
        // Without a display the scanner is still picked, with a camera at the origin looking along
        // +y.
        Vector3 eye(0.0f, 0.0f, 0.0f);
        Vector3 direction(0.0f, 1.0f, 0.0f);
        if (display != nullptr) {
            display->GetCameraPosition(eye);
            direction = display->GetCameraDirection();
        }
        scanner_->Draw(squareSize_, pointerX, pointerY, eye, direction);
        if (outScannerIsland != nullptr) {
            *outScannerIsland = scanner_->GetHoveredIsland();
        }
        if (outScannerObject != nullptr) {
            *outScannerObject = scanner_->GetHoveredAgent();
        }
    } else if (scanner_ != nullptr) {
        // An undrawn scanner must still be emptied, as its records hold name pointers into the
        // world's objects that must not outlive the frame.
        scanner_->Clear();
    }
    lastDrawnSquare_ = square;
    return true;
}

// Runs the drag box as a small state machine over frames: a press inside the view starts it,
// holding updates the rectangle and frustum, and release selects the boxed objects and resets it.
// A captured pointer prevents a new drag but does not stop one under way.
void ClientTheatre::UpdateDragBox(GridSquare& cell, std::int32_t pointerX, std::int32_t pointerY) {
    DisplaySystem* display = services_.display;
    BoxSelectionSeam* seam = boxSelection_;
    if (seam == nullptr || (seam->PointerCaptured() && !drag_.dragging)) {
        return;
    }
    const bool inside = pointerX >= 0 && pointerY >= 0 &&
                        (display == nullptr || (pointerX < display->Width() && pointerY < display->Height()));
    if (seam->LeftButtonDown()) {
        // The view's bounds matter only for the start; once begun, a drag goes on while the
        // pointer is outside.
        if (!drag_.dragging && inside) {
            drag_.dragging = true;
            drag_.startX = pointerX;
            drag_.startY = pointerY;
        }
        if (!drag_.dragging) {
            return;
        }
        // The pointer may move either way from the start, so the corners are sorted: a start at x
        // 200 and a pointer at 150 give left 150, right 200.
        const std::int32_t left = std::min(drag_.startX, pointerX);
        const std::int32_t right = std::max(drag_.startX, pointerX);
        const std::int32_t top = std::min(drag_.startY, pointerY);
        const std::int32_t bottom = std::max(drag_.startY, pointerY);
        // Judged afresh each frame, so shrinking the box back below the limit before release
        // cancels the selection.
        drag_.valid = right - left > kMinBoxSide && bottom - top > kMinBoxSide;
        if (drag_.valid && display != nullptr) {
            display->BorderedRectangle(left, top, right, bottom, 0x550a3f55u, 0xff1dbdffu);
            display->BuildSelectionFrustum(drag_.frustum, left, top, right, bottom);
        }
        return;
    }
    if (drag_.dragging && drag_.valid) {
        seam->ClosePieMenu();
        // The flags read here were set by PickObjects in an earlier frame, while the button was
        // still down. They must be used before the fill below wipes them.
        for (Agent* agent = cell.agents.Front(); agent != nullptr; agent = cell.agents.Next(agent)) {
            if (InBox(*agent)) {
                seam->SelectObject(agent->Id(), 0);
            }
        }
    }
    // Reached on each frame with the button up, not just at release. Filling with zeros keeps the
    // table's size, so it need not be grown again.
    std::fill(inBox_.begin(), inBox_.end(), 0);
    drag_.dragging = false;
    drag_.valid = false;
}

bool ClientTheatre::InBox(const Agent& agent) const {
    // A negative id becomes a huge number in the cast and so fails the size test.
    const auto slot = static_cast<std::size_t>(agent.Id().id);
    return slot < inBox_.size() && inBox_[slot] != 0;
}

void ClientTheatre::SetInBox(const Agent& agent, bool inBox) {
    const auto slot = static_cast<std::size_t>(agent.Id().id);
    if (slot >= inBox_.size()) {
        // The table is made only when the first object enters a box. Clearing a flag beyond its
        // end needs no storage, since InBox already reads such a slot as false.
        if (!inBox || agent.Id().id < 0 || agent.Id().id >= agentTableSize_) {
            return;
        }
        inBox_.resize(static_cast<std::size_t>(agentTableSize_), 0);
    }
    inBox_[slot] = inBox ? 1 : 0;
}

// Does one of two things with the square's objects: with a valid drag box it flags those inside,
// otherwise it finds the nearest one under the pointer. The starting distance is that of the
// island already picked.
void ClientTheatre::PickObjects(GridSquare& cell, std::int32_t pointerX, std::int32_t pointerY,
                                std::uint32_t options, float best, std::int32_t& outIsland,
                                AgentId& outObject) {
    DisplaySystem* display = services_.display;
    const bool cursor = display == nullptr || display->CursorVisible();
    const bool inside = pointerX >= 0 && pointerY >= 0 &&
                        (display == nullptr || (pointerX < display->Width() && pointerY < display->Height()));
    // Normally the cursor must be visible and within the view; kDetailPickWithoutCursor lifts both
    // conditions.
    if ((options & kDetailPickWithoutCursor) == 0 && !(cursor && inside)) {
        return;
    }
    for (Agent* agent = cell.agents.Front(); agent != nullptr; agent = cell.agents.Next(agent)) {
        // Cleared before the tests below, so an object that has since been hidden or unlisted does
        // not keep an old flag.
        SetInBox(*agent, false);
        if ((agent->Flags() & Agent::kFlagListed) == 0 || agent->Hidden()) {
            continue;
        }
        if (drag_.valid) {
            // Only the player's own objects can be boxed. The radius of 0 reduces the test to the
            // mesh centre, so an object whose edge alone reaches into the box is left out.
            SetInBox(*agent,
                     agent->Owner() == ownPlayer_ &&
                         DisplaySystem::SphereInFrustum(drag_.frustum, agent->GetMeshCentre(), 0.0f, false));
            continue;
        }
        float distance = 0.0f;
        if (agent->Intersect(static_cast<float>(pointerX), static_cast<float>(pointerY), distance) &&
            distance < best) {
            // Lowering the limit makes later objects beat this one, and the island is withdrawn so
            // that only one pick stands.
            best = distance;
            outObject = agent->Id();
            outIsland = -1;
        }
    }
}

// Slots 0, 3 and 6 total the vehicles and buildings of others, allies and the player, each
// followed by its flagged vehicles and flagged buildings. Slot 9 counts weapons of any owner, 10
// the missile class, 11 and 12 those without and with the carrier property. An own flagged vehicle
// that carries thus adds to 6, 7 and 12.
void ClientTheatre::CountInCensus(const Agent& agent) {
    const std::int32_t kind = agent.Kind();
    if (kind == kKindWeapon) {
        ++census_[9];
    }
    const std::int32_t owner = agent.Owner();
    // Weapons leave here too, having been counted above; owners 0 and -1 are left out of the rest.
    if ((kind != kKindVehicle && kind != kKindBuilding) || owner == 0 || owner == -1) {
        return;
    }
    const std::size_t base = owner == ownPlayer_ ? 6 : IsAlly(owner) ? 3 : 0;
    ++census_[base];
    if ((agent.Flags() & Agent::kFlagCounted) != 0) {
        ++census_[base + (kind == kKindVehicle ? 1 : 2)];
    }
    if (agent.ClassId() == kClassMissile) {
        ++census_[10];
    }
    std::int32_t carrier = 0;
    const bool carries = classes_.GetIntProperty(agent.ClassId(), kPropertyCarrier, carrier) && carrier == 1;
    ++census_[carries ? 12 : 11];
}

void ClientTheatre::DrawSquareAgents(GridSquare& cell, std::int32_t pointerX, std::int32_t pointerY,
                                     const AgentId& picked, std::uint32_t labelFilter,
                                     const AgentId* highlighted, bool showDistance, std::uint32_t options,
                                     bool scannerShown) {
    (void)pointerX;
    (void)pointerY;
    // The census describes the square drawn last, so it starts from zero each time.
    census_.fill(0);
    const bool labels = (options & kDetailNoLabels) == 0;
    std::int32_t boxHighlights = 0;
    for (Agent* agent = cell.agents.Front(); agent != nullptr; agent = cell.agents.Next(agent)) {
        // CountInCensus returns nothing, so comparing the three group totals with this copy shows
        // whether the object was counted as a vehicle or building, which decides its highlight
        // colour.
        const std::array<std::int32_t, kCensusSize> before = census_;
        CountInCensus(*agent);
        const bool counted = before[0] != census_[0] || before[3] != census_[3] || before[6] != census_[6];
        if (agent->Owner() == ownPlayer_ && (agent->Flags() & Agent::kFlagLinks) != 0) {
            agent->DrawLinks(*this);
        }
        const AgentId id = agent->Id();
        const bool inBox = InBox(*agent);
        const bool underPointer = !picked.IsNone() && id == picked;
        bool highlight = highlighted != nullptr && id == *highlighted;
        if (inBox && boxHighlights < kMaxBoxHighlights) {
            ++boxHighlights;
            highlight = true;
        }
        if ((options & kDetailNoPointerHighlight) == 0 && underPointer) {
            highlight = true;
        }
        agent->UpdateFrame(highlight, counted ? kCensusHighlight : kPlainHighlight);
        agent->SetInView(!agent->Hidden());
        // The frame update and in-view flag above apply to hidden and unlisted objects as well;
        // these only go without a label and a scanner record.
        if (agent->Hidden() || (agent->Flags() & Agent::kFlagListed) == 0) {
            continue;
        }
        // The object under the pointer gets an empty filter, so its label appears even where the
        // player has turned that kind off. The last argument lets own objects show their bars.
        if (labels && labelCount_ < kMaxLabels &&
            MakeAgentLabel(showDistance, underPointer ? 0u : labelFilter, labels_[labelCount_], *agent,
                           underPointer || inBox || agent->IsSelected())) {
            ++labelCount_;
        }
        if (scannerShown) {
            scanner_->AddAgent(*agent, OwnerMapColour(agent->Owner(), false), squareSize_);
        }
    }
}

void ClientTheatre::DrawGravityWells(GridSquare& cell) {
    DisplaySystem* display = services_.display;
    // A square without islands leaves early, before the world transform is touched.
    if (display == nullptr || !gravityWells_ || !wellBlock_ || cell.islands.Front() == nullptr) {
        return;
    }
    platform::D3DXMATRIX identity;
    platform::D3DXMatrixIdentity(&identity);
    // The markers are placed by island positions, so a transform left over from a mesh would shift
    // them.
    display->SetWorldTransform(identity);
    // Each picture turns its own way: one pass a picture, so each batch keeps one texture.
    constexpr float kRates[2] = {0.3f, -0.3f};
    for (std::size_t pass = 0; pass < gravityTextures_.size(); ++pass) {
        display->BeginWorldTriangles(wellBlock_.get(), gravityTextures_[pass]);
        for (Island* island = cell.islands.Front(); island != nullptr; island = cell.islands.Next(island)) {
            display->DrawSelectionMarker(island->IslandType(), island->GetPosition(), kRates[pass]);
        }
        display->FlushWorldTriangles();
    }
}

}  // namespace client

namespace client {

void ClientTheatre::LoadViewTextures() {
    TextureManager* textures = TheTextureManager();
    if (const core::SettingsStore* settings = core::TheSettings()) {
        // Only a setting of exactly 1 turns the wells on; without a settings store the flag keeps
        // its value.
        gravityWells_ = settings->ReadLong("GravityWellEnabled", 0, 1, 1) == 1;
    }
    if (services_.display == nullptr || textures == nullptr) {
        return;
    }
    if (!textures->LoadTexture(highlightTexture_, "assets\\textures\\empire_highlight_object.png", false,
                               false, false, TextureManager::kTypeTexture, 1)) {
        // An empty handle tells ReleaseViewTextures that there is nothing to give back.
        highlightTexture_ = kNoResource;
    }
    if (!gravityWells_) {
        return;
    }
    // The rings glow: added to what lies below, never hiding it or the depth.
    wellBlock_ = std::make_unique<RenderStateBlock>();
    wellBlock_->SetAlphaBlendEnable(1);
    wellBlock_->SetSrcBlend(platform::D3DBLEND_SRCALPHA);
    // The factor of one keeps the full colour below: 0.5 under a texel of 0.4 with alpha 0.5
    // becomes 0.5 + 0.2 = 0.7.
    wellBlock_->SetDestBlend(platform::D3DBLEND_ONE);
    wellBlock_->SetZWriteEnable(0);
    wellBlock_->SetLighting(0);
    wellBlock_->SetCullMode(platform::D3DCULL_NONE);
    const char* files[2] = {"assets\\textures\\gravity_well_effect1.jpg",
                            "assets\\textures\\gravity_well_effect2.jpg"};
    for (std::size_t i = 0; i < gravityTextures_.size(); ++i) {
        // The loop goes on after a failure, so the other texture may be loaded though the wells
        // are off; its handle stays set and is released later.
        if (!textures->LoadTexture(gravityTextures_[i], files[i], true, false, false,
                                   TextureManager::kTypeTexture, 1)) {
            gravityTextures_[i] = kNoResource;
            // Half the rings would look like a fault: none are drawn.
            gravityWells_ = false;
        }
    }
}

void ClientTheatre::ReleaseViewTextures() {
    TextureManager* textures = TheTextureManager();
    if (textures == nullptr) {
        return;
    }
    // DrawGravityWells tests this block, so dropping it stops the wells before their textures go.
    wellBlock_.reset();
    for (ResourceHandle* handle : {&highlightTexture_, &gravityTextures_[0], &gravityTextures_[1]}) {
        // Each handle is emptied once released, so a second call does not release it twice.
        if (!handle->IsNone()) {
            textures->ReleaseIfLoaded(*handle);
            *handle = kNoResource;
        }
    }
}

}  // namespace client
