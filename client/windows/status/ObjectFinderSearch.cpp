/*
 * Searches the world's islands or its objects for the finder and words the results. SearchWorld
 * walks one of the two kinds and offers each item to OfferIsland or OfferAgent, which apply the
 * filters, then the line limit, and only then build a hit with caption and colour. Matches beyond
 * the limit are counted and not stored. The remaining functions are free of state and serve the
 * window as well: captions, the status line and the size of the scroll thumb.
 */
#include "client/windows/status/ObjectFinderSearch.h"

#include <algorithm>

#include "client/ui/UiTexts.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/TextEdit.h"

namespace client {
namespace {

constexpr std::int32_t kNameKnown = 2;
constexpr std::int32_t kFound = 1504;
constexpr std::int32_t kOverflow = 1505;
constexpr std::int32_t kPending = 1506;
constexpr std::int32_t kUnknownIsland = 1700;

// Bytes outside 'A' to 'Z' pass unchanged, so accented letters match only in the same case.
char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// False once the limit is reached (the hit is then counted as overflow).
bool Admit(FinderResults& results) {
    // Asked only after the filters have passed, so the overflow counts real matches: 80 matches
    // give 76 lines and an overflow of 4.
    if (static_cast<std::int32_t>(results.hits.size()) >= kFinderLineLimit) {
        ++results.overflow;
        return false;
    }
    return true;
}

bool Passes(const FinderQuery& query, std::string_view name, std::int32_t owner) {
    if (query.nameFilterOn && !NameContains(name, query.text)) {
        return false;
    }
    // An owner of -1 lets every owner through even while the owner filter is on.
    return !(query.ownerFilterOn && query.owner != -1 && owner != query.owner);
}

void OfferAgent(Agent& agent, const ClientTheatre& theatre, const FinderQuery& query,
                const OwnerColourFn& colourOf, FinderResults& results) {
    const std::string name = agent.GetName();
    if (!Passes(query, name, agent.Owner()) || !Admit(results)) {
        return;
    }
    FinderHit hit;
    hit.kind = FinderHit::kObject;
    hit.object = agent.Id();
    hit.caption = ObjectLineCaption(theatre, agent);
    hit.colour = colourOf ? colourOf(agent.Owner()) : 0xFF00C6FFu;
    hit.namePending = !ObjectNameKnown(agent);
    // Counted for listed lines only, so the number can fall to zero as the window fills in their
    // names.
    results.pending += hit.namePending ? 1 : 0;
    results.hits.push_back(std::move(hit));
}

void OfferIsland(const Island& island, const ClientTheatre& theatre, const FinderQuery& query,
                 const OwnerColourFn& colourOf, FinderResults& results) {
    const std::string_view name = island.Name();
    if (!Passes(query, name, island.Owner()) || !Admit(results)) {
        return;
    }
    FinderHit hit;
    hit.kind = FinderHit::kIsland;
    hit.island = island.Index();
    hit.known = theatre.SquareFlag(island.SquareX(), island.SquareY()) != 0;
    hit.caption = name;
    if (!hit.known) {
        hit.caption += " (" + UiText(kUnknownIsland) + ")";
    }
    core::CapitaliseFirst(hit.caption.data());
    const std::uint32_t colour = colourOf ? colourOf(island.Owner()) : 0xFF00C6FFu;
    // An unknown island keeps its owner's hue but darker, besides the note added to its name.
    hit.colour = hit.known ? colour : DimUnknownIslandColour(colour);
    results.hits.push_back(std::move(hit));
}

}  // namespace

std::string ObjectLineCaption(const ClientTheatre& theatre, Agent& agent) {
    const char* className = theatre.ClassTable().GetClassName(agent.ClassId());
    return std::string(agent.GetName()) + " (" + (className != nullptr ? className : "") + ")";
}

bool ObjectNameKnown(const Agent& agent) {
    return agent.NameState() == kNameKnown;
}

bool NameContains(std::string_view name, std::string_view fragment) {
    // Needed for an empty name too: std::search would then return the end, which reads as no
    // match.
    if (fragment.empty()) {
        return true;
    }
    if (fragment.size() > name.size()) {
        return false;
    }
    const auto same = [](char a, char b) { return Fold(a) == Fold(b); };
    return std::search(name.begin(), name.end(), fragment.begin(), fragment.end(), same) != name.end();
}

std::uint32_t DimUnknownIslandColour(std::uint32_t colour) {
    std::uint32_t dimmed = 0xFF000000u;
    for (const std::uint32_t shift : {0u, 8u, 16u}) {
        const std::uint32_t channel = (colour >> shift) & 0xFFu;
        // Channels of 48 or less stay as they are, so none wraps below zero. 0xFF00C6FF becomes
        // 0xFF0096CF: FF loses 30 hex, C6 turns into 96 and 00 stays.
        dimmed |= (channel > 48 ? channel - 48 : channel) << shift;
    }
    return dimmed;
}

FinderResults SearchWorld(ClientTheatre& theatre, const FinderQuery& query, const OwnerColourFn& colourOf) {
    FinderResults results;
    if (query.islands) {
        theatre.ForEachIsland([&](Island& island) {
            OfferIsland(island, theatre, query, colourOf, results);
            // Returned whether or not the island was listed, so a full list does not alter the
            // walk and the overflow goes on counting.
            return true;
        });
    } else {
        theatre.ForEachAgent([&](Agent& agent) {
            OfferAgent(agent, theatre, query, colourOf, results);
            return true;
        });
    }
    return results;
}

std::string FinderStatusText(const FinderResults& results) {
    return FinderStatusText(static_cast<std::int32_t>(results.hits.size()), results.overflow,
                            results.pending);
}

std::string FinderStatusText(std::int32_t shown, std::int32_t overflow, std::int32_t pending) {
    // Texts are joined, never used as formats: a language text may hold '%'.
    std::string text = UiText(kFound) + " " + std::to_string(shown);
    if (overflow != 0) {
        std::string overflowText = UiText(kOverflow);
        // The text takes two numbers, and their order matters: first the overflow, then 75, one
        // below the limit.
        core::ReplaceStarLong(overflowText, overflow);
        core::ReplaceStarLong(overflowText, kFinderLineLimit - 1);
        text += overflowText;
    }
    if (pending != 0) {
        std::string pendingText = UiText(kPending);
        core::ReplaceStarLong(pendingText, pending);
        text += pendingText;
    }
    return text;
}

float FinderThumbSize(std::int32_t viewHeight, std::int32_t contentHeight) {
    // Also keeps the division below from meeting a height of zero. A view of 150 over lines of 600
    // gives 0.25; a negative view counts as 0.
    if (contentHeight <= 0 || viewHeight >= contentHeight) {
        return 1.0f;
    }
    return static_cast<float>(std::max(viewHeight, 0)) / static_cast<float>(contentHeight);
}

}  // namespace client
