/*
 * Brings the launcher up in a fixed order, holds the state its dialogs share and takes it down
 * again. StartUp reads the build version, opens the settings, loads the languages, takes the
 * instance lock and loads the bitmaps, then creates the web client and the help popup. A failure
 * in one of the steps up to the bitmaps shows a box and ends start-up. Later steps lean on earlier
 * ones: from the lock onward, boxes take their text from the language database. ShutDown, which
 * the destructor also calls, uses flags to drop the database and the popup only if they were set
 * up.
 */
#include "launcher/LauncherApp.h"

#include <filesystem>

#include "core/LanguageDatabase.h"
#include "core/SettingsNotStored.h"
#include "launcher/BitmapFile.h"
#include "launcher/ClientStart.h"
#include "launcher/HelpWindow.h"
#include "launcher/UnsentMark.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathResolver.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"

namespace launcher {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Slot numbers in the language database: the first needs the player's consent at start-up, the
// second is the fallback.
constexpr std::int32_t kTestLanguage = 0;
constexpr std::int32_t kDefaultLanguage = 1;

platform::Registry RegistryOf(const LauncherOptions& options) {
    return options.registry ? *options.registry : platform::Registry();
}

}  // namespace

// The parameter is moved from at once, so the later initialisers read options_ instead. That works
// because options_ is declared before settings_, secrets_ and languageErrors_; keep that order in
// the class.
LauncherApp::LauncherApp(platform::DialogSystem& dialogs, platform::ProcessLauncher& processes,
                         LauncherOptions options)
    : dialogs_(dialogs),
      processes_(processes),
      options_(std::move(options)),
      settings_(RegistryOf(options_)),
      secrets_(options_.secretFolder),
      languageErrors_(options_.folder == "." ? std::string() : options_.folder),
      hyperlinks_(processes) {}

LauncherApp::~LauncherApp() {
    ShutDown();
}

std::string LauncherApp::InFolder(std::string_view windowsPath) const {
    const std::string base = options_.folder == "." ? std::string() : options_.folder;
    return platform::PathResolver::Resolve(windowsPath, base);
}

std::string LauncherApp::InstallationFolder() const {
    if (options_.folder.empty() || options_.folder == ".") {
        return "..";
    }
    // "games/launcher" becomes "games/launcher/..", which normalises to "games/" and, without its
    // slash, gives "games". The size check keeps a lone "/" for a launcher folder directly under
    // the root.
    std::string parent = (std::filesystem::path(options_.folder) / "..").lexically_normal().string();
    if (parent.size() > 1 && parent.back() == '/') {
        parent.pop_back();
    }
    return parent;
}

std::string LauncherApp::ProgramInFolder(std::string_view windowsPath) const {
    const std::string base = options_.folder == "." ? std::string() : options_.folder;
    std::string path = platform::PathResolver::ResolveProgram(windowsPath, base);
    // A bare name would be looked up in PATH; ours lie in the launcher's folder.
    if (!path.empty() && path.find('/') == std::string::npos) {
        path = "./" + path;
    }
    return path;
}

std::string LauncherApp::Text(std::int32_t id) const {
    return core::getANSIString(language_, id);
}

std::int32_t LauncherApp::Box(const platform::Dialog* owner, std::string_view text, MessageBoxIcon icon,
                              MessageBoxButtons buttons) {
    return dialogs_.MessageBox(owner, text, kLauncherCaption, buttons, icon);
}

core::SettingsStore::NotWritten LauncherApp::LogSettingsNotStored() {
    // Taking the list also clears it, so a given failure is logged once. Names A and B with error
    // 28 give "Settings not saved (error 28): A, B".
    core::SettingsStore::NotWritten notWritten = settings_.TakeNotWritten();
    if (!notWritten.names.empty()) {
        std::string line = "Settings not saved (error " + std::to_string(notWritten.error) + "): ";
        for (std::size_t i = 0; i < notWritten.names.size(); ++i) {
            line += (i == 0 ? "" : ", ") + notWritten.names[i];
        }
        LogLine(line);
    }
    return notWritten;
}

void LauncherApp::TellSettingsNotStored(const platform::Dialog* owner) {
    const core::SettingsStore::NotWritten notWritten = LogSettingsNotStored();
    if (!notWritten.names.empty()) {
        Box(owner, core::SettingsNotStoredText(notWritten, settings_.Folder()), MessageBoxIcon::Warning);
    }
}

bool LauncherApp::ReadBuildVersion() {
    return launcher::ReadBuildVersion(InFolder(kBuildVersionPath), buildVersion_);
}

std::string LauncherApp::LoginCaption() const {
    return std::string(kLauncherCaption) + " - " + buildVersion_.productName + " [" + buildVersion_.version +
           "]";
}

void LauncherApp::SetLoginCaption(platform::Dialog& dialog) const {
    dialog.SetCaption(LoginCaption());
    // Launcher version 2.1 with build version 1.05 shows as "v2.1/1.05".
    dialog.SetText(kLoginVersionLabel, "v" + std::to_string(kLauncherVersionMajor) + "." +
                                           std::to_string(kLauncherVersionMinor) + "/" +
                                           buildVersion_.version);
}

// Settles language_ and loads the texts. Its own boxes use fixed English because the database may
// not be usable yet. A false result ends start-up, but a database that loads without strings for
// the chosen or the default slot only brings a warning.
bool LauncherApp::ChooseLanguage() {
    language_ = settings_.mc5LanguageCode();
    if (language_ == kTestLanguage &&
        Box(nullptr, "You have the test language set for your language\npreferences. Did you intend this?",
            MessageBoxIcon::Information, MessageBoxButtons::YesNo) == platform::IDNO) {
        language_ = kDefaultLanguage;  // for this run only
    }
    // Set before the attempt, so that ShutDown also calls the destroy function after a failed
    // creation.
    languageDatabaseCreated_ = true;
    if (!core::CreateLanguageDatabase(InFolder("Languages"))) {
        Box(nullptr, "Could not fire up the Language Database class. I cannot\nrun without my language data.",
            MessageBoxIcon::Warning);
        return false;
    }
    core::LanguageDatabase* database = core::TheLanguageDatabase();
    if (database != nullptr) {
        // Attached before LoadAll, so that problems found while loading the files are logged too.
        languageErrors_.Attach(*database);
    }
    if (database == nullptr || !database->LoadAll()) {
        Box(nullptr,
            "The default language is missing from the language\ndatabase, and I'm sorry, but I can't run "
            "without it.",
            MessageBoxIcon::Warning);
        return false;
    }
    // If slot 3 is chosen but has no strings, the run continues with slot 1. The stored setting is
    // not changed here.
    if (!database->SlotHasStrings(language_)) {
        language_ = kDefaultLanguage;
        if (!database->SlotHasStrings(language_)) {
            Box(nullptr,
                "Your selected language and the default cannot be loaded.\nI'll continue running anyway, but "
                "the product is going to\nlook strange without language files. Please try reinstalling.",
                MessageBoxIcon::Warning);
        }
    }
    return true;
}

// Needs the language database, since both failure boxes take their text from it. The lock is kept
// in a member so that it lasts until ShutDown or EndForDemon releases it.
bool LauncherApp::TakeInstanceLock() {
    instanceLock_ = platform::InstanceLock::Create(kInstanceLockName);
    switch (instanceLock_.status()) {
        case platform::InstanceLock::Status::Created:
            return true;
        case platform::InstanceLock::Status::AlreadyExists:
            Box(nullptr, Text(text::kAlreadyRunning), MessageBoxIcon::Error);
            return false;
        default:
            Box(nullptr, Text(text::kMutexFailed), MessageBoxIcon::Error);
            return false;
    }
}

bool LauncherApp::LoadImageList() {
    images_.clear();
    images_.reserve(kGameKindBitmaps.size());
    // A picture's index in images_ equals its index in kGameKindBitmaps. Skipping a bitmap that
    // fails would shift the ones after it, so the first failure stops the load.
    for (std::string_view name : kGameKindBitmaps) {
        std::optional<platform::Picture> picture = BitmapFile::Load(InFolder(name));
        if (!picture) {
            Box(nullptr, Text(text::kBitmapFailed), MessageBoxIcon::Error);
            return false;
        }
        images_.push_back(std::move(*picture));
    }
    return true;
}

void LauncherApp::RemoveDownloadLeftovers() {
    // What a launcher killed during a download of the empires' database files,
    // or while it wrote a game's mark of unsent files, left.
    const auto database = [](std::string_view target) {
        const auto endsWith = [target](std::string_view end) {
            // The size check comes first because the subtraction is unsigned: a 3-character name
            // against ".mcdb" would wrap around and make substr throw.
            return target.size() >= end.size() &&
                   platform::PathResolver::EqualsIgnoreCase(target.substr(target.size() - end.size()), end);
        };
        return endsWith(".mcdb") || endsWith(".midb") || endsWith(UnsentMark::kExtension);
    };
    (void)platform::AtomicFileWriter::RemoveLeftovers(InFolder(kDatabaseFolder), database);
}

bool LauncherApp::StartUp() {
    if (options_.createLog) {
        log_.Create(InFolder(LauncherLog::kFileName));  // without it the log stays off
    }
    // The build version comes before the settings because its product name is what they are opened
    // with, and its chat value must be in place as a default by then.
    if (!ReadBuildVersion()) {
        Box(nullptr, "Unable to read the build version file", MessageBoxIcon::Error);
        return false;
    }
    settings_.SetConnectToChatServerDefault(buildVersion_.connectToChatServer);
    if (!settings_.Open(buildVersion_.productName)) {
        Box(nullptr, "Unable to initialize the registry system", MessageBoxIcon::Error);
        return false;
    }
    // The log call below also empties the list of failed settings, so a later
    // TellSettingsNotStored does not bother the player with these defaults.
    settings_.WriteBackDefaults();
    // It writes back what it read: a failure loses nothing of the player's.
    (void)LogSettingsNotStored();
    // The order matters: the language comes first because the other two show its texts. The lock
    // comes before the clean-up below, so a second launcher stops here and does not delete files
    // the first is still writing.
    if (!ChooseLanguage() || !TakeInstanceLock() || !LoadImageList()) {
        return false;
    }
    RemoveDownloadLeftovers();
    WebServiceConfig config = WebServiceConfig::FromSettings(settings_);
    // The HTTP options come from the launcher's options and replace whatever the configuration
    // held.
    config.http = options_.http;
    // The callback keeps a pointer to this object, which cannot be copied and owns the client.
    web_ = std::make_unique<WebServiceClient>(std::move(config),
                                              [this](std::string_view entry) { LogLine(entry); });
    CreateHelpWindow(dialogs_);
    helpWindowCreated_ = true;
    return true;
}

// May run more than once, for instance by a direct call and then by the destructor; clearing each
// flag keeps the destroy calls from being repeated. The database goes while languageErrors_ still
// exists, because its error callback points there.
void LauncherApp::ShutDown() {
    if (languageDatabaseCreated_) {
        core::DestroyLanguageDatabase();
        languageDatabaseCreated_ = false;
    }
    if (helpWindowCreated_) {
        DestroyHelpWindow();
        helpWindowCreated_ = false;
    }
    images_.clear();
    instanceLock_.Release();
    log_.Close();
}

// Dereferences web_, which StartUp creates near its end, so it must not be called before StartUp
// has succeeded.
bool LauncherApp::FetchAccountAndGames(const PlayerRecord& record, bool& defaultFound,
                                       GameRecord& defaultGame, std::string& message) {
    return account_.FetchAccountAndGames(*web_, settings_, record, defaultFound, defaultGame, message);
}

bool LauncherApp::MarkDefaultGame(GameRecord& defaultGame) {
    return account_.MarkDefaultGame(settings_, defaultGame);
}

const DifficultyTexts& LauncherApp::Difficulties() {
    // Entry i holds the text with identifier kFirstDifficulty + i. The texts stay as first read,
    // so a later SetLanguage does not change them. Filling a local array first means the cache is
    // never left half filled.
    if (!difficulties_) {
        DifficultyTexts texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = Text(text::kFirstDifficulty + static_cast<std::int32_t>(i));
        }
        difficulties_ = std::move(texts);
    }
    return *difficulties_;
}

void LauncherApp::EndForDemon() {
    // The demon starts a new launcher soon; it must not find this one's lock.
    instanceLock_.Release();
    // Set before the quit is posted, so that a loop ended by it already finds EndRequested true.
    endRequested_ = true;
    dialogs_.PostQuit(0);
}

}  // namespace launcher
