/*
 * Carries out registry operations on folders: a key is a folder, a sub-key a folder inside it, and
 * the values sit in one key file. Public calls test the handle, and the right they need if there
 * is one, before touching the disk. Reads load the key file without a lock, while value changes go
 * through Modify, which locks, re-reads, changes and saves. Sub-keys are built and discarded under
 * names starting with '@' and switched by a rename, and ListKeyFolders skips such names, so a
 * listing does not show a half-made or half-removed key.
 */
#include "platform/registry/RegKey.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"
#include "platform/registry/KeyFile.h"
#include "platform/registry/KeyLock.h"
#include "platform/registry/RegistryContext.h"
#include "platform/registry/RegistryName.h"

namespace platform {

using namespace reg;

namespace {

// The caller's `otherwise` names the kind of operation that failed: EIO gives ERROR_CANTREAD after
// a read and ERROR_CANTWRITE after a write. Since 0 maps to ERROR_SUCCESS, the result of a save
// can be passed straight through.
std::int32_t FromErrno(int error, std::int32_t otherwise) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        default:
            return otherwise;
    }
}

// Creates the folder and its missing parents, private to the user.
int MakeFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// A name in a key folder that is one of our own files, not a sub-key.
bool IsInternalName(const std::string& name) {
    // FolderName escapes '@' as %40, so no key can take a name such as "@lock" and be hidden here.
    return name.empty() || name.front() == '@';
}

// A real folder (never a link) that holds the key of that name.
std::int32_t ProbeKeyFolder(const std::filesystem::path& folder, std::string_view component) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return FromErrno(errno, ERROR_CANTREAD);
    }
    if (!S_ISDIR(info.st_mode)) {
        return ERROR_BADDB;
    }
    // A hashed folder name keeps only a prefix and a hash of a long key name, so the name stored
    // in the key file settles whose folder it is. ERROR_BADDB makes CreateKeyFolder refuse the
    // folder and ResolveSubKey report the key as not found.
    if (RegistryName::IsHashedFolder(folder.filename().string())) {
        KeyFile file;
        int error = 0;
        if (KeyFile::Load(folder, nullptr, file, error) == KeyFile::LoadResult::Loaded &&
            file.displayName() && !RegistryName::Equal(*file.displayName(), component)) {
            return ERROR_BADDB;
        }
    }
    return ERROR_SUCCESS;
}

void RemoveTree(const std::filesystem::path& folder) {
    // Best effort: the trees passed here already bear an '@' name, so whatever cannot be deleted
    // stays on disk without being listed as a key.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Makes the key folder whole before it appears: a private folder with the key
// file inside, renamed into place. A racing creator that wins leaves us with
// its key, which is just as good.
std::int32_t CreateKeyFolder(const std::filesystem::path& parent, std::string_view component, bool& made) {
    const std::filesystem::path target = parent / RegistryName::FolderName(component);
    // Reset on each call, so after CreateSubKey's loop the flag speaks of the last component only.
    made = false;
    // A further round runs only when another creator's folder was in place at the rename; the next
    // probe then normally finds that key and returns. The limit stops the loop when the name keeps
    // appearing and vanishing.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::int32_t probe = ProbeKeyFolder(target, component);
        if (probe != ERROR_FILE_NOT_FOUND) {
            return probe;
        }
        // Staging in the parent folder keeps the rename on one file system, where it is atomic.
        std::string pattern = (parent / "@new-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            // ENOENT means the parent folder has gone, so the key being added to was deleted.
            return errno == ENOENT ? ERROR_KEY_DELETED : FromErrno(errno, ERROR_CANTWRITE);
        }
        const std::filesystem::path staging = pattern;
        KeyFile file;
        file.SetDisplayName(std::string(component));
        if (int error = file.Save(staging); error != 0) {
            RemoveTree(staging);
            return FromErrno(error, ERROR_CANTWRITE);
        }
        // Renaming onto a folder succeeds only while that folder is empty; one that holds anything
        // gives EEXIST or ENOTEMPTY, so another creator's finished key is not overwritten.
        if (::rename(staging.c_str(), target.c_str()) == 0) {
            made = true;
            return ERROR_SUCCESS;
        }
        int error = errno;
        RemoveTree(staging);
        if (error != EEXIST && error != ENOTEMPTY) {
            return FromErrno(error, ERROR_CANTWRITE);
        }
    }
    return ERROR_CANTWRITE;
}

// Deletes a key folder with everything below it. Renaming it away under its
// lock makes the key vanish at once for readers, and writers that waited for
// the lock see it gone; the renamed tree is removed afterwards.
std::int32_t RemoveKeyFolder(const std::filesystem::path& target) {
    KeyLock lock;
    if (int error = lock.Acquire(target); error != 0) {
        return FromErrno(error, ERROR_CANTWRITE);
    }
    std::string pattern = (target.parent_path() / "@del-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return FromErrno(errno, ERROR_CANTWRITE);
    }
    // Renaming onto the empty folder just made replaces it.
    if (::rename(target.c_str(), pattern.c_str()) != 0) {
        int error = errno;
        ::rmdir(pattern.c_str());
        return FromErrno(error, ERROR_CANTWRITE);
    }
    // The lock file moved along with the folder, and releasing it now lets waiting writers go on
    // without sitting through the removal of a large tree.
    lock.Release();
    RemoveTree(pattern);
    return ERROR_SUCCESS;
}

// The sub-key folders of a key folder; 0 or an errno. Never throws.
int ListKeyFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out) {
    out.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        struct stat info {};
        if (!IsInternalName(path.filename().string()) && ::lstat(path.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode)) {
            out.push_back(path);
        }
    }
    return ec.value();
}

// Prefers the spelling stored in the key file. The folder name is only a fallback and is folded: a
// key made as "Software" would then show as "software", and a name that cannot be decoded is
// returned as it stands.
std::string KeyDisplayName(const std::filesystem::path& folder) {
    KeyFile file;
    int error = 0;
    if (KeyFile::Load(folder, nullptr, file, error) == KeyFile::LoadResult::Loaded && file.displayName()) {
        return *file.displayName();
    }
    std::string name = folder.filename().string();
    return RegistryName::FromFolderName(name).value_or(name);
}

RegValue ToRegValue(const KeyFile::Value& value) {
    return RegValue{value.type, value.text, value.number};
}

}  // namespace

// isRoot marks a hive: CheckExists then accepts a missing folder, and Modify and CreateSubKey make
// it on demand.
RegKey::RegKey(std::shared_ptr<const RegistryContext> context, std::filesystem::path folder, std::string path,
               std::uint32_t access, bool isRoot)
    : context_(std::move(context)),
      folder_(std::move(folder)),
      path_(std::move(path)),
      access_(access),
      isRoot_(isRoot) {}

std::int32_t RegKey::CheckExists() const {
    if (folder_.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    struct stat info {};
    if (::lstat(folder_.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    }
    if (errno == ENOENT) {
        return isRoot_ ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    }
    return FromErrno(errno, ERROR_CANTREAD);
}

std::string RegKey::JoinPath(std::string_view subKey) const {
    if (path_.empty()) {
        return std::string(subKey);
    }
    if (subKey.empty()) {
        return path_;
    }
    return path_ + "\\" + std::string(subKey);
}

// Walks down one component at a time, so a link at any level below this key is refused: "A\B"
// probes a and then a/b. An empty subKey yields this key's own folder. `folder` is overwritten on
// the way and means something only on ERROR_SUCCESS.
std::int32_t RegKey::ResolveSubKey(std::string_view subKey, std::filesystem::path& folder) const {
    auto parts = RegistryName::SplitKeyPath(subKey);
    if (!parts) {
        return ERROR_INVALID_PARAMETER;
    }
    if (std::int32_t rc = CheckExists(); rc != ERROR_SUCCESS) {
        return rc;
    }
    folder = folder_;
    for (const std::string& part : *parts) {
        folder /= RegistryName::FolderName(part);
        std::int32_t rc = ProbeKeyFolder(folder, part);
        if (rc != ERROR_SUCCESS) {
            // A file, a link or another key's hashed folder in this place means the key asked for
            // is not there.
            return rc == ERROR_BADDB ? ERROR_FILE_NOT_FOUND : rc;
        }
    }
    return ERROR_SUCCESS;
}

std::int32_t RegKey::CreateSubKey(std::string_view subKey, RegKey& out, bool* created) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(KEY_CREATE_SUB_KEY)) {
        return ERROR_ACCESS_DENIED;
    }
    auto parts = RegistryName::SplitKeyPath(subKey);
    if (!parts) {
        return ERROR_INVALID_PARAMETER;
    }
    if (std::int32_t rc = CheckExists(); rc != ERROR_SUCCESS) {
        return rc;
    }
    if (isRoot_ && !parts->empty()) {
        if (int error = MakeFolders(folder_); error != 0) {
            return FromErrno(error, ERROR_CANTWRITE);
        }
    }
    std::filesystem::path folder = folder_;
    bool made = false;
    // Components that exist already pass with `made` false, so "A\B" below an existing A ends with
    // `made` true if B is new. A failure half-way leaves the parents made so far in place.
    for (const std::string& part : *parts) {
        if (std::int32_t rc = CreateKeyFolder(folder, part, made); rc != ERROR_SUCCESS) {
            return rc;
        }
        folder /= RegistryName::FolderName(part);
    }
    // The new handle is complete before it is assigned, so `out` may be the very key this is
    // called on.
    out = RegKey(context_, std::move(folder), JoinPath(subKey), KEY_ALL_ACCESS, isRoot_ && parts->empty());
    if (created != nullptr) {
        *created = made;
    }
    return ERROR_SUCCESS;
}

std::int32_t RegKey::OpenSubKey(std::string_view subKey, std::uint32_t access, RegKey& out) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    std::filesystem::path folder;
    if (std::int32_t rc = ResolveSubKey(subKey, folder); rc != ERROR_SUCCESS) {
        return rc;
    }
    out = RegKey(context_, std::move(folder), JoinPath(subKey), access, isRoot_ && subKey.empty());
    return ERROR_SUCCESS;
}

std::int32_t RegKey::LoadFile(KeyFile& file) const {
    if (std::int32_t rc = CheckExists(); rc != ERROR_SUCCESS) {
        return rc;
    }
    int error = 0;
    switch (KeyFile::Load(folder_, context_->sink, file, error)) {
        case KeyFile::LoadResult::Loaded:
        case KeyFile::LoadResult::Missing:
            return ERROR_SUCCESS;
        case KeyFile::LoadResult::TooLarge:
            return ERROR_BADDB;
        case KeyFile::LoadResult::Failed:
            break;
    }
    return FromErrno(error, ERROR_CANTREAD);
}

std::int32_t RegKey::Modify(const std::function<std::int32_t(KeyFile&)>& change) const {
    if (std::int32_t rc = CheckExists(); rc != ERROR_SUCCESS) {
        return rc;
    }
    // The lock file lives in the key's folder, so a hive that has never been written needs its
    // folder before Acquire.
    if (isRoot_) {
        if (int error = MakeFolders(folder_); error != 0) {
            return FromErrno(error, ERROR_CANTWRITE);
        }
    }
    // Held until return, past the Save. The clean-up of leftovers needs it too: a temporary file
    // found under the lock cannot belong to a writer still at work.
    KeyLock lock;
    if (int error = lock.Acquire(folder_); error != 0) {
        // ERROR_FILE_NOT_FOUND is what DeleteValue returns for a missing value, so a key deleted
        // while we waited gets a code of its own.
        return error == ENOENT ? ERROR_KEY_DELETED : FromErrno(error, ERROR_CANTWRITE);
    }
    // What a writer killed half-way left of this key's file.
    (void)AtomicFileWriter::RemoveLeftovers(
        folder_.string(), [](std::string_view target) { return target == KeyFile::kFileName; });
    // Loaded only once the lock is held. If two writers loaded first and then queued, one adding x
    // and the other y, the second save would drop x.
    KeyFile file;
    int error = 0;
    switch (KeyFile::Load(folder_, context_->sink, file, error)) {
        case KeyFile::LoadResult::Loaded:
        case KeyFile::LoadResult::Missing:
            break;
        case KeyFile::LoadResult::TooLarge:
            // Writing now would replace values we could not read.
            return ERROR_BADDB;
        case KeyFile::LoadResult::Failed:
            return FromErrno(error, ERROR_CANTREAD);
    }
    // An error from `change` skips the save, so deleting a value that does not exist leaves the
    // file untouched.
    if (std::int32_t rc = change(file); rc != ERROR_SUCCESS) {
        return rc;
    }
    error = file.Save(folder_);
    return FromErrno(error, ERROR_CANTWRITE);
}

std::int32_t RegKey::QueryValue(std::string_view name, RegValue& out) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(KEY_QUERY_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    if (name.size() > kMaxValueNameLength) {
        return ERROR_FILE_NOT_FOUND;
    }
    KeyFile file;
    if (std::int32_t rc = LoadFile(file); rc != ERROR_SUCCESS) {
        return rc;
    }
    const KeyFile::Value* value = file.Find(name);
    if (value == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    out = ToRegValue(*value);
    return ERROR_SUCCESS;
}

std::int32_t RegKey::QueryValue(std::string_view name, std::uint32_t* type, void* data,
                                std::uint32_t* size) const {
    if (data != nullptr && size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    RegValue value;
    if (std::int32_t rc = QueryValue(name, value); rc != ERROR_SUCCESS) {
        return rc;
    }
    std::string bytes;
    if (value.type == REG_DWORD) {
        ByteWriter writer;
        writer.u32(value.number);
        bytes.assign(writer.buffer().begin(), writer.buffer().end());
    } else {
        // The stored text has no terminator, so "abc" needs 4 bytes: with *size at 3 the call
        // returns ERROR_MORE_DATA and sets *size to 4. An empty text still needs 1.
        bytes = value.text;
        bytes += '\0';
    }
    const auto needed = static_cast<std::uint32_t>(bytes.size());
    // Filled in before the buffer is looked at, so a size query or a short buffer still tells the
    // type.
    if (type != nullptr) {
        *type = value.type;
    }
    if (data == nullptr) {
        if (size != nullptr) {
            *size = needed;
        }
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

std::int32_t RegKey::StoreValue(std::string_view name, RegValue value) const {
    const RegNamedValue one{std::string(name), std::move(value)};
    return SetValues(std::span(&one, 1));
}

std::int32_t RegKey::SetValues(std::span<const RegNamedValue> values) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    for (const RegNamedValue& named : values) {
        const RegValue& value = named.value;
        if (named.name.size() > kMaxValueNameLength || value.text.size() > kMaxValueDataSize ||
            (value.type != REG_SZ && value.type != REG_DWORD)) {
            return ERROR_INVALID_PARAMETER;
        }
    }
    // An empty batch ends here without lock or disk access, so it does not notice a deleted key.
    if (values.empty()) {
        return ERROR_SUCCESS;
    }
    return Modify([values](KeyFile& file) {
        for (const RegNamedValue& named : values) {
            file.Set(KeyFile::Value{named.name, named.value.type, named.value.text, named.value.number});
        }
        return ERROR_SUCCESS;
    });
}

std::int32_t RegKey::SetValue(std::string_view name, std::uint32_t type, const void* data,
                              std::uint32_t size) const {
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    RegValue value;
    value.type = type;
    if (type == REG_DWORD) {
        if (size != 4) {
            return ERROR_INVALID_PARAMETER;
        }
        ByteReader reader(data, size);
        value.number = reader.u32();
    } else if (type == REG_SZ) {
        if (size != 0) {
            value.text.assign(static_cast<const char*>(data), size);
        }
        // Drops one terminator at most: the 3 bytes 'a', 'b', 0 store "ab", and a second trailing
        // zero byte would stay part of the text.
        if (!value.text.empty() && value.text.back() == '\0') {
            value.text.pop_back();
        }
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    return StoreValue(name, std::move(value));
}

std::int32_t RegKey::SetDword(std::string_view name, std::uint32_t number) const {
    return StoreValue(name, RegValue{REG_DWORD, {}, number});
}

std::int32_t RegKey::SetString(std::string_view name, std::string_view text) const {
    return StoreValue(name, RegValue{REG_SZ, std::string(text), 0});
}

std::int32_t RegKey::DeleteValue(std::string_view name) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    return Modify([name](KeyFile& file) { return file.Remove(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
}

std::int32_t RegKey::DeleteTree(std::string_view subKey) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    std::uint32_t needed = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;
    if (subKey.empty()) {
        needed |= KEY_SET_VALUE;
    }
    if (!Allows(needed)) {
        return ERROR_ACCESS_DENIED;
    }
    if (!subKey.empty()) {
        std::filesystem::path target;
        if (std::int32_t rc = ResolveSubKey(subKey, target); rc != ERROR_SUCCESS) {
            return rc;
        }
        return RemoveKeyFolder(target);
    }
    // Values go first, and a failure here leaves the sub-keys alone. Modify has released this
    // key's lock by the time the children are removed, each under its own lock.
    std::int32_t rc = Modify([](KeyFile& file) {
        file.RemoveAllValues();
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    std::vector<std::filesystem::path> children;
    if (int error = ListKeyFolders(folder_, children); error != 0 && error != ENOENT) {
        return FromErrno(error, ERROR_CANTREAD);
    }
    for (const auto& child : children) {
        if (std::int32_t removed = RemoveKeyFolder(child); removed != ERROR_SUCCESS && rc == ERROR_SUCCESS) {
            rc = removed;
        }
    }
    return rc;
}

std::int32_t RegKey::SubKeyNames(std::vector<std::string>& names) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(KEY_ENUMERATE_SUB_KEYS)) {
        return ERROR_ACCESS_DENIED;
    }
    if (std::int32_t rc = CheckExists(); rc != ERROR_SUCCESS) {
        return rc;
    }
    names.clear();
    std::vector<std::filesystem::path> children;
    // A hive whose folder does not exist yet passes CheckExists, and its ENOENT here gives an
    // empty list.
    if (int error = ListKeyFolders(folder_, children); error != 0 && error != ENOENT) {
        return FromErrno(error, ERROR_CANTREAD);
    }
    std::vector<std::pair<std::string, std::string>> found;  // folded, display
    for (const auto& child : children) {
        std::string display = KeyDisplayName(child);
        // std::move is only a cast here: the string is moved inside emplace_back, after Fold has
        // read it, whichever argument is evaluated first.
        found.emplace_back(RegistryName::Fold(display), std::move(display));
    }
    // Sorting on the folded name puts "alpha" before "Beta", where plain byte order would put the
    // capital first.
    std::sort(found.begin(), found.end());
    for (auto& [folded, display] : found) {
        names.push_back(std::move(display));
    }
    return ERROR_SUCCESS;
}

// Each call lists and sorts the sub-keys anew, so an index holds for that moment only: after
// deleting number 0, the former number 1 is number 0. SubKeyNames gives the whole list from one
// pass.
std::int32_t RegKey::EnumKey(std::uint32_t index, std::string& name) const {
    std::vector<std::string> names;
    if (std::int32_t rc = SubKeyNames(names); rc != ERROR_SUCCESS) {
        return rc;
    }
    if (index >= names.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    name = std::move(names[index]);
    return ERROR_SUCCESS;
}

std::int32_t RegKey::Values(std::vector<std::pair<std::string, RegValue>>& values) const {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(KEY_QUERY_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    KeyFile file;
    if (std::int32_t rc = LoadFile(file); rc != ERROR_SUCCESS) {
        return rc;
    }
    values.clear();
    for (const KeyFile::Value* value : file.Values()) {
        values.emplace_back(value->name, ToRegValue(*value));
    }
    return ERROR_SUCCESS;
}

std::int32_t RegKey::EnumValue(std::uint32_t index, std::string& name, RegValue& value) const {
    std::vector<std::pair<std::string, RegValue>> values;
    if (std::int32_t rc = Values(values); rc != ERROR_SUCCESS) {
        return rc;
    }
    if (index >= values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    name = std::move(values[index].first);
    value = std::move(values[index].second);
    return ERROR_SUCCESS;
}

}  // namespace platform
