#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/views/SessionView.h"

namespace client {

// View 4: the status page, drawn over the scene on every tick; its rows fade
// in from the moment the page was last entered.
class StatusView final : public SessionView {
public:
    explicit StatusView(SessionViews& views);

    void Enter(std::int32_t value, ViewType from) override;
    ViewWindows Windows() const override { return ViewWindows::Show; }
    bool Input(std::int32_t button) override;
    void Tick(const ViewTick& tick) override;
    void Idle(ClientTheatre& theatre) override;
    std::int32_t HelpPage() const override;
    void Reset() override { stamp_ = 0; }

    // The step the page was entered at: the fades' clock.
    std::uint64_t Stamp() const { return stamp_; }
    void Restamp(std::uint64_t step) { stamp_ = step; }

private:
    std::uint64_t stamp_ = 0;
};

std::unique_ptr<SessionView> MakeStatusView(SessionViews& views);

}  // namespace client
