#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/views/SessionView.h"

namespace client {

class InGameEighthHouse;  // window command: view 6 opens, draws and closes its window

// View 6: the Eighth House. Only the server moves the player there; the
// view opens the Eighth House window, draws its scene behind it and answers
// F1 with the page shown.
class EighthHouseView final : public SessionView {
public:
    explicit EighthHouseView(SessionViews& views);

    void Enter(std::int32_t value, ViewType from) override;
    // The window closes once the next view is set up.
    void FinishLeave(ViewType to) override;
    void Tick(const ViewTick& tick) override;
    std::int32_t HelpPage() const override;
    ViewWindows Windows() const override { return ViewWindows::Show; }
    bool Input(std::int32_t) override { return false; }

private:
    InGameEighthHouse* House() const;  // window command: view 6's window
};

std::unique_ptr<SessionView> MakeEighthHouseView(SessionViews& views);

}  // namespace client
