#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/shell/NegotiationRecords.h"
#include "client/shell/ShellSeams.h"
#include "client/world/ClientTheatre.h"

namespace client {

class GameSession;

// The session's world: the client theatre built from the session set-up,
// with the display's and audio's presentation it draws and sounds through.
class TheatreWorld final {
public:
    struct Inputs {
        std::int32_t ownPlayer = 0;
        std::int32_t customer = 0;
        std::int32_t server = 0;
        std::string empireName;
        // The objects' and islands' voices; null: silent. It outlives the world.
        AudioSeam* audio = nullptr;
        // The link, the session's subsystems in their world faces, the folder
        // that holds Assets and LDB, the fixed-step count and the interface
        // sounds; the display and the presentation are the world's own.
        WorldServices services;
    };

    // What the session's world is built on: the session's player, link, audio
    // and subsystems, so that the session and its world share each one.
    // `base` is the folder that holds Assets and LDB.
    static Inputs SessionInputs(GameSession& session, std::string base);
    // Null when the theatre was not built (its log says why).
    static std::unique_ptr<TheatreWorld> Create(const SessionSetupMsg& setup, Inputs inputs);

    ClientTheatre& Theatre() { return *theatre_; }
    // The home island from the set-up's island-list record; false when it does not fit the world.
    bool CreateHomeIsland(const SessionSetupMsg& setup);

private:
    explicit TheatreWorld(AudioSeam* audio);

    DisplayAudioPresentation presentation_;
    std::unique_ptr<ClientTheatre> theatre_;
};

}  // namespace client
