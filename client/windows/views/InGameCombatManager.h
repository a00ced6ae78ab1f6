#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "client/ingame/InGameWindow.h"
#include "client/windows/views/CombatManager.h"

namespace client {

// The combat manager while the run state runs: made hidden for the logged-on
// player, refreshed with the session's windows, saved at the end and at the
// periodic autosave. Its groups and bookmarks go through the session's combat face.
class InGameCombatManager final : public InGameWindow {
public:
    InGameCombatManager();
    ~InGameCombatManager() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    // F1 while it is shown.
    std::optional<std::int32_t> ContextHelpPage() const override;
    void Autosave() override { SaveSettings(); }
    void OnScoreBlock(std::span<const std::uint8_t> block) override { SetScoreBlock(block); }
    void OnViewDrawn() override { Update(); }

    // The session's refresh: the world of the view shown now.
    void Update();
    void SetScoreBlock(std::span<const std::uint8_t> block);
    // Stores its values without closing (the autosave).
    void SaveSettings();
    // Shows it, or brings it to the front when shown.
    void Show();
    bool IsShown() const;
    // Null outside the run state.
    CombatManager* Window() const { return window_.get(); }

private:
    InGameHost* host_ = nullptr;
    std::unique_ptr<CombatManager> window_;
};

std::unique_ptr<InGameWindow> MakeInGameCombatManager();

}  // namespace client
