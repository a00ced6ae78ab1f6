#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/views/SessionView.h"

namespace client {

// View 5: a view the session only passes through; the run state asks for the
// status page at once and takes no clicks meanwhile.
class PassingView final : public SessionView {
public:
    explicit PassingView(SessionViews& views);

    void Tick(const ViewTick& tick) override;
};

std::unique_ptr<SessionView> MakePassingView(SessionViews& views);

}  // namespace client
