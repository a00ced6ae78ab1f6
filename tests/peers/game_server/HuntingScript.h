#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/RefusalCodes.h"
#include "tests/peers/game_server/WorldWire.h"

// The server's side of the hunting mode: the choice view granted as the
// hunting view, the start answered with the own agent and its packages, the
// actions acknowledged and acted on, chat relayed and the players online
// listed. Records are built here from the documented layouts.
namespace peers {

namespace msg {
inline constexpr std::uint16_t kHuntingStart = 0x30B0;
inline constexpr std::uint16_t kHuntingOwnAgent = 0x30B1;
inline constexpr std::uint16_t kHuntingProfileFailure = 0x30B2;
inline constexpr std::uint16_t kHuntingPackage = 0x30F0;
inline constexpr std::uint16_t kHuntingAction = 0x30F1;
inline constexpr std::uint16_t kHuntingAck = 0x30F2;
inline constexpr std::uint16_t kHuntingChat = 0x3000;
inline constexpr std::uint16_t kHuntingStray = 0x30F7;
}  // namespace msg

// Ways the hunting answers go wrong on purpose.
enum class HuntingFault {
    None,
    ProfileFailure,  // 0x30B2 instead of the own agent
    Silence,         // the start gets no answer
    UnknownAgent,    // the rifle's package names an agent the world does not hold
    NoFile,          // the rifle's package has numbers no file is installed for
    ShortRecord,     // the own agent, the packages and relayed chat lose their last byte
    OverCount,       // the players online list 33 players
    PastRecord,      // the players online claim one more than the record holds
    UnknownType,     // the own agent comes as the stray type 0x30F7
    EarlyClose,      // the connection drops at the start, unanswered
};

// Name as used on the standalone program's command line; nothing when unknown.
std::optional<HuntingFault> HuntingFaultNamed(const std::string& name);

// 0x30B1, 16 bytes: the agent's check value and slot.
Bytes HuntingOwnAgent(std::int32_t rev, std::int32_t slot);
// 0x30B2, 12 bytes: the server's error code.
Bytes HuntingProfileFailure(std::int32_t code);
// 0x30F0, 20 bytes: the agent and two signed 16-bit package numbers.
Bytes HuntingPackage(std::int32_t rev, std::int32_t slot, std::int16_t first, std::int16_t second);

// What a 0x30F1 of its exact 52 bytes carries.
struct HuntingActionSeen {
    std::int32_t source = 0;
    AgentSeen child;
    std::uint32_t sequence = 0;
    std::int32_t action = 0;
    std::array<float, 3> direction{};
    float targetSlot = 0.0f;
    float targetCheck = 0.0f;
};
std::optional<HuntingActionSeen> ReadHuntingAction(const MessageSeen& message);

class HuntingScript {
public:
    struct Settings {
        std::int32_t ownPlayer = 7;
        std::string ownName = "Local Empire";
        std::int32_t gridWidth = 16;
        std::uint8_t squareX = 3;
        std::uint8_t squareY = 4;
        // Where the mount stands in the square at the start: at the water's
        // edge of the square's island, where heading 0 (+y) looks out to sea
        // with the island's hill behind.
        float startX = 0.0f;
        float startY = 86.0f;
        AgentSeen hunter{1, 90};
        AgentSeen rifle{1, 91};
        AgentSeen mount{1, 92};
        // The shipped class file's hunter, rifle and mount.
        std::uint8_t hunterClass = 43;
        std::uint8_t rifleClass = 44;
        std::uint8_t mountClass = 45;
        // Packages "M4IP_<n>_<m>.mips" of the installation.
        std::array<std::int16_t, 2> hunterPackage{1, 1};
        std::array<std::int16_t, 2> riflePackage{2, 1};
        std::array<std::int16_t, 2> mountPackage{3, 1};
        std::vector<std::int32_t> playersOnline{3, 7, 12, 40};
        std::uint32_t busy = 0x2;
        std::int32_t profileError = refusal::kNotNow;
        HuntingFault fault = HuntingFault::None;
    };

    // The actions of the shipped packages that the server acts on.
    static constexpr std::int32_t kForwards = 1;
    static constexpr std::int32_t kBackwards = 3;
    static constexpr std::int32_t kLeft = 4;
    static constexpr std::int32_t kRight = 5;
    static constexpr std::int32_t kInventory = 6;
    static constexpr std::int32_t kYaw = 7;
    static constexpr std::int32_t kFire = 20;
    static constexpr std::int32_t kReload = 21;
    static constexpr std::int32_t kHuntingView = 7;
    static constexpr std::int32_t kChoiceView = 8;
    static constexpr float kStep = 2.0f;

    explicit HuntingScript(Settings settings);

    // Nothing when the message is not for the hunting mode.
    std::optional<ScriptAnswer> Answer(const MessageSeen& message);
    // A new connection plays the mode afresh: a hunt of an earlier one is
    // over. What was seen is kept.
    void NewConnection();

    // What the server holds and saw.
    std::int32_t Shots() const;
    bool RifleCarried() const;
    std::array<float, 2> MountPlace() const;
    std::vector<HuntingActionSeen> Actions() const;
    std::vector<std::string> Chats() const;
    bool Started() const;

private:
    ScriptAnswer OnStart();
    ScriptAnswer OnAction(const HuntingActionSeen& action);
    std::vector<Bytes> Objects() const;
    Bytes Mount() const;
    Bytes RifleValues() const;
    Bytes Faulty(Bytes record) const;

    mutable std::mutex mutex_;
    Settings settings_;
    bool started_ = false;
    bool closed_ = false;
    std::int32_t shots_ = 0;
    bool rifleCarried_ = true;
    float mountX_ = 0.0f;
    float mountY_ = 0.0f;
    float heading_ = 0.0f;
    std::vector<HuntingActionSeen> actions_;
    std::vector<std::string> chats_;
};

}  // namespace peers
