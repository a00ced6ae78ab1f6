// The run state's record table and the handlers written beside it.
#include <cstdio>
#include <string>

#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NoticeQueue.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RecordRoute.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/Widget.h"
#include "client/world/AAOMsg.h"
#include "client/world/AgentMotionMsgs.h"
#include "client/world/AgentValueMsgs.h"
#include "client/world/ClientTheatre.h"
#include "client/world/PlayerListMsg.h"
#include "client/world/SquareMsgs.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::ClientMessageLog;

// A world record's guard: a ready world, or only a theatre (silent without one).
enum class Needs { ReadyWorld, Theatre };

template <Needs N, const char* Tag>
bool WorldRow(RunState& state, const GameMessage& record) {
    return state.OnWorldRecord(record, N == Needs::ReadyWorld, Tag);
}

bool Lost(RunState& state, const GameMessage& record) {
    return state.OnLost(record);
}
bool Unserved(RunState& state, const GameMessage& record) {
    return state.OnUnserved(record);
}

constexpr char kTagAao[] = "AA-OP!";
constexpr char kTagRtoo[] = "RTOO!";
constexpr char kTagAgent[] = "GND!";
constexpr char kTagIslands[] = "ILIST!";
constexpr char kTagName[] = "PLR-NAME!";
constexpr char kTagAgentWide[] = "GNDW!";
constexpr char kTagVariables[] = "GSVAR!";
constexpr char kTagTheatre[] = "";

constexpr SizeRule kHeader = SizeRule::AtLeast(8);
constexpr auto kReady = &WorldRow<Needs::ReadyWorld, kTagAgent>;
constexpr auto kTheatre = &WorldRow<Needs::Theatre, kTagTheatre>;

template <typename Record, bool (RunState::*Handle)(const Record&)>
constexpr RecordRoute<RunState> Row() {
    return {Record::kType, SizeRule::AtLeast(Record::kMinLength), &Decoded<RunState, Record, Handle>};
}

template <bool (RunState::*Handle)(const GameMessage&)>
bool Whole(RunState& state, const GameMessage& record) {
    return (state.*Handle)(record);
}

// Types the client itself sends and types of services not built in this
// client are absent: they come back false and the drain logs them.
constexpr RecordRoute<RunState> kRunRoutes[] = {
    {SessionTerminatedMsg::kType, kHeader, &Lost},
    {ConnectFailedMsg::kType, kHeader, &Lost},
    {ChatMsg::kType, SizeRule::Exactly(ChatMsg::kLength), &Decoded<RunState, ChatMsg, &RunState::OnChat>},
    {WideChatMsg::kType, SizeRule::Exactly(WideChatMsg::kLength),
     &Decoded<RunState, WideChatMsg, &RunState::OnWideChat>},
    {DeliveryResultMsg::kType, SizeRule::AtLeast(DeliveryResultMsg::kMinLength),
     &Decoded<RunState, DeliveryResultMsg, &RunState::OnDeliveryResult>},
    {DeliveryResultMsg::kWideType, SizeRule::AtLeast(DeliveryResultMsg::kWideMinLength),
     &Decoded<RunState, DeliveryResultMsg, &RunState::OnDeliveryResult>},
    Row<AttemptReplyMsg, &RunState::OnAttemptReply>(),
    Row<ViewChangedMsg, &RunState::OnViewChanged>(),
    Row<ViewRefusedMsg, &RunState::OnViewRefused>(),
    Row<NotificationRefusedMsg, &RunState::OnNotificationRefused>(),
    {0x3027, kHeader, &Whole<&RunState::OnNotificationAccepted>},
    Row<StatusRecordMsg, &RunState::OnStatusRecord>(),
    {StoredMessageMsg::kType, SizeRule::AtLeast(StoredMessageMsg::kLength),
     &Decoded<RunState, StoredMessageMsg, &RunState::OnStoredMessage>},
    Row<NoMessageMsg, &RunState::OnNoMessage>(),
    {StoredMessageMsg::kWideType, SizeRule::AtLeast(StoredMessageMsg::kWideLength),
     &Decoded<RunState, StoredMessageMsg, &RunState::OnStoredMessage>},
    Row<ServerValuesMsg, &RunState::OnServerValues>(),
    Row<WebVisibilityMsg, &RunState::OnWebVisibility>(),
    Row<PrivacyRefusedMsg, &RunState::OnPrivacyRefused>(),
    {0x3041, SizeRule::AtLeast(20), &Unserved},  // order accepted
    {0x3042, SizeRule::AtLeast(24), &Unserved},  // order refused
    {AAOMsg::kType, SizeRule::AtLeast(AAOMsg::kLength), &WorldRow<Needs::ReadyWorld, kTagAao>},
    {RTOOMsg::kType, SizeRule::AtLeast(RTOOMsg::kMinLength), &WorldRow<Needs::ReadyWorld, kTagRtoo>},
    {AgentMotionMsg::kMoveGoal, SizeRule::AtLeast(AgentMotionMsg::kMoveGoalLength), kReady},
    {AgentMotionMsg::kMoveRequest, SizeRule::AtLeast(AgentMotionMsg::kMoveRequestLength), kReady},
    {AgentMotionMsg::kSteer, SizeRule::AtLeast(AgentMotionMsg::kSteerLength), kReady},
    {AgentMotionMsg::kDock, SizeRule::AtLeast(AgentMotionMsg::kDockLength), kReady},
    {IslandListMsg::kType, SizeRule::AtLeast(IslandListMsg::kMinLength),
     &WorldRow<Needs::ReadyWorld, kTagIslands>},
    {SquareKickoutMsg::kType, SizeRule::AtLeast(SquareKickoutMsg::kMinLength), &Whole<&RunState::OnKickout>},
    {0x3069, SizeRule::AtLeast(16), &Unserved},  // island order refused
    Row<HomeIslandMsg, &RunState::OnHomeIsland>(),
    {0x3071, SizeRule::AtLeast(14), &WorldRow<Needs::ReadyWorld, kTagName>},
    {AgentNameMsg::kType, SizeRule::AtLeast(AgentNameMsg::kLength), kReady},
    Row<NameRefusedMsg, &RunState::OnNameRefused>(),
    {0x3079, kHeader, &WorldRow<Needs::ReadyWorld, kTagAgentWide>},
    {0x3081, SizeRule::AtLeast(16), &Unserved},  // island flag refused
    {0x3082, SizeRule::AtLeast(12), &Unserved},  // island flag accepted
    Row<EffectEventMsg, &RunState::OnEffectEvent>(),
    {0x30A1, kHeader, &Whole<&RunState::OnListRefused>},
    {0x30A2, SizeRule::AtLeast(16), &Whole<&RunState::OnPlayerList>},
    Row<FriendResultMsg, &RunState::OnFriendResult>(),
    {AppearanceMsg::kProfileType, SizeRule::AtLeast(AppearanceMsg::kProfileLength), kTheatre},
    {AppearanceMsg::kMissingType, SizeRule::AtLeast(AppearanceMsg::kMissingLength), kTheatre},
    {GSVARMsg::kType, SizeRule::AtLeast(GSVARMsg::kLength), &WorldRow<Needs::ReadyWorld, kTagVariables>},
    {ExtendedAAOMsg::kType, SizeRule::AtLeast(ExtendedAAOMsg::kLength), kTheatre},
    {0x30D0, kHeader, kTheatre},
    {0x30E0, kHeader, kTheatre},
    {0x30E1, kHeader, kTheatre},
    {0x30E2, kHeader, kTheatre},
    {0x30E3, kHeader, kTheatre},
    {0x30E4, kHeader, kTheatre},
};

// "%s (%ld): %s" and its kin cut to what the console takes.
constexpr std::size_t kLineChars = 511;

std::string Cut(std::string text) {
    if (text.size() > kLineChars) {
        text.resize(kLineChars);
    }
    return text;
}

}  // namespace

std::span<const RecordRoute<RunState>> RunRoutes() {
    return kRunRoutes;
}

// The text after the first blank, or the patient wait when there is none.
std::string FormatEmote(std::string_view name, std::string_view text) {
    const std::size_t blank = text.find(' ');
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    if (rest.empty()) {
        return Cut(std::string(name) + " waits patiently...");
    }
    return Cut(std::string(name) + " " + std::string(rest));
}

bool RunState::OnMessage(GameSession& session, const GameMessage& record) {
    session_ = &session;
    HuntingSeam* hunting = session.Services().hunting.get();
    if (hunting != nullptr && hunting->Exists() && hunting->OnServerMessage(record.type(), record.bytes())) {
        return true;
    }
    switch (RouteRecord<RunState>(kRunRoutes, *this, record)) {
        case RouteOutcome::Handled:
            return true;
        case RouteOutcome::NotHandled:
        case RouteOutcome::UnknownType:
            return false;
        case RouteOutcome::BadSize:
            return OnBadSize(record);
    }
    return false;
}

bool RunState::OnBadSize(const GameMessage& record) {
    ClientMessageLog::Log(core::TheLog(), kLogBadRunRecord, record.type(), "0x%04x of %u bytes dropped",
                          record.type(), static_cast<unsigned>(record.size()));
    return true;
}

bool RunState::OnBadRecord(const GameMessage& record) {
    ClientMessageLog::Log(core::TheLog(), kLogBadRunField, record.type(), "0x%04x with a bad field dropped",
                          record.type());
    return true;
}

bool RunState::OnStoredMessage(const StoredMessageMsg& stored) {
    GameSession& session = Session();
    session.Status().waitingMessages = stored.waiting;
    session.Lists().Pending().nextMessagePending = false;
    std::string date = StandardDateText(stored.sent).substr(0, 64);
    const std::string name = NarrowWide(stored.name, '?');
    std::string line = "Message " + std::to_string(stored.number) + ", " + date + ", " + name;
    if (stored.sender >= 1) {
        if (ClientTheatre* theatre = session.Theatre()) {
            theatre->SetPlayerName(stored.sender, name.substr(0, 47).c_str(), false, true);
        }
        line += " (" + std::to_string(stored.sender) + ")";
    }
    line += ": " + NarrowWide(stored.text, '?');
    session.PrintLine(Cut(line), stored.kind);
    return true;
}

bool RunState::OnUnserved(const GameMessage& record) {
    ClientMessageLog::Log(core::TheLog(), kLogWorldRecordUnserved, record.type(), "0x%04x not served yet",
                          record.type());
    return true;
}

bool RunState::OnStatusRecord(const StatusRecordMsg& record) {
    client::OnStatusRecord(Session(), record);
    return true;
}

bool RunState::OnServerValues(const ServerValuesMsg& values) {
    client::OnServerValues(Session(), values);
    return true;
}

bool RunState::OnWebVisibility(const WebVisibilityMsg& bits) {
    client::OnWebVisibility(Session(), bits, true);
    return true;
}

bool RunState::OnAttemptReply(const AttemptReplyMsg& reply) {
    client::OnAttemptReply(Session(), reply.result);
    return true;
}

bool RunState::OnEffectEvent(const EffectEventMsg& event) {
    return client::OnEffectEvent(Session(), event);
}

bool RunState::OnLost(const GameMessage& record) {
    std::string text = std::string("Connection to server lost. The reason was: '") +
                       GameSession::ClientErrorText(static_cast<std::int32_t>(record.parameter())) + "'";
    if (text.size() > 511) {
        text.resize(511);
    }
    if (MirelUI* application = Session().Application()) {
        application->Notices()->PostAnsi(0, text);
    }
    Session().RequestState(kStateQuit);
    return true;
}

bool RunState::OnChat(const ChatMsg& chat) {
    std::string line;
    if (chat.sender < 1) {
        line = Cut(chat.senderName + ": " + chat.text);
    } else {
        if (ClientTheatre* theatre = Session().Theatre()) {
            theatre->SetPlayerName(chat.sender, chat.senderName.c_str(), true, false);
        }
        line = (chat.flags & 16u) != 0
                   ? FormatEmote(chat.senderName, chat.text)
                   : Cut(chat.senderName + " (" + std::to_string(chat.sender) + "): " + chat.text);
    }
    Session().PrintLine(line, static_cast<std::int32_t>(chat.flags & 0x7FFFFFFFu));
    if ((chat.flags & 1u) != 0) {
        if (MirelUI* application = Session().Application()) {
            application->Notices()->PostAnsi(0, line);
        }
    }
    return true;
}

bool RunState::OnWideChat(const WideChatMsg& chat) {
    std::u16string line;
    const std::u16string number = [&] {
        std::u16string digits;
        for (const char c : std::to_string(chat.sender)) {
            digits.push_back(static_cast<char16_t>(c));
        }
        return digits;
    }();
    if (chat.sender < 1) {
        line = chat.senderName + u": " + chat.text;
    } else {
        if (ClientTheatre* theatre = Session().Theatre()) {
            const std::string name = NarrowWide(chat.senderName, '?').substr(0, 47);
            theatre->SetPlayerName(chat.sender, name.c_str(), true, false);
        }
        if ((chat.flags & 16u) != 0) {
            const std::size_t blank = chat.text.find(u' ');
            const std::u16string rest = blank == std::u16string::npos ? u"" : chat.text.substr(blank + 1);
            line = rest.empty() ? chat.senderName + u" waits patiently..." : chat.senderName + u" " + rest;
        } else {
            line = chat.senderName + u" (" + number + u"): " + chat.text;
        }
    }
    if (line.size() > kLineChars) {
        line.resize(kLineChars);
    }
    Session().PrintLine(NarrowWide(line, '?'), static_cast<std::int32_t>(chat.flags & 0x7FFFFFFFu));
    if ((chat.flags & 1u) != 0) {
        if (MirelUI* application = Session().Application()) {
            application->Notices()->Post(0, line);
        }
    }
    return true;
}

void RunState::PrintRefusal(const char* format, std::int32_t code) {
    char line[512];
    std::snprintf(line, sizeof line, format, GameSession::ErrorText(code));
    Session().PrintLine(line, 2);
}

bool RunState::OnViewChanged(const ViewChangedMsg& granted) {
    GameSession& session = Session();
    if (!IsGrantableView(granted.view)) {
        ClientMessageLog::Log(core::TheLog(), kLogBadView, static_cast<std::uint32_t>(granted.view),
                              "view %d granted", granted.view);
        session.Views().SetChangePending(false);
        return true;
    }
    if (granted.view == kViewDetail || granted.view == kViewHunting) {
        std::int32_t x = -1;
        std::int32_t y = -1;
        ClientTheatre* theatre = session.Theatre();
        // A square outside the grid stays where the view was.
        if (theatre == nullptr || !theatre->SquareCoords(granted.value, x, y)) {
            ClientMessageLog::Log(core::TheLog(), kLogBadView, static_cast<std::uint32_t>(granted.value),
                                  "square %d of view %d", granted.value, granted.view);
            session.Views().SetChangePending(false);
            return true;
        }
    }
    // Into the status page its rows fade in again (the page's entering stamps it).
    session.Views().OnViewChanged(granted.view, granted.value);
    session.Views().SetChangePending(false);
    return true;
}

bool RunState::OnViewRefused(const ViewRefusedMsg& refused) {
    PrintRefusal("Your view change was refused because '%s'.", refused.code);
    Session().Views().SetChangePending(false);
    if (refused.view == kViewDetail && Session().Services().camera) {
        Session().Services().camera->ClearFollow();
    }
    return true;
}

bool RunState::OnNotificationRefused(const NotificationRefusedMsg& refused) {
    PrintRefusal("Auto-notification settings change refused because '%s'.", refused.code);
    return true;
}

bool RunState::OnNotificationAccepted(const GameMessage&) {
    Session().PrintLine("Auto-notification settings change accepted by the server.", 0);
    return true;
}

bool RunState::OnNoMessage(const NoMessageMsg& none) {
    Session().Status().waitingMessages = static_cast<std::int32_t>(none.parameter);
    PrintRefusal("Your next message is unavailable because '%s'.", none.code);
    Session().Lists().Pending().nextMessagePending = false;
    return true;
}

bool RunState::OnPrivacyRefused(const PrivacyRefusedMsg& refused) {
    PrintRefusal("Your privacy change was refused because '%s'.", refused.code);
    return true;
}

bool RunState::OnNameRefused(const NameRefusedMsg& refused) {
    PrintRefusal("Your name change was refused because '%s'.", refused.code);
    return true;
}

bool RunState::OnHomeIsland(const HomeIslandMsg& home) {
    GameSession& session = Session();
    HomeValues& kept = session.Views().Home();
    ClientTheatre* theatre = session.Theatre();
    Island* island = theatre != nullptr ? theatre->GetIsland(home.island) : nullptr;
    if (island == nullptr) {
        kept.island = -1;
        kept.squareX = -1;
        kept.squareY = -1;
        kept.squareIndex = -1;
        return true;
    }
    kept.island = home.island;
    kept.squareX = island->SquareX();
    kept.squareY = island->SquareY();
    kept.squareIndex = theatre->SquareIndex(kept.squareX, kept.squareY);
    return true;
}

bool RunState::OnKickout(const GameMessage& record) {
    const std::optional<SquareKickoutMsg> kickout = SquareKickoutMsg::Read(record);
    if (!kickout) {
        return OnBadRecord(record);
    }
    GameSession& session = Session();
    if (session.Views().Current() == kViewDetail && kickout->square == session.Views().DetailSquare()) {
        RequestViewChange(kViewEmpire, 0);
    }
    PrintRefusal("You were removed from detail view because '%s'", kickout->code);
    return OnWorldRecord(record, true, "TGU-KICKOUT!");
}

bool RunState::OnListRefused(const GameMessage&) {
    Session().Lists().Pending().listRequestPending = false;
    Session().PrintLine("Your request for on-line players was refused", 2);
    return true;
}

bool RunState::OnPlayerList(const GameMessage& record) {
    // A count beyond the record's bytes is refused by the reader and changes nothing.
    const std::optional<PlayerListMsg> list = PlayerListMsg::Read(record.bytes());
    if (!list) {
        return OnBadRecord(record);
    }
    Session().Lists().ShowPlayerLists(*list);
    return true;
}

bool RunState::OnFriendResult(const FriendResultMsg& result) {
    Session().Lists().Pending().friendOperationPending = false;
    Session().Lists().OnFriendOperationResult(result);
    return true;
}

bool RunState::OnDeliveryResult(const DeliveryResultMsg& result) {
    Session().Lists().OnMessageDeliveryResult(result.result, result.player, result.name);
    return true;
}

bool RunState::OnWorldRecord(const GameMessage& record, bool needsReady, const char* tag) {
    ClientTheatre* theatre = needsReady ? Session().ReadyTheatre() : Session().Theatre();
    if (theatre == nullptr) {
        if (needsReady) {
            ClientMessageLog::Log(core::TheLog(), kLogWorldNotReady, 0, "%s", tag);
        }
        return true;
    }
    // 0x3055 and 0x3057 carry the count of players online.
    if (record.type() == 0x3055 || record.type() == 0x3057) {
        Session().Status().onlinePlayers = static_cast<std::int32_t>(record.parameter());
    }
    WorldRecordHandler handler = Session().Services().worldHooks.Get(record.type());
    if (handler == nullptr) {
        return OnUnserved(record);
    }
    handler(*theatre, record.bytes());
    return true;
}

}  // namespace client
