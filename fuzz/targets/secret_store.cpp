// Sealed secrets and the key file. A stored value from outside never opens
// (no forged secret), anything sealed opens to itself, a sealed value has one
// spelling (its '/' written as the first input byte no longer opens), and a
// key file of any content is either used as it is or refused, never replaced.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "fuzz/support/FuzzSupport.h"
#include "platform/secret/SecretStore.h"

namespace {

platform::SecretStore& Store() {
    static const auto folder = fuzz::FreshFolder("secret_store");
    static platform::SecretStore store(folder.string());
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::AsText(data, size);
    platform::SecretStore& store = Store();

    auto forged = store.Unprotect(input);
    fuzz::Check(!forged && forged.text.empty(), "a value from outside does not open");

    if (size > 0 && data[0] != '/') {
        std::string respelled;
        for (int attempt = 0; attempt < 100 && respelled.find('/') == std::string::npos; ++attempt) {
            respelled = store.Protect("digest").text;
        }
        if (respelled.find('/') != std::string::npos) {
            std::replace(respelled.begin(), respelled.end(), '/', static_cast<char>(data[0]));
            fuzz::Check(!store.Unprotect(respelled), "a sealed value has one spelling");
        }
    }

    auto sealed = store.Protect(input);
    if (size <= platform::SecretStore::kMaxSecretSize) {
        fuzz::Check(static_cast<bool>(sealed), "a small secret seals");
        auto opened = store.Unprotect(sealed.text);
        fuzz::Check(opened && opened.text == input, "a sealed secret opens to itself");
    }

    // The input as somebody's key file.
    auto folder = fuzz::FreshFolder("secret_key");
    auto keyPath = folder / std::string(platform::SecretStore::kKeyFileName);
    fuzz::WriteFile(keyPath, input);
    ::chmod(keyPath.c_str(), 0600);
    platform::SecretStore keyed(folder.string());
    auto withKey = keyed.Protect("digest");
    if (size == platform::SecretStore::kKeySize) {
        fuzz::Check(static_cast<bool>(withKey), "a key of the right size is used");
        auto opened = keyed.Unprotect(withKey.text);
        fuzz::Check(opened && opened.text == "digest", "the key opens what it sealed");
    } else {
        fuzz::Check(!withKey, "a key file of the wrong size is refused");
    }
    fuzz::Check(fuzz::ReadFile(keyPath) == input, "the key file is never replaced");
    return 0;
}
