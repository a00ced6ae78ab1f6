#pragma once

#include <memory>
#include <string_view>

#include "client/ingame/InGameWindow.h"

namespace client {

class MascotWindow;

// The helper character as an in-game window: kept only when it was built,
// placed where it was left and shown; its place saved.
class InGameMascot final : public InGameWindow {
public:
    InGameMascot();
    ~InGameMascot() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    void Step() override;

    // Says a console line; false when there is no character to say it.
    bool Say(std::u16string_view text);
    bool OnHelperLine(std::u16string_view line) override { return Say(line); }

    // Null outside the run state, or when it was switched off or its pictures are missing.
    MascotWindow* Window() const { return window_.get(); }

private:
    std::unique_ptr<MascotWindow> window_;
};

std::unique_ptr<InGameWindow> MakeInGameMascot();

}  // namespace client
