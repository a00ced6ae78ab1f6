// The system check's report and how a GL context reads as a DirectX version.
#include "setup/installer/SystemCheck.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>
#include <vector>

#include "setup/installer/InstallerTextTable.h"

namespace setup {
namespace {

std::string Narrow(const std::u16string& wide) {
    std::string out;
    for (const char16_t c : wide) {
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Facts that pass the check. Each call returns a fresh copy, so a test can spoil one or two fields
// and know that nothing else causes the problem reported. A directXLetter of 3 means "c", as in
// 9.0c.
SystemFacts GoodMachine() {
    SystemFacts facts;
    facts.cpuMHz = 2400;
    facts.windowsOk = true;
    facts.windowsName = u"Debian GNU/Linux 12 (bookworm), Linux 6.1.0 (x86_64)";
    facts.directXRead = true;
    facts.directXMajor = 9;
    facts.directXMinor = 0;
    facts.directXLetter = 3;
    facts.glVersion = "4.5 (Core Profile) Mesa 22.3.6";
    facts.memoryTotalMB = 7968;
    return facts;
}

class SystemCheckTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a language chosen in one test does not
    // reach the next.
    void SetUp() override { texts.Load("Orvandel"); }

    // `expected` is the result SystemCheckText must return: true for a good or merely slow
    // machine, false when the system or the graphics fail. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value. After a mismatch the text still goes back to be
    // compared.
    std::string Report(const SystemFacts& facts, bool expected) {
        std::u16string report;
        EXPECT_EQ(SystemCheckText(facts, texts, report), expected);
        return Narrow(report);
    }

    InstallerTextTable texts;
};

TEST_F(SystemCheckTest, AGoodMachineGetsTheSummary) {
    // The whole report is compared, so its order and blank lines count too. The graphics line
    // shows the context's own version string, not the 9.0c derived from it.
    EXPECT_EQ(Report(GoodMachine(), true), texts.Text(37) + "\n\n" + texts.Text(38) +
                                               " Debian GNU/Linux 12 (bookworm), Linux 6.1.0 (x86_64)\n" +
                                               texts.Text(39) + " 4.5 (Core Profile) Mesa 22.3.6\n" +
                                               texts.Text(40) + " ~2400 MHz\nMemory: 7968 MB\n\n" +
                                               texts.Text(41));
}

TEST_F(SystemCheckTest, ProblemsAreReportedInsteadOfTheSummary) {
    SystemFacts slow = GoodMachine();
    // 490 lies below the 500 MHz the warning names and still gets the summary, while 470 below
    // gets the warning. The limit applied is thus lower than the one shown.
    slow.cpuMHz = 490;
    EXPECT_EQ(Report(slow, true).substr(0, texts.Text(37).size()), texts.Text(37)) << "480 MHz is enough";

    slow.cpuMHz = 470;
    const std::string warned = Report(slow, true);
    EXPECT_EQ(warned,
              "Orvandel requires at least a 500 MHz processor, and I've calculated yours as approximately "
              "470 MHz. I'll run anyway, but performance may be severely degraded.\n\n")
        << "no summary and no text 42 for a slow processor alone";

    SystemFacts oldGraphics = GoodMachine();
    // The DirectX numbers are set by hand to what DirectXFromGraphics gives for a 3.2 context: 8,
    // 0 and no letter. SystemCheckText takes the facts as they are given.
    oldGraphics.glVersion = "3.2.0 NVIDIA 390.157";
    oldGraphics.directXMajor = 8;
    oldGraphics.directXMinor = 0;
    oldGraphics.directXLetter = 0;
    // Text 36 holds "*.*" where the version goes, and only "3.2" of "3.2.0 NVIDIA 390.157" may
    // fill it. Text 42 closes the report because this problem, unlike a slow processor, makes the
    // check fail.
    std::string expected36 = texts.Text(36);
    expected36.replace(expected36.find("*.*"), 3, "3.2");  // the context's version, not a DirectX one
    EXPECT_EQ(Report(oldGraphics, false), texts.Text(35) + " " + expected36 + texts.Text(42));

    SystemFacts none = GoodMachine();
    // The version numbers stay at the good machine's 9.0c, so the cleared flag alone must bring up
    // the message about the context. With two problems the system's comes first, then the
    // context's, and text 42 stands at the end.
    none.directXRead = false;
    none.windowsOk = false;
    const std::string both = Report(none, false);
    EXPECT_EQ(both.find("Orvandel runs on Linux"), 0u);
    EXPECT_NE(both.find("I could not open\nan OpenGL context"), std::string::npos);
    EXPECT_EQ(both.substr(both.size() - texts.Text(42).size()), texts.Text(42));
}

// What the installer shows names this system: no Windows, DirectX, Start
// menu, Program Files, registry, drive letters or ".exe" programs.
TEST_F(SystemCheckTest, NothingShownNamesTheWindowsPlatform) {
    // Entries must be lower case, since only the searched text is lowered. Some are stems, so that
    // "registr" finds words of several languages, and "\xe9" is the single-byte accent the table
    // uses.
    const std::string_view foreign[] = {
        "windows",    "directx",  ".exe",        "c:\\",       "program files", "programme)",  "programmi)",
        "start menu", "startmen", "d\xe9marrer", "menu start", "registr",       "administrat", "amministrat"};
    const auto lower = [](std::string text) {
        for (char& c : text) {
            // Bytes such as 0xE9 are negative where char is signed, and std::tolower is undefined
            // for negative values other than EOF, hence the cast to unsigned char first.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    std::vector<std::pair<std::string, std::string>> shown;  // where, text
    for (std::int32_t language = 1; language <= 4; ++language) {
        texts.SetLanguage(language);
        for (std::int32_t index = 0; index < InstallerTextTable::kBuiltInCount; ++index) {
            if (index == 19 || index == 29 || index == 30) {
                continue;  // never shown
            }
            shown.emplace_back(std::to_string(language) + "/" + std::to_string(index), texts.Text(index));
        }
    }
    // The loop leaves language 4 chosen. The three reports below are built in language 1.
    texts.SetLanguage(1);
    SystemFacts bad = GoodMachine();
    bad.cpuMHz = 100;
    bad.windowsOk = false;
    bad.directXRead = false;
    shown.emplace_back("report with every problem", Report(bad, false));
    // Only the major number is lowered here. Minor 0 and letter 3 stay, and 8.0 with that letter
    // must still fail.
    SystemFacts oldGraphics = GoodMachine();
    oldGraphics.glVersion = "2.1 Mesa 22.3.6";
    oldGraphics.directXMajor = 8;
    shown.emplace_back("report of an old context", Report(oldGraphics, false));
    shown.emplace_back("summary", Report(GoodMachine(), true));
    for (const auto& [where, text] : shown) {
        for (const std::string_view word : foreign) {
            EXPECT_EQ(lower(text).find(word), std::string::npos)
                << where << " names \"" << word << "\": " << text;
        }
    }
}

TEST_F(SystemCheckTest, TheReportFollowsTheChosenLanguage) {
    texts.SetLanguage(2);
    EXPECT_EQ(Report(GoodMachine(), true).substr(0, texts.Text(37).size()), texts.Text(37));
    // The comparison above takes both sides from one table and would pass even if SetLanguage did
    // nothing. A new table with no language chosen shows that the text really changed.
    EXPECT_NE(texts.Text(37), InstallerTextTable().Text(37));
}

TEST(DirectXFromGraphicsTest, AGl33ContextReadsAsDirectX9c) {
    struct Case {
        // No value means that no graphics information was read at all, which differs from a
        // context that is too old.
        std::optional<std::string> version;
        bool read;
        std::int32_t major, minor, letter;
    };
    // 3.3 is the lowest version here that reads as 9.0c, and 3.2 just below it reads as 8.0. An ES
    // string starts with words instead of a number and also reads as 8.0.
    const Case cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", true, 9, 0, 3},
        {"3.3 (Core Profile) Mesa 22.3.6", true, 9, 0, 3},
        {"3.2.0 NVIDIA", true, 8, 0, 0},
        {"OpenGL ES 3.2 Mesa", true, 8, 0, 0},
        {std::nullopt, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<platform::GraphicsInfo> graphics;
        if (c.version) {
            // The other three strings are the same in each case, so only the context's version can
            // make the results differ.
            graphics = platform::GraphicsInfo{"Mesa", "llvmpipe", *c.version, "4.50"};
        }
        SystemFacts facts;
        DirectXFromGraphics(graphics, facts);
        const std::string name = c.version.value_or("none");
        EXPECT_EQ(facts.directXRead, c.read) << name;
        EXPECT_EQ(facts.directXMajor, c.major) << name;
        EXPECT_EQ(facts.directXMinor, c.minor) << name;
        EXPECT_EQ(facts.directXLetter, c.letter) << name;
        EXPECT_EQ(facts.glVersion, c.version.value_or("")) << name;
    }
}

}  // namespace
}  // namespace setup
