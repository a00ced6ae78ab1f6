#include "client/windows/views/InGameScanner.h"

#include "client/ingame/InGameHost.h"
#include "client/world/ClientTheatre.h"

namespace client {

void InGameScanner::Create(InGameHost& host) {
    host_ = &host;
    if (ClientTheatre* theatre = host.Theatre()) {
        theatre->CreateScanner();
    }
}

void InGameScanner::Destroy() {
    if (ClientTheatre* theatre = host_ != nullptr ? host_->Theatre() : nullptr) {
        theatre->DestroyScanner();
    }
    host_ = nullptr;
}

std::optional<std::int32_t> InGameScanner::ContextHelpPage() const {
    // The scanner keeps where the pointer was at its last draw; only the detail view draws it.
    const ClientTheatre* theatre = host_ != nullptr ? host_->Theatre() : nullptr;
    if (theatre == nullptr || host_->CurrentView() != kViewDetail || !theatre->IsScannerVisible()) {
        return std::nullopt;
    }
    return kHelpPage;
}

std::unique_ptr<InGameWindow> MakeInGameScanner() {
    return std::make_unique<InGameScanner>();
}

}  // namespace client
