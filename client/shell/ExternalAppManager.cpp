/*
 * Keeps a fixed table of registered applications, each known by its bus connection, and posts
 * copy-data requests to them. Broadcast and SendBlock strike off unresponsive applications first
 * and then hand the request to Deliver. The outcome of a delivery comes back later in a callback
 * that only marks the slot in the shared table, so a bad mark takes effect at the next send.
 * Sending needs a bus attached, while registering and listing do not.
 */
#include "client/shell/ExternalAppManager.h"

#include <cstdio>

#include "client/shell/ExternalAppRecords.h"
#include "core/ClientMessageLog.h"

namespace client {

using core::ClientMessageLog;
using core::TheLog;

namespace {

inline constexpr std::uint32_t kLogExternalRefused = 0x4A0;
inline constexpr std::uint32_t kLogExternalDeliveryFailed = 0x4A1;
// Steps a minute (50 a second).
constexpr std::uint32_t kStepsPerMinute = 3000;

// Zero takes the plural too, so a fresh registration reads "0 minutes ago".
const char* Plural(std::int64_t count) {
    return count == 1 ? "" : "s";
}

}  // namespace

ExternalAppManager::ExternalAppManager(PrintFn print)
    : print_(std::move(print)), table_(std::make_shared<Table>()) {}

ExternalAppManager::~ExternalAppManager() {
    Shutdown();
}

// The checks run in a fixed order, and the number after the log code tells the refusals apart: 1
// for a zero or already known connection, 2 for the name's length, 3 for a full table. The caller
// gets the log call's result as the refusal. The first free slot is taken, so a slot number can
// pass to another application after a removal.
bool ExternalAppManager::Register(std::uint64_t connection, std::string_view name, std::uint64_t now) {
    std::int32_t existing = -1;
    if (connection == 0 || FindByConnection(connection, existing)) {
        return ClientMessageLog::Log(TheLog(), kLogExternalRefused, 1, "already registered");
    }
    if (name.empty() || name.size() > kNameLength) {
        return ClientMessageLog::Log(TheLog(), kLogExternalRefused, 2, "bad name length %zu", name.size());
    }
    for (std::int32_t index = 0; index < kSlotCount; ++index) {
        Registration& slot = table_->slots[static_cast<std::size_t>(index)];
        if (slot.inUse) {
            continue;
        }
        // StrikeOff leaves the old failure count and zero mark in place. Without this reset a
        // newcomer would inherit them and be struck off at the next send.
        slot = Registration{};
        slot.inUse = true;
        slot.connection = connection;
        slot.name = std::string(name);
        slot.registeredAt = now;
        // Numbers start at 1 and StrikeOff writes 0, so an outstanding callback of an earlier
        // holder of the slot does not match the new one.
        slot.generation = nextGeneration_++;
        // Raised before the line is built, so the newcomer is counted: the first registration
        // reads "There is now 1 registered application."
        ++count_;
        char line[512];
        std::snprintf(
            line, sizeof line,
            "Notice: The external application '%s' registered to receive information from Orvandel. "
            "There %s now %d registered application%s.",
            slot.name.c_str(), count_ == 1 ? "is" : "are", count_, Plural(count_));
        print_(line, 2);
        return true;
    }
    return ClientMessageLog::Log(TheLog(), kLogExternalRefused, 3, "table full");
}

// A miss sets index to -1, so the caller must test the result before using it on the table.
bool ExternalAppManager::FindByConnection(std::uint64_t connection, std::int32_t& index) const {
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        const Registration& slot = table_->slots[static_cast<std::size_t>(i)];
        if (slot.inUse && slot.connection == connection) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

bool ExternalAppManager::UnregisterConnection(std::uint64_t connection) {
    std::int32_t index = -1;
    return FindByConnection(connection, index) && UnregisterIndex(index);
}

bool ExternalAppManager::UnregisterIndex(std::int32_t index) {
    if (index < 0 || index >= kSlotCount || !table_->slots[static_cast<std::size_t>(index)].inUse) {
        return false;
    }
    StrikeOff(index);
    return true;
}

std::int32_t ExternalAppManager::UnregisterAll() {
    std::int32_t removed = 0;
    // UnregisterIndex returns false for a free slot, so the sum is the number of registrations
    // really removed.
    for (std::int32_t index = 0; index < kSlotCount; ++index) {
        removed += UnregisterIndex(index) ? 1 : 0;
    }
    return removed;
}

// On false the caller's string is left as it was.
bool ExternalAppManager::GetName(std::int32_t index, std::string& name) const {
    if (index < 0 || index >= kSlotCount || !table_->slots[static_cast<std::size_t>(index)].inUse) {
        return false;
    }
    name = table_->slots[static_cast<std::size_t>(index)].name;
    return true;
}

// The -1 keeps a free slot apart from a registered application without failures, which gives 0.
std::int32_t ExternalAppManager::Failures(std::int32_t index) const {
    if (index < 0 || index >= kSlotCount || !table_->slots[static_cast<std::size_t>(index)].inUse) {
        return -1;
    }
    return table_->slots[static_cast<std::size_t>(index)].failures;
}

bool ExternalAppManager::AnsweredZero(std::int32_t index) const {
    return index >= 0 && index < kSlotCount && table_->slots[static_cast<std::size_t>(index)].inUse &&
           table_->slots[static_cast<std::size_t>(index)].zeroAnswer;
}

std::vector<std::string> ExternalAppManager::ListLines(std::uint64_t now) const {
    if (count_ == 0) {
        return {"No applications are registered with Ovl."};
    }
    std::vector<std::string> lines;
    char line[512];
    for (std::int32_t index = 0; index < kSlotCount; ++index) {
        const Registration& slot = table_->slots[static_cast<std::size_t>(index)];
        if (!slot.inUse) {
            continue;
        }
        // Both step counts are cut to 32 bits before the subtraction, so the difference stays
        // right when the low word wraps between them. Whole minutes are rounded down: registered
        // at step 1000 and listed at step 10000 gives 9000 / 3000 = 3, and 2999 steps give 0.
        const std::uint32_t minutes =
            (static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(slot.registeredAt)) /
            kStepsPerMinute;
        // The list counts from 1 while UnregisterIndex and GetName count from 0, so a number read
        // from a line must be lowered by one before it is passed to them.
        std::snprintf(line, sizeof line, "%d: Application '%s' registered %u minute%s ago.", index + 1,
                      slot.name.c_str(), minutes, Plural(minutes));
        lines.emplace_back(line);
    }
    std::snprintf(line, sizeof line, "%d registered application%s.", count_, Plural(count_));
    lines.emplace_back(line);
    return lines;
}

// The caller must have checked that the slot is in use, because the count is lowered without a
// test. Clearing the generation makes the callbacks of deliveries still under way drop their
// outcome.
void ExternalAppManager::StrikeOff(std::int32_t index) {
    Registration& slot = table_->slots[static_cast<std::size_t>(index)];
    slot.inUse = false;
    slot.generation = 0;
    --count_;
}

// Strikes off each application with six or more failures or a single zero answer; five failures
// alone still keep it. The flag stops a send caused by a printed line from starting a second pass
// inside this one.
void ExternalAppManager::PruneUnresponsive() {
    if (pruning_) {
        return;  // the lines printed below are forwarded to the applications too
    }
    pruning_ = true;
    char line[512];
    for (std::int32_t index = 0; index < kSlotCount; ++index) {
        Registration& slot = table_->slots[static_cast<std::size_t>(index)];
        if (!slot.inUse || (slot.failures < kMaxFailures && !slot.zeroAnswer)) {
            continue;
        }
        const std::string name = slot.name;
        // Failures take precedence in the wording: an application with six failures and a zero
        // answer is reported as no longer listening.
        const bool silent = slot.failures >= kMaxFailures;
        // Struck off before the line goes out, so the line does not go to it.
        StrikeOff(index);
        if (silent) {
            std::snprintf(line, sizeof line, "External application '%s' is no longer listening.",
                          name.c_str());
        } else {
            std::snprintf(line, sizeof line,
                          "External application '%s' is not responding promptly. I've struck it off the list "
                          "for you.",
                          name.c_str());
        }
        print_(line, 2);
    }
    pruning_ = false;
}

// The index must name a slot in use and the bus must be attached; Broadcast and SendBlock see to
// both. The callback holds the slot's index and generation rather than a reference, since the slot
// or the whole table may have changed hands or gone by the time it runs.
bool ExternalAppManager::Deliver(std::int32_t index, const platform::ipc::BusRequest& request) {
    Registration& slot = table_->slots[static_cast<std::size_t>(index)];
    const std::weak_ptr<Table> weak = table_;
    const std::uint64_t generation = slot.generation;
    const bool posted = bus_->Post(slot.connection, request, kDeliveryTimeout,
                                   [weak, index, generation](std::optional<std::int32_t> result) {
                                       const std::shared_ptr<Table> table = weak.lock();
                                       if (!table) {
                                           return;
                                       }
                                       Registration& target = table->slots[static_cast<std::size_t>(index)];
                                       if (!target.inUse || target.generation != generation) {
                                           return;  // struck off or replaced since
                                       }
                                       // No result counts as a failure and a non-zero answer takes
                                       // one back, never below zero: three time-outs followed by
                                       // two answers leave 1. A zero answer sets a mark that later
                                       // answers do not clear.
                                       if (!result) {
                                           ++target.failures;
                                       } else if (*result == 0) {
                                           target.zeroAnswer = true;
                                       } else {
                                           if (target.failures > 0) {
                                               --target.failures;
                                           }
                                           ++table->delivered;
                                       }
                                   });
    // Post does not call the callback when it returns false, so the failure is counted here and
    // only once.
    if (!posted) {
        // The application is gone or does not read: a failed delivery.
        ++slot.failures;
        ClientMessageLog::Log(TheLog(), kLogExternalDeliveryFailed, static_cast<std::uint32_t>(index),
                              "delivery not sent");
    }
    return posted;
}

// With nobody registered this succeeds even without a bus. True does not mean that each post went
// out: a failed one shows only in its slot's failure count.
bool ExternalAppManager::Broadcast(const ExternalInfoRecord& record) {
    PruneUnresponsive();
    if (count_ == 0) {
        return true;
    }
    if (bus_ == nullptr) {
        return false;
    }
    // Encoded once, and the same request serves all the slots.
    const platform::ipc::BusRequest request{kCopyDataMessage, 0, 0, record.Encode()};
    for (std::int32_t index = 0; index < kSlotCount; ++index) {
        if (table_->slots[static_cast<std::size_t>(index)].inUse) {
            Deliver(index, request);
        }
    }
    return true;
}

// Records go out with dwData 0, whereas the answers to requests carry kAnswerDwData, so a receiver
// can tell the two apart.
bool ExternalAppManager::SendRecord(std::uint64_t connection, const ExternalInfoRecord& record) {
    return SendBlock(connection, record.Encode(), 0);
}

bool ExternalAppManager::SendBlock(std::uint64_t connection, std::span<const std::uint8_t> data,
                                   std::uint32_t dwData) {
    // Pruning comes before the lookup, so a requester that is struck off here is no longer found
    // and the call returns false.
    PruneUnresponsive();
    std::int32_t index = -1;
    if (bus_ == nullptr || !FindByConnection(connection, index) || data.empty()) {
        return false;
    }
    // A longer block is cut, not refused: 3000 bytes go out as the first 2048.
    const std::size_t length = data.size() < kMaxBlock ? data.size() : kMaxBlock;
    const platform::ipc::BusRequest request{kCopyDataMessage, 0, dwData,
                                            std::vector<std::uint8_t>(data.begin(), data.begin() + length)};
    return Deliver(index, request);
}

// Only empties the table; no farewell is sent to the applications. It can be called again, as free
// slots are skipped.
void ExternalAppManager::Shutdown() {
    UnregisterAll();
}

}  // namespace client
