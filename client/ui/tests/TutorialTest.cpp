// The tutorial file reader and the interactive tutorial window on the
// recording renderer, with a manual clock and a seeded generator.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/ui/BubbleHelp.h"
#include "client/ui/Button.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/HelpManager.h"
#include "client/ui/Image.h"
#include "client/ui/InteractiveTutorial.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/UiTestSupport.h"
#include "platform/base/RandomGenerator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// UTF-16LE bytes of a text, with the byte-order mark unless told otherwise.
std::string Utf16(std::u16string_view text, bool mark = true) {
    std::string bytes;
    // Leaving out the mark gives a file that the reader refuses.
    if (mark) {
        bytes += "\xff\xfe";
    }
    for (const char16_t c : text) {
        // The low byte goes first, to match the FF FE mark.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

constexpr const char* kPictures = "Pictures";

// What one read gave: the reader's return value, the records it filled in and the log codes in
// order. The pictures are already released, so tests that look at loading call the reader
// themselves.
struct ReadResult {
    std::int32_t pages = 0;
    std::vector<TutorialPage> pageList;
    std::vector<TutorialPopup> popups;
    std::vector<std::uint32_t> codes;
};

class TutorialFileTest : public uitest::UiTest {
protected:
    ReadResult Read(const std::string& bytes) {
        ReadResult result;
        // Drops codes left from an earlier read, since a test may call this several times.
        log_.Clear();
        result.pages = TutorialFileReader(kPictures).Read(bytes, result.pageList, result.popups);
        for (const std::uint32_t code : log_.TakeCodes()) {
            // Entries with code 0 are skipped so that the lists compared hold just the coded
            // messages.
            if (code != 0) {
                result.codes.push_back(code);
            }
        }
        // The lists outlive this call, so the textures are given back here rather than by each
        // test.
        TutorialFileReader::ReleaseTextures(result.pageList, result.popups);
        return result;
    }

    testsupport::LogCapture log_;
};

TEST_F(TutorialFileTest, PagesKeysFontsAndColours) {
    const ReadResult r = Read(Utf16(
        u"// a comment\r\n"
        u"#PageContent page:3 title:\"First\" navtext:\"1/2\" textcolour:0x80ffffff backgroundcolour:255 "
        u"ansifont:\"medium\" unicodefont:\"large\" graphic:\"pic.png\" x_offset:010 y_offset:-4\r\n"
        u"Line <a href=5>one</a>\r\n"
        u"// note\r\n"
        u"\tTabbed\r\n"
        u"#ENDPAGE\r\n"
        u"#pagecontent page:9\r\n"
        u"Last line without end"));
    // The second page has no end line and is still counted, because the end of the file closes it.
    EXPECT_EQ(r.pages, 2);
    EXPECT_TRUE(r.codes.empty());
    ASSERT_EQ(r.pageList.size(), 2u);
    const TutorialPage& first = r.pageList[0];
    EXPECT_EQ(first.number, 3);
    EXPECT_EQ(first.title, u"First");
    EXPECT_EQ(first.navigationText, u"1/2");
    // The 0x prefix is read as hexadecimal and plain digits as decimal. A leading zero means
    // octal, which is why x_offset:010 gives 8 below.
    EXPECT_EQ(first.textColour, 0x80FFFFFFu);
    EXPECT_EQ(first.backgroundColour, 255u);
    EXPECT_EQ(first.ansiFont, 1);
    EXPECT_EQ(first.unicodeFont, 7);
    EXPECT_EQ(first.graphicX, 8);
    EXPECT_EQ(first.graphicY, -4);
    // Inside a page a comment line leaves an empty line behind, a tab becomes a blank, and each
    // line ends in a bare line feed whatever the file used.
    EXPECT_EQ(first.text, u"Line <a href=5>one</a>\n\n Tabbed\n");
    const TutorialPage& second = r.pageList[1];
    // The second page gave only its number, so the checks from here on show the defaults for the
    // missing keys.
    EXPECT_EQ(second.title, u"<un-titled page>");
    EXPECT_EQ(second.navigationText, u"<not specified>");
    EXPECT_EQ(second.textColour, 0xFF00C6FFu);
    EXPECT_EQ(second.unicodeFont, 4);
    EXPECT_EQ(second.ansiFont, 0);
    EXPECT_TRUE(second.graphic.IsNone());
    EXPECT_EQ(second.text, u"Last line without end\n");
}

TEST_F(TutorialFileTest, PopupsOfEveryKindAndTheirRefusals) {
    const ReadResult r =
        Read(Utf16(u"#popup id:5 literaltext:\"Hello there\"\n"
                   u"#popup id:5 literaltext:\"Again\"\n"
                   u"#popup id:6 textfromclass:42\n"
                   u"#popup id:7 popupimage:\"miner.png\" width:100 height:60 x_offset:0x10\n"
                   u"#popup id:8 popupimage:\"huge.png\" width:99999 height:-3\n"
                   u"#popup width:10 id:9 popupimage:\"a.png\"\n"
                   u"#popup id:10\n"
                   u"#popup\n"));
    EXPECT_EQ(r.pages, 0);
    // The three refusals are the popup with a width before its id, the one with an id but no
    // content, and the one with nothing at all.
    EXPECT_EQ(r.codes, (std::vector<std::uint32_t>{kLogTutorialPopupRefused, kLogTutorialPopupRefused,
                                                   kLogTutorialPopupRefused}));
    ASSERT_EQ(r.popups.size(), 5u);
    EXPECT_EQ(r.popups[0].text, u"Hello there");
    EXPECT_EQ(r.popups[1].text, u"Again");  // the same id twice: both kept, in order
    EXPECT_EQ(r.popups[2].kind, TutorialPopup::kClassText);
    EXPECT_EQ(r.popups[2].classId, 42);
    // A class popup carries a fixed placeholder at this stage. Its real text is looked up when the
    // link is hovered.
    EXPECT_EQ(r.popups[2].text, u"<class_POPUP>");
    EXPECT_EQ(r.popups[3].kind, TutorialPopup::kPicture);
    EXPECT_EQ(r.popups[3].width, 100);
    EXPECT_EQ(r.popups[3].height, 60);
    // 0x10 is hexadecimal, so 16. The y offset was not given and stays 0.
    EXPECT_EQ(r.popups[3].x, 16);
    EXPECT_EQ(r.popups[3].y, 0);
    EXPECT_EQ(r.popups[4].width, 1024);  // kept to a size a bubble can show
    EXPECT_EQ(r.popups[4].height, 1);
}

TEST_F(TutorialFileTest, RefusedLinesAndTheirCodes) {
    struct FileCase {
        std::string bytes;
        std::int32_t pages;
        std::vector<std::uint32_t> codes;
    };
    // An empty file and one without the byte-order mark are refused as files, while a mark with
    // nothing after it is accepted silently. A page number too large for 32 bits refuses the page.
    // The #end line stops the reading, so the page after it is not counted. Font words are
    // case-sensitive, so "Medium" is reported, but the page is kept. The 800 characters are read
    // as 767 and 33, which gives two bad lines.
    const std::vector<FileCase> cases = {
        {"", 0, {kLogTutorialFile}},
        {Utf16(u"#pagecontent page:1\nText\n#endpage\n", false), 0, {kLogTutorialFile}},
        {Utf16(u""), 0, {}},
        // "page" inside the title comes first: the page is refused and its
        // content lines are read as ordinary lines.
        {Utf16(u"#pagecontent title:\"A page\" page:1\nText\n#endpage\n"),
         0,
         {kLogTutorialPageRefused, kLogTutorialBadLine, kLogTutorialBadLine}},
        {Utf16(u"#pagecontent page:99999999999\n"), 0, {kLogTutorialPageRefused}},
        {Utf16(u"#pagecontent\n"), 0, {kLogTutorialPageRefused}},
        {Utf16(u"#chapter one\n#pagecontent page:1\n#endpage\n#end\n#pagecontent page:2\n"),
         1,
         {kLogTutorialBadLine}},
        {Utf16(u"#pagecontent page:1 ansifont:\"Medium\" unicodefont:\"huge\"\n"),
         1,
         {kLogTutorialFontWord, kLogTutorialFontWord}},
        // A line longer than 767 characters is read as two.
        {Utf16(std::u16string(800, u'x') + u"\n"), 0, {kLogTutorialBadLine, kLogTutorialBadLine}},
        // An odd last byte is ignored.
        {Utf16(u"#pagecontent page:1\n") + "\x41", 1, {}},
    };
    for (const FileCase& c : cases) {
        const ReadResult r = Read(c.bytes);
        // The byte count is printed on failure to tell which case it was, as the cases have no
        // names.
        EXPECT_EQ(r.pages, c.pages) << c.bytes.size();
        EXPECT_EQ(r.codes, c.codes) << c.bytes.size();
    }
    const ReadResult fonts = Read(Utf16(u"#pagecontent page:1 ansifont:\"Medium\" unicodefont:\"huge\"\n"));
    // An unknown font word falls back to the same fonts as a missing key.
    EXPECT_EQ(fonts.pageList[0].ansiFont, 0);
    EXPECT_EQ(fonts.pageList[0].unicodeFont, 4);
}

TEST_F(TutorialFileTest, PictureNamesMustBePlainFileNamesInThePictureFolder) {
    // Marks a well-formed name whose picture cannot be loaded, to set it apart from names refused
    // for their form.
    renderer.SetMissing("Pictures\\gone.png");
    struct PictureCase {
        const char16_t* name;
        bool loaded;
    };
    for (const PictureCase c : {PictureCase{u"pic.png", true}, PictureCase{u"gone.png", false},
                                PictureCase{u"../secret.png", false}, PictureCase{u"sub\\pic.png", false},
                                PictureCase{u"/etc/pic.png", false}, PictureCase{u"c:pic.png", false},
                                PictureCase{u"..", false}, PictureCase{u"", false}}) {
        std::vector<TutorialPage> pages;
        std::vector<TutorialPopup> popups;
        log_.Clear();
        // The same name is used by a page and a popup, so each case tests both. That is why the
        // counts below are 2: two log entries for a refused name and two users of a loaded
        // picture.
        const std::u16string file = std::u16string(u"#pagecontent page:1 graphic:\"") + c.name +
                                    u"\"\n#endpage\n#popup id:1 popupimage:\"" + c.name + u"\"\n";
        EXPECT_EQ(TutorialFileReader(kPictures).Read(Utf16(file), pages, popups), 1);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(popups.size(), 1u) << NarrowWide(c.name, '?');  // the records are kept either way
        EXPECT_EQ(!pages[0].graphic.IsNone(), c.loaded) << NarrowWide(c.name, '?');
        EXPECT_EQ(!popups[0].picture.IsNone(), c.loaded);
        EXPECT_EQ(log_.CountOf(kLogTutorialPicture), c.loaded ? 0u : 2u);
        if (c.loaded) {
            EXPECT_EQ(renderer.Users("Pictures\\pic.png"), 2);
        }
        TutorialFileReader::ReleaseTextures(pages, popups);
        // Both users must be given back before the count returns to 0, so a single missed release
        // would show here.
        EXPECT_EQ(renderer.LoadedCount(), 0);
    }
}

TEST_F(TutorialFileTest, TheShippedEnglishTutorialReadsCleanly) {
    const std::string bytes =
        testsupport::ReadFile(testsupport::SourceDir() / "assets/Languages/_InteractiveTutorial_001.wtxt");
    const ReadResult r = Read(bytes);
    EXPECT_GE(r.pages, 3);
    EXPECT_TRUE(r.codes.empty());
    // A set drops repeats, so a size of 3 means that literal, class and picture popups each occur
    // in the shipped file.
    std::set<TutorialPopup::Kind> kinds;
    for (const TutorialPopup& popup : r.popups) {
        kinds.insert(popup.kind);
    }
    EXPECT_EQ(kinds.size(), 3u);
    for (const TutorialPage& page : r.pageList) {
        // Each page's markup is parsed here because the reader stores the text without checking
        // it, as the broken page 2 in the window tests shows.
        MarkupTokens tokens;
        EXPECT_TRUE(ParseTutorialText(page.text, 0, page.textColour, tokens)) << NarrowWide(page.title, '?');
    }
}

// --- The tutorial window -----------------------------------------------------

class OneTip final : public HelpClassTable {
public:
    // Answers the same for any class id: category 1, the name "miner", and no property or slot
    // values. The help text therefore comes from the entry and the name alone.
    std::int32_t GetClassCategory(std::int32_t) const override { return 1; }
    std::string GetClassName(std::int32_t) const override { return "miner"; }
    bool GetIntProperty(std::int32_t, std::int32_t, std::int32_t&) const override { return false; }
    bool GetFloatProperty(std::int32_t, std::int32_t, float&) const override { return false; }
    bool GetSlotValue(std::int32_t, std::int32_t, float&) const override { return false; }
};

class TutorialWindowTest : public uitest::UiTest {
protected:
    // The help manager is built from the folder's path, so folder_ must stay declared before
    // help_.
    TutorialWindowTest() : help_(folder_.str()) {
        help_.AddEntry(42, "<h2>Miner</h> Digs ore. Unit List");
        help_.SetClassTable(&classes_);
    }
    ~TutorialWindowTest() override {
        if (tutorial_) {
            // The manager was given a plain pointer, while tutorial_ is destroyed only after this
            // body. It has to be taken out first, or the manager would keep a pointer to a dead
            // window.
            manager->RemoveChild(tutorial_.get());
        }
    }

    void Make(std::u16string_view file) {
        // The tutorial looks for this name in the Languages folder, so the file has to be written
        // before the window is constructed.
        testsupport::WriteFile(folder_ / "Languages/_InteractiveTutorial_001.wtxt", Utf16(file));
        tutorial_ =
            std::make_unique<InteractiveTutorial>(folder_.str() + "\\Languages", kPictures, &bubble_, &help_);
        // A tutorial that is not ready stays out of the manager, and tests can still ask it for
        // its state. The position and size set here are what the quit dialog's place is worked out
        // from.
        if (tutorial_->IsReady()) {
            manager->AddChild(tutorial_.get());
            tutorial_->SetOffset(200, 100);
            tutorial_->SetSize(400, 320);
        }
    }
    // Returns the first drawn text that matches exactly. If there is none the test is marked as
    // failed but goes on with an empty call.
    RecordingUiRenderer::Call TextCall(const std::u16string& text) {
        for (const auto& call : renderer.Texts()) {
            if (call.text == text) {
                return call;
            }
        }
        ADD_FAILURE() << "no text " << NarrowWide(text, '?');
        return {};
    }
    // Rests the pointer on a drawn word for one frame and one tick.
    void Hover(const std::u16string& word) {
        // The word's place is known only once it has been drawn, so a draw comes before the
        // pointer moves. It goes 2 pixels inside the word, and the second draw lets the window see
        // it there before the hover tick.
        Draw();
        const auto call = TextCall(word);
        Frame(call.x0 + 2, call.y0 + 2);
        Draw();
        tutorial_->UpdateHoverHelp();
    }

    testsupport::TempDir folder_;
    OneTip classes_;
    HelpManager help_;
    BubbleHelp bubble_;
    std::unique_ptr<InteractiveTutorial> tutorial_;
};

// Page 1 links to ids 5, 6 and 7, which have popups, to 9, which has none, and to 0. Id 5 has two
// popups to show their order. Page 2 leaves a bold tag open to cause a parse error, and page 3 has
// a Cyrillic letter to force the Unicode font.
constexpr const char16_t* kThreePages =
    u"#pagecontent page:1 title:\"One\" navtext:\"Page 1\"\n"
    u"See <a href=5>five</a> <a href=6>six</a> <a href=7>seven</a> <a href=9>nine</a> <a href=0>zero</a>\n"
    u"#endpage\n"
    u"#pagecontent page:2 title:\"Two\" navtext:\"Page 2\" graphic:\"pic.png\" x_offset:5\n"
    u"Second <b>is broken\n"
    u"#endpage\n"
    u"#pagecontent page:3 title:\"Three\" navtext:\"Page 3\"\nThird \u0416\n#endpage\n"
    u"#popup id:5 literaltext:\"first\"\n"
    u"#popup id:5 literaltext:\"second\"\n"
    u"#popup id:6 textfromclass:42\n"
    u"#popup id:7 popupimage:\"pic.png\" width:100 height:60\n";

TEST_F(TutorialWindowTest, AFileWithoutPagesGivesNoTutorial) {
    // Popups alone are not enough: without a page the tutorial is not ready, and Start refuses to
    // show it.
    Make(u"#popup id:1 literaltext:\"lonely\"\n");
    EXPECT_FALSE(tutorial_->IsReady());
    EXPECT_FALSE(tutorial_->Start());
    // The file is good this time, so the missing button picture is the one thing that keeps the
    // tutorial from being ready.
    renderer.SetMissing("assets\\textures\\ui_factory.png");
    Make(kThreePages);
    EXPECT_FALSE(tutorial_->IsReady());  // a page button could not be made
}

TEST_F(TutorialWindowTest, PageButtonsCaptionsTitlesAndFonts) {
    testsupport::LogCapture log;
    Make(kThreePages);
    ASSERT_TRUE(tutorial_->IsReady());
    // The window is made hidden and appears only with Start.
    EXPECT_FALSE(tutorial_->IsVisible());
    ASSERT_TRUE(tutorial_->Start());
    EXPECT_TRUE(tutorial_->IsVisible());
    struct PageCase {
        std::int32_t page;
        bool previous;
        bool next;
        const char16_t* title;
        const char16_t* caption;
    };
    const PageCase pages[] = {{0, false, true, u"One", u"Page 1"},
                              {1, true, true, u"Two", u"Page 2"},
                              {2, true, false, u"Three", u"Page 3"}};
    for (const PageCase& c : pages) {
        EXPECT_EQ(tutorial_->GetCurrentPage(), c.page);
        EXPECT_EQ(tutorial_->GetPreviousButton()->IsVisible(), c.previous);
        EXPECT_EQ(tutorial_->GetNextButton()->IsVisible(), c.next);
        EXPECT_EQ(tutorial_->GetTitle()->GetText(), c.title);
        EXPECT_EQ(tutorial_->GetCaption()->GetText(), c.caption);
        // Each pass checks a page and then moves on. The third click comes on the last page, where
        // Next is hidden, and must leave the index at 2.
        tutorial_->OnButtonClicked(tutorial_->GetNextButton());
    }
    EXPECT_EQ(tutorial_->GetCurrentPage(), 2);  // not beyond the last
    // The last page has a character above 255: the Unicode font.
    ASSERT_FALSE(tutorial_->GetTokens().empty());
    // The cast relies on the page starting with a text token, as page 3 does with "Third".
    EXPECT_EQ(static_cast<MarkupText&>(*tutorial_->GetTokens()[0]).GetFont(), 4);
    tutorial_->OnButtonClicked(tutorial_->GetPreviousButton());
    // Page 2's text has a mark-up error (7424) and a picture.
    EXPECT_EQ(log.CountOf(kLogMarkupParseError), 2u);  // shown twice
    EXPECT_TRUE(tutorial_->GetPanel()->GetPicture().IsVisible());
    // The page's x_offset:5 moves where the picture is read from, not where the panel stands.
    EXPECT_EQ(tutorial_->GetPanel()->GetPicture().GetSourceX(), 5);
    tutorial_->OnButtonClicked(tutorial_->GetPreviousButton());
    // The first click goes from index 1 to 0, and this one must stay at 0 instead of going below
    // it.
    tutorial_->OnButtonClicked(tutorial_->GetPreviousButton());
    EXPECT_EQ(tutorial_->GetCurrentPage(), 0);
    // Page 1 has no picture, so the one left from page 2 has to be hidden again.
    EXPECT_FALSE(tutorial_->GetPanel()->GetPicture().IsVisible());
}

TEST_F(TutorialWindowTest, HoveringALinkShowsItsPopupsWithoutAClick) {
    Make(kThreePages);
    ASSERT_TRUE(tutorial_->Start());
    Hover(u"five");
    ASSERT_NE(bubble_.GetWindow(), nullptr);
    EXPECT_TRUE(bubble_.GetWindow()->IsVisible());
    EXPECT_EQ(bubble_.GetWindow()->GetText().GetText(), u"second");  // both shown, the later one last
    EXPECT_EQ(bubble_.GetWindow()->GetOffsetX(), manager->GetMouseX() + 4);

    Hover(u"six");
    // The tip starts with the class name and a colon. The entry's text follows with its tags
    // removed and the closing "Unit List" cut off.
    EXPECT_EQ(bubble_.GetWindow()->GetText().GetText(), u"Miner: Miner Digs ore.");

    Hover(u"seven");
    EXPECT_TRUE(bubble_.GetWindow()->GetPicture().IsVisible());
    // The bubble is 40 pixels wider than the popup's picture width of 100.
    EXPECT_EQ(bubble_.GetWindow()->GetWidth(), 140);

    // No popup for 9, and id 0 is no link: nothing new is shown.
    bubble_.Hide();
    Hover(u"nine");
    EXPECT_FALSE(bubble_.GetWindow()->IsVisible());
    Hover(u"zero");
    EXPECT_FALSE(bubble_.GetWindow()->IsVisible());
    // -1 stands for no hovered popup, which is also the result for a link with id 0.
    EXPECT_EQ(tutorial_->GetHoveredPopup(), -1);
}

TEST_F(TutorialWindowTest, OnlyTheQuitDialogsYesClosesTheTutorial) {
    Make(kThreePages);
    ASSERT_TRUE(tutorial_->Start());
    ConfirmDialog& dialog = *tutorial_->GetQuitDialog();
    EXPECT_FALSE(dialog.IsVisible());
    // Asking to close just opens the dialog, and the tutorial stays visible behind it.
    tutorial_->OnWindowCloseRequested(tutorial_.get());
    EXPECT_TRUE(dialog.IsVisible());
    // The dialog goes 14 pixels left of the window's right edge, at 200 + 400 - 14 = 586, unless
    // it would then run past the 1024 wide screen.
    EXPECT_EQ(dialog.GetOffsetX(), std::min(200 + 400 - 14, 1024 - dialog.GetWidth()));
    dialog.OnButtonClicked(dialog.GetNoButton());
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(tutorial_->IsVisible());
    tutorial_->OnWindowCloseRequested(tutorial_.get());
    // Yes is handed to the tutorial's own handler, which hides both windows, while No above went
    // to the dialog's.
    tutorial_->OnButtonClicked(dialog.GetYesButton());
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_FALSE(tutorial_->IsVisible());
    // Closing does not use the tutorial up: it can be started again and opens at its first page.
    EXPECT_TRUE(tutorial_->Start());
    EXPECT_EQ(tutorial_->GetCurrentPage(), 0);
}

TEST_F(TutorialWindowTest, HelperBlinksInSeededRunsFromItsFirstDraw) {
    // A fixed seed makes the random run lengths and pauses the same on each run of the test.
    platform::SeedRand(7);
    testsupport::LogCapture log;
    TutorialHelperSprite helper(kPictures);
    EXPECT_EQ(log.CountOf(kLogHelperSheetMissing), 0u);
    manager->AddChild(&helper);
    // Before any draw the helper shows its first cell and has not begun to blink.
    EXPECT_EQ(helper.VisibleCell(), 0);
    Draw();
    EXPECT_TRUE(helper.IsBlinking());  // the first run starts at the first draw
    for (int run = 0; run < 5; ++run) {
        std::int32_t cells = 0;
        std::int32_t frames = 0;
        while (helper.IsBlinking()) {
            // Time moves in steps of 41 ms with a draw after each, because the state is read after
            // drawing.
            Advance(41);
            Draw();
            ++frames;
            // Counts the steps after which the run is still going. The step that ends it is left
            // out of cells but is included in frames.
            cells += helper.IsBlinking() ? 1 : 0;
            // Stops the test if a run never ends, as the loop would otherwise not finish.
            ASSERT_LT(frames, 20);
        }
        EXPECT_GE(cells, 2);
        EXPECT_LE(cells, 8);
        EXPECT_EQ(helper.VisibleCell(), 0);  // the run ends on the first cell
        // Read while the helper rests, when the next start has already been chosen.
        const double wait = helper.GetNextBlinkTime();
        std::int32_t waited = 0;
        while (!helper.IsBlinking()) {
            Advance(10);
            Draw();
            waited += 10;
            ASSERT_LT(waited, 4000);
        }
        // The pause is measured in steps of 10 ms, so the count can be up to one step more than
        // the real pause.
        EXPECT_GE(waited, 300);
        EXPECT_LE(waited, 2910);
        EXPECT_GT(wait, 0.0);
    }
    // The helper is a local object, so it must leave the manager before it goes out of scope.
    manager->RemoveChild(&helper);

    // Set after the first helper was made, so only the second one misses its sheet. The gap is
    // logged once, at construction, without any drawing.
    renderer.SetMissing("Pictures\\friendly_helper_sheet.png");
    TutorialHelperSprite blind(kPictures);
    EXPECT_EQ(log.CountOf(kLogHelperSheetMissing), 1u);
}

}  // namespace
}  // namespace client
