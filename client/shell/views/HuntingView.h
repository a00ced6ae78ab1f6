#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/views/SessionView.h"

namespace client {

class HuntingSeam;

// View 7: the hunting mode in the detail square. The grant makes the mode
// and leaving the view ends it; while its frame runs the in-game windows get
// theirs, and while it is not built, or when its frame says so, the run state
// goes back to the status page. Pointer and keys go to the hunting mode
// whenever it exists.
class HuntingView final : public SessionView {
public:
    explicit HuntingView(SessionViews& views);

    void Enter(std::int32_t value, ViewType from) override;
    void Leave(ViewType to) override;
    ViewWindows Windows() const override;
    bool Input(std::int32_t) override { return true; }
    void Tick(const ViewTick& tick) override;
    void Idle(ClientTheatre& theatre) override;
    bool PointerInput(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons) override;
    bool PointerCaptured() const override;
    bool HuntingKey(std::int32_t kind, std::int32_t key, bool control, bool shift, bool firstPress) override;
    bool HearsSquare() const override { return true; }

private:
    // The hunting mode while it exists; null otherwise.
    HuntingSeam* Hunting() const;
};

std::unique_ptr<SessionView> MakeHuntingView(SessionViews& views);

}  // namespace client
