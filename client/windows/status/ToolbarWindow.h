#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class Button;
class CheckBox;
class ConfirmDialog;
class Image;
class NinePieceFrame;
class OnlineStatusSelector;

// The in-game panel beside the chat window: online status, Help, Disconnect,
// the bubble-help switch of the detail view and the questions that confirm
// disconnecting and quitting. The session polls the two confirmed flags.
class ToolbarWindow : public WidgetContainer, public ButtonListener {
public:
    static constexpr double kFlashSeconds = 2.5;
    static constexpr std::int32_t kDisconnectQuestion = 7;
    static constexpr std::int32_t kExitQuestion = 11;

    struct Hooks {
        std::function<void(std::int32_t status)> setOnlineStatus;
        std::function<void(std::int32_t page)> showHelpPage;
        // The stored "mc5BubbleHelpEnable" (0 or 1) and its writer.
        std::function<std::int32_t()> readBubbleHelp;
        std::function<void(std::int32_t)> writeBubbleHelp;
    };

    explicit ToolbarWindow(Hooks hooks);
    ~ToolbarWindow() override;

    // The server's confirmed status (0 to 3).
    void SelectedIndex(std::int32_t index);
    void SetShown(bool shown);
    void SetDetailViewMode(bool detailView);
    bool AskDisconnect();
    bool AskExit();
    bool IsBubbleHelpOn() const;
    // Writes the bubble-help switch back; the toolbar's deletion does too.
    void SaveBubbleHelp() const;
    // Its question counts as part of it.
    bool HoldsPointer() const override;
    bool IsDisconnectConfirmed() const { return disconnectConfirmed_; }
    bool IsExitConfirmed() const { return exitConfirmed_; }
    // The session takes a confirmation once it acts on it.
    bool TakeDisconnectConfirmed() { return std::exchange(disconnectConfirmed_, false); }
    bool TakeExitConfirmed() { return std::exchange(exitConfirmed_, false); }

    OnlineStatusSelector& GetSelector() const { return *selector_; }
    ConfirmDialog* GetDialog() const { return dialog_.get(); }
    Button& GetHelpButton() const { return *help_; }
    Button& GetDisconnectButton() const { return *disconnect_; }
    CheckBox* GetBubbleBox() const { return bubbleBox_.get(); }
    std::int32_t GetPendingQuestion() const { return pending_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    void OnButtonClicked(Button* button) override;

private:
    bool Ask(std::int32_t question, std::int32_t textId);
    std::unique_ptr<Button> MakeToolButton(std::int32_t sourceX, std::int32_t normalY, std::int32_t pressedX,
                                           std::int32_t pressedY, std::int32_t hoverY, std::int32_t height);

    Hooks hooks_;
    core::Stopwatch flashStopwatch_;
    std::int32_t pending_ = 0;
    bool disconnectConfirmed_ = false;
    bool exitConfirmed_ = false;
    bool shown_ = false;
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<Button> help_;
    std::unique_ptr<Button> disconnect_;
    std::unique_ptr<ConfirmDialog> dialog_;
    std::unique_ptr<Image> bubblePicture_;
    std::unique_ptr<CheckBox> bubbleBox_;
    std::unique_ptr<AnsiText> bubbleLabel_;
    std::unique_ptr<OnlineStatusSelector> selector_;
};

}  // namespace client
