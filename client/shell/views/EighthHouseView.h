#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/views/SessionView.h"

namespace client {

// View 6: the Eighth House. Only the server moves the player there; its
// window and ring come with the Eighth House itself.
class EighthHouseView final : public SessionView {
public:
    explicit EighthHouseView(SessionViews& views);

    ViewWindows Windows() const override { return ViewWindows::Show; }
    bool Input(std::int32_t) override { return false; }
};

std::unique_ptr<SessionView> MakeEighthHouseView(SessionViews& views);

}  // namespace client
