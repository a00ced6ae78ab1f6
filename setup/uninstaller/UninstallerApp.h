#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process/WebBrowser.h"

#include "setup/uninstaller/UninstallerDialog.h"

namespace setup {

// Uninstall's start-up: checks its command line and the running client,
// offers the feedback page, then runs its dialog.
class UninstallerApp {
public:
    // The desktop's web browser (core::FindDefaultBrowser); empty: none.
    using BrowserFinder = std::function<std::optional<platform::BrowserCommand>()>;

    UninstallerApp(UninstallerServices& services, BrowserFinder findBrowser);

    // The program's finder: the desktop's own answer.
    static std::optional<platform::BrowserCommand> DesktopBrowser();

    // The program's result: 0 after the dialog ran, -1 when start-up stopped.
    std::int32_t Run(std::string_view commandLine);

    // The dialog of the last run; null when start-up stopped before it.
    const UninstallerDialog* dialog() const { return dialog_.get(); }

    // Where the feedback page is, when the settings key does not say.
    static constexpr std::string_view kDefaultFeedbackAddress =
        "http://www.hollowmere.example/ovlc/index.asp?a=feedback";

private:
    void OfferFeedback(const std::string& product);

    UninstallerServices& services_;
    BrowserFinder findBrowser_;
    std::unique_ptr<UninstallerDialog> dialog_;
};

}  // namespace setup
