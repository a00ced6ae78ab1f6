// The conference manager, its records and its windows, with a recording
// session face and a small world.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/Button.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/WideText.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceRecords.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/windows/chat/tests/ChatTestSupport.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A request as the server sees it: type, length, parameter, kind, conference, player, 16 zeros.
Bytes Request(std::int32_t kind, std::int32_t conference, std::int32_t player) {
    Bytes out;
    // Bytes go out lowest first, so 0x3007 becomes 07 30. An id of -1 cast to unsigned fills its
    // four bytes with FF.
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    put(0x3007, 2);
    put(36, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(kind), 4);
    put(static_cast<std::uint32_t>(conference), 4);
    put(static_cast<std::uint32_t>(player), 4);
    // The fields above take 2 + 2 + 4 * 4 = 20 bytes. Growing to 36 adds the 16 zeros and matches
    // the length written in the second field.
    out.resize(36, 0);
    return out;
}

// A text record as the server sends it; the text field is filled as given, unterminated when full.
Bytes TextRecord(bool wide, std::int32_t kind, std::int32_t conference, std::int32_t player,
                 const std::u16string& text) {
    // Both sizes are a 40-byte head plus 256 characters: 40 + 2 * 256 = 552 for wide text and 40 +
    // 256 = 296 for narrow.
    const std::size_t length = wide ? 552 : 296;
    Bytes out(length, 0);
    const auto put = [&out](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put(0, wide ? 0x300D : 0x3009, 2);
    put(2, static_cast<std::uint32_t>(length), 2);
    put(8, static_cast<std::uint32_t>(kind), 4);
    put(12, static_cast<std::uint32_t>(conference), 4);
    put(16, static_cast<std::uint32_t>(player), 4);
    // A text of 256 characters or more fills the field to its last unit and leaves no zero behind
    // it. Shorter texts end in the zeros the buffer was created with.
    for (std::size_t i = 0; i < text.size() && i < 256; ++i) {
        if (wide) {
            put(40 + 2 * i, text[i], 2);
        } else {
            // Only the low byte is kept, so narrow test texts must stay at or below U+00FF. For
            // example, U+00E9 is stored as E9.
            out[40 + i] = static_cast<std::uint8_t>(text[i]);
        }
    }
    return out;
}

// Owns a manager wired to the base fixture's host and feeds it server events directly as structs,
// without decoding any bytes. Requests the manager makes are then read back from host.sent, and
// its messages from host.console and host.wideConsole.
class ConferenceTest : public chattest::ChatWorldTest {
protected:
    ConferenceTest() : conferences(std::make_unique<ConferenceManager>(&host)) {
        conferences->Reset(host.ownPlayer);
    }
    // The manager is destroyed here, while the host it points to and the base fixture's world
    // still exist.
    ~ConferenceTest() override { conferences.reset(); }

    // Returns the manager's own verdict on whether the event was handled. Error stays 0 except in
    // the tests about failures.
    bool Event(std::int32_t code, std::int32_t conference, std::int32_t player, std::int32_t error = 0) {
        return conferences->OnConferenceEvent(ConferenceEventMsg{code, conference, player, error});
    }
    // The lookup result is used without a null check, so the conference must be open when this is
    // called.
    ConferenceWindow& Window(std::int32_t id) const { return conferences->FindConference(id)->GetWindow(); }
    // Needs at least one line in the window, because back() on an empty list is undefined.
    std::u16string LastLine(std::int32_t id) const { return Window(id).Lines().back()->GetText(); }

    std::unique_ptr<ConferenceManager> conferences;
};

TEST_F(ConferenceTest, RequestsAreByteExact) {
    ASSERT_TRUE(conferences->RequestNewConference());
    // The three events build the record that the later calls depend on: player 30 is only invited,
    // while player 12 goes on to join.
    Event(kConferenceCreated, 4, host.ownPlayer);
    Event(kConferenceInvited, 4, 30);
    Event(kConferenceJoined, 4, 12);
    ASSERT_TRUE(conferences->Invite(12, 4));
    // The same call gives two kinds of request. Player 30 is an invitee, so kind 2 goes out, and
    // player 12 is a member, so kind 3 does.
    conferences->RemovePlayer(30, 4);
    conferences->RemovePlayer(12, 4);
    conferences->CloseConference(4);
    conferences->LeaveConference(4);
    // A new conference has no id or target yet, so both fields are -1. Closing and leaving carry
    // the own player as the target. The six entries also prove that the events above sent nothing
    // themselves.
    const std::vector<Bytes> expected = {
        Request(0, -1, -1),
        Request(1, 4, 12),
        Request(2, 4, 30),
        Request(3, 4, 12),
        Request(4, 4, host.ownPlayer),
        Request(5, 4, host.ownPlayer),
    };
    EXPECT_EQ(host.sent, expected);
}

TEST_F(ConferenceTest, AtMostFiveRequestsWaitAndAnyEventFreesOne) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(conferences->RequestNewConference()) << i;
    }
    // The sixth request is refused before it reaches the host, so the number of sent records stays
    // at five.
    EXPECT_FALSE(conferences->RequestNewConference());
    EXPECT_EQ(host.sent.size(), 5u);
    Event(42, 0, 0);  // an unknown code still answers a request
    EXPECT_EQ(conferences->Outstanding(), 4);
    // The count goes from 4 back to 5 here, which is why the event without a world below brings it
    // to 4 again.
    EXPECT_TRUE(conferences->RequestNewConference());
    host.theatre = nullptr;  // without a world the event is not handled, but counted
    EXPECT_FALSE(Event(kConferenceCreated, 1, 12));
    EXPECT_EQ(conferences->Outstanding(), 4);
}

TEST_F(ConferenceTest, TheCounterNeverFallsBelowZeroAndARefusedSendLeavesIt) {
    // Nothing is waiting when these two failures arrive. If the count went to -2, two extra
    // requests would later pass the limit.
    Event(kConferenceFailed, 0, 0);
    Event(kConferenceFailed, 0, 0);
    EXPECT_EQ(conferences->Outstanding(), 0);
    host.sendWorks = false;
    EXPECT_FALSE(conferences->RequestNewConference());
    EXPECT_EQ(conferences->Outstanding(), 0);
    host.sendWorks = true;
    conferences->RequestNewConference();
    // One request is waiting at this point, and Reset has to forget it, or the slot would stay
    // taken.
    conferences->Reset(host.ownPlayer);
    EXPECT_EQ(conferences->Outstanding(), 0);
}

TEST_F(ConferenceTest, EveryEventChangesTheRecordTheWindowAndTheTexts) {
    Event(kConferenceCreated, 4, host.ownPlayer);
    // Console messages show the id plus one, so conference 4 is announced as 5. The closing
    // message at the end of this test does the same.
    EXPECT_EQ(host.console.back(), "0:New conference 5 now active, owned by you.");
    // The reference is valid only while the conference is open. After the closing event the test
    // looks the id up again and does not touch the record.
    Conference& record = *conferences->FindConference(4);
    EXPECT_EQ(record.members[0], host.ownPlayer);
    EXPECT_EQ(record.title, u"Please wait...");
    EXPECT_NE(Window(4).InviteButton(), nullptr);

    Event(kConferenceInvited, 4, 12);
    EXPECT_EQ(record.invitees[0], 12);
    ASSERT_EQ(Window(4).Invitees().size(), 1u);
    EXPECT_EQ(LastLine(4), u"Player 12 (Ann) was invited to join the conference.");
    // Joining moves the player: the invitee slot returns to -1 and the first free member slot, 1,
    // is taken, since the owner holds slot 0.
    Event(kConferenceJoined, 4, 12);
    EXPECT_EQ(record.invitees[0], -1);
    EXPECT_EQ(record.members[1], 12);
    EXPECT_TRUE(Window(4).Invitees().empty());
    // The record now has two members but the window lists one, because the owner gets no entry in
    // the window's member list.
    ASSERT_EQ(Window(4).Members().size(), 1u);
    EXPECT_EQ(LastLine(4), u"Player 12 (Ann) joined the conference.");
    Event(kConferenceInvited, 4, 30);
    Event(kConferenceDeclined, 4, 30);
    EXPECT_EQ(LastLine(4), u"Player 30 (Bo) declined an invitation to join the conference.");
    Event(kConferenceInvited, 4, 30);
    // One event code has two meanings, chosen by the list the player is in. An invitee is reported
    // as uninvited, a member as kicked.
    Event(kConferenceRemoved, 4, 30);
    EXPECT_EQ(LastLine(4), u"Player 30 (Bo) was uninvited from the conference");
    Event(kConferenceRemoved, 4, 12);
    EXPECT_EQ(LastLine(4), u"Player 12 (Ann) was kicked from the conference.");
    EXPECT_TRUE(Window(4).Members().empty());
    Event(kConferenceInvited, 4, 30);
    Event(kConferenceJoined, 4, 30);
    Event(kConferenceLeft, 4, 30);
    EXPECT_EQ(LastLine(4), u"Player 30 (Bo) left the conference.");
    Event(kConferenceLeft, 4, 30);  // not a member any more: nothing
    EXPECT_EQ(LastLine(4), u"Player 30 (Bo) left the conference.");

    EXPECT_EQ(Window(4).Lines().back()->GetColour(), ConferenceWindow::kSystemColour);
    // The record is gone afterwards, yet the message still names the title. No title text arrived
    // in this test, so that is the initial "Please wait...".
    Event(kConferenceClosed, 4, 0);
    EXPECT_EQ(conferences->FindConference(4), nullptr);
    EXPECT_EQ(host.console.back(), "0:Conference ID 5 (called Please wait...) is now closed.");
}

TEST_F(ConferenceTest, TheOwnRemovalIsToldOnTheConsoleAndKeepsTheWindow) {
    theatre_->SetPlayerName(30, "Bo", true, false);
    Event(kConferenceCreated, 2, 30);
    EXPECT_EQ(host.console.back(), "0:New conference 3 now active, owned by Bo.");
    EXPECT_EQ(Window(2).InviteButton(), nullptr);  // not the owner
    Event(kConferenceJoined, 2, host.ownPlayer);
    Event(kConferenceRemoved, 2, host.ownPlayer);
    // The event holds only the removed player, so the one named as kicking is the conference's
    // owner, player 30.
    EXPECT_EQ(host.console.back(), "0:You were kicked from conference Please wait... by player 30 (Bo).");
    EXPECT_NE(conferences->FindConference(2), nullptr);
}

TEST_F(ConferenceTest, FailuresNameTheReasonAndTheTarget) {
    Event(kConferenceFailed, 0, 0, 3);
    // A target of 0 means there is none, so the message ends after the error number. With player
    // 30 below, the target's name is added in brackets.
    EXPECT_EQ(host.console.back(), "2:Conferencing command failed because: error 3");
    theatre_->SetPlayerName(30, "Bo", true, false);
    Event(kConferenceFailed, 0, 30, 4);
    EXPECT_EQ(host.console.back(), "2:Conferencing command failed because: error 4 (target player was Bo)");
    // The reason's Windows-1252 bytes keep their characters.
    host.errorWord = "No\xEBl's harbour refused";
    Event(kConferenceFailed, 0, 0, 5);
    EXPECT_EQ(host.wideConsole.back(), u"Conferencing command failed because: No\u00EBl's harbour refused 5");
}

TEST_F(ConferenceTest, AJoinIntoAFullConferenceLeavesThePlayerInvited) {
    Event(kConferenceCreated, 1, host.ownPlayer);
    // The owner and players 20 to 24 make six members, which fills the conference before player 30
    // tries to join.
    for (std::int32_t player = 20; player < 25; ++player) {
        Event(kConferenceInvited, 1, player);
        Event(kConferenceJoined, 1, player);
    }
    Event(kConferenceInvited, 1, 30);
    // The count is taken after the invitation's own line, so an equal count later shows that the
    // refused join wrote nothing.
    const std::size_t lines = Window(1).Lines().size();
    Event(kConferenceJoined, 1, 30);
    const Conference& record = *conferences->FindConference(1);
    EXPECT_EQ(record.invitees[0], 30);
    EXPECT_EQ(std::count(record.members.begin(), record.members.end(), 30), 0);
    ASSERT_EQ(Window(1).Invitees().size(), 1u);
    EXPECT_EQ(Window(1).Invitees()[0]->GetPlayerId(), 30);
    EXPECT_EQ(Window(1).Lines().size(), lines);
}

TEST_F(ConferenceTest, RemovingAPlayerSendsUninviteOrKickByTheLowestSlot) {
    Event(kConferenceCreated, 1, host.ownPlayer);
    Conference& record = *conferences->FindConference(1);
    // The record is edited directly to put player 12 in both lists at once. With slot 2 in each,
    // the tie goes to the invitation and kind 2 is sent.
    record.members[2] = 12;
    record.invitees[2] = 12;
    host.sent.clear();
    conferences->RemovePlayer(12, 1);
    record.invitees[2] = -1;
    // Now the member slot 2 is lower than the invitee slot 4, so the player is kicked with kind 3.
    // The unknown player 99 and unknown conference 77 send nothing.
    record.invitees[4] = 12;
    conferences->RemovePlayer(12, 1);
    conferences->RemovePlayer(99, 1);
    conferences->RemovePlayer(12, 77);
    EXPECT_EQ(host.sent, (std::vector<Bytes>{Request(2, 1, 12), Request(3, 1, 12)}));
}

TEST_F(ConferenceTest, TypedLinesGoAsEightBitOrWideText) {
    // Conference 3 was not opened here. Sending a text therefore does not depend on a record for
    // that id.
    ASSERT_TRUE(conferences->SendText(std::u16string(256, u'a'), 3));
    // U+4E2D does not fit in one byte, so the whole line goes out wide. The first part is six
    // characters long, which puts U+00E9 at index 3, U+4E2D at index 5 and the b's from index 6.
    ASSERT_TRUE(conferences->SendText(u"caf\u00e9 \u4e2d" + std::u16string(300, u'b'), 3));
    EXPECT_FALSE(conferences->SendText(u"", 3));
    ASSERT_EQ(host.sent.size(), 2u);
    const Bytes& narrow = host.sent[0];
    ASSERT_EQ(narrow.size(), 296u);
    EXPECT_EQ(narrow[0], 0x09);
    EXPECT_EQ(narrow[2], 0x28);  // 296
    EXPECT_EQ(narrow[3], 0x01);
    EXPECT_EQ(narrow[8], 1);  // a line
    EXPECT_EQ(narrow[12], 3);
    EXPECT_EQ(narrow[16], host.ownPlayer);
    EXPECT_TRUE(std::all_of(narrow.begin() + 20, narrow.begin() + 40, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(narrow[40 + 254], 'a');
    EXPECT_EQ(narrow[40 + 255], 0);  // 255 characters and the terminator
    const Bytes& wide = host.sent[1];
    ASSERT_EQ(wide.size(), 552u);
    EXPECT_EQ(wide[0], 0x0D);
    EXPECT_EQ(wide[40 + 2 * 3], 0xE9);
    // This is the high byte of U+4E2D, at the second position of its pair, which confirms the low
    // byte comes first.
    EXPECT_EQ(wide[40 + 2 * 5 + 1], 0x4E);
    EXPECT_EQ(wide[40 + 2 * 253], 'b');
    EXPECT_EQ(wide[40 + 2 * 254], 0);          // 254 characters kept
    EXPECT_EQ(conferences->Outstanding(), 0);  // texts are not requests
}

TEST_F(ConferenceTest, ReceivedTextsShowInTheirConference) {
    Event(kConferenceCreated, 6, 12);
    const std::u16string title(70, u't');
    EXPECT_TRUE(conferences->ShowText(6, kConferenceTitle, 0, title));
    // Only the stored title is cut, from 70 to 62 characters. The caption checked next still shows
    // all 70.
    EXPECT_EQ(conferences->FindConference(6)->title.size(), 62u);
    EXPECT_EQ(Window(6).GetCaption(), u"Conference " + title + u" - owned by 12 (Ann) ");
    EXPECT_TRUE(conferences->ShowText(6, kConferenceLine, 12, u"hello all"));
    EXPECT_EQ(LastLine(6), u"12 (Ann): hello all");
    EXPECT_EQ(Window(6).Lines().back()->GetColour(), ConferenceWindow::kPlayerColour);
    // Player 0 stands for no speaker, so the line appears without a number and name in front.
    EXPECT_TRUE(conferences->ShowText(6, kConferenceLine, 0, u"from nobody"));
    EXPECT_EQ(LastLine(6), u"from nobody");
    const std::size_t lines = Window(6).Lines().size();
    // The ignored kind counts as handled but adds no line. An unknown kind and a conference that
    // is not open both return false, and the line count below covers all three.
    EXPECT_TRUE(conferences->ShowText(6, kConferenceIgnored, 12, u"x"));
    EXPECT_FALSE(conferences->ShowText(6, 3, 12, u"x"));
    EXPECT_FALSE(conferences->ShowText(7, kConferenceLine, 12, u"x"));
    EXPECT_EQ(Window(6).Lines().size(), lines);
    EXPECT_TRUE(conferences->ShowText(6, kConferenceLine, 12, u"\u4e2d"));
    EXPECT_EQ(Window(6).Lines().back()->GetFont(), 4);
}

TEST_F(ConferenceTest, TwoConferencesOfOneIdFindTheNewer) {
    Event(kConferenceCreated, 1, 12);
    Event(kConferenceCreated, 1, host.ownPlayer);
    // The second event takes over the id with its new owner. The test of repeated events further
    // down shows that one record remains, not two.
    EXPECT_EQ(conferences->FindConference(1)->owner, host.ownPlayer);
}

TEST(ConferenceRecordTest, TextsWithoutTheirEndStopAtTheirField) {
    const std::u16string full(256, u'x');
    const auto narrow = ConferenceTextMsg::Read(TextRecord(false, 1, 2, 3, full));
    ASSERT_TRUE(narrow.has_value());
    // The two readers differ on a full field: the narrow one gives up its last byte and returns
    // 255 characters, while the wide one returns all 256.
    EXPECT_EQ(narrow->text.size(), 255u);
    const auto wide = ConferenceTextMsg::ReadWide(TextRecord(true, 1, 2, 3, full));
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->text.size(), 256u);
    const auto high = ConferenceTextMsg::Read(TextRecord(false, 1, 2, 3, u"\u00e9t\u00e9"));
    EXPECT_EQ(high->text, u"\u00e9t\u00e9");  // byte for byte, no code page
    EXPECT_EQ(high->kind, 1);
    EXPECT_EQ(high->conference, 2);
    EXPECT_EQ(high->player, 3);

    Bytes shortText = TextRecord(false, 1, 2, 3, u"x");
    // One byte less than 296 is enough for the record to be rejected rather than read in part. The
    // wide reader likewise turns down a 296-byte narrow record.
    shortText.pop_back();
    EXPECT_FALSE(ConferenceTextMsg::Read(shortText).has_value());
    EXPECT_FALSE(ConferenceTextMsg::ReadWide(TextRecord(false, 1, 2, 3, u"x")).has_value());
    // The values checked below sit at offsets 8, 12, 16 and 20, four bytes each with the lowest
    // first. Four FF bytes read as -1, so the error is signed.
    const Bytes event = {0x08, 0x30, 24, 0, 0,  0, 0, 0, 3,    0,    0,    0,
                         9,    0,    0,  0, 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto decoded = ConferenceEventMsg::Read(event);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->code, 3);
    EXPECT_EQ(decoded->conference, 9);
    EXPECT_EQ(decoded->player, 12);
    EXPECT_EQ(decoded->error, -1);
    EXPECT_FALSE(ConferenceEventMsg::Read(std::span(event).first(23)).has_value());
}

TEST_F(ConferenceTest, AMembersAndAnOwnersLayout) {
    Event(kConferenceCreated, 1, 12);
    ConferenceWindow& member = Window(1);
    member.SetSize(400, 160);
    EXPECT_EQ(member.ListFrame().GetWidth(), 120);
    // The list frame is 32 lower than the window, 160 - 32 = 128, and the pane gets 400 - 120 - 40
    // = 240 of the width.
    EXPECT_EQ(member.ListFrame().GetHeight(), 128);
    EXPECT_EQ(member.PaneFrame().GetWidth(), 240);
    Event(kConferenceCreated, 2, host.ownPlayer);
    ConferenceWindow& owner = Window(2);
    owner.SetSize(400, 160);
    // An owner's window has the number field and the invite button as well, and its list is 57
    // shorter for it: 71 instead of 128.
    EXPECT_EQ(owner.ListFrame().GetHeight(), 128 - 57);
    EXPECT_EQ(owner.PlayerNumberField()->GetOffsetY(), 42);
    EXPECT_EQ(owner.InviteButton()->GetOffsetY(), 25);
}

TEST_F(ConferenceTest, AWrappedLinePushesTheNextDown) {
    Event(kConferenceCreated, 1, 12);
    ConferenceWindow& window = Window(1);
    const std::int32_t width = window.MessagePane().GetWidth();
    ASSERT_EQ(width, 232);  // 38 characters a line
    // Sixteen words of five characters make 80. Seven fit in a row, since an eighth would end at
    // character 39, so the rows hold 7, 7 and 2 words. That is three rows of 12.
    std::u16string words;
    for (int i = 0; i < 16; ++i) {
        words += u"word ";
    }
    conferences->ShowText(1, kConferenceLine, 0, words);
    conferences->ShowText(1, kConferenceLine, 0, u"next");
    EXPECT_EQ(window.Lines()[0]->GetHeight(), 3 * 12);
    EXPECT_EQ(window.Lines()[1]->GetOffsetY(), 3 * 12);
}

TEST_F(ConferenceTest, TheNewestLinesAreKeptAndThePaneStaysOnTheNewest) {
    Event(kConferenceCreated, 1, 12);
    ConferenceWindow& window = Window(1);
    const std::size_t extra = 100;
    for (std::size_t i = 0; i < ConferenceWindow::kKeptLines + extra; ++i) {
        // Every third line wraps to two rows, so the dropped lines differ in height.
        conferences->ShowText(1, kConferenceLine, 0,
                              u"line " + WidenAnsi(std::to_string(i)) +
                                  (i % 3 == 0 ? std::u16string(60, u'w') : std::u16string()));
    }
    ASSERT_EQ(window.Lines().size(), ConferenceWindow::kKeptLines);
    EXPECT_EQ(window.Lines().front()->GetText(), u"line 100");
    // Dropping a line must also take its widget out of the pane, or the content would keep growing
    // while the list stays at its limit.
    EXPECT_EQ(window.MessagePane().GetContent().GetChildren().size(), ConferenceWindow::kKeptLines);
    // The running sum proves there are no gaps or overlaps. Each dropped line must have moved the
    // rest up by its own height, one row or two.
    std::int32_t y = 0;
    for (const auto& line : window.Lines()) {
        ASSERT_EQ(line->GetOffsetY(), y);
        y += line->GetHeight();
    }
    const WidgetContainer& content = window.MessagePane().GetContent();
    EXPECT_EQ(content.GetHeight(), y);
    // The bottom of the content meets the bottom of the pane. Once the content is taller than the
    // pane, its offset is negative.
    EXPECT_EQ(content.GetOffsetY() + content.GetHeight(), window.MessagePane().GetHeight());
}

TEST_F(ConferenceTest, ALineTakesItsPlayersNameOnceItArrives) {
    Event(kConferenceCreated, 1, host.ownPlayer);
    // Player 40 has no name yet, so both this line and the spoken one below are written with a
    // placeholder and wait for the name.
    Event(kConferenceInvited, 1, 40);
    conferences->ShowText(1, kConferenceLine, 40, u"hi all");
    ConferenceWindow& window = Window(1);
    ASSERT_EQ(window.Lines().size(), 2u);
    EXPECT_EQ(window.Lines()[1]->GetText(), u"40 (Player 40 (pending...)): hi all");
    host.names.emplace_back(40, "Dag");
    // Adding the name to the host changes nothing by itself; the lines are checked after a draw.
    // The new text can differ in height, so the second line's position is checked too.
    Draw();
    EXPECT_EQ(window.Lines()[0]->GetText(), u"Player 40 (Dag) was invited to join the conference.");
    EXPECT_EQ(window.Lines()[1]->GetText(), u"40 (Dag): hi all");
    EXPECT_EQ(window.Lines()[1]->GetOffsetY(), window.Lines()[0]->GetHeight());

    // Lines dropped while they waited are forgotten with them.
    for (std::size_t i = 0; i < ConferenceWindow::kKeptLines + 20; ++i) {
        conferences->ShowText(1, kConferenceLine, 41, u"x");
    }
    host.names.emplace_back(41, "Eve");
    Draw();
    EXPECT_EQ(window.Lines().front()->GetText(), u"41 (Eve): x");
    EXPECT_EQ(window.Lines().back()->GetText(), u"41 (Eve): x");
}

TEST_F(ConferenceTest, RepeatedEventsReuseTheirWindowsAndTheServerCannotOpenMoreThanTheLimit) {
    testsupport::LogCapture log;
    // Counted before any event, so the later checks measure only the windows that the manager
    // added.
    const std::size_t desktop = manager->GetChildren().size();
    Event(kConferenceCreated, 3, host.ownPlayer);
    conferences->ShowText(3, kConferenceLine, 12, u"kept");
    // The second creation changes the owner but keeps the window, and the line shown before it is
    // still there.
    Event(kConferenceCreated, 3, 12);
    ASSERT_EQ(conferences->Conferences().size(), 1u);
    EXPECT_EQ(conferences->FindConference(3)->owner, 12);
    EXPECT_EQ(LastLine(3), u"12 (Ann): kept");
    Event(kConferenceInvitation, 5, 12);
    Event(kConferenceInvitation, 5, 12);
    EXPECT_EQ(conferences->OpenInvitations().size(), 1u);
    // Four events added two windows, one for conference 3 and one for invitation 5. Reuse is not
    // logged as a full limit.
    EXPECT_EQ(manager->GetChildren().size(), desktop + 2);
    EXPECT_TRUE(log.TakeCodes().empty());

    const struct {
        std::int32_t code;
        std::size_t limit;
    } cases[] = {{kConferenceCreated, ConferenceManager::kMaxConferences},
                 {kConferenceInvitation, ConferenceManager::kMaxOpenInvitations}};
    for (const auto& c : cases) {
        // One window of each kind is already open, so limit - 1 of the new ids succeed. Of the
        // limit + 5 events, six are refused: with a limit of 10, 15 events would open 9.
        for (std::int32_t id = 100; id < 100 + static_cast<std::int32_t>(c.limit) + 5; ++id) {
            Event(c.code, id, 12);
        }
        const std::size_t open = c.code == kConferenceCreated ? conferences->Conferences().size()
                                                              : conferences->OpenInvitations().size();
        EXPECT_EQ(open, c.limit) << c.code;
        const std::vector<std::uint32_t> codes = log.TakeCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kLogConferenceWindowsFull), 6) << c.code;
    }
    EXPECT_EQ(manager->GetChildren().size(),
              desktop + ConferenceManager::kMaxConferences + ConferenceManager::kMaxOpenInvitations);
}

TEST_F(ConferenceTest, TheOwnersButtonsReadThePlayerNumber) {
    Event(kConferenceCreated, 1, host.ownPlayer);
    ConferenceWindow& window = Window(1);
    host.sent.clear();
    window.OnButtonClicked(window.InviteButton());  // empty: nothing
    window.PlayerNumberField()->SetText("12");
    window.OnButtonClicked(window.InviteButton());
    // The number stays in the field after the click. Only one request was sent in all, so the
    // click on the empty field produced none.
    EXPECT_EQ(window.PlayerNumberField()->GetText(), u"12");
    EXPECT_EQ(host.sent, std::vector<Bytes>{Request(1, 1, 12)});
}

TEST_F(ConferenceTest, ALineTheManagerRefusesStaysInTheInputLine) {
    Event(kConferenceCreated, 1, 12);
    ConferenceWindow& window = Window(1);
    window.InputLine().SetText("hello");
    host.sendWorks = false;
    window.OnEnter(&window.InputLine());
    // The text must survive a failed send so that the player can try again. It is cleared only
    // after the manager accepts it.
    EXPECT_EQ(window.InputLine().GetText(), u"hello");
    host.sendWorks = true;
    window.OnEnter(&window.InputLine());
    EXPECT_TRUE(window.InputLine().GetText().empty());
    EXPECT_EQ(host.sent.back().size(), 296u);
}

TEST_F(ConferenceTest, ClosingTheWindowClosesOrLeaves) {
    Event(kConferenceCreated, 1, host.ownPlayer);
    Event(kConferenceCreated, 2, 12);
    host.sent.clear();
    // The same click on two windows gives different requests: the owner of conference 1 closes it
    // for everyone with kind 4, while a member of conference 2 leaves with kind 5.
    Window(1).OnWindowCloseRequested(&Window(1));
    Window(2).OnWindowCloseRequested(&Window(2));
    EXPECT_EQ(host.sent, (std::vector<Bytes>{Request(4, 1, host.ownPlayer), Request(5, 2, host.ownPlayer)}));
    EXPECT_NE(conferences->FindConference(1), nullptr);  // until the server closes it
}

TEST_F(ConferenceTest, AnInvitationIsAnsweredAndDeletedOnce) {
    // An invitation from player 0 has no inviter to name, and no window is opened for it.
    Event(kConferenceInvitation, 3, 0);
    EXPECT_TRUE(conferences->OpenInvitations().empty());
    Event(kConferenceInvitation, 3, 12);
    ASSERT_EQ(conferences->OpenInvitations().size(), 1u);
    // The raw pointer stays usable after the answer, because the window only moves to the answered
    // list. It dangles once DropInvitations has run.
    ConferenceInvitationWindow* invitation = conferences->OpenInvitations()[0].get();
    EXPECT_EQ(invitation->GetWidth(), 200);
    EXPECT_EQ(invitation->GetOffsetX(), (1024 - 200) / 2);
    EXPECT_EQ(invitation->AcceptButton().GetOffsetX(), 32);
    EXPECT_EQ(invitation->DeclineButton().GetOffsetX(), 104);
    Draw();
    EXPECT_EQ(invitation->GetMessage(), "Player 12 (Ann) has invited you to join a conference.");
    // Asking to close the window does not answer the invitation or remove it; one of the two
    // buttons must be used.
    invitation->OnWindowCloseRequested(invitation);
    EXPECT_EQ(conferences->OpenInvitations().size(), 1u);

    host.sent.clear();
    invitation->OnButtonClicked(&invitation->AcceptButton());
    // The first click already answered. A second accept and a late decline send nothing, so the
    // server gets exactly one reply.
    invitation->OnButtonClicked(&invitation->AcceptButton());
    invitation->OnButtonClicked(&invitation->DeclineButton());
    EXPECT_EQ(host.sent, std::vector<Bytes>{Request(6, 3, host.ownPlayer)});
    EXPECT_EQ(conferences->AnsweredInvitations().size(), 1u);
    EXPECT_TRUE(manager->HasChild(invitation));  // visible until the next step
    // Deletion is a separate step, so the window is not destroyed inside its own button handler.
    // Afterwards the desktop is empty, as this test opened no conference.
    conferences->DropInvitations();
    EXPECT_TRUE(conferences->AnsweredInvitations().empty());
    EXPECT_EQ(manager->GetChildren().size(), 0u);
}

}  // namespace
}  // namespace client
