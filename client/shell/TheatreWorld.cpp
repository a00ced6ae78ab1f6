/*
 * Builds the session's world in two steps and owns it together with its presentation.
 * SessionInputs gathers the player's numbers, the audio and callbacks that lead back into the
 * session; Create combines these with the set-up message, adds the display and presentation, and
 * sets the clock once the theatre is ready. CreateHomeIsland comes last, since it needs the
 * finished theatre.
 */
#include "client/shell/TheatreWorld.h"

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"

namespace client {

TheatreWorld::TheatreWorld(AudioSeam* audio)
    : presentation_(TheDisplay(), audio != nullptr ? audio->ThreeDSounds() : nullptr,
                    audio != nullptr ? &audio->threeDEnabled : nullptr) {}

TheatreWorld::Inputs TheatreWorld::SessionInputs(GameSession& session, std::string base) {
    Inputs inputs;
    const ConnectionValues& connection = session.Connection();
    inputs.ownPlayer = connection.ownPlayer;
    inputs.customer = connection.customerNumber;
    inputs.server = connection.serverNumber;
    inputs.empireName = connection.empireName;
    inputs.audio = session.Audio();
    SessionServices& services = session.Services();
    WorldServices& world = inputs.services;
    world.link = &session.Link();
    world.help = services.help.get();
    // This and the other callbacks hold the session by reference, so the session must outlive the
    // world that receives them.
    world.playerNamed = [&session](std::int32_t player, std::string_view name) {
        session.Windows().BroadcastPlayerNamed(player, name);
    };
    world.notices = &session;
    world.externalApps = services.externalApps.get();
    world.privateMessages = &session;
    // Without a maker the world's entry stays unset, rather than holding a wrapper that has
    // nothing to call. The maker itself is copied into the callback.
    if (services.makeMapObjects) {
        world.makeMapObjects = [&session, make = services.makeMapObjects](ClientTheatre& theatre) {
            return make(theatre, session);
        };
    }
    world.base = std::move(base);
    world.fixedSteps = [&session] { return session.StepCount(); };
    world.playSound = [&session](std::int32_t id) {
        // The audio is asked for at each call; with none, the sound counts as not played.
        AudioSeam* audio = session.Audio();
        return audio != nullptr && audio->PlaySfx(id, AudioSeam::kDefaultLevel, AudioSeam::kDefaultLevel);
    };
    return inputs;
}

std::unique_ptr<TheatreWorld> TheatreWorld::Create(const SessionSetupMsg& setup, Inputs inputs) {
    TheatreSetup values;
    values.gridWidth = setup.gridWidth;
    values.gridHeight = setup.gridHeight;
    values.islandTableSize = setup.islandTableSize;
    values.agentTableSize = setup.agentTableSize;
    values.playerTableSize = setup.playerTableSize;
    values.squareSize = setup.squareSize;
    values.scale = setup.scale;
    values.ownPlayer = inputs.ownPlayer;
    values.customer = inputs.customer;
    values.server = inputs.server;
    values.firstSession = setup.sessionNumber == 1;
    values.gameNumber = setup.gameNumber;
    values.empireName = inputs.empireName;
    values.versionMajor = setup.versionMajor;
    values.versionMinor = setup.versionMinor;
    std::unique_ptr<TheatreWorld> world(new TheatreWorld(inputs.audio));
    WorldServices services = std::move(inputs.services);
    services.display = TheDisplay();
    // The theatre gets a pointer into the world object, which stays valid because the world lives
    // on the heap and is handed on by pointer. The presentation is declared before the theatre, so
    // it is destroyed after it.
    services.presentation = &world->presentation_;
    world->theatre_ = std::make_unique<ClientTheatre>(values, std::move(services));
    if (!world->theatre_->IsReady()) {
        return nullptr;
    }
    world->theatre_->SetGameClock(setup.gameSeconds, static_cast<std::uint32_t>(setup.ticksPerSecond));
    return world;
}

bool TheatreWorld::CreateHomeIsland(const SessionSetupMsg& setup) {
    const std::optional<IslandListRecord> home = IslandListRecord::Read(setup.homeIslandRecord);
    // An unreadable record stops here, before the theatre is asked for anything.
    return home && theatre_->CreateIslandFS(*home);
}

}  // namespace client
