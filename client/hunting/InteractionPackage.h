#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/WorldTypes.h"

namespace client {

// An input event of the hunting mode: its kind, flags and key code.
struct ARInputEvent {
    static constexpr std::int32_t kKeyDown = 0;
    static constexpr std::int32_t kKeyUp = 1;
    static constexpr std::int32_t kButton = 2;
    static constexpr std::int32_t kMouseYaw = 3;
    static constexpr std::int32_t kShift = 1;
    static constexpr std::int32_t kCtrl = 2;
    static constexpr std::int32_t kFirstPress = 4;

    std::int32_t kind = kKeyDown;
    std::int32_t flags = 0;
    std::int32_t key = 0;
};

// Action ids handled inside the client, and what an action message carries.
inline constexpr std::int32_t kActionNothing = -1;
inline constexpr std::int32_t kActionZoomToggle = -2;
inline constexpr std::int32_t kActionChatToggle = -3;
inline constexpr std::int32_t kActionMousePointerToggle = -4;
inline constexpr std::int32_t kActionOptionsWindowToggle = -5;
inline constexpr std::int32_t kDataNone = 0;
inline constexpr std::int32_t kDataPointerAgent = 1;
inline constexpr std::int32_t kDataCameraLook = 2;
inline constexpr std::int32_t kDataPointerAgentAndCameraLook = 3;
inline constexpr std::int32_t kDataYaw = 4;

// The mapping of the player's input to server actions that the server
// assigns to an agent by two numbers; read from
// "Assets\Binaries\M4IP_<n>_<m>.mips" when made.
class InteractionPackage {
public:
    // Modifier bits of an action.
    static constexpr std::int32_t kShift = 1;
    static constexpr std::int32_t kCtrl = 2;
    static constexpr std::int32_t kMark = 8;  // read and kept; matching ignores it
    static constexpr std::int32_t kRepeat = 16;

    struct Action {
        std::int32_t eventKind = 0;
        std::int32_t modifiers = 0;
        std::int32_t key = 0;
        std::int32_t actionId = 0;
        std::int32_t dataKind = 0;
    };
    struct Found {
        std::int32_t actionId = 0;
        std::int32_t dataKind = 0;
        AgentId agent;
    };

    // Loads at once; `base` is the installation folder the path is resolved in.
    InteractionPackage(std::int32_t number1, std::int32_t number2, AgentId agent, std::string base = {});

    // True (and loaded) when the file gave at least one action.
    bool Load();
    // The same over a file's text already read.
    bool LoadText(std::string_view text);
    void Unload();
    // The action of the newest line that maps the event.
    bool FindAction(const ARInputEvent& event, Found& found) const;

    bool IsLoaded() const { return loaded_; }
    AgentId GetAgent() const { return agent_; }
    std::int32_t Warnings() const { return warnings_; }
    const std::vector<Action>& Actions() const { return actions_; }
    std::string Path() const;

private:
    // One line: kept, skipped or counted as a warning.
    void ReadLine(std::string_view raw, std::int32_t line);
    bool ParseKeyLine(std::string_view arguments, std::int32_t kind, bool buttons);
    bool ParseYawLine(std::string_view arguments);
    bool Finish(std::int32_t lines);

    std::int32_t number1_;
    std::int32_t number2_;
    AgentId agent_;
    std::string base_;
    bool loaded_ = false;
    std::int32_t warnings_ = 0;
    // In file order; the newest line is searched first.
    std::vector<Action> actions_;
};

}  // namespace client
