// The server's messages that change an existing object: values, names,
// variables, appearance, motion and docking.
#include <algorithm>
#include <bit>

#include "client/world/AgentMotionMsgs.h"
#include "client/world/AgentValueMsgs.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::ClientMessageLog;

// The kind in a block's header decides both what the words change and how many there are: one for
// kCondition, one per mask bit for kResourceDelta, and the header's count for the others.
enum ValueKind : std::int32_t { kResources = 0, kCondition = 1, kResourceDelta = 2, kSvar = 3, kLinks = 4 };

constexpr std::int32_t kMaxLinks = 4;
constexpr std::int32_t kSvars = 4;

// The word at index from `at`, which the caller checked the record holds.
float WordAt(const std::uint8_t* at, std::int32_t index) {
    // The index counts words of four bytes, so index 3 reads bytes 12 to 15.
    return platform::LoadLittleEndian<float>(at + 4 * static_cast<std::size_t>(index));
}

bool RefusedRecord(const char* what) {
    return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentRecord, 0, "%s record refused", what);
}

}  // namespace

// Only raw bytes are judged here; finding the agent and walking the blocks is left to the typed
// overload, which the record table also calls.
bool ClientTheatre::ProcessRTOO(std::span<const std::uint8_t> message) {
    const std::optional<RTOOMsg> rtoo = RTOOMsg::Read(message);
    if (!rtoo) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldValues, 0, "rtoo record refused");
    }
    return ProcessRTOO(*rtoo);
}

bool ClientTheatre::ProcessRTOO(const RTOOMsg& values) {
    if (IsNotReady("ProcessRTOO")) {
        return false;
    }
    // The id must match a known agent before any block is read, so a message for an unknown object
    // is logged and changes nothing.
    Agent* agent = FindAgent(values.id);
    if (agent == nullptr) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldValuesObject, 0,
                                     "said is %ld:%ld - no matching object", static_cast<long>(values.id.id),
                                     static_cast<long>(values.id.rev));
    }
    return ApplyValueBlocks(*agent, values);
}

// Walks a row of blocks, each a header word followed by its value words. Here p is the next unread
// word and n the number of words in the record. Blocks are applied as they are met, so when a
// later block is malformed the earlier ones have already changed the agent and stay applied.
bool ClientTheatre::ApplyValueBlocks(Agent& agent, const RTOOMsg& values) {
    const auto n = static_cast<std::int32_t>(values.WordCount());
    const std::uint8_t* words = values.wordBytes.data();
    // Ends the walk with one log line and returns true, so a record cut off at a bad block still
    // counts as processed by the caller.
    const auto stop = [&](std::int32_t kind, std::int32_t count) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldValues, 0,
                              "rtoo ID %ld, reads %ld (should be %ld, agent %-ld:%-ld)",
                              static_cast<long>(kind), static_cast<long>(count), static_cast<long>(n),
                              static_cast<long>(agent.Id().id), static_cast<long>(agent.Id().rev));
        return true;
    };
    std::int32_t p = 0;
    while (p < n) {
        const std::optional<RTOOHeader> header = RTOOMsg::HeaderOf(WordAt(words, p));
        // Without a readable header the length of the block is unknown, so the next one cannot be
        // found. The log shows -1 for both kind and count.
        if (!header) {
            return stop(-1, -1);
        }
        const auto [kind, mask, count] = *header;
        // Kinds whose size does not follow from count, kCondition and kResourceDelta, have their
        // count limited only here; for the others the test on needed below is stricter.
        if (count == 0 || count > n) {
            return stop(kind, count);
        }
        ++p;
        // A delta block is sized by its mask, not its count: mask 0x25 has bits 0, 2 and 5 set, so
        // three words follow. Bits above the sixth are masked off and take no word.
        const std::int32_t needed = kind == kCondition       ? 1
                                    : kind == kResourceDelta ? std::popcount(mask & 0x3Fu)
                                                             : count;
        // Compares with the words left after the header. With n at 10 and p at 7, three are left,
        // so a kResources block with a count of 4 stops the walk before anything is read past the
        // record.
        if (needed > n - p) {
            return stop(kind, count);
        }
        // The block's words are inside the record from here on.
        const std::uint8_t* block = words + 4 * static_cast<std::size_t>(p);
        switch (kind) {
            case kResources: {
                // Words past the last resource change nothing.
                float amounts[Agent::kResources];
                // Limits the copy to the size of amounts. The block still advances by its full
                // count below, so surplus words are stepped over and not taken for a header.
                const std::int32_t known = std::min(count, Agent::kResources);
                for (std::int32_t i = 0; i < known; ++i) {
                    amounts[i] = WordAt(block, i);
                }
                agent.SetResources(amounts, known);
                break;
            }
            case kCondition:
                agent.SetCondition(WordAt(block, 0));
                break;
            case kResourceDelta: {
                // The words read below are the mask's bits among the first six: `needed` above.
                static_assert(Agent::kResources <= 6);
                // Only a log line: the mask alone decides which resources change, whatever the
                // count says.
                if (count > Agent::kResources) {
                    ClientMessageLog::Log(core::TheLog(), kLogWorldValues, 0,
                                          "res-delta - resmax is %-ld, we had %-ld (mask 0x%02x)",
                                          static_cast<long>(Agent::kResources), static_cast<long>(count),
                                          mask);
                }
                // Values are packed without gaps, so next moves only on a set bit. With mask 0x03
                // words 0 and 1 go to resources 0 and 1; with mask 0x02 word 0 goes to resource 1.
                // Bits from kResources up are not applied, though needed counts those among the
                // first six.
                std::int32_t next = 0;
                for (std::int32_t bit = 0; bit < Agent::kResources; ++bit) {
                    if ((mask & (1u << bit)) != 0) {
                        agent.SetResource(bit, WordAt(block, next++));
                    }
                }
                break;
            }
            case kSvar: {
                float svars[kSvars];
                const std::int32_t known = std::min(count, kSvars);
                for (std::int32_t i = 0; i < known; ++i) {
                    svars[i] = WordAt(block, i);
                }
                agent.SetSVARs(svars, known);
                // Each SVAR past the fourth is refused with its own log line.
                for (std::int32_t i = known; i < count; ++i) {
                    agent.SetSVAR(i, WordAt(block, i));
                }
                break;
            }
            case kLinks: {
                // An odd count is logged and the block is still used: 5 words give two pairs, and
                // the fifth is skipped when p advances.
                if (count % 2 != 0) {
                    ClientMessageLog::Log(core::TheLog(), kLogWorldValues, 0,
                                          "connection - reads is %-ld, not div by 2!",
                                          static_cast<long>(count));
                }
                const std::int32_t pairs = count / 2;
                // Every pair must be a whole number before any link changes;
                // the links after the last pair are gone.
                AgentId links[kMaxLinks] = {};
                for (std::int32_t i = 0; i < pairs; ++i) {
                    const std::optional<std::int32_t> slot = RTOOMsg::WholeNumber(WordAt(block, 2 * i));
                    const std::optional<std::int32_t> revision =
                        RTOOMsg::WholeNumber(WordAt(block, 2 * i + 1));
                    if (!slot || !revision) {
                        return stop(kind, count);
                    }
                    // Pairs past the fourth are checked like the rest but not stored, so a bad
                    // fifth pair still stops the walk with the agent's links unchanged.
                    if (i < kMaxLinks) {
                        // The record holds slot before revision, while AgentId is built with the
                        // revision first.
                        links[i] = AgentId{*revision, *slot};
                    }
                }
                agent.SetLinks(links);
                break;
            }
            default:
                // An unknown kind is stepped over by its count, so the blocks behind it are still
                // applied.
                ClientMessageLog::Log(core::TheLog(), kLogWorldValues, 0, "id %ld unprocessed",
                                      static_cast<long>(kind));
                break;
        }
        // Must advance by needed and not by count, or the next header would be read from the wrong
        // word after a condition or delta block.
        p += needed;
    }
    return true;
}

bool ClientTheatre::SetAgentName(std::span<const std::uint8_t> message) {
    const std::optional<AgentNameMsg> named = AgentNameMsg::Read(message);
    return named ? SetAgentName(*named) : RefusedRecord("name");
}

// Completes RenameAgent, which only asks the server: the local name changes when this message
// arrives. Ownership is not tested, so other players' agents are renamed here too.
bool ClientTheatre::SetAgentName(const AgentNameMsg& named) {
    if (IsNotReady("SetAgentName")) {
        return false;
    }
    Agent* agent = FindAgent(named.id);
    if (agent == nullptr) {
        return false;
    }
    agent->SetName(named.name.c_str());
    return true;
}

bool ClientTheatre::ProcessGSVAR(std::span<const std::uint8_t> message) {
    const std::optional<GSVARMsg> gsvar = GSVARMsg::Read(message);
    return gsvar ? ProcessGSVAR(*gsvar) : RefusedRecord("gsvar");
}

bool ClientTheatre::ProcessGSVAR(const GSVARMsg& gsvar) {
    if (IsNotReady("ProcessGSVAR")) {
        return false;
    }
    Agent* agent = FindAgent(gsvar.id);
    if (agent == nullptr) {
        return false;
    }
    // The second value is set only if the agent accepts the first. The result is true either way,
    // since it reports that the agent was found.
    if (agent->SetGSVAR(0, gsvar.values[0])) {
        agent->SetGSVAR(1, gsvar.values[1]);
    }
    return true;
}

bool ClientTheatre::ApplyAppearanceProfile(std::span<const std::uint8_t> message) {
    const std::optional<AppearanceMsg> appearance = AppearanceMsg::Read(message);
    // A record can decode and still carry no profile, as the same type also serves the missing
    // notice, so both cases are refused.
    if (!appearance || !appearance->profile) {
        return RefusedRecord("appearance");
    }
    return ApplyAppearanceProfile(*appearance);
}

bool ClientTheatre::ApplyAppearanceProfile(const AppearanceMsg& appearance) {
    // The profile is tested again because the record table reaches this overload without passing
    // the one above; a null agent then covers both no profile and an unknown id. There is no
    // readiness test, in line with the table, which asks only for a theatre.
    Agent* agent = appearance.profile ? FindAgent(appearance.id) : nullptr;
    if (agent == nullptr) {
        return false;
    }
    // An agent without the flag keeps its appearance, and the message still counts as handled.
    if ((agent->Flags() & Agent::kFlagAppearance) != 0) {
        agent->SetAppearanceProfile(appearance.profile->bytes);
    }
    return true;
}

bool ClientTheatre::MarkAppearanceProfileMissing(std::span<const std::uint8_t> message) {
    const std::optional<AppearanceMsg> appearance = AppearanceMsg::Read(message);
    if (!appearance || appearance->type != AppearanceMsg::kMissingType) {
        return RefusedRecord("appearance");
    }
    return MarkAppearanceProfileMissing(*appearance);
}

bool ClientTheatre::MarkAppearanceProfileMissing(const AppearanceMsg& appearance) {
    // Repeats the type test for callers that come straight from the record table, so a profile
    // record cannot mark an appearance as missing.
    Agent* agent = appearance.type == AppearanceMsg::kMissingType ? FindAgent(appearance.id) : nullptr;
    if (agent == nullptr) {
        return false;
    }
    agent->MarkAppearanceMissing();
    return true;
}

bool ClientTheatre::ProcessAgentMessage(std::span<const std::uint8_t> message) {
    const std::optional<AgentMotionMsg> order = AgentMotionMsg::Read(message);
    return order ? ProcessAgentMessage(*order) : RefusedRecord("motion");
}

bool ClientTheatre::ProcessAgentMessage(const AgentMotionMsg& order) {
    if (IsNotReady("ProcessAgentMessage")) {
        return false;
    }
    Agent* agent = FindAgent(order.id);
    // Unlike the value and name messages, an order for an unknown agent returns true, so the
    // record table reports it as applied.
    if (agent == nullptr) {
        return true;
    }
    // Docking is handled before the mobility test, so an agent without a motion controller can
    // dock too. An operation that is neither dock nor undock changes nothing and returns true.
    if (order.type == AgentMotionMsg::kDock) {
        if (order.operation == AgentMotionMsg::kDockOperation) {
            agent->DockTo(order.host, order.offset, order.dockingFlags);
        } else if (order.operation == AgentMotionMsg::kUndockOperation) {
            agent->Undock(FindAgent(order.host));
        }
        return true;
    }
    // Only steered objects take motion orders.
    MotionController* motion = agent->Motion();
    // Both conditions are needed: the flag says the agent may move, and the pointer is used
    // without a further test below.
    if ((agent->Flags() & Agent::kFlagMobile) == 0 || motion == nullptr) {
        return true;
    }
    switch (order.type) {
        case AgentMotionMsg::kMoveGoal:
            motion->SetGoal(order.goal, order.goalValue, order.arrivalRadius);
            break;
        case AgentMotionMsg::kMoveRequest:
            motion->UpdateState(order.requestBits);
            break;
        // Takes steering and any other type that gets this far. The goal is cleared before the
        // direction is set, so the agent does not keep an old goal beside its new target.
        default:
            motion->ClearGoal();
            motion->SetTarget(order.direction, order.steerFlag != 0);
            break;
    }
    return true;
}

}  // namespace client
