// The update demon's status file: whatever it says, every copy the demon
// makes lands inside the installation it serves (links followed; the
// installation holds a link to a folder outside) and takes its ".inuse" copy
// from inside it too.
#include <cstdint>
#include <filesystem>

#include "fuzz/support/FuzzSupport.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "updater/demon/UpdateDemon.h"
#include "updater/updateclient/FileLayer.h"

namespace {

// Copies nothing: checks where each copy would go and reports success.
class CheckingFileLayer : public updater::FileLayer {
public:
    explicit CheckingFileLayer(std::filesystem::path install) : install_(std::move(install)) {}
    std::uint32_t MoveReplace(const std::string& source, const std::string& target) override {
        return CopyReplace(source, target);
    }
    std::uint32_t CopyReplace(const std::string& source, const std::string& target) override {
        fuzz::Check(fuzz::IsBelow(target, install_), "the demon writes only inside the installation");
        fuzz::Check(fuzz::IsBelow(source, install_), "the demon reads only inside the installation");
        return 0;
    }

private:
    std::filesystem::path install_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto root = [] {
        auto folder = fuzz::FreshFolder("demon_status");
        std::filesystem::create_directories(folder / "Orvandel" / "Launcher");
        std::filesystem::create_directories(folder / "outside");
        fuzz::WriteFile(folder / "Orvandel" / "Assets" / "UI.png", "old");
        fuzz::WriteFile(folder / "Orvandel" / "Assets" / "UI.png.inuse", "new");
        std::filesystem::create_directory_symlink(folder / "outside", folder / "Orvandel" / "linked");
        return std::filesystem::canonical(folder);
    }();
    const auto install = root / "Orvandel";
    const auto launcherFolder = install / "Launcher";
    fuzz::WriteFile(launcherFolder / "kesk_update_client.status", fuzz::AsText(data, size));

    CheckingFileLayer files(install);
    platform::RecordingProcessLauncher launcher;
    platform::HeadlessDialogSystem::Options options;
    options.strict = false;
    options.keepRecords = false;
    platform::HeadlessDialogSystem dialogs(options);
    updater::DemonOptions demonOptions;
    demonOptions.folder = launcherFolder.string();
    updater::UpdateDemon demon(files, launcher, dialogs, demonOptions);
    (void)demon.Run();
    return 0;
}
