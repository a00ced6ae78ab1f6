#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"
#include "client/ui/HelpPageIds.h"

namespace client {

// The detail view's scanner as the window list sees it: the world draws it,
// and while the pointer is over it F1 opens the scanner's page.
class InGameScanner final : public InGameWindow {
public:
    static constexpr std::int32_t kHelpPage = helppage::kScanner;

    void Create(InGameHost& host) override { host_ = &host; }
    void Destroy() override { host_ = nullptr; }
    void Drop() override { host_ = nullptr; }
    std::optional<std::int32_t> ContextHelpPage() const override;

private:
    InGameHost* host_ = nullptr;
};

std::unique_ptr<InGameWindow> MakeInGameScanner();

}  // namespace client
