/*
 * Runs the log-on state, which shows the log-on screen over a turning scene until the values are
 * accepted or the player cancels. Enter reads the scene's settings, fills the screen from the
 * LogonRecord and may log on at once; Tick draws the scene, turns the camera and polls the
 * screen's buttons; Leave closes the screen and stops the music. Scene, record, screen and
 * connection values are reached through the FrontEnd, so LogonState adds no data of its own. Both
 * ways to log on end in ValidateLogon, which stores the values and requests kStateConnecting.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "client/display/DisplaySeams.h"
#include "client/display/DisplaySystem.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndLogCodes.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStates.h"
#include "client/ui/ComponentManager.h"
#include "client/windows/frontend/LogonScreen.h"
#include "client/windows/frontend/TitleWindow.h"
#include "core/ClientConfig.h"
#include "core/ClientMessageLog.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/base/PathResolver.h"

namespace client {
namespace {

constexpr std::size_t kDigestLength = 32;
constexpr std::size_t kAddressChars = 64;
constexpr std::int32_t kValidateFlags = 7;
constexpr std::int32_t kLogonTune = 20;
constexpr const char* kIntroTune = "Assets\\Audio\\Extras\\introTune.wav";

// The checks of the typed values, in the order they are made.
struct LogonCheck {
    // A plain function pointer, which the captureless lambdas below convert to; each check
    // receives all the values and looks at one.
    bool (*passes)(std::int32_t customer, std::int32_t server, std::int32_t player,
                   const std::string& address, const std::string& digest);
    const char* notice;
};
constexpr LogonCheck kLogonChecks[] = {
    {[](std::int32_t c, std::int32_t, std::int32_t, const std::string&, const std::string&) {
         return c > 999;
     },
     "Valid customer ID is a required field"},
    {[](std::int32_t, std::int32_t s, std::int32_t, const std::string&, const std::string&) { return s > 0; },
     "Valid server ID is a required field"},
    {[](std::int32_t, std::int32_t, std::int32_t p, const std::string&, const std::string&) { return p > 0; },
     "Valid player ID is a required field"},
    {[](std::int32_t, std::int32_t, std::int32_t, const std::string& a, const std::string&) {
         return a.size() > 6;
     },
     "Valid internet address is a required field"},
    {[](std::int32_t, std::int32_t, std::int32_t, const std::string&, const std::string& d) {
         return d.size() == kDigestLength;
     },
     "Valid password is a required field"},
};

// The text is dropped when the session has no application or the application has no notice queue.
void PostNotice(GameSession& session, std::int32_t flags, const std::string& text) {
    if (MirelUI* application = session.Application()) {
        if (NoticeQueue* notices = application->Notices()) {
            notices->PostAnsi(flags, text);
        }
    }
}

// State 1: the log-on screen over the turning attract scene.
class LogonState final : public SessionState {
public:
    LogonState() : SessionState("") {}

    bool Enter(GameSession& session) override {
        FrontEnd* front = frontend::Front(session);
        if (front == nullptr) {
            return true;
        }
        AttractScene& scene = front->Attract();
        // The stopwatch belongs to the scene, not to this state: it is started once and reset on
        // each entry.
        if (!scene.stopwatchStarted) {
            scene.stopwatch.Start();
            scene.stopwatchStarted = true;
        }
        scene.stopwatch.Reset();
        session.SetInGame(false);
        DisplaySystem* display = TheDisplay();
        if (display != nullptr) {
            display->ResetCamera();
        }
        ReadAttractValues(scene, display);
        if (TitleWindow* title = front->Title()) {
            title->SetShown(false);
        }
        if (display != nullptr) {
            display->SetCameraPosition({0.0f, 0.0f, 0.0f});
        }
        // The first Tick after entry only clears this flag, so it neither draws nor polls the
        // buttons.
        scene.skipNextTick = true;
        // Gives the camera its direction now, since the first drawing Tick renders the scene
        // before it turns the camera. It must follow SetCameraPosition, because the point to look
        // at is computed from the eye.
        TurnAttractCamera(scene);

        const ScreenSize size = CurrentScreen();
        // Without a display, the screen's own size stands in for the current one.
        const std::int32_t width = display != nullptr ? size.width : LogonScreen::kWidth;
        const std::int32_t height = display != nullptr ? size.height : LogonScreen::kHeight;
        // The help shows the classes of the showcase and keeps its class table.
        LogonScreen* screen = front->OpenLogonScreen(width, height, session.Services().help.get());
        LogonRecord& record = front->Record();
        ConnectionValues& connection = front->Connection();
        // The connection starts from filtered values: a number still at -1 becomes 0, and a digest
        // that is not 32 characters long becomes empty. The screen is then filled from these, not
        // from the record.
        connection.serverAddress = record.serverAddress.size() > 6
                                       ? record.serverAddress.substr(0, kAddressChars - 1)
                                       : std::string();
        connection.customerNumber = record.customerNumber > 1000 ? record.customerNumber : 0;
        connection.ownPlayer = record.playerNumber > 0 ? record.playerNumber : 0;
        connection.serverNumber = record.serverNumber > 0 ? record.serverNumber : 0;
        connection.passwordDigest =
            record.passwordDigest.size() == kDigestLength ? record.passwordDigest : std::string();
        screen->SetServerAddress(connection.serverAddress);
        screen->SetCustomerId(connection.customerNumber);
        screen->SetPlayerId(connection.ownPlayer);
        screen->SetServerId(connection.serverNumber);
        screen->SetRememberedPassword(connection.passwordDigest);
        screen->SetRememberPassword(record.rememberPassword);
        if (ComponentManager* root = GetComponentManager()) {
            root->AddChild(screen);
        }
        bool loggedOn = false;
        // These tests keep an incomplete automatic log-on quiet: ValidateLogon, which posts a
        // notice when a check fails, runs only when every value is present. It reads the values
        // back from the screen, so the setters above must come first.
        if (record.autoLogon) {
            loggedOn = connection.serverAddress.size() >= 7 && connection.customerNumber >= 1 &&
                       connection.ownPlayer >= 1 && connection.serverNumber >= 1 &&
                       connection.passwordDigest.size() == kDigestLength && ValidateLogon(session, *front);
        }
        // One attempt only; a later return to this state waits for the player.
        record.autoLogon = false;
        // After a successful automatic log-on the screen is not shown and no music starts, as the
        // connecting state has already been requested.
        if (!loggedOn) {
            screen->SetVisible(true);
            StartMusic(session);
        }
        return true;
    }

    bool Tick(GameSession& session) override {
        FrontEnd* front = frontend::Front(session);
        if (front == nullptr) {
            return true;
        }
        AttractScene& scene = front->Attract();
        if (scene.skipNextTick) {
            scene.skipNextTick = false;
            return true;
        }
        if (DisplaySystem* display = TheDisplay()) {
            platform::D3DXVECTOR3 eye{};
            display->GetCameraPosition(eye);
            display->RenderZiredSphere(eye);
            // ReadAttractValues sets -1 when there is no loaded mesh to draw.
            if (scene.mesh != -1) {
                display->RenderMesh(scene.mesh, scene.meshPosition, scene.meshAxis, scene.meshAngle, 1.0f, 0);
                display->FlushMeshQueue();
            }
        }
        TurnAttractCamera(scene);
        if (LogonScreen* screen = front->Logon()) {
            // OK goes first: if both were pressed, cancel is not even asked for in this tick.
            if (screen->TakeOkPressed()) {
                ValidateLogon(session, *front);
            } else if (screen->TakeCancelPressed()) {
                if (MirelUI* application = session.Application()) {
                    application->RequestQuit(true);
                }
            }
        }
        DrawVersion();
        return true;
    }

    bool Leave(GameSession& session) override {
        if (FrontEnd* front = frontend::Front(session)) {
            front->CloseLogonScreen();
        }
        // Either form of music may be running, the numbered tune or the stream, so both are
        // stopped.
        if (AudioSeam* audio = session.Audio()) {
            audio->StopSound(kLogonTune);
            audio->StopStream();
        }
        return true;
    }

    bool OnMessage(GameSession&, const GameMessage& record) override {
        return core::ClientMessageLog::Log(core::TheLog(), kLogLogonMessage, 0, "record 0x%04x in log-on",
                                           record.type());
    }

    bool Input(GameSession&, std::int32_t) override { return false; }

private:
    // The streamed intro tune, or the numbered tune when streaming is off,
    // the file is missing or the stream cannot start.
    static void StartMusic(GameSession& session) {
        AudioSeam* audio = session.Audio();
        if (audio == nullptr || !audio->musicEnabled) {
            return;
        }
        // Streaming stays on when there is no settings store; only a stored value can turn it off.
        const core::SettingsStore* settings = core::TheSettings();
        const bool streaming =
            settings == nullptr || settings->ReadLong(core::setting::kDisableStreamingAudio, 0, 1, 0) == 0;
        if (streaming) {
            const FrontEnd* front = frontend::Front(session);
            const std::string base = front != nullptr ? front->Settings().workingFolder : std::string();
            const std::string path = platform::PathResolver::Resolve(kIntroTune, base);
            // The file is opened here just to see that it can be read; a stream that then fails to
            // start falls through to the tune.
            if (std::ifstream(path, std::ios::binary).good() && audio->PlayStream(path)) {
                return;
            }
        }
        audio->PlayTune(kLogonTune, -1);
    }

    static void ReadAttractValues(AttractScene& scene, DisplaySystem* display) {
        const core::ClientConfig* config = core::TheClientConfig();
        // Without a configuration the scene keeps the values it had.
        if (config != nullptr) {
            using C = core::ClientConfig;
            scene.compassHeading = config->GetFloat(C::kAttractSceneCompassHeading);
            scene.rotateCamera = config->GetBool(C::kRotateSceneCamera);
            scene.lengthOfDay = config->GetFloat(C::kAttractLengthOfDay);
            scene.timeOfDayStart = config->GetFloat(C::kAttractTimeOfDayStart);
            scene.runDayNight = config->GetBool(C::kAttractRunDayNight);
            scene.secondsPerTurn = config->GetFloat(C::kTimeForOneSceneRotation);
            scene.mesh = config->GetLong(C::kAttractModeMesh);
            const core::MVector position = config->GetVector(C::kAttractMeshPosition);
            const core::MVector axis = config->GetVector(C::kAttractMeshOrientationAxis);
            scene.meshPosition = {position.x, position.y, position.z};
            scene.meshAxis = {axis.x, axis.y, axis.z};
            scene.meshAngle = config->GetFloat(C::kAttractMeshOrientationAngle);
        }
        // A configured mesh counts only if the display's library has it loaded; in all other cases
        // -1 tells Tick to draw none.
        const MeshLibrary* meshes = display != nullptr ? display->Meshes() : nullptr;
        if (meshes == nullptr || scene.mesh < 0 || !meshes->IsLoaded(scene.mesh)) {
            scene.mesh = -1;
        }
        scene.heading = scene.compassHeading;
    }

    static void TurnAttractCamera(AttractScene& scene) {
        scene.heading = scene.CurrentHeading();
        DisplaySystem* display = TheDisplay();
        if (display == nullptr) {
            return;
        }
        platform::D3DXVECTOR3 eye{};
        display->GetCameraPosition(eye);
        // The heading is in radians, from the y axis towards the x axis: 0 looks along +y and pi/2
        // along +x. The 0.2 on z against a horizontal distance of 1 tilts the view by about 11
        // degrees.
        display->FaceCameraTowards(
            {eye.x + std::sin(scene.heading), eye.y + std::cos(scene.heading), eye.z + 0.2f}, false);
    }

    // Only autoLogon changes before every check has passed, so a failed attempt leaves the other
    // record values and the connection as they were.
    static bool ValidateLogon(GameSession& session, FrontEnd& front) {
        LogonRecord& record = front.Record();
        record.autoLogon = false;
        LogonScreen* screen = front.Logon();
        if (screen == nullptr) {
            return false;
        }
        std::string address = screen->GetServerAddress();
        if (address.size() > kAddressChars - 1) {
            address.resize(kAddressChars - 1);
        }
        const std::string digest = screen->GetPasswordDigest();
        const std::int32_t customer = screen->GetCustomerId();
        const std::int32_t player = screen->GetPlayerId();
        const std::int32_t server = screen->GetServerId();
        // The first failing check ends the validation, so with customer and server both 0 only the
        // customer notice is posted.
        for (const LogonCheck& check : kLogonChecks) {
            if (!check.passes(customer, server, player, address, digest)) {
                PostNotice(session, kValidateFlags, check.notice);
                return false;
            }
        }
        record.customerNumber = customer;
        record.playerNumber = player;
        record.serverNumber = server;
        record.rememberPassword = screen->GetRememberPassword();
        // The record keeps the digest only if it is to be remembered, while the connection below
        // gets it in either case.
        record.passwordDigest = record.rememberPassword ? digest : std::string();
        record.serverAddress = address;
        front.SaveLogonEcho();
        ConnectionValues& connection = front.Connection();
        connection.customerNumber = customer;
        connection.ownPlayer = player;
        connection.serverNumber = server;
        connection.serverAddress = address;
        connection.passwordDigest = digest;
        session.RequestState(kStateConnecting);
        return true;
    }

    static void DrawVersion() {
        DisplaySystem* display = TheDisplay();
        if (display == nullptr) {
            return;
        }
        // In a window with effects detail 2 and texture detail 1 the tag reads CR/RL/W/E2/T1.
        // snprintf cuts at the buffer size, so a long text is shortened rather than written past
        // the end.
        char tag[64];
        std::snprintf(tag, sizeof tag, "CR/RL%s/E%d/T%d", display->Windowed() ? "/W" : "/F",
                      display->EffectsDetail(), display->TextureDetail());
        char text[128];
        std::snprintf(text, sizeof text, "v%d.%d (%s/%s)", kClientVersionMajor, kClientVersionMinor, tag,
                      kClientBuildDate);
        // The attract sky runs from day to night behind the corner: a light
        // plate keeps the violet line readable at every hour.
        const std::int32_t top = CurrentScreen().height - 12;
        // Measured first so that the plate fits the text. On a screen 600 high the text starts at
        // 588 and the plate runs from 587 to 600, with its edge at the text's width plus 3.
        const std::int32_t width = display->TextWidth(text, 0, 0);
        display->Rectangle(0, top - 1, width + 3, CurrentScreen().height, 0xFFE8E4F4u);
        display->Text(text, 0, 1, top, -1, 0xFF3000F0u, 0, false);
    }
};

}  // namespace

std::unique_ptr<SessionState> MakeLogonState() {
    return std::make_unique<LogonState>();
}

}  // namespace client
