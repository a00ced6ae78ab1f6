/*
 * Turns an installation folder into a fixed-length lock name by hashing its resolved path, so
 * different spellings of one existing folder lead to the same name.
 */
#include "launcher/UpdateLock.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/Md5.h"

namespace launcher {

namespace {

constexpr const char* kLockPrefix = "kesk_update_client_";

}  // namespace

std::string UpdateLockName(const std::string& folder) {
    std::error_code error;
    // canonical follows symbolic links and removes dot parts, but fails when the folder does not
    // exist; an empty folder stands for the current one.
    std::filesystem::path path = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    if (error) {
        path = std::filesystem::absolute(folder, error);
    }
    const std::string text = path.string();
    core::MD5State state;
    core::MD5Init(state);
    core::MD5Update(state, text.data(), text.size());
    std::uint8_t digest[16];
    core::MD5Final(digest, state);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = kLockPrefix;
    for (std::uint8_t byte : digest) {
        name += kHex[byte >> 4];
        name += kHex[byte & 0x0F];
    }
    return name;
}

}  // namespace launcher
