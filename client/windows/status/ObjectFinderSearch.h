#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/WorldTypes.h"

namespace client {

class Agent;
class ClientTheatre;

// What one search of the object finder looks for.
struct FinderQuery {
    bool islands = true;
    bool nameFilterOn = false;
    std::string text;  // the name fragment
    bool ownerFilterOn = false;
    std::int32_t owner = -1;  // -1: any
};

// One listed line.
struct FinderHit {
    enum Kind : std::int32_t { kObject = 0, kIsland = 1 };
    Kind kind = kObject;
    AgentId object;
    std::int32_t island = -1;
    std::string caption;
    std::uint32_t colour = 0;
    bool namePending = false;  // objects: the world has no name for it yet
    bool known = true;         // islands: its grid square is known
};

struct FinderResults {
    std::vector<FinderHit> hits;
    std::int32_t overflow = 0;
    std::int32_t pending = 0;
};

// The lines a search lists at most; the status text names one fewer.
inline constexpr std::int32_t kFinderLineLimit = 76;

// The owner's colour of an object or island line.
using OwnerColourFn = std::function<std::uint32_t(std::int32_t owner)>;

// Whether `fragment` occurs in `name`, with only 'A' to 'Z' folded to small
// letters; an empty fragment matches everything.
bool NameContains(std::string_view name, std::string_view fragment);
// The colour of an island whose square is not known: red, green and blue above
// 48 lowered by 48, alpha 0xFF.
std::uint32_t DimUnknownIslandColour(std::uint32_t colour);
// An object's line: "name (class name)".
std::string ObjectLineCaption(const ClientTheatre& theatre, Agent& agent);
// Whether the world has the object's name yet.
bool ObjectNameKnown(const Agent& agent);
// Walks the world's objects or islands in its order and lists the hits.
FinderResults SearchWorld(ClientTheatre& theatre, const FinderQuery& query, const OwnerColourFn& colourOf);
// "Found: n", with the overflow and the names still pending when there are any.
std::string FinderStatusText(const FinderResults& results);
std::string FinderStatusText(std::int32_t shown, std::int32_t overflow, std::int32_t pending);
// The scroll thumb's share of the track; a list without lines gives a full thumb.
float FinderThumbSize(std::int32_t viewHeight, std::int32_t contentHeight);

}  // namespace client
