#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "client/shell/GameSession.h"
#include "client/shell/NetworkClient.h"
#include "client/shell/NoticeQueue.h"
#include "client/shell/SessionServices.h"
#include "client/shell/ShellSeams.h"
#include "core/Stopwatch.h"

namespace client {

// Log codes of the application object.
inline constexpr std::uint32_t kLogFrameFailed = 0x500;
inline constexpr std::uint32_t kLogRecordNotHandled = 0x501;
inline constexpr std::uint32_t kLogSettingsNotSaved = 0x502;
inline constexpr std::uint32_t kLogNoStoredVersion = 0x503;

// What the application object is built on.
struct ApplicationServices {
    // Null: the silent stand-in.
    std::unique_ptr<AudioSeam> audio;
    SessionServices session;
    // Moves the system pointer to a client-area point (pinning during drags).
    std::function<void(std::int32_t x, std::int32_t y)> warpPointer;
    // Tests: a network client that fails to start.
    bool failNetwork = false;
    // Tests: closes the connection in place of the network client, so that a
    // test can hold the close open.
    std::function<bool()> closeConnection;
};

// The client's application object: owns the network client, the game session,
// the notice queue and the audio, and routes input first to the widget tree,
// then to the session and its current state.
class MirelUI {
public:
    MirelUI(void* window, bool windowed, ApplicationServices services);
    ~MirelUI();
    MirelUI(const MirelUI&) = delete;
    MirelUI& operator=(const MirelUI&) = delete;

    bool InitFailed() const { return initFailed_; }
    bool Start();
    bool Tick();
    bool Render();
    bool UpdateInput();

    bool OnKeyDown(std::int32_t key, bool control, bool shift, bool firstPress);
    bool OnKeyUp(std::int32_t key, bool control, bool shift);
    bool OnKey(std::int32_t code);
    bool OnUIEvent(std::int32_t code);
    static std::int32_t MapVirtualKey(std::int32_t key);

    void RequestQuit(bool forced);
    // The display is gone and the process ends: the session's and the
    // application's settings and files are stored without it.
    void StoreWithoutDisplay();
    bool LoadSettings();
    bool SaveSettings();
    bool SoundCallback(std::int32_t event, float pan, float volume);
    bool Connect(const std::string& address, std::int32_t server, std::int32_t player, std::int32_t customer,
                 const std::string& digest);
    bool Disconnect();
    bool OnNetworkMessage(const GameMessage& record);

    bool QuitRequested() const { return quit_; }
    bool Started() const { return started_; }
    bool InGame() const { return inGame_ != 0; }
    void SetInGame(bool inGame) { inGame_ = inGame ? 1 : 0; }
    std::uint64_t FrameCount() const { return frameCount_; }
    double ElapsedSeconds() const { return elapsed_; }
    // Places the pointer and the mouse record at a back-buffer point (the hook maps it to the window).
    void WarpCursor(std::int32_t x, std::int32_t y);
    std::int32_t PointerX() const { return pointerX_; }
    std::int32_t PointerY() const { return pointerY_; }
    bool FrameFailureReported() const { return frameFailureReported_; }

    NetworkClient* Network() { return network_.get(); }
    GameSession* Session() { return session_.get(); }
    NoticeQueue* Notices() { return notices_.get(); }
    AudioSeam* Audio() { return audio_.get(); }

    // The 3D-audio toggle, flipped every fixed step.
    static bool& ThreeDAudioToggle();

private:
    void* window_;
    bool initFailed_ = true;
    bool quit_ = false;
    bool frameFailureReported_ = false;
    std::int32_t inGame_ = 0;
    std::int32_t pointerX_ = 0;
    std::int32_t pointerY_ = 0;
    std::int32_t wheel_ = 0;
    std::array<bool, 4> down_{};
    std::array<bool, 4> held_{};
    std::uint64_t frameCount_ = 0;
    bool started_ = false;
    core::Stopwatch runTime_;
    double elapsed_ = 0.0;
    std::function<void(std::int32_t, std::int32_t)> warpPointer_;
    std::function<bool()> closeConnection_;
    std::unique_ptr<NetworkClient> network_;
    std::unique_ptr<NoticeQueue> notices_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<AudioSeam> audio_;
};

// The process-wide application object; null outside its lifetime.
MirelUI* TheApplication();

}  // namespace client
