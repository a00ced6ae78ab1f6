/*
 * Keeps one ARManager for a session and stands between it and the shell. Input, server messages
 * and frame calls come in through HuntingSeam and go on to the manager, which reaches the session,
 * the display, the cursor and the configuration through the private HuntingHost side of the same
 * object. Create has to run before any of that has an effect; until then, and again after End, the
 * forwarding calls give a neutral answer. The units flag and the session pointer stay in place
 * when the manager goes.
 */
#include "client/shell/HuntingMode.h"

#include "client/display/DisplaySystem.h"
#include "client/hunting/ARManager.h"
#include "client/hunting/HuntingHost.h"
#include "client/hunting/HuntingLogCodes.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/ConsoleRecords.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameMessage.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NegotiationRecords.h"
#include "client/shell/views/SessionViews.h"
#include "core/ClientConfig.h"
#include "core/ClientMessageLog.h"
#include "platform/base/PathResolver.h"

namespace client {
namespace {

class HuntingMode final : public HuntingSeam, private HuntingHost {
public:
    bool Exists() const override { return manager_ != nullptr; }
    bool PointerCaptured() const override { return manager_ && manager_->IsMouseLook(); }
    bool TextEntryTakesCharacters() const override {
        return manager_ && manager_->TextEntryTakesCharacters();
    }

    bool OnMouseMove(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons) override {
        if (!manager_) {
            return false;
        }
        (void)manager_->OnMouseMove(dx, dy, wheel, buttons);
        // A button counts when it goes down: the fire key of a first-person view.
        const std::int32_t pressed = buttons & ~buttons_;
        // Kept for the next event, so that a held button is reported once: with 1 stored and 3
        // arriving, 3 & ~1 leaves 2, and only button 1 is passed on.
        buttons_ = buttons;
        // The manager is tested on each pass, so that a button handler which leads to End stops
        // the loop.
        for (std::int32_t button = 0; button < 3 && manager_; ++button) {
            if ((pressed >> button & 1) != 0) {
                (void)manager_->OnMouseButton(button);
            }
        }
        // The event counts as taken whenever the manager exists, whatever the manager itself
        // answered.
        return true;
    }

    bool OnInputEvent(std::int32_t kind, std::int32_t code, bool control, bool shift,
                      bool firstPress) override {
        return manager_ && manager_->OnInputEvent(kind, code, control, shift, firstPress);
    }

    bool OnServerMessage(std::uint16_t type, std::span<const std::uint8_t> record) override {
        if (!manager_) {
            return false;
        }
        if (type != ChatMsg::kType) {
            return manager_->OnServerMessage(record);
        }
        if (const auto chat = ChatMsg::Read(GameMessage::CopyOf(record))) {
            manager_->OnChat(chat->senderName, chat->text);
        } else {
            core::ClientMessageLog::Log(core::TheLog(), kLogHuntingBadRecord, 0, "chat of %zu bytes dropped",
                                        record.size());
        }
        // A chat record that could not be read still counts as handled; for other types the
        // manager's own answer is returned.
        return true;
    }

    void Create(GameSession& session) override {
        if (manager_) {
            return;
        }
        session_ = &session;
        // Starting from zero, a button already held when the mode opens counts as a press at the
        // first mouse event.
        buttons_ = 0;
        DisplaySystem* display = TheDisplay();
        HuntingHost& host = *this;
        // Made after session_ is set, because the host methods follow that pointer without a
        // check. With no display the manager gets a null view.
        manager_ = std::make_unique<ARManager>(
            host, display != nullptr ? MakeDisplayARView(*display) : nullptr, units_);
    }
    void End() override { manager_.reset(); }
    bool Frame() override { return !manager_ || manager_->Frame(); }
    void Update() override {
        if (manager_) {
            manager_->Update();
        }
    }
    void UpdateCamera() override {
        if (manager_) {
            manager_->UpdateCamera();
        }
    }
    const ARManager* Manager() const override { return manager_.get(); }
    ARManager* RecordManager() override { return manager_.get(); }

private:
    // --- HuntingHost
    InGameHost& Core() override { return *session_; }
    bool SendChat(std::uint32_t flags, std::int32_t destination, std::string_view text) override {
        // From nobody in particular: the server knows the sender by the connection.
        return session_->SendToServer(BuildChatMsg(flags, -1, destination, "", text));
    }
    DisplaySystem* Display() const override { return TheDisplay(); }
    void AskDisconnect() override { (void)session_->AskDisconnect(); }
    std::string ConfigFile() const override {
        const core::ClientConfig* config = core::TheClientConfig();
        const std::string name =
            config != nullptr ? config->GetString(core::ClientConfig::kARConfigFile) : "";
        // Only a name that is set is resolved against the install folder; an empty one goes back
        // empty, not as a path.
        return name.empty() ? name : platform::PathResolver::Resolve(name, InstallFolder());
    }
    std::string InstallFolder() const override {
        const FrontEnd* front = frontend::Front(*session_);
        return front != nullptr ? front->Settings().workingFolder : std::string();
    }
    void WarpCursor(std::int32_t x, std::int32_t y) override {
        if (MirelUI* application = session_->Application()) {
            application->WarpCursor(x, y);
        }
    }
    std::int32_t ScreenWidth() const override { return CurrentScreen().width; }
    std::int32_t ScreenHeight() const override { return CurrentScreen().height; }

    GameSession* session_ = nullptr;
    std::unique_ptr<ARManager> manager_;
    // 1 metric, 0 imperial; the options window flips it.
    std::int32_t units_ = 1;
    std::int32_t buttons_ = 0;
};

}  // namespace

std::unique_ptr<HuntingSeam> MakeHuntingMode() {
    return std::make_unique<HuntingMode>();
}

}  // namespace client
