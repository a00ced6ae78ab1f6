#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"

namespace client {

class MarkerTypesWindow;

// The colours of the automatic markers as an in-game window: centred and
// hidden until the player asks for it.
class InGameMarkerTypes final : public InGameWindow {
public:
    InGameMarkerTypes();
    ~InGameMarkerTypes() override;

    void Create(InGameHost& host) override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;

    void Show();
    // Null outside the run state.
    MarkerTypesWindow* Window() const { return types_.get(); }

private:
    std::unique_ptr<MarkerTypesWindow> types_;
};

std::unique_ptr<InGameWindow> MakeInGameMarkerTypes();

}  // namespace client
