#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "client/shell/CameraController.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/InGameWindows.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionState.h"
#include "client/shell/SessionStates.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/ShellSeams.h"
#include "client/shell/ViewValues.h"
#include "client/shell/WorldRecordHooks.h"
#include "core/LogFile.h"

namespace client {

class ClientTheatre;
class GameMessage;
class MirelUI;
class TheatreWorld;
struct FriendResultMsg;
struct PlayerListMsg;

// What the session is built on: one object per subsystem, each also handed
// to the session's world in its world face. Members start as the minimal
// stand-ins (ClientServices.cpp puts the program's real ones in); a null
// camera controller stands for one that could not be made. States left null
// take their default handlers.
struct SessionServices {
    std::unique_ptr<CameraController> camera = std::make_unique<CameraController>();
    std::unique_ptr<ExternalAppSeam> externalApps = MakeNoExternalApps();
    std::unique_ptr<HelpSeam> help = MakeNoHelp();
    std::unique_ptr<SpeechSeam> speech = MakeNoSpeech();
    std::unique_ptr<FrontEnd> frontEnd = std::make_unique<FrontEnd>();
    std::unique_ptr<ChatWindowSeam> chat = MakeNoChatWindow();
    std::unique_ptr<PieMenuSeam> pieMenu = MakeNoPieMenu();
    std::unique_ptr<HuntingSeam> hunting = MakeNoHunting();
    std::unique_ptr<ConsoleSeam> console = MakeDroppedConsole();
    std::unique_ptr<ParticleSeam> particles = MakeDisplayParticles();
    std::unique_ptr<SessionNoticesSeam> notices = MakeNoNotices();
    std::unique_ptr<PrivateMessageSeam> privateMessages = MakeNoPrivateMessages();
    std::unique_ptr<PlayerFinderSeam> playerFinder = MakeNoPlayerFinder();
    // Makes the map objects of each new world.
    std::function<std::unique_ptr<MapObjectsSeam>()> makeMapObjects = MakeNoMapObjects;
    std::array<std::unique_ptr<SessionState>, kStateCount> states;
    // Where the chat history goes (empty: the working folder).
    std::string chatHistoryFile = "chat_history.txt";
    // The world's record handlers, one per type.
    WorldRecordHooks worldHooks;
    // The one link to the game server, the session's and its world's; null:
    // the application's network client. NOTE: a world keeps the link it was
    // built with, so a test replaces it before the world is made.
    std::unique_ptr<ServerLink> serverLink;
};

// Log codes of the session.
inline constexpr std::uint32_t kLogBadStateRequest = 0x400;
inline constexpr std::uint32_t kLogMessageIgnored = 0x401;
inline constexpr std::uint32_t kLogNoHelpManager = 0x409;

// The client's game session: the state machine, the values of the current
// connection and the small operations through which the application object
// passes input on. One object, owned by the application object.
class GameSession {
public:
    static constexpr std::int32_t kMacroCount = 5;
    static constexpr std::int32_t kScoreBlockSize = 53;
    static constexpr std::int32_t kChatMsgSize = 336;

    struct Standing {
        std::int32_t position = 0;
        std::int32_t fieldSize = 0;
        std::int32_t previousPosition = -1;
    };
    struct Macro {
        bool defined = false;
        std::string text;  // at most 255 characters
    };

    GameSession(SessionServices services, AudioSeam* audio, MirelUI* application);
    ~GameSession();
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

    // --- Per connection
    void ResetConnection();
    float TimeOfDay() const;
    void UpdateAmbientSound();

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
    // A console line: kind 0 normal, 2 a warning or refusal.
    void PrintLine(std::string_view text, std::int32_t kind);
    // A request to the server; false when it could not be sent.
    bool SendToServer(std::span<const std::uint8_t> record, bool urgent = false);
    // The link every request of the session and its world goes through.
    ServerLink& Link() const { return *services_.serverLink; }
    // The application's fixed-step counter (0 without one).
    std::uint64_t StepCount() const;
    // The theatre of the session's world; null without one.
    ClientTheatre* Theatre() const;
    // The theatre when it was built completely.
    ClientTheatre* ReadyTheatre() const;

    // --- Player options, player lists and stored messages
    void LoadPlayerSettings();
    void SavePlayerSettings();
    // False while one is pending or when it cannot be sent.
    bool RequestNextMessage();
    // Kinds 6, 7, 8 and 12 always go; the others one at a time.
    bool RequestList(std::int32_t kind);
    bool FriendOperation(std::int32_t operation, std::int32_t player);
    bool ShowPlayerLists(const PlayerListMsg& list);
    bool OnFriendOperationResult(const FriendResultMsg& result);
    void OnMessageDeliveryResult(std::int32_t code, std::int32_t player, std::u16string_view name);
    // The console line of one list; empty for the stored kinds.
    std::string FormatPlayerList(const PlayerListMsg& list) const;

    // --- In-game windows (the run state's)
    // Creates the toolbar and the marker windows into the root.
    void CreateInGameUI();
    // Saves the marker editor's place; removes and deletes every in-game window.
    void SaveInGameUI();
    void ShowInGameUI(bool shown);
    // An in-game window holds the pointer: the world gets none and clicks stay off the view.
    bool PointerOverWindow() const;
    void ShowMarkerTypesWindow();
    // Opens the marker editor on a marker (first time at the pointer); false without its text.
    bool OpenMarkerEditor(std::int32_t marker, std::int32_t pointerX, std::int32_t pointerY);
    // Online status 0 to 3 to the server, with the web-visible flag kept.
    bool SetOnlineStatus(std::int32_t status);

    // --- Views and camera requests
    bool RequestViewChange(std::int32_t view, std::int32_t value);
    // A change the player asked for: refused with a warning when pending or already there.
    bool ChangeView(std::int32_t view, std::int32_t value);
    void OnViewChanged(std::int32_t view, std::int32_t value);
    bool RunInput(std::int32_t button);
    bool RunUIEvent(std::int32_t command, std::int32_t value);
    bool CameraToIsland(std::int32_t island);
    bool CameraToAgent(AgentId agent);
    bool CameraToPoint(const TheatrePosition& position, const Vector3& lookAt);
    bool DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) const;
    bool GoToObject(AgentId agent, bool select);
    bool GoToIsland(std::int32_t island);
    bool GoToEvent(std::int32_t event);
    bool FaceCameraAt(const TheatrePosition& position);
    void StopCameraFollow();
    void SetStatusCamera();
    void LookAtMapFocus(bool look);
    // The per-frame camera work of the empire and detail views, with the pointer.
    void EmpireViewStep(std::int32_t pointerX, std::int32_t pointerY);
    void DetailViewStep(std::int32_t pointerX, std::int32_t pointerY);

    // --- Texts of codes and banded values
    static const char* ClientErrorText(std::int32_t code);
    static const char* ErrorText(std::int32_t code);
    static const char* RangeText(float value);
    static const char* SizeText(float value);
    static const char* LevelText(std::int32_t level);
    // The text numbers behind the look-ups; -1 for a code not in the table.
    static std::int32_t ClientErrorTextId(std::int32_t code);
    static std::int32_t ErrorTextId(std::int32_t code);
    static std::int32_t RangeTextId(float value);
    static std::int32_t SizeTextId(float value);
    static std::int32_t LevelTextId(std::int32_t level);

    // --- Values
    void SetInGame(bool inGame);
    MirelUI* Application() const { return application_; }
    SessionServices& Services() { return services_; }
    AudioSeam* Audio() const { return audio_; }
    bool chatLogging = false;
    core::LogFile* ChatHistory() { return chatHistory_.get(); }
    bool superFastDayAndNight = false;
    bool pushScroll = true;
    std::uint64_t negotiationStartStamp = 0;
    std::int32_t assetFailureCount = 0;
    std::int32_t customerNumber = 0;
    std::int32_t serverNumber = 0;
    std::int32_t ownPlayer = 0;
    std::string passwordDigest;
    std::string serverAddress;
    std::string empireName;
    std::string sessionName;
    std::int32_t onlinePlayers = 0;
    std::array<Standing, 3> standings{};
    std::array<std::int32_t, 2> serverValues{-1, 0};
    std::array<std::int32_t, 3> notificationMasks{};
    std::array<Macro, kMacroCount> macros{};
    std::array<std::uint8_t, kScoreBlockSize> scoreBlock{};
    std::int32_t waitingMessages = 0;
    std::int32_t gameNumber = 0;
    std::int32_t viewType = 0;
    bool viewChangePending = false;
    std::array<bool, 5> viewFlags{};
    std::int32_t detailSquare = -1;
    std::int32_t homeIsland = -1;
    std::string statusPageText;
    std::string setupDateText;
    std::int32_t valueBeforeDate = 0;
    std::array<std::uint8_t, kChatMsgSize> chatMsg{};
    std::uint32_t ambientVoice = 0;
    std::int32_t ambientSoundId = 0;
    // The world while a game runs (null: none); its theatre through Theatre().
    std::unique_ptr<TheatreWorld> world;
    bool firstSessionWindow = false;
    // From the session set-up: 1, 2 and 3 run the game 2, 4 and 8 times as fast.
    std::int32_t gameSpeed = 0;
    RunValues run;
    ViewValues views;
    PlayerOptions options;
    // Player numbers from 1 up to this are staff (from the session set-up).
    std::int32_t staffLimit = 0;
    StatusValues status;
    InGameWindows windows;

private:
    SessionState& Row(std::int32_t state) const { return *states_[static_cast<std::size_t>(state)]; }

    SessionServices services_;
    AudioSeam* audio_;
    MirelUI* application_;
    std::array<std::unique_ptr<SessionState>, kStateCount> states_;
    std::unique_ptr<core::LogFile> chatHistory_;
    bool constructed_ = false;
    std::int32_t screenWidth_ = 0;
    std::int32_t screenHeight_ = 0;
    std::int32_t currentState_ = 0;
    std::int32_t requestedState_ = 0;
    std::int32_t previousState_ = 0;
    bool enterPending_ = true;
    bool changePending_ = false;
};

// Fills a prepared chat record: type 0x3000, length 336, parameter 0; the
// flags word at offset 8 is kept.
void ChatRecordInit(std::array<std::uint8_t, GameSession::kChatMsgSize>& record);

}  // namespace client
