// Owner colours, the map focus and the class list's filter of the status map.
#include <cmath>

#include "client/display/DisplaySystem.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

// Sorts owners into colour rows, tests agents against the class list's display mode and moves the
// focus point of the map. PassesClassListFilter settles the modes about other players by itself
// and hands the rest to PassesMode once owner, class and kind match. PassesMode reads the agent
// through small helpers in which a failed read becomes zero. UpdateMapFocus and FocusFromCamera
// both write mapFocus_, the first from an object or island, the second from a view ray.
float Svar(const Agent& agent, std::int32_t index) {
    float value = 0.0f;
    return agent.GetSVAR(index, value) && std::isfinite(value) ? value : 0.0f;
}

// The integer part of a server variable; values beyond an int count as none.
std::int32_t SvarBits(const Agent& agent, std::int32_t index) {
    const float value = Svar(agent, index);
    // The bound keeps the cast defined, since converting a float outside the int range is
    // undefined behaviour. The fraction is dropped towards zero: 2.9 gives 2.
    return std::fabs(value) < 2.0e9f ? static_cast<std::int32_t>(value) : 0;
}

// A failed read gives 0, so tests for an empty or low store also match an agent that doesn't
// report the resource.
float Amount(const Agent& agent, std::int32_t index) {
    float amount = 0.0f;
    float capacity = 0.0f;
    return agent.GetResource(index, amount, capacity) ? amount : 0.0f;
}

bool IsClass(std::int32_t classId, std::initializer_list<std::int32_t> classes) {
    for (const std::int32_t c : classes) {
        if (c == classId) {
            return true;
        }
    }
    return false;
}

// Server variables hold packed two-bit groups here. A value of 6 (binary 0110) gives 2 in the low
// group, so classes 57 and 119 pass, but 4 under mask 12, so class 97 doesn't. A value of 10
// (binary 1010) passes for all three.
bool PassesVariant(const Agent& agent, std::int32_t parameter) {
    const std::int32_t c = agent.ClassId();
    switch (parameter) {
        case 0:
        case 1: {
            const std::int32_t bits = SvarBits(agent, parameter);
            return (IsClass(c, {57, 119}) && (bits & 3) == 2) || (c == 97 && (bits & 12) == 8);
        }
        // From here on the variable index is fixed per case and no longer equals the parameter.
        case 2:
            return IsClass(c, {92, 60}) && (SvarBits(agent, 1) & 3) == 2;
        case 3:
            return IsClass(c, {27, 38}) && (SvarBits(agent, 0) & 3) == 2;
        default:
            return true;
    }
}

bool PassesMode(const Agent& agent, const ClassListDisplayMode& mode) {
    const std::int32_t c = agent.ClassId();
    const std::uint32_t flags = agent.Flags();
    switch (mode.mode) {
        case 1:
            return false;
        // The fuel index must lie in 0 to 5 before it is used for the read. Unlike Amount, a
        // failed read excludes the agent instead of counting as empty.
        case 2: {
            const std::int32_t fuel = agent.FuelResource();
            float amount = 0.0f;
            float capacity = 0.0f;
            return (flags & 1u) != 0 && fuel >= 0 && fuel <= 5 && agent.GetResource(fuel, amount, capacity) &&
                   amount == 0.0f;
        }
        case 3:
            return IsClass(c, {27, 38, 51, 63, 65}) && agent.CountStatusBits() == 0;
        case 4:
            // The threshold counts in thousands and is exclusive: with threshold 5, an amount of
            // 5000 fails and 5001 passes. The parameter is checked first because it is used as a
            // resource index.
            return (flags & (1u << 7)) != 0 && (flags & (1u << 23)) == 0 && mode.parameter >= 0 &&
                   mode.parameter < Agent::kResources &&
                   Amount(agent, mode.parameter) > static_cast<float>(mode.threshold) * 1000.0f;
        case 5: {
            float condition = 0.0f;
            float maximum = 0.0f;
            return agent.GetCondition(condition, maximum) && maximum > 0.0f && condition < maximum;
        }
        case 8:
            return PassesVariant(agent, mode.parameter);
        case 11:
            // One shortage is enough. With 10 of resource 0, 20 of resource 1 and none of resource
            // 3, class 50 passes and class 100 doesn't.
            if (IsClass(c, {50, 100}) && Svar(agent, 0) != 0.0f) {
                return Amount(agent, 0) == 0.0f || Amount(agent, 1) == 0.0f ||
                       (c == 50 && Amount(agent, 3) < 400.0f);
            }
            return c == 64 && Svar(agent, 0) != 0.0f &&
                   (Amount(agent, 1) < 400.0f || Amount(agent, 3) < 400.0f);
        case 12:
            if (IsClass(c, {52, 118}) && Svar(agent, 0) != 0.0f) {
                return Amount(agent, 0) < 400.0f || Amount(agent, 1) < 400.0f;
            }
            return c == 66 && Svar(agent, 0) != 0.0f && Amount(agent, 1) < 400.0f;
        default:
            return true;
    }
}

}  // namespace

// The order decides overlaps: the own player is tested before allies, and allies before the fixed
// values -1 and 0.
OwnerRow ClientTheatre::OwnerRowOf(std::int32_t owner) const {
    if (owner == ownPlayer_) {
        return OwnerRow::kOwn;
    }
    if (IsAlly(owner)) {
        return OwnerRow::kAlly;
    }
    if (owner == -1) {
        return OwnerRow::kUnclaimed;
    }
    return owner == 0 ? OwnerRow::kNature : OwnerRow::kOther;
}

// Modes 6, 7, 9 and 10 look at other owners' agents and ignore the class and kind filters. The
// remaining modes accept own agents only.
bool ClientTheatre::PassesClassListFilter(const Agent& agent, const ClassListDisplayMode& mode) const {
    const std::int32_t owner = agent.Owner();
    // Owner -1 counts as foreign here; only 0 and the own player are left out.
    const bool foreign = owner != 0 && owner != ownPlayer_;
    switch (mode.mode) {
        case 6:
        case 10:
            return foreign && !IsAlly(owner) && (mode.mode == 6 || (agent.Flags() & 4u) != 0);
        case 7:
        case 9:
            return foreign && IsAlly(owner) && (mode.mode == 7 || (agent.Flags() & 4u) != 0);
        default:
            break;
    }
    // A filter of -1 accepts any class or kind.
    if (owner != ownPlayer_ || (mode.classFilter != -1 && agent.ClassId() != mode.classFilter) ||
        (mode.kindFilter != -1 && agent.Kind() != mode.kindFilter)) {
        return false;
    }
    return PassesMode(agent, mode);
}

// With neither object nor island the focus returns to the origin and the camera isn't turned. If
// no position can be found, the result is false and the old focus stays.
bool ClientTheatre::UpdateMapFocus(const AgentId* object, std::int32_t island) {
    if (object == nullptr && island == -1) {
        mapFocus_ = Vector3(0.0f, 0.0f, 0.0f);
        return true;
    }
    TheatrePosition position;
    const Agent* agent = object != nullptr ? FindAgent(*object) : nullptr;
    const Island* place = island != -1 ? GetIsland(island) : nullptr;
    // The object wins when both are given; the island is asked only if the agent is missing or has
    // no position.
    if (!(agent != nullptr && agent->GetTheatrePosition(&position)) &&
        !(place != nullptr && place->GetTheatrePosition(&position))) {
        return false;
    }
    mapFocus_ = StatusMapPoint(mapValues_.data(), position);
    if (services_.display != nullptr) {
        services_.display->FaceCameraTowards(mapFocus_, false);
    }
    return true;
}

// The ray test works on copies. The focus is taken over only on success, while the clamped flag is
// written back either way.
void ClientTheatre::FocusFromCamera(const Vector3& eye, const Vector3& direction) {
    bool clamped = mapFocusClamped_;
    Vector3 focus = mapFocus_;
    const Vector3 reach(direction.x * 120.0f, direction.y * 120.0f, direction.z * 120.0f);
    if (MapFocusFromRay(eye, reach, width_, height_, mapValues_[0], mapValues_[1], focus, clamped)) {
        mapFocus_ = focus;
    }
    mapFocusClamped_ = clamped;
}

}  // namespace client
