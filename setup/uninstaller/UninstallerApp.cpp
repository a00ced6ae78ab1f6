/*
 * Decides whether an uninstall may start and then hands over to the dialog. The command line is
 * parsed first, then the client's lock is queried, and a problem in either shows an error box and
 * stops with -1. Only after both does the player get the feedback question, whose outcome does not
 * affect the removal. The services are held by reference and passed on to the dialog, so they must
 * outlive this object.
 */
#include "setup/uninstaller/UninstallerApp.h"

#include "core/SettingsStore.h"
#include "core/SystemHelpers.h"
#include "core/TextEdit.h"
#include "platform/base/TextEncoding.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/process/InstanceLock.h"
#include "setup/SetupNames.h"
#include "setup/uninstaller/UninstallCommandLine.h"

namespace setup {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

constexpr std::string_view kErrorCaption = "Uninstallation Error";
// A stored address must be longer than this to be used.
constexpr std::size_t kMinFeedbackAddress = 11;

// Takes the text by value, so the replacement works on a copy of its own.
std::string WithProduct(std::string text, const std::string& product) {
    core::ReplaceText("%product%", product, text, false);
    return text;
}

}  // namespace

// The finder is handed in rather than called directly, so a caller can replace the desktop's
// answer with its own. It may also be empty, which OfferFeedback treats as having no browser.
UninstallerApp::UninstallerApp(UninstallerServices& services, BrowserFinder findBrowser)
    : services_(services), findBrowser_(std::move(findBrowser)) {}

std::optional<platform::BrowserCommand> UninstallerApp::DesktopBrowser() {
    platform::BrowserCommand browser;
    if (!core::FindDefaultBrowser(browser)) {
        return std::nullopt;
    }
    return browser;
}

void UninstallerApp::OfferFeedback(const std::string& product) {
    platform::DialogSystem& dialogs = services_.dialogs;
    // Calling an empty std::function would throw, so it is tested first. Without a browser the
    // question is not asked at all, since a "Yes" could not be followed.
    const std::optional<platform::BrowserCommand> browser = findBrowser_ ? findBrowser_() : std::nullopt;
    if (!browser) {
        return;
    }
    const std::string question = WithProduct(
        "You are about to remove %product% from your computer.\n\nIf you are removing it permanently and do "
        "not "
        "intend to play\nagain, we would be grateful if you could provide us some\nfeedback that will enable "
        "us "
        "to improve the product in the\nfuture.\n\nPlease click on 'YES' if you would be able to provide "
        "us\nwith "
        "feedback. Your web browser will be launched. Select\n'NO' to continue with the removal.\n\nWould "
        "you like "
        "to provide us with some feedback?",
        product);
    // Every answer but "Yes" goes straight on to the removal.
    if (dialogs.MessageBox(nullptr, question, "Feedback request", MessageBoxButtons::YesNo,
                           MessageBoxIcon::Question) != platform::IDYES) {
        return;
    }
    // The settings are read here, before the dialog runs, because the removal may delete the
    // product's settings key.
    core::SettingsStore store(services_.registry);
    store.SetProductName(ProductKeyName(product));
    char stored[260] = {};
    std::string address(kDefaultFeedbackAddress);
    // The default stands unless the stored text was read and has at least 11 characters, so an
    // empty or ten-character value is passed over.
    if (store.ReadStringBuf(value::kFeedbackWebAddress, stored, sizeof stored) &&
        std::string_view(stored).size() >= kMinFeedbackAddress) {
        address = stored;
    }
    // Only http, https and file addresses open; anything else could start any program.
    if (platform::OpenInBrowser(services_.launcher, *browser, address)) {
        dialogs.MessageBox(nullptr,
                           "Could not open browser for feedback form.\nThe complete URL is:\n\n" + address +
                               "\n\nCopy this into your web browser to provide\nfeedback.",
                           "Error opening web browser", MessageBoxButtons::Ok, MessageBoxIcon::Error);
    }
}

std::int32_t UninstallerApp::Run(std::string_view commandLine) {
    platform::DialogSystem& dialogs = services_.dialogs;
    const UninstallArguments arguments = UninstallArguments::Parse(commandLine);
    // Both errors stop before the lock is queried or a product name is used, as the parsed folder
    // and name count only with Error::None.
    switch (arguments.error) {
        case UninstallArguments::Error::StartedDirectly:
            dialogs.MessageBox(
                nullptr,
                "Sorry, this application cannot be run directly. Please\nuse Add/Remove programs in "
                "your Control Panel to uninstall.",
                std::string(kErrorCaption), MessageBoxButtons::Ok, MessageBoxIcon::Error);
            return -1;
        case UninstallArguments::Error::Incomplete:
            dialogs.MessageBox(
                nullptr,
                "Sorry, this application has been started with incomplete\nparameters. I don't know "
                "why this is, but it could be because\nof a previously failed installation. Please "
                "try reinstalling\nbefore attempting to remove it.",
                std::string(kErrorCaption), MessageBoxButtons::Ok, MessageBoxIcon::Error);
            return -1;
        case UninstallArguments::Error::None:
            break;
    }
    // The command line is UTF-8 here; the product's texts and keys are Windows-1252.
    const std::string product = platform::Utf8ToCp1252(arguments.product);
    // The client must not be running while its files are deleted. Only the answer Someone stops
    // the removal; any other result of the query lets it go on.
    if (platform::InstanceLock::IsHeld(kClientRunningLock) == platform::InstanceLock::Holder::Someone) {
        dialogs.MessageBox(
            nullptr,
            WithProduct("%product% is currently running. Please quit %product%\nbefore attempting "
                        "to uninstall it.",
                        product),
            std::string(kErrorCaption), MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return -1;
    }
    OfferFeedback(product);
    // The folder is passed on as UTF-8, since it is used for file paths, while the product name
    // goes in Windows-1252. The dialog converts the folder only where it shows it.
    dialog_ = std::make_unique<UninstallerDialog>(services_, arguments.folder, product);
    // The dialog stays in the member after it closes, so that dialog() can still give its
    // counters.
    dialogs.RunModal(UninstallerDialog::Description(), *dialog_);
    // Zero says only that the dialog ran. Cancelling without removing anything gives it too;
    // removalRan() and counts() tell the difference.
    return 0;
}

}  // namespace setup
