// The help mark-up in both dialects and the help manager's index, texts,
// class descriptions, tips and picture paths, headless with fixed glyph metrics.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/ui/HelpManager.h"
#include "client/ui/HelpMarkup.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/ui/Widget.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// --- Mark-up ----------------------------------------------------------------

// A piece as "run 'text' colour link" (shadow marked), "nl", "hr" or "tab x".
template <typename Char>
std::vector<std::string> Describe(const MarkupParse<Char>& parse) {
    std::vector<std::string> out;
    // Pieces are printed in parse order, so comparing the resulting strings checks the order and
    // number of pieces as well as their contents.
    for (const auto& piece : parse.pieces) {
        using Kind = typename MarkupPiece<Char>::Kind;
        // A description longer than 199 characters is cut by snprintf rather than overflowing, so
        // two long runs that differ only near the end would compare equal. Keep the sample texts
        // short.
        char line[200];
        switch (piece.kind) {
            case Kind::kRun:
                // The piece's text is copied into a u16string first so that one format line serves
                // both the char and the char16_t instantiation. The colour is printed as eight hex
                // digits with alpha first, which is why opaque colours start with ff in the tables
                // below.
                std::snprintf(line, sizeof line, "run '%s' %08x %d%s",
                              NarrowWide(std::u16string(piece.text.begin(), piece.text.end()), '?').c_str(),
                              piece.colour, piece.link, piece.shadow ? " shadow" : "");
                break;
            case Kind::kNewLine:
                std::snprintf(line, sizeof line, "nl");
                break;
            case Kind::kRule:
                std::snprintf(line, sizeof line, "hr");
                break;
            case Kind::kTab:
                std::snprintf(line, sizeof line, "tab %d", piece.tabX);
                break;
        }
        out.emplace_back(line);
    }
    // A failed parse still hands back the pieces it made before the fault. The marker goes after
    // them, so a case checks both what was kept and that the parse stopped there.
    if (!parse.ok) {
        out.emplace_back("error");
    }
    return out;
}

// One input with the expected pieces for each dialect. Both lists are written out even when they
// are equal, so a change to one dialect shows up without touching the other.
struct MarkupCase {
    const char* text;
    std::vector<std::string> help;
    std::vector<std::string> tutorial;
};

TEST(HelpMarkupTest, BothDialectsTokensColoursLinksAndErrors) {
    // A run ends after a space, so "Good day" gives two runs. A tag closes the run before it even
    // when that run is empty, hence the leading "run ''" wherever a tag comes first. The dialects
    // differ in three places: a heading colour is read by the tutorial alone, with C prefixes (010
    // is octal, giving 00000008), the s tag is an error in help, and h3 is an error in the
    // tutorial. An unclosed a is accepted at the end of the text, but a stray closing tag is an
    // error. A quoted href gives link 0 while keeping the link colour.
    const std::vector<MarkupCase> cases = {
        {"Good day",
         {"run 'Good ' ff00c6ff 0", "run 'day' ff00c6ff 0"},
         {"run 'Good ' ff00c6ff 0", "run 'day' ff00c6ff 0"}},
        {"a\n\nb",
         {"run 'a' ff00c6ff 0", "nl", "run '' ff00c6ff 0", "nl", "run 'b' ff00c6ff 0"},
         {"run 'a' ff00c6ff 0", "nl", "run '' ff00c6ff 0", "nl", "run 'b' ff00c6ff 0"}},
        {"<a href=12>press here</a> now",
         {"run '' ff00c6ff 0", "run 'press here' ff00ff00 12", "run ' ' ff00c6ff 0", "run 'now' ff00c6ff 0"},
         {"run '' ff00c6ff 0", "run 'press here' ff00ff00 12", "run ' ' ff00c6ff 0", "run 'now' ff00c6ff 0"}},
        {"<a href=\"7\">x</a>",
         {"run '' ff00c6ff 0", "run 'x' ff00ff00 0"},
         {"run '' ff00c6ff 0", "run 'x' ff00ff00 0"}},
        // A number that does not fit 32 bits is unreadable.
        {"<a href=4294967308>x</a><tab pos=99999999999>y",
         {"run '' ff00c6ff 0", "run 'x' ff00ff00 0", "run '' ff00c6ff 0", "tab 0", "run 'y' ff00c6ff 0"},
         {"run '' ff00c6ff 0", "run 'x' ff00ff00 0", "run '' ff00c6ff 0", "tab 0", "run 'y' ff00c6ff 0"}},
        {"<tab pos=-2147483648>z",
         {"run '' ff00c6ff 0", "tab -2147483648", "run 'z' ff00c6ff 0"},
         {"run '' ff00c6ff 0", "tab -2147483648", "run 'z' ff00c6ff 0"}},
        {"<h1>A</h><h2>B</h><hr>",
         {"run '' ff00c6ff 0", "run 'A' ffffffff 0", "run '' ff00c6ff 0", "run 'B' ffffa800 0",
          "run '' ff00c6ff 0", "hr"},
         {"run '' ff00c6ff 0", "run 'A' ffffffff 0", "run '' ff00c6ff 0", "run 'B' ffffa800 0",
          "run '' ff00c6ff 0", "hr"}},
        {"<h3>Title</h>", {"run '' ff00c6ff 0", "run 'Title' ff00c6ff 0"}, {"run '' ff00c6ff 0", "error"}},
        {"<b>this",
         {"run '' ff00c6ff 0", "run 'this' ff00c6ff 0"},
         {"run '' ff00c6ff 0", "run 'this' ff00c6ff 0"}},
        {"<b>is", {"run '' ff00c6ff 0", "error"}, {"run '' ff00c6ff 0", "error"}},
        {"x</a>y", {"run 'x' ff00c6ff 0", "error"}, {"run 'x' ff00c6ff 0", "error"}},
        {"<a href=3>open",
         {"run '' ff00c6ff 0", "run 'open' ff00ff00 3"},
         {"run '' ff00c6ff 0", "run 'open' ff00ff00 3"}},
        {"<a href=3", {"run '' ff00c6ff 0", "error"}, {"run '' ff00c6ff 0", "error"}},
        {"<h colour=0x80ffffff>T</h>",
         {"run '' ff00c6ff 0", "run 'T' ff00c6ff 0"},
         {"run '' ff00c6ff 0", "run 'T' 80ffffff 0"}},
        {"<h colour=010>T</h>",
         {"run '' ff00c6ff 0", "run 'T' ff00c6ff 0"},
         {"run '' ff00c6ff 0", "run 'T' 00000008 0"}},
        {"<s>big</s> x",
         {"run '' ff00c6ff 0", "error"},
         {"run '' ff00c6ff 0", "run 'big' ff00c6ff 0 shadow", "run ' ' ff00c6ff 0", "run 'x' ff00c6ff 0"}},
        {"</s>", {"run '' ff00c6ff 0", "error"}, {"run '' ff00c6ff 0", "error"}},
        {"<tab pos=40>a",
         {"run '' ff00c6ff 0", "tab 40", "run 'a' ff00c6ff 0"},
         {"run '' ff00c6ff 0", "tab 40", "run 'a' ff00c6ff 0"}},
        {"<", {"run '' ff00c6ff 0", "error"}, {"run '' ff00c6ff 0", "error"}},
    };
    for (const MarkupCase& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(Describe(ParseMarkup<char>(text, MarkupDialect::kHelp, kMarkupDefaultColour)), c.help)
            << text;
        // The tutorial dialect is run on 16-bit text and the help dialect on 8-bit text, so each
        // row covers both character types of the parser as well as both dialects.
        const std::u16string wide = WidenAnsi(text);
        EXPECT_EQ(Describe(ParseMarkup<char16_t>(wide, MarkupDialect::kTutorial, kMarkupDefaultColour)),
                  c.tutorial)
            << text;
    }
}

TEST(HelpMarkupTest, TutorialParseErrorIsLoggedAndKeepsTheTokensBeforeIt) {
    testsupport::LogCapture log;
    MarkupTokens tokens;
    // "one " and "two" are complete when the stray closing tag is met, so two tokens remain and
    // "three" never becomes one. The font and base colour passed in have to reach the tokens that
    // were kept.
    EXPECT_FALSE(ParseTutorialText(u"one two</a>three", 4, 0xFF102030u, tokens));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{kLogMarkupParseError}));
    // This must be an ASSERT: the lines below index the vector and cast its tokens to MarkupText,
    // which is valid here because the two tokens are text runs.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(static_cast<MarkupText&>(*tokens[0]).GetColour(), 0xFF102030u);
    EXPECT_EQ(static_cast<MarkupText&>(*tokens[0]).GetFont(), 4);
    EXPECT_TRUE(ParseTutorialText(u"fine", 5, 0, tokens));
    // The earlier TakeCodes call has to empty the capture as it reads it, otherwise the first
    // parse's code would still be here after a clean one.
    EXPECT_TRUE(log.TakeCodes().empty());
    // The help dialect stops silently.
    EXPECT_EQ(ParseHelpText("a </a> b").size(), 2u);
    EXPECT_TRUE(log.TakeCodes().empty());
}

// Lays a page out as the help window does (line width = area - 6).
struct LaidOut {
    MarkupPen pen;
    std::vector<RecordingUiRenderer::Call> texts;
    std::vector<RecordingUiRenderer::Call> blits;
    // Zero means that no link was hovered. If several tokens report a hover, the last one laid out
    // wins.
    std::int32_t hoveredLink = 0;
};

// The default mouse position lies left of and above the frame origin (100, 50), so tests that
// don't care about hovering get none.
LaidOut LayOut(const std::string& page, std::int32_t lineWidth, std::int32_t mouseX = -100,
               std::int32_t mouseY = -100) {
    RecordingUiRenderer renderer;
    // Layout takes no renderer argument, so the recorder has to be in place before the first token
    // is laid out and stay there until the last one has been drawn.
    ScopedUiRenderer guard(renderer);
    LaidOut out;
    const MarkupFrame frame{100, 50, lineWidth, mouseX, mouseY};
    for (const auto& token : ParseHelpText(page)) {
        // The pen returned by one token is the starting point of the next. Tokens therefore have
        // to be laid out in order, and the last pen tells where the page ends.
        out.pen = token->Layout(frame, out.pen);
        if (out.pen.hovered) {
            // The cast relies on text runs being the tokens that report a hover. A rule or tab
            // token that set the flag would be cast to the wrong type.
            out.hoveredLink = static_cast<HelpTextRun&>(*token).GetLink();
        }
    }
    // The calls are copied out because the renderer is local and goes away on return.
    out.texts = renderer.Texts();
    out.blits = renderer.Blits();
    return out;
}

TEST(HelpMarkupTest, LayoutWrapsRunsTabsRulesAndGivesTheContentHeight) {
    // Font 0 glyphs are 6 pixels wide; the line height is 14.
    const LaidOut words = LayOut("aaaa bbbb cccc", 70);
    ASSERT_EQ(words.texts.size(), 3u);
    EXPECT_EQ(words.texts[0].x0, 103);  // pen x starts at 3
    // "aaaa " counts its trailing space: 5 x 6 = 30 pixels, so the pen moves from 3 to 33 and the
    // next run is drawn at 133.
    EXPECT_EQ(words.texts[1].x0, 103 + 30);
    EXPECT_EQ(words.texts[2].x0, 103);  // 63 + 24 > 70: next line
    EXPECT_EQ(words.texts[2].y0, 50 + 14);
    // The pen stays at the top of the last line, so the content height is its y plus one line: 14
    // + 14 = 28.
    EXPECT_EQ(words.pen.y + kHelpLineHeight, 28);

    // A run wider than the line stands alone on the next line and overflows.
    const LaidOut wide = LayOut("a averyveryverylongword", 60);
    EXPECT_EQ(wide.texts[1].x0, 103);
    EXPECT_EQ(wide.texts[1].y0, 64);
    // The pen is not clamped to the line: 21 letters of 6 pixels leave it at 129 on a line of 60,
    // so whatever follows wraps again.
    EXPECT_EQ(wide.pen.x, 3 + 21 * 6);

    // Even the first run of a line wraps when it does not fit.
    EXPECT_EQ(LayOut("averyveryverylongword", 60).texts[0].y0, 64);

    // A tab beyond the line: the next run does not fit and wraps to x = 3.
    const LaidOut tab = LayOut("<tab pos=200>x", 144);
    // The tab puts the pen at 200, and 200 + 6 is more than 144. back() is used because the text
    // opens with a tag, so an empty run comes before the x.
    EXPECT_EQ(tab.texts.back().x0, 103);
    EXPECT_EQ(tab.texts.back().y0, 64);

    // A rule: a bar at pen y + 20 across the line, then pen y grows by 28.
    const LaidOut rule = LayOut("a<hr>b", 144);
    ASSERT_EQ(rule.blits.size(), 1u);
    EXPECT_EQ(rule.blits[0].x0, 103);
    // 50 for the frame plus 20 below the pen gives 70, and the bar is one pixel high. Its right
    // end is the frame's x plus the line width less one, 100 + 143.
    EXPECT_EQ(rule.blits[0].y0, 70);
    EXPECT_EQ(rule.blits[0].x1, 100 + 143);
    EXPECT_EQ(rule.blits[0].y1, 71);
    EXPECT_EQ(rule.blits[0].colour, kMarkupRuleColour);
    EXPECT_EQ(rule.texts.back().y0, 50 + 28);
}

TEST(HelpMarkupTest, ALinkIsHoveredOnlyStrictlyInsideItsBoxAndDrawnWhite) {
    // "<a href=9>go</a>": the run 'go' at (103, 50), 12 x 14.
    struct HoverCase {
        std::int32_t x;
        std::int32_t y;
        bool hovered;
    };
    // The box spans x 103 to 115 and y 50 to 64. The samples take the first and last pixels
    // inside, (104, 51) and (114, 63), and a point on the left, right and bottom edges, which
    // count as outside.
    for (const HoverCase c : {HoverCase{104, 51, true}, HoverCase{103, 51, false}, HoverCase{115, 51, false},
                              HoverCase{114, 63, true}, HoverCase{110, 64, false}}) {
        const LaidOut out = LayOut("<a href=9>go</a> plain", 200, c.x, c.y);
        EXPECT_EQ(out.hoveredLink, c.hovered ? 9 : 0) << c.x << "," << c.y;
        // Index 1 is the run 'go'. Index 0 is the empty run made by the tag at the start of the
        // page.
        EXPECT_EQ(out.texts[1].colour, c.hovered ? kMarkupHoverColour : kMarkupLinkColour);
    }
    // A plain run is never hovered.
    EXPECT_EQ(LayOut("plain", 200, 105, 55).hoveredLink, 0);
}

// --- Help manager -----------------------------------------------------------

class HelpManagerTest : public testing::Test {
protected:
    // The manager is built on first use because its constructor already looks for the index. A
    // test that needs an index calls WriteIndex before its first call here, or calls Reload
    // afterwards.
    HelpManager& Manager() {
        if (!manager_) {
            manager_ = std::make_unique<HelpManager>(folder_.str());
        }
        return *manager_;
    }
    void WriteIndex(const std::string& text) {
        testsupport::WriteFile(folder_ / "Assets/Languages/_ContextHelp_001.hindex", text);
    }

    // The order of these members matters. The capture exists before the manager is built, so it
    // sees what the constructor logs, and the manager is destroyed before the capture and the
    // folder.
    testsupport::TempDir folder_;
    testsupport::LogCapture log_;
    std::unique_ptr<HelpManager> manager_;
};

TEST_F(HelpManagerTest, IndexLinesAcceptedRefusedAndTheirCodes) {
    struct LineCase {
        std::string text;
        bool ok;
        std::map<std::int32_t, std::string> entries;
        std::vector<std::uint32_t> codes;
    };
    // The rows fix the line format. The text starts after the first bar, and later bars belong to
    // it. The line end, a tab, an unknown escape and a lone final backslash each become one space,
    // while \n becomes a line break and CRLF counts as one line end. Id 0 and a seven-digit id are
    // refused, and so is a three-letter text. "5|abcd" is refused without its line end, yet the
    // shorter tail "12|ab" is dropped without an error. A repeated id keeps the first text and
    // logs two codes, and entries read before a bad line stay.
    const std::vector<LineCase> cases = {
        {"-200|Use the mouse wheel to zoom.\n", true, {{-200, "Use the mouse wheel to zoom. "}}, {}},
        {"12|Line one\\nLine two\n", true, {{12, "Line one\nLine two "}}, {}},
        {"12|a\\qb\tc\\", true, {{12, "a b c "}}, {}},
        {"-3|crlf text\r\n", true, {{-3, "crlf text "}}, {}},
        {"1234567|Too long id\n", false, {}, {kLogHelpBadLine}},
        {"0|Zero entry\n", false, {}, {kLogHelpBadLine}},
        {"5|abcd\n", true, {{5, "abcd "}}, {}},
        {"5|abc\n", false, {}, {kLogHelpBadLine}},
        {"5|abcd", false, {}, {kLogHelpBadLine}},
        {"// comment\n12|ab", true, {}, {}},
        {"no bar in this line\n", false, {}, {kLogHelpBadLine}},
        {"7|first one\n7|second one\n", false, {{7, "first one "}}, {kLogHelpDuplicateId, kLogHelpBadLine}},
        {"8|a|b|c text\n", true, {{8, "a|b|c text "}}, {}},
    };
    for (const LineCase& c : cases) {
        HelpManager manager(folder_.str());
        // No index file exists in this test, so building the manager logs a code of its own.
        // Clearing after construction leaves just the codes of LoadText.
        log_.Clear();
        EXPECT_EQ(manager.LoadText(c.text), c.ok) << c.text;
        // The count together with the lookups below shows that the entries are exactly the
        // expected ones, with no extra id left behind by a refused line.
        EXPECT_EQ(manager.EntryCount(), c.entries.size()) << c.text;
        for (const auto& [id, text] : c.entries) {
            ASSERT_NE(manager.FindEntry(id), nullptr) << c.text;
            EXPECT_EQ(*manager.FindEntry(id), text);
        }
        std::vector<std::uint32_t> codes;
        for (const std::uint32_t code : log_.TakeCodes()) {
            // Messages logged with code 0 carry no code to compare, so they are left out of the
            // list.
            if (code != 0) {
                codes.push_back(code);
            }
        }
        EXPECT_EQ(codes, c.codes) << c.text;
    }
}

TEST_F(HelpManagerTest, MissingIndexLeavesItEmptyButUsable) {
    HelpManager& manager = Manager();
    EXPECT_EQ(log_.CountOf(kLogHelpIndexMissing), 1u);
    // Id 0 gives the fixed "no help" text, unlike an unknown non-zero id, which gets the message
    // that quotes the id and the support address.
    EXPECT_EQ(manager.GetHelpText(0), HelpManager::kNoHelpText);
    EXPECT_EQ(manager.GetItemTip(4), HelpManager::kNoHelpText);
    WriteIndex("-15|Start page\n");
    EXPECT_TRUE(manager.Reload());
    EXPECT_EQ(manager.GetHelpText(-15), "Start page ");
}

TEST_F(HelpManagerTest, MissingIdMessageNamesTheConfiguredSupportAddress) {
    WriteIndex("-15|Start page\n");
    testsupport::TempDir registry;
    core::SettingsStore settings(platform::Registry::InFolder(registry.path()));
    // The store is reached through a global pointer to this local object. It has to be set before
    // a manager is built, and cleared at the end of the test before the store is destroyed. The
    // checks in between are EXPECTs, so a failed one does not skip the clearing.
    core::SetTheSettings(&settings);
    {
        HelpManager manager(folder_.str());
        EXPECT_EQ(
            manager.GetHelpText(-77),
            "Could not load help text for help ID -77. Please contact support at support@example.invalid "
            "quoting the help ID that could not be found. Thank-you!");
    }
    settings.WriteString("SupportEmailAddress", "help@realm.example");
    {
        // A new manager is built after the setting is written, so the test does not depend on
        // whether the address is read at construction or at each call.
        HelpManager manager(folder_.str());
        const std::string text = manager.GetHelpText(31);
        EXPECT_NE(text.find("help ID 31. Please contact support at help@realm.example quoting"),
                  std::string::npos);
        // An address of 300 characters makes the message too long, and it is then cut to exactly
        // kMessageLimit.
        manager.SetSupportAddress(std::string(300, 'x'));
        EXPECT_EQ(manager.GetHelpText(31).size(), HelpManager::kMessageLimit);
    }
    core::SetTheSettings(nullptr);
}

// A class table of a few classes, as the class file will give them.
class FakeClassTable final : public HelpClassTable {
public:
    // The keys and slots are bare numbers here. What each one feeds shows in the texts the tests
    // expect, such as the int at key 11, which comes back as the mesh index.
    struct Class {
        std::string name;
        std::int32_t category = 0;
        std::map<std::int32_t, std::int32_t> ints;
        std::map<std::int32_t, float> floats;
        std::map<std::int32_t, float> slots;
    };
    std::map<std::int32_t, Class> classes;

    // An unknown id gives category -1, and GetClassName gives a placeholder name. DescribeItem has
    // to cope with that pair, as the test with id 1234 shows.
    std::int32_t GetClassCategory(std::int32_t id) const override {
        return classes.count(id) ? classes.at(id).category : -1;
    }
    std::string GetClassName(std::int32_t id) const override {
        return classes.count(id) ? classes.at(id).name : "Unknown object";
    }
    bool GetIntProperty(std::int32_t id, std::int32_t key, std::int32_t& value) const override {
        return Find(id, &Class::ints, key, value);
    }
    bool GetFloatProperty(std::int32_t id, std::int32_t key, float& value) const override {
        return Find(id, &Class::floats, key, value);
    }
    bool GetSlotValue(std::int32_t id, std::int32_t slot, float& value) const override {
        return Find(id, &Class::slots, slot, value);
    }

private:
    // One lookup serves all three property maps: the member pointer picks the map, and its type
    // lets the same code return ints or floats. On a missing class or key it returns false and
    // leaves value untouched, so a property that is absent can be told from one that is 0.
    template <typename Map, typename T>
    bool Find(std::int32_t id, Map Class::*member, std::int32_t key, T& value) const {
        const auto found = classes.find(id);
        if (found == classes.end() || !((found->second).*member).count(key)) {
            return false;
        }
        value = ((found->second).*member).at(key);
        return true;
    }
};

// Each band has a single threshold, so the expected word follows from the number: 50 gives "light"
// and 500 "heavy". ResourceName answers "coal" for index 2 alone, which shows that the class's own
// fuel index was passed on.
class FakeSession final : public HelpSessionValues {
public:
    std::string SizeText(float value) const override { return value < 80 ? "light" : "heavy"; }
    std::string RangeText(float value) const override { return value < 0.008f ? "clumsy" : "nimble"; }
    std::string LevelText(std::int32_t level) const override { return "level" + std::to_string(level); }
    std::int32_t GameSpeed() const override { return speed; }
    std::string ResourceName(std::int32_t index) const override { return index == 2 ? "coal" : "other"; }
    std::int32_t speed = 0;
};

class HelpDescriptionTest : public HelpManagerTest {
protected:
    HelpDescriptionTest() {
        // The buggy has every property a vehicle line needs. Key 10 gives the armour band, 26 the
        // fuel's resource index, 27 the fuel use and 38 the mining rate, while slot 2 holds 900 of
        // fuel. The other classes leave out properties, so the tests can see their lines
        // disappear.
        table_.classes[20] = {"buggy",
                              1,
                              {{11, 7}, {26, 2}},
                              {{10, 50.0f}, {6, 0.02f}, {5, 0.5f}, {27, 0.25f}, {38, 10.0f}},
                              {{2, 900.0f}}};
        table_.classes[50] = {"headquarters", 2, {{37, 3}}, {{10, 500.0f}}, {}};
        table_.classes[51] = {"bare hut", 2, {}, {}, {}};
        table_.classes[23] = {"gunboat", 3, {}, {{38, 1.0f}}, {}};
        table_.classes[99] = {"odd", 9, {}, {{38, 1.0f}}, {}};
        // The index has to be written before Manager() is called, since that call builds the
        // manager and reads the file. The class table is left unset so that tests can also check
        // the manager without one.
        WriteIndex("20|<h2>Buggy</h> Quick. Unit List \n50|Base text\n-15|Start\n");
        Manager().SetSessionValues(&session_);
    }

    FakeClassTable table_;
    FakeSession session_;
};

TEST_F(HelpDescriptionTest, PositiveIdWithoutClassTableShowsTheEntryAlone) {
    EXPECT_EQ(Manager().GetHelpText(50), "Base text ");
    EXPECT_EQ(Manager().GetItemMeshIndex(20), -1);
    Manager().SetClassTable(&table_);
    // With a table the generated description comes first and the index entry follows it. The
    // name's first letter is raised to a capital, and key 37 with value 3 becomes "level3".
    EXPECT_EQ(Manager().GetHelpText(50),
              "Headquarters (Building)\n\nArmour: heavy\nBuilding's footprint: level3\n\nBase text ");
    EXPECT_EQ(Manager().GetItemMeshIndex(20), 7);
    // -1 stands both for "no class table", as above, and for a class without the mesh property, as
    // here.
    EXPECT_EQ(Manager().GetItemMeshIndex(50), -1);
    EXPECT_EQ(Manager().GetItemCategory(50), 2);
}

TEST_F(HelpDescriptionTest, EveryCategoryWithBandTextsRangeTimesAndMiningRates) {
    Manager().SetClassTable(&table_);
    // Fuel: 900 / 0.25 = 3600 s; range 0.5 x 50 x 3600 x 0.01 = 900 km.
    EXPECT_EQ(Manager().DescribeItem(20),
              "Buggy (Vehicle)\n\nArmour: light\nManeuverability: nimble\nMaximum speed: 900 km/h\n"
              "Maximum range: 900.0 km (fuel is coal)\nMaximum range in: 1h:00m.00s\n"
              "Mining rate: 0.60 tons/hour, 14.40 tons/day\n\n");
    EXPECT_EQ(Manager().DescribeItem(51), "Bare hut (Building)\n\n\n");
    EXPECT_EQ(Manager().DescribeItem(23),
              "Gunboat (Weapon)\n\nMining rate: 0.06 tons/hour, 1.44 tons/day\n\n");
    // Category 9 has no label, so the name is followed by a bare space, and the mining rate is not
    // printed although the class has key 38. An unknown class has the same layout.
    EXPECT_EQ(Manager().DescribeItem(99), "Odd \n\n");
    EXPECT_EQ(Manager().DescribeItem(1234), "Unknown object \n\n");
    // The rate doubles with each speed step from 0 to 3: 0.06 x 8 = 0.48 tons an hour, or 11.52 a
    // day. A speed of 4 is outside the table and falls back to the rate of speed 0.
    const std::pair<std::int32_t, const char*> speeds[] = {{0, "0.06 tons/hour, 1.44"},
                                                           {1, "0.12 tons/hour, 2.88"},
                                                           {2, "0.24 tons/hour, 5.76"},
                                                           {3, "0.48 tons/hour, 11.52"},
                                                           {4, "0.06 tons/hour, 1.44"}};
    for (const auto& [speed, text] : speeds) {
        // The manager keeps a pointer to the session and reads the speed at each call, so changing
        // the field is enough.
        session_.speed = speed;
        EXPECT_NE(Manager().DescribeItem(23).find(text), std::string::npos) << speed;
    }
    for (const auto& [category, label] : std::map<std::int32_t, std::string>{
             {4, "(Ancient Vurizu Relic)"}, {5, "(Neutral or nature object)"}, {6, "(Component)"}}) {
        table_.classes[70] = {"thing", category, {}, {}, {}};
        EXPECT_EQ(Manager().DescribeItem(70), "Thing " + label + "\n\n\n");
    }
    // A fuel use so small that the time does not fit an integer leaves the time out.
    table_.classes[20].floats[27] = 1e-30f;
    // 900 / 1e-30 is about 9e32 seconds, far beyond an int, so the line has to be left out before
    // any conversion.
    EXPECT_EQ(Manager().DescribeItem(20).find("Maximum range in"), std::string::npos);
}

TEST_F(HelpDescriptionTest, TipsDropMarkUpAndTheUnitListWord) {
    EXPECT_EQ(Manager().GetItemTip(20), HelpManager::kNoHelpText);  // no table yet
    Manager().SetClassTable(&table_);
    // The name and a colon come first, then the entry's plain text. The heading tags, the words
    // "Unit List" and the spaces at the end are gone.
    EXPECT_EQ(Manager().GetItemTip(20), "Buggy: Buggy Quick.");
    EXPECT_EQ(Manager().GetItemTip(0), HelpManager::kNoHelpText);
    // This id has an entry but is negative, so it is a page and not a class, and gets no tip.
    EXPECT_EQ(Manager().GetItemTip(-15), HelpManager::kNoHelpText);
    EXPECT_EQ(Manager().GetItemTip(21), HelpManager::kNoHelpText);
}

TEST_F(HelpManagerTest, PicturePathsOnlyForFilesThatOpen) {
    testsupport::WriteFile(folder_ / "Help/Illustrations/-15_thumb.png", "png");
    testsupport::WriteFile(folder_ / "Help/Illustrations/42.PNG", "png");
    HelpManager& manager = Manager();
    EXPECT_EQ(manager.GetThumbnailPath(-15), folder_.str() + "\\Help\\Illustrations\\-15_thumb.png");
    // The two lookups are separate: a thumbnail alone does not give an illustration, and the last
    // check shows the reverse.
    EXPECT_FALSE(manager.GetIllustrationPath(-15));
    // The file was written as 42.PNG but is expected back as 42.png, so this check relies on the
    // open ignoring letter case.
    EXPECT_EQ(manager.GetIllustrationPath(42), folder_.str() + "\\Help\\Illustrations\\42.png");
    EXPECT_FALSE(manager.GetThumbnailPath(42));
}

}  // namespace
}  // namespace client

namespace client {
namespace {

TEST(ShippedHelpTest, TheEnglishIndexLoadsWithoutErrorsAndItsPagesParse) {
    testsupport::LogCapture log;
    HelpManager manager(testsupport::SourceDir().string());
    // The constructor has already read the index once. Since a repeated id is refused, this second
    // read can succeed only if the old entries are dropped first.
    EXPECT_TRUE(manager.Reload());
    for (const std::int32_t page :
         {-15, -6, -17, -18, -50, -51, -52, -53, -54, -55, -56, -57, -58, -200, -201, -202, -203, -204}) {
        // HasEntry has to be checked first: for a missing id GetHelpText returns a plain message,
        // which would parse without an error and hide the gap.
        ASSERT_TRUE(manager.HasEntry(page)) << page;
        EXPECT_TRUE(
            ParseMarkup<char>(manager.GetHelpText(page), MarkupDialect::kHelp, kMarkupDefaultColour).ok)
            << page;
    }
    for (const std::int32_t classId : {20, 21, 23, 24, 27, 50, 51, 54, 55, 56, 60, 80}) {
        EXPECT_TRUE(manager.HasEntry(classId)) << classId;
    }
    EXPECT_EQ(log.CountOf(kLogHelpBadLine), 0u);
}

// Every page the client opens by its id is in the shipped index, and every
// link of every shipped page leads to a page that is there.
TEST(ShippedHelpTest, EveryPageTheClientOpensAndEveryLinkedPageIsShipped) {
    testsupport::LogCapture log;
    HelpManager manager(testsupport::SourceDir().string());
    ASSERT_TRUE(manager.Reload());
    for (const std::int32_t page : helppage::kOpenedPages) {
        ASSERT_TRUE(manager.HasEntry(page)) << "no help page " << page;
        EXPECT_TRUE(
            ParseMarkup<char>(manager.GetHelpText(page), MarkupDialect::kHelp, kMarkupDefaultColour).ok)
            << page;
    }
    // The raw file is read as well because its lines supply the ids to walk through. The texts
    // themselves are taken from the manager, with escapes already resolved.
    const std::string index =
        testsupport::ReadFile(testsupport::SourceDir() / "assets/Languages/_ContextHelp_001.hindex");
    std::size_t pages = 0;
    std::size_t at = 0;
    while (at < index.size()) {
        std::size_t end = index.find('\n', at);
        end = end == std::string::npos ? index.size() : end;
        const std::string line = index.substr(at, end - at);
        // The position moves on before the skip below, so a skipped line cannot stall the loop.
        // For a last line without a line end it becomes one past the size, which ends the loop.
        at = end + 1;
        const std::size_t bar = line.find('|');
        if (line.rfind("//", 0) == 0 || bar == std::string::npos) {
            continue;
        }
        const std::int32_t id = std::stoi(line.substr(0, bar));
        const std::string* text = manager.FindEntry(id);
        ASSERT_NE(text, nullptr) << id;
        ++pages;
        for (const auto& piece :
             ParseMarkup<char>(*text, MarkupDialect::kHelp, kMarkupDefaultColour).pieces) {
            // Link 0 marks a piece that leads nowhere, such as ordinary text, so there is no page
            // to look for.
            if (piece.link != 0) {
                EXPECT_TRUE(manager.HasEntry(piece.link)) << "page " << id << " links to " << piece.link;
            }
        }
    }
    // Equal counts show that each line with an id became its own entry and that the manager holds
    // none that this scan missed.
    EXPECT_EQ(pages, manager.EntryCount());
}

}  // namespace
}  // namespace client
