/*
 * Maps the record types of the hunting mode to handlers that pass them to the manager. A handler
 * first asks the host for the manager, then decodes if there is a body to read, then calls the
 * manager's method, and its outcome tells the dispatcher which step stopped it.
 */
#include "client/hunting/HuntingRoutes.h"

#include "client/hunting/ARManager.h"
#include "client/hunting/HuntingRecords.h"

namespace client {
namespace {

using core::RecordOutcome;
using core::SizeRule;
using Host = HuntingRecordHost;

constexpr SizeRule kHeader = SizeRule::AtLeast(kHuntingHeaderLength);

// Without the mode nothing is decoded: the record is not the caller's to refuse.
template <typename Record, void (ARManager::*Take)(const Record&)>
RecordOutcome ToManager(Host& host, std::span<const std::uint8_t> record) {
    ARManager* manager = host.RecordManager();
    if (manager == nullptr) {
        return RecordOutcome::NotHandled;
    }
    // A record with a header but too short a body gets as far as this, since its row asks only for
    // the header; it ends as BadField and the manager is not called.
    if (const auto decoded = Record::Read(record)) {
        (manager->*Take)(*decoded);
        return RecordOutcome::Handled;
    }
    return RecordOutcome::BadField;
}

// Arrival is the whole message, so there is nothing to decode and no BadField outcome.
RecordOutcome OnActionAck(Host& host, std::span<const std::uint8_t> /*record*/) {
    ARManager* manager = host.RecordManager();
    if (manager == nullptr) {
        return RecordOutcome::NotHandled;
    }
    manager->OnActionAck();
    return RecordOutcome::Handled;
}

constexpr HuntingRoute kRoutes[] = {
    {AROwnAgentMsg::kType, kHeader, &ToManager<AROwnAgentMsg, &ARManager::OnOwnAgent>},
    {ARProfileFailureMsg::kType, kHeader, &ToManager<ARProfileFailureMsg, &ARManager::OnProfileFailure>},
    {ARPackageMsg::kType, kHeader, &ToManager<ARPackageMsg, &ARManager::OnPackage>},
    {ARActionAckMsg::kType, kHeader, &OnActionAck},
};

}  // namespace

std::span<const HuntingRoute> HuntingRoutes() {
    return kRoutes;
}

}  // namespace client
