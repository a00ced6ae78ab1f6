// The chat rooms: one room's row, and the page that lists the rooms, shows a
// room's conversation and sends what the player types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/eighthhouse/ChatRoomPage.h"
#include "client/eighthhouse/ChatRoomRecords.h"
#include "client/eighthhouse/ChatRoomRow.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/WideText.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

// The colour expected for the lines the page adds itself in answer to a typed command.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

class ChatRoomRowTest : public ehtest::EighthHouseTest {};

// The last argument marks a public room, whose shown name gets a suffix text. The tool tip of the
// join button uses the name without it. Until a first state arrives, a row counts as closed and
// cannot be joined.
TEST_F(ChatRoomRowTest, ANewRowWaitsClosedWithoutAJoinButton) {
    ChatRoomRow open(nullptr, "Harbour", 3, true);
    ChatRoomRow user(nullptr, "Private room 2", 11, false);
    EXPECT_EQ(open.GetName(), "Harbour " + Text(505));
    EXPECT_EQ(user.GetName(), "Private room 2");
    EXPECT_EQ(open.GetJoinButton().GetToolTipText(), u"Join the room Harbour");
    for (const ChatRoomRow* row : {&open, &user}) {
        EXPECT_EQ(row->GetStateText().GetText(), "Please wait");
        EXPECT_EQ(row->GetCountText().GetText(), "Please wait");
        EXPECT_TRUE(row->GetClosedIcon().IsVisible());
        EXPECT_FALSE(row->GetOpenIcon().IsVisible());
        EXPECT_FALSE(row->GetJoinButton().IsVisible());
    }
}

// A row is occupied as soon as its count is above zero, and its icons take the same colour as its
// background.
TEST_F(ChatRoomRowTest, OccupiedRowsAreGreenUnlessSelected) {
    const struct {
        std::int32_t count;
        const char* text;
        std::uint32_t colour;
    } cases[] = {{0, "0/24", ChatRoomRow::kEmptyColour}, {24, "24/24", ChatRoomRow::kOccupiedColour}};
    for (const auto& c : cases) {
        ChatRoomRow row(nullptr, "Harbour", 3, true);
        row.SetParticipantCount(c.count);
        EXPECT_EQ(row.GetCountText().GetText(), c.text);
        for (const Image* image :
             {&row.GetBackground(), &row.GetOpenIcon(), &row.GetClosedIcon(), &row.GetPeopleIcon()}) {
            EXPECT_EQ(image->GetColour(), c.colour) << c.count;
        }
        row.SetSelected(true);
        // Sets the count again while the row is selected: the new count must not paint over the
        // selection colour, and deselecting must bring back the colour that the count asks for.
        row.SetParticipantCount(c.count);
        EXPECT_EQ(row.GetBackground().GetColour(), ChatRoomRow::kSelectedColour) << c.count;
        row.SetSelected(false);
        EXPECT_EQ(row.GetBackground().GetColour(), c.colour) << c.count;
    }
}

// Covers all four combinations. The icons and the state text follow only whether the room is open;
// the join button also needs the player to be elsewhere.
TEST_F(ChatRoomRowTest, OnlyAnOpenRoomThePlayerIsNotInOffersToJoin) {
    const struct {
        bool open;
        bool current;
        bool join;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        ChatRoomRow row(nullptr, "Harbour", 3, true);
        row.SetOpen(c.open, c.current);
        EXPECT_EQ(row.GetJoinButton().IsVisible(), c.join) << c.open << c.current;
        EXPECT_EQ(row.GetOpenIcon().IsVisible(), c.open);
        EXPECT_EQ(row.GetClosedIcon().IsVisible(), !c.open);
        EXPECT_EQ(row.GetStateText().GetText(), Text(c.open ? 531 : 506));
    }
}

// Drives the page through its handlers and reads back the lines it shows and the records it gave
// to the host.
class ChatRoomPageTest : public ehtest::GateWindowTest {
protected:
    // Sends succeed by default; the test of a failed send turns this off.
    ChatRoomPageTest() { host.sendResult = true; }
    ChatRoomPage& Page() { return *window.Find<ChatRoomPage>(kPageChatRooms); }
    // The records sent since the last call.
    std::vector<std::vector<std::uint8_t>> Sent() {
        std::vector<std::vector<std::uint8_t>> out;
        // Swapping empties the host's list, so each call returns only newer records. Tests also
        // call this without using the result, to discard what setting up has sent.
        out.swap(host.sent);
        return out;
    }
    static std::vector<std::uint8_t> Command(std::uint32_t command) {
        const auto bytes = RoomCommandMsg::Build(command);
        return {bytes.begin(), bytes.end()};
    }
    // Fills the entry and calls the enter handler directly, without simulating single keys.
    void Type(std::u16string_view text) {
        Page().GetEntry().SetTextW(text);
        Page().OnEnter(&Page().GetEntry());
    }
    // Gives an empty text when there is no line yet. The colour helper below has no such guard and
    // needs at least one line.
    std::u16string LastLine() { return Page().Lines().empty() ? u"" : Page().Lines().back()->GetText(); }
    std::uint32_t LastColour() { return Page().Lines().back()->GetColour(); }
    // The defaults make an ordinary spoken line from player 12. The name stays Ferris whatever the
    // sender, so tests that change the sender should look at the counts and not at the name.
    static RoomChatMsg Line(std::u16string_view text, std::uint32_t sender = 12, std::int16_t kind = 0,
                            std::uint16_t flags = 0) {
        RoomChatMsg line;
        line.sender = sender;
        line.kind = kind;
        line.flags = flags;
        line.name = u"Ferris";
        line.text = std::u16string(text);
        return line;
    }
    static RoomStateMsg State(std::vector<std::int32_t> players, bool open = true) {
        RoomStateMsg state;
        state.open = open;
        // A place holding -1 is empty. The players go into every second place, so each state also
        // checks that gaps are skipped. There must be room for them: the last one lands at twice
        // its index.
        state.places.fill(-1);
        for (std::size_t i = 0; i < players.size(); ++i) {
            state.places[i * 2] = players[i];
        }
        return state;
    }

    testsupport::LogCapture log;
};

// Rows 0 to 9 are public and carry the suffix; rows 10 to 15 are user rooms numbered from 1. The
// names do not follow the text numbers: row 9 uses text 508, which lies between those of rows 1
// and 2.
TEST_F(ChatRoomPageTest, RoomsAreNamedPublicFirstThenNumberedUserRooms) {
    const auto& rows = Page().Rows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0]->GetName(), Text(503) + " " + Text(505));
    EXPECT_EQ(rows[1]->GetName(), Text(507) + " " + Text(505));
    EXPECT_EQ(rows[2]->GetName(), Text(509) + " " + Text(505));
    EXPECT_EQ(rows[8]->GetName(), Text(515) + " " + Text(505));
    EXPECT_EQ(rows[9]->GetName(), Text(508) + " " + Text(505));
    EXPECT_EQ(rows[10]->GetName(), "Private room 1");
    EXPECT_EQ(rows[15]->GetName(), "Private room 6");
    EXPECT_EQ(Page().GetWidth(), EighthHousePage::kPageWidth);
}

TEST_F(ChatRoomPageTest, EnteringARoomShowsTheChatAndAsksForItsStateAndTheTable) {
    Page().SetRoom(4);
    EXPECT_EQ(Page().CurrentRoom(), 4);
    EXPECT_EQ(Page().GetWidth(), window.PageAreaWidth());
    EXPECT_TRUE(Page().GetDisplayView().IsVisible());
    EXPECT_TRUE(Page().GetEntry().IsVisible());
    EXPECT_TRUE(Page().GetWhoButton().IsVisible());
    EXPECT_TRUE(Page().GetLeaveButton().IsVisible());
    // Room 4 is public, so there is no button to open or close it. Room 12, entered below, is a
    // user room and has one.
    EXPECT_FALSE(Page().GetToggleButton().IsVisible());
    EXPECT_TRUE(Page().Rows()[4]->IsSelected());
    EXPECT_EQ(Page().GetRoomTitle().GetCaption().GetText(), Page().Rows()[4]->GetName());
    EXPECT_EQ(GetComponentManager()->GetFocus(), &Page().GetEntry());
    // The order matters to this check: first the room's state, then a refresh, then the table of
    // all rooms.
    EXPECT_EQ(Sent(), (std::vector<std::vector<std::uint8_t>>{Command(RoomCommandMsg::kState),
                                                              ehtest::RecordingHost::kRefresh,
                                                              Command(RoomCommandMsg::kTable)}));
    EXPECT_EQ(LastLine(), u"You joined " + std::u16string(Page().Rows()[4]->GetName().begin(),
                                                          Page().Rows()[4]->GetName().end()));

    // Another room: the old one's leave line and two separators come first.
    const std::size_t before = Page().Lines().size();
    Page().SetRoom(12);
    EXPECT_TRUE(Page().GetToggleButton().IsVisible());
    EXPECT_FALSE(Page().Rows()[4]->IsSelected());
    // The four new lines are the leave line, the two separators and the join line of the new room.
    ASSERT_EQ(Page().Lines().size(), before + 4);
    const std::string oldName = Page().Rows()[4]->GetName();
    EXPECT_EQ(Page().Lines()[before]->GetText(),
              u"You left " + std::u16string(oldName.begin(), oldName.end()));
    EXPECT_EQ(Page().Lines()[before + 1]->GetText(), u"--");
    EXPECT_EQ(Page().Lines()[before + 2]->GetText(), u"");

    // Minus one means no room. The page turns narrow, the chat parts hide and the entry gives up
    // the keyboard focus, so typing no longer goes to a hidden field.
    Page().SetRoom(-1);
    EXPECT_EQ(Page().GetWidth(), EighthHousePage::kPageWidth);
    EXPECT_FALSE(Page().GetDisplayView().IsVisible());
    EXPECT_FALSE(Page().GetEntry().IsVisible());
    EXPECT_FALSE(Page().GetToggleButton().IsVisible());
    EXPECT_EQ(GetComponentManager()->GetFocus(), nullptr);
    EXPECT_EQ(Page().Lines().size(), before + 4);  // leaving adds no separator
}

TEST_F(ChatRoomPageTest, ARoomOutsideTheListIsNoRoomAndIsLogged) {
    // Starts inside a valid room, so that the fall back to no room is a real change in the first
    // pass.
    Page().SetRoom(3);
    log.Take();
    // The list has 16 rooms, so 16 is the first index beyond it. Values below -1 are refused in
    // the same way, while -1 itself is the regular way to leave and logs nothing.
    for (const std::int32_t room : {16, 40, -2}) {
        window.SetChatRoom(room);
        EXPECT_EQ(Page().CurrentRoom(), -1) << room;
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{kLogEighthHouseNoRoom}) << room;
    }
    window.SetChatRoom(-1);
    EXPECT_TRUE(log.TakeCodes().empty());
}

// A command must match in full and in lower case: "/WHO" and "/who is here" go out as ordinary
// text. "/me waves" is sent unchanged too, as the emote is only made when the line is received.
TEST_F(ChatRoomPageTest, CommandsAreExactAndAnythingElseIsSent) {
    const struct {
        std::int32_t room;
        const char16_t* typed;
        std::u16string line;  // empty: no line added
        std::vector<std::uint8_t> sent;
    } cases[] = {
        {4, u"/toggleopen", u"You cannot close public rooms", {}},
        {12, u"/toggleopen", u"Request to toggle open/closed state sent to server", Command(3)},
        {4,
         u"/help",
         u"Use '/me' or '/emote' for emoted text, '/who' to list participants and'/toggleopen' to change "
         u"open "
         u"and closed state of user rooms",
         {}},
        {4, u"/WHO", u"", RoomChatMsg::Build(u"/WHO")},
        {4, u"/who is here", u"", RoomChatMsg::Build(u"/who is here")},
        {4, u"/me waves", u"", RoomChatMsg::Build(u"/me waves")},
    };
    for (const auto& c : cases) {
        Page().SetRoom(c.room);
        // Entering a room can send records and add lines of its own, so the records are dropped
        // and the lines counted only after it.
        Sent();
        const std::size_t lines = Page().Lines().size();
        Type(c.typed);
        EXPECT_TRUE(Page().GetEntry().GetText().empty()) << std::string(c.typed, c.typed + 4);
        if (c.line.empty()) {
            EXPECT_EQ(Page().Lines().size(), lines);  // the own text is not shown until it comes back
        } else {
            EXPECT_EQ(LastLine(), c.line);
            EXPECT_EQ(LastColour(), kWhite);
        }
        const auto sent = Sent();
        // An empty record list in a case means the command was answered locally and nothing may
        // reach the host.
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], c.sent);
        }
    }
    // "/who" lists the participants.
    Page().SetRoom(4);
    // The state itself adds lines, so it comes before the count. The two lines added by the
    // command are the heading with the number of people and the names.
    Page().OnRoomState(State({12}));
    const std::size_t lines = Page().Lines().size();
    Type(u"/who");
    EXPECT_EQ(Page().Lines().size(), lines + 2);
    EXPECT_TRUE(Page().GetEntry().GetText().empty());
}

// The page picks the record by content: text that fits Windows-1252 goes in the short form,
// anything else in the wide one.
TEST_F(ChatRoomPageTest, TextsGoOutAnsiOrWideCutToTheirFieldAndStayWhenTheSendFails) {
    Page().SetRoom(4);
    Sent();
    Type(u"hello \u00e9");
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), RoomChatMsg::kLength);
    EXPECT_EQ(sent[0][0], 0x02);
    EXPECT_EQ(sent[0][1], 0x30);
    // The text starts at byte 60, and the accented letter has become the single byte E9.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].data()) + 60), "hello \xe9");

    Type(u"\u4f60\u597d");
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), RoomChatMsg::kWideLength);
    EXPECT_EQ(sent[0][0], 0x0E);
    // The wide text starts at byte 108 with the low byte first, so U+4F60 is stored as 60 4F. Two
    // characters take four bytes, which puts the terminator at 112.
    EXPECT_EQ(sent[0][108], 0x60);
    EXPECT_EQ(sent[0][109], 0x4f);
    EXPECT_EQ(sent[0][112], 0);

    // 255 characters arrive whole with their terminator; more are cut.
    for (const std::size_t length : {255u, 300u}) {
        const std::u16string longText(length, u'x');
        Type(longText);
        sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        // Reading stops at the first zero byte, so a length of 255 also proves that the terminator
        // is there. The 300 characters lose their last 45.
        const std::string text(reinterpret_cast<const char*>(sent[0].data()) + 60);
        EXPECT_EQ(text.size(), 255u);
    }

    // After a failed send the typed text stays in the entry, so the player can try again without
    // retyping it.
    host.sendResult = false;
    Type(u"try again");
    EXPECT_EQ(Page().GetEntry().GetText(), u"try again");
}

// A line is an emote when its flag is set or when it starts with the command and a space. "/me "
// with nothing after it gets a stock phrase, while "/me" without the space and "/mellow" are plain
// speech.
TEST_F(ChatRoomPageTest, ReceivedLinesShowPlainOrAsEmotes) {
    const struct {
        RoomChatMsg line;
        std::u16string shown;
        std::uint32_t colour;
    } cases[] = {
        {Line(u"hello"), u"Ferris: hello", ChatRoomPage::kPlainColour},
        {Line(u"bows", 12, 0, 1), u"Ferris bows", ChatRoomPage::kEmoteColour},
        {Line(u"/me waves at all"), u"Ferris waves at all", ChatRoomPage::kEmoteColour},
        {Line(u"/emote sighs"), u"Ferris sighs", ChatRoomPage::kEmoteColour},
        {Line(u"/me "), u"Ferris waits patiently...", ChatRoomPage::kEmoteColour},
        {Line(u"/me"), u"Ferris: /me", ChatRoomPage::kPlainColour},
        {Line(u"/mellow"), u"Ferris: /mellow", ChatRoomPage::kPlainColour},
    };
    Page().SetRoom(4);
    for (const auto& c : cases) {
        Page().ShowChatLine(c.line);
        EXPECT_EQ(LastLine(), c.shown);
        EXPECT_EQ(LastColour(), c.colour) << std::string(c.shown.begin(), c.shown.end());
        // Font 4 is kept for lines with characters outside the ANSI set, such as the Chinese one
        // checked next.
        EXPECT_NE(Page().Lines().back()->GetFont(), 4);
    }
    Page().ShowChatLine(Line(u"\u4f60\u597d"));
    EXPECT_EQ(Page().Lines().back()->GetFont(), 4);
    Page().ShowError("No such room");
    EXPECT_EQ(LastLine(), u"Chat room returned error 'No such room'");
    EXPECT_EQ(LastColour(), ChatRoomPage::kErrorColour);
}

TEST_F(ChatRoomPageTest, ParticipantsAreListedOnceWithTheirCount) {
    Page().SetRoom(4);
    // Gives the row a count of 2 before the events below change it.
    Page().UpdateRoom(4, true, 2);
    Page().OnRoomState(State({12, 30, ehtest::kOwn}));
    ASSERT_GE(Page().Lines().size(), 2u);
    EXPECT_EQ(Page().Lines()[Page().Lines().size() - 2]->GetText(), u"3 people chatting in this room:");
    EXPECT_EQ(LastLine(), u"Ferris, Oona, Own");
    EXPECT_EQ(LastColour(), ChatRoomPage::kNamesColour);

    ChatRoomRow& row = *Page().Rows()[4];
    Sent();
    // The events build on each other. From 2, newcomer 44 makes 3, the repeat and the unknown 99
    // change nothing, and the listed player 12 leaving makes 2 again. Records are sent only when
    // the count changes, which the last column checks.
    const struct {
        std::int16_t kind;
        std::uint32_t sender;
        std::int32_t count;
        bool refreshed;
    } events[] = {
        {3, 44, 3, true},             // a newcomer
        {3, 44, 3, false},            // the same again counts once
        {4, 99, 3, false},            // one never listed leaving changes nothing
        {4, 12, 2, true},             // a listed one leaving
        {3, ehtest::kOwn, 2, false},  // the player's own join is not counted
    };
    for (const auto& e : events) {
        Page().ShowChatLine(Line(u"", e.sender, e.kind));
        EXPECT_EQ(row.ParticipantCount(), e.count) << e.kind << " " << e.sender;
        // Taking the records here also empties the list for the next event.
        EXPECT_EQ(!Sent().empty(), e.refreshed) << e.kind << " " << e.sender;
    }
    // Kinds 1 and 2 close and open the room.
    Page().ShowChatLine(Line(u"", 12, 1));
    EXPECT_TRUE(row.GetClosedIcon().IsVisible());
    Page().ShowChatLine(Line(u"", 12, 2));
    EXPECT_TRUE(row.GetOpenIcon().IsVisible());

    Page().SetRoom(5);
    // Entering another room has started a new list of participants, so the names from room 4 do
    // not appear. With one player the heading uses the singular.
    Page().OnRoomState(State({30}));
    EXPECT_EQ(Page().Lines()[Page().Lines().size() - 2]->GetText(), u"1 person chatting in this room:");
    EXPECT_EQ(LastLine(), u"Oona");
    // A name's Windows-1252 bytes keep their characters.
    theatre->SetPlayerName(45, "Zo\xEB", false, false);
    Page().OnRoomState(State({45}));
    // The second state names only player 45, yet Oona is still listed: within one room a state
    // adds to the known players.
    EXPECT_EQ(LastLine(), u"Oona, Zo\u00EB");
}

// A table has more places than the page has rows. Place 31 is filled here to show that it is
// passed over without touching a row.
TEST_F(ChatRoomPageTest, TheRoomTableUpdatesRowsAndIgnoresRoomsBeyondTheList) {
    Page().SetRoom(4);
    RoomTableMsg table;
    table.open.fill(true);
    table.members.fill(0);
    table.members[4] = 3;
    table.members[7] = 1;
    table.open[9] = false;
    table.members[31] = 200;
    Page().OnRoomTable(table);
    const auto& rows = Page().Rows();
    EXPECT_EQ(rows[7]->GetBackground().GetColour(), ChatRoomRow::kOccupiedColour);
    EXPECT_TRUE(rows[7]->GetJoinButton().IsVisible());
    // Room 9 was marked closed in the table, so it offers no join although every other listed room
    // was set open.
    EXPECT_FALSE(rows[9]->GetJoinButton().IsVisible());
    // The current room stays selected, and offers no join, until it is left.
    EXPECT_EQ(rows[4]->GetBackground().GetColour(), ChatRoomRow::kSelectedColour);
    EXPECT_FALSE(rows[4]->GetJoinButton().IsVisible());
    // The count of 3 arrived while the room was selected and its colour was held back. Leaving the
    // room brings it out.
    Page().SetRoom(-1);
    EXPECT_EQ(rows[4]->GetBackground().GetColour(), ChatRoomRow::kOccupiedColour);
}

TEST_F(ChatRoomPageTest, JoiningAndLeavingAskTheServerAndChangeNothingUntilItGrants) {
    // All rooms are set open first, as a new row is closed and would show no join button to lose.
    Page().OnRoomTable([] {
        RoomTableMsg table;
        table.open.fill(true);
        return table;
    }());
    Page().OnButtonClicked(&Page().Rows()[6]->GetJoinButton());
    // The second number in the call is the room asked for, and -1 asks to leave.
    EXPECT_EQ(host.calls.back(), "view 6 6");
    // The button hides at once, so the same request is not offered twice, but the current room
    // changes only when the window is told of it below.
    EXPECT_FALSE(Page().Rows()[6]->GetJoinButton().IsVisible());
    EXPECT_EQ(Page().CurrentRoom(), -1);
    window.SetChatRoom(6);
    EXPECT_EQ(Page().CurrentRoom(), 6);
    Page().OnButtonClicked(&Page().GetLeaveButton().GetCaptionButton());
    EXPECT_EQ(host.calls.back(), "view 6 -1");
    EXPECT_FALSE(Page().GetLeaveButton().IsVisible());
    EXPECT_FALSE(Page().Rows()[6]->IsSelected());
    // The leave button and the selection are already gone, yet the page counts itself in the room
    // until the server answers.
    EXPECT_EQ(Page().CurrentRoom(), 6);
    // Hiding the page asks to leave as well, so the player does not stay in a room that is no
    // longer shown.
    Page().OnHidden();
    EXPECT_EQ(host.calls.back(), "view 6 -1");
}

TEST_F(ChatRoomPageTest, OneSoundPerTwentySecondsAndNoneBeforeTheFirstShow) {
    Page().SetRoom(4);
    // Waits longer than the twenty seconds between sounds, so that the silence can only come from
    // the page not having been shown.
    Advance(30000);
    Page().ShowChatLine(Line(u"before"));
    EXPECT_TRUE(host.sounds.empty());
    Page().OnShown();
    Advance(21000);
    // Two lines arrive at the same moment and share one sound. The next one sounds again because
    // 21 seconds have passed.
    Page().ShowChatLine(Line(u"one"));
    Page().ShowChatLine(Line(u"two"));
    EXPECT_EQ(host.sounds, std::vector<std::int32_t>{ChatRoomPage::kRoomSound});
    Advance(21000);
    Page().ShowChatLine(Line(u"three"));
    EXPECT_EQ(host.sounds.size(), 2u);
}

TEST_F(ChatRoomPageTest, TheTableIsAskedForEveryMinuteWhileShown) {
    Page().OnShown();
    // Showing the page asks at once and does not wait for the first minute to pass.
    EXPECT_EQ(Sent(), (std::vector<std::vector<std::uint8_t>>{ehtest::RecordingHost::kRefresh,
                                                              Command(RoomCommandMsg::kTable)}));
    Advance(59000);
    Page().Update();
    EXPECT_TRUE(Sent().empty());
    // Brings the total to 61 seconds, just past the minute, after nothing was sent at 59.
    Advance(2000);
    Page().Update();
    EXPECT_EQ(Sent().size(), 2u);
    Page().OnHidden();
    // Drops whatever hiding the page may have sent, so the last check sees only what the update
    // does.
    Sent();
    Advance(61000);
    Page().Update();
    EXPECT_TRUE(Sent().empty());
}

// Adds 600 lines to a page that keeps 500, so the oldest must go while the rest move up.
TEST_F(ChatRoomPageTest, TheNewest500LinesStayAndOnlyTheNewOneIsWrapped) {
    Page().SetRoom(4);
    for (int i = 0; i < 600; ++i) {
        Page().AddLine(u"line " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), -1, kWhite);
    }
    ASSERT_EQ(Page().Lines().size(), ChatRoomPage::kKeptLines);
    std::int32_t y = 0;
    for (const auto& line : Page().Lines()) {
        // Each line must start where the one above it ends, beginning at zero. This fails if
        // dropping old lines leaves a gap at the top, and the content height must equal the sum of
        // the lines.
        EXPECT_EQ(line->GetOffsetY(), y);
        y += line->GetHeight();
    }
    EXPECT_EQ(Page().GetDisplayView().GetContent().GetHeight(), y);
    // The counter must rise by one only. Wrapping all 500 kept lines again for each new one would
    // make a busy room slow.
    const std::size_t wrapped = Page().LinesWrapped();
    Page().AddLine(u"one more", -1, kWhite);
    EXPECT_EQ(Page().LinesWrapped(), wrapped + 1);
    EXPECT_EQ(LastLine(), u"one more");
}

TEST_F(ChatRoomPageTest, AWideLanguageOrAWideCharacterGivesTheEntryTheUnicodeFont) {
    EXPECT_FALSE(Page().EntryUsesUnicodeFont());
    // A single character outside the ANSI set is enough to switch the entry's font.
    Page().OnNonAnsiChar(&Page().GetEntry());
    EXPECT_TRUE(Page().EntryUsesUnicodeFont());
    host.wide = true;
    // The fixture's page has already switched its font, so the host's wide setting is tested on a
    // newly built page, which must start with the Unicode font.
    ChatRoomPage page(window, 500, "Rooms", "Rooms");
    EXPECT_TRUE(page.EntryUsesUnicodeFont());
}

}  // namespace
}  // namespace client
