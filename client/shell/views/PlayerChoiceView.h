#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/views/SessionView.h"

namespace client {

// View 8: the player choice screen after a session switch; the in-game
// interface stays hidden.
class PlayerChoiceView final : public SessionView {
public:
    explicit PlayerChoiceView(SessionViews& views);

    ViewWindows Windows() const override { return ViewWindows::Hide; }
    bool Input(std::int32_t) override { return false; }
};

std::unique_ptr<SessionView> MakePlayerChoiceView(SessionViews& views);

}  // namespace client
