#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace client {

class DisplaySystem;
class InGameHost;

// What the hunting mode needs of the session beyond the core face, which it
// reaches through Core(); handed to it when it is made.
class HuntingHost {
public:
    virtual ~HuntingHost() = default;

    virtual InGameHost& Core() = 0;

    // A chat line (0x3000) with the flags word, the destination player and the text.
    virtual bool SendChat(std::uint32_t flags, std::int32_t destination, std::string_view text) = 0;
    // The display; null without one.
    virtual DisplaySystem* Display() const = 0;
    // Asks the player, then leaves the game.
    virtual void AskDisconnect() = 0;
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
