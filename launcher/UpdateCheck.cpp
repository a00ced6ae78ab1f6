#include "launcher/UpdateCheck.h"

#include <signal.h>

#include <cstdio>

#include "launcher/GameList.h"
#include "launcher/LauncherApp.h"
#include "launcher/ProgramWait.h"
#include "launcher/UpdateLock.h"
#include "platform/base/LineReader.h"
#include "platform/base/QuitSignal.h"
#include "platform/dialog/Dialog.h"
#include "platform/process/InstanceLock.h"
#include "platform/process/ProcessLauncher.h"

namespace launcher {
namespace {

constexpr std::size_t kMaxLine = 2047;

// Waits for a program we must not outlive: a quit signal meanwhile is handed
// on to it, and once it has ended we end as the signal would have ended us. A
// second quit signal ends us at once, should the program not end.
platform::WaitResult WaitHandingOnQuit(platform::Process& process, const platform::DialogSystem& dialogs) {
    for (;;) {
        if (platform::QuitSignalled()) {
            // Emptied first, so only a signal after the hand-on wakes the wait below.
            platform::DrainQuitSignalWake();
            const int number = platform::QuitSignalNumber();
            static_cast<void>(process.SendSignal(number != 0 ? number : SIGTERM));
            static_cast<void>(WaitForProgram(process, dialogs, platform::QuitSignalWakeFd()));
            platform::ScopedQuitSignalHandlers::EndByQuitSignal();
        }
        const platform::WaitResult waited = WaitForProgram(process, dialogs, platform::QuitSignalWakeFd());
        if (waited != platform::WaitResult::TimedOut) {
            return waited;
        }
        platform::DrainQuitSignalWake();
    }
}

// The installation's update lock, waited for while another update of it
// runs. Not held when a quit signal ended the wait, or when the runtime
// folder cannot be used (the update client then goes on without it too).
platform::InstanceLock TakeUpdateLock(const std::string& folder, const platform::DialogSystem& dialogs) {
    const std::string name = UpdateLockName(folder);
    platform::InstanceLock lock;
    static_cast<void>(WaitUntilReady(
        [&] {
            lock = platform::InstanceLock::Create(name);
            return lock.status() != platform::InstanceLock::Status::AlreadyExists;
        },
        dialogs, platform::QuitSignalWakeFd()));
    return lock;
}

}  // namespace

std::string UpdateClientArgument(const LauncherSettings& settings, const PlayerRecord& account) {
    std::string argument = settings.UpdateServerAddressCopy();
    argument += '#';
    argument += settings.InstallationFolderCopy();
    argument += '#';
    argument += settings.SkuProductNameCopy();
    argument += '\\';
    argument += settings.SkuPublisherNameCopy();
    argument += '\\';
    argument += settings.SkuVersionCopy();
    argument += '#';
    argument += account.cid;
    argument += "##";  // the digest field stays empty: it travels in the environment
    return argument;
}

bool ReadUpdateStatus(const std::string& path, std::int32_t& status, std::string& text) {
    platform::LineReader reader = platform::LineReader::FromFile(path, kMaxLine);
    if (reader.error()) {
        return false;
    }
    std::string line;
    status = reader.Next(line) ? static_cast<std::int32_t>(DecimalValue(line)) : 0;
    text.clear();
    while (reader.Next(line) && text.size() < UpdateCheck::kMaxStatusText) {
        if (!line.empty()) {
            text += line;
            text += '\n';
        }
    }
    if (text.size() > UpdateCheck::kMaxStatusText) {
        text.resize(UpdateCheck::kMaxStatusText);
    }
    if (!text.empty()) {
        text.pop_back();
    }
    return true;
}

void UpdateCheck::RunUpdateClient(platform::Dialog* owner) {
    const std::string statusPath = app_.InFolder(kUpdateStatusFile);
    platform::SpawnRequest request;
    request.program = app_.ProgramInFolder(kUpdateClientProgram);
    request.arguments = {UpdateClientArgument(app_.settings(), app_.account().current())};
    request.workingFolder = app_.options().folder;
    request.environment = {{std::string(kDigestEnvironmentName), app_.account().current().hpw}};
    // Held from before our update client starts until its status is read:
    // another update client of the installation cannot write the status
    // file meanwhile.
    platform::InstanceLock updateLock;
    platform::SpawnResult started;
    platform::WaitResult waited = platform::WaitResult::Failed;
    {
        // While the update client runs, a quit signal ends it through its
        // own quit (its status file whole, its folder gone) before we end.
        platform::ScopedQuitSignalHandlers quitSignals;
        updateLock = TakeUpdateLock(app_.options().folder, app_.dialogs());
        if (!platform::QuitSignalled()) {
            // A status left by an earlier run must not pass for this run's.
            std::remove(statusPath.c_str());
            request.handedFd = updateLock.fd();
            request.environment.emplace_back(std::string(kUpdateLockEnvironmentName),
                                             updateLock.held() ? std::to_string(platform::kHandedFd) : "");
            started = app_.processes().Spawn(request);
        }
        if (started && started.process) {
            waited = WaitHandingOnQuit(*started.process, app_.dialogs());
        }
    }
    // A signal that came as the update client ended.
    if (platform::QuitSignalled()) {
        platform::ScopedQuitSignalHandlers::EndByQuitSignal();
    }
    if (!started || !started.process) {
        app_.Box(owner, app_.Text(text::kUpdateClientFailed), platform::MessageBoxIcon::Warning);
        return;
    }
    if (waited != platform::WaitResult::Exited) {
        return;
    }
    std::int32_t status = 0;
    std::string failure;
    const bool read = ReadUpdateStatus(statusPath, status, failure);
    // Read: the next update run of the installation may go on.
    updateLock.Release();
    if (!read) {
        return;
    }
    if (status == update_status::kUpdatedSomeInUse) {
        StartUpdateDemon(owner);
    } else if (status == update_status::kCancelled) {
        // The player chose it; nothing to say.
    } else if (status < 0) {
        app_.Box(owner, failure, platform::MessageBoxIcon::Warning);
    } else if (app_.ReadBuildVersion()) {
        if (platform::Dialog* login = app_.loginDialog()) {
            app_.SetLoginCaption(*login);  // the version may have changed
        }
    } else {
        app_.Box(nullptr, app_.Text(text::kBuildVersionAfterUpdate), platform::MessageBoxIcon::Warning);
    }
}

void UpdateCheck::StartUpdateDemon(platform::Dialog* owner) {
    platform::SpawnRequest request;
    request.program = app_.ProgramInFolder(kUpdateDemonProgram);
    request.workingFolder = app_.options().folder;
    // It outlives us: we end as soon as it runs.
    request.mode = platform::SpawnMode::Detached;
    if (!app_.processes().Spawn(request)) {
        app_.Box(owner, app_.Text(text::kDemonFailed), platform::MessageBoxIcon::Warning);
        return;
    }
    app_.EndForDemon();
}

}  // namespace launcher
