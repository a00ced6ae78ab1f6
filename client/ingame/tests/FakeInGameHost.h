#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "client/ingame/InGameHost.h"

namespace ingametest {

// A session that answers every core request quietly: no world, the status
// view, nothing sent. Tests override what they record.
class FakeInGameHost : public client::InGameHost {
public:
    void PrintLine(std::string_view, std::int32_t) override {}
    bool SendToServer(std::span<const std::uint8_t>, bool) override { return false; }
    client::ClientTheatre* Theatre() const override { return nullptr; }
    client::ViewType CurrentView() const override { return client::kViewStatus; }
    void ShowHelpPage(std::int32_t) override {}
    void TogglePlayerFinder() override {}
};

}  // namespace ingametest
