// The public noticeboard: one post's widget, and the page that lists the
// posts, shows the server's result codes and sends what the player posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/NoticeboardPage.h"
#include "client/eighthhouse/NoticeboardPost.h"
#include "client/eighthhouse/NoticeboardRecords.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ColourDropDown.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/TextField.h"
#include "client/ui/WideText.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/world/ClientDatabase.h"
#include "core/Helpers.h"

namespace client {
namespace {

// 2026-12-23 04:26:40 UTC.
constexpr std::int64_t kNow = 1798000000;

// Tests the noticeboard at two levels: a single post widget on its own, then the page inside its
// window with a host that records what is sent. The page tests build server replies with List and
// Post, hand them to the page or the window, and move the clock by hand to reach timed changes.
// Much of the behaviour hangs on the last result code, which decides whether the compose controls
// or a reason are shown, and on the newest serial, which feeds the window's notice count.
class NoticeboardPostTest : public ehtest::EighthHouseTest {};

TEST_F(NoticeboardPostTest, TheTextSetsTheHeightBelowAFixedHeaderRow) {
    NoticeboardPost post(nullptr, theatre.get());
    const std::int32_t line = post.GetText().GetLineHeight();
    // An empty post is still one line high. The 24 pixels cover the header row above the text and
    // the 2 pixels left below it.
    EXPECT_EQ(post.GetHeight(), renderer.FontHeight(NoticeboardFont()) + 24);
    post.GetText().SetText(u"one two three four five six seven eight nine ten eleven twelve");
    post.GetText().FitHeight();
    // The requested height of 5 has no effect, since the text decides it; only the width of 100
    // counts, and it makes the text wrap.
    post.SetSize(100, 5);
    // Without a second line, the height check below would prove nothing about wrapping.
    ASSERT_GE(post.GetText().GetLineCount(), 2);
    EXPECT_EQ(post.GetHeight(), post.GetText().GetLineCount() * line + 24);
    Place(post, 10, 10, 100, 5);
    EXPECT_EQ(post.GetAuthorButton().GetAbsoluteY(), 14);
    EXPECT_EQ(post.GetText().GetAbsoluteY() + post.GetText().GetHeight(),
              post.GetAbsoluteY() + post.GetHeight() - 2);
    // The text keeps 2 pixels inside both side edges, so no wrapped line runs past the post.
    EXPECT_EQ(post.GetText().GetAbsoluteX(), post.GetAbsoluteX() + 2);
    EXPECT_EQ(post.GetText().GetAbsoluteX() + post.GetText().GetWidth(),
              post.GetAbsoluteX() + post.GetWidth() - 2);
    EXPECT_EQ(post.GetDateText().GetOffsetX(), 50 + 22);
    // The post lives on the stack, so it has to leave the manager before the end of the test
    // destroys it.
    manager->RemoveChild(&post);
}

TEST_F(NoticeboardPostTest, AnUnknownAuthorWaitsOnADisabledButtonUntilNamed) {
    NoticeboardPost post(nullptr, theatre.get());
    // The result says whether the name is known. The id is stored even when it is not, which lets
    // the caller try again later with the same author.
    EXPECT_FALSE(post.SetAuthor(44));
    EXPECT_EQ(post.GetAuthorButton().GetCaptionText(), "Please wait...");
    EXPECT_FALSE(post.GetAuthorButton().IsButtonEnabled());
    EXPECT_EQ(post.GetAuthor(), 44);
    // The name was asked for.
    EXPECT_FALSE(world.link.sent.empty());
    theatre->SetPlayerName(44, "Marrow Reach", false, false);
    // Learning the name does not change the button by itself in this test; SetAuthor is called
    // again to put it there and enable the button.
    EXPECT_TRUE(post.SetAuthor(44));
    EXPECT_EQ(post.GetAuthorButton().GetCaptionText(), "Marrow Reach");
    EXPECT_TRUE(post.GetAuthorButton().IsButtonEnabled());
    EXPECT_EQ(post.GetAuthorButton().GetWidth(), post.GetAuthorButton().GetCaptionWidth());
}

TEST_F(NoticeboardPostTest, DatesAreTheLocalTimeWithTheirLineFeedOrUnknownBefore1970) {
    // Zero is still a valid date and -1 is the first unknown one. The last case is the largest
    // 32-bit age in minutes turned into seconds, where the LL keeps the product from overflowing.
    // The expected texts are the UTC readings of their times, so a conversion through the local
    // zone matches them only when that zone is UTC.
    const struct {
        std::int64_t time;
        std::u16string text;
    } cases[] = {
        {kNow, u"Wed Dec 23 04:26:40 2026\n"},
        {0, u"Thu Jan  1 00:00:00 1970\n"},
        {-1, u"Unknown posting date"},
        {-60LL * 0x7FFFFFFF, u"Unknown posting date"},
    };
    for (const auto& c : cases) {
        NoticeboardPost post(nullptr, theatre.get());
        post.SetPostingDate(c.time);
        EXPECT_EQ(post.GetDateText().GetText(), c.text) << c.time;
        // The time is kept as given, even where the text says the date is unknown.
        EXPECT_EQ(post.GetPostingTime(), c.time);
    }
}

class NoticeboardPageTest : public ehtest::GateWindowTest {
protected:
    NoticeboardPageTest() {
        host.sendResult = true;
        // Advance counts in milliseconds and kNow in seconds. Posts carry only an age, so their
        // dates are worked out from this moment.
        Advance(kNow * 1000);
    }
    NoticeboardPage& Page() { return *window.Find<NoticeboardPage>(kPageNoticeboard); }
    static NoticeboardListReplyMsg List(std::vector<NoticeboardPostRecord> posts, std::uint32_t result = 0,
                                        std::uint32_t serial = 41) {
        NoticeboardListReplyMsg list;
        list.result = result;
        list.newestSerial = serial;
        list.posts = std::move(posts);
        return list;
    }
    // The age is in minutes: 90 puts the posting time 5400 seconds before now. The colour is an
    // index, not a colour value.
    static NoticeboardPostRecord Post(std::int32_t author, std::uint8_t colour, std::int32_t age,
                                      std::u16string text) {
        return NoticeboardPostRecord{author, colour, age, std::move(text)};
    }
    // Opens the window (a closed one updates nothing) and shows a service's page.
    void Select(std::int32_t type) {
        if (window.GetState() == EighthHouseWindow::kClosed) {
            window.Open();
        }
        for (const auto& row : window.GetServiceList().Rows()) {
            // The row that gets 0 is the chosen one and the others get 1, the opposite of what the
            // call's name suggests. Each row is set, so an earlier choice does not linger.
            row->SetChecked(row->PageType() == type ? 0 : 1);
        }
        // The window acts on the changed rows in its update, so the page is not showing before
        // this call.
        window.Update();
    }
    // True only when all three controls are visible. A false result therefore means that at least
    // one is hidden, not that all are.
    bool ControlsShown() {
        return Page().GetPostButton().IsVisible() && Page().GetEntry().IsVisible() &&
               Page().GetColourChooser().IsVisible();
    }
    // The bar's caption as shown; an empty one is hidden.
    std::string Bar() {
        const AnsiText& caption = Page().GetComposeBar().GetCaption();
        return caption.IsVisible() ? caption.GetText() : "";
    }
    // Replaces the entry's text instead of adding to it, and does not go through OnChar, where
    // single typed characters arrive.
    void Type(std::size_t count) { Page().GetEntry().SetTextW(std::u16string(count, u'a')); }
    void Focus() { GetComponentManager()->SetFocus(&Page().GetEntry()); }
};

TEST_F(NoticeboardPageTest, AListShowsItsPostsInTheirColoursAndTellsTheWindow) {
    window.Open();
    EXPECT_EQ(Bar(), "Please wait...");
    EXPECT_FALSE(ControlsShown());
    Page().OnMessageList(List({Post(12, 3, 90, u"Salt for sale"), Post(30, 9, 0, u"hello"),
                               Post(ehtest::kOwn, 0, 1, u"\u4f60\u597d"), Post(12, 7, 0, u"")}));
    const auto& posts = Page().Posts();
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0]->GetText().GetText(), u"Salt for sale");
    EXPECT_EQ(posts[0]->GetText().GetColour(), 0xFF00A0FFu);
    EXPECT_EQ(posts[1]->GetText().GetColour(), 0xFFFFFFFFu) << "index 9 keeps white";
    EXPECT_EQ(posts[2]->GetText().GetColour(), 0xFFF0F0F0u);
    EXPECT_EQ(posts[3]->GetText().GetColour(), 0xFFFF00FFu);
    EXPECT_EQ(posts[0]->GetPostingTime(), kNow - 90 * 60);
    EXPECT_EQ(posts[0]->GetDateText().GetText(), u"Wed Dec 23 02:56:40 2026\n");
    EXPECT_EQ(posts[0]->GetAuthorButton().GetCaptionText(), "Ferris");
    // Stacked top to bottom, two pixels apart.
    EXPECT_EQ(posts[0]->GetOffsetY(), 2);
    EXPECT_EQ(posts[1]->GetOffsetY(), posts[0]->GetOffsetY() + posts[0]->GetHeight() + 2);
    EXPECT_TRUE(ControlsShown());
    EXPECT_TRUE(Bar().empty());
    EXPECT_EQ(Page().NewestPostSerial(), 41u);
    // Until the page is shown, the count follows the newest serial, 41 here and 44 after the next
    // list. Showing the page brings it to 0 and stores 44 in the database.
    EXPECT_EQ(window.NoticeCount(), 41);

    // Each list replaces every post; an empty one empties the board.
    Page().OnMessageList(List({}, 0, 44));
    EXPECT_TRUE(Page().Posts().empty());
    EXPECT_EQ(window.NoticeCount(), 44);
    // Shown, the newest serial is seen.
    Select(kPageNoticeboard);
    EXPECT_EQ(window.NoticeCount(), 0);
    EXPECT_EQ(theatre->Database()->LastNoticeboardSerial(), 44);
}

// A list that ends in a bad post shows the posts before it and its result,
// and leaves the newest serial and the window's count as they were.
TEST_F(NoticeboardPageTest, ACutListShowsItsGoodPostsAndResultButNotItsSerial) {
    window.Open();
    // A complete list comes first, so there is a serial of 41 and a count that the cut list could
    // wrongly replace with its 50.
    Page().OnMessageList(List({Post(12, 1, 0, u"older")}, 0, 41));
    NoticeboardListReplyMsg cut = List({Post(12, 1, 0, u"Hello"), Post(30, 2, 0, u"")}, 2, 50);
    cut.cut = true;
    Page().OnMessageList(cut);
    ASSERT_EQ(Page().Posts().size(), 2u);
    EXPECT_EQ(Page().Posts()[0]->GetText().GetText(), u"Hello");
    EXPECT_EQ(Bar(), NoticeboardPage::ReasonText(2));
    EXPECT_FALSE(ControlsShown());
    EXPECT_EQ(Page().NewestPostSerial(), 41u);
    EXPECT_EQ(window.NoticeCount(), 41);
}

TEST_F(NoticeboardPageTest, ShowingThePageBeforeAnyListKeepsTheSerialSeen) {
    // No list has arrived yet, so the page has no newest serial to record, and the stored 30 must
    // survive the page being shown.
    theatre->Database()->SetLastNoticeboardSerial(30);
    Select(kPageNoticeboard);
    EXPECT_EQ(theatre->Database()->LastNoticeboardSerial(), 30);
    EXPECT_EQ(Page().GetWidth(), window.PageAreaWidth());
}

TEST_F(NoticeboardPageTest, UnknownAuthorsAreAskedForAgainEveryTwoAndAHalfSeconds) {
    Select(kPageNoticeboard);
    Page().OnMessageList(List({Post(12, 1, 0, u"known"), Post(45, 1, 0, u"unknown")}));
    EXPECT_TRUE(Page().NamesPending());
    EXPECT_FALSE(Page().Posts()[1]->GetAuthorButton().IsButtonEnabled());
    theatre->SetPlayerName(45, "Late Name", false, false);
    // The name is already known, but 2000 ms is short of the 2500 ms retry, so the placeholder
    // stays. The 600 ms added below make 2600 and the retry finds the name.
    Advance(2000);
    window.Update();
    EXPECT_EQ(Page().Posts()[1]->GetAuthorButton().GetCaptionText(), "Please wait...");
    Advance(600);
    window.Update();
    EXPECT_EQ(Page().Posts()[1]->GetAuthorButton().GetCaptionText(), "Late Name");
    EXPECT_FALSE(Page().NamesPending());
    // A click on an author opens a chat with them.
    Page().OnButtonClicked(&Page().Posts()[1]->GetAuthorButton());
    EXPECT_EQ(host.calls.back(), "chat 45");
}

TEST_F(NoticeboardPageTest, RefusalsHideThePostControlsUntilTheirTime) {
    // Only code 4 gives the controls back after the wait. The others, an unknown code such as 17
    // included, keep them hidden until a list with result 0 arrives.
    const struct {
        std::uint32_t code;
        const char* reason;
        bool backAfterWait;
    } cases[] = {
        {1, "You don't have permission for this operation", false},
        {2, "No more than a third of the posts may be yours", false},
        {3, "No more than three sequential messages are allowed", false},
        {4, "Message text was refused by the server", true},
        {17, "Unknown reason", false},
    };
    Select(kPageNoticeboard);
    for (const auto& c : cases) {
        // A list with result 0 clears what the previous case left behind, so each code starts with
        // the controls showing.
        Page().OnMessageList(List({}));
        window.OnNoticeboardStatus(c.code);
        EXPECT_FALSE(ControlsShown()) << c.code;
        EXPECT_EQ(Bar(), c.reason);
        EXPECT_EQ(Page().GetComposeBar().GetCaption().GetColour(), NoticeboardPage::kReasonColour);
        // The two steps sit on either side of 2500 ms: 2400 is too early and 2600 is past it.
        Advance(2400);
        window.Update();
        EXPECT_FALSE(ControlsShown()) << c.code;
        Advance(200);
        window.Update();
        EXPECT_EQ(ControlsShown(), c.backAfterWait) << c.code;
        if (!c.backAfterWait) {
            // A later list with code 0 brings them back.
            Page().OnMessageList(List({}));
            EXPECT_TRUE(ControlsShown()) << c.code;
            EXPECT_TRUE(Bar().empty());
        }
    }
}

TEST_F(NoticeboardPageTest, TheCounterShowsWhatIsLeftAndBlinksNearTheEnd) {
    Select(kPageNoticeboard);
    Page().OnMessageList(List({}));
    EXPECT_FALSE(Page().GetCounterText().IsVisible());
    // The counter depends on focus as well as on text, so it appears only after the entry is
    // focused. With 95 of 127 characters used, 32 are left, the last count shown in the steady
    // colour.
    Type(95);
    Focus();
    EXPECT_TRUE(Page().GetCounterText().IsVisible());
    EXPECT_EQ(Page().GetCounterText().GetText(), "(32)");
    EXPECT_EQ(Page().GetCounterText().GetColour(), NoticeboardPage::kCounterColour);
    // One more character leaves 31, where the blinking starts.
    Type(96);
    // The clock is set to fixed values so that the phase is known: 512 ms falls in the lit half
    // and 1024 ms in the dark one.
    clock_.SetMilliTime(512);
    window.Update();
    EXPECT_EQ(Page().GetCounterText().GetText(), "(31)");
    EXPECT_EQ(Page().GetCounterText().GetColour(), NoticeboardPage::kBlinkOnColour);
    clock_.SetMilliTime(1024);
    window.Update();
    EXPECT_EQ(Page().GetCounterText().GetColour(), NoticeboardPage::kBlinkOffColour);
    // The entry takes no more than 127.
    Type(127);
    // Goes through the typing path with the entry already full; the size stays at 127 and the
    // counter at 0.
    Page().GetEntry().OnChar(u'z');
    window.Update();
    EXPECT_EQ(Page().GetEntry().GetText().size(), 127u);
    EXPECT_EQ(Page().GetCounterText().GetText(), "(0)");

    // Enter only drops the focus (and the counter): nothing is sent.
    host.sent.clear();
    Page().OnEnter(&Page().GetEntry());
    EXPECT_EQ(GetComponentManager()->GetFocus(), nullptr);
    EXPECT_FALSE(Page().GetCounterText().IsVisible());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(Page().GetEntry().GetText().size(), 127u);
}

TEST_F(NoticeboardPageTest, APostGoesToTheGateWithItsColourAndAFailedOneKeepsItsText) {
    Select(kPageNoticeboard);
    Page().OnMessageList(List({}));
    // Opening the window sends messages too, so the record is emptied to leave only what the
    // clicks below send.
    host.sent.clear();
    Page().OnButtonClicked(&Page().GetPostButton().GetIconButton());
    EXPECT_TRUE(host.sent.empty()) << "an empty entry posts nothing";

    Type(127);
    Page().GetColourChooser().SelectColour(0xFFFF3C14u);
    Page().OnButtonClicked(&Page().GetPostButton().GetCaptionButton());
    ASSERT_EQ(host.sent.size(), 1u);
    // The chosen colour is sent as its index, 5, and the text at its full length of 127
    // characters.
    const auto expected = NoticeboardPostMsg::Build(ehtest::kGate, 5, std::u16string(127, u'a'));
    EXPECT_EQ(host.sent[0], std::vector<std::uint8_t>(expected.begin(), expected.end()));
    // The entry is emptied only once the send has succeeded; the failed send below leaves the text
    // for another try.
    EXPECT_TRUE(Page().GetEntry().GetText().empty());

    host.sendResult = false;
    Page().GetEntry().SetTextW(u"try again");
    Page().OnButtonClicked(&Page().GetPostButton().GetIconButton());
    EXPECT_EQ(Page().GetEntry().GetText(), u"try again");

    // Hidden, the colour goes back to the default; the text stays.
    Page().OnHidden();
    EXPECT_EQ(Page().GetColourChooser().GetSelectedColour(), NoticeboardPage::kDefaultColour);
    EXPECT_EQ(Page().GetEntry().GetText(), u"try again");
}

TEST_F(NoticeboardPageTest, OpeningTheWindowAndAChangeAskForTheList) {
    host.sent.clear();
    window.Open();
    const auto request = NoticeboardListMsg::Build();
    const std::vector<std::uint8_t> bytes(request.begin(), request.end());
    // Opening may send other messages as well, so the request is looked for among them. After a
    // change notice, the request must be the only message sent, hence the exact comparison below.
    EXPECT_NE(std::find(host.sent.begin(), host.sent.end(), bytes), host.sent.end());
    host.sent.clear();
    window.OnNoticeboardChanged();
    EXPECT_EQ(host.sent, std::vector<std::vector<std::uint8_t>>{bytes});
}

}  // namespace
}  // namespace client
