#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/shell/ExternalAppManager.h"
#include "client/shell/ExternalAppRecords.h"
#include "client/shell/ShellSeams.h"
#include "client/world/WorldSeams.h"

namespace platform::ipc {
class BusConnection;
struct BusRequest;
}  // namespace platform::ipc

namespace client {

class GameSession;

// The external-application link: other programs of the user register on the
// client's endpoint, receive every console line and ask for figures and for
// the information of islands, objects and players. The sender of a request is
// always the connection it came by, whatever window its values name. Runs on
// the main thread only (the endpoint is pumped there).
class ExternalAppLink final : public ExternalAppSeam {
public:
    // Message results.
    static constexpr std::int32_t kUnknown = -2;
    static constexpr std::int32_t kDone = -3;
    static constexpr std::int32_t kRefused = -4;
    static constexpr std::int32_t kRegistered = -5;
    static constexpr std::int32_t kNotRegistered = -6;
    static constexpr std::int32_t kNotListed = -7;
    // 0x8028's commands.
    static constexpr std::uint64_t kRegister = 15;
    static constexpr std::uint64_t kUnregister = 16;
    static constexpr std::uint64_t kTest = 17;

    ExternalAppLink();
    ~ExternalAppLink() override;
    ExternalAppLink(const ExternalAppLink&) = delete;
    ExternalAppLink& operator=(const ExternalAppLink&) = delete;

    void AttachSession(GameSession* session) override { session_ = session; }
    // The endpoint it sends through; null when the endpoint goes.
    void AttachBus(ExternalAppBus* bus) override;
    bool Start() override { return true; }
    // The session ends: every registration goes.
    void Stop() override;

    // A request on the endpoint (0x8028, 0x802D to 0x8030, copy-data) from `from`.
    std::int32_t OnRequest(platform::ipc::BusConnection& from,
                           const platform::ipc::BusRequest& request) override;
    // Whether a bus message number is one of the link's.
    static bool IsLinkMessage(std::uint32_t message);
    // The answer to one of the link's messages while no session exists.
    static std::int32_t AnswerWithoutSession(std::uint32_t message);

    // --- What the console calls
    // A console or chat line to every registered application.
    void ForwardChatToExternal(std::string_view text, std::int32_t player, std::int32_t kindWord,
                               AgentId sender, std::int32_t value, std::int32_t destination);
    bool ForwardChatToExternal(std::string_view text, std::int32_t player, std::uint32_t kind,
                               const AgentId* sender, std::int32_t value, std::int32_t destination) override;
    bool BroadcastToExternalApps(const ExternalInfoRecord& record);
    std::vector<std::string> List() const override;
    std::int32_t UnregisterAll() override { return manager_.UnregisterAll(); }
    bool UnregisterIndex(std::int32_t index) override { return manager_.UnregisterIndex(index); }
    std::optional<std::string> GetName(std::int32_t index) const override;
    ExternalAppManager& Manager() { return manager_; }

    // --- Towards the world
    void BroadcastToExternalApps(const ExternalEventInfo& info) override;

private:
    std::int32_t OnQuery(std::uint64_t connection, const platform::ipc::BusRequest& request);
    bool OnExternalRegister(std::uint64_t connection, std::string_view name);
    bool IsExternalRegistered(std::uint64_t connection) const;
    bool AnswerExternalInfo(std::uint64_t requester, std::uint32_t message, std::uint64_t value);
    bool ForwardExternalText(std::uint64_t requester, const platform::ipc::BusRequest& request);
    bool AnswerIslandValue(std::uint64_t requester, const ExternalRequestBlock& block);
    bool AnswerObjectValue(std::uint64_t requester, const ExternalRequestBlock& block);
    bool AnswerRelation(std::uint64_t requester, const ExternalRequestBlock& block);
    bool InRun() const;
    bool SwitchOn() const;
    void Print(std::string_view text, std::int32_t kind);
    std::uint64_t Now() const;

    GameSession* session_ = nullptr;
    ExternalAppBus* bus_ = nullptr;
    ExternalAppManager manager_;
};

}  // namespace client
