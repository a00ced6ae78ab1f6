#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipc/BusRequest.h"

namespace client {

class ExternalAppSeam;
struct ExternalInfoRecord;

// What the link sends through and is handed requests by: the client's
// endpoint on the local bus.
class ExternalAppBus {
public:
    virtual ~ExternalAppBus() = default;
    // Sends to a peer by its connection's id without waiting; false when the
    // peer is gone or the request could not be written (done is not called).
    virtual bool Post(std::uint64_t connection, const platform::ipc::BusRequest& request,
                      std::chrono::milliseconds timeout, platform::ipc::BusDone done) = 0;
    // The link the endpoint hands its requests to; null: none.
    virtual void AttachLink(ExternalAppSeam* link) = 0;
};

// The registered applications and the deliveries to them. A registration is
// the bus connection it came by. Deliveries are posted at once in the order
// queued (the stream keeps them in that order for each application); their
// answers or time-outs come back at a later pump of the endpoint, on the main
// thread, and are counted there. Nothing ever waits for an application.
class ExternalAppManager {
public:
    static constexpr std::int32_t kSlotCount = 10;
    static constexpr std::size_t kNameLength = 255;
    static constexpr std::size_t kMaxBlock = 2048;
    static constexpr std::int32_t kMaxFailures = 6;
    static constexpr std::chrono::milliseconds kDeliveryTimeout{1000};

    // Console lines of the manager: (text, kind word; 2 a warning).
    using PrintFn = std::function<void(std::string_view text, std::int32_t kind)>;

    explicit ExternalAppManager(PrintFn print);
    ~ExternalAppManager();
    ExternalAppManager(const ExternalAppManager&) = delete;
    ExternalAppManager& operator=(const ExternalAppManager&) = delete;

    void AttachBus(ExternalAppBus* bus) { bus_ = bus; }
    ExternalAppBus* Bus() const { return bus_; }

    // `now` is the application's step count. False for a connection already
    // registered, an empty or too long name, or a full table.
    bool Register(std::uint64_t connection, std::string_view name, std::uint64_t now);
    bool UnregisterConnection(std::uint64_t connection);
    // Slot 0 to 9; false for a free slot or one outside the table.
    bool UnregisterIndex(std::int32_t index);
    std::int32_t UnregisterAll();
    bool FindByConnection(std::uint64_t connection, std::int32_t& index) const;
    // False for a free slot or one outside the table.
    bool GetName(std::int32_t index, std::string& name) const;
    // Prints the table; `now` is the application's step count.
    // The registrations as console lines, then their count.
    std::vector<std::string> ListLines(std::uint64_t now) const;
    void PruneUnresponsive();

    // Queue for every registered application; true with none registered.
    bool Broadcast(const ExternalInfoRecord& record);
    // Queue for one registered application.
    bool SendRecord(std::uint64_t connection, const ExternalInfoRecord& record);
    bool SendBlock(std::uint64_t connection, std::span<const std::uint8_t> data, std::uint32_t dwData);
    void Shutdown();

    std::int32_t Count() const { return count_; }
    // Deliveries an application answered with a non-zero value.
    std::int32_t Delivered() const { return table_->delivered; }
    // A slot's failure count (time-outs less successes); -1 for a free slot.
    std::int32_t Failures(std::int32_t index) const;
    // A slot's application answered a delivery with 0.
    bool AnsweredZero(std::int32_t index) const;

private:
    struct Registration {
        bool inUse = false;
        std::int32_t failures = 0;
        bool zeroAnswer = false;
        std::uint64_t connection = 0;
        std::string name;
        std::uint64_t registeredAt = 0;
        // Tells the outcome of an old delivery from one to this registration.
        std::uint64_t generation = 0;
    };
    // Outcomes reach the table through a weak pointer, so one that comes
    // after the manager is gone finds nothing.
    struct Table {
        std::array<Registration, kSlotCount> slots;
        std::int32_t delivered = 0;
    };

    bool Deliver(std::int32_t index, const platform::ipc::BusRequest& request);
    void StrikeOff(std::int32_t index);

    PrintFn print_;
    ExternalAppBus* bus_ = nullptr;
    std::shared_ptr<Table> table_;
    std::int32_t count_ = 0;
    std::uint64_t nextGeneration_ = 1;
    bool pruning_ = false;
};

}  // namespace client
