#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "client/ingame/InGameWindow.h"

namespace client {

class ObjectFinderWindow;
class PlayerFinderWindow;

// The object finder and the player finder as one in-game window: made hidden
// when the run state begins (the object finder only when all of it could be
// made), placed from their stored places, saved when the run state ends.
class InGameFinders final : public InGameWindow {
public:
    InGameFinders();
    ~InGameFinders() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    // F1 while a finder is shown, the player finder first.
    std::optional<std::int32_t> ContextHelpPage() const override;
    // Names asked of the server since the last frame reach the object finder's rows.
    void OnViewDrawn() override;

    void ToggleObjectFinder();
    void TogglePlayerFinder();
    void OnResetPositions() override;
    // The world learnt a player's name.
    void PlayerNamed(std::int32_t player, std::string_view name);
    void OnPlayerNamed(std::int32_t player, std::string_view name) override { PlayerNamed(player, name); }
    // The player finder's count lines show the stored lists.
    void OnPlayerListsChanged() override;
    // The player finder shows the answer to its own search.
    bool OnPlayerSearchAnswer(bool byNumber, std::int32_t player, std::int32_t status,
                              std::string_view name) override;

    // Null outside the run state (the object finder also when it could not be made).
    ObjectFinderWindow* ObjectFinder() const { return objectFinder_.get(); }
    PlayerFinderWindow* PlayerFinder() const { return playerFinder_.get(); }

private:
    std::unique_ptr<ObjectFinderWindow> objectFinder_;
    std::unique_ptr<PlayerFinderWindow> playerFinder_;
};

std::unique_ptr<InGameWindow> MakeInGameFinders();

}  // namespace client
