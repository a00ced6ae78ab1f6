#include "platform/dialog/DialogSystem.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/QuitSignal.h"

namespace platform {

DialogSystem::~DialogSystem() = default;

std::optional<TextSize> DialogSystem::MeasureStaticText(std::string_view, std::int32_t, std::int32_t) const {
    return std::nullopt;
}

std::unique_ptr<Dialog> DialogSystem::Create(const DialogDescription& description,
                                             DialogController& controller, Dialog* owner) {
    if (const DescriptionCheck check = CheckDescription(description); !check) {
        const std::string reason(DescriptionErrorName(check.error));
        std::fprintf(stderr, "dialog %d not created: %s (control index %d)\n", description.templateId,
                     reason.c_str(), check.controlIndex);
        return nullptr;
    }
    auto dialog = std::make_unique<Dialog>(Key(), *this, description, controller, owner);
    live_.push_back(dialog.get());
    dialog->AttachView(Key(), MakeView(*dialog));
    dialog->DispatchInit(Key());
    return dialog;
}

std::int32_t DialogSystem::RunModal(const DialogDescription& description, DialogController& controller,
                                    Dialog* owner) {
    std::unique_ptr<Dialog> dialog = Create(description, controller, owner);
    if (!dialog) {
        return kDialogFailed;
    }
    dialog->SetModal(Key());
    // After a quit signal nothing more is asked: the program is on its way out.
    if (!dialog->Ended() && !QuitSignalled()) {
        dialog->ShowDialog(true);
        RunModalLoop(*dialog);
    }
    if (!dialog->Ended()) {
        // Only a posted quit or a quit signal leaves the loop early; either stays.
        dialog->End(IDCANCEL);
    }
    return dialog->Result();
}

void DialogSystem::PostQuit(std::int32_t exitCode) {
    quitPosted_ = true;
    quitCode_ = exitCode;
}

void DialogSystem::Forget(DialogBackendKey, Dialog* dialog) {
    live_.erase(std::remove(live_.begin(), live_.end(), dialog), live_.end());
}

bool DialogSystem::IsLive(const Dialog* dialog) const {
    return std::find(live_.begin(), live_.end(), dialog) != live_.end();
}

std::size_t DialogSystem::DispatchAllPosted() {
    // A handler may destroy dialogs, so walk a copy and check each is still there.
    const std::vector<Dialog*> dialogs = live_;
    std::size_t dispatched = 0;
    for (Dialog* dialog : dialogs) {
        if (IsLive(dialog)) {
            dispatched += dialog->DispatchPosted(Key());
        }
    }
    return dispatched;
}

}  // namespace platform
