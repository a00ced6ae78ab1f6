/*
 * Keeps a table with one handler per record type from 0x3000 to 0x30FF, and fills it with the
 * theatre's own methods on construction. Set can replace an entry later, and Get looks one up for
 * the caller to run.
 */
#include "client/shell/WorldRecordHooks.h"

#include "client/world/ClientTheatre.h"

namespace client {
namespace {

// The method is a template argument, so each instance is a plain function that fits the handler
// pointer and needs no captured state.
template <bool (ClientTheatre::*Handle)(std::span<const std::uint8_t>)>
bool Hook(ClientTheatre& theatre, std::span<const std::uint8_t> record) {
    return (theatre.*Handle)(record);
}

struct DefaultHook {
    std::uint16_t first;
    std::uint16_t last;
    WorldRecordHandler handler;
};

constexpr DefaultHook kDefaultHooks[] = {
    {0x3050, 0x3050, &Hook<&ClientTheatre::ProcessAAO>},
    {0x3051, 0x3051, &Hook<&ClientTheatre::ProcessRTOO>},
    {0x3055, 0x3058, &Hook<&ClientTheatre::ProcessAgentMessage>},
    {0x3061, 0x3061, &Hook<&ClientTheatre::ProcessAIL>},
    {0x3066, 0x3066, &Hook<&ClientTheatre::ProcessTKOMessage>},
    {0x3071, 0x3071, &Hook<&ClientTheatre::ProcessPNE>},
    {0x3075, 0x3075, &Hook<&ClientTheatre::SetAgentName>},
    {0x30B9, 0x30B9, &Hook<&ClientTheatre::ApplyAppearanceProfile>},
    {0x30BA, 0x30BA, &Hook<&ClientTheatre::MarkAppearanceProfileMissing>},
    {0x30BE, 0x30BE, &Hook<&ClientTheatre::ProcessGSVAR>},
    {0x30BF, 0x30BF, &Hook<&ClientTheatre::ProcessExtendedAAO>},
    {0x30D0, 0x30D0, &Hook<&ClientTheatre::ProcessLandscapeRequest>},
    {0x30E0, 0x30E4, &Hook<&ClientTheatre::ProcessAgentEvent>},
};

}  // namespace

WorldRecordHooks::WorldRecordHooks() {
    for (const DefaultHook& hook : kDefaultHooks) {
        // Both ends are included: 0x3055 to 0x3058 fills four entries. The 32-bit counter cannot
        // wrap at the top of the 16-bit range.
        for (std::uint32_t type = hook.first; type <= hook.last; ++type) {
            Set(static_cast<std::uint16_t>(type), hook.handler);
        }
    }
}

// Replaces whatever was there; a null handler empties the entry. Type 0x3055 lands at index 0x55.
bool WorldRecordHooks::Set(std::uint16_t type, WorldRecordHandler handler) {
    if (type < kFirstType || type > kLastType) {
        return false;
    }
    handlers_[type - kFirstType] = handler;
    return true;
}

WorldRecordHandler WorldRecordHooks::Get(std::uint16_t type) const {
    if (type < kFirstType || type > kLastType) {
        return nullptr;
    }
    return handlers_[type - kFirstType];
}

}  // namespace client
