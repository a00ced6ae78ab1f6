// The run state's record table and the handlers written beside it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "client/eighthhouse/EighthHouseRoutes.h"
#include "client/hunting/HuntingRoutes.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameMessageHeader.h"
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
#include "client/windows/chat/ConferenceRoutes.h"
#include "client/world/AgentMotionMsgs.h"
#include "client/world/ClientTheatre.h"
#include "client/world/PlayerListMsg.h"
#include "client/world/PlayerNameEntryMsg.h"
#include "client/world/SquareMsgs.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::ClientMessageLog;

// The handler is a template argument, so each row gets its own instantiation of Decoded and the
// table needs only a plain function pointer, fixed at compile time. The minimum length comes from
// the record type, and longer records pass too.
template <typename Record, bool (RunState::*Handle)(const Record&)>
constexpr RecordRoute<RunState> Row() {
    return {Record::kType, SizeRule::AtLeast(Record::kMinLength), &Decoded<RunState, Record, Handle>};
}

// For handlers that take the record undecoded. Record lends only its type and minimum length here;
// its contents are left to the handler.
template <typename Record, bool (RunState::*Handle)(const GameMessage&)>
constexpr RecordRoute<RunState> WholeRow() {
    return {Record::kType, SizeRule::AtLeast(Record::kMinLength), &Whole<RunState, Handle>};
}

// Enough for OnLost, which reads nothing beyond the header's parameter.
constexpr SizeRule kHeader = SizeRule::AtLeast(GameMessageHeader::kSize);

// The records the run state handles itself. Types the client itself sends
// are absent: they come back false and the drain logs them.
constexpr RecordRoute<RunState> kRunRoutes[] = {
    {SessionTerminatedMsg::kType, kHeader, &Whole<RunState, &RunState::OnLost>},
    {ConnectFailedMsg::kType, kHeader, &Whole<RunState, &RunState::OnLost>},
    {ChatMsg::kType, SizeRule::Exactly(ChatMsg::kLength), &Decoded<RunState, ChatMsg, &RunState::OnChat>},
    {WideChatMsg::kType, SizeRule::Exactly(WideChatMsg::kLength),
     &Decoded<RunState, WideChatMsg, &RunState::OnChat>},
    {DeliveryResultMsg::kType, SizeRule::AtLeast(DeliveryResultMsg::kMinLength),
     &Decoded<RunState, DeliveryResultMsg, &RunState::OnDeliveryResult>},
    {DeliveryResultMsg::kWideType, SizeRule::AtLeast(DeliveryResultMsg::kWideMinLength),
     &Decoded<RunState, DeliveryResultMsg, &RunState::OnDeliveryResult>},
    Row<AttemptReplyMsg, &RunState::OnAttemptReply>(),
    Row<ViewChangedMsg, &RunState::OnViewChanged>(),
    Row<ViewRefusedMsg, &RunState::OnViewRefused>(),
    Row<NotificationRefusedMsg, &RunState::OnNotificationRefused>(),
    WholeRow<NotificationAcceptedMsg, &RunState::OnNotificationAccepted>(),
    Row<StatusRecordMsg, &RunState::OnStatusRecord>(),
    {StoredMessageMsg::kType, SizeRule::AtLeast(StoredMessageMsg::kLength),
     &Decoded<RunState, StoredMessageMsg, &RunState::OnStoredMessage>},
    Row<NoMessageMsg, &RunState::OnNoMessage>(),
    {StoredMessageMsg::kWideType, SizeRule::AtLeast(StoredMessageMsg::kWideLength),
     &Decoded<RunState, StoredMessageMsg, &RunState::OnStoredMessage>},
    Row<ServerValuesMsg, &RunState::OnServerValues>(),
    Row<WebVisibilityMsg, &RunState::OnWebVisibility>(),
    Row<PrivacyRefusedMsg, &RunState::OnPrivacyRefused>(),
    Row<HomeIslandMsg, &RunState::OnHomeIsland>(),
    Row<NameRefusedMsg, &RunState::OnNameRefused>(),
    Row<EffectEventMsg, &RunState::OnEffectEvent>(),
    WholeRow<ListRefusedMsg, &RunState::OnListRefused>(),
    Row<PlayerListMsg, &RunState::OnPlayerList>(),
    Row<FriendResultMsg, &RunState::OnFriendResult>(),
    Row<OrderAcceptedMsg, &RunState::OnOrderReply<OrderAcceptedMsg>>(),
    Row<OrderRefusedMsg, &RunState::OnOrderReply<OrderRefusedMsg>>(),
    Row<IslandOrderRefusedMsg, &RunState::OnIslandReply<IslandOrderRefusedMsg>>(),
    Row<IslandFlagRefusedMsg, &RunState::OnIslandReply<IslandFlagRefusedMsg>>(),
    Row<IslandFlagAcceptedMsg, &RunState::OnIslandReply<IslandFlagAcceptedMsg>>(),
};

// The run state's own part of a world record, done before the world's row.
struct WorldRecordStep {
    // Compared with a world row's type in AppendWorld; a step whose type has no world row is never
    // attached and so never runs.
    std::uint16_t type;
    void (*step)(RunState& state, const GameMessage& record);
};

// These run before ApplyWorldRow, so they happen even when the row then answers NotReady or
// NoTheatre.
constexpr WorldRecordStep kBeforeWorld[] = {
    {SquareEmptiedMsg::kType,
     [](RunState& state, const GameMessage& record) { state.OnSquareEmptied(record); }},
};

// These run only once the world's row has been applied. OnPlayerNameAnswer looks the name up in
// the theatre, so it has to follow the row that handles the same record.
constexpr WorldRecordStep kAfterWorld[] = {
    {PlayerNameEntryMsg::kType,
     [](RunState& state, const GameMessage& record) { state.OnPlayerNameAnswer(record); }},
};

// The world and subsystem members stay null here, and that is how OnMessage knows to call the
// row's own handler.
void AppendOwn(RunRouteTable& table, std::span<const RecordRoute<RunState>> rows) {
    for (const RecordRoute<RunState>& row : rows) {
        table.Append(RunRoute{row.type, row.size, row.handler, nullptr, nullptr, nullptr});
    }
}

// What the subsystems' rows reach through, made for each of their records.
class SessionRecordHosts final : public EighthHouseRecordHost,
                                 public ConferenceRecordHost,
                                 public HuntingRecordHost {
public:
    // Keeps only a reference, so making one for each record costs almost nothing. It must not
    // outlive the call it was made for.
    explicit SessionRecordHosts(GameSession& session) : session_(session) {}

    InGameWindowList& Windows() override { return session_.Windows(); }
    InGameHost& Core() override { return session_; }
    // Null when the session has no chat seam, so a conference row has to be ready for a missing
    // manager.
    ConferenceManager* Conferences() override {
        ChatWindowSeam* chat = session_.Services().chat.get();
        return chat != nullptr ? chat->Conferences() : nullptr;
    }
    // While the mode exists it has taken its records before the table.
    ARManager* RecordManager() override {
        HuntingSeam* hunting = session_.Services().hunting.get();
        return hunting != nullptr ? hunting->RecordManager() : nullptr;
    }

private:
    GameSession& session_;
};

// Restores the host type that AppendSubsystem erased. The cast is valid only because the row
// pointer and this instantiation are stored together for the same Host; pairing a row with another
// Host's function would be undefined behaviour. Binding `host` picks the one base of
// SessionRecordHosts that the row's handler expects.
template <typename Host>
core::RecordOutcome ViaHost(GameSession& session, const void* row, std::span<const std::uint8_t> record) {
    SessionRecordHosts hosts(session);
    Host& host = hosts;
    return static_cast<const core::RecordRow<Host>*>(row)->handler(host, record);
}

// The route keeps the address of each row, so the loop must go by reference and the rows must
// outlive the table. A loop by value would store pointers to a local that is gone after each turn.
template <typename Host>
void AppendSubsystem(RunRouteTable& table, std::span<const core::RecordRow<Host>> rows) {
    for (const core::RecordRow<Host>& row : rows) {
        table.Append(RunRoute{row.type, row.size, nullptr, nullptr, nullptr, nullptr, &row, &ViaHost<Host>});
    }
}

// Joins each world row with the run state's steps for the same type. For a SquareEmptiedMsg row
// `before` is set and `after` stays null; a type found in neither list keeps both null. If a list
// held two steps for one type, the later one would win. As with the subsystems, the route points
// at the caller's row.
void AppendWorld(RunRouteTable& table, std::span<const WorldRecordRow> rows) {
    for (const WorldRecordRow& row : rows) {
        // The handler is null on purpose: OnMessage tests `world` first and never reaches the
        // handler for such a route.
        RunRoute route{row.type, row.size, nullptr, &row, nullptr, nullptr};
        for (const WorldRecordStep& before : kBeforeWorld) {
            if (before.type == row.type) {
                route.before = before.step;
            }
        }
        for (const WorldRecordStep& after : kAfterWorld) {
            if (after.type == row.type) {
                route.after = after.step;
            }
        }
        table.Append(route);
    }
}

}  // namespace

// The table returned holds pointers into `world` and the subsystems' row lists, so all of them
// must stay in place as long as it is used.
RunRouteTable MakeRunRoutes(std::span<const WorldRecordRow> world) {
    RunRouteTable table;
    AppendOwn(table, kRunRoutes);                 // the run state's own records (above)
    AppendWorld(table, world);                    // the world's (client/world/WorldRecordRows.cpp)
    AppendSubsystem(table, ConferenceRoutes());   // the conferences' (client/windows/chat)
    AppendSubsystem(table, EighthHouseRoutes());  // the Eighth House's (client/eighthhouse)
    AppendSubsystem(table, HuntingRoutes());      // the hunting mode's, without the mode (client/hunting)
    return table;
}

// Builds the table on first use and again when the session's world rows are a different span. The
// comparison is by address and length, not by content, so type or size changes made in place are
// not picked up. The test for empty rows covers the first call with no world rows, where the null
// span would otherwise equal the default `routedWorld_` and the table would never be built.
const RunRouteTable& RunState::Routes() {
    const std::span<const WorldRecordRow> world = Session().Services().worldRows;
    if (world.data() != routedWorld_.data() || world.size() != routedWorld_.size() ||
        routes_.Rows().empty()) {
        routes_ = MakeRunRoutes(world);
        routedWorld_ = world;
    }
    return routes_;
}

// Returns true when the record has been dealt with, which includes dropped ones, and false when
// nobody took it. The order is the size check, the hunting mode, then the row. The session is
// stored first because Routes() and the handlers take no session argument and fetch it through
// Session().
bool RunState::OnMessage(GameSession& session, const GameMessage& record) {
    session_ = &session;
    const RunRoute* route = Routes().Find(record.type());
    // The size first: no handler, nor the hunting mode, sees a record shorter
    // than its row allows.
    if (route != nullptr && !route->size.Accepts(record.size())) {
        return OnBadSize(record);
    }
    // The mode is also offered types that have no row, since the null route is tested only
    // afterwards. When it takes a record, the row does not run, and neither do a world row's
    // before and after steps.
    HuntingSeam* hunting = session.Services().hunting.get();
    if (hunting != nullptr && hunting->Exists() && hunting->OnServerMessage(record.type(), record.bytes())) {
        return true;
    }
    if (route == nullptr) {
        return false;
    }
    // A route has one way of being served: through the world, through a subsystem, or by its own
    // handler. The handler may be called only after the other two are ruled out, because it is
    // null for both.
    if (route->world != nullptr) {
        return OnWorldRecord(*route, record);
    }
    return route->subsystem != nullptr ? OnSubsystemRecord(*route, record) : route->handler(*this, record);
}

// Only NotHandled comes back false. BadField leaves the switch and is logged as a dropped record,
// so the caller counts it as handled.
bool RunState::OnSubsystemRecord(const RunRoute& route, const GameMessage& record) {
    switch (route.subsystem(Session(), route.subsystemRow, record.bytes())) {
        case core::RecordOutcome::Handled:
            return true;
        case core::RecordOutcome::NotHandled:
            return false;
        case core::RecordOutcome::BadField:
            break;
    }
    return OnBadRecord(record);
}

// Returns true so that the drain does not log the same record again as one nobody took. A 6-byte
// record of type 0x0102 gives "0x0102 of 6 bytes dropped".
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

// Shows a message the server kept and ends the request for it, so the next one can be asked for.
// Message 3 from player 42 prints as "Message 3, <date>, <name> (42): <text>". With a sender below
// 1 the number in brackets is left out and no name is given to the theatre.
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
    // The minimum matters: resize alone would pad a shorter line with null characters up to the
    // limit.
    line.resize(std::min(line.size(), kChatLineChars));
    session.PrintLine(line, stored.kind);
    return true;
}

bool RunState::OnUnserved(const GameMessage& record) {
    ClientMessageLog::Log(core::TheLog(), kLogWorldRecordUnserved, record.type(), "0x%04x not served yet",
                          record.type());
    return true;
}

// The `client::` prefix is needed here and in the handlers below: inside the class the plain name
// finds the member, which hides the free function of the same name.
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

// Passes on the free function's own answer, where the wrappers above report true regardless.
bool RunState::OnEffectEvent(const EffectEventMsg& event) {
    return client::OnEffectEvent(Session(), event);
}

// Serves both a terminated session and a failed connect. The header's parameter is the reason
// code, read as signed. The player is told only if there is an application to post the notice, but
// the quit state is requested in either case.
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

namespace {

// Narrowed and Wide are overloaded for both string kinds so that OnChat can be written once for
// narrow and wide records.
std::string Narrowed(const std::string& text) {
    return text;
}
std::string Narrowed(const std::u16string& text) {
    return NarrowWide(text, '?');
}

std::u16string Wide(const std::string& text) {
    return WidenAnsi(text);
}
// Returns its argument by reference to spare a copy, so the result lives only as long as the
// string passed in. OnChat passes a local that outlasts the call.
const std::u16string& Wide(const std::u16string& text) {
    return text;
}

}  // namespace

// A player's line goes to the sender's conversation; a server line carries
// what it points at. A wide line stays wide.
template <typename Chat>
bool RunState::OnChat(const Chat& chat) {
    using Char = typename decltype(chat.text)::value_type;
    GameSession& session = Session();
    // Senders from 1 up are players; anything lower marks a line from the server. The name goes to
    // the theatre before the chat window is told to refresh that player's entry.
    if (chat.sender >= 1) {
        if (ClientTheatre* theatre = session.Theatre()) {
            const std::string name = Narrowed(chat.senderName).substr(0, 47);
            theatre->SetPlayerName(chat.sender, name.c_str(), true, false);
        }
        // The sender's name may be new to the chat's player panel.
        if (ChatWindowSeam* window = session.Services().chat.get()) {
            window->RefreshPlayerEntry(chat.sender);
        }
    }
    const bool emote = (chat.flags & ChatMsg::kFlagEmote) != 0;
    const std::basic_string<Char> line = ChatLine<Char>(chat.senderName, chat.sender, chat.text, emote);
    if (chat.sender >= 1) {
        // A player's emote is printed with bit 0 added.
        const std::uint32_t kind = emote ? chat.flags | ChatMsg::kFlagNotice : chat.flags;
        // A player's line points at nothing, hence the null reference and the value of -1.
        session.WriteChatLine(Wide(line), chat.sender, kind, nullptr, -1);
    } else {
        // The pointer passed on is to this local, so it is valid only during the call. A reference
        // that is none is sent as null.
        const AgentId reference{chat.reference[0], chat.reference[1]};
        session.WriteChatLine(Wide(line), -1, chat.flags, reference.IsNone() ? nullptr : &reference,
                              chat.value);
    }
    // Tests the flags as received, not `kind`. An emote that arrives without the notice bit is
    // therefore printed with that bit but posts no notice.
    if ((chat.flags & ChatMsg::kFlagNotice) != 0) {
        if (MirelUI* application = session.Application()) {
            PostChatNotice(*application->Notices(), line);
        }
    }
    return true;
}

// `format` must hold exactly one %s, which takes the error text; any other conversion would read
// an argument that isn't there. Text beyond 511 characters is cut by snprintf. Refusals are
// printed with kind 2, where the acceptance line below uses 0.
void RunState::PrintRefusal(const char* format, std::int32_t code) {
    char line[512];
    std::snprintf(line, sizeof line, format, GameSession::ErrorText(code));
    Session().PrintLine(line, 2);
}

// Each way out clears the pending mark, including the two that reject the grant; a return without
// it would leave the change marked as still under way.
bool RunState::OnViewChanged(const ViewChangedMsg& granted) {
    GameSession& session = Session();
    if (!IsGrantableView(granted.view)) {
        ClientMessageLog::Log(core::TheLog(), kLogBadView, static_cast<std::uint32_t>(granted.view),
                              "view %d granted", granted.view);
        session.Views().SetChangePending(false);
        return true;
    }
    // For these two views the value is a square index. SquareCoords is called only to find out
    // whether the square exists, and the coordinates are not used afterwards. Without a theatre
    // the square can't be checked, so the grant is rejected as well.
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
    // The camera is optional. Its follow is dropped only when the detail view was the one refused.
    if (refused.view == kViewDetail && Session().Services().camera) {
        Session().Services().camera->ClearFollow();
    }
    return true;
}

bool RunState::OnNotificationRefused(const NotificationRefusedMsg& refused) {
    PrintRefusal("Auto-notification settings change refused because '%s'.", refused.code);
    return true;
}

// The record's arrival is the whole message, so its contents are not read.
bool RunState::OnNotificationAccepted(const GameMessage&) {
    Session().PrintLine("Auto-notification settings change accepted by the server.", 0);
    return true;
}

// The counterpart of OnStoredMessage: both renew the waiting count and clear the pending mark,
// whichever way the request ends.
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

// Keeps the home island with its square, or sets all four values to -1 when the theatre is missing
// or doesn't know the island. A half-updated set would pair an island with another one's square.
// The pie menu is told of success in both cases.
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
        session.Services().pieMenu->OnIslandOrderReply(true, {});
        return true;
    }
    kept.island = home.island;
    kept.squareX = island->SquareX();
    kept.squareY = island->SquareY();
    // `theatre` can't be null here, because `island` is non-null only if it was looked up in one.
    kept.squareIndex = theatre->SquareIndex(kept.squareX, kept.squareY);
    session.Services().pieMenu->OnIslandOrderReply(true, {});
    return true;
}

template <typename Reply>
bool RunState::OnOrderReply(const Reply& reply) {
    GameSession& session = Session();
    // This is an ordinary conditional, not `if constexpr`, so `code` must exist in accepted
    // replies too, although it isn't read for them.
    const std::string text = Reply::kAccepted ? std::string() : GameSession::ErrorText(reply.code);
    // In the Eighth House view the open windows get the reply first, and the pie menu hears of it
    // only if none of them takes it. In other views it goes straight to the pie menu.
    if (session.Views().Current() == kViewEighthHouse) {
        if (session.Windows().BroadcastOrderReply(Reply::kAccepted, text, reply.object)) {
            return true;
        }
    }
    session.Services().pieMenu->OnObjectOrderReply(Reply::kAccepted, text);
    return true;
}

template <typename Reply>
bool RunState::OnIslandReply(const Reply& reply) {
    PieManager& pie = *Session().Services().pieMenu;
    const std::string text = Reply::kAccepted ? std::string() : GameSession::ErrorText(reply.code);
    // Decided per instantiation at compile time. Only the order refusal goes to the island order
    // reply; the flag's refusal and acceptance share the other call.
    if constexpr (Reply::kType == IslandOrderRefusedMsg::kType) {
        pie.OnIslandOrderReply(Reply::kAccepted, text);
    } else {
        pie.OnIslandFlagOrderReply(Reply::kAccepted, text);
    }
    return true;
}

void RunState::OnSquareEmptied(const GameMessage& record) {
    // One the decoder refuses is the world row's to log.
    const std::optional<SquareEmptiedMsg> emptied = SquareEmptiedMsg::Read(record.bytes());
    if (!emptied) {
        return;
    }
    GameSession& session = Session();
    // The view falls back to the empire only if the player is looking at this very square.
    // Emptying another square leaves the view alone.
    if (session.Views().Current() == kViewDetail && emptied->square == session.Views().DetailSquare()) {
        RequestViewChange(kViewEmpire, 0);
    }
    PrintRefusal("You were removed from detail view because '%s'", emptied->code);
}

bool RunState::OnListRefused(const GameMessage&) {
    Session().Lists().Pending().listRequestPending = false;
    Session().PrintLine("Your request for on-line players was refused", 2);
    return true;
}

// A count beyond the record's bytes is refused by the reader and changes nothing.
bool RunState::OnPlayerList(const PlayerListMsg& list) {
    Session().Lists().ShowPlayerLists(list);
    return true;
}

// The pending mark is cleared first, so code reached from the result's handling already sees the
// operation as finished.
bool RunState::OnFriendResult(const FriendResultMsg& result) {
    Session().Lists().Pending().friendOperationPending = false;
    Session().Lists().OnFriendOperationResult(result);
    return true;
}

// Handles the narrow and the wide record alike, since the decoder widens the name of the narrow
// one.
bool RunState::OnDeliveryResult(const DeliveryResultMsg& result) {
    Session().Lists().OnMessageDeliveryResult(result.result, result.player, result.name);
    return true;
}

// Runs the before step, the world's row, the after step and the online count, in that order.
// NotReady, NoTheatre and Unserved return early and so skip the last two. The answer is true on
// each path except through OnUnserved, whose own answer is passed on and is also true.
bool RunState::OnWorldRecord(const RunRoute& route, const GameMessage& record) {
    if (route.before != nullptr) {
        route.before(*this, record);
    }
    const WorldRecordRow& row = *route.world;
    switch (ApplyWorldRow(row, Session().Theatre(), record.bytes())) {
        case WorldRecordResult::NotReady:
            ClientMessageLog::Log(core::TheLog(), kLogWorldNotReady, 0, "%s", row.tag);
            return true;
        case WorldRecordResult::NoTheatre:
            return true;
        case WorldRecordResult::Unserved:
            return OnUnserved(record);
        default:
            break;
    }
    if (route.after != nullptr) {
        route.after(*this, record);
    }
    // For these types the header's parameter holds the number of players online.
    if (AgentMotionMsg::CarriesOnlineCount(record.type())) {
        Session().Status().onlinePlayers = static_cast<std::int32_t>(record.parameter());
    }
    return true;
}

}  // namespace client
