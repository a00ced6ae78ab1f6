#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace client {

class ClientTheatre;
class DisplaySystem;

// What the hunting mode needs of the session, handed to it when it is made.
class HuntingHost {
public:
    virtual ~HuntingHost() = default;

    // A record to the game server; false when the link refused it.
    virtual bool SendToServer(std::span<const std::uint8_t> record) = 0;
    // A chat line (0x3000) with the flags word, the destination player and the text.
    virtual bool SendChat(std::uint32_t flags, std::int32_t destination, std::string_view text) = 0;
    // The world while a game runs; null without one.
    virtual ClientTheatre* Theatre() const = 0;
    // The display; null without one.
    virtual DisplaySystem* Display() const = 0;
    // A console line of the refusal kind.
    virtual void PrintLine(std::string_view text) = 0;
    // The player's text for a server error code.
    virtual std::string ErrorText(std::int32_t code) const = 0;
    // Asks the player, then leaves the game.
    virtual void AskDisconnect() = 0;
    virtual void ShowHelpPage(std::int32_t page) = 0;
    // Asks the server for a view.
    virtual void RequestViewChange(std::int32_t view, std::int32_t value) = 0;
    // The fixed-step counter (one count per 20 ms step).
    virtual std::uint32_t StepCount() const = 0;
    // The configuration file (`$ARConfigFile`), resolved; empty without one.
    virtual std::string ConfigFile() const = 0;
    // The installation folder the packages are read from.
    virtual std::string InstallFolder() const = 0;
    // Places the pointer (and the mouse record) at back-buffer pixels.
    virtual void WarpCursor(std::int32_t x, std::int32_t y) = 0;
    // The screen in back-buffer pixels.
    virtual std::int32_t ScreenWidth() const = 0;
    virtual std::int32_t ScreenHeight() const = 0;
};

}  // namespace client
