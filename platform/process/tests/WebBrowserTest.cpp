// How the desktop's web browser is found and started: the desktop entry's
// command line, the replies of xdg-mime, the entry's place among the data
// folders, and the bounded run of a helper program.
#include "platform/process/WebBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process/DesktopEntry.h"
#include "platform/process/PosixProcessLauncher.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

using Arguments = std::vector<std::string>;
// The blank and the %41 are there on purpose: the address has to arrive as one argument, neither
// split at the blank nor read again for field codes or decoded.
constexpr std::string_view kAddress = "https://example.org/a b?c=%41";

// Each case expands one Exec line with kAddress. An expected nullopt means the whole command is
// refused; no partly expanded argument list comes back.
TEST(DesktopExecTest, FieldCodesAndQuotingGiveTheArguments) {
    struct Case {
        const char* exec;
        std::optional<Arguments> expected;
    };
    const std::string a(kAddress);
    // The literals carry C++ escaping on top of the desktop entry's own. The case with "q" is
    // really the text "a \"q\" \$x \\" in double quotes, where a backslash protects a quote, a
    // dollar or a backslash, so the argument is a "q" $x \. In --icon=%i%% the %i yields nothing
    // and %% yields one percent sign, leaving --icon=%, and the address is appended because no
    // code asked for it.
    const Case cases[] = {
        {"browser %u", Arguments{"browser", a}},
        {"browser %U", Arguments{"browser", a}},
        {"/opt/b/browser --new-window %f", Arguments{"/opt/b/browser", "--new-window", a}},
        {"browser", Arguments{"browser", a}},  // no code: the address goes last
        {"browser --url=%u", Arguments{"browser", "--url=" + a}},
        {"browser %i %c %k %u", Arguments{"browser", a}},  // icon, name, location dropped
        {"browser --icon=%i%%", Arguments{"browser", "--icon=%", a}},
        {"\"/opt/My Browser/run\" %u", Arguments{"/opt/My Browser/run", a}},
        {"browser \"a \\\"q\\\" \\$x \\\\\" %u", Arguments{"browser", "a \"q\" $x \\", a}},
        {"browser \"100%%\" %u", Arguments{"browser", "100%", a}},
        {"sh -c 'exec browser \"$1\"' sh %u", Arguments{"sh", "-c", "exec browser \"$1\"", "sh", a}},
        {"browser a\\ b   \"\"  %u", Arguments{"browser", "a b", "", a}},
        {"  browser\t%u  ", Arguments{"browser", a}},
        {"", std::nullopt},                      // no program
        {"%i", std::nullopt},                    // still no program
        {"%u", std::nullopt},                    // the address must never be the program
        {"%u.sh x", std::nullopt},               // not even part of it
        {"browser \"%u\"", std::nullopt},        // field codes may not be quoted
        {"sh -c \"browser %u\"", std::nullopt},  // so the address never lands in a script
        {"browser \"unterminated %u", std::nullopt},
        {"browser 'unterminated", std::nullopt},
        {"browser %z", std::nullopt},  // unknown code
        {"browser %", std::nullopt},
        {"browser \\", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandExec(c.exec, kAddress), c.expected) << c.exec;
    }
    // The program, kMaxArguments words and the appended address together exceed the limit. The
    // result has to be a refusal, since cutting the list short could drop the address or change
    // what the command means.
    std::string many = "browser";
    for (std::size_t i = 0; i < DesktopEntry::kMaxArguments; ++i) {
        many += " x";
    }
    EXPECT_EQ(ExpandExec(many, kAddress), std::nullopt);
}

// Parse gives back an entry whatever the text holds, so an empty exec stands for "no usable Exec
// line". Every case compares both fields, which also shows that hidden stays false unless the main
// group says Hidden=true.
TEST(DesktopEntryTest, OnlyTheMainGroupsExecAndHiddenCount) {
    struct Case {
        const char* name;
        std::string text;
        std::string exec;
        bool hidden;
    };
    // "Exec=browser " adds 13 characters to the kMaxLineLength x's, so the line is over the limit
    // by that much.
    const std::string overlong = "Exec=browser " + std::string(DesktopEntry::kMaxLineLength, 'x') + "\n";
    // Unescaping happens in two stages. Parse turns \s into a space and \t into a tab, but leaves
    // \" as it stands, because that backslash belongs to the quoting which ExpandExec reads later.
    // The size cases differ as well: an overlong line costs only itself and the Exec after it
    // still counts, while a text over kMaxFileBytes gives nothing, even though its Exec line
    // stands near the top.
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nExec=browser %u\n", "browser %u", false},
        {"crlf and spaces", "[Desktop Entry]\r\nExec = browser %u \r\n", "browser %u", false},
        {"string escapes", "[Desktop Entry]\nExec=/opt/a\\sb/run\\t%u\n", "/opt/a b/run\t%u", false},
        {"quote escape kept", "[Desktop Entry]\nExec=browser \"a\\\"b\"\n", "browser \"a\\\"b\"", false},
        {"first Exec counts", "[Desktop Entry]\nExec=first\nExec=second\n", "first", false},
        {"localised key is another key", "[Desktop Entry]\nExec[de]=other\nExec=browser\n", "browser", false},
        {"other group", "[Desktop Action new]\nExec=action\n[Desktop Entry]\nName=B\n", "", false},
        {"before any group", "Exec=stray\n[Desktop Entry]\n", "", false},
        {"no Exec", "[Desktop Entry]\nName=B\n", "", false},
        {"hidden", "[Desktop Entry]\nExec=browser\nHidden=true\n", "browser", true},
        {"not hidden", "[Desktop Entry]\nExec=browser\nHidden=false\n", "browser", false},
        {"comment", "[Desktop Entry]\n# Exec=commented\nExec=browser\n", "browser", false},
        {"overlong Exec", "[Desktop Entry]\n" + overlong, "", false},
        {"overlong other line", "[Desktop Entry]\nComment=" + std::string(10000, 'c') + "\nExec=browser\n",
         "browser", false},
        {"too large", "[Desktop Entry]\nExec=browser\n" + std::string(DesktopEntry::kMaxFileBytes, '#'), "",
         false},
    };
    for (const Case& c : cases) {
        const DesktopEntry entry = DesktopEntry::Parse(c.text);
        EXPECT_EQ(entry.exec, c.exec) << c.name;
        EXPECT_EQ(entry.hidden, c.hidden) << c.name;
    }
}

// Both parsers look at the first line of the reply only. A good type on the second line does not
// make up for an empty first one, and text after a good first line is ignored.
TEST(XdgMimeReplyTest, OnlyAPlainTypeAndAPlainDesktopIdAreTaken) {
    // Blanks in front and the parameters after a semicolon are cut off, so "  text/html;
    // charset=us-ascii" gives text/html. What remains must be two non-empty parts around a single
    // slash.
    const std::pair<const char*, std::optional<std::string>> types[] = {
        {"text/html\n", "text/html"},
        {"  text/html; charset=us-ascii\n", "text/html"},
        {"application/xhtml+xml\nsecond line\n", "application/xhtml+xml"},
        {"", std::nullopt},
        {"\ntext/html\n", std::nullopt},
        {"text\n", std::nullopt},
        {"/html\n", std::nullopt},
        {"text/\n", std::nullopt},
        {"text/ht ml\n", std::nullopt},
        {"text/html/x\n", std::nullopt},
        {"text/../../x\n", std::nullopt},
    };
    for (const auto& [reply, expected] : types) {
        EXPECT_EQ(ParseMimeTypeReply(reply), expected) << reply;
    }
    // These 305 characters have the right form and are refused for their length alone.
    EXPECT_EQ(ParseMimeTypeReply("text/" + std::string(300, 'h')), std::nullopt);

    // The reply may be a list separated by semicolons; the first non-empty item is taken, so
    // ";first.desktop" still gives first.desktop. An id later becomes part of a file path, which
    // is why slashes and a leading dot are refused, and a bare ".desktop" has no name in front of
    // its suffix.
    const std::pair<const char*, std::optional<std::string>> ids[] = {
        {"browser.desktop\n", "browser.desktop"},
        {"org.example.Browser.desktop\n", "org.example.Browser.desktop"},
        {"vendor-browser_2+.desktop", "vendor-browser_2+.desktop"},
        {"first.desktop;second.desktop;\n", "first.desktop"},
        {";first.desktop\n", "first.desktop"},
        {"\n", std::nullopt},
        {".desktop\n", std::nullopt},
        {"browser\n", std::nullopt},
        {"../browser.desktop\n", std::nullopt},
        {"sub/browser.desktop\n", std::nullopt},
        {".hidden.desktop\n", std::nullopt},
        {"-x.desktop\n", std::nullopt},
        {"a b.desktop\n", std::nullopt},
    };
    for (const auto& [reply, expected] : ids) {
        EXPECT_EQ(ParseDesktopIdReply(reply), expected) << reply;
    }
}

// The same id is stored in two forms, as vendor/web-browser.desktop under "first" and as
// vendor-web-browser.desktop under "second", so that swapping the folder list shows which rule
// decides.
TEST(DesktopEntryFileTest, TheFirstDataFolderWithTheIdWinsAndDashesMayBeFolders) {
    testsupport::TempDir dir;
    const std::string first = (dir / "first").string();
    const std::string second = (dir / "second").string();
    // The entries are empty because the lookup goes by path alone and leaves their contents to
    // BrowserFromDesktopEntry.
    testsupport::WriteFile(dir / "second" / "applications" / "browser.desktop", "");
    testsupport::WriteFile(dir / "first" / "applications" / "vendor" / "web-browser.desktop", "");
    testsupport::WriteFile(dir / "second" / "applications" / "vendor-web-browser.desktop", "");
    // A folder that bears an entry's name must not be taken for the entry.
    std::filesystem::create_directories(dir / "first" / "applications" / "folder.desktop");

    EXPECT_EQ(FindDesktopEntryFile("browser.desktop", {first, second}),
              second + "/applications/browser.desktop");
    // Folder order outranks the form of the id: the nested file in "first" beats the exact file
    // name in "second". Only the first dash becomes a slash here, the one in web-browser stays.
    EXPECT_EQ(FindDesktopEntryFile("vendor-web-browser.desktop", {first, second}),
              first + "/applications/vendor/web-browser.desktop");
    EXPECT_EQ(FindDesktopEntryFile("vendor-web-browser.desktop", {second, first}),
              second + "/applications/vendor-web-browser.desktop");
    EXPECT_EQ(FindDesktopEntryFile("folder.desktop", {first, second}), "");
    EXPECT_EQ(FindDesktopEntryFile("../first/applications/folder.desktop", {second}), "");
    EXPECT_EQ(FindDesktopEntryFile("missing.desktop", {first, second}), "");
}

// Each case is written to a real entry file and read back, so parsing, expansion and the check for
// the program are tested together.
TEST(DesktopEntryFileTest, AnEntryGivesABrowserOnlyWhenItsProgramIsThere) {
    testsupport::TempDir dir;
    const std::filesystem::path program = dir / "bin" / "browser";
    testsupport::WriteFile(program, "#!/bin/sh\n");
    // The program needs the execute permission to be accepted. The file "plain" does not get it
    // and serves the "not executable" case.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    testsupport::WriteFile(dir / "plain", "not a program");
    struct Case {
        const char* name;
        std::string exec;
        bool hidden;
        bool found;
    };
    // "bin/browser" holds a slash, so it is no name to look up on the PATH, and it is not absolute
    // either; it is refused. The malformed case names a program that exists, so only the quoted
    // field code can be the reason for its refusal.
    const Case cases[] = {
        {"absolute", program.string() + " --new %u", false, true},
        {"on the PATH", "sh -c 'exec browser \"$1\"' sh %u", false, true},
        {"hidden", program.string() + " %u", true, false},
        {"missing program", (dir / "none").string() + " %u", false, false},
        {"not executable", (dir / "plain").string() + " %u", false, false},
        {"relative path", "bin/browser %u", false, false},
        {"malformed", program.string() + " \"%u\"", false, false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path entry = dir / "entry.desktop";
        testsupport::WriteFile(entry,
                               "[Desktop Entry]\nExec=" + c.exec + (c.hidden ? "\nHidden=true\n" : "\n"));
        const std::optional<BrowserCommand> browser = BrowserFromDesktopEntry(entry.string());
        // This has to be an ASSERT on the expected result per case, since all rounds reuse one
        // entry file and a wrong one should stop the test with its name.
        ASSERT_EQ(browser.has_value(), c.found) << c.name;
        if (browser) {
            // Even the bare "sh" comes back as an absolute path, so the PATH is searched when the
            // entry is read.
            EXPECT_EQ(browser->program.front(), '/') << c.name;
        }
    }
    // The loop's last round left the malformed command in this file, so a good entry is written
    // again.
    testsupport::WriteFile(dir / "entry.desktop",
                           "[Desktop Entry]\nExec=" + program.string() + " --new %u\n");
    const std::optional<BrowserCommand> browser = BrowserFromDesktopEntry((dir / "entry.desktop").string());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->program, program.string());

    RecordingProcessLauncher launcher;
    // OpenInBrowser returns an error code, so false means success. The $(reboot) is plain text
    // here: it must reach the program unchanged and as one argument, with no shell to expand it.
    EXPECT_FALSE(OpenInBrowser(launcher, *browser, "https://example.org/$(reboot)"));
    EXPECT_EQ(OpenInBrowser(launcher, *browser, "javascript:alert(1)"),
              std::make_error_code(std::errc::invalid_argument));
    // One request, not two: the javascript: address was turned down before the launcher was
    // called.
    ASSERT_EQ(launcher.requests().size(), 1u);
    EXPECT_EQ(launcher.requests()[0].program, program.string());
    EXPECT_EQ(launcher.requests()[0].arguments, (Arguments{"--new", "https://example.org/$(reboot)"}));
    EXPECT_EQ(launcher.requests()[0].mode, SpawnMode::Detached);
}

// Wraps a script as "sh -c script", which lets the tests below produce output, exit codes and
// background children in one line each.
SpawnRequest Shell(const std::string& script) {
    SpawnRequest request;
    request.program = "sh";
    request.arguments = {"-c", script};
    return request;
}

TEST(RunForOutputTest, OutputIsReadWithinItsSizeAndTimeLimits) {
    // Output on stderr stays out of the text, and an exit code other than 0 is no error of the
    // run: error stays empty while exitCode is 3. The 30 seconds are a ceiling, not a delay.
    const CapturedOutput hello =
        RunForOutput(Shell("printf 'text/html\\n'; echo noise >&2; exit 3"), 64, std::chrono::seconds(30));
    EXPECT_FALSE(hello.error);
    EXPECT_EQ(hello.text, "text/html\n");
    EXPECT_EQ(hello.exitCode, 3);

    // "yes" writes without end, so the 1000-byte limit has to stop it long before the 30 seconds
    // are over, and the error tells this apart from a timeout.
    const CapturedOutput flood = RunForOutput(Shell("yes"), 1000, std::chrono::seconds(30));
    EXPECT_EQ(flood.error, std::make_error_code(std::errc::value_too_large));

    // A helper that never ends, and one whose child keeps the output open:
    // both are stopped at the limit, children too.
    const CapturedOutput slow = RunForOutput(Shell("sleep 60"), 64, std::chrono::milliseconds(200));
    EXPECT_EQ(slow.error, std::make_error_code(std::errc::timed_out));
    // The shell itself ends right after the echo, but the background sleep has inherited its
    // stdout. The run therefore counts as finished only when the output is closed too, and here
    // the 300 ms run out first.
    const CapturedOutput child =
        RunForOutput(Shell("sleep 60 & echo started"), 64, std::chrono::milliseconds(300));
    EXPECT_EQ(child.error, std::make_error_code(std::errc::timed_out));

    // A program that cannot be started is reported through the same error field; the test leaves
    // open which code it is.
    SpawnRequest nothing;
    nothing.program = "no-such-program-here";
    const CapturedOutput missing = RunForOutput(nothing, 64, std::chrono::seconds(30));
    EXPECT_TRUE(missing.error);
}

}  // namespace
}  // namespace platform
