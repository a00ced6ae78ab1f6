#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace client {

// What the Eighth House's pages ask of the session beyond the core face.
class EighthHouseActions {
public:
    virtual ~EighthHouseActions() = default;

    // Asks the server to count the waiting messages again (and refresh what
    // it keeps for the player); false when it could not be sent.
    virtual bool RequestWaitingCount() = 0;
    // A text of the context-help index; nothing without a help manager.
    virtual std::optional<std::string> HelpText(std::int32_t id) const = 0;
};

}  // namespace client
