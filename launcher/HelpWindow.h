#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/HelpSurface.h"
#include "platform/dialog/DialogTypes.h"

namespace platform {
class Dialog;
class DialogSystem;
}  // namespace platform

namespace launcher {

// Window message numbers the help popup reacts to (the dialog layer's).
using platform::WM_HELP;
using platform::WM_LBUTTONDOWN;
using platform::WM_NCLBUTTONDOWN;
using platform::WM_NCRBUTTONDOWN;
using platform::WM_RBUTTONDOWN;

// A help request as a dialog receives it (posted): WM_HELP, wParam the
// control's id, lParam the mouse position on the screen (x in the low 32
// bits, y in the high 32 bits, both signed).
platform::PostedMessage MakeHelpRequest(std::int32_t controlId, std::int32_t x, std::int32_t y);

// The launcher's help texts and its one help popup. Every dialog registers a
// text for each of its controls when it opens and removes them when it
// closes; a help request on a control shows its first registered text just
// right of the pointer until a click or a switch to another program.
class HelpWindow {
public:
    static constexpr std::int32_t kWrapWidth = 300;
    static constexpr std::int32_t kFrame = 18;    // added to the text's size
    static constexpr std::int32_t kOffsetX = 15;  // right of the pointer

    explicit HelpWindow(std::unique_ptr<HelpSurface> surface,
                        TextMeasure measure = &HelpFontMetrics::Measure);

    void AddHelpText(const platform::Dialog& dialog, std::int32_t controlId, std::string_view text);
    void RemoveHelpTexts(const platform::Dialog& dialog);
    // Handles WM_HELP (true); any other message is not ours (false).
    bool OnHelpRequest(const platform::Dialog& dialog, const platform::PostedMessage& message);
    // Shows the first entry of that control at the pointer position (x, y); nothing without one.
    void ShowHelpText(const platform::Dialog& dialog, std::int32_t controlId, std::int32_t x, std::int32_t y);
    void HideHelpWindow();
    // Every input message of the launcher's thread passes here: a button
    // press anywhere hides the popup.
    void HelpMouseHookProc(std::uint32_t message);
    // The popup lost the activation; it stays up only when another launcher window took it.
    void OnDeactivated(bool launcherWindowActivated);

    bool IsShown() const { return shown_; }
    const std::string& CurrentText() const { return currentText_; }
    const platform::Rect& Bounds() const { return bounds_; }
    std::size_t EntryCount() const { return entries_.size(); }
    const HelpSurface* Surface() const { return surface_.get(); }

private:
    struct Entry {
        std::uint32_t dialog = 0;  // the dialog's serial, unique for the process's life
        std::int32_t control = 0;
        std::string text;
    };

    std::unique_ptr<HelpSurface> surface_;
    TextMeasure measure_;
    std::vector<Entry> entries_;
    std::string currentText_;
    platform::Rect bounds_{0, 0, 200, 200};
    bool shown_ = false;
};

// The process's popup, made at start-up on the launcher's dialog system and
// dropped at shut-down; the free functions below do nothing without it.
void CreateHelpWindow(platform::DialogSystem& system);
void CreateHelpWindow(std::unique_ptr<HelpSurface> surface, TextMeasure measure = &HelpFontMetrics::Measure);
void DestroyHelpWindow();
HelpWindow* TheHelpWindow();

void AddHelpText(const platform::Dialog& dialog, std::int32_t controlId, std::string_view text);
void RemoveHelpTexts(const platform::Dialog& dialog);
bool OnHelpRequest(const platform::Dialog& dialog, const platform::PostedMessage& message);
void ShowHelpText(const platform::Dialog& dialog, std::int32_t controlId, std::int32_t x, std::int32_t y);
void HideHelpWindow();

}  // namespace launcher
