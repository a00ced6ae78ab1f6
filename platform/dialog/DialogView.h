#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class ControlChange : std::uint8_t {
    Text,
    Check,
    Enabled,
    Visible,
    Progress,
    Picture,
    Drawing,
    TextLimit,
    Items,      // a list's columns, rows or icons, a combo's entries or a strip's tabs
    Selection,  // the selected row, entry or tab (a list's view also follows its top row)
    Bounds,     // the control's rectangle
};
// Menu: a menu bar item's check or enabled state; Size: the client size (the program's own resize);
// StayAbove: the window the dialog stays above (its owner window, or a process's main window).
enum class DialogChange : std::uint8_t {
    Caption,
    Visible,
    Enabled,
    Bounds,
    KeepOnTop,
    Ended,
    Activated,
    Menu,
    Size,
    StayAbove,
};

// A backend's picture of one dialog. The Dialog holds the state; the view
// is told what changed and shows it (real widgets, or a record).
class DialogView {
public:
    virtual ~DialogView() = default;

    virtual void ControlChanged(std::size_t index, ControlChange change) = 0;
    virtual void DialogChanged(DialogChange change) = 0;
    virtual void FocusChanged(std::size_t index) = 0;
    virtual void TimerStarted(std::uint32_t timerId, std::uint32_t periodMs) = 0;
    virtual void TimerStopped(std::uint32_t timerId) = 0;
};

}  // namespace platform
