/*
 * Forks a child and has both processes write 200 distinct values each into one key of a shared
 * temporary folder, then reopens the key and looks for all 400. A pipe holds the child back until
 * the parent is ready, so the two loops overlap. The child reports through its exit status,
 * because a failed expectation in it would not reach the parent's test run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

using namespace reg;

constexpr const char* kKey = "Software\\Hollowmere\\Shared (CLIENT)";
constexpr int kValuesPerProcess = 200;

// The writer's letter keeps the two sets apart: ('p', 7) gives "p-7", ('c', 7) gives "c-7".
std::string ValueName(char writer, int index) {
    return std::string(1, writer) + "-" + std::to_string(index);
}

// Creates the key (racing the other process) and writes its own values, each
// read back at once; counts what went wrong, including torn or damaged reads.
int WriteValues(const std::filesystem::path& folder, char writer) {
    Registry registry = Registry::InFolder(folder);
    std::atomic<int> issues{0};
    registry.SetIssueSink([&issues](const RegistryIssue&) { ++issues; });
    int failures = 0;
    for (int i = 0; i < kValuesPerProcess; ++i) {
        RegKey key;
        if (registry.CreateKey(HKEY_CURRENT_USER, kKey, key) != ERROR_SUCCESS ||
            key.SetDword(ValueName(writer, i), static_cast<std::uint32_t>(i)) != ERROR_SUCCESS) {
            ++failures;
            continue;
        }
        RegValue value;
        if (key.QueryValue(ValueName(writer, i), value) != ERROR_SUCCESS ||
            value.number != static_cast<std::uint32_t>(i)) {
            ++failures;
        }
    }
    return failures + issues;
}

TEST(RegistryProcessTest, TwoProcessesWritingOneKeyLoseNoValues) {
    testsupport::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, so it runs none of the destructors or exit handlers it inherited
    // from the parent.
    if (child == 0) {
        ::close(ready[1]);
        char go = 0;
        // Blocks until the parent's byte arrives; a closed pipe gives 0 and counts as a failure.
        bool started = ::read(ready[0], &go, 1) == 1;
        ::_exit(started && WriteValues(dir.path(), 'c') == 0 ? 0 : 1);
    }
    ::close(ready[0]);
    // Both start together.
    ASSERT_EQ(::write(ready[1], "g", 1), 1);
    ::close(ready[1]);
    int parentFailures = WriteValues(dir.path(), 'p');
    int status = 0;
    // The child must be finished before the key is read for the final count.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(parentFailures, 0);

    Registry registry = Registry::InFolder(dir.path());
    RegKey key;
    ASSERT_EQ(registry.OpenKey(HKEY_CURRENT_USER, kKey, KEY_READ, key), ERROR_SUCCESS);
    std::vector<std::pair<std::string, RegValue>> values;
    ASSERT_EQ(key.Values(values), ERROR_SUCCESS);
    std::set<std::string> names;
    for (const auto& [name, value] : values) {
        names.insert(name);
    }
    // The vector's size shows up duplicates, which the set would hide.
    EXPECT_EQ(values.size(), 2u * kValuesPerProcess);
    for (char writer : {'p', 'c'}) {
        for (int i = 0; i < kValuesPerProcess; ++i) {
            EXPECT_TRUE(names.count(ValueName(writer, i))) << ValueName(writer, i);
        }
    }
}

}  // namespace
}  // namespace platform
