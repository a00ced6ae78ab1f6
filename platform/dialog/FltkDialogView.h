#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogView.h"

class Fl_RGB_Image;
class Fl_Widget;
class Fl_Window;

namespace platform {

class DialogWindow;
class FltkMenuBar;

// The dialog's font size: its own, else the backend's usual one.
int FltkFontSize(const Dialog& dialog);

// The FLTK window of one dialog, with one widget per control at its rectangle.
// Internal to the FLTK backend; includes no FLTK header itself.
class FltkDialogView final : public DialogView {
public:
    explicit FltkDialogView(Dialog& dialog);
    ~FltkDialogView() override;
    FltkDialogView(const FltkDialogView&) = delete;
    FltkDialogView& operator=(const FltkDialogView&) = delete;

    void ControlChanged(std::size_t index, ControlChange change) override;
    void DialogChanged(DialogChange change) override;
    void FocusChanged(std::size_t index) override;
    void TimerStarted(std::uint32_t timerId, std::uint32_t periodMs) override;
    void TimerStopped(std::uint32_t timerId) override;

    Fl_Widget* Widget(std::int32_t id) const;
    Fl_Window* Window() const;
    int FontSize() const { return FltkFontSize(dialog_); }

    // From the widgets and the window.
    void OnWidget(std::size_t index);
    void OnWindowClose(bool escape);
    void OnEnter();
    void OnSelect(std::size_t index, std::int32_t choice);
    void OnColumnClick(std::size_t index, std::int32_t column);
    void OnComboText(std::size_t index, const std::string& text);
    // F1: help on the control with the focus (the dialog itself without one).
    void OnHelpKey();
    // A mouse button went down anywhere in the window.
    void OnPress(int button);
    void OnMenu(std::int32_t id);
    // The window has a new size (a person dragged its frame).
    void OnResize(int width, int height);

private:
    struct Binding {
        FltkDialogView* view;
        std::size_t index;
    };
    struct Timer {
        FltkDialogView* view;
        std::uint32_t id;
        double seconds;
    };

    static void WidgetCallback(Fl_Widget* widget, void* data);
    static void TimerCallback(void* data);
    Fl_Widget* MakeWidget(const ControlState& control);
    void ApplyPicture(std::size_t index);
    void ApplyKeepOnTop();
    // The window to stay above: the owner, else the main window of the process (0 none).
    unsigned long StayAboveWindow() const;
    // Looks for the window to stay above again; sets the hint when it changed.
    void ApplyStayAbove();
    void StopTimer(std::uint32_t timerId);

    Dialog& dialog_;
    std::unique_ptr<DialogWindow> window_;
    std::unique_ptr<FltkMenuBar> menuBar_;
    // The client area's top: below the menu bar.
    int top_ = 0;
    std::vector<Fl_Widget*> widgets_;  // owned by the window
    std::vector<std::unique_ptr<Binding>> bindings_;
    // Each control's picture image, with the bytes it reads.
    struct Image {
        std::shared_ptr<const Picture> picture;
        std::unique_ptr<Fl_RGB_Image> image;
    };
    std::map<std::size_t, Image> images_;
    std::map<std::uint32_t, std::unique_ptr<Timer>> timers_;
    // The window this one is kept above (0 none).
    unsigned long stayAboveWindow_ = 0;
    // Lets a callback see that its dialog went away during the dispatch.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
