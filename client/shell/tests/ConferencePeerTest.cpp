// The conference records both ways between the session and the game-server
// peer's conference script: the client's requests and lines as the peer reads
// them, the peer's events and texts as the session shows them, and each fault
// mode of the peer: bad records dropped and logged, nothing stored lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/shell/RunValues.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/ChatRunFixture.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/ui/TextField.h"
#include "client/ui/WideText.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceRecords.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/windows/chat/InGameChat.h"
#include "tests/peers/game_server/ConferenceScript.h"

namespace {

// Plays the session's conferences against a scripted peer, record by record. What the client sends
// collects in `sent`; TakeSent decodes and empties it, and Exchange gives those records to the
// script and dispatches the answers back into the session. A test that wants to look at a request
// first takes it, then pushes its bytes back onto `sent`, as Exchange would otherwise find nothing
// to answer. Other tests skip the script and dispatch event and text records they build
// themselves.
class ConferencePeerTest : public chattest::ChatRunFixture {
protected:
    // The conference records the client sent since the last call, as the
    // peer reads them (name requests and the like left out).
    std::vector<peers::MessageSeen> TakeSent() {
        std::vector<peers::MessageSeen> seen;
        for (const auto& bytes : sent) {
            peers::MessageSeen message = peers::DecodeMessage(bytes);
            if (peers::ConferenceScript::Answers(message.type)) {
                seen.push_back(std::move(message));
            }
        }
        // Clears the records that were left out as well, so a later call sees only what was sent
        // after this one.
        sent.clear();
        return seen;
    }
    // The client's records through the script, its answers back into the session.
    std::size_t Exchange(peers::ConferenceScript& script) {
        // Counts every record the script gives back, whether or not the session handles it; the
        // refused ones are counted apart in `unhandled`.
        std::size_t answers = 0;
        for (const peers::MessageSeen& message : TakeSent()) {
            if (!peers::ConferenceScript::Answers(message.type)) {
                continue;
            }
            for (const peers::Bytes& record : script.Answer(message).messages) {
                if (!Dispatch(client::GameMessage::CopyOf(record))) {
                    ++unhandled;  // the drain logs these as ignored
                }
                ++answers;
            }
        }
        return answers;
    }
    peers::ConferenceScript::Settings Settings() const {
        peers::ConferenceScript::Settings settings;
        settings.ownPlayer = kOwnPlayer;
        return settings;
    }

    // Adds up over calls of Exchange; a test that compares it sets it to 0 first.
    std::size_t unhandled = 0;
};

TEST_F(ConferencePeerTest, ANewConferenceIsJoinedByTheSecondPlayerWhoTalks) {
    peers::ConferenceScript script(Settings());
    ASSERT_TRUE(Conferences().RequestNewConference());
    const std::vector<peers::MessageSeen> requests = TakeSent();
    ASSERT_EQ(requests.size(), 1u);
    const auto request = peers::ReadConferenceRequest(requests[0]);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->kind, 0);
    // The conference has no number until the peer answers, so the request carries -1 for it and
    // for the player.
    EXPECT_EQ(request->conference, -1);
    EXPECT_EQ(request->player, -1);
    EXPECT_TRUE(request->zeroTail);
    // TakeSent emptied the list; the request goes back so that the script can answer it.
    sent.push_back(requests[0].bytes);
    // After the two answers conference 0 exists and has its title; the client supplied neither.
    EXPECT_EQ(Exchange(script), 2u);
    client::Conference* conference = Conferences().FindConference(0);
    ASSERT_NE(conference, nullptr);
    EXPECT_EQ(conference->title, u"Harbour talk");

    ASSERT_TRUE(Conferences().Invite(12, 0));
    // An invitation brings three answers, and after them player 12 holds slot 1. The fault test
    // below counts on this number.
    EXPECT_EQ(Exchange(script), 3u);
    EXPECT_EQ(conference->members[1], 12);
    EXPECT_EQ(conference->GetWindow().Members().size(), 1u);
    EXPECT_EQ(conference->GetWindow().Lines().back()->GetText().substr(0, 4), u"12 (");

    // The player's lines, 8-bit and wide, come back from the peer.
    for (const std::u16string text : {u"good evening", u"\u4e2d\u6587"}) {
        conference->GetWindow().InputLine().SetTextW(text);
        conference->GetWindow().OnEnter(&conference->GetWindow().InputLine());
        const std::vector<peers::MessageSeen> lines = TakeSent();
        ASSERT_EQ(lines.size(), 1u);
        const auto line = peers::ReadConferenceText(lines[0]);
        ASSERT_TRUE(line.has_value());
        // The length tells the two texts apart: "good evening" has 12 units and goes out 8-bit,
        // the other has 2 and goes out wide.
        EXPECT_EQ(line->wide, text.size() == 2);
        EXPECT_EQ(line->kind, 1);
        EXPECT_EQ(line->player, kOwnPlayer);
        EXPECT_EQ(line->text, text);
        sent.push_back(lines[0].bytes);
        EXPECT_EQ(Exchange(script), 1u);
        // The text only has to be contained in the last line, which may hold more than what was
        // typed.
        EXPECT_NE(conference->GetWindow().Lines().back()->GetText().find(text), std::u16string::npos);
    }

    Conferences().CloseConference(0);
    EXPECT_EQ(Exchange(script), 1u);
    // Looked up again, since the pointer from above must not be used once the conference is
    // closed.
    EXPECT_EQ(Conferences().FindConference(0), nullptr);
}

TEST_F(ConferencePeerTest, LeavingGivesLeft) {
    peers::ConferenceScript script(Settings());
    // Player 12 opens conference 3 and the own player joins after, landing in slot 1, so the one
    // who leaves is not the one who opened it.
    Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(0, 3, 12)));
    Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(3, 3, kOwnPlayer)));
    ASSERT_EQ(Conferences().FindConference(3)->members[1], kOwnPlayer);
    Conferences().LeaveConference(3);
    EXPECT_EQ(Exchange(script), 1u);
    // Leaving empties the slot to -1, but the conference itself stays in the list.
    EXPECT_EQ(Conferences().FindConference(3)->members[1], -1);
}

TEST_F(ConferencePeerTest, EveryEventCodeAndUnknownCodes) {
    // The rows build on each other, as they all concern conference 9: it is opened first, and each
    // code 6 comes before the 3, 2 or 4 about the same player. Reordering them changes what the
    // later events find.
    const struct {
        std::int32_t code;
        std::int32_t player;
        bool consoleLine;
    } cases[] = {{0, kOwnPlayer, true}, {6, 30, false},  {3, 30, false}, {5, 30, false}, {6, 31, false},
                 {2, 31, false},        {6, 32, false},  {4, 32, false}, {1, 12, false}, {-1, 0, true},
                 {8, 12, false},        {-2, 12, false}, {7, 0, true}};
    for (const auto& c : cases) {
        // Both records are emptied before each event, so a console line or log code belongs to the
        // row being checked. No code is logged in any row, not even for 8 or -2.
        watch.console.clear();
        log.Take();
        Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(c.code, 9, c.player, 3)));
        EXPECT_EQ(!watch.console.empty(), c.consoleLine) << c.code;
        EXPECT_TRUE(log.TakeCodes().empty()) << c.code;
    }
    EXPECT_EQ(Conferences().FindConference(9), nullptr);
    EXPECT_EQ(Conferences().OpenInvitations().size(), 1u);
    // A longer event than the client reads is fine.
    Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(0, 10, kOwnPlayer, 0, 16)));
    EXPECT_NE(Conferences().FindConference(10), nullptr);
}

TEST_F(ConferencePeerTest, ThePeersFaultsAreDroppedAndNothingStoredIsLost) {
    Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(0, 1, kOwnPlayer)));
    Dispatch(client::GameMessage::CopyOf(peers::ConferenceTextRecord(false, 1, 1, 0, u"kept line")));
    ASSERT_NE(Conferences().FindConference(1), nullptr);
    // The count every round has to come back to: whatever the fault, no line may be added or lost.
    const std::size_t lines = Conferences().FindConference(1)->GetWindow().Lines().size();
    for (const peers::SessionFault fault :
         {peers::SessionFault::ShortRecord, peers::SessionFault::UnknownType, peers::SessionFault::Silence,
          peers::SessionFault::EarlyClose}) {
        // The same fault is set for the request and for both kinds of text, so it hits the answers
        // to the invitation as well as to the line typed below.
        peers::ConferenceScript script(Settings(), {{peers::msg::kConferenceRequest, fault},
                                                    {peers::msg::kConferenceText, fault},
                                                    {peers::msg::kConferenceWideText, fault}});
        log.Take();
        unhandled = 0;
        ASSERT_TRUE(Conferences().Invite(12, 1));
        Exchange(script);
        Conferences().FindConference(1)->GetWindow().InputLine().SetText("hello");
        Conferences().FindConference(1)->GetWindow().OnEnter(
            &Conferences().FindConference(1)->GetWindow().InputLine());
        Exchange(script);
        const std::vector<std::uint32_t> codes = log.TakeCodes();
        if (fault == peers::SessionFault::ShortRecord) {
            // The invitation's three answers and the one answer to the line make 4, each logged as
            // a bad record. They still count as handled, because their type is known; only their
            // length is wrong.
            EXPECT_EQ(std::count(codes.begin(), codes.end(), client::kLogBadRunRecord), 4);
            EXPECT_EQ(unhandled, 0u);
        } else if (fault == peers::SessionFault::UnknownType) {
            // The same 4 answers under a type the session does not know: Dispatch refuses them,
            // and nothing is logged here because that is left to the drain.
            EXPECT_EQ(unhandled, 4u);
            EXPECT_TRUE(codes.empty());
        } else {
            EXPECT_TRUE(codes.empty());
        }
        ASSERT_NE(Conferences().FindConference(1), nullptr);
        // "hello" is not among the lines: a typed line shows when the peer sends it back, not when
        // Enter is pressed.
        EXPECT_EQ(Conferences().FindConference(1)->GetWindow().Lines().size(), lines);
        // Likewise the invited player is entered on the peer's event, not on the request, so the
        // slot is still -1.
        EXPECT_EQ(Conferences().FindConference(1)->invitees[0], -1);
        Conferences().Reset(kOwnPlayer);  // the outstanding requests start afresh
        // Builds the conference and its line again after the reset, so that `lines` holds for the
        // next fault too.
        Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(0, 1, kOwnPlayer)));
        Dispatch(client::GameMessage::CopyOf(peers::ConferenceTextRecord(false, 1, 1, 0, u"kept line")));
    }
}

TEST_F(ConferencePeerTest, EveryRequestKindAsThePeerReadsItAndItsAnswer) {
    peers::ConferenceScript script(Settings());
    const auto event = [this](std::int32_t code, std::int32_t conference, std::int32_t player) {
        Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(code, conference, player)));
    };
    // Each event prepares a request below: player 30 is invited so that he can be uninvited, 12 is
    // a member so that he can be kicked, and conferences 5 and 6 invite the own player, one to
    // accept and one to decline.
    event(client::kConferenceCreated, 2, kOwnPlayer);
    event(client::kConferenceInvited, 2, 30);
    event(client::kConferenceJoined, 2, 12);
    event(client::kConferenceInvitation, 5, 44);
    event(client::kConferenceInvitation, 6, 44);
    ASSERT_EQ(Conferences().OpenInvitations().size(), 2u);
    // Drops whatever the set-up made the client send, since each case expects exactly one request.
    sent.clear();

    struct Case {
        const char* name;
        std::function<void()> request;
        std::int32_t kind;
        std::int32_t conference;
        std::int32_t player;
    };
    // The order matters. RemovePlayer sends kind 2 for the invited player 30 but kind 3 for the
    // member 12. Accepting takes the first invitation, conference 5, off the list, so the decline
    // finds conference 6 in first place. Closing comes last because it ends conference 2.
    const Case cases[] = {
        {"invite", [this] { Conferences().Invite(31, 2); }, 1, 2, 31},
        {"uninvite", [this] { Conferences().RemovePlayer(30, 2); }, 2, 2, 30},
        {"kick", [this] { Conferences().RemovePlayer(12, 2); }, 3, 2, 12},
        {"accept", [this] { Conferences().AcceptInvitation(Conferences().OpenInvitations()[0].get()); }, 6, 5,
         kOwnPlayer},
        {"decline", [this] { Conferences().DeclineInvitation(Conferences().OpenInvitations()[0].get()); }, 7,
         6, kOwnPlayer},
        {"leave", [this] { Conferences().LeaveConference(2); }, 5, 2, kOwnPlayer},
        {"close", [this] { Conferences().CloseConference(2); }, 4, 2, kOwnPlayer},
    };
    for (const Case& c : cases) {
        c.request();
        const std::vector<peers::MessageSeen> requests = TakeSent();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        const auto request = peers::ReadConferenceRequest(requests[0]);
        ASSERT_TRUE(request.has_value()) << c.name;
        EXPECT_EQ(request->kind, c.kind) << c.name;
        EXPECT_EQ(request->conference, c.conference) << c.name;
        EXPECT_EQ(request->player, c.player) << c.name;
        EXPECT_TRUE(request->zeroTail) << c.name;
        // Every request is answered by one event, which frees its place.
        sent.push_back(requests[0].bytes);
        EXPECT_GE(Exchange(script), 1u) << c.name;
        // No request may stay outstanding, or the next case would start with one place taken.
        EXPECT_EQ(Conferences().Outstanding(), 0) << c.name;
    }
    EXPECT_EQ(Conferences().FindConference(2), nullptr);  // closed
}

TEST_F(ConferencePeerTest, TextsOfKindsTwoAndThreeShowNothing) {
    Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(0, 1, kOwnPlayer)));
    // A text of kind 0 sets the title rather than adding a line, which gives the loop a title that
    // must stay unchanged.
    Dispatch(client::GameMessage::CopyOf(peers::ConferenceTextRecord(false, 0, 1, 0, u"Harbour talk")));
    const client::Conference& conference = *Conferences().FindConference(1);
    const std::size_t lines = conference.GetWindow().Lines().size();
    for (const bool wide : {false, true}) {
        for (const std::int32_t kind : {2, 3}) {
            log.Take();
            Dispatch(
                client::GameMessage::CopyOf(peers::ConferenceTextRecord(wide, kind, 1, 12, u"not shown")));
            EXPECT_EQ(conference.GetWindow().Lines().size(), lines) << kind;
            EXPECT_EQ(conference.title, u"Harbour talk") << kind;
        }
    }
}

TEST_F(ConferencePeerTest, BadTextsAreDroppedWithTheirCode) {
    Dispatch(client::GameMessage::CopyOf(peers::ConferenceEventRecord(0, 1, kOwnPlayer)));
    peers::Bytes shortText = peers::ConferenceTextRecord(true, 1, 1, 0, u"cut");
    // Leaves the record too short for a wide text, so it is dropped and logged exactly once.
    shortText.resize(551);
    log.Take();
    Dispatch(client::GameMessage::CopyOf(shortText));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord});
    // A text without its end shows up to its field's end.
    Dispatch(
        client::GameMessage::CopyOf(peers::ConferenceTextRecord(true, 1, 1, 0, std::u16string(300, u'q'))));
    // Of the 300 letters sent, the 256 that fill the field are shown; reading stops there although
    // no end was found.
    EXPECT_EQ(Conferences().FindConference(1)->GetWindow().Lines().back()->GetText(),
              std::u16string(256, u'q'));
}

}  // namespace
