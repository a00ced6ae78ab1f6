#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"
#include "client/ui/HelpPageIds.h"

namespace client {

// The detail view's scanner as the window list sees it: the world makes it
// after the windows, keeps and draws it, and lets it go after them; while the
// pointer is over it F1 opens the scanner's page.
class InGameScanner final : public InGameWindow {
public:
    static constexpr std::int32_t kHelpPage = helppage::kScanner;

    void Create(InGameHost& host) override;
    void Destroy() override;
    void Drop() override { host_ = nullptr; }
    std::optional<std::int32_t> ContextHelpPage() const override;

private:
    InGameHost* host_ = nullptr;
};

std::unique_ptr<InGameWindow> MakeInGameScanner();

}  // namespace client
