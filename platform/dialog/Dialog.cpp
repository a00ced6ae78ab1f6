#include "platform/dialog/Dialog.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/dialog/DialogSystem.h"
#include "platform/dialog/DialogView.h"

namespace platform {
namespace {

std::atomic<std::uint32_t> nextSerial{1};

KindState InitialKindState(ControlKind kind) {
    switch (kind) {
        case ControlKind::CheckBox:
        case ControlKind::Radio:
            return ButtonState{};
        case ControlKind::ProgressBar:
            return ProgressState{};
        case ControlKind::Canvas:
            return CanvasState{};
        default:
            return std::monostate{};
    }
}

bool TakesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::Button:
        case ControlKind::DefaultButton:
        case ControlKind::CheckBox:
        case ControlKind::Radio:
            return true;
        default:
            return false;
    }
}

bool IsDefaultButton(const ControlState& control) {
    return control.kind() == ControlKind::DefaultButton ||
           (control.kind() == ControlKind::Button && control.Has(ControlStyle::Default));
}

}  // namespace

std::string_view InputResultName(InputResult result) {
    switch (result) {
        case InputResult::Done:
            return "done";
        case InputResult::NoSuchControl:
            return "no such control";
        case InputResult::WrongKind:
            return "control of the wrong kind";
        case InputResult::Disabled:
            return "control disabled";
        case InputResult::Hidden:
            return "control hidden";
        case InputResult::ReadOnly:
            return "control read-only";
        case InputResult::DialogInactive:
            return "dialog hidden, disabled or ended";
    }
    return "?";
}

Dialog::Dialog(DialogBackendKey, DialogSystem& system, const DialogDescription& description,
               DialogController& controller, Dialog* owner)
    : system_(system),
      controller_(controller),
      owner_(owner),
      templateId_(description.templateId),
      serial_(nextSerial.fetch_add(1)),
      style_(description.style),
      caption_(CleanText(description.caption)),
      queue_(std::make_shared<PostQueue>(system.MakeWaker())),
      bounds_{description.x, description.y, description.width, description.height},
      keepOnTop_(HasStyle(description.style, DialogStyle::KeepOnTop)) {
    controls_.reserve(description.controls.size());
    for (const ControlDescription& control : description.controls) {
        ControlState state;
        state.description = control;
        state.description.text.clear();
        state.text = CleanText(control.text);
        state.enabled = !HasStyle(control.style, ControlStyle::Disabled);
        state.visible = !HasStyle(control.style, ControlStyle::Hidden);
        state.kindState = InitialKindState(control.kind);
        controls_.push_back(std::move(state));
    }
}

Dialog::~Dialog() {
    queue_->Close();
    system_.Forget(DialogBackendKey(), this);
    view_.reset();
}

std::string Dialog::CleanText(std::string_view text) {
    // Windows texts end at the first NUL; the widgets would too.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    return std::string(text.substr(0, std::min(text.size(), kMaxTextLength)));
}

std::optional<std::size_t> Dialog::IndexOf(std::int32_t id) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].id() == id) {
            return i;
        }
    }
    return std::nullopt;
}

ControlState* Dialog::Find(std::int32_t id) {
    const auto index = IndexOf(id);
    return index ? &controls_[*index] : nullptr;
}

const ControlState* Dialog::Control(std::int32_t id) const {
    const auto index = IndexOf(id);
    return index ? &controls_[*index] : nullptr;
}

ButtonState* Dialog::CheckableState(std::int32_t id) {
    ControlState* control = Find(id);
    return control ? std::get_if<ButtonState>(&control->kindState) : nullptr;
}

ProgressState* Dialog::ProgressOf(std::int32_t id) {
    ControlState* control = Find(id);
    return control ? std::get_if<ProgressState>(&control->kindState) : nullptr;
}

void Dialog::ControlChanged(std::size_t index, ControlChange change) {
    if (view_) {
        view_->ControlChanged(index, change);
    }
}

void Dialog::DialogChanged(DialogChange change) {
    if (view_) {
        view_->DialogChanged(change);
    }
}

bool Dialog::SetText(std::int32_t id, std::string_view text) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    std::string clean = CleanText(text);
    if (controls_[*index].text == clean) {
        return true;
    }
    controls_[*index].text = std::move(clean);
    ControlChanged(*index, ControlChange::Text);
    return true;
}

std::string Dialog::Text(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control ? control->text : std::string();
}

void Dialog::SetCaption(std::string_view caption) {
    std::string clean = CleanText(caption);
    if (caption_ == clean) {
        return;
    }
    caption_ = std::move(clean);
    DialogChanged(DialogChange::Caption);
}

bool Dialog::SetCheck(std::int32_t id, CheckState state) {
    ButtonState* button = CheckableState(id);
    if (!button || static_cast<std::uint8_t>(state) > 2) {
        return false;
    }
    if (button->check == state) {
        return true;
    }
    button->check = state;
    ControlChanged(*IndexOf(id), ControlChange::Check);
    return true;
}

CheckState Dialog::Check(std::int32_t id) const {
    const ControlState* control = Control(id);
    const ButtonState* button = control ? std::get_if<ButtonState>(&control->kindState) : nullptr;
    return button ? button->check : CheckState::Unchecked;
}

bool Dialog::Enable(std::int32_t id, bool enabled) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    if (controls_[*index].enabled == enabled) {
        return true;
    }
    controls_[*index].enabled = enabled;
    ControlChanged(*index, ControlChange::Enabled);
    return true;
}

bool Dialog::IsEnabled(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control && control->enabled;
}

bool Dialog::Show(std::int32_t id, bool visible) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    if (controls_[*index].visible == visible) {
        return true;
    }
    controls_[*index].visible = visible;
    ControlChanged(*index, ControlChange::Visible);
    return true;
}

bool Dialog::IsVisible(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control && control->visible;
}

bool Dialog::SetFocus(std::int32_t id) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    const ControlState& control = controls_[*index];
    if (!TakesFocus(control.kind()) || !control.enabled || !control.visible) {
        return false;
    }
    focus_ = *index;
    if (view_) {
        view_->FocusChanged(*index);
    }
    return true;
}

std::optional<std::int32_t> Dialog::FocusedId() const {
    if (!focus_) {
        return std::nullopt;
    }
    return controls_[*focus_].id();
}

bool Dialog::SetProgressRange(std::int32_t id, std::int32_t minimum, std::int32_t maximum) {
    ProgressState* progress = ProgressOf(id);
    // An empty range would divide by zero when the bar is drawn.
    if (!progress || minimum >= maximum) {
        return false;
    }
    if (progress->minimum == minimum && progress->maximum == maximum) {
        return true;
    }
    progress->minimum = minimum;
    progress->maximum = maximum;
    progress->position = std::clamp(progress->position, minimum, maximum);
    ControlChanged(*IndexOf(id), ControlChange::Progress);
    return true;
}

bool Dialog::SetProgressPosition(std::int32_t id, std::int32_t position) {
    ProgressState* progress = ProgressOf(id);
    if (!progress) {
        return false;
    }
    position = std::clamp(position, progress->minimum, progress->maximum);
    if (progress->position == position) {
        return true;
    }
    progress->position = position;
    ControlChanged(*IndexOf(id), ControlChange::Progress);
    return true;
}

std::optional<ProgressState> Dialog::Progress(std::int32_t id) const {
    const ControlState* control = Control(id);
    const ProgressState* progress = control ? std::get_if<ProgressState>(&control->kindState) : nullptr;
    if (!progress) {
        return std::nullopt;
    }
    return *progress;
}

bool Dialog::SetPicture(std::int32_t id, const Picture& picture) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    ControlState& control = controls_[*index];
    switch (control.kind()) {
        case ControlKind::Picture:
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            break;
        default:
            return false;
    }
    const bool remove = picture.width == 0 && picture.height == 0 && picture.rgb.empty();
    if (!remove && !picture.IsValid()) {
        return false;
    }
    if (remove && !control.picture) {
        return true;
    }
    control.picture = remove ? nullptr : std::make_shared<const Picture>(picture);
    ControlChanged(*index, ControlChange::Picture);
    return true;
}

const Picture* Dialog::PictureOf(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control ? control->picture.get() : nullptr;
}

bool Dialog::SetDrawing(std::int32_t id, Drawing drawing) {
    const auto index = IndexOf(id);
    CanvasState* canvas = index ? std::get_if<CanvasState>(&controls_[*index].kindState) : nullptr;
    if (!canvas || drawing.size() > kMaxDrawOps) {
        return false;
    }
    for (DrawOp& op : drawing) {
        op.text = CleanText(op.text);
    }
    canvas->drawing = std::move(drawing);
    // Always told: a repaint is asked for even when nothing changed.
    ControlChanged(*index, ControlChange::Drawing);
    return true;
}

const Drawing* Dialog::DrawingOf(std::int32_t id) const {
    const ControlState* control = Control(id);
    const CanvasState* canvas = control ? std::get_if<CanvasState>(&control->kindState) : nullptr;
    return canvas ? &canvas->drawing : nullptr;
}

bool Dialog::SetTextLimit(std::int32_t id, std::size_t limit) {
    const auto index = IndexOf(id);
    if (!index || controls_[*index].kind() != ControlKind::Edit || limit == 0 || limit > kMaxTextLength) {
        return false;
    }
    if (controls_[*index].textLimit == limit) {
        return true;
    }
    controls_[*index].textLimit = limit;
    ControlChanged(*index, ControlChange::TextLimit);
    return true;
}

void Dialog::ShowDialog(bool visible) {
    if (visible && !shownOnce_) {
        shownOnce_ = true;
        if (HasStyle(style_, DialogStyle::Centre)) {
            CentreOnScreen();
        }
    }
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    DialogChanged(DialogChange::Visible);
}

void Dialog::EnableDialog(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    DialogChanged(DialogChange::Enabled);
}

void Dialog::CentreOnScreen() {
    const Rect screen = system_.Screen();
    bounds_.x = screen.x + (screen.width - bounds_.width) / 2;
    bounds_.y = screen.y + (screen.height - bounds_.height) / 2;
    DialogChanged(DialogChange::Bounds);
}

void Dialog::SetKeepOnTop(bool onTop) {
    if (keepOnTop_ == onTop) {
        return;
    }
    keepOnTop_ = onTop;
    DialogChanged(DialogChange::KeepOnTop);
}

void Dialog::End(std::int32_t result) {
    result_ = result;
    if (ended_) {
        return;
    }
    ended_ = true;
    ShowDialog(false);
    DialogChanged(DialogChange::Ended);
}

bool Dialog::SetTimer(std::uint32_t timerId, std::uint32_t periodMs) {
    periodMs = std::clamp<std::uint32_t>(periodMs, kMinTimerPeriodMs, 0x7FFFFFFF);
    timers_[timerId] = periodMs;
    if (view_) {
        view_->TimerStarted(timerId, periodMs);
    }
    return true;
}

bool Dialog::KillTimer(std::uint32_t timerId) {
    if (timers_.erase(timerId) == 0) {
        return false;
    }
    if (view_) {
        view_->TimerStopped(timerId);
    }
    return true;
}

std::optional<std::uint32_t> Dialog::TimerPeriod(std::uint32_t timerId) const {
    const auto it = timers_.find(timerId);
    if (it == timers_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool Dialog::Post(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    return queue_->Push(PostedMessage{message, wParam, lParam, {}});
}

std::int32_t Dialog::MessageBox(std::string_view text, std::string_view caption, MessageBoxButtons buttons,
                                MessageBoxIcon icon) {
    return system_.MessageBox(this, text, caption, buttons, icon);
}

void Dialog::AttachView(DialogBackendKey, std::unique_ptr<DialogView> view) {
    view_ = std::move(view);
    for (const auto& [id, period] : timers_) {
        view_->TimerStarted(id, period);
    }
}

void Dialog::DispatchInit(DialogBackendKey) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlState& control = controls_[i];
        if (TakesFocus(control.kind()) && control.enabled && control.visible) {
            focus_ = i;
            if (view_) {
                view_->FocusChanged(i);
            }
            break;
        }
    }
    controller_.OnInit(*this);
}

void Dialog::DispatchTimer(DialogBackendKey, std::uint32_t timerId) {
    if (timers_.count(timerId) != 0) {
        controller_.OnTimer(*this, timerId);
    }
}

std::size_t Dialog::DispatchPosted(DialogBackendKey) {
    // Only what waits now: a handler that posts again must not keep us here.
    const std::size_t waiting = queue_->Size();
    std::size_t dispatched = 0;
    for (; dispatched < waiting; ++dispatched) {
        std::optional<PostedMessage> message = queue_->TryPop();
        if (!message) {
            break;
        }
        controller_.OnPostedMessage(*this, *message);
    }
    return dispatched;
}

bool Dialog::DispatchNotify(DialogBackendKey, const DialogNotification& notification) {
    return controller_.OnNotify(*this, notification);
}

void Dialog::Command(std::int32_t id, std::uint32_t code) {
    controller_.OnCommand(*this, id, code);
}

InputResult Dialog::CanInput(const ControlState* control) const {
    if (!visible_ || !enabled_ || ended_) {
        return InputResult::DialogInactive;
    }
    if (!control) {
        return InputResult::NoSuchControl;
    }
    if (!control->visible) {
        return InputResult::Hidden;
    }
    if (!control->enabled) {
        return InputResult::Disabled;
    }
    return InputResult::Done;
}

InputResult Dialog::InputText(DialogBackendKey, std::int32_t id, std::string_view text) {
    const auto index = IndexOf(id);
    ControlState* control = index ? &controls_[*index] : nullptr;
    if (const InputResult result = CanInput(control); result != InputResult::Done) {
        return result;
    }
    if (control->kind() != ControlKind::Edit) {
        return InputResult::WrongKind;
    }
    if (control->Has(ControlStyle::ReadOnly)) {
        return InputResult::ReadOnly;
    }
    std::string clean = CleanText(text);
    if (clean.size() > control->textLimit) {
        clean.resize(control->textLimit);
    }
    if (control->text == clean) {
        return InputResult::Done;
    }
    // The widget shows the typed text already; only the program's changes go to the view.
    control->text = std::move(clean);
    focus_ = *index;
    Command(id, EN_CHANGE);
    return InputResult::Done;
}

void Dialog::UncheckRadioPeers(std::size_t index) {
    // A run of neighbouring radio buttons is one group.
    auto uncheck = [this](std::size_t i) {
        auto& button = std::get<ButtonState>(controls_[i].kindState);
        if (button.check != CheckState::Unchecked) {
            button.check = CheckState::Unchecked;
            ControlChanged(i, ControlChange::Check);
        }
    };
    for (std::size_t i = index; i > 0 && controls_[i - 1].kind() == ControlKind::Radio; --i) {
        uncheck(i - 1);
    }
    for (std::size_t i = index + 1; i < controls_.size() && controls_[i].kind() == ControlKind::Radio; ++i) {
        uncheck(i);
    }
}

InputResult Dialog::InputClick(DialogBackendKey, std::int32_t id) {
    const auto index = IndexOf(id);
    ControlState* control = index ? &controls_[*index] : nullptr;
    if (const InputResult result = CanInput(control); result != InputResult::Done) {
        return result;
    }
    switch (control->kind()) {
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            break;
        case ControlKind::CheckBox: {
            auto& button = std::get<ButtonState>(control->kindState);
            button.check = button.check == CheckState::Checked ? CheckState::Unchecked : CheckState::Checked;
            ControlChanged(*index, ControlChange::Check);
            break;
        }
        case ControlKind::Radio: {
            auto& button = std::get<ButtonState>(control->kindState);
            UncheckRadioPeers(*index);
            if (button.check != CheckState::Checked) {
                button.check = CheckState::Checked;
            }
            // Always told: a person's click on a checked radio may have unset the widget.
            ControlChanged(*index, ControlChange::Check);
            break;
        }
        default:
            return InputResult::WrongKind;
    }
    focus_ = *index;
    Command(id, BN_CLICKED);
    return InputResult::Done;
}

InputResult Dialog::InputFocus(DialogBackendKey, std::int32_t id) {
    const auto index = IndexOf(id);
    if (const InputResult result = CanInput(index ? &controls_[*index] : nullptr);
        result != InputResult::Done) {
        return result;
    }
    focus_ = *index;
    return InputResult::Done;
}

InputResult Dialog::InputClose(DialogBackendKey) {
    if (!visible_ || !enabled_ || ended_) {
        return InputResult::DialogInactive;
    }
    if (!controller_.OnClose(*this)) {
        Command(IDCANCEL, BN_CLICKED);
    }
    return InputResult::Done;
}

InputResult Dialog::InputEscape(DialogBackendKey) {
    if (!visible_ || !enabled_ || ended_) {
        return InputResult::DialogInactive;
    }
    // A disabled Cancel button also refuses Esc.
    if (const ControlState* cancel = Control(IDCANCEL); cancel && !cancel->enabled) {
        return InputResult::Disabled;
    }
    Command(IDCANCEL, BN_CLICKED);
    return InputResult::Done;
}

InputResult Dialog::InputEnter(DialogBackendKey key) {
    if (!visible_ || !enabled_ || ended_) {
        return InputResult::DialogInactive;
    }
    for (const ControlState& control : controls_) {
        if (IsDefaultButton(control)) {
            return InputClick(key, control.id());
        }
    }
    Command(IDOK, BN_CLICKED);
    return InputResult::Done;
}

}  // namespace platform
