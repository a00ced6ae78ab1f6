/*
 * Tests the loading of numbered language files into slots and the lookup of their texts by id. The
 * fixture writes narrow (ALANG) or wide (WLANG) files into a temporary folder, loads them through
 * a database that was given a Windows-style path, and collects what the database reports through
 * its error sink. Lookups can be made in narrow or wide form whichever file was loaded, and they
 * answer "BadString" instead of null when there is no text. Further tests cover the language
 * classes alone, the process-wide database and the installed English file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LanguageDatabase.h"
#include "core/tests/AssetsFolder.h"
#include "tests/support/TempDir.h"

namespace core {
namespace {

// UTF-16 LE bytes of a wide text, with the byte-order mark first unless told otherwise.
std::string WideFile(std::u16string_view text, bool mark = true) {
    std::string bytes;
    auto put = [&](char16_t unit) {
        // The low byte goes first, so the mark 0xFEFF becomes the bytes FF FE.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    };
    if (mark) {
        put(0xFEFF);
    }
    for (char16_t unit : text) {
        put(unit);
    }
    return bytes;
}

// One call of the error sink. The texts arrive as views and are copied into strings, because the
// events are examined long after the call has returned. For messages about a line, number is the
// line's position in the file, counted from 1.
struct Event {
    std::int32_t number;
    std::int32_t slot;
    std::string context;
    std::string message;
    bool isLine;
};

// A folder of language files named the Windows way, with the events the database reported.
class LanguageDatabaseTest : public ::testing::Test {
protected:
    LanguageDatabaseTest() : folder((dir / "assets" / "languages").string()), db(AsWindowsFolder()) {
        db.SetErrorSink([this](std::int32_t number, std::int32_t slot, std::string_view context,
                               std::string_view message, bool isLine) {
            events.push_back({number, slot, std::string(context), std::string(message), isLine});
        });
    }
    // The database is given "...\Assets\Languages"; the files lie in ".../assets/languages".
    std::string AsWindowsFolder() const { return dir.str() + "\\Assets\\Languages"; }
    void WriteAnsi(std::int32_t slot, const std::string& text) {
        testsupport::WriteFile(Name(slot, "ALANG"), text);
    }
    void WriteWide(std::int32_t slot, const std::string& bytes) {
        testsupport::WriteFile(Name(slot, "WLANG"), bytes);
    }
    // Slot 3 with "WLANG" gives "/_MirelLang_003.WLANG" below the folder; the number is padded to
    // three digits.
    std::string Name(std::int32_t slot, const char* extension) const {
        char name[40];
        std::snprintf(name, sizeof name, "/_MirelLang_%03d.%s", slot, extension);
        return folder + name;
    }
    // Slot and isLine are not compared, so a match does not show which slot reported the event.
    bool HasEvent(std::int32_t number, const std::string& context, const std::string& message) const {
        for (const auto& e : events) {
            if (e.number == number && e.context == context && e.message == message) {
                return true;
            }
        }
        return false;
    }

    // Has to stay ahead of folder and db: members are initialised in the order of their
    // declaration, and both of those are built from dir.
    testsupport::TempDir dir;
    std::string folder;
    LanguageDatabase db;
    std::vector<Event> events;
};

TEST_F(LanguageDatabaseTest, TextLines) {
    // The literal for s16 is split after \x01 because a hex escape takes in every hex digit that
    // follows, and the "d" would become part of it. When loaded, the bar, the tab and the control
    // character each turn into a blank.
    WriteAnsi(1,
              "s12:Hello\n"
              "s13: Hello\n"
              "s14:\n"
              "s2999:x\n"
              "s3000:x\n"
              "s99999999999999999999:x\n"
              "s15:see http://example.com/page\n"
              "s16:a|b\tc\x01"
              "d\r\n"
              "s17:first\n"
              "s17:second\n"
              "S18:capital s is not a text line\n"
              "sx:no digit\n"
              "s19 no colon\n"
              "s20:caf\xE9\n");
    ASSERT_TRUE(db.LoadAnsiLanguage(1));
    struct Case {
        std::int32_t id;
        const char* text;
    };
    const Case cases[] = {
        {12, "Hello"},     {13, " Hello"},      {14, "BadString"},  // empty text: nothing stored
        {2999, "x"},       {3000, "BadString"}, {15, "see http:"},  // "//" cuts the line
        {16, "a b c d"},   {17, "second"},      {18, "BadString"},
        {19, "BadString"}, {20, "caf\xE9"},     {-1, "BadString"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(db.getANSIString(1, c.id), c.text);
    }
    EXPECT_EQ(std::u16string(db.getWIDEString(1, 20)), u"caf\u00E9");  // widened byte by byte
    EXPECT_FALSE(db.HasAnsi(1, 14));
    EXPECT_TRUE(db.HasWide(1, 2999));
    EXPECT_EQ(db.SlotKind(1), LanguageDatabase::kAnsiSlot);
    // Texts 12, 13, 2999, 15, 16, 17, 20.
    EXPECT_TRUE(db.SlotHasStrings(1));
    EXPECT_TRUE(HasEvent(5, "ANSI Load", "Illegal string entry"));
    EXPECT_TRUE(HasEvent(6, "ANSI Load", "Illegal string entry"));
}

TEST_F(LanguageDatabaseTest, Commands) {
    WriteAnsi(2,
              "#FRIENDLY_NAME   English\n"
              "#wide 1\n"
              "#revision 7\n"
              "#language_code en\n"
              "#unknown x\n"
              "#friendly_name \n"
              "#end\n"
              "s1:before end\n"
              "#end \n"
              "s2:after end\n");
    ASSERT_TRUE(db.LoadAnsiLanguage(2));
    EXPECT_STREQ(db.FriendlyName(2), "English");
    EXPECT_STREQ(db.getANSIString(2, 1), "before end");  // "#end" without a blank does not stop
    EXPECT_STREQ(db.getANSIString(2, 2), "BadString");
    std::vector<std::int32_t> illegal;
    for (const auto& e : events) {
        if (e.message == "Illegal # command") {
            EXPECT_TRUE(e.isLine);
            illegal.push_back(e.number);
        }
    }
    EXPECT_EQ(illegal, (std::vector<std::int32_t>{5, 6, 7}));
}

TEST_F(LanguageDatabaseTest, OverlongLineIsCutAndItsRestNotReadAsALine) {
    // What lies past the limit must not become a line of its own (here an #end).
    std::string line = "s5:" + std::string(1020, 'a') + "#end s6:evil";
    WriteAnsi(1, line + "\ns7:next\n");
    ASSERT_TRUE(db.LoadAnsiLanguage(1));
    EXPECT_EQ(std::string(db.getANSIString(1, 5)), std::string(1020, 'a'));
    EXPECT_STREQ(db.getANSIString(1, 7), "next");
    EXPECT_TRUE(HasEvent(1, "ANSI Load", "Line too long; cut to 1023 characters"));
}

TEST_F(LanguageDatabaseTest, WideFiles) {
    WriteWide(3, WideFile(u"#friendly_name \u0420\u0443\u0441\r\ns1:\u0416ar \u00E9\r\ns2:x//y\r\n"));
    EXPECT_FALSE(db.LoadAll());  // no default language, but slot 3 loads from its wide file
    EXPECT_EQ(db.SlotKind(3), LanguageDatabase::kWideSlot);
    EXPECT_EQ(std::u16string(db.getWIDEString(3, 1)), u"\u0416ar \u00E9");
    EXPECT_STREQ(db.getANSIString(3, 1), "?ar \xE9");
    EXPECT_STREQ(db.getANSIString(3, 2), "x");
    // The three Cyrillic letters of the name come back as dots, not as the question marks used in
    // texts.
    EXPECT_STREQ(db.FriendlyName(3), "...");
}

TEST_F(LanguageDatabaseTest, WideFileMarkAndLimits) {
    // Without the byte-order mark the file is refused, and the slot stays empty.
    WriteWide(4, WideFile(u"s1:x\n", false));
    EXPECT_FALSE(db.LoadWideLanguage(4));
    EXPECT_EQ(db.SlotKind(4), LanguageDatabase::kEmptySlot);
    EXPECT_TRUE(HasEvent(-1, "Wide Load", "Unicode BOM was incorrect (little endian?"));

    // 127 characters is the longest friendly name: 128 give the replacement text, although the
    // load still succeeds, and the same name shortened by one is kept whole.
    std::u16string longName(128, u'n');
    WriteWide(4, WideFile(u"#friendly_name " + longName + u"\ns1:x\n") + "\x41");  // odd last byte
    ASSERT_TRUE(db.LoadWideLanguage(4));
    EXPECT_STREQ(db.FriendlyName(4), "! Friendly name too long");
    EXPECT_STREQ(db.getANSIString(4, 1), "x");

    WriteWide(5, WideFile(u"#friendly_name " + longName.substr(1) + u"\ns1:x\n"));
    ASSERT_TRUE(db.LoadWideLanguage(5));
    EXPECT_EQ(std::string(db.FriendlyName(5)), std::string(127, 'n'));
}

TEST_F(LanguageDatabaseTest, LoadAllTriesAnsiThenWide) {
    EXPECT_FALSE(db.LoadAll());
    // Every slot without files gives four events, each numbered -1.
    EXPECT_EQ(events.size(), 8u * 4);
    for (const auto& e : events) {
        EXPECT_EQ(e.number, -1);
    }

    // Slot 1 has both files and the ANSI one wins; slot 3 has just a wide file, so the second
    // attempt fills it.
    WriteAnsi(1, "s1:ansi\n");
    WriteWide(1, WideFile(u"s1:wide\n"));
    WriteWide(3, WideFile(u"s1:three\n"));
    ASSERT_TRUE(db.LoadAll());
    EXPECT_STREQ(db.getANSIString(1, 1), "ansi");
    EXPECT_EQ(db.SlotKind(3), LanguageDatabase::kWideSlot);
    EXPECT_EQ(db.CountAnsiLanguages(), 1);
    EXPECT_EQ(db.CountWideLanguages(), 1);
    EXPECT_EQ(db.CountSlotsOfKind(LanguageDatabase::kEmptySlot), 6);
    // A text costs three bytes for each character and for its terminator, which fits one narrow
    // and one wide copy: "ansi" takes 15 and "three" 18. The unused wide file of slot 1 adds
    // nothing.
    EXPECT_EQ(db.BytesUsed(), (3 * 4 + 3) + (3 * 5 + 3));
}

TEST_F(LanguageDatabaseTest, FailedLoadKeepsTheSlot) {
    WriteAnsi(1, "s1:kept\n");
    ASSERT_TRUE(db.LoadAnsiLanguage(1));
    // The wide file lacks its mark, so loading it fails, and the ANSI language already in the slot
    // must survive.
    WriteWide(1, WideFile(u"s1:x", false));
    EXPECT_FALSE(db.LoadWideLanguage(1));
    EXPECT_STREQ(db.getANSIString(1, 1), "kept");

    LanguageDatabase deep(std::string(236, 'f'));
    EXPECT_FALSE(deep.LoadAnsiLanguage(1));
    // Slots run from 0 to 7, so 8 and -1 are refused.
    EXPECT_FALSE(db.LoadAnsiLanguage(8));
    EXPECT_FALSE(db.LoadAnsiLanguage(-1));
}

TEST_F(LanguageDatabaseTest, BadSlotsAndQueries) {
    WriteAnsi(1, "#friendly_name English\n");
    ASSERT_TRUE(db.LoadAnsiLanguage(1));
    EXPECT_STREQ(db.getANSIString(8, 1), "BadString");
    EXPECT_STREQ(db.getANSIString(0, 1), "BadString");
    EXPECT_EQ(std::u16string(db.getWIDEString(-3, 1)), u"BadString");
    EXPECT_EQ(db.SlotKind(8), LanguageDatabase::kBadSlot);
    EXPECT_EQ(db.SlotKind(0), LanguageDatabase::kEmptySlot);
    EXPECT_FALSE(db.SlotHasStrings(1));
    EXPECT_STREQ(db.FriendlyName(1), "(No Friendly)");  // a language without texts
    EXPECT_STREQ(db.FriendlyName(9), "(No Friendly)");
    EXPECT_TRUE(HasEvent(1, "getANSIString", "String not available"));
}

TEST(LanguageTest, StoringReplacesAndCounts) {
    AnsiLanguage ansi(1);
    EXPECT_FALSE(ansi.SetWide(1, u"x"));
    EXPECT_FALSE(ansi.SetAnsi(3000, "x"));
    EXPECT_FALSE(ansi.SetAnsi(-1, "x"));
    EXPECT_TRUE(ansi.SetAnsi(7, "abc"));
    EXPECT_TRUE(ansi.SetAnsi(7, "de"));
    EXPECT_EQ(ansi.StringCount(), 1);
    // The count adds up everything stored, replaced texts included: 12 for "abc" and 9 for "de",
    // although StringCount stays at 1.
    EXPECT_EQ(ansi.memoryCount(), (3 * 3 + 3) + (3 * 2 + 3));
    EXPECT_STREQ(ansi.GetAnsi(7), "de");

    WideLanguage wide(2);
    EXPECT_FALSE(wide.SetAnsi(1, "x"));
    EXPECT_TRUE(wide.IsWide());

    // The base class stands for an empty slot: it stores nothing and answers with the defaults.
    Language empty(0);
    EXPECT_STREQ(empty.GetAnsi(1), "BadString");
    EXPECT_FALSE(empty.SetAnsi(1, "x"));
    EXPECT_EQ(empty.friendlyName(), "No friendly name");
}

TEST(ProcessLanguageDatabaseTest, CreateAndDestroy) {
    // The free functions must work before any database exists, giving the same answer as for a
    // missing text.
    EXPECT_STREQ(getANSIString(1, 1), "BadString");
    EXPECT_TRUE(CreateLanguageDatabase("Nowhere\\Languages"));
    ASSERT_NE(TheLanguageDatabase(), nullptr);
    EXPECT_FALSE(TheLanguageDatabase()->LoadAll());
    EXPECT_EQ(std::u16string(getWIDEString(1, 1)), u"BadString");
    DestroyLanguageDatabase();
    EXPECT_EQ(TheLanguageDatabase(), nullptr);
}

// The English file the installation ships, read from "Assets\Languages" as the client does.
TEST(ShippedLanguageTest, EnglishLoadsIntoTheDefaultSlotWithoutABadLine) {
    testsupport::TempDir dir;
    std::vector<Event> events;
    LanguageDatabase db("Assets\\Languages");
    db.SetErrorSink([&](std::int32_t number, std::int32_t slot, std::string_view context,
                        std::string_view message, bool isLine) {
        events.push_back({number, slot, std::string(context), std::string(message), isLine});
    });
    {
        coretest::InstalledAssets installed(dir.path());
        // The load has to happen while installed exists; the checks after the block use only what
        // db has already read.
        ASSERT_TRUE(db.LoadAll());
    }
    for (const auto& e : events) {
        // Slots without files report events as well, so only those for slot 1 count as failures.
        EXPECT_NE(e.slot, 1) << e.context << ": " << e.message << " (" << e.number << ")";
    }
    EXPECT_EQ(db.SlotKind(1), LanguageDatabase::kAnsiSlot);
    EXPECT_STREQ(db.FriendlyName(1), "English");
    EXPECT_STREQ(db.getANSIString(1, 1), "OK");
    EXPECT_STREQ(db.getANSIString(1, 71), "Connecting to %productname%");
    // Every server error code has its text.
    for (std::int32_t id = 984; id <= 1051; ++id) {
        // 1001 is the one id in this range that may lack a text.
        EXPECT_TRUE(db.HasAnsi(1, id) || id == 1001) << id;
    }
}

}  // namespace
}  // namespace core
