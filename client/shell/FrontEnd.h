#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/shell/LogonRecord.h"
#include "client/shell/NegotiationRecords.h"
#include "core/Stopwatch.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class GameSession;
class LogonScreen;
class ShowcaseServices;
class TitleWindow;

// What the front end is given by the program that assembles the client.
struct FrontEndSettings {
    // The process's log-on record; null: the front end keeps its own.
    LogonRecord* logonRecord = nullptr;
    std::function<void(const LogonRecord&)> saveLogonEcho;
    // The folder the game files are taken against (empty: the working folder).
    std::string workingFolder;
};

// The attract scene behind the log-on screen, read from the configuration on
// every entry of the log-on state.
struct AttractScene {
    float compassHeading = 0.0f;
    bool rotateCamera = false;
    float lengthOfDay = 120.0f;
    float timeOfDayStart = 0.3f;
    bool runDayNight = false;
    float secondsPerTurn = 60.0f;
    std::int32_t mesh = -1;
    platform::D3DXVECTOR3 meshPosition{0.0f, 0.0f, 0.0f};
    platform::D3DXVECTOR3 meshAxis{0.0f, 0.0f, 0.0f};
    float meshAngle = 0.0f;
    core::Stopwatch stopwatch;
    bool stopwatchStarted = false;
    float heading = 0.0f;
    bool skipNextTick = false;

    // 0 to 1.
    float TimeOfDay() const;
    // The camera's heading now, radians.
    float CurrentHeading() const;
};

// Who connects to which server, from the log-on, and the names the
// connection reply gave.
struct ConnectionValues {
    std::int32_t customerNumber = 0;
    std::int32_t serverNumber = 0;
    std::int32_t ownPlayer = 0;
    std::string passwordDigest;
    std::string serverAddress;  // at most 63 characters
    std::string empireName;     // at most 47 characters
    std::string sessionName;    // at most 63 characters
};

// What the negotiation learnt, for the run state and the status page.
struct NegotiatedSession {
    std::int32_t replyCount = 0;
    std::int32_t replyCountPlusOne = 0;
    bool worldCreated = false;
    bool suspectLoginData = false;
    bool sessionSwitch = false;
    bool noScore = false;
    bool noHomeIsland = false;
    bool firstSession = false;
    std::int32_t homeSquareX = -1;
    std::int32_t homeSquareY = -1;
    std::int32_t homeSquareIndex = -1;
    std::int32_t mapFocus = -1;
    std::string shortText;
    std::uint8_t suppression = 0;
    SessionSetupMsg setup;
    std::int32_t statusPageMode = -1;
    // The set-up's texts for the status page (each connection starts without them).
    std::string statusPageText = "Empty";
    std::string setupDateText = "Unknown";
    std::int32_t valueBeforeDate = 0;
    std::int32_t gameNumber = 0;
    // The application's step when the negotiation began: the session's length counts from it.
    std::uint64_t startStamp = 0;
    // From the session set-up: 1, 2 and 3 run the game 2, 4 and 8 times as fast.
    std::int32_t gameSpeed = 0;
};

// The front end's windows and values: the title window for the session's
// whole life, the log-on screen while the log-on state lasts, the log-on
// record, the connection values the log-on and connecting states set, and
// what the negotiation learnt.
class FrontEnd {
public:
    FrontEnd();
    virtual ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    void Configure(FrontEndSettings settings);
    const FrontEndSettings& Settings() const { return settings_; }

    // The session's calls.
    void CreateTitleWindow();
    void DestroyWindows();
    virtual float AttractTimeOfDay() const { return attract_.TimeOfDay(); }

    TitleWindow* Title() const { return title_.get(); }
    // Builds the log-on screen centred on a screen of that size, hidden, in the
    // widget tree; its showcase (when the configuration shows one) asks
    // `showcase`, and there is none without it.
    LogonScreen* OpenLogonScreen(std::int32_t screenWidth, std::int32_t screenHeight,
                                 ShowcaseServices* showcase);
    void CloseLogonScreen();
    LogonScreen* Logon() const { return logon_.get(); }

    LogonRecord& Record() { return settings_.logonRecord != nullptr ? *settings_.logonRecord : ownRecord_; }
    void SaveLogonEcho();
    AttractScene& Attract() { return attract_; }
    NegotiatedSession& Negotiated() { return negotiated_; }
    const NegotiatedSession& Negotiated() const { return negotiated_; }
    ConnectionValues& Connection() { return connection_; }
    const ConnectionValues& Connection() const { return connection_; }
    // Failed commands of the primary asset configuration; the logos state shows them.
    std::int32_t AssetFailureCount() const { return assetFailureCount_; }
    void SetAssetFailureCount(std::int32_t count) { assetFailureCount_ = count; }

    // The product key's GameServerAddress.
    static std::string DefaultServerAddress();
    static std::string ProductName();

private:
    FrontEndSettings settings_;
    LogonRecord ownRecord_;
    std::unique_ptr<TitleWindow> title_;
    std::unique_ptr<LogonScreen> logon_;
    AttractScene attract_;
    NegotiatedSession negotiated_;
    ConnectionValues connection_;
    std::int32_t assetFailureCount_ = 0;
};

}  // namespace client
