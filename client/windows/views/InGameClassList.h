#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"
#include "client/world/WorldViewGeometry.h"

namespace client {

class AgentClassListWindow;

// The agent class list as an in-game window: made at the top left as tall as
// the screen above the chat strip allows, shown in the status map only, its
// groups' open states kept in the settings.
class InGameClassList final : public InGameWindow {
public:
    InGameClassList();
    ~InGameClassList() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    void OnViewChanged(ViewType view, ViewWindows windows) override;
    bool HoldsPointer() const override;
    // The page of the class under the pointer.
    std::optional<std::int32_t> ContextHelpPage() const override;

    // Nothing selected outside the run state.
    ClassListDisplayMode GetDisplayMode() const;
    std::optional<ClassListDisplayMode> MapClassDisplay() const override { return GetDisplayMode(); }
    // Null outside the run state.
    AgentClassListWindow* Window() const { return window_.get(); }

private:
    std::unique_ptr<AgentClassListWindow> window_;
};

std::unique_ptr<InGameWindow> MakeInGameClassList();

}  // namespace client
