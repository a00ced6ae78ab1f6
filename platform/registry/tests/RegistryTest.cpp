/*
 * Drives the registry through its public calls and checks the results against error codes, a
 * second registry object and the files on disk. Most tests share a fixture that keeps its hives in
 * a temporary folder and collects reported issues; the last one uses the real per-user folders
 * instead. Keys are made first, then reopened or listed, so what is compared has gone through the
 * key files. Several tests edit "@values.reg" by hand or inspect folders, and so depend on the
 * file format and folder naming as well as on the calls.
 */
#include "platform/registry/Registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

using namespace reg;
namespace fs = std::filesystem;
using testing::ElementsAre;

constexpr const char* kProductKey = "Software\\Hollowmere\\X (CLIENT)";

// GoogleTest builds a new fixture for each test, so no test sees another's keys or issues. The
// folder is declared before the registry because members are initialised in that order and the
// registry is built from the folder's path.
class RegistryTest : public testing::Test {
protected:
    RegistryTest() : registry_(Registry::InFolder(dir_.path())) {
        registry_.SetIssueSink([this](const RegistryIssue& issue) { issues_.push_back(issue); });
    }

    // Uses EXPECT because ASSERT can only stand in a function that returns void; after a failure
    // the test goes on with whatever key it got.
    RegKey Create(std::string_view path) {
        RegKey key;
        EXPECT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, path, key), ERROR_SUCCESS) << path;
        return key;
    }

    fs::path Hive() const { return registry_.RootFolder(HKEY_CURRENT_USER); }

    testsupport::TempDir dir_;
    Registry registry_;
    std::vector<RegistryIssue> issues_;
};

RegValue Sz(std::string text) {
    return RegValue{REG_SZ, std::move(text), 0};
}
RegValue Dword(std::uint32_t number) {
    return RegValue{REG_DWORD, {}, number};
}

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheCaseTheyWereMadeWith) {
    RegKey made = Create(kProductKey);
    ASSERT_EQ(made.SetDword("Max3DSounds", 8), ERROR_SUCCESS);

    RegKey opened;
    ASSERT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, "SOFTWARE\\hollowmere\\x (client)", KEY_READ, opened),
              ERROR_SUCCESS);
    RegValue value;
    ASSERT_EQ(opened.QueryValue("MAX3DSOUNDS", value), ERROR_SUCCESS);
    EXPECT_EQ(value, Dword(8));

    // Writing under another case replaces the value and keeps its first spelling.
    ASSERT_EQ(made.SetDword("max3dsounds", 9), ERROR_SUCCESS);
    std::vector<std::pair<std::string, RegValue>> values;
    ASSERT_EQ(opened.Values(values), ERROR_SUCCESS);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "Max3DSounds");
    EXPECT_EQ(values[0].second, Dword(9));

    // Starts as true, so the false below must have been written by the call.
    bool created = true;
    RegKey again;
    ASSERT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, "software\\HOLLOWMERE\\x (Client)", again, &created),
              ERROR_SUCCESS);
    EXPECT_FALSE(created);
    RegKey parent;
    ASSERT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, "Software\\Hollowmere", KEY_READ, parent), ERROR_SUCCESS);
    std::vector<std::string> names;
    ASSERT_EQ(parent.SubKeyNames(names), ERROR_SUCCESS);
    // The spelling is the one from the first creation, although the key was created again in
    // another case since.
    EXPECT_THAT(names, ElementsAre("X (CLIENT)"));
}

TEST_F(RegistryTest, Windows1252LettersFoldLikeTheirAsciiCousins) {
    struct Case {
        std::string made, asked;
    };
    // The pairs lie at different distances: 0xC9 and 0xE9 are 0x20 apart, 0x8A and 0x9A only 0x10,
    // and 0x9F goes to 0xFF. One fixed offset could not fold them all. Each pair is tried both as
    // a key name and as a value name.
    const Case cases[] = {
        {"\xC9lan", "\xE9LAN"},  // É / é
        {"\x8A"
         "koda",
         "\x9AKODA"},      // Š / š
        {"\x9F", "\xFF"},  // Ÿ / ÿ
    };
    for (const Case& c : cases) {
        RegKey made = Create(std::string("Software\\") + c.made);
        ASSERT_EQ(made.SetString(c.made, "v"), ERROR_SUCCESS);
        RegKey opened;
        ASSERT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, std::string("Software\\") + c.asked, KEY_READ, opened),
                  ERROR_SUCCESS)
            << c.asked;
        RegValue value;
        EXPECT_EQ(opened.QueryValue(c.asked, value), ERROR_SUCCESS) << c.asked;
    }
    // The multiplication sign is not a capital of the division sign.
    RegKey times = Create("Software\\\xD7");
    // 0xD7 and 0xF7 are also 0x20 apart, like the Latin-1 letters around them, so a fold that
    // added 0x20 to the whole range would wrongly join them.
    RegKey divide;
    EXPECT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, "Software\\\xF7", KEY_READ, divide), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
    RegKey key;
    // Opening never creates: the key is still missing and the caller's object stays closed.
    EXPECT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, kProductKey, KEY_READ, key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(key.IsOpen());

    RegKey made = Create(kProductKey);
    RegValue value;
    EXPECT_EQ(made.QueryValue("Nothing", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(made.DeleteValue("Nothing"), ERROR_FILE_NOT_FOUND);
    // A key object that was never opened fails on its handle, before the question of whether the
    // value exists comes up.
    RegKey closed;
    EXPECT_EQ(closed.QueryValue("Nothing", value), ERROR_INVALID_HANDLE);
    EXPECT_EQ(registry_.DeleteTree(HKEY_CURRENT_USER, "Software\\Nothing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EveryOperationChecksTheAccessTheKeyWasOpenedWith) {
    RegKey made = Create(kProductKey);
    ASSERT_EQ(made.SetDword("v", 1), ERROR_SUCCESS);
    // KEY_READ is 0x20019 and KEY_WRITE is 0x20006. The writer therefore lacks the query and
    // enumerate bits, and neither of the two has DELETE (0x10000), which is why both are refused
    // DeleteTree.
    RegKey reader, writer;
    ASSERT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, kProductKey, KEY_READ, reader), ERROR_SUCCESS);
    ASSERT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, kProductKey, KEY_WRITE, writer), ERROR_SUCCESS);

    RegValue value;
    RegKey sub;
    std::vector<std::string> names;
    EXPECT_EQ(reader.SetDword("v", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.SetString("s", "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.DeleteValue("v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.CreateSubKey("Sub", sub), ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.DeleteTree(""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(writer.QueryValue("v", value), ERROR_ACCESS_DENIED);
    EXPECT_EQ(writer.SubKeyNames(names), ERROR_ACCESS_DENIED);
    EXPECT_EQ(writer.DeleteTree(""), ERROR_ACCESS_DENIED);

    // The same value name passes from one handle to the other: what the writer sets, the reader
    // must find at its next query.
    EXPECT_EQ(writer.SetDword("v", 3), ERROR_SUCCESS);
    ASSERT_EQ(reader.QueryValue("v", value), ERROR_SUCCESS);
    EXPECT_EQ(value, Dword(3));
}

TEST_F(RegistryTest, QueryValueReportsTheSizeItNeedsLikeWindows) {
    RegKey key = Create(kProductKey);
    // The two sizes store the same text. "Text" counts its terminator and "Bare" does not, yet
    // both must read back as four bytes ending in a null.
    ASSERT_EQ(key.SetValue("Text", REG_SZ, "abc", 4), ERROR_SUCCESS);  // with its terminator
    ASSERT_EQ(key.SetValue("Bare", REG_SZ, "abc", 3), ERROR_SUCCESS);  // without
    // Low byte first: 78 56 34 12 is the number 0x12345678, checked further down through the typed
    // query.
    const std::uint8_t le[4] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_EQ(key.SetValue("Number", REG_DWORD, le, 4), ERROR_SUCCESS);

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // A null buffer asks only for the type and the size needed, and succeeds.
    ASSERT_EQ(key.QueryValue("Text", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u);

    char buffer[8] = "zzzzzzz";
    // Three bytes cannot hold "abc" and its terminator. The call reports the four it needs and
    // leaves the buffer untouched, which the row of z's shows.
    size = 3;
    EXPECT_EQ(key.QueryValue("Text", &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(buffer, "zzzzzzz");

    for (const char* name : {"Text", "Bare"}) {
        // The size goes in as the buffer's capacity and comes out as the bytes used, so it has to
        // be set again before each call.
        size = sizeof buffer;
        ASSERT_EQ(key.QueryValue(name, &type, buffer, &size), ERROR_SUCCESS);
        EXPECT_EQ(size, 4u);
        EXPECT_STREQ(buffer, "abc");
    }

    std::uint8_t number[4] = {};
    size = sizeof number;
    ASSERT_EQ(key.QueryValue("Number", &type, number, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(number), 4),
              std::string(reinterpret_cast<const char*>(le), 4));
    RegValue value;
    ASSERT_EQ(key.QueryValue("Number", value), ERROR_SUCCESS);
    EXPECT_EQ(value.number, 0x12345678u);

    // A buffer without a size is refused, since its capacity is unknown. The lines below refuse a
    // number that is not four bytes long, a type other than the two stored, and null data with a
    // size above zero.
    EXPECT_EQ(key.QueryValue("Text", &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetValue("Short", REG_DWORD, le, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetValue("Binary", 3, le, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetValue("Null", REG_SZ, nullptr, 2), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, AnyByteStringRoundTripsAsNameAndAsText) {
    // Each text serves as both name and value, so it has to survive escaping in both places. The
    // "%41" must come back as those three characters and not as "A". The text with a null byte
    // gives its length, 10, because the plain constructor would stop after "nul".
    const std::string texts[] = {
        "",
        "plain",
        "a=b",
        "line one\nline two\r\n",
        "quote \" and percent %41 %",
        "C:\\Games\\X\\",
        "tab\there",
        "\xE9t\xE9 \x80 \xFF",
        std::string("nul\0inside", 10),
        "  spaces around  ",
        "# not a comment",
        "REG_DWORD \"x\" 5",
    };
    RegKey key = Create(kProductKey);
    for (const std::string& text : texts) {
        ASSERT_EQ(key.SetString(text, text), ERROR_SUCCESS);
    }
    // A second registry object over the same folders: nothing is cached.
    Registry other = Registry::InFolder(dir_.path());
    RegKey reader;
    ASSERT_EQ(other.OpenKey(HKEY_CURRENT_USER, kProductKey, KEY_READ, reader), ERROR_SUCCESS);
    std::vector<std::pair<std::string, RegValue>> values;
    ASSERT_EQ(reader.Values(values), ERROR_SUCCESS);
    ASSERT_EQ(values.size(), std::size(texts));
    // Values come back in the order they were first set, so index i must match texts[i].
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].first, texts[i]);
        EXPECT_EQ(values[i].second, Sz(texts[i]));
    }
    EXPECT_TRUE(issues_.empty());

    // One readable line per value plus the key's own line, all plain ASCII.
    std::string file = testsupport::ReadFile(key.Folder() / "@values.reg");
    // Twelve texts and the key's line make 13 line ends. A line break written raw instead of as
    // %0A would raise the count.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(std::size(texts) + 1));
    for (unsigned char c : file) {
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    }
}

TEST_F(RegistryTest, NoKeyNameReachesOutsideItsParentFolder) {
    // Some names try to climb out or name a path, others equal the registry's own files, and
    // "%2E%2E" must not land in the folder of an escaped name of dots. The long ones overflow once
    // escaped: 255 slashes written as %2F would need 765 bytes. The last two differ only in their
    // 255th byte, so merely cutting long names would put both in one folder.
    const std::string names[] = {
        "..",
        ".",
        "...",
        "/",
        "a/b",
        "../../escape",
        std::string("nul\0byte", 8),
        "@values.reg",
        "@lock",
        "%2E%2E",
        "~",
        "CON",
        std::string(255, '/'),
        std::string(255, '.'),
        std::string(255, '\xE9'),
        std::string(254, 'a') + "1",
        std::string(254, 'a') + "2",
    };
    RegKey software = Create("Software");
    for (const std::string& name : names) {
        RegKey key;
        ASSERT_EQ(software.CreateSubKey(name, key), ERROR_SUCCESS) << name;
        // Each key stores its own name. If two names shared a folder, the later one would
        // overwrite the earlier, and the second loop would read the wrong text.
        ASSERT_EQ(key.SetString("Name", name), ERROR_SUCCESS);
        // Every key is its own folder directly inside its parent's folder.
        EXPECT_EQ(key.Folder().parent_path(), software.Folder()) << name;
        EXPECT_LE(key.Folder().filename().string().size(), 255u);
    }
    std::vector<std::string> listed;
    ASSERT_EQ(software.SubKeyNames(listed), ERROR_SUCCESS);
    // An equal count rules out merged keys as well as the registry's own files showing up as keys.
    EXPECT_EQ(listed.size(), std::size(names));
    for (const std::string& name : names) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
        RegKey key;
        ASSERT_EQ(software.OpenSubKey(name, KEY_READ, key), ERROR_SUCCESS) << name;
        RegValue value;
        ASSERT_EQ(key.QueryValue("Name", value), ERROR_SUCCESS);
        EXPECT_EQ(value.text, name);
    }
    // Nothing was made outside the hive.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        EXPECT_EQ(entry.path(), Hive());
    }
    for (const auto& entry : fs::recursive_directory_iterator(Hive())) {
        EXPECT_FALSE(entry.is_symlink());
    }
}

TEST_F(RegistryTest, MalformedKeyPathsAreRefused) {
    // The first three contain an empty component, from a doubled, leading or trailing backslash.
    // The last has a component of 256 bytes, one more than a key name may have.
    const std::string paths[] = {
        "Software\\\\X",
        "\\Software",
        "Software\\",
        "Software\\" + std::string(256, 'a'),
    };
    for (const std::string& path : paths) {
        RegKey key;
        EXPECT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, path, key), ERROR_INVALID_PARAMETER) << path;
        EXPECT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, path, KEY_READ, key), ERROR_INVALID_PARAMETER) << path;
    }
    RegKey key = Create(kProductKey);
    // One byte above the limit is refused and a name exactly at it, 16383 bytes, is accepted. The
    // data limit is passed by one byte in the same way, at 1048577.
    EXPECT_EQ(key.SetString(std::string(kMaxValueNameLength + 1, 'n'), "x"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.SetString(std::string(kMaxValueNameLength, 'n'), "x"), ERROR_SUCCESS);
    EXPECT_EQ(key.SetString("big", std::string(kMaxValueDataSize + 1, 'x')), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ASecondRegistrySeesEveryChangeAtOnce) {
    Registry other = Registry::InFolder(dir_.path());
    RegKey writer = Create(kProductKey);
    // Opened before the first value is written, so each later answer has to come from the files
    // and not from what was there at opening.
    RegKey reader;
    ASSERT_EQ(other.OpenKey(HKEY_CURRENT_USER, kProductKey, KEY_READ, reader), ERROR_SUCCESS);
    RegValue value;

    ASSERT_EQ(writer.SetString("Folder", "one"), ERROR_SUCCESS);
    ASSERT_EQ(reader.QueryValue("folder", value), ERROR_SUCCESS);
    EXPECT_EQ(value, Sz("one"));

    // Setting the same name with another type replaces the text; no second value appears beside
    // it.
    ASSERT_EQ(writer.SetDword("Folder", 2), ERROR_SUCCESS);
    ASSERT_EQ(reader.QueryValue("folder", value), ERROR_SUCCESS);
    EXPECT_EQ(value, Dword(2));

    ASSERT_EQ(writer.DeleteValue("FOLDER"), ERROR_SUCCESS);
    EXPECT_EQ(reader.QueryValue("folder", value), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(registry_.DeleteTree(HKEY_CURRENT_USER, "Software\\Hollowmere"), ERROR_SUCCESS);
    // A handle opened before the removal learns that its key was deleted, while opening by path
    // just finds nothing. The refused write comes before that last open, which shows that it did
    // not bring the key back.
    EXPECT_EQ(reader.QueryValue("folder", value), ERROR_KEY_DELETED);
    EXPECT_EQ(writer.SetDword("Folder", 3), ERROR_KEY_DELETED);
    RegKey gone;
    EXPECT_EQ(other.OpenKey(HKEY_CURRENT_USER, kProductKey, KEY_READ, gone), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DeleteTreeRemovesTheWholeBranchAndNothingElse) {
    RegKey a = Create("A");
    ASSERT_EQ(a.SetDword("keep", 1), ERROR_SUCCESS);
    ASSERT_EQ(Create("A\\B").SetDword("b", 1), ERROR_SUCCESS);
    ASSERT_EQ(Create("A\\B\\C").SetDword("c", 1), ERROR_SUCCESS);
    ASSERT_EQ(Create("A\\D").SetDword("d", 1), ERROR_SUCCESS);

    // The path is given in lower case, so removal finds keys by the same folded names as opening
    // does.
    ASSERT_EQ(registry_.DeleteTree(HKEY_CURRENT_USER, "a\\b"), ERROR_SUCCESS);
    RegKey key;
    EXPECT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, "A\\B", KEY_READ, key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, "A\\B\\C", KEY_READ, key), ERROR_FILE_NOT_FOUND);
    std::vector<std::string> names;
    ASSERT_EQ(a.SubKeyNames(names), ERROR_SUCCESS);
    // The sibling "D" and the parent's own value must outlive the removal of "B" and of "C" below
    // it.
    EXPECT_THAT(names, ElementsAre("D"));
    RegValue value;
    EXPECT_EQ(a.QueryValue("keep", value), ERROR_SUCCESS);

    // Made again, the key starts empty.
    RegKey b = Create("A\\B");
    // The old value "b" must not reappear from files the removed key left.
    EXPECT_EQ(b.QueryValue("b", value), ERROR_FILE_NOT_FOUND);

    // With no sub-key name the key itself stays and is emptied.
    ASSERT_EQ(a.DeleteTree(""), ERROR_SUCCESS);
    ASSERT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, "A", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(key.SubKeyNames(names), ERROR_SUCCESS);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(key.QueryValue("keep", value), ERROR_FILE_NOT_FOUND);
    // No leftovers of the removal are listed or left behind.
    for (const auto& entry : fs::directory_iterator(a.Folder())) {
        EXPECT_FALSE(entry.is_directory()) << entry.path();
    }
}

TEST_F(RegistryTest, EnumerationGoesByIndexUntilNoMoreItems) {
    RegKey key = Create("K");
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        RegKey sub;
        ASSERT_EQ(key.CreateSubKey(name, sub), ERROR_SUCCESS);
    }
    ASSERT_EQ(key.SetDword("z", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString("a", "2"), ERROR_SUCCESS);

    std::vector<std::string> names;
    std::string name;
    for (std::uint32_t i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i) {
        names.push_back(name);
    }
    // Sub-keys are listed in sorted order, not in the order of creation, in which "beta" came
    // first.
    EXPECT_THAT(names, ElementsAre("Alpha", "beta", "gamma"));
    // With three sub-keys the valid indexes are 0 to 2, so 3 is the first to end the enumeration.
    EXPECT_EQ(key.EnumKey(3, name), ERROR_NO_MORE_ITEMS);

    RegValue value;
    // Values, unlike sub-keys, keep the order in which they were set: "z" before "a".
    ASSERT_EQ(key.EnumValue(0, name, value), ERROR_SUCCESS);
    EXPECT_EQ(name, "z");
    EXPECT_EQ(value, Dword(1));
    ASSERT_EQ(key.EnumValue(1, name, value), ERROR_SUCCESS);
    EXPECT_EQ(name, "a");
    EXPECT_EQ(value, Sz("2"));
    EXPECT_EQ(key.EnumValue(2, name, value), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, DamagedLinesAreSkippedReportedAndKeptForAPerson) {
    RegKey key = Create(kProductKey);
    ASSERT_EQ(key.SetDword("First", 1), ERROR_SUCCESS);
    const fs::path file = key.Folder() / "@values.reg";
    std::string text = testsupport::ReadFile(file);
    // The added lines have CRLF ends, as a text editor may leave them. Seven are damaged in
    // different ways; 4294967296, for one, is just above the largest 32-bit number. The note and
    // the blank line are no damage, and "Second" is good and must still be read although it
    // follows bad lines.
    text +=
        "REG_DWORD \"Bad number\" twelve\r\n"
        "REG_SZ \"Unclosed\" \"text\r\n"
        "REG_BINARY \"Unknown\" \"00\"\r\n"
        "REG_DWORD \"Too big\" 4294967296\r\n"
        "REG_SZ \"Bad escape\" \"%zz\"\r\n"
        "REG_SZ \"Trailing\" \"x\" junk\r\n"
        "# a person's note\r\n"
        "\r\n"
        "REG_SZ \"Second\" \"two\"\r\n"
        "REG_QWORD \"Saved twice in text mode\" 1\r\r\n";
    testsupport::WriteFile(file, text);

    RegValue value;
    ASSERT_EQ(key.QueryValue("second", value), ERROR_SUCCESS);
    EXPECT_EQ(value, Sz("two"));
    ASSERT_EQ(issues_.size(), 7u);
    EXPECT_EQ(issues_[0].line, 3u);
    EXPECT_EQ(issues_[5].line, 8u);
    EXPECT_EQ(issues_[0].file, file.string());

    // A write keeps every good value and turns the damaged lines into comments.
    ASSERT_EQ(key.SetDword("Third", 3), ERROR_SUCCESS);
    // Cleared after the write, so that only the next read counts. That read must be silent,
    // because the damaged lines are comments by now.
    issues_.clear();
    std::vector<std::pair<std::string, RegValue>> values;
    ASSERT_EQ(key.Values(values), ERROR_SUCCESS);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].first, "First");
    EXPECT_EQ(values[1].first, "Second");
    EXPECT_EQ(values[2].first, "Third");
    EXPECT_TRUE(issues_.empty());
    std::string rewritten = testsupport::ReadFile(file);
    // The line feed directly after the text also shows that the carriage return was dropped.
    EXPECT_NE(rewritten.find("# damaged: REG_DWORD \"Bad number\" twelve\n"), std::string::npos);
    EXPECT_NE(rewritten.find("# a person's note\n"), std::string::npos);
    // Every CR before a line end goes, so a kept line stays the same however often it is saved.
    EXPECT_NE(rewritten.find("# damaged: REG_QWORD \"Saved twice in text mode\" 1\n"), std::string::npos);
    // A second save goes over a line that is already a comment, and no carriage return may creep
    // in before its end.
    ASSERT_EQ(key.SetDword("Fourth", 4), ERROR_SUCCESS);
    EXPECT_NE(testsupport::ReadFile(file).find("# damaged: REG_QWORD \"Saved twice in text mode\" 1\n"),
              std::string::npos);
}

TEST_F(RegistryTest, AKeyFileTooLargeToReadIsNeverOverwritten) {
    RegKey key = Create(kProductKey);
    const fs::path file = key.Folder() / "@values.reg";
    // The text alone is 64 MiB, 67108864 bytes, and the quotes and names around it take the file
    // past that size.
    std::string huge = "REG_SZ \"Big\" \"" + std::string(64u << 20, 'x') + "\"\n";
    testsupport::WriteFile(file, huge);

    RegValue value;
    EXPECT_EQ(key.QueryValue("Big", value), ERROR_BADDB);
    // Setting one value rewrites the file with the values already in it. When those cannot be read
    // the write has to stop, or it would replace them with the new value alone.
    EXPECT_EQ(key.SetDword("Other", 1), ERROR_BADDB);
    EXPECT_EQ(fs::file_size(file), huge.size());
    EXPECT_FALSE(issues_.empty());
}

// A program killed while it replaced the key's file left its temporary file;
// the next write of the key clears it, and leaves other files alone.
TEST_F(RegistryTest, AWriteClearsWhatAKilledWriterOfTheKeyLeft) {
    RegKey key = Create(kProductKey);
    ASSERT_EQ(key.SetDword("Before", 1), ERROR_SUCCESS);
    // The first two have the form of the key's temporary files: a dot, the file's name and six
    // more characters. The third has a similar ending but another stem, so it must stay.
    for (const char* name : {".@values.reg.k1LLed", ".@values.reg.aB3dE9", ".notes.abcdef"}) {
        testsupport::WriteFile(key.Folder() / name, "REG_DWORD \"Half\" ");
    }
    ASSERT_EQ(key.SetDword("After", 2), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(key.Folder())) {
        names.push_back(entry.path().filename());
    }
    // A directory is walked in no particular order, so the names are sorted first; '.' (0x2E)
    // comes before '@' (0x40).
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre(".notes.abcdef", "@lock", "@values.reg"));
    RegValue value;
    EXPECT_EQ(key.QueryValue("Before", value), ERROR_SUCCESS);
    EXPECT_EQ(value, Dword(1));
}

TEST_F(RegistryTest, AWriteThatCannotReachItsFolderFails) {
    // The hive's folder is taken by a plain file.
    testsupport::WriteFile(Hive(), "not a folder");
    RegKey key;
    // Only failure is required, not a certain code. The hive's root key is tried too, as it is
    // reached without creating a key first, and the plain file must keep its text.
    EXPECT_NE(registry_.CreateKey(HKEY_CURRENT_USER, kProductKey, key), ERROR_SUCCESS);
    EXPECT_NE(registry_.Root(HKEY_CURRENT_USER).SetDword("v", 1), ERROR_SUCCESS);
    EXPECT_EQ(testsupport::ReadFile(Hive()), "not a folder");
}

TEST(RegistryEnvironmentTest, TheRealHivesLiveInTheXdgFoldersAndArePrivate) {
    Registry registry;
    // Both variables must be set before this test runs: getenv returns null for a missing one, and
    // a path cannot be built from null.
    const fs::path config = fs::path(std::getenv("XDG_CONFIG_HOME")) / "hollowmere" / "registry";
    const fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / "hollowmere" / "registry";
    EXPECT_EQ(registry.RootFolder(HKEY_CURRENT_USER), config);
    EXPECT_EQ(registry.RootFolder(HKEY_LOCAL_MACHINE), data);

    // The same key path is made in both hives with different text, so a mix-up of the two folders
    // would show in the files.
    RegKey user, machine;
    ASSERT_EQ(registry.CreateKey(HKEY_CURRENT_USER, kProductKey, user), ERROR_SUCCESS);
    ASSERT_EQ(user.SetString("Where", "user"), ERROR_SUCCESS);
    ASSERT_EQ(registry.CreateKey(HKEY_LOCAL_MACHINE, kProductKey, machine), ERROR_SUCCESS);
    ASSERT_EQ(machine.SetString("Where", "machine"), ERROR_SUCCESS);

    // The folders carry the folded, lower-case name, while spaces and parentheses stay as they
    // are.
    const fs::path userFile = config / "software" / "hollowmere" / "x (client)" / "@values.reg";
    EXPECT_NE(testsupport::ReadFile(userFile).find("REG_SZ \"Where\" \"user\""), std::string::npos);
    EXPECT_NE(testsupport::ReadFile(data / "software" / "hollowmere" / "x (client)" / "@values.reg")
                  .find("\"machine\""),
              std::string::npos);

    struct stat info {};
    ASSERT_EQ(::stat(userFile.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 lets only the owner read
    // and write the file, and 0700 keeps its folder and the hive's folder to the owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(userFile.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(config.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // These hives are not in a temporary folder of the test's own, so the branch made here is
    // removed again.
    ASSERT_EQ(registry.DeleteTree(HKEY_CURRENT_USER, "Software"), ERROR_SUCCESS);
    ASSERT_EQ(registry.DeleteTree(HKEY_LOCAL_MACHINE, "Software"), ERROR_SUCCESS);
}

}  // namespace
}  // namespace platform
