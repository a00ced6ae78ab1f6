#include "client/shell/TheatreWorld.h"

#include "client/display/DisplaySystem.h"
#include "client/shell/NetworkClient.h"

namespace client {

bool TheatreWorld::Link::Send(std::span<const std::uint8_t> message) {
    NetworkClient* network = network_ ? network_() : nullptr;
    return network != nullptr && network->Send(message, false);
}

TheatreWorld::TheatreWorld(Inputs inputs)
    : link_(std::move(inputs.network)), presentation_(TheDisplay(), nullptr, nullptr) {}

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
    WorldServices services;
    services.base = inputs.base;
    services.display = TheDisplay();
    services.fixedSteps = std::move(inputs.fixedSteps);
    services.playSound = std::move(inputs.playSound);
    std::unique_ptr<TheatreWorld> world(new TheatreWorld(std::move(inputs)));
    services.link = &world->link_;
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
    return home && theatre_->CreateIslandFS(*home);
}

}  // namespace client
