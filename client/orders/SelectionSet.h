#pragma once

#include <array>
#include <cstdint>

#include "client/world/WorldTypes.h"

namespace client {

class ClientTheatre;

// At most ten objects. Removing one frees its place without moving the others.
struct PieSelectionList {
    static constexpr std::int32_t kPlaces = 10;

    bool isSet = false;  // a group holds a stored selection
    std::int32_t count = 0;
    std::array<AgentId, kPlaces> refs{};
};

// The current selection and the eight selection groups. Every read prunes
// first: an object that vanished or changed owner never survives it. Without
// a world nothing is done.
class SelectionSet {
public:
    static constexpr std::int32_t kGroups = 8;

    // Empties every list and binds the set to a world and its owner.
    void Init(ClientTheatre* world, std::int32_t owner);

    static void ClearList(PieSelectionList& list);
    std::int32_t Prune(PieSelectionList& list) const;
    std::int32_t Count();
    bool First(const PieSelectionList& list, AgentId& id) const;
    bool Contains(AgentId id);
    bool CountClass(std::int32_t classId, std::int32_t& same, std::int32_t& other);
    // The new count; -1 when the object is unknown or no place is free.
    std::int32_t Add(AgentId id, std::int32_t mark);
    std::int32_t Remove(AgentId id);
    void ClearCurrent();
    bool StoreGroup(std::int32_t group);
    std::int32_t RecallGroup(std::int32_t group);
    bool GroupFirst(std::int32_t group, AgentId& id);

    std::int32_t Owner() const { return owner_; }
    PieSelectionList& Current() { return current_; }
    const PieSelectionList& Current() const { return current_; }
    PieSelectionList* Group(std::int32_t group);

private:
    ClientTheatre* world_ = nullptr;
    std::int32_t owner_ = -1;
    PieSelectionList current_;
    std::array<PieSelectionList, kGroups> groups_{};
};

}  // namespace client
