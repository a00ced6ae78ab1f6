/*
 * Keeps the current selection and the stored groups as fixed arrays of ids with a count beside
 * them. Prune is the shared step: it checks a list against the world and its owner, and the other
 * operations call it before they trust a count or a place. Add, Remove and ClearCurrent also set
 * the selected mark on the agents, so the lists and the marks must be changed together through
 * them. Groups are copies of the current list, and recalling one rebuilds the current list through
 * Add. Init has to bind a world first.
 */
#include "client/orders/SelectionSet.h"

#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr AgentId kFree{0, AgentId::kNone};

}  // namespace

void SelectionSet::Init(ClientTheatre* world, std::int32_t owner) {
    world_ = world;
    owner_ = owner;
    ClearList(current_);
    for (PieSelectionList& group : groups_) {
        ClearList(group);
    }
}

void SelectionSet::ClearList(PieSelectionList& list) {
    list.isSet = false;
    list.count = 0;
    list.refs.fill(kFree);
}

// A list keeps the player's own objects, or one object of another player
// alone in place 0.
std::int32_t SelectionSet::Prune(PieSelectionList& list) const {
    // Without a world no id can be looked up, so the stored count is returned unchecked.
    if (world_ == nullptr) {
        return list.count;
    }
    AgentId foreign = kFree;
    for (std::size_t place = 0; place < list.refs.size(); ++place) {
        AgentId& ref = list.refs[place];
        if (ref.IsNone()) {
            continue;
        }
        const Agent* agent = world_->FindAgent(ref);
        if (agent != nullptr && agent->Owner() == owner_) {
            continue;
        }
        // A foreign object is remembered only from place 0 and only while it still exists. It
        // comes back below if nothing else is left: a list of just F goes from count 1 to 0 and
        // back to 1, whereas F followed by an own object A ends with A alone, still in place 1.
        if (place == 0 && agent != nullptr) {
            foreign = ref;
        }
        ref = kFree;
        --list.count;
    }
    if (list.count <= 0) {
        list.count = 0;
        if (!foreign.IsNone()) {
            list.refs[0] = foreign;
            list.count = 1;
        }
    }
    return list.count;
}

std::int32_t SelectionSet::Count() {
    return Prune(current_);
}

// Does not prune, so callers do that beforehand. It returns the lowest occupied place, which need
// not hold the object added first because freed places are reused. With an empty list id keeps its
// old value.
bool SelectionSet::First(const PieSelectionList& list, AgentId& id) const {
    for (const AgentId& ref : list.refs) {
        if (!ref.IsNone()) {
            id = ref;
            return true;
        }
    }
    return false;
}

bool SelectionSet::Contains(AgentId id) {
    if (world_ == nullptr) {
        return false;
    }
    Prune(current_);
    for (const AgentId& ref : current_.refs) {
        if (!ref.IsNone() && ref == id) {
            return true;
        }
    }
    return false;
}

// Splits the selection into objects of the given class and the rest. Both counters are zeroed
// first, so they are valid even when the result is false.
bool SelectionSet::CountClass(std::int32_t classId, std::int32_t& same, std::int32_t& other) {
    same = 0;
    other = 0;
    if (world_ == nullptr) {
        return false;
    }
    Prune(current_);
    for (const AgentId& ref : current_.refs) {
        const Agent* agent = ref.IsNone() ? nullptr : world_->FindAgent(ref);
        if (agent != nullptr) {
            ++(agent->ClassId() == classId ? same : other);
        }
    }
    return same > 0;
}

// Does not look for duplicates: an id already in the list would take a second place, so callers
// test that first, as SelectObject does through IsSelected.
std::int32_t SelectionSet::Add(AgentId id, std::int32_t mark) {
    if (world_ == nullptr) {
        return -1;
    }
    Prune(current_);
    Agent* agent = id.IsNone() ? nullptr : world_->FindAgent(id);
    if (agent == nullptr) {
        return -1;
    }
    for (AgentId& ref : current_.refs) {
        // The first gap is filled: with A in place 0 and C in place 2, a new object goes to place
        // 1 and the count becomes 3.
        if (ref.IsNone()) {
            ref = id;
            agent->SetSelected(true, mark);
            return ++current_.count;
        }
    }
    return -1;
}

std::int32_t SelectionSet::Remove(AgentId id) {
    if (world_ == nullptr) {
        return current_.count;
    }
    Prune(current_);
    for (AgentId& ref : current_.refs) {
        if (!ref.IsNone() && ref == id) {
            ref = kFree;
            --current_.count;
            if (Agent* agent = world_->FindAgent(id)) {
                agent->SetSelected(false, -1);
            }
            break;
        }
    }
    return current_.count;
}

// Walks all places without pruning, so a foreign object standing alone is unmarked as well. Ids
// that no longer resolve are just dropped.
void SelectionSet::ClearCurrent() {
    if (world_ != nullptr) {
        for (const AgentId& ref : current_.refs) {
            if (Agent* agent = ref.IsNone() ? nullptr : world_->FindAgent(ref)) {
                agent->SetSelected(false, -1);
            }
        }
    }
    current_.refs.fill(kFree);
    current_.count = 0;
}

PieSelectionList* SelectionSet::Group(std::int32_t group) {
    return group >= 0 && group < kGroups ? &groups_[static_cast<std::size_t>(group)] : nullptr;
}

bool SelectionSet::StoreGroup(std::int32_t group) {
    PieSelectionList* stored = Group(group);
    if (stored == nullptr || world_ == nullptr) {
        return false;
    }
    // An empty selection unsets the group and counts as success. The old ids stay in the list, but
    // isSet keeps them from being recalled.
    if (Prune(current_) == 0) {
        stored->isSet = false;
        return true;
    }
    stored->refs = current_.refs;
    for (const AgentId& ref : stored->refs) {
        if (Agent* agent = ref.IsNone() ? nullptr : world_->FindAgent(ref)) {
            // Marks are one-based, so group 0 marks its objects with 1, matching the group numbers
            // in the messages.
            agent->SetSelected(true, group + 1);
        }
    }
    stored->count = current_.count;
    stored->isSet = true;
    return true;
}

std::int32_t SelectionSet::RecallGroup(std::int32_t group) {
    PieSelectionList* stored = Group(group);
    if (stored == nullptr || world_ == nullptr) {
        return -1;
    }
    // The group is checked before the current selection is touched, so recalling an unset or
    // vanished group returns -1 and leaves the selection as it was.
    if (Prune(*stored) == 0) {
        stored->isSet = false;
    }
    if (!stored->isSet) {
        return -1;
    }
    ClearCurrent();
    // Going through Add marks each object again and closes gaps: places A, free, C become A, C in
    // the current list.
    for (const AgentId& ref : stored->refs) {
        if (!ref.IsNone()) {
            Add(ref, group + 1);
        }
    }
    return stored->count;
}

// Checks a group just as RecallGroup does but leaves the current selection alone. On failure id is
// the free value, not a stale one.
bool SelectionSet::GroupFirst(std::int32_t group, AgentId& id) {
    id = kFree;
    PieSelectionList* stored = Group(group);
    if (stored == nullptr || world_ == nullptr) {
        return false;
    }
    if (Prune(*stored) == 0) {
        stored->isSet = false;
    }
    return stored->isSet && First(*stored, id);
}

}  // namespace client
