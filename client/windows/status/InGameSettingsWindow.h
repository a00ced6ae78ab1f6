#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "client/ingame/InGameWindow.h"

namespace client {

class ClientSettingsWindow;

// The settings window as an in-game window: made hidden at its stored place,
// kept in step with the session's options while shown, its place saved.
class InGameSettingsWindow final : public InGameWindow {
public:
    InGameSettingsWindow();
    ~InGameSettingsWindow() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    // F1 while it is shown.
    std::optional<std::int32_t> ContextHelpPage() const override;
    void Step() override;

    // Filled from the session and shown; false when it was shown already (or absent).
    bool Open();
    bool IsShown() const;

    // Null outside the run state.
    ClientSettingsWindow* Window() const { return window_.get(); }

private:
    std::unique_ptr<ClientSettingsWindow> window_;
};

std::unique_ptr<InGameWindow> MakeInGameSettingsWindow();

}  // namespace client
