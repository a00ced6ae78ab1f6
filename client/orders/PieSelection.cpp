// What a click selects, pick mode and the selection-group commands.
#include <cstdio>

#include "client/ingame/InGameHost.h"
#include "client/ingame/ViewType.h"
#include "client/orders/PieManager.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

// Eight commands recall and eight store, each run mapping to groups 1 to 8 in order: 27 recalls
// group 3 (27 - 25 + 1) and 35 stores it (35 - 33 + 1).
constexpr std::int32_t kFirstRecall = 25;
constexpr std::int32_t kLastRecall = 32;
constexpr std::int32_t kFirstStore = 33;
constexpr std::int32_t kLastStore = 40;
constexpr std::int32_t kTogglePickMode = 41;
constexpr std::int32_t kSelectNearFocus = 42;
// Equals the ten places of a selection list, so a pick by proximity never asks for more objects
// than the list can hold.
constexpr std::int32_t kPickMost = 10;
constexpr float kPickReach = 150.0f;

const char* Plural(std::int32_t count) {
    return count == 1 ? "" : "s";
}

}  // namespace

// Empties the current selection and leaves no menu open (kind -1). The stored groups keep their
// contents.
void PieManager::ClearSelection() {
    selection_.ClearCurrent();
    menuKind_ = -1;
}

// Applies one click to the selection, then rebuilds the menu from what is left selected. Unknown
// objects, objects with owner 0 and modes other than toggle and replace return false; the first
// two leave selection and menu untouched.
bool PieManager::SelectObject(AgentId id, std::int32_t mode) {
    Agent* agent = world_ != nullptr && !id.IsNone() ? world_->FindAgent(id) : nullptr;
    if (agent == nullptr) {
        return false;
    }
    const std::int32_t owner = agent->Owner();
    if (owner == 0) {
        return false;
    }
    // Another player's object can only stand alone in a selection, so a toggle on one is turned
    // into a replacement.
    if (owner != ownPlayer_) {
        mode = kReplace;
    }
    if (mode == kToggle) {
        if (agent->IsSelected()) {
            selection_.Remove(id);
            // An object that leaves the selection must not stay the focus, or later focus commands
            // would act on something no longer selected.
            if (focusObject_ == id) {
                focusObject_ = AgentId{0, AgentId::kNone};
            }
        } else {
            selection_.Add(id, 0);
        }
    } else if (mode == kReplace) {
        selection_.ClearCurrent();
        menuKind_ = -1;
        selection_.Add(id, 0);
    } else {
        return false;
    }
    // Count prunes first, which matters when an own object is toggled onto a foreign one. Add puts
    // it in place 1 beside the foreign object in place 0; the prune then drops the foreign one, so
    // the count here is 1 and First finds the own object.
    const std::int32_t count = selection_.Count();
    // Toggling off the last object is a success with no menu left to show.
    if (count == 0) {
        menuKind_ = -1;
        return true;
    }
    AgentId first;
    // The one remaining object need not be the clicked one: toggling one of two off leaves the
    // other. Entries and owner are therefore taken from First and not from id.
    if (count == 1) {
        Agent* one = selection_.First(selection_.Current(), first) ? world_->FindAgent(first) : nullptr;
        if (one == nullptr) {
            menuKind_ = -1;
            return false;
        }
        LoadObjectEntries(first);
        menuOwner_ = one->Owner();
    } else {
        // Options, cargo details and the construction panel belong to a single object, so they
        // close before the combined entries are built.
        optionsOpen_ = false;
        cargoDetailsOpen_ = false;
        ConstructionPanel().Hide();
        BuildSelectionEntries();
        menuOwner_ = owner;
    }
    menuKind_ = 1;
    // The entries were just rebuilt, so indices into the former ones are reset along with the mode
    // and the inputs.
    islandIndex_ = -1;
    activeEntry_ = -1;
    activeMode_ = 0;
    HideInputs();
    return true;
}

// Selects up to ten of the player's objects that share the clicked object's class and square and
// lie within 150 units of the camera. Distance is measured from the camera, not from the clicked
// object; without a host the origin stands in for it.
bool PieManager::SelectNearby(AgentId id) {
    const Agent* clicked = world_ != nullptr && !id.IsNone() ? world_->FindAgent(id) : nullptr;
    if (clicked == nullptr) {
        return false;
    }
    const std::int32_t square = world_->SquareIndex(clicked->SquareX(), clicked->SquareY());
    if (square == -1) {
        return false;
    }
    Vector3 eye(0.0f, 0.0f, 0.0f);
    if (host_ != nullptr) {
        host_->CameraPosition(eye);
    }
    const std::int32_t classId = clicked->ClassId();
    std::int32_t selected = 0;
    // The walk visits the square's list, which selecting does not change.
    world_->ForEachAgentInSquare(square, [&](Agent& agent) {
        const Vector3 place = agent.GetPosition();
        const float dx = place.x - eye.x;
        const float dy = place.y - eye.y;
        const float dz = place.z - eye.z;
        // Squared distances avoid a square root: an offset of (90, 120, 0) gives 22500, exactly
        // 150 squared, and still counts. SelectObject stands last because it changes the
        // selection. The first match replaces the old selection, which also unmarks it, so each
        // later toggle adds an object instead of removing it.
        if (agent.Owner() == ownPlayer_ && agent.ClassId() == classId &&
            dx * dx + dy * dy + dz * dz <= kPickReach * kPickReach &&
            SelectObject(agent.Id(), selected == 0 ? kReplace : kToggle)) {
            ++selected;
        }
        return selected < kPickMost;
    });
    return selected > 0;
}

// Runs one selection command and prints its outcome. False means that the group command failed or
// that the number belongs to none of the commands handled here.
bool PieManager::SelectionGroupCommand(std::int32_t command, std::int32_t view) {
    char line[128];
    // Captures line by reference, so each message has to be formatted before the call. Without a
    // host the commands still run, but silently.
    const auto print = [&](std::int32_t kind) {
        if (host_ != nullptr) {
            host_->Core().PrintLine(line, kind);
        }
    };
    if (command >= kFirstRecall && command <= kLastRecall) {
        const std::int32_t number = command - kFirstRecall + 1;
        const std::int32_t group = number - 1;
        // Outside the detail view the group's first object is brought up before the recall. An
        // unset group stops here with one message; in the detail view it gets as far as
        // RecallGroup and prints two.
        if (view != kViewDetail) {
            AgentId first;
            if (!selection_.GroupFirst(group, first)) {
                std::snprintf(line, sizeof line, "Error selecting group %ld.", static_cast<long>(number));
                print(2);
                return false;
            }
            if (host_ != nullptr) {
                host_->Core().GoToObject(first, false);
            }
        }
        const std::int32_t recalled = selection_.RecallGroup(group);
        if (recalled > 0) {
            if (BuildSelectionEntries()) {
                std::snprintf(line, sizeof line, "Recovered %ld object%s from group %ld.",
                              static_cast<long>(recalled), Plural(recalled), static_cast<long>(number));
                print(0);
                return true;
            }
            std::snprintf(line, sizeof line, "Group %ld had errors. I've cleared it.",
                          static_cast<long>(number));
            print(2);
            // The order matters: storing an empty selection is what unsets a group, so the current
            // selection has to be cleared before StoreGroup runs.
            ClearSelection();
            selection_.StoreGroup(group);
            return false;
        }
        std::snprintf(line, sizeof line, "Group %ld was un-set.", static_cast<long>(number));
        print(2);
        std::snprintf(line, sizeof line, "Error selecting group %ld.", static_cast<long>(number));
        print(2);
        return false;
    }
    if (command >= kFirstStore && command <= kLastStore) {
        const std::int32_t number = command - kFirstStore + 1;
        if (!selection_.StoreGroup(number - 1)) {
            std::snprintf(line, sizeof line, "Error setting group %ld.", static_cast<long>(number));
            print(2);
            return false;
        }
        // StoreGroup also succeeds with nothing selected, which unsets the group; the count tells
        // the two messages apart.
        const std::int32_t count = selection_.Count();
        if (count > 0) {
            std::snprintf(line, sizeof line, "Selection group %ld now has %ld item%s.",
                          static_cast<long>(number), static_cast<long>(count), Plural(count));
        } else {
            std::snprintf(line, sizeof line, "Selection group %ld cleared.", static_cast<long>(number));
        }
        print(0);
        return true;
    }
    if (command == kTogglePickMode) {
        pickMode_ = !pickMode_;
        return true;
    }
    if (command == kSelectNearFocus) {
        AgentId focus;
        // The command counts as handled even when there is no focus object or nothing near it
        // could be selected.
        if (GetFocusObject(focus)) {
            SelectNearby(focus);
        }
        return true;
    }
    return false;
}

}  // namespace client
