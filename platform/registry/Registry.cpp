/*
 * Binds the two hives to folders and hands out root keys; CreateKey, OpenKey and DeleteTree each
 * make a root RegKey and let it do the work. The context with the folders and the issue sink is
 * shared with the keys made from it and is replaced as a whole, not changed.
 */
#include "platform/registry/Registry.h"

#include "platform/base/UserFolders.h"
#include "platform/registry/RegistryContext.h"

namespace platform {
namespace {

std::filesystem::path HiveFolder(const std::string& base) {
    // An empty base gives an empty path instead of a relative one, so RegKey::CheckExists answers
    // ERROR_PATH_NOT_FOUND and no hive appears below the working directory.
    return base.empty() ? std::filesystem::path()
                        : std::filesystem::path(base) / UserFolders::kAppFolder / "registry";
}

}  // namespace

Registry::Registry() : Registry(HiveFolder(UserFolders::ConfigHome()), HiveFolder(UserFolders::DataHome())) {}

Registry::Registry(std::filesystem::path currentUserRoot, std::filesystem::path localMachineRoot)
    : context_(std::make_shared<const RegistryContext>(RegistryContext{
          std::move(currentUserRoot), std::move(localMachineRoot), ReportRegistryIssueToStderr})) {}

Registry Registry::InFolder(const std::filesystem::path& folder) {
    return Registry(folder / "HKEY_CURRENT_USER", folder / "HKEY_LOCAL_MACHINE");
}

void Registry::SetIssueSink(RegistryIssueSink sink) {
    // Open keys share the old context, so a changed copy takes its place here and theirs stays as
    // it was.
    RegistryContext next = *context_;
    next.sink = std::move(sink);
    context_ = std::make_shared<const RegistryContext>(std::move(next));
}

const std::filesystem::path& Registry::RootFolder(RegRoot root) const {
    return root == RegRoot::CurrentUser ? context_->currentUserRoot : context_->localMachineRoot;
}

RegKey Registry::Root(RegRoot root) const {
    return RegKey(context_, RootFolder(root), std::string(), reg::KEY_ALL_ACCESS, true);
}

std::int32_t Registry::CreateKey(RegRoot root, std::string_view subKey, RegKey& out, bool* created) const {
    return Root(root).CreateSubKey(subKey, out, created);
}

std::int32_t Registry::OpenKey(RegRoot root, std::string_view subKey, std::uint32_t access,
                               RegKey& out) const {
    return Root(root).OpenSubKey(subKey, access, out);
}

std::int32_t Registry::DeleteTree(RegRoot root, std::string_view subKey) const {
    return Root(root).DeleteTree(subKey);
}

}  // namespace platform
