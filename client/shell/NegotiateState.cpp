/*
 * Takes the client from logon to a running game: it asks the server for a connection, lets the
 * game files be brought up to date and builds the world from the server's set-up record. Enter
 * prepares the shared fields and sends the request, so it has to run before any record is
 * delivered. OnMessage then passes incoming records through a route table to the handlers. OnSetup
 * ends the state by handing the new world to the session and requesting the run state. Failures
 * lead back to logon, mostly through NegotiationFailed and OnLost.
 */
#include <cstdio>
#include <fstream>
#include <span>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/shell/ChatLines.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndLogCodes.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameFileUpdate.h"
#include "client/shell/GameMessageHeader.h"
#include "client/shell/GameSession.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NegotiationRecords.h"
#include "client/shell/RecordRoute.h"
#include "client/shell/RunRecords.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/TheatreWorld.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/windows/frontend/TitleWindow.h"
#include "client/world/AAOMsg.h"
#include "client/world/AgentMotionMsgs.h"
#include "client/world/AgentValueMsgs.h"
#include "client/world/SquareMsgs.h"
#include "core/ClientMessageLog.h"
#include "core/Helpers.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "core/TextConvert.h"

namespace client {
namespace {

using core::ClientMessageLog;

// State 3: the connect request, the game-file update and the session set-up.
class NegotiateState final : public SessionState {
public:
    NegotiateState();

    // Every step copes with a missing display, title window, front end or application, so the
    // connect request goes out even when nothing can be shown.
    bool Enter(GameSession& session) override {
        session_ = &session;
        if (DisplaySystem* display = TheDisplay()) {
            display->LookAt({-10.0f, 8.0f, -95.0f}, {0.0f, 0.0f, 1.0f});
        }
        FrontEnd* front = frontend::Front(session);
        if (TitleWindow* title = frontend::Title(session)) {
            title->ShowStage(UiText(66), UiText(7), 'd');
            title->SetIndicator(TitleWindow::Indicator::Negotiating);
            const ConnectionValues& connection = session.Connection();
            std::string welcome = frontend::Replaced(UiText(75), "%empirename%", connection.empireName);
            title->SetLine(0, frontend::Replaced(welcome, "%sessionname%", connection.sessionName),
                           frontend::kStatusColour);
            // The reply count picks the wording: 0 takes text 76, 1 takes text 77, and 5 would
            // take text 78 with the 5 passed to StarText. Without a front end the count is taken
            // as 0.
            const std::int32_t others = front != nullptr ? front->Negotiated().replyCount : 0;
            const std::string line = others == 0   ? UiText(76)
                                     : others == 1 ? UiText(77)
                                                   : frontend::StarText(78, others);
            title->SetLine(1, line.substr(0, 255), frontend::kStatusColour);
        }
        // The stamp is a frame number, not a time of day.
        if (MirelUI* application = session.Application(); application != nullptr && front != nullptr) {
            front->Negotiated().startStamp = application->FrameCount();
        }
        // No player is known to this negotiation yet, so -1 is passed; OnSetup attaches the menu
        // again with the own player's number.
        session.AttachPieMenu(-1);
        // The callback captures this state, so the update must not outlive it; holding it in
        // update_ ensures that. Assigning here also replaces the update left from an earlier
        // visit.
        update_ = std::make_unique<GameFileUpdate>(
            front != nullptr ? front->Settings().workingFolder : std::string(),
            [this](std::span<const std::uint8_t> message, bool urgent) { return Send(message, urgent); });
        update_->Clear();
        // WorldExists reads this flag. Left true from an earlier game, with that game's world
        // still in the session, it would make the first file list fail the new negotiation.
        if (front != nullptr) {
            front->Negotiated().worldCreated = false;
        }
        resends_ = 0;
        // The result can be dropped: when the send fails, SendConnectRequest has already called
        // NegotiationFailed.
        SendConnectRequest();
        session.SetInGame(true);
        return true;
    }

    // Polls the title window and refreshes the download line. Without a title there is neither a
    // button to read nor a place for progress, so the tick does nothing.
    bool Tick(GameSession& session) override {
        TitleWindow* title = frontend::Title(session);
        if (title == nullptr) {
            return true;
        }
        if (title->TakeActionPressed()) {
            session.RequestState(kStateQuit);
        }
        // The indicator takes the fraction itself while the text takes a percentage: 0.25 is
        // printed as "25.00% done".
        if (update_ && update_->downloading()) {
            const float fraction = update_->Fraction();
            title->SetIndicator(TitleWindow::Indicator::Progress, fraction);
            char line[128];
            std::snprintf(line, sizeof line, "Updated game files to receive: %d (%.2f%% done)",
                          update_->filesToFetch(), fraction * 100.0);
            title->SetLine(0, line, 0xFFFFFFFFu);
        }
        return true;
    }

    // The update is closed but the object is kept; it goes when the next Enter replaces it or the
    // state is destroyed.
    bool Leave(GameSession& session) override {
        if (TitleWindow* title = frontend::Title(session)) {
            title->SetShown(false);
        }
        if (update_) {
            update_->Close();
        }
        return true;
    }

    bool OnMessage(GameSession& session, const GameMessage& record) override;

    // A negotiation record that cannot be read ends the negotiation.
    bool OnBadRecord(const GameMessage& record) {
        ClientMessageLog::Log(core::TheLog(), kLogBadNegotiationRecord, record.type(), "0x%04x of %u bytes",
                              record.type(), static_cast<unsigned>(record.size()));
        // True is returned although the record was unusable, because failing the negotiation is
        // how it is dealt with.
        NegotiationFailed();
        return true;
    }

    // Serves both a session ended by the server connection and the ConnectFailedMsg that
    // NegotiationFailed posts. The record's parameter is the error code that ClientErrorText turns
    // into words.
    bool OnLost(const GameMessage& record) {
        const std::string text = std::string("Connection to server lost. The reason was: '") +
                                 GameSession::ClientErrorText(static_cast<std::int32_t>(record.parameter())) +
                                 "'";
        Notice(text.substr(0, 127));
        if (MirelUI* application = session_->Application()) {
            application->Disconnect();
        }
        session_->RequestState(kStateLogon);
        return true;
    }

    // The record's parameter is the type of the message that could not be sent. Only the two
    // connect requests are sent again; for other types the failure is logged and the negotiation
    // goes on.
    bool OnSendFailed(const GameMessage& record) {
        const auto failed = static_cast<std::int32_t>(record.parameter());
        const bool connectRequest = failed == ConnectMsg::kType || failed == ConnectMeExMsg::kType;
        // resends_ leaves out the first attempt, hence the + 1 in the log. With a limit of 2, the
        // first two failures each cause a resend, and the third ends the negotiation and logs "3
        // times".
        if (connectRequest && resends_ >= frontend::kConnectResends) {
            ClientMessageLog::Log(core::TheLog(), kLogConnectRetriesUsed,
                                  static_cast<std::uint32_t>(resends_), "connect request failed %d times",
                                  resends_ + 1);
            NegotiationFailed();
            return true;
        }
        if (connectRequest) {
            ++resends_;
            // A resend that fails at once has already ended the negotiation inside
            // SendConnectRequest, so control falls through and only the log line is added.
            if (SendConnectRequest()) {
                if (TitleWindow* title = frontend::Title(*session_)) {
                    title->SetLine(1, UiText(70), frontend::kStatusColour);
                }
                return true;
            }
        }
        ClientMessageLog::Log(core::TheLog(), kLogConnectResendFailed, 0, "send of 0x%04x failed",
                              static_cast<unsigned>(failed));
        return true;
    }

    // Narrow text has to go through Notice and PostAnsi, whereas OnWideChat posts its char16_t
    // text directly.
    bool OnChat(const ChatMsg& chat) {
        Notice(ChatNotice<char>("", chat.senderName, chat.text));
        return true;
    }

    bool OnWideChat(const WideChatMsg& chat) {
        if (MirelUI* application = session_->Application();
            application != nullptr && application->Notices()) {
            application->Notices()->Post(0, ChatNotice<char16_t>("", chat.senderName, chat.text));
        }
        return true;
    }

    // File records belong to the time before the world is built; one that arrives later ends the
    // negotiation. update_ is used without a null check, so this handler relies on Enter having
    // run.
    bool OnFileList(const GameFileListMsg& list) {
        if (WorldExists()) {
            NegotiationFailed();
            return true;
        }
        if (!update_->ReceiveFileList(list)) {
            NegotiationFailed();
        }
        return true;
    }

    bool OnFileChunk(const GameFileChunkMsg& chunk) {
        if (WorldExists()) {
            NegotiationFailed();
            return true;
        }
        // SendFailed is the one result that ends the negotiation here; other results leave the
        // state waiting for further records.
        if (update_->ReceiveFileData(chunk) == GameFileUpdate::ChunkResult::SendFailed) {
            NegotiationFailed();
        }
        return true;
    }

    bool OnSetup(const SessionSetupMsg& setup);

    // The record's content is dropped. If there is no world yet, the login data is also marked as
    // suspect in the front end's negotiated values.
    bool OnEarlyWorld(const GameMessage& record) {
        ClientMessageLog::Log(core::TheLog(), kLogEarlyWorldMessage, record.type(), "0x%04x", record.type());
        if (!WorldExists()) {
            SetSuspect();
        }
        return true;
    }

    // Unlike OnEarlyWorld, this never marks the login data as suspect. The text file is opened for
    // appending, so earlier entries stay, and a file that cannot be opened is passed over.
    bool OnIslandsEarly(const GameMessage& record) {
        ClientMessageLog::Log(core::TheLog(), kLogEarlyWorldMessage, record.type(), "0x%04x", record.type());
        if (WorldExists()) {
            std::ofstream log("_early_message.log", std::ios::app);
            if (log) {
                log << "- Islands early\n";
            }
        }
        return true;
    }

    bool OnWebVisibility(const GameMessage& record) {
        if (const std::optional<WebVisibilityMsg> bits = WebVisibilityMsg::Read(record)) {
            // The namespace must be spelled out: inside the class the plain name finds this member
            // function and hides the free one.
            client::OnWebVisibility(*session_, *bits, false);
            return true;
        }
        return OnNotYetHandled(record);
    }

    // What Log returns becomes the answer to whether the record was handled.
    bool OnNotYetHandled(const GameMessage& record) {
        return ClientMessageLog::Log(core::TheLog(), kLogEarlyWorldMessage, record.type(),
                                     "0x%04x not handled yet", record.type());
    }

private:
    // Both the flag and the pointer are needed. Enter clears only the flag, so a world left from
    // an earlier game does not count as this negotiation's, and OnSetup sets the flag only after
    // the session holds the new world.
    bool WorldExists() const {
        FrontEnd* front = frontend::Front(*session_);
        return front != nullptr && front->Negotiated().worldCreated && session_->World() != nullptr;
    }

    void SetSuspect() {
        if (FrontEnd* front = frontend::Front(*session_)) {
            front->Negotiated().suspectLoginData = true;
        }
    }

    // Without an application or a notice queue the text is silently dropped.
    void Notice(const std::string& text) {
        if (MirelUI* application = session_->Application();
            application != nullptr && application->Notices()) {
            application->Notices()->PostAnsi(0, text);
        }
    }

    bool Send(std::span<const std::uint8_t> message, bool urgent) {
        return session_ != nullptr && session_->SendToServer(message, urgent);
    }

    // Sends ConnectMeExMsg with the process language, or the plain ConnectMsg if the setting
    // disables the former. A missing settings store counts as not disabled. On false,
    // NegotiationFailed has already been called, so callers must not call it again.
    bool SendConnectRequest() {
        const core::SettingsStore* settings = core::TheSettings();
        const bool disabled =
            settings != nullptr && settings->ReadLong(core::setting::kConnectMeExDisable, 0, 1, 0) != 0;
        if (!disabled) {
            if (Send(ConnectMeExMsg::Build(ProcessLanguage()), true)) {
                return true;
            }
        } else if (Send(ConnectMsg::Build(), true)) {
            Notice(
                "Notice: You have 'disable CONNECT_ME_EX' switched on. Remove RegKey for normal operation");
            return true;
        }
        NegotiationFailed();
        return false;
    }

    static std::int32_t ProcessLanguage();

    // Normally posts a ConnectFailedMsg to the network queue; the route table gives it to OnLost,
    // which disconnects and returns to logon. If there is no network client or the post is
    // refused, the same steps are taken here directly. The early return keeps them from being done
    // twice.
    void NegotiationFailed() {
        MirelUI* application = session_->Application();
        if (application != nullptr && application->Network() != nullptr &&
            application->Network()->queue().PostInternal(ConnectFailedMsg::kType,
                                                         frontend::kNegotiationFailed)) {
            return;
        }
        if (application != nullptr) {
            application->Disconnect();
        }
        session_->RequestState(kStateLogon);
        Notice("Fatal error negotiating with server.");
    }

    // Not owned. Null until Enter or OnMessage sets it, and most handlers use it without a check.
    GameSession* session_ = nullptr;
    RouteTable<NegotiateState> routes_;
    std::unique_ptr<GameFileUpdate> update_;
    // Counts repeats of the connect request after the first one; Enter sets it back to 0 so that
    // each negotiation has the full number.
    std::int32_t resends_ = 0;
};

}  // namespace
}  // namespace client

#include "client/shell/ClientProcess.h"

namespace client {
namespace {

// Demands no more than a complete header. Handlers that read a payload under this rule must check
// its length themselves or through their decoder.
constexpr SizeRule kHeader = SizeRule::AtLeast(GameMessageHeader::kSize);

// A world record before the world exists.
constexpr RecordRoute<NegotiateState> Early(std::uint16_t type) {
    return {type, kHeader, &Whole<NegotiateState, &NegotiateState::OnEarlyWorld>};
}

// Chat records have one exact length, while file lists and chunks have a minimum because their
// tails vary. A type without a row here is logged by OnMessage and does not end the negotiation.
constexpr RecordRoute<NegotiateState> kNegotiateRoutes[] = {
    {SessionTerminatedMsg::kType, kHeader, &Whole<NegotiateState, &NegotiateState::OnLost>},
    {ConnectFailedMsg::kType, kHeader, &Whole<NegotiateState, &NegotiateState::OnLost>},
    {SendFailedMsg::kType, kHeader, &Whole<NegotiateState, &NegotiateState::OnSendFailed>},
    {ChatMsg::kType, SizeRule::Exactly(ChatMsg::kLength),
     &Decoded<NegotiateState, ChatMsg, &NegotiateState::OnChat>},
    {WideChatMsg::kType, SizeRule::Exactly(WideChatMsg::kLength),
     &Decoded<NegotiateState, WideChatMsg, &NegotiateState::OnWideChat>},
    // A short set-up is refused by its decoder, which fails the negotiation.
    {SessionSetupMsg::kType, kHeader, &Decoded<NegotiateState, SessionSetupMsg, &NegotiateState::OnSetup>},
    {GameFileListMsg::kType, SizeRule::AtLeast(GameFileListMsg::kMinLength),
     &Decoded<NegotiateState, GameFileListMsg, &NegotiateState::OnFileList>},
    {GameFileChunkMsg::kType, SizeRule::AtLeast(GameFileChunkMsg::kMinLength),
     &Decoded<NegotiateState, GameFileChunkMsg, &NegotiateState::OnFileChunk>},
    Early(ViewChangedMsg::kType),
    Early(AgentNameMsg::kType),
    Early(AAOMsg::kType),
    Early(RTOOMsg::kType),
    Early(AgentMotionMsg::kMoveGoal),
    Early(AgentMotionMsg::kMoveRequest),
    Early(AgentMotionMsg::kSteer),
    Early(GSVARMsg::kType),
    {IslandListMsg::kType, kHeader, &Whole<NegotiateState, &NegotiateState::OnIslandsEarly>},
    // A short one is logged and dropped: it is no reason to end the negotiation.
    {WebVisibilityMsg::kType, kHeader, &Whole<NegotiateState, &NegotiateState::OnWebVisibility>},
};

// Defined below the table, which takes the addresses of the handlers and so can only be written
// once the class is complete.
NegotiateState::NegotiateState() : SessionState("negotiate"), routes_(kNegotiateRoutes) {}

// A record of the wrong size ends the negotiation, but one of unknown type is merely logged.
// NotHandled is passed on to the caller as false.
bool NegotiateState::OnMessage(GameSession& session, const GameMessage& record) {
    session_ = &session;
    switch (RouteRecord(routes_, *this, record)) {
        case RouteOutcome::Handled:
            return true;
        case RouteOutcome::NotHandled:
            return false;
        case RouteOutcome::BadSize:
            return OnBadRecord(record);
        case RouteOutcome::UnknownType:
            break;
    }
    return ClientMessageLog::Log(core::TheLog(), kLogEarlyWorldMessage, record.type(), "0x%04x not handled",
                                 record.type());
}

std::int32_t NegotiateState::ProcessLanguage() {
    return ProcessValues().languageNumber;
}

// Stores the server's values, builds the world and only then requests the run state. Without a
// front end there is nowhere to keep the values, so the record is consumed with no effect.
bool NegotiateState::OnSetup(const SessionSetupMsg& setup) {
    GameSession& session = *session_;
    FrontEnd* front = frontend::Front(session);
    if (front == nullptr) {
        return true;
    }
    NegotiatedSession& negotiated = front->Negotiated();
    char date[64];
    // The year counts from 1900, so 2024 arrives as 124.
    core::DateRecord record{setup.date.yearsSince1900, setup.date.month,  setup.date.day,
                            setup.date.hour,           setup.date.minute, setup.date.second};
    core::FormatDateTime(record, date, sizeof date);
    negotiated.setupDateText = date;
    negotiated.statusPageText = setup.statusText;
    negotiated.valueBeforeDate = setup.shownBeforeDate;
    negotiated.setup = setup;
    negotiated.shortText = setup.shortText;
    negotiated.suppression = setup.suppression;
    negotiated.sessionSwitch = (setup.flags & SessionSetupMsg::kFlagSessionSwitch) != 0;
    negotiated.noScore = setup.expectedObjects == 0;
    negotiated.statusPageMode = setup.statusMode;
    SessionViews& views = session.Views();
    views.Home().island = setup.homeIsland;
    negotiated.gameNumber = setup.gameNumber;
    views.SetDetailSquare(-1);

    // The old world is given up before the new one is built. If building fails, the session is
    // left with no world, and worldCreated is not set on that path.
    session.SetWorld(nullptr);
    views.CloseFirstSessionWindow();
    std::unique_ptr<TheatreWorld> world =
        TheatreWorld::Create(setup, TheatreWorld::SessionInputs(session, front->Settings().workingFolder));
    if (!world) {
        Notice("Failed to create our gaming theatre, out of memory/bad upgrade/missing data?");
        if (MirelUI* application = session.Application()) {
            application->Disconnect();
        }
        session.RequestState(kStateLogon);
        return true;
    }
    // A home island that cannot be created does not stop the game. The island number stored in the
    // views above is taken back, and -1 in the square and focus fields stands for none.
    if (world->CreateHomeIsland(setup)) {
        negotiated.homeSquareX = setup.homeSquareX;
        negotiated.homeSquareY = setup.homeSquareY;
        negotiated.homeSquareIndex = world->Theatre().SquareIndex(setup.homeSquareX, setup.homeSquareY);
        negotiated.noHomeIsland = false;
        negotiated.mapFocus = setup.homeIsland;
    } else {
        views.Home().island = -1;
        views.SetDetailSquare(-1);
        negotiated.homeSquareX = negotiated.homeSquareY = negotiated.homeSquareIndex = -1;
        negotiated.noHomeIsland = true;
        negotiated.mapFocus = -1;
    }
    const ConnectionValues& connection = session.Connection();
    // A new game's conferences: the manager is made anew for the player.
    if (ChatWindowSeam* chat = session.Services().chat.get()) {
        chat->ResetConferences(connection.ownPlayer);
    }
    negotiated.firstSession = setup.sessionNumber == 1;
    // Both conditions must hold: the flag on a second session does not ask for the window.
    views.SetFirstSessionWanted(setup.sessionNumber == 1 &&
                                (setup.flags & SessionSetupMsg::kFlagFirstSessionWindow) != 0);
    // Ownership moves to the session here, so the local pointer must not be used below this line.
    session.SetWorld(std::move(world));
    session.AttachPieMenu(connection.ownPlayer);
    // Set last, once the session holds the world: from here on WorldExists is true, and a late
    // file list or chunk fails the negotiation.
    negotiated.worldCreated = true;
    session.RequestState(kStateRun);
    return true;
}

}  // namespace

std::unique_ptr<SessionState> MakeNegotiateState() {
    return std::make_unique<NegotiateState>();
}

}  // namespace client
