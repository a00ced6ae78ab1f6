// The ambassador chat and the report, asked for through an owned quantum
// gate or communicator.
#include <cstdio>
#include <optional>

#include "client/shell/GameSession.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr std::int32_t kClassQuantumGate = 80;
constexpr std::int32_t kClassCommunicator = 57;
constexpr std::uint32_t kCommandAmbassadorChat = 37;
constexpr std::uint32_t kCommandReport = 15;
constexpr const char* kNoDevice =
    "Failed because I couldn't find any quantum gates or communicators owned by you.";

// Looks for a quantum gate first and for a communicator only if there is none. A result is
// returned only when theatre is not null, and the callers rely on this when they use theatre after
// checking just the device.
std::optional<AgentId> OwnedDevice(const ClientTheatre* theatre) {
    AgentId device;
    if (theatre != nullptr && (theatre->FindAgentByClass(device, kClassQuantumGate, true) ||
                               theatre->FindAgentByClass(device, kClassCommunicator, true))) {
        return device;
    }
    return std::nullopt;
}

}  // namespace

// Both view checks come before the device search, so a refusal sends no command. A true result
// means that the chat was asked for, not that the view has already changed: with a device, this
// method only sends the command.
bool GameSession::StartAmbassadorChat(bool fallback) {
    if (views_->Current() == kViewEighthHouse) {
        PrintLine("Failed because already in Eighth House.", 2);
        return false;
    }
    if (views_->ChangePending()) {
        PrintLine("Failed because view change already pending.", 2);
        return false;
    }
    ClientTheatre* theatre = Theatre();
    const std::optional<AgentId> device = OwnedDevice(theatre);
    if (!device) {
        // Without a device the fallback requests the view directly, with -1 in place of a device,
        // and prints nothing.
        if (fallback) {
            views_->RequestViewChange(kViewEighthHouse, -1);
            return true;
        }
        PrintLine(kNoDevice, 2);
        return false;
    }
    if (!theatre->SendAgentCMD(*device, kCommandAmbassadorChat, 0, 0, 0)) {
        PrintLine("Command could not be sent to server.", 2);
        return false;
    }
    // The agent is looked up again by id because its name is needed for the message. The command
    // has already gone out by now, so false from here does not mean that nothing was sent.
    Agent* agent = theatre->FindAgent(*device);
    if (agent == nullptr) {
        PrintLine("Lost contact with quantum device!", 2);
        return false;
    }
    char line[224];
    // A long name is cut to fit: snprintf writes at most 223 characters and the terminator.
    std::snprintf(line, sizeof line, "Entering ambassador chat using '%s'...", agent->GetName());
    PrintLine(line, 0);
    return true;
}

// Picks its device in the same order as the chat, but works in whatever view is current and has no
// fallback without a device.
bool GameSession::RequestReport() {
    ClientTheatre* theatre = Theatre();
    const std::optional<AgentId> device = OwnedDevice(theatre);
    if (!device) {
        PrintLine(kNoDevice, 2);
        return false;
    }
    if (!theatre->SendAgentCMD(*device, kCommandReport, 0, 0, 0)) {
        PrintLine("Command could not be sent to server.", 2);
    }
    return true;
}

}  // namespace client
