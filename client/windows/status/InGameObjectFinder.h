#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "client/ingame/InGameWindow.h"

namespace client {

class ObjectFinderWindow;

// The object finder as an in-game window: made hidden when the run state
// begins (kept only when all of it could be made), placed from its stored
// place, saved when the run state ends.
class InGameObjectFinder final : public InGameWindow {
public:
    InGameObjectFinder();
    ~InGameObjectFinder() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    // F1 while it is shown.
    std::optional<std::int32_t> ContextHelpPage() const override;
    // Names asked of the server since the last frame reach its rows.
    void OnViewDrawn() override;
    void OnResetPositions() override;

    void Toggle();
    // Null outside the run state and when it could not be made.
    ObjectFinderWindow* Window() const { return finder_.get(); }

private:
    std::unique_ptr<ObjectFinderWindow> finder_;
};

std::unique_ptr<InGameWindow> MakeInGameObjectFinder();

}  // namespace client
