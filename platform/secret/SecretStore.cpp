/*
 * Seals short texts with libsodium's secretbox under a key kept in a file, and opens them again.
 * Protect and Unprotect check the length, take mutex_ and call EnsureKey, which loads the key into
 * key_ and remembers that in haveKey_. ReadKey vets and loads the file; MakeKey runs when Protect
 * finds no file, and it too ends in ReadKey, so key_ is filled from disk alone. Both directions
 * rely on one layout under the base64: nonce, tag, ciphertext. A failure to get the key leaves its
 * cause in keyError_.
 */
#include "platform/secret/SecretStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/base/UserFolders.h"

namespace platform {
namespace {

static_assert(SecretStore::kKeySize == crypto_secretbox_KEYBYTES,
              "the key file holds exactly one secretbox key");

constexpr std::size_t kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kTagSize = crypto_secretbox_MACBYTES;
constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
// With a 24-byte nonce and a 16-byte tag this is 65576 bytes, or 87436 characters; the macro adds
// one for the terminating zero, giving 87437.
constexpr std::size_t kMaxStored =
    sodium_base64_ENCODED_LEN(kNonceSize + SecretStore::kMaxSecretSize + kTagSize, kVariant);

std::error_code Errno(int value) {
    return {value, std::generic_category()};
}

// libsodium's decoder reads some bytes outside the alphabet as letters (0x80
// and above as '/'), so one stored value would have many spellings; only the
// alphabet and the padding are let through.
bool IsBase64Text(std::string_view text) {
    for (char c : text) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '+' || c == '/' || c == '=';
        if (!letter) {
            return false;
        }
    }
    return true;
}

// sodium_init returns 1 when the library was already set up, so only a negative result is failure.
// The static keeps the first answer, good or bad, for the whole process.
bool SodiumReady() {
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

// Flushes the folder itself, so that a new name in it survives a crash. EINVAL counts as success:
// some file systems cannot sync a folder.
int SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(fd);
    return error;
}

// write() may take fewer bytes than offered, so this loops over the rest. On false, errno still
// holds the cause for the caller.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

SecretStore::SecretStore(std::string folder) : folder_(std::move(folder)) {}

SecretStore::~SecretStore() {
    ::sodium_memzero(key_.data(), key_.size());
}

std::error_code SecretStore::keyError() const {
    std::lock_guard lock(mutex_);
    return keyError_;
}

bool SecretStore::ReadKey(const std::string& path) {
    // O_NOFOLLOW makes a symbolic link under the key's name fail with ELOOP, which EnsureKey does
    // not mistake for a missing file.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        keyError_ = Errno(errno);
        return false;
    }
    struct stat info {};
    bool usable = false;
    // Asked of the open descriptor, not the path, so the checks concern the very file that is read
    // below.
    if (::fstat(fd, &info) != 0) {
        keyError_ = Errno(errno);
    } else if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        // Any group or other bit refuses the key: 0640 & 077 leaves 040.
        keyError_ = std::make_error_code(std::errc::permission_denied);
    } else if (info.st_size != static_cast<off_t>(kKeySize)) {
        keyError_ = std::make_error_code(std::errc::illegal_byte_sequence);
    } else {
        std::size_t got = 0;
        while (got < kKeySize) {
            ssize_t n = ::read(fd, key_.data() + got, kKeySize - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero means the file ended early, having shrunk since fstat.
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        usable = got == kKeySize;
        if (!usable) {
            keyError_ = std::make_error_code(std::errc::io_error);
            ::sodium_memzero(key_.data(), key_.size());
        }
    }
    ::close(fd);
    return usable;
}

// The key appears under its name complete or not at all: it is written to a
// private temporary file and linked into place. link() never replaces, so when
// two processes race, both end up with the one key that got there first.
bool SecretStore::MakeKey(const std::string& folder, const std::string& path) {
    // In the key's own folder, because link() cannot cross file systems.
    std::string temporary = folder + "/.secret.key.XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) {
        keyError_ = Errno(errno);
        return false;
    }
    std::array<unsigned char, kKeySize> fresh{};
    ::randombytes_buf(fresh.data(), fresh.size());
    // The bytes are synced before the name exists, so a crash cannot leave the key's name on an
    // unwritten file.
    bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, fresh.data(), fresh.size()) && ::fsync(fd) == 0;
    // Saved now, as the cleanup calls below may overwrite errno.
    int error = errno;
    ::sodium_memzero(fresh.data(), fresh.size());
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        keyError_ = Errno(error);
        return false;
    }
    int linked = ::link(temporary.c_str(), path.c_str());
    error = errno;
    ::unlink(temporary.c_str());
    if (linked != 0 && error != EEXIST) {
        keyError_ = Errno(error);
        return false;
    }
    SyncFolder(folder);
    // Reads back rather than keeping the fresh bytes: after EEXIST the file holds another
    // process's key.
    return ReadKey(path);
}

bool SecretStore::EnsureKey(bool create) {
    // A loaded key stays for the life of the instance; a failure is not remembered, so the next
    // call tries again.
    if (haveKey_) {
        return true;
    }
    if (!SodiumReady()) {
        keyError_ = std::make_error_code(std::errc::not_supported);
        return false;
    }
    std::string folder = folder_;
    if (folder.empty()) {
        UserFolders::Folder config = UserFolders::ConfigFolder();
        if (!config) {
            keyError_ = config.error;
            return false;
        }
        folder = config.path;
    } else if (create) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            keyError_ = error;
            return false;
        }
    }
    std::string path = folder + "/" + std::string(kKeyFileName);
    haveKey_ = ReadKey(path);
    // Any other refusal must stop here, or values sealed with the existing key would be lost.
    if (!haveKey_ && create && keyError_ == std::errc::no_such_file_or_directory) {
        haveKey_ = MakeKey(folder, path);
    }
    if (haveKey_) {
        keyError_.clear();
    }
    return haveKey_;
}

SecretStore::Result SecretStore::Protect(std::string_view plain) {
    if (plain.size() > kMaxSecretSize) {
        return {{}, Error::TooLong};
    }
    std::lock_guard lock(mutex_);
    if (!EnsureKey(true)) {
        return {{}, Error::KeyUnavailable};
    }
    std::vector<unsigned char> sealed(kNonceSize + kTagSize + plain.size());
    ::randombytes_buf(sealed.data(), kNonceSize);
    ::crypto_secretbox_easy(sealed.data() + kNonceSize, reinterpret_cast<const unsigned char*>(plain.data()),
                            plain.size(), sealed.data(), key_.data());
    // An empty secret seals to 40 bytes and encodes to 56 characters; the macro says 57.
    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), kVariant), '\0');
    ::sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kVariant);
    text.resize(text.size() - 1);  // the encoder's terminating zero
    return {std::move(text), Error::None};
}

SecretStore::Result SecretStore::Unprotect(std::string_view stored) {
    if (stored.size() > kMaxStored) {
        return {{}, Error::TooLong};
    }
    std::lock_guard lock(mutex_);
    // Comes before the format checks, so without a key even malformed text reports KeyUnavailable.
    if (!EnsureKey(false)) {
        return {{}, Error::KeyUnavailable};
    }
    if (!IsBase64Text(stored)) {
        return {{}, Error::Damaged};
    }
    // Four characters give three bytes; the extra 3 covers a remainder.
    std::vector<unsigned char> sealed(stored.size() / 4 * 3 + 3);
    std::size_t sealedSize = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops quietly at text it cannot take, so end must be
    // compared.
    if (::sodium_base642bin(sealed.data(), sealed.size(), stored.data(), stored.size(), nullptr, &sealedSize,
                            &end, kVariant) != 0 ||
        end != stored.data() + stored.size() || sealedSize < kNonceSize + kTagSize) {
        return {{}, Error::Damaged};
    }
    std::string plain(sealedSize - kNonceSize - kTagSize, '\0');
    // The tag is verified before anything is decrypted; a wrong key and a corrupt value look the
    // same here.
    if (::crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                     sealed.data() + kNonceSize, sealedSize - kNonceSize, sealed.data(),
                                     key_.data()) != 0) {
        return {{}, Error::Damaged};
    }
    return {std::move(plain), Error::None};
}

}  // namespace platform
