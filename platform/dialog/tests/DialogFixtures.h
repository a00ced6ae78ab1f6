/*
 * Supplies the dialog tests with a recording controller and two ready-made descriptions. A test
 * sets the handlers it needs on a TestController, creates a dialog from a description with it, and
 * afterwards compares the recorded lists with what it expected. Handlers left empty do nothing, so
 * a plain TestController serves as a passive listener.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogDescription.h"

namespace platform::testing {

// Records what reaches it; each handler can be given behaviour.
struct TestController : DialogController {
    // Control id and notification code of each command, in order of arrival.
    std::vector<std::pair<std::int32_t, std::uint32_t>> commands;
    std::vector<std::uint32_t> timers;
    std::vector<PostedMessage> posted;
    int closes = 0;

    // Has to be set before the dialog is created or run, since initialisation happens once; the
    // other handlers can be set or changed later.
    std::function<void(Dialog&)> onInit;
    std::function<void(Dialog&, std::int32_t, std::uint32_t)> onCommand;
    std::function<void(Dialog&, std::uint32_t)> onTimer;
    std::function<void(Dialog&, const PostedMessage&)> onPosted;
    std::function<bool(Dialog&)> onClose;

    void OnInit(Dialog& dialog) override {
        if (onInit) {
            onInit(dialog);
        }
    }
    // The command is recorded before the handler runs, so a handler that looks at commands finds
    // its own entry last. The answer is true whatever the handler does, which reports the command
    // as handled.
    bool OnCommand(Dialog& dialog, std::int32_t id, std::uint32_t code) override {
        commands.emplace_back(id, code);
        if (onCommand) {
            onCommand(dialog, id, code);
        }
        return true;
    }
    void OnTimer(Dialog& dialog, std::uint32_t id) override {
        timers.push_back(id);
        if (onTimer) {
            onTimer(dialog, id);
        }
    }
    bool OnPostedMessage(Dialog& dialog, const PostedMessage& message) override {
        posted.push_back(message);
        if (onPosted) {
            onPosted(dialog, message);
        }
        return true;
    }
    // The handler's own answer is passed on, unlike in OnCommand and OnPostedMessage; without a
    // handler the answer is false.
    bool OnClose(Dialog& dialog) override {
        ++closes;
        return onClose ? onClose(dialog) : false;
    }
};

// A log-on-like dialog with one control of each kind and state worth testing.
inline DialogDescription LogOnDescription() {
    using K = ControlKind;
    using S = ControlStyle;
    DialogDescription d;
    d.templateId = 101;
    d.caption = "Kesk Launcher";
    d.width = 300;
    d.height = 240;
    // Tests address controls by these ids, so changing one breaks them. The static text 1204
    // stands between two runs of radio buttons, 1201 to 1203 and 1205 to 1206.
    d.controls = {
        {100, K::StaticText, {8, 8, 120, 14}, "Customer number", S::None},
        {1109, K::Edit, {130, 6, 150, 20}, "", S::None},
        {1003, K::Edit, {130, 30, 150, 20}, "", S::Password},
        {1009, K::CheckBox, {8, 56, 200, 16}, "Remember", S::None},
        {1010, K::CheckBox, {8, 74, 200, 16}, "Default game", S::Disabled},
        {1201, K::Radio, {8, 94, 60, 16}, "One", S::None},
        {1202, K::Radio, {70, 94, 60, 16}, "Two", S::None},
        {1203, K::Radio, {132, 94, 60, 16}, "Three", S::None},
        {1204, K::StaticText, {8, 112, 60, 14}, "", S::None},
        {1205, K::Radio, {8, 128, 60, 16}, "Left", S::None},
        {1206, K::Radio, {70, 128, 60, 16}, "Right", S::None},
        {1014, K::ProgressBar, {8, 150, 280, 14}, "", S::None},
        {1300, K::Edit, {8, 170, 280, 20}, "fixed", S::ReadOnly},
        {1301, K::Button, {8, 196, 60, 22}, "Hidden", S::Hidden},
        {1024, K::DefaultButton, {150, 210, 64, 22}, "Login", S::None},
        {2, K::Button, {220, 210, 64, 22}, "Exit", S::None},
    };
    return d;
}

// A small OK/Cancel dialog.
inline DialogDescription OkCancelDescription(std::int32_t templateId = 112) {
    DialogDescription d;
    d.templateId = templateId;
    d.caption = "Settings";
    d.width = 200;
    d.height = 80;
    // Ids 1 and 2 are the values of IDOK and IDCANCEL, so a test can click these buttons by those
    // names.
    d.controls = {
        {1, ControlKind::DefaultButton, {40, 50, 60, 22}, "OK", ControlStyle::None},
        {2, ControlKind::Button, {110, 50, 60, 22}, "Cancel", ControlStyle::None},
    };
    return d;
}

}  // namespace platform::testing
