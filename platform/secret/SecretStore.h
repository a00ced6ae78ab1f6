#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Protects small secrets for the current user, our form of per-user data
// protection. A secret is sealed with a random per-user key (authenticated
// encryption) and comes out as printable text, fit for a registry string:
// base64 of nonce and sealed bytes. The key lives in a 0600 file; a key file of
// the wrong size, not ours, or readable by others is refused, never replaced.
class SecretStore {
public:
    static constexpr std::string_view kKeyFileName = "secret.key";
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kMaxSecretSize = 64 * 1024;

    enum class Error {
        None,
        KeyUnavailable,  // no usable key file (and none could be made)
        TooLong,         // more than kMaxSecretSize, or a stored text longer than one can be
        Damaged,         // not a value we sealed with this key: corrupt, truncated or foreign
    };

    struct Result {
        std::string text;
        Error error = Error::None;
        explicit operator bool() const { return error == Error::None; }
    };

    // folder: where the key file lives; empty: $XDG_CONFIG_HOME/hollowmere.
    explicit SecretStore(std::string folder = {});
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    // Seals plain; makes the key file on first use.
    [[nodiscard]] Result Protect(std::string_view plain);
    // Opens a value from Protect. Never makes a key: without one nothing was sealed.
    [[nodiscard]] Result Unprotect(std::string_view stored);

    // Why the key could not be had the last time it was needed.
    std::error_code keyError() const;

private:
    bool EnsureKey(bool create);  // mutex_ held
    bool ReadKey(const std::string& path);
    bool MakeKey(const std::string& folder, const std::string& path);

    mutable std::mutex mutex_;
    std::string folder_;
    bool haveKey_ = false;
    std::array<unsigned char, kKeySize> key_{};
    std::error_code keyError_;
};

}  // namespace platform
