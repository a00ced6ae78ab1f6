#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dialog/DialogSystem.h"
#include "platform/dialog/FltkClipboard.h"

class Fl_Widget;
class Fl_Window;

namespace platform {

// How a static text control of the FLTK backend lays the text out (see
// DialogSystem::MeasureStaticText); needs the display open.
TextSize FltkMeasureStaticText(std::string_view text, std::int32_t width, std::int32_t fontSize);

// Real windows through FLTK 1.3 on X11. One per process; while it lives the
// process's clipboard is the desktop's (FltkClipboard), handed to the
// desktop's clipboard manager as it ends.
class FltkDialogSystem final : public DialogSystem {
public:
    // Null when the X display does not open (FLTK itself would end the
    // process) or when one is open already.
    static std::unique_ptr<FltkDialogSystem> Open();
    ~FltkDialogSystem() override;

    std::int32_t MessageBox(const Dialog* owner, std::string_view text, std::string_view caption,
                            MessageBoxButtons buttons, MessageBoxIcon icon) override;
    void Beep(MessageBoxIcon kind) override;
    std::optional<std::string> BrowseForFolder(const Dialog* owner, std::string_view title,
                                               std::string_view initialFolder) override;
    std::int32_t PopupMenu(const Dialog* owner, const std::vector<MenuItem>& items, std::int32_t x,
                           std::int32_t y) override;
    bool Pump(std::chrono::milliseconds wait) override;
    std::optional<TextSize> MeasureStaticText(std::string_view text, std::int32_t width,
                                              std::int32_t fontSize) const override;
    bool IsHeadless() const override { return false; }
    std::string_view Name() const override { return "fltk"; }
    Rect Screen() const override;
    PostQueue::Waker MakeWaker() const override;

    // Display tests look at the real widgets.
    Fl_Widget* WidgetOf(const Dialog& dialog, std::int32_t id) const;
    Fl_Window* WindowOf(const Dialog& dialog) const;

private:
    FltkDialogSystem();

    std::unique_ptr<DialogView> MakeView(Dialog& dialog) override;
    void RunModalLoop(Dialog& dialog) override;
    // Tells the dialog that had the input focus when another window (ours or not) took it.
    void TrackActivation();

    const Dialog* activeDialog_ = nullptr;
    std::unique_ptr<FltkClipboard> clipboard_;
    std::unique_ptr<ScopedClipboard> installedClipboard_;
};

}  // namespace platform
