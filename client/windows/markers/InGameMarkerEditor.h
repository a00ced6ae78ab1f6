#pragma once

#include <cstdint>
#include <memory>

#include "client/ingame/InGameWindow.h"

namespace client {

class MarkerEditorWindow;

// The marker editor as an in-game window: hidden until the player opens a
// marker of the map, its place kept between sessions.
class InGameMarkerEditor final : public InGameWindow {
public:
    InGameMarkerEditor();
    ~InGameMarkerEditor() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    std::optional<std::int32_t> ContextHelpPage() const override;

    // Opens the editor on a marker, the first time at the pointer (moved in to
    // stay on the screen); false without the marker's text or the editor.
    bool Open(std::int32_t marker, std::int32_t pointerX, std::int32_t pointerY);
    // Null outside the run state.
    MarkerEditorWindow* Window() const { return editor_.get(); }

private:
    InGameHost* host_ = nullptr;
    std::unique_ptr<MarkerEditorWindow> editor_;
    // The editor goes to the pointer the first time it opens, then stays where the player puts it.
    bool placed_ = false;
};

std::unique_ptr<InGameWindow> MakeInGameMarkerEditor();

}  // namespace client
