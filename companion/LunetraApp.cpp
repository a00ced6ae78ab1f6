/*
 * Runs Lunetra's two kinds of window and settles at start-up whether this process opens one or
 * hands over to the copy already running. The polling thread writes into the shared figures and
 * posts a refresh; the window's thread then copies the figures into the list and the status line.
 * Chat monitors are separate dialogs that the main window keeps together with their controllers,
 * and each takes its link's lines on its own timer. The main window's timer serves the endpoint
 * for second starts and drops monitors that have ended. The poller has to be joined before the
 * figures go, which both Exit and the destructor see to.
 */
#include "companion/LunetraApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/dialog/Dialog.h"
#include "platform/ipc/BusConnection.h"
#include "platform/process/InstanceLock.h"

namespace companion {
namespace {

using platform::ControlKind;
using platform::ControlStyle;

constexpr const char* kVersion = "1.03";
// Both ends are here: LunetraMain sends this request and the endpoint opened in
// CompanionController::OnInit answers kActivated. An answer of 0 means the request was not
// understood.
constexpr std::uint32_t kActivateRequest = 1;
constexpr std::int32_t kActivated = 1;
constexpr std::chrono::milliseconds kAskTimeout{1000};
constexpr std::int32_t kChatMonitorMinWidth = 300;
constexpr std::int32_t kChatMonitorMinHeight = 100;

// Dialog units of the templates to pixels (8-point dialog font).
platform::Rect Units(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // Multiplies before dividing, since 3 / 2 alone would be 1 in integers. Fractions are cut off:
    // 186 by 103 units become 279 by 167 pixels.
    return platform::Rect{x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8};
}
// The templates' 8-point face: the size whose average width and height
// (6 and 13 pixels) the units above stand for.
constexpr std::int32_t kDialogFontSize = 10;

// A full chat list keeps its newer half.
void ForgetOldestLines(platform::Dialog& dialog) {
    // Called when the list takes no more lines. Dropping half at once, and not a single line,
    // spares a full list from being rebuilt for each new line.
    const platform::ComboState* list = dialog.ComboOf(lunetra::kChatList);
    if (list == nullptr) {
        return;
    }
    // Copied out before the reset, because `list` points at the dialog's own state. An odd count
    // keeps the larger part: of 5 lines the first 2 go and 3 stay.
    const std::vector<std::string> kept(
        list->items.begin() + static_cast<std::ptrdiff_t>(list->items.size() / 2), list->items.end());
    dialog.ResetCombo(lunetra::kChatList);
    for (const std::string& line : kept) {
        dialog.AddListBoxItem(lunetra::kChatList, line);
    }
}

}  // namespace

platform::DialogDescription CompanionDialogDescription() {
    platform::DialogDescription d;
    d.templateId = 101;
    d.caption = kLunetraTitle;
    const platform::Rect size = Units(0, 0, 186, 103);
    d.width = size.width;
    d.height = size.height;
    d.fontSize = kDialogFontSize;
    // KeepOnTop here and the ticked menu item below have to agree with keepOnTop_, which starts
    // true.
    d.style = platform::DialogStyle::Centre | platform::DialogStyle::KeepOnTop;
    d.controls = {
        {-1, ControlKind::GroupBox, Units(1, 0, 184, 85), "Current Session", ControlStyle::None},
        {lunetra::kStatusLine, ControlKind::StaticText, Units(1, 89, 130, 11), "Starting up...",
         ControlStyle::None},
        {lunetra::kAdvanced, ControlKind::Button, Units(134, 87, 50, 14), "Advanced", ControlStyle::Disabled},
        // The group box's whole inside: six rows without a scroll bar, and the
        // score's whole text beside the labels.
        {lunetra::kDataList, ControlKind::ListView, Units(4, 9, 178, 74), "", ControlStyle::None},
    };
    d.menuBar = {
        {"File", {{lunetra::kExit, "Exit Lunetra"}}},
        {"Window",
         {{lunetra::kOpenChat, "Open new chat window..."},
          {},
          {lunetra::kKeepOnTop, "Keep on top", true, true, true}}},
        {"Help", {{lunetra::kAbout, "About Lunetra"}}},
    };
    return d;
}

platform::DialogDescription ChatMonitorDescription() {
    platform::DialogDescription d;
    d.templateId = 104;
    d.caption = ChatMonitorLink::kTitle;
    const platform::Rect size = Units(0, 0, 186, 94);
    d.width = size.width;
    d.height = size.height;
    d.fontSize = kDialogFontSize;
    d.style = platform::DialogStyle::Centre | platform::DialogStyle::Resizable;
    // The minimum is given in pixels and does not go through Units.
    d.minWidth = kChatMonitorMinWidth;
    d.minHeight = kChatMonitorMinHeight;
    // Disabled until the client has accepted the registration; OnInit enables it.
    d.controls = {
        {lunetra::kChatList, ControlKind::ListBox, Units(0, 0, 185, 93), "", ControlStyle::Disabled},
    };
    return d;
}

// --- Chat monitor

void ChatMonitorController::OnInit(platform::Dialog& dialog) {
    // The callback just queues the line, and OnTimer moves it to the list once Pump has returned.
    // It holds `this`, so the controller must keep its address while the link lives.
    link_ = std::make_unique<ChatMonitorLink>([this](const std::string& line) { pending_.push_back(line); },
                                              endpoint_);
    // Blocks the window's thread until the client answers or timeout_ runs out. The pump timer is
    // started for Listening alone.
    switch (link_->Open(timeout_)) {
        case ChatMonitorLink::Outcome::Listening:
            dialog.Enable(lunetra::kChatList, true);
            dialog.SetTimer(lunetra::kPumpTimer, lunetra::kPumpMs);
            return;
        case ChatMonitorLink::Outcome::Refused:
            dialog.MessageBox("Orvandel refused the connection", "Chat window",
                              platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
            break;
        case ChatMonitorLink::Outcome::Unreachable:
            dialog.MessageBox("Error contacting Orvandel", "Chat window", platform::MessageBoxButtons::Ok,
                              platform::MessageBoxIcon::Warning);
            break;
    }
    // Reached after either failure. Ending the dialog from within OnInit is how OpenChatMonitor
    // learns that the registration failed.
    link_.reset();
    dialog.End(0);
}

bool ChatMonitorController::OnCommand(platform::Dialog& dialog, std::int32_t id, std::uint32_t) {
    // link_ is left in place here and goes with the controller, when the main window's next tick
    // erases the ended monitor.
    if (id == platform::IDOK || id == platform::IDCANCEL) {
        dialog.End(0);  // it stays registered; the client strikes it off once it stops answering
        return true;
    }
    return false;
}

void ChatMonitorController::OnSize(platform::Dialog& dialog, std::int32_t width, std::int32_t height) {
    // No margin is left: a window of 420 by 260 gets a list of 420 by 260.
    dialog.SetControlRect(lunetra::kChatList, {0, 0, width, height});
}

void ChatMonitorController::OnTimer(platform::Dialog& dialog, std::uint32_t timerId) {
    // link_ is null after a failed OnInit.
    if (timerId != lunetra::kPumpTimer || !link_) {
        return;
    }
    // Runs the callback for each waiting block, so pending_ holds this tick's lines when it
    // returns.
    link_->Pump();
    for (const std::string& line : pending_) {
        std::int32_t row = dialog.AddListBoxItem(lunetra::kChatList, line);
        // A negative row means the list did not take the line. Half the list is dropped and the
        // same line is tried once more, so it is not lost to the clean-up.
        if (row < 0) {
            ForgetOldestLines(dialog);
            row = dialog.AddListBoxItem(lunetra::kChatList, line);
        }
        // Selecting the row just added moves the selection along to the newest line.
        dialog.SetListBoxSelection(lunetra::kChatList, row);
    }
    pending_.clear();
}

// --- Main window

CompanionController::~CompanionController() {
    // Joins the thread before any member is destroyed, since it writes to figures_ by reference.
    // After Exit this is a second Stop, which finds no thread to join.
    if (poller_) {
        poller_->Stop();
    }
}

void CompanionController::OnInit(platform::Dialog& dialog) {
    // The polling thread is given a poster and not the dialog: its refresh arrives as a posted
    // message, and the controls are changed on the window's thread.
    const platform::DialogPoster poster = dialog.Poster();
    poller_ = std::make_unique<LunetraPoller>(
        figures_, [poster] { poster.Post(lunetra::kRefresh); }, options_.poll);
    // On failure the dialog ends before it has columns, an endpoint or a timer.
    if (!poller_->Start()) {
        dialog.MessageBox("Could not start client information thread", "Lunetra",
                          platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        dialog.End(0);
        return;
    }
    dialog.SetText(lunetra::kStatusLine, "Searching for Orvandel...");
    dialog.SetCaption(kLunetraTitle);
    ApplyKeepOnTop(dialog);
    // The labels are never cut, whatever the font.
    dialog.AddListColumn(lunetra::kDataList, {"Data item", 80, platform::TextAlign::Left, true});
    // What the fitted labels leave, so the list needs no sideways scroll bar.
    dialog.AddListColumn(lunetra::kDataList, {"Value", 160, platform::TextAlign::Left, false, true});
    // Rows are added once, with an empty value cell, in RowName's order. FillDataList later
    // rewrites column 1 by the same index.
    for (std::size_t row = 0; row < LunetraFigures::kRowCount; ++row) {
        platform::ListItem item;
        item.cells = {LunetraFigures::RowName(row), ""};
        dialog.AddListItem(lunetra::kDataList, std::move(item));
    }
    // Opened under the name a second start connects to. The handler runs from OnTimer's Pump, so
    // Activate is called on the window's thread.
    if (!options_.ownEndpoint.empty()) {
        std::error_code error;
        platform::Dialog* self = &dialog;
        endpoint_ = platform::ipc::BusEndpoint::Open(
            options_.ownEndpoint,
            [self](platform::ipc::BusConnection&, const platform::ipc::BusRequest& request) {
                // LunetraMain takes any answer other than kActivated as a failure and shows its
                // box.
                if (request.message != kActivateRequest) {
                    return 0;
                }
                self->Activate();
                return kActivated;
            },
            error);
    }
    dialog.SetTimer(lunetra::kPumpTimer, lunetra::kPumpMs);
}

bool CompanionController::OnCommand(platform::Dialog& dialog, std::int32_t id, std::uint32_t) {
    switch (id) {
        // Closing the window takes the same path as the Exit command.
        case platform::IDCANCEL:
        case lunetra::kExit:
            dialog.SetText(lunetra::kStatusLine, "Cleaning up...");
            if (poller_) {
                // Waits for the polling thread, which finishes the pass it is in before it looks
                // at the stop flag. With a slow client this can be felt, hence the status text set
                // first.
                poller_->Stop();
            }
            // The monitors are destroyed before their owner ends.
            monitors_.clear();
            dialog.End(0);
            return true;
        case lunetra::kAbout: {
            char text[128];
            std::snprintf(text, sizeof text, "Lunetra v%s - Desktop toy for Orvandel.", kVersion);
            dialog.MessageBox(text, "Lunetra", platform::MessageBoxButtons::Ok,
                              platform::MessageBoxIcon::None);
            return true;
        }
        case lunetra::kOpenChat:
            OpenChatMonitor(dialog);
            return true;
        case lunetra::kKeepOnTop:
            // Flipped first, because the tick and ApplyKeepOnTop both read the field.
            keepOnTop_ = !keepOnTop_;
            dialog.CheckMenuItem(lunetra::kKeepOnTop, keepOnTop_);
            ApplyKeepOnTop(dialog);
            return true;
        default:
            return false;
    }
}

bool CompanionController::OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& message) {
    // The poller posts this after failed passes too, so the rows change to "n/a" when the client
    // goes away.
    if (message.message != lunetra::kRefresh) {
        return false;
    }
    FillDataList(dialog);
    // The client may have come, gone or started anew.
    ApplyKeepOnTop(dialog);
    return true;
}

void CompanionController::ApplyKeepOnTop(platform::Dialog& dialog) {
    // A window kept above others still loses to a full-screen window with the
    // focus; as the client's transient it stays above that window too.
    const std::int32_t client = keepOnTop_ ? figures_.ClientProcess() : 0;
    // With the switch off `client` is 0, which releases the windows from the client's window
    // again.
    dialog.SetKeepOnTop(keepOnTop_);
    dialog.SetStayAbove(client);
    for (const Monitor& monitor : monitors_) {
        // A monitor the user closed stays in monitors_ until the next timer tick, so ended ones
        // have to be passed over.
        if (!monitor.dialog->Ended()) {
            monitor.dialog->SetKeepOnTop(keepOnTop_);
            monitor.dialog->SetStayAbove(client);
        }
    }
}

void CompanionController::OnTimer(platform::Dialog&, std::uint32_t timerId) {
    if (timerId != lunetra::kPumpTimer) {
        return;
    }
    if (endpoint_) {
        endpoint_->Pump();
    }
    // Erased from the main window's timer and not from the monitor's own handlers, so a monitor is
    // not destroyed while its code runs. Within a Monitor the dialog is declared last and so goes
    // before the controller it refers to.
    std::erase_if(monitors_, [](const Monitor& monitor) { return monitor.dialog->Ended(); });
}

void CompanionController::FillDataList(platform::Dialog& dialog) {
    for (std::size_t row = 0; row < LunetraFigures::kRowCount; ++row) {
        dialog.SetListItemText(lunetra::kDataList, static_cast<std::int32_t>(row), 1, figures_.RowText(row));
    }
    dialog.SetText(lunetra::kStatusLine, figures_.StatusText());
}

void CompanionController::OpenChatMonitor(platform::Dialog& owner) {
    Monitor monitor;
    // Made before the dialog, which is created with a reference to it.
    monitor.controller =
        std::make_unique<ChatMonitorController>(options_.poll.endpoint, options_.registerTimeout);
    monitor.dialog = owner.System().Create(ChatMonitorDescription(), *monitor.controller, &owner);
    // The controller's OnInit has already tried to register by now. If that failed, the user has
    // seen the box and the local Monitor is simply discarded.
    if (!monitor.dialog || monitor.dialog->Ended()) {
        return;
    }
    // Owned by this window, it is kept on top with it, and opens in front.
    monitor.dialog->SetKeepOnTop(keepOnTop_);
    monitor.dialog->SetStayAbove(keepOnTop_ ? figures_.ClientProcess() : 0);
    monitor.dialog->ShowDialog(true);
    monitor.dialog->Activate();
    // Moving the Monitor moves two pointers; the dialog and controller keep their addresses, which
    // the dialog and the link's callback rely on.
    monitors_.push_back(std::move(monitor));
}

// The pointers are borrowed: they last until a timer tick erases an ended monitor or Exit clears
// them all.
std::vector<platform::Dialog*> CompanionController::ChatMonitors() const {
    std::vector<platform::Dialog*> open;
    for (const Monitor& monitor : monitors_) {
        if (!monitor.dialog->Ended()) {
            open.push_back(monitor.dialog.get());
        }
    }
    return open;
}

std::int32_t LunetraMain(platform::DialogSystem& dialogs) {
    // Held in a local until the function returns, so the lock covers the whole life of the main
    // window.
    platform::InstanceLock lock = platform::InstanceLock::Create(kLunetraLock);
    if (!lock.held()) {
        std::error_code error;
        auto first = platform::ipc::BusConnection::Connect(kLunetraLock, kAskTimeout, error);
        // A timeout gives an empty answer, which does not equal kActivated and so leads to the
        // box. Connecting and sending may each take up to kAskTimeout.
        if (first && first->Send({kActivateRequest, 0, 0, {}}, kAskTimeout) == kActivated) {
            return 0;
        }
        dialogs.MessageBox(
            nullptr, "Lunetra is in use by another user. You can only run\nthis application once at a time.",
            kLunetraTitle, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::None);
        return -1;
    }
    CompanionController controller({});
    dialogs.RunModal(CompanionDialogDescription(), controller);
    return 0;
}

}  // namespace companion
