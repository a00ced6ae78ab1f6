#include "client/shell/GameSession.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/GameMessage.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NetworkLink.h"
#include "client/shell/TheatreWorld.h"
#include "core/ClientMessageLog.h"
#include "core/SettingsStore.h"
#include "platform/base/ByteWriter.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::TheLog;

constexpr float kNearDistance = 250.0f;
constexpr float kFarDistance = 550.0f;

std::int32_t ReadInt32(const std::array<std::uint8_t, GameSession::kScoreBlockSize>& block, std::size_t at) {
    const std::uint32_t value =
        static_cast<std::uint32_t>(block[at]) | static_cast<std::uint32_t>(block[at + 1]) << 8 |
        static_cast<std::uint32_t>(block[at + 2]) << 16 | static_cast<std::uint32_t>(block[at + 3]) << 24;
    return static_cast<std::int32_t>(value);
}

void WriteInt32(std::uint8_t* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

}  // namespace

void ChatRecordInit(std::array<std::uint8_t, GameSession::kChatMsgSize>& record) {
    std::array<std::uint8_t, 4> flags{};
    std::copy(record.begin() + 8, record.begin() + 12, flags.begin());
    record.fill(0);
    record[0] = 0x00;  // type 0x3000, little-endian
    record[1] = 0x30;
    record[2] = static_cast<std::uint8_t>(GameSession::kChatMsgSize & 0xFF);
    record[3] = static_cast<std::uint8_t>(GameSession::kChatMsgSize >> 8);
    std::copy(flags.begin(), flags.end(), record.begin() + 8);
    WriteInt32(&record[12], -1);  // sender
    WriteInt32(&record[16], -1);  // destination
    WriteInt32(&record[24], -1);
    WriteInt32(&record[28], -1);
}

GameSession::GameSession(SessionServices services, AudioSeam* audio, MirelUI* application)
    : services_(std::move(services)), audio_(audio), application_(application) {
    for (std::int32_t state = 0; state < kStateCount; ++state) {
        auto& slot = services_.states[static_cast<std::size_t>(state)];
        states_[static_cast<std::size_t>(state)] = slot ? std::move(slot) : MakeDefaultState(state);
    }
    if (const DisplaySystem* display = TheDisplay()) {
        screenWidth_ = display->Width();
        screenHeight_ = display->Height();
    }
    ChatRecordInit(chatMsg);
    if (!services_.serverLink) {
        services_.serverLink = std::make_unique<NetworkLink>([application]() -> NetworkClient* {
            return application != nullptr ? application->Network() : nullptr;
        });
    }
    if (!services_.camera) {
        return;
    }
    ResetConnection();
    if (!services_.externalApps || !services_.externalApps->Start()) {
        return;
    }
    chatHistory_ = std::make_unique<core::LogFile>(16384, services_.chatHistoryFile.c_str(), false);
    if (services_.help) {
        services_.help->AttachSession(this);
    }
    if (!services_.help || !services_.help->CreateHelpManager()) {
        ClientMessageLog::Log(TheLog(), kLogNoHelpManager, 0, "no help manager");
        return;
    }
    if (!services_.help->CreateHelpWindow() ||
        !services_.help->CreateTipOfTheDay(screenWidth_, screenHeight_)) {
        return;
    }
    if (services_.speech && !services_.speech->Create()) {
        services_.speech.reset();  // the session runs without speech
    }
    services_.help->CreateBubbleHelp();
    if (services_.frontEnd) {
        services_.frontEnd->CreateTitleWindow();
    }
    if (const core::SettingsStore* settings = core::TheSettings()) {
        superFastDayAndNight = settings->ReadLong("SuperFastDayAndNight", 0, 1, 0) != 0;
    }
    constructed_ = true;
}

GameSession::~GameSession() {
    if (audio_ != nullptr && ambientVoice != 0) {
        audio_->StopVoice(ambientVoice);
    }
    // A session that ends inside the game drops its windows unsaved.
    windows.markerTypes.reset();
    windows.markerEditor.reset();
    windows.toolbar.reset();
    if (services_.frontEnd) {
        services_.frontEnd->DestroyWindows();
    }
    if (services_.help) {
        services_.help->Destroy();
    }
    world.reset();
    services_.camera.reset();
    if (chatHistory_) {
        chatHistory_->Close();
        chatHistory_.reset();
    }
    if (services_.externalApps) {
        services_.externalApps->Stop();
    }
    if (services_.speech) {
        services_.speech->Release();
    }
}

// --- State machine

bool GameSession::RequestState(std::int32_t state) {
    if (state < 0 || state >= kStateCount) {
        return ClientMessageLog::Log(TheLog(), kLogBadStateRequest, static_cast<std::uint32_t>(state),
                                     "max was %ld", static_cast<long>(kStateCount - 1));
    }
    requestedState_ = state;
    changePending_ = true;
    enterPending_ = false;
    return true;
}

void GameSession::ReplaceState(std::int32_t state, std::unique_ptr<SessionState> handlers) {
    if (state >= 0 && state < kStateCount && handlers) {
        states_[static_cast<std::size_t>(state)] = std::move(handlers);
    }
}

SessionState* GameSession::StateHandlers(std::int32_t state) const {
    if (state < 0 || state >= kStateCount) {
        return nullptr;
    }
    return states_[static_cast<std::size_t>(state)].get();
}

bool GameSession::DispatchMessage(const GameMessage& record) {
    return Row(currentState_).OnMessage(*this, record);
}

bool GameSession::DispatchInput(std::int32_t button) {
    return Row(currentState_).Input(*this, button);
}

bool GameSession::DispatchUIEvent(std::int32_t code, std::int32_t value) {
    return Row(currentState_).UIEvent(*this, code, value);
}

bool GameSession::DispatchIdle() {
    SessionState& row = Row(currentState_);
    return row.HasIdle() ? row.Idle(*this) : true;
}

bool GameSession::IgnoreMessage(const GameMessage& record) {
    return ClientMessageLog::Log(TheLog(), kLogMessageIgnored, record.type(), "msg id %ld, data %ld, len %ld",
                                 static_cast<long>(record.type()), static_cast<long>(record.parameter()),
                                 static_cast<long>(record.length()));
}

bool GameSession::FrameStep() {
    UpdateAmbientSound();
    DisplaySystem* display = TheDisplay();
    const bool frameBegan = display != nullptr && display->BeginScene(TimeOfDay());
    bool ready = true;
    if (changePending_) {
        ready = Row(currentState_).Leave(*this);
        previousState_ = currentState_;
        currentState_ = requestedState_;
        changePending_ = false;
        enterPending_ = true;
    }
    if (enterPending_) {
        enterPending_ = false;
        ready = Row(currentState_).Enter(*this);
    }
    if (ready && frameBegan) {
        Row(currentState_).Tick(*this);
    }
    if (display != nullptr) {
        display->Flush2D();
        display->FlushThreeDee(false, 0);
        if (MeshLibrary* meshes = display->Meshes()) {
            meshes->Flush();
        }
        if (QuadBlitter* blitter = TheQuadBlitter()) {
            blitter->Flush();
        }
    }
    return true;
}

// --- Per connection

void GameSession::ResetConnection() {
    viewType = 0;
    viewChangePending = false;
    viewFlags.fill(false);
    detailSquare = -1;
    homeIsland = -1;
    statusPageText = "Empty";
    setupDateText = "Unknown";
    valueBeforeDate = 0;
    if (services_.camera) {
        services_.camera->ResetTarget();
    }
    onlinePlayers = 0;
    for (Standing& standing : standings) {
        standing = Standing{};
    }
    serverValues = {-1, 0};
    status = StatusValues{};
    notificationMasks.fill(0);
    waitingMessages = 0;
    for (Macro& macro : macros) {
        macro = Macro{};
    }
    if (chatLogging && chatHistory_) {
        const std::time_t now = std::chrono::system_clock::to_time_t(platform::clock().WallClock());
        std::tm local{};
        localtime_r(&now, &local);
        char date[16];
        char time[16];
        std::strftime(date, sizeof date, "%m/%d/%y", &local);
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        char line[160];
        std::snprintf(line, sizeof line, "MirelClient v%s is connecting to the game on %s at %s...\n",
                      kClientVersionText, date, time);
        chatHistory_->Append(line);
    }
}

float GameSession::TimeOfDay() const {
    if (currentState_ == kStateRun) {
        float base = 0.5f;
        if (superFastDayAndNight) {
            base = static_cast<float>(platform::clock().MilliTime() % 15000u) / 15000.0f;
        } else if (const ClientTheatre* theatre = Theatre()) {
            const double seconds = theatre->GameSeconds();
            base = static_cast<float>(std::fmod(seconds, 86400.0) / 86400.0);
        }
        if (firstSessionWindow) {
            return base;
        }
        const bool worldView = viewType == 2 || viewType == 3 || viewType == 6 || viewType == 7;
        return worldView ? base : 0.5f;
    }
    if (currentState_ == kStateLogon && services_.frontEnd) {
        return services_.frontEnd->AttractTimeOfDay();
    }
    return 0.5f;
}

void GameSession::UpdateAmbientSound() {
    if (audio_ == nullptr || !audio_->ThreeDReady()) {
        return;
    }
    std::int32_t sound = 0;
    if (audio_->threeDEnabled && currentState_ == kStateRun && world) {
        switch (viewType) {
            case 2:
                sound = 90;
                break;
            case 3:
                sound = 100;
                break;
            case 4:
                sound = 92;
                break;
            case 6:
                sound = 91;
                break;
            case 7:
                sound = 93;
                break;
            default:
                break;
        }
    }
    if (sound == 0) {
        if (ambientVoice != 0) {
            audio_->StopVoice(ambientVoice);
            ambientVoice = 0;
        }
        return;
    }
    if (sound != ambientSoundId) {
        if (ambientVoice != 0) {
            audio_->StopVoice(ambientVoice);
            ambientVoice = 0;
        }
        ambientSoundId = sound;
    }
    if (!audio_->IsThreeDSoundLoaded(sound)) {
        return;
    }
    std::int32_t squareX = -1;
    std::int32_t squareY = -1;
    if (viewType == 3 || viewType == 7) {
        Theatre()->SquareCoords(detailSquare, squareX, squareY);
    }
    if (ambientVoice != 0 && audio_->VoiceAlive(ambientVoice)) {
        platform::D3DXVECTOR3 position{};
        if (const DisplaySystem* display = TheDisplay()) {
            display->GetCameraPosition(position);
        }
        audio_->UpdateVoice(ambientVoice, squareX, squareY, position.x, position.y, position.z, kNearDistance,
                            kFarDistance);
    } else {
        ambientVoice = audio_->PlayEffect(sound, true);
    }
}

// --- Keys, queries and input

std::optional<std::int32_t> GameSession::ContextHelpPage() const {
    if (currentState_ == kStateLogon) {
        return -6;
    }
    if (currentState_ != kStateRun) {
        return std::nullopt;
    }
    // The in-game windows are not built yet: the page of the view.
    switch (viewType) {
        case 2:
            return -2;
        case 3:
            return -3;
        case 4:
            return firstSessionWindow ? -9 : -1;
        default:
            return 0;
    }
}

bool GameSession::HandleCommandKey(std::int32_t code, bool control, bool shift, bool firstPress) {
    const bool run = currentState_ == kStateRun;
    if (run && (viewType == 2 || viewType == 3) && services_.camera &&
        services_.camera->HandleKeyCommand(code, control, shift, firstPress, viewType == 3)) {
        return true;
    }
    if (code == 6) {
        if (services_.help) {
            services_.help->ShowContextHelp(ContextHelpPage());
        }
        return true;
    }
    if (code >= 25 && code <= 32) {
        if (!run) {
            PrintLine("Cannot perform this operation right now", 2);
            return false;
        }
        return services_.pieMenu && services_.pieMenu->SelectionGroupCommand(code, viewType);
    }
    if (code >= 33 && code <= 42) {
        if (run && viewType == 3) {
            return services_.pieMenu && services_.pieMenu->SelectionGroupCommand(code, 3);
        }
        PrintLine("You must be in detail view to use this command.", 2);
        return false;
    }
    if (code >= 43 && code <= 47) {
        if (!run) {
            return false;
        }
        const Macro& macro = macros[static_cast<std::size_t>(code - 43)];
        if (macro.defined) {
            if (services_.chat) {
                services_.chat->FocusInput();
                services_.chat->SetInputText(macro.text);
            }
            return true;
        }
        char line[64];
        std::snprintf(line, sizeof line, "Macro %d is not defined.", code - 42);
        PrintLine(line, 2);
        return false;
    }
    return false;
}

bool GameSession::QueryValue(std::int32_t id, std::int32_t& value) const {
    const bool run = currentState_ == kStateRun;
    const bool anyState = id == 10 || id == 11 || id == 12 || id == 52;
    value = -1;
    if (!anyState && !run) {
        return false;
    }
    switch (id) {
        case 0:
            value = onlinePlayers;
            return true;
        case 1:
            value = waitingMessages;
            return true;
        case 2:
        case 13:
        case 30:
            value = standings[id == 2 ? 0 : id == 13 ? 1 : 2].position;
            return true;
        case 3:
        case 14:
        case 31:
            value = standings[id == 3 ? 0 : id == 14 ? 1 : 2].fieldSize;
            return true;
        case 4:
            value = ReadInt32(scoreBlock, 44);
            return true;
        case 5:
            value = ReadInt32(scoreBlock, 48);
            return true;
        case 6:
            value = ReadInt32(scoreBlock, 36);
            return true;
        case 7:
            value = ReadInt32(scoreBlock, 40) + 1;
            return true;
        case 8:
            value = ReadInt32(scoreBlock, 32);
            return true;
        case 9: {
            const std::uint64_t frames = application_ != nullptr ? application_->FrameCount() : 0;
            value = static_cast<std::int32_t>((frames - negotiationStartStamp) / 50);
            return true;
        }
        case 10:
            value = currentState_;
            return true;
        case 11:
            value = kClientVersionMajor;
            return true;
        case 12:
            value = kClientVersionMinor;
            return true;
        case 25:
            value = serverValues[0];
            return true;
        case 26:
            value = serverValues[1];
            return true;
        case 40:
            value = viewType;
            return true;
        case 41:
            value = world ? Theatre()->GridWidth() : 0;
            return true;
        case 42:
            value = world ? Theatre()->GridHeight() : 0;
            return true;
        case 43:
            value = serverNumber;
            return true;
        case 44:
            value = gameNumber;
            return true;
        case 45:
            value = homeIsland;
            return true;
        case 46:
            value = world ? Theatre()->PlayerTableSize() - 1 : -1;
            return true;
        case 50:
            value = ownPlayer;
            return true;
        case 51:
            value = customerNumber;
            return true;
        case 52:
            value = run ? 1 : 0;
            return true;
        default:
            value = -1;
            return false;
    }
}

bool GameSession::PointerInput(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons) {
    if (currentState_ != kStateRun) {
        return false;
    }
    if (viewType == 7 && services_.hunting && services_.hunting->Exists()) {
        return services_.hunting->OnMouseMove(dx, dy, wheel, buttons);
    }
    return services_.camera && services_.camera->HandleMouseDrag(viewType, dx, dy, wheel, buttons, Theatre());
}

bool GameSession::EdgeScroll(std::int32_t edges, float seconds) {
    if (currentState_ != kStateRun || (viewType != 2 && viewType != 3) || !pushScroll || !services_.camera) {
        return false;
    }
    const float factor = viewType == 2 ? 1.2f : 4.0f;
    return services_.camera->ApplyEdgeFlags(edges, seconds * 50.0f * factor);
}

bool GameSession::IsPointerCaptured() const {
    if (currentState_ == kStateRun && viewType == 7 && services_.hunting && services_.hunting->Exists()) {
        return services_.hunting->PointerCaptured();
    }
    return services_.camera && services_.camera->PointerCaptured();
}

bool GameSession::HuntingKeyDown(std::int32_t key, bool control, bool shift, bool firstPress) {
    if (viewType != 7 || !services_.hunting || !services_.hunting->Exists()) {
        return false;
    }
    const std::int32_t code = ARKeyFromVirtualKey(key);
    if (code == 0 || (code >= 32 && services_.hunting->TextEntryTakesCharacters())) {
        return false;
    }
    return services_.hunting->OnInputEvent(0, code, control, shift, firstPress);
}

bool GameSession::HuntingKeyUp(std::int32_t key, bool control, bool shift) {
    if (viewType != 7 || !services_.hunting || !services_.hunting->Exists()) {
        return false;
    }
    const std::int32_t code = ARKeyFromVirtualKey(key);
    if (code == 0 || (code >= 32 && services_.hunting->TextEntryTakesCharacters())) {
        return false;
    }
    return services_.hunting->OnInputEvent(1, code, control, shift, true);
}

void GameSession::PrintLine(std::string_view text, std::int32_t kind) {
    if (services_.console) {
        services_.console->PrintLine(text, kind);
    }
}

bool GameSession::SendToServer(std::span<const std::uint8_t> record, bool urgent) {
    return Link().Send(record, urgent);
}

std::uint64_t GameSession::StepCount() const {
    return application_ != nullptr ? application_->FrameCount() : 0;
}

ClientTheatre* GameSession::Theatre() const {
    return world != nullptr ? &world->Theatre() : nullptr;
}

ClientTheatre* GameSession::ReadyTheatre() const {
    ClientTheatre* theatre = Theatre();
    return theatre != nullptr && theatre->IsReady() ? theatre : nullptr;
}

void GameSession::SetInGame(bool inGame) {
    if (application_ != nullptr) {
        application_->SetInGame(inGame);
    }
}

}  // namespace client
