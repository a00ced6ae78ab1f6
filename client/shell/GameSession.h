#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/ingame/InGameHost.h"
#include "client/shell/SessionStates.h"
#include "client/world/WorldSeams.h"
#include "client/world/WorldTypes.h"

namespace core {
class LogFile;
}

namespace client {

class AudioSeam;
class ClientTheatre;
class GameMessage;
class InGameWindowList;
class MirelUI;
class PlayerLists;
class RunState;
class ScoreBlock;
class SelectionSet;
class SessionPie;
class SessionViews;
class StatusDisplay;
class ServerLink;
class SessionSettingsActions;
class SessionStatusActions;
class SessionCombat;
class SessionFinderActions;
class SessionHouseActions;
class SessionToolbarActions;
class TheatreWorld;
struct ConnectionValues;
struct PlayerOptions;
struct SessionServices;
struct StatusValues;

// Log codes of the session.
inline constexpr std::uint32_t kLogBadStateRequest = 0x400;
inline constexpr std::uint32_t kLogMessageIgnored = 0x401;
inline constexpr std::uint32_t kLogNoHelpManager = 0x409;

// The client's game session: the state machine, the small operations through
// which the application object passes input on, and the parts that own the
// connection's state (views, in-game windows, player lists and options, the
// status the server reports). One object, owned by the application object;
// the in-game windows reach it through the narrow InGameHost face, its world
// through the private-message and notice faces.
class GameSession final : public InGameHost, public PrivateMessageSeam, public SessionNoticesSeam {
public:
    GameSession(SessionServices services, AudioSeam* audio, MirelUI* application);
    ~GameSession() override;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool Constructed() const { return constructed_; }

    // --- State machine
    bool RequestState(std::int32_t state);
    bool DispatchMessage(const GameMessage& record);
    bool DispatchInput(std::int32_t button);
    bool DispatchUIEvent(std::int32_t code, std::int32_t value);
    bool DispatchIdle();
    bool FrameStep();
    bool IgnoreMessage(const GameMessage& record);
    // Puts a state's full handlers in place of the current ones.
    void ReplaceState(std::int32_t state, std::unique_ptr<SessionState> handlers);
    SessionState* StateHandlers(std::int32_t state) const;
    std::int32_t CurrentState() const { return currentState_; }
    std::int32_t RequestedState() const { return requestedState_; }
    std::int32_t PreviousState() const { return previousState_; }
    bool EnterPending() const { return enterPending_; }
    bool ChangePending() const { return changePending_; }

    // --- Per connection and per frame
    void ResetConnection();
    float TimeOfDay() const;
    void UpdateAmbientSound();
    // The looping voice of the view's ambient sound; 0 none.
    std::uint32_t AmbientVoice() const { return ambientVoice_; }

    // --- Keys, queries and input forwarding
    bool HandleCommandKey(std::int32_t code, bool control, bool shift, bool firstPress);
    // The page F1 opens in the current state and view; none outside log-on and run.
    std::optional<std::int32_t> ContextHelpPage() const;
    bool QueryValue(std::int32_t id, std::int32_t& value) const;
    bool PointerInput(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons);
    bool EdgeScroll(std::int32_t edges, float seconds);
    bool IsPointerCaptured() const;
    bool HuntingKeyDown(std::int32_t key, bool control, bool shift, bool firstPress);
    bool HuntingKeyUp(std::int32_t key, bool control, bool shift);
    // The toolbar's questions in the run state; false without a toolbar.
    bool AskExit();
    bool AskDisconnect();

    // --- The console and the chat input (SessionConsole.cpp)
    // Every line the player reads in the run state: to the chat window, the
    // chat log and the external applications. The 8-bit form widens byte for
    // byte. Kind word: bit 1 a warning, bits 20 to 23 a chat channel; player
    // -1 or a conversation's player; sender null or the object a line is
    // about. False (and dropped) outside the run state or without a world.
    bool PrintLine(std::string_view text, std::int32_t player, std::uint32_t kind, const AgentId* sender,
                   std::int32_t value);
    bool WriteChatLine(std::u16string_view text, std::int32_t player, std::uint32_t kind,
                       const AgentId* sender, std::int32_t value);
    // A line typed into the chat input: a slash command, or a chat line or
    // emote to a player. True when it was handled or sent.
    bool SendChatInput(std::int32_t destination, std::u16string_view text, std::uint32_t flags);
    // Speaks a line when the voice is on.
    void SpeakLine(std::string_view text) override;
    // False when voice was asked for without a voice to speak with.
    bool SetVoice(bool on);
    bool VoiceOn() const;
    void ShowChatLogStatus();
    // The emote line: the name and the text after its first blank, or "name waits patiently...".
    static std::u16string FormatEmoteW(std::u16string_view name, std::u16string_view text);
    // A private line to one player, on the prepared chat record (one chat send per 25 steps).
    bool SendPrivateMessage(std::int32_t player, std::uint32_t flags, std::string_view text) override;
    void FlashMessagesButton(std::int32_t button) override;
    // The status overlay at the top right, for the commands aimed at it ("/resetui", "/summary");
    // null before the in-game windows are made.
    StatusDisplay* StatusOverlay() const;
    // A typed line that begins with "/": always true (a command line is never chat).
    bool ExecuteSlashCommand(std::string_view text, std::uint32_t flags);
    // "/chat" and the report key: through an owned quantum gate or communicator.
    bool StartAmbassadorChat(bool fallback);
    bool RequestReport();
    // The run state's handlers while it is the run state's row (null otherwise).
    RunState* Run() const;

    // --- What the session offers its windows (InGameHost, and what its role faces forward to)
    // A console line with no player, no sender and value -1.
    void PrintLine(std::string_view text, std::int32_t kind) override;
    bool SendToServer(std::span<const std::uint8_t> record, bool urgent = false) override;
    // The link every request of the session and its world goes through.
    ServerLink& Link() const;
    ClientTheatre* Theatre() const override;
    ViewType CurrentView() const override;
    void ShowHelpPage(std::int32_t page) override;
    std::int32_t OnlineStatus() const;
    // Online status 0 to 3 to the server, with the web-visible flag kept.
    bool SetOnlineStatus(std::int32_t status);
    void RequestDisconnect();
    void RequestQuit();
    void TogglePlayerFinder() override;
    StatusActions* StatusDisplayActions() override;
    ClientSettingsActions* SettingsWindowActions() override;
    ToolbarActions* ToolbarRequests() override;
    FinderActions* FinderRequests() override;
    EighthHouseActions* HouseRequests() override;
    CombatSession* CombatRequests() override;
    // The overlay's switches the world's status map reads.
    const SessionStatusActions& StatusSwitches() const { return *statusActions_; }
    bool RequestViewChange(std::int32_t view, std::int32_t value) override;
    void PlaySfx(std::int32_t id) override;
    bool WideLanguage() const override;
    bool RequestWaitingCount();
    std::string RangeBandText(float value) const override;
    std::string SizeBandText(float value) const override;
    bool GoToObject(AgentId agent, bool select) override;
    // The finders' requests (SessionFinders.cpp).
    bool GoToIsland(std::int32_t island) override;
    bool ShowIslandDetails(std::int32_t island) override;
    bool FriendOperation(std::int32_t operation, std::int32_t player);
    std::optional<std::string> LookUpPlayerName(std::int32_t player);
    std::optional<std::string> HelpText(std::int32_t id) const;
    PlayerAccount Account() const override;
    SelectionSet* SelectionGroups();
    bool SelectionGroupCommand(std::int32_t command);
    bool DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) const;
    bool CameraToPoint(const TheatrePosition& position, const Vector3& lookAt);
    bool WorldLoaded(float& percent) const;
    // The application's fixed-step counter (0 without one).
    std::uint64_t StepCount() const override;
    bool CameraToIsland(std::int32_t island) override;
    std::int32_t HomeIsland() const override;
    std::string ServerErrorText(std::int32_t code) const override;

    // --- In-game windows (the run state's)
    // Makes every registered window into the root, in the list's orders.
    void CreateInGameUI();
    // Saves and destroys every in-game window.
    void SaveInGameUI();
    // The display is gone and the program ends: what leaving the game stores,
    // the world's databases and the chat history are written; nothing is
    // drawn, released or destroyed.
    void StoreWithoutDisplay();
    void ShowInGameUI(bool shown);
    bool InGameUIShown() const { return inGameUIShown_; }
    // In the status map only: centres it on the object, else the island, and
    // looks down on it; false in another view or when neither exists.
    bool FocusMapOn(const AgentId* object, std::int32_t island);
    // An in-game window holds the pointer: the world gets none and clicks stay off the view.
    bool PointerOverWindow() const;
    void ShowMarkerTypesWindow();
    // Opens the marker editor on a marker (first time at the pointer); false without its text.
    bool OpenMarkerEditor(std::int32_t marker, std::int32_t pointerX, std::int32_t pointerY);
    // Points the chat at a player and focuses its input (SessionChat.cpp); false outside the run state.
    bool ActivateChat(std::int32_t player, bool clearInput) override;
    // Island survey notes another player sent in the chat, merged into the world.
    void ImportSurveyText(std::string_view text, std::int32_t sender);

    // --- The player's options, read on entering the game and written on leaving
    void LoadPlayerSettings();
    void SavePlayerSettings();

    // --- Texts of codes and banded values
    static const char* ClientErrorText(std::int32_t code);
    static const char* ErrorText(std::int32_t code);
    static const char* RangeText(float value);
    static const char* SizeText(float value);
    static const char* LevelText(std::int32_t level);
    // 2, 4 or 8 for the set-up's speed level 1, 2 or 3; 1 for any other.
    static std::int32_t SpeedFactor(std::int32_t gameSpeed);
    std::int32_t GetSpeedFactor() const;
    // The text numbers behind the look-ups; -1 for a code not in the table.
    static std::int32_t ClientErrorTextId(std::int32_t code);
    static std::int32_t ErrorTextId(std::int32_t code);
    static std::int32_t RangeTextId(float value);
    static std::int32_t SizeTextId(float value);
    static std::int32_t LevelTextId(std::int32_t level);

    // --- The parts and what they keep
    MirelUI* Application() const { return application_; }
    AudioSeam* Audio() const { return audio_; }
    SessionServices& Services() { return *services_; }
    const SessionServices& Services() const { return *services_; }
    SessionViews& Views() { return *views_; }
    const SessionViews& Views() const { return *views_; }
    InGameWindowList& Windows() { return *windows_; }
    PlayerLists& Lists() { return *lists_; }
    PlayerOptions& Options() { return *options_; }
    const PlayerOptions& Options() const { return *options_; }
    StatusValues& Status() { return *status_; }
    const StatusValues& Status() const { return *status_; }
    // The score block of the last status record (kept across connections).
    ScoreBlock& Scores() { return *scores_; }
    const ScoreBlock& Scores() const { return *scores_; }
    // Who is connected where: the front end's (empty without one).
    const ConnectionValues& Connection() const;
    // The world while a game runs (null: none); its theatre through Theatre().
    TheatreWorld* World() const { return world_.get(); }
    void SetWorld(std::unique_ptr<TheatreWorld> world);
    bool ChatLogging() const { return chatLogging_; }
    void SetChatLogging(bool logging) { chatLogging_ = logging; }
    core::LogFile* ChatHistory() { return chatHistory_.get(); }
    void SetInGame(bool inGame);
    // Binds the pie menu to the world in place (none: releases it).
    void AttachPieMenu(std::int32_t ownPlayer);
    // The session as the pie menu sees it.
    SessionPie& PieLink() { return *pieLink_; }

private:
    SessionState& Row(std::int32_t state) const { return *states_[static_cast<std::size_t>(state)]; }
    bool InRun() const { return currentState_ == kStateRun; }

    std::unique_ptr<SessionServices> services_;
    AudioSeam* audio_;
    MirelUI* application_;
    std::array<std::unique_ptr<SessionState>, kStateCount> states_;
    std::unique_ptr<SessionViews> views_;
    std::unique_ptr<InGameWindowList> windows_;
    std::unique_ptr<SessionStatusActions> statusActions_;
    std::unique_ptr<SessionSettingsActions> settingsActions_;
    std::unique_ptr<SessionToolbarActions> toolbarActions_;
    std::unique_ptr<SessionFinderActions> finderActions_;
    std::unique_ptr<SessionHouseActions> houseActions_;
    std::unique_ptr<SessionCombat> combat_;
    std::unique_ptr<PlayerLists> lists_;
    std::unique_ptr<PlayerOptions> options_;
    std::unique_ptr<StatusValues> status_;
    std::unique_ptr<ScoreBlock> scores_;
    std::unique_ptr<TheatreWorld> world_;
    // What Connection() gives without a front end: nobody, nowhere.
    std::unique_ptr<ConnectionValues> noConnection_;
    std::unique_ptr<SessionPie> pieLink_;
    std::unique_ptr<core::LogFile> chatHistory_;
    // The step of the last chat line or private message sent (the throttle).
    std::optional<std::uint64_t> lastChatSend_;
    bool constructed_ = false;
    bool chatLogging_ = false;
    bool inGameUIShown_ = true;
    bool superFastDayAndNight_ = false;
    std::uint32_t ambientVoice_ = 0;
    std::int32_t ambientSoundId_ = 0;
    std::int32_t currentState_ = 0;
    std::int32_t requestedState_ = 0;
    std::int32_t previousState_ = 0;
    bool enterPending_ = true;
    bool changePending_ = false;
    // Frames left before the heap pages freed by a state's loading go back.
    std::int32_t trimCountdown_ = 0;
};

}  // namespace client
