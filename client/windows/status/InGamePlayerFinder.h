#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "client/ingame/InGameWindow.h"

namespace client {

class PlayerFinderWindow;

// The player finder as an in-game window: made hidden when the run state
// begins with the names the world already knows, placed from its stored
// place, saved when the run state ends.
class InGamePlayerFinder final : public InGameWindow {
public:
    InGamePlayerFinder();
    ~InGamePlayerFinder() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    // F1 while it is shown.
    std::optional<std::int32_t> ContextHelpPage() const override;
    void OnResetPositions() override;
    // The world learnt a player's name.
    void OnPlayerNamed(std::int32_t player, std::string_view name) override;
    // The count lines show the stored lists.
    void OnPlayerListsChanged() override;
    // The answer to its own search.
    bool OnPlayerSearchAnswer(bool byNumber, std::int32_t player, std::int32_t status,
                              std::string_view name) override;

    void Toggle();
    // Null outside the run state.
    PlayerFinderWindow* Window() const { return finder_.get(); }

private:
    std::unique_ptr<PlayerFinderWindow> finder_;
};

std::unique_ptr<InGameWindow> MakeInGamePlayerFinder();

}  // namespace client
