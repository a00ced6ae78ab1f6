/*
 * Exercises SecretStore against real key files, mostly in a temporary folder per test. The tests
 * cover round trips, rejected values, the making of the key file and the refusal of unsuitable
 * ones. Several open a second instance on the same folder: since the key is cached per instance,
 * that is what proves the file, not memory, carries it. Expected errors depend on the order of
 * checks in the store: length first, then key, then format and tag.
 */
#include "platform/secret/SecretStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Accepts 0x21 to 0x7E, so a space fails too. The unsigned char keeps bytes from 0x80 up from
// turning negative.
bool IsPrintable(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x21 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// The mask drops the file type bits and keeps the permissions, so the result compares directly
// with 0600.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(SecretStoreTest, RoundTripsAnySecretAsPrintableText) {
    testsupport::TempDir dir;
    SecretStore store(dir.str());
    // The explicit length 9 keeps the bytes after the embedded zero; the last entry sits exactly
    // on the size limit.
    const std::string secrets[] = {
        "",
        "5f4dcc3b5aa765d61d8327deb882cf99",
        std::string("bin\0ary\xff\x01", 9),
        std::string(SecretStore::kMaxSecretSize, 'z'),
    };
    for (const std::string& secret : secrets) {
        SCOPED_TRACE(secret.size());
        SecretStore::Result sealed = store.Protect(secret);
        ASSERT_TRUE(sealed);
        EXPECT_TRUE(IsPrintable(sealed.text));
        // Looks for the first 32 characters of the secret in the sealed text. An empty needle is
        // found at 0, hence the special case.
        EXPECT_EQ(sealed.text.find(secret.substr(0, 32)), secret.empty() ? 0 : std::string::npos);
        SecretStore::Result opened = store.Unprotect(sealed.text);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened.text, secret);
    }
    // A fresh nonce each time: equal secrets do not look equal.
    EXPECT_NE(store.Protect("same").text, store.Protect("same").text);
}

TEST(SecretStoreTest, DamagedValuesFailCleanly) {
    testsupport::TempDir dir;
    SecretStore store(dir.str());
    std::string sealed = store.Protect("customer password digest").text;
    ASSERT_FALSE(sealed.empty());

    std::string flipped = sealed;
    // Picks B when the character is already A, so the value really changes.
    flipped[sealed.size() / 2] = flipped[sealed.size() / 2] == 'A' ? 'B' : 'A';
    std::string firstNonceChar = sealed;
    firstNonceChar[0] = firstNonceChar[0] == 'A' ? 'B' : 'A';
    // The secret has 24 bytes, so sealed is 64 bytes in 88 characters. The entries fail at
    // different steps: the newline and the spaces at the alphabet check, the appended QUJD because
    // decoding stops at the padding, 20 characters (15 bytes) and AAAA (3 bytes) for being under
    // 40 bytes. The flipped ones, the one cut by four and the run of A's decode well and fail at
    // the tag.
    const std::string values[] = {
        "",
        flipped,
        firstNonceChar,
        sealed.substr(0, sealed.size() - 4),
        sealed.substr(0, 20),
        sealed + "QUJD",
        sealed + "\n",
        "not base64 at all!",
        "AAAA",
        std::string(sealed.size(), 'A'),
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        SecretStore::Result opened = store.Unprotect(value);
        EXPECT_EQ(opened.error, SecretStore::Error::Damaged);
        EXPECT_TRUE(opened.text.empty());
    }
    // Well above the 87437 characters the store accepts, so it is turned away before decoding.
    EXPECT_EQ(store.Unprotect(std::string(1'000'000, 'A')).error, SecretStore::Error::TooLong);
    EXPECT_EQ(store.Protect(std::string(SecretStore::kMaxSecretSize + 1, 'x')).error,
              SecretStore::Error::TooLong);
    EXPECT_TRUE(store.Unprotect(sealed));  // the good value still opens
}

// A stored value has one spelling: bytes outside the base64 alphabet that the
// decoder would read as '/' are refused.
TEST(SecretStoreTest, OnlyTheBase64AlphabetOpens) {
    testsupport::TempDir dir;
    SecretStore store(dir.str());
    std::string sealed;
    // The random nonce changes the text on each try. About three in five sealings contain a slash,
    // so a hundred tries practically always find one.
    for (int attempt = 0; attempt < 100 && sealed.find('/') == std::string::npos; ++attempt) {
        sealed = store.Protect("digest").text;
    }
    std::size_t slash = sealed.find('/');
    ASSERT_NE(slash, std::string::npos);
    ASSERT_TRUE(store.Unprotect(sealed));
    // 0xAF is the slash, 0x2F, with its top bit set; the others are the ends of the high range.
    for (int byte : {0x80, 0xAF, 0xFF}) {
        SCOPED_TRACE(byte);
        std::string respelled = sealed;
        respelled[slash] = static_cast<char>(byte);
        EXPECT_EQ(store.Unprotect(respelled).error, SecretStore::Error::Damaged);
    }
}

TEST(SecretStoreTest, KeyFileIsMadeOnceAndPrivate) {
    testsupport::TempDir dir;
    // Neither level exists yet, so Protect has to create both.
    fs::path folder = dir / "fresh" / "cfg";
    std::string sealed;
    {
        SecretStore first(folder.string());
        sealed = first.Protect("kept").text;
    }
    fs::path key = folder / "secret.key";
    EXPECT_EQ(ModeOf(key), 0600U);
    EXPECT_EQ(fs::file_size(key), SecretStore::kKeySize);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    // The exact list also shows that the temporary file was unlinked.
    EXPECT_EQ(names, std::vector<std::string>{"secret.key"});

    // Another instance (as another process would) reads the same key.
    SecretStore second(folder.string());
    EXPECT_EQ(second.Unprotect(sealed).text, "kept");
    std::string keyBytes = testsupport::ReadFile(key);
    // Protect is allowed to make a key, so this checks that it leaves an existing one alone.
    ASSERT_TRUE(second.Protect("again"));
    EXPECT_EQ(testsupport::ReadFile(key), keyBytes);
}

// Needs XDG_CONFIG_HOME set in the environment, since getenv's result goes straight into a path.
TEST(SecretStoreTest, DefaultKeyLivesInTheConfigFolder) {
    SecretStore store;
    SecretStore::Result sealed = store.Protect("default");
    ASSERT_TRUE(sealed) << store.keyError().message();
    fs::path key = fs::path(std::getenv("XDG_CONFIG_HOME")) / "hollowmere" / "secret.key";
    EXPECT_EQ(ModeOf(key), 0600U);
    EXPECT_EQ(SecretStore().Unprotect(sealed.text).text, "default");
}

TEST(SecretStoreTest, RacingFirstUsesShareOneKey) {
    testsupport::TempDir dir;
    constexpr int kStores = 6;
    std::vector<std::string> sealed(kStores);
    std::vector<std::thread> threads;
    for (int i = 0; i < kStores; ++i) {
        // Each thread has its own store, so no mutex is shared and the key file alone settles the
        // race. The vector was sized beforehand and each thread writes its own element, which
        // needs no lock.
        threads.emplace_back(
            [&, i] { sealed[i] = SecretStore(dir.str()).Protect("race " + std::to_string(i)).text; });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    SecretStore reader(dir.str());
    for (int i = 0; i < kStores; ++i) {
        // A store that had sealed with a losing key would show up here as an empty text.
        EXPECT_EQ(reader.Unprotect(sealed[i]).text, "race " + std::to_string(i));
    }
}

TEST(SecretStoreTest, AnotherKeyCannotOpenIt) {
    testsupport::TempDir dir;
    SecretStore mine((dir / "mine").string());
    SecretStore foreign((dir / "foreign").string());
    std::string sealed = mine.Protect("not yours").text;
    // Gives foreign a key first; without one, Unprotect would report KeyUnavailable instead of
    // Damaged.
    ASSERT_TRUE(foreign.Protect("makes its own key"));
    EXPECT_EQ(foreign.Unprotect(sealed).error, SecretStore::Error::Damaged);
}

TEST(SecretStoreTest, UnprotectNeverMakesAKey) {
    testsupport::TempDir dir;
    SecretStore store(dir.str());
    // With a key this text would be Damaged; the missing key is noticed first.
    EXPECT_EQ(store.Unprotect("AAAA").error, SecretStore::Error::KeyUnavailable);
    EXPECT_EQ(store.keyError(), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(dir / "secret.key"));
}

TEST(SecretStoreTest, RefusesAndKeepsAnUnsafeKeyFile) {
    struct Case {
        const char* name;
        std::string content;
        mode_t mode;
    };
    // The first two have the right size, 32 bytes, but 0644 and 0640 leave 044 and 040 under the
    // 077 mask. The rest have the right mode and 31, 33 or 0 bytes.
    const Case cases[] = {
        {"readable by others", std::string(SecretStore::kKeySize, 'k'), 0644},
        {"readable by group", std::string(SecretStore::kKeySize, 'k'), 0640},
        {"too short", std::string(SecretStore::kKeySize - 1, 'k'), 0600},
        {"too long", std::string(SecretStore::kKeySize + 1, 'k'), 0600},
        {"empty", "", 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        fs::path key = dir / "secret.key";
        testsupport::WriteFile(key, c.content);
        ::chmod(key.c_str(), c.mode);
        SecretStore store(dir.str());
        EXPECT_EQ(store.Protect("x").error, SecretStore::Error::KeyUnavailable);
        EXPECT_EQ(store.Unprotect("AAAA").error, SecretStore::Error::KeyUnavailable);
        EXPECT_TRUE(store.keyError());
        // Nothing stored is lost: the file stays as it was.
        EXPECT_EQ(testsupport::ReadFile(key), c.content);
        EXPECT_EQ(ModeOf(key), c.mode);
    }

    testsupport::TempDir dir;
    fs::create_directories(dir / "real");
    testsupport::WriteFile(dir / "real" / "key", std::string(SecretStore::kKeySize, 'k'));
    ::chmod((dir / "real" / "key").c_str(), 0600);
    // The target would pass as a key file by itself; the link is what gets it refused.
    fs::create_symlink(dir / "real" / "key", dir / "secret.key");
    EXPECT_EQ(SecretStore(dir.str()).Protect("x").error, SecretStore::Error::KeyUnavailable);
}

}  // namespace
}  // namespace platform
