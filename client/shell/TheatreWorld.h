#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/shell/NegotiationRecords.h"
#include "client/shell/ShellSeams.h"
#include "client/world/ClientTheatre.h"

namespace client {

class NetworkClient;

// The session's world: the client theatre built from the session set-up,
// with its requests going out through the network client of the moment.
class TheatreWorld final : public WorldSeam {
public:
    struct Inputs {
        std::int32_t ownPlayer = 0;
        std::int32_t customer = 0;
        std::int32_t server = 0;
        std::string empireName;
        // The folder that holds Assets and LDB.
        std::string base;
        std::function<NetworkClient*()> network;
        // The application's fixed-step count and its interface sounds.
        std::function<std::uint64_t()> fixedSteps;
        std::function<bool(std::int32_t soundId)> playSound;
    };

    // Null when the theatre was not built (its log says why).
    static std::unique_ptr<TheatreWorld> Create(const SessionSetupMsg& setup, Inputs inputs);

    ClientTheatre& Theatre() { return *theatre_; }
    // The home island from the set-up's island-list record; false when it does not fit the world.
    bool CreateHomeIsland(const SessionSetupMsg& setup);

    double GameClockSeconds() const override { return theatre_->GameSeconds(); }
    void SquareCoords(std::int32_t square, std::int32_t& x, std::int32_t& y) const override {
        theatre_->SquareCoords(square, x, y);
    }
    std::int32_t GridWidth() const override { return theatre_->GridWidth(); }
    std::int32_t GridHeight() const override { return theatre_->GridHeight(); }
    std::int32_t PlayerTableSize() const override { return theatre_->PlayerTableSize(); }

private:
    class Link final : public WorldLink {
    public:
        explicit Link(std::function<NetworkClient*()> network) : network_(std::move(network)) {}
        bool Send(std::span<const std::uint8_t> message) override;

    private:
        std::function<NetworkClient*()> network_;
    };

    explicit TheatreWorld(Inputs inputs);

    Link link_;
    DisplayAudioPresentation presentation_;
    std::unique_ptr<ClientTheatre> theatre_;
};

}  // namespace client
