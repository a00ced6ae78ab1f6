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
    std::optional<std::int32_t> ContextHelpPage() const override;
    std::optional<std::int32_t> ShownHelpPage() const override { return HelpPage(); }
    void Step() override;

    // Filled from the session and shown; false when it was shown already (or absent).
    bool Open();
    bool IsShown() const;
    // F1 while it is shown; asked in the game's order by the session.
    std::optional<std::int32_t> HelpPage() const;

    // Null outside the run state.
    ClientSettingsWindow* Window() const { return window_.get(); }

private:
    std::unique_ptr<ClientSettingsWindow> window_;
};

std::unique_ptr<InGameWindow> MakeInGameSettingsWindow();

}  // namespace client
