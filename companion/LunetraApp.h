#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "companion/ChatMonitorLink.h"
#include "companion/LunetraFigures.h"
#include "companion/LunetraPoller.h"
#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogDescription.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/ipc/BusEndpoint.h"

namespace companion {

inline constexpr const char* kLunetraTitle = "Lunetra for Orvandel";
inline constexpr const char* kLunetraLock = "MirelClientLunetra";

// Controls and commands of Lunetra's windows.
namespace lunetra {
inline constexpr std::int32_t kStatusLine = 1006;
inline constexpr std::int32_t kAdvanced = 1008;
inline constexpr std::int32_t kDataList = 1009;
inline constexpr std::int32_t kChatList = 1010;
inline constexpr std::int32_t kExit = 40001;
inline constexpr std::int32_t kAbout = 40002;
inline constexpr std::int32_t kOpenChat = 40003;
inline constexpr std::int32_t kKeepOnTop = 40004;
inline constexpr std::uint32_t kRefresh = 0x800A;
// Pumps the chat monitors' links and the own endpoint.
inline constexpr std::uint32_t kPumpTimer = 1;
inline constexpr std::uint32_t kPumpMs = 50;
}  // namespace lunetra

// The main window, centred on the screen and kept on top.
platform::DialogDescription CompanionDialogDescription();
// A chat monitor, centred on the screen.
platform::DialogDescription ChatMonitorDescription();

// One chat monitor window: registers with the client when made and lists
// every chat line the client sends it.
class ChatMonitorController final : public platform::DialogController {
public:
    ChatMonitorController(std::string endpoint, std::chrono::milliseconds timeout)
        : endpoint_(std::move(endpoint)), timeout_(timeout) {}
    void OnInit(platform::Dialog& dialog) override;
    bool OnCommand(platform::Dialog& dialog, std::int32_t id, std::uint32_t code) override;
    void OnTimer(platform::Dialog& dialog, std::uint32_t timerId) override;
    void OnSize(platform::Dialog& dialog, std::int32_t width, std::int32_t height) override;
    ChatMonitorLink* Link() { return link_.get(); }

private:
    std::string endpoint_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<ChatMonitorLink> link_;
    std::vector<std::string> pending_;
};

// The main window: the figures of the running client, polled by a thread of
// their own, its menu's commands, and the chat monitors it opened.
class CompanionController final : public platform::DialogController {
public:
    struct Options {
        LunetraPoller::Options poll;
        // How long a chat monitor waits for the client to answer its registration.
        std::chrono::milliseconds registerTimeout{200};
        // The endpoint a second start asks to come to the front; empty: none.
        std::string ownEndpoint = kLunetraLock;
    };
    explicit CompanionController(Options options) : options_(std::move(options)) {}
    ~CompanionController() override;

    void OnInit(platform::Dialog& dialog) override;
    bool OnCommand(platform::Dialog& dialog, std::int32_t id, std::uint32_t code) override;
    bool OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& message) override;
    void OnTimer(platform::Dialog& dialog, std::uint32_t timerId) override;

    bool KeepOnTop() const { return keepOnTop_; }
    const LunetraFigures& Figures() const { return figures_; }
    // The chat monitors open now.
    std::vector<platform::Dialog*> ChatMonitors() const;

private:
    void FillDataList(platform::Dialog& dialog);
    void OpenChatMonitor(platform::Dialog& owner);
    // Keep on top: this window and its monitors above the others and, while
    // the client answers, above the client's window, full-screen or not.
    void ApplyKeepOnTop(platform::Dialog& dialog);

    Options options_;
    LunetraFigures figures_;
    std::unique_ptr<LunetraPoller> poller_;
    std::unique_ptr<platform::ipc::BusEndpoint> endpoint_;
    bool keepOnTop_ = true;
    struct Monitor {
        std::unique_ptr<ChatMonitorController> controller;
        std::unique_ptr<platform::Dialog> dialog;
    };
    std::vector<Monitor> monitors_;
};

// The program: one instance per user (a second start asks the first to come
// to the front and ends), then the main window until it closes.
std::int32_t LunetraMain(platform::DialogSystem& dialogs);

}  // namespace companion
