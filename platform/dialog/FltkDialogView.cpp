#include "platform/dialog/FltkDialogView.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/fl_draw.H>

// Xlib, pulled in by FLTK, defines None as a macro.
#ifdef None
#undef None
#endif

#include <string>
#include <utility>

#include "platform/base/TextEncoding.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/dialog/FltkLabels.h"
#include "platform/dialog/FltkMenuBar.h"
#include "platform/dialog/FltkMultiLineEdit.h"
#include "platform/dialog/FltkRichControls.h"
#include "platform/dialog/FltkX11.h"

namespace platform {

// The dialog's window: Enter presses the default button, Esc and the close
// box go to the dialog.
class DialogWindow final : public Fl_Double_Window {
public:
    DialogWindow(int x, int y, int w, int h, FltkDialogView& view)
        : Fl_Double_Window(x, y, w, h), view_(view) {}

    int handle(int event) override {
        if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            view_.OnEnter();
            return 1;
        }
        if (event == FL_SHORTCUT && Fl::event_key() == FL_F + 1) {
            view_.OnHelpKey();
            return 1;
        }
        if (event == FL_PUSH) {
            view_.OnPress(Fl::event_button());
        }
        return Fl_Double_Window::handle(event);
    }

    void resize(int x, int y, int w, int h) override {
        const bool sized = w != this->w() || h != this->h();
        Fl_Double_Window::resize(x, y, w, h);
        if (sized) {
            view_.OnResize(w, h);
        }
    }

private:
    FltkDialogView& view_;
};

namespace {

// Statics take '&' mnemonics as Windows statics do.
class StaticText final : public Fl_Box {
public:
    StaticText(int x, int y, int w, int h) : Fl_Box(x, y, w, h) { set_flag(SHORTCUT_LABEL); }
};

// A frame with its text on the top line, as a Windows group box.
class GroupFrame final : public Fl_Box {
public:
    GroupFrame(int x, int y, int w, int h) : Fl_Box(x, y, w, h) { set_flag(SHORTCUT_LABEL); }

    void draw() override {
        fl_font(labelfont(), labelsize());
        const int half = fl_height() / 2;
        draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, color());
        if (label() && label()[0] != '\0') {
            int lw = 0;
            int lh = 0;
            measure_label(lw, lh);
            fl_color(parent() ? parent()->color() : FL_BACKGROUND_COLOR);
            fl_rectf(x() + 6, y(), lw + 4, fl_height());
            draw_label(x() + 8, y(), lw, fl_height(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        }
    }
};

// The default button has the heavier border Windows gives it.
class DefaultButton final : public Fl_Button {
public:
    DefaultButton(int x, int y, int w, int h) : Fl_Button(x, y, w, h) {}

    void draw() override {
        Fl_Button::draw();
        fl_color(active_r() ? FL_BLACK : fl_inactive(FL_BLACK));
        fl_rect(x(), y(), w(), h());
    }
};

// A password edit gives nothing to copy or cut, as Windows' password edits
// answer copy and cut with nothing: Ctrl+C, Ctrl+Insert, Ctrl+X and
// Shift+Delete leave the desktop's clipboard and the edit's text as they
// were. FLTK's secret input would put an empty text on the clipboard, and its
// cut would delete the text. A selection made with the mouse stays off the X
// selection too.
class PasswordInput final : public Fl_Secret_Input {
public:
    PasswordInput(int x, int y, int w, int h) : Fl_Secret_Input(x, y, w, h) {}

    int handle(int event) override {
        if (event == FL_KEYBOARD && IsCopyOrCut()) {
            return 1;
        }
        if (event == FL_RELEASE && Fl::event_button() != FL_MIDDLE_MOUSE) {
            // FLTK hands the selection to the X selection on the release; an
            // empty selection it keeps to itself.
            const int caret = position();
            const int selected = mark();
            position(caret);
            const int taken = Fl_Secret_Input::handle(event);
            position(caret, selected);
            return taken;
        }
        return Fl_Secret_Input::handle(event);
    }

private:
    // FLTK's own bindings: Shift counts only for Shift+Delete, which cuts a
    // selection (without one it deletes a character).
    bool IsCopyOrCut() const {
        const int key = Fl::event_key();
        const int mods = Fl::event_state() & (FL_CTRL | FL_ALT | FL_META);
        if (mods == FL_CTRL) {
            return key == 'c' || key == 'x' || key == FL_Insert;
        }
        return mods == 0 && Fl::event_state(FL_SHIFT) != 0 && key == FL_Delete && position() != mark();
    }
};

// Draws what the program set on a canvas: texts (top left at their point) and
// filled triangles, in black on whatever lies below.
class CanvasWidget final : public Fl_Widget {
public:
    CanvasWidget(int x, int y, int w, int h, const Dialog& dialog, std::size_t index)
        : Fl_Widget(x, y, w, h), dialog_(dialog), index_(index) {}

    void draw() override {
        const auto& canvas = std::get<CanvasState>(dialog_.Controls()[index_].kindState);
        fl_push_clip(x(), y(), w(), h());
        fl_color(active_r() ? FL_BLACK : fl_inactive(FL_BLACK));
        fl_font(FL_HELVETICA, FltkFontSize(dialog_));
        for (const DrawOp& op : canvas.drawing) {
            const DrawPoint* p = op.points;
            if (op.kind == DrawKind::Text) {
                const std::string utf8 = Cp1252ToUtf8(op.text);
                fl_draw(utf8.c_str(), x() + p[0].x, y() + p[0].y + fl_height() - fl_descent());
            } else {
                fl_polygon(x() + p[0].x, y() + p[0].y, x() + p[1].x, y() + p[1].y, x() + p[2].x,
                           y() + p[2].y);
            }
        }
        fl_pop_clip();
    }

private:
    const Dialog& dialog_;
    std::size_t index_;
};

// A multi-line edit is shown by its own widget; a password edit stays one line.
bool IsMultiLineEdit(const ControlState& control) {
    return control.kind() == ControlKind::Edit && control.Has(ControlStyle::MultiLine) &&
           !control.Has(ControlStyle::Password);
}

Fl_Align LabelAlign(const ControlState& control) {
    // Clipped to the box: a long text from outside never paints over its neighbours.
    Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_CLIP;
    if (control.Has(ControlStyle::Centre)) {
        return align;
    }
    return align | (control.Has(ControlStyle::Right) ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT);
}

}  // namespace

int FltkFontSize(const Dialog& dialog) {
    return dialog.FontSize() > 0 ? dialog.FontSize() : kFltkFontSize;
}

FltkDialogView::FltkDialogView(Dialog& dialog) : dialog_(dialog) {
    const Rect bounds = dialog.Bounds();
    Fl_Group* const previous = Fl_Group::current();
    // A page is a window inside its sheet's window.
    Fl_Window* parent = nullptr;
    if (dialog.IsChild() && dialog.Owner() != nullptr) {
        if (auto* owner = static_cast<FltkDialogView*>(dialog.Owner()->View(DialogBackendKey()))) {
            parent = owner->Window();
        }
    }
    Fl_Group::current(parent);
    top_ = dialog.MenuBar().empty() ? 0 : FltkMenuBar::kHeight;
    window_ = std::make_unique<DialogWindow>(bounds.x, bounds.y, bounds.width, bounds.height + top_, *this);
    if (top_ != 0) {
        menuBar_ = std::make_unique<FltkMenuBar>(*this, dialog, bounds.width);
    }

    if (const std::optional<Colour>& background = dialog.Background()) {
        window_->color(fl_rgb_color(background->red, background->green, background->blue));
    }
    if (dialog.IsTool()) {
        // A pop-up with a dialog frame and no caption: the window manager is
        // asked for no decorations (a title bar would sit above the pointer),
        // and the frame is the window's own.
        window_->clear_border();
        window_->box(FL_UP_BOX);
    }
    window_->copy_label(Cp1252ToUtf8(dialog.Caption()).c_str());
    window_->callback(
        [](Fl_Widget*, void* data) {
            const bool escape = Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape;
            static_cast<FltkDialogView*>(data)->OnWindowClose(escape);
        },
        this);
    const auto& controls = dialog.Controls();
    widgets_.reserve(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        Fl_Widget* widget = MakeWidget(controls[i]);
        bindings_.push_back(std::make_unique<Binding>(Binding{this, i}));
        // Lists, combo boxes and tab strips report through callbacks of their own; links click as buttons.
        if (!IsRichControl(dialog, i) || controls[i].kind() == ControlKind::StaticText) {
            widget->callback(&FltkDialogView::WidgetCallback, bindings_.back().get());
        }
        widgets_.push_back(widget);
        ControlChanged(i, ControlChange::Text);
        ControlChanged(i, ControlChange::Enabled);
        ControlChanged(i, ControlChange::Visible);
        if (std::holds_alternative<ButtonState>(controls[i].kindState)) {
            ControlChanged(i, ControlChange::Check);
        }
        if (std::holds_alternative<ProgressState>(controls[i].kindState)) {
            ControlChanged(i, ControlChange::Progress);
        }
        if (controls[i].picture) {
            ControlChanged(i, ControlChange::Picture);
        }
        if (controls[i].kind() == ControlKind::Edit) {
            ControlChanged(i, ControlChange::TextLimit);
        }
        if (IsRichControl(dialog, i)) {
            ControlChanged(i, ControlChange::Items);
        }
    }
    window_->end();
    if (dialog.IsResizable()) {
        // The controller places the controls; FLTK only keeps the minimum.
        window_->resizable(nullptr);
        window_->size_range(dialog.MinWidth(), dialog.MinHeight() + top_, 0, 0);
    }
    Fl_Group::current(previous);
}

FltkDialogView::~FltkDialogView() {
    *alive_ = false;
    for (auto& [id, timer] : timers_) {
        Fl::remove_timeout(&FltkDialogView::TimerCallback, timer.get());
    }
    window_->hide();
    // A page's window is ours, not its sheet window's, which would delete it too.
    if (Fl_Group* parent = window_->parent()) {
        parent->remove(window_.get());
    }
}

Fl_Widget* FltkDialogView::MakeWidget(const ControlState& control) {
    Rect r = control.description.rect;
    r.y += top_;
    Fl_Widget* widget = nullptr;
    if (IsRichControl(dialog_, widgets_.size())) {
        widget = MakeRichWidget(*this, dialog_, widgets_.size(), r);
        widget->labelsize(FontSize());
        return widget;
    }
    switch (control.kind()) {
        case ControlKind::StaticText: {
            auto* text = new StaticText(r.x, r.y, r.width, r.height);
            text->box(FL_NO_BOX);
            text->align(LabelAlign(control));
            widget = text;
            break;
        }
        case ControlKind::Edit: {
            if (IsMultiLineEdit(control)) {
                auto* edit = new FltkMultiLineEdit(
                    r.x, r.y, r.width, r.height, control.Has(ControlStyle::ReadOnly),
                    control.Has(ControlStyle::VScroll), control.Has(ControlStyle::HScroll));
                edit->when(FL_WHEN_CHANGED);
                edit->textsize(FontSize());
                widget = edit;
                break;
            }
            Fl_Input* input = nullptr;
            if (control.Has(ControlStyle::Password)) {
                input = new PasswordInput(r.x, r.y, r.width, r.height);
            } else {
                input = new Fl_Input(r.x, r.y, r.width, r.height);
            }
            input->maximum_size(static_cast<int>(kMaxTextLength));
            input->readonly(control.Has(ControlStyle::ReadOnly) ? 1 : 0);
            input->when(FL_WHEN_CHANGED);
            input->textsize(FontSize());
            widget = input;
            break;
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            const bool isDefault =
                control.kind() == ControlKind::DefaultButton || control.Has(ControlStyle::Default);
            widget = isDefault ? new DefaultButton(r.x, r.y, r.width, r.height)
                               : new Fl_Button(r.x, r.y, r.width, r.height);
            break;
        }
        case ControlKind::CheckBox:
            widget = new Fl_Check_Button(r.x, r.y, r.width, r.height);
            break;
        case ControlKind::Radio:
            // A toggle, not an FLTK radio: the dialog keeps the groups.
            widget = new Fl_Round_Button(r.x, r.y, r.width, r.height);
            break;
        case ControlKind::GroupBox:
            widget = new GroupFrame(r.x, r.y, r.width, r.height);
            break;
        case ControlKind::ProgressBar: {
            auto* bar = new Fl_Progress(r.x, r.y, r.width, r.height);
            bar->box(FL_THIN_DOWN_BOX);
            bar->color(FL_WHITE);
            bar->selection_color(fl_rgb_color(kProgressFill[0], kProgressFill[1], kProgressFill[2]));
            widget = bar;
            break;
        }
        case ControlKind::Picture: {
            auto* picture = new Fl_Box(r.x, r.y, r.width, r.height);
            picture->box(FL_NO_BOX);
            widget = picture;
            break;
        }
        case ControlKind::Canvas:
            widget = new CanvasWidget(r.x, r.y, r.width, r.height, dialog_, widgets_.size());
            break;
        case ControlKind::ListView:
        case ControlKind::ComboBox:
        case ControlKind::TabStrip:
        case ControlKind::ListBox:
            break;  // made above
    }
    widget->labelsize(FontSize());
    return widget;
}

void FltkDialogView::ControlChanged(std::size_t index, ControlChange change) {
    const ControlState& control = dialog_.Controls()[index];
    Fl_Widget* widget = widgets_[index];
    switch (change) {
        case ControlChange::Text:
            if (IsRichControl(dialog_, index)) {
                SyncRichText(widget, dialog_, index);
            } else if (IsMultiLineEdit(control)) {
                static_cast<FltkMultiLineEdit*>(widget)->SetText(Cp1252ToUtf8(control.text));
            } else if (control.kind() == ControlKind::Edit) {
                auto* input = static_cast<Fl_Input*>(widget);
                const std::string utf8 = Cp1252ToUtf8(control.text);
                // Setting the same value would move the cursor under the typist.
                if (utf8 != input->value()) {
                    input->value(utf8.c_str());
                }
            } else {
                widget->copy_label(LabelText(control.text).c_str());
                widget->redraw_label();
                widget->redraw();
            }
            break;
        case ControlChange::Check:
            static_cast<Fl_Button*>(widget)->value(
                std::get<ButtonState>(control.kindState).check == CheckState::Unchecked ? 0 : 1);
            break;
        case ControlChange::Enabled:
            if (control.enabled) {
                widget->activate();
            } else {
                widget->deactivate();
            }
            break;
        case ControlChange::Visible:
            if (control.visible) {
                widget->show();
            } else {
                widget->hide();
            }
            window_->redraw();
            break;
        case ControlChange::Progress: {
            const auto& progress = std::get<ProgressState>(control.kindState);
            auto* bar = static_cast<Fl_Progress*>(widget);
            bar->minimum(static_cast<float>(progress.minimum));
            bar->maximum(static_cast<float>(progress.maximum));
            bar->value(static_cast<float>(progress.position));
            break;
        }
        case ControlChange::Picture:
            ApplyPicture(index);
            break;
        case ControlChange::Drawing:
            // A canvas has no background of its own: what lies below is drawn again too.
            window_->damage(FL_DAMAGE_ALL, widget->x(), widget->y(), widget->w(), widget->h());
            window_->redraw();
            break;
        case ControlChange::TextLimit:
            // A multi-line edit is held to the limit by the dialog, which cuts what is typed.
            if (!IsMultiLineEdit(control)) {
                static_cast<Fl_Input*>(widget)->maximum_size(static_cast<int>(control.textLimit));
            }
            break;
        case ControlChange::Items:
            SyncRichItems(widget, dialog_, index);
            break;
        case ControlChange::Selection:
            SyncRichSelection(widget, dialog_, index);
            break;
        case ControlChange::Bounds: {
            const Rect& r = control.description.rect;
            widget->resize(r.x, r.y + top_, r.width, r.height);
            window_->redraw();
            break;
        }
    }
}

void FltkDialogView::ApplyPicture(std::size_t index) {
    const ControlState& control = dialog_.Controls()[index];
    Fl_Widget* widget = widgets_[index];
    widget->image(nullptr);
    images_.erase(index);
    if (control.picture) {
        const Picture& picture = *control.picture;
        auto image = std::make_unique<Fl_RGB_Image>(picture.rgb.data(), picture.width, picture.height, 3);
        widget->image(image.get());
        // A picture button with a label shows the picture above it.
        widget->align(control.kind() == ControlKind::Picture || control.text.empty()
                          ? FL_ALIGN_CENTER
                          : FL_ALIGN_IMAGE_OVER_TEXT | FL_ALIGN_INSIDE);
        images_[index] = Image{control.picture, std::move(image)};
    }
    widget->redraw();
}

void FltkDialogView::DialogChanged(DialogChange change) {
    switch (change) {
        case DialogChange::Caption:
            window_->copy_label(Cp1252ToUtf8(dialog_.Caption()).c_str());
            break;
        case DialogChange::Visible:
            if (dialog_.IsDialogVisible()) {
                if (dialog_.IsModal()) {
                    window_->set_modal();
                }
                if (dialog_.IsTool()) {
                    window_->set_tooltip_window();  // never focused, no taskbar button
                }
                // The owner is named before the window manager sees the window.
                stayAboveWindow_ = StayAboveWindow();
                ShowTransientFor(*window_, stayAboveWindow_);
                ApplyKeepOnTop();
                if (const auto focus = dialog_.FocusedId()) {
                    if (Fl_Widget* widget = Widget(*focus)) {
                        widget->take_focus();
                    }
                }
            } else {
                window_->hide();
                // The caller may block next (waiting for another program):
                // the window must leave the screen now, not at the next loop turn.
                SyncDisplay();
            }
            break;
        case DialogChange::Enabled:
            if (dialog_.IsDialogEnabled()) {
                window_->activate();
            } else {
                window_->deactivate();
            }
            break;
        case DialogChange::Bounds:
            window_->position(dialog_.Bounds().x, dialog_.Bounds().y);
            break;
        case DialogChange::KeepOnTop:
            ApplyKeepOnTop();
            break;
        case DialogChange::StayAbove:
            ApplyStayAbove();
            break;
        case DialogChange::Ended:
            break;
        case DialogChange::Menu:
            if (menuBar_) {
                menuBar_->Sync(dialog_);
            }
            break;
        case DialogChange::Size:
            window_->size(dialog_.Bounds().width, dialog_.Bounds().height + top_);
            break;
        case DialogChange::Activated:
            if (dialog_.IsDialogVisible()) {
                window_->show();  // raises a shown window
                window_->take_focus();
            }
            break;
    }
}

void FltkDialogView::ApplyKeepOnTop() {
    if (window_->shown()) {
        SetKeepAbove(*window_, dialog_.KeepOnTop());
    }
}

unsigned long FltkDialogView::StayAboveWindow() const {
    unsigned long above = static_cast<unsigned long>(dialog_.OwnerWindow());
    if (above == 0 && dialog_.StayAbove() != 0) {
        above = MainWindowOfProcess(dialog_.StayAbove());
    }
    return above;
}

void FltkDialogView::ApplyStayAbove() {
    if (!window_->shown()) {
        return;
    }
    const unsigned long above = StayAboveWindow();
    // Set only when it changed: the window manager restacks on each setting.
    if (above != stayAboveWindow_) {
        stayAboveWindow_ = above;
        SetTransientFor(*window_, above);
    }
}

void FltkDialogView::FocusChanged(std::size_t index) {
    // FLTK 1.3 maps the window of a widget that takes the focus: a dialog not
    // shown yet gets its focus when it is shown.
    if (window_->shown()) {
        widgets_[index]->take_focus();
    }
}

void FltkDialogView::TimerStarted(std::uint32_t timerId, std::uint32_t periodMs) {
    StopTimer(timerId);
    auto timer = std::make_unique<Timer>(Timer{this, timerId, periodMs / 1000.0});
    Fl::add_timeout(timer->seconds, &FltkDialogView::TimerCallback, timer.get());
    timers_[timerId] = std::move(timer);
}

void FltkDialogView::TimerStopped(std::uint32_t timerId) {
    StopTimer(timerId);
}

void FltkDialogView::StopTimer(std::uint32_t timerId) {
    const auto it = timers_.find(timerId);
    if (it != timers_.end()) {
        Fl::remove_timeout(&FltkDialogView::TimerCallback, it->second.get());
        timers_.erase(it);
    }
}

void FltkDialogView::TimerCallback(void* data) {
    auto* timer = static_cast<Timer*>(data);
    // Re-armed first: the handler may kill or reset the timer, which frees it.
    Fl::repeat_timeout(timer->seconds, &FltkDialogView::TimerCallback, timer);
    timer->view->dialog_.DispatchTimer(DialogBackendKey(), timer->id);
}

Fl_Widget* FltkDialogView::Widget(std::int32_t id) const {
    const auto& controls = dialog_.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id() == id) {
            return widgets_[i];
        }
    }
    return nullptr;
}

Fl_Window* FltkDialogView::Window() const {
    return window_.get();
}

void FltkDialogView::WidgetCallback(Fl_Widget*, void* data) {
    const Binding* binding = static_cast<Binding*>(data);
    binding->view->OnWidget(binding->index);
}

void FltkDialogView::OnWidget(std::size_t index) {
    const ControlState& control = dialog_.Controls()[index];
    const std::shared_ptr<bool> alive = alive_;
    if (IsMultiLineEdit(control)) {
        const std::string text = Utf8ToCp1252(static_cast<FltkMultiLineEdit*>(widgets_[index])->Text());
        (void)dialog_.InputText(DialogBackendKey(), control.id(), text);
        // Cut at the limit: the edit shows what the dialog kept.
        if (*alive && dialog_.Controls()[index].text != text) {
            ControlChanged(index, ControlChange::Text);
        }
        return;
    }
    if (control.kind() == ControlKind::Edit) {
        const std::string text = Utf8ToCp1252(static_cast<Fl_Input*>(widgets_[index])->value());
        (void)dialog_.InputText(DialogBackendKey(), control.id(), text);
        return;
    }
    if (control.kind() == ControlKind::StaticText && !control.Has(ControlStyle::Link)) {
        return;
    }
    const bool checkable = std::holds_alternative<ButtonState>(control.kindState);
    (void)dialog_.InputClick(DialogBackendKey(), control.id());
    // FLTK toggled the widget itself; the dialog's state is what counts.
    if (*alive && checkable) {
        ControlChanged(index, ControlChange::Check);
    }
}

void FltkDialogView::OnWindowClose(bool escape) {
    if (escape) {
        (void)dialog_.InputEscape(DialogBackendKey());
    } else {
        (void)dialog_.InputClose(DialogBackendKey());
    }
}

void FltkDialogView::OnEnter() {
    (void)dialog_.InputEnter(DialogBackendKey());
}

void FltkDialogView::OnSelect(std::size_t index, std::int32_t choice) {
    const std::shared_ptr<bool> alive = alive_;
    const std::int32_t id = dialog_.Controls()[index].id();
    (void)dialog_.InputSelect(DialogBackendKey(), id, choice);
    // The widget may have moved on its own; the dialog's state is what counts.
    if (*alive) {
        SyncRichSelection(widgets_[index], dialog_, index);
    }
}

void FltkDialogView::OnColumnClick(std::size_t index, std::int32_t column) {
    (void)dialog_.InputColumnClick(DialogBackendKey(), dialog_.Controls()[index].id(), column);
}

void FltkDialogView::OnComboText(std::size_t index, const std::string& text) {
    (void)dialog_.InputText(DialogBackendKey(), dialog_.Controls()[index].id(), text);
}

void FltkDialogView::OnHelpKey() {
    std::int32_t id = 0;
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
        if (widgets_[i] == Fl::focus() ||
            (widgets_[i]->as_group() && Fl::focus() && widgets_[i]->as_group()->contains(Fl::focus()))) {
            id = dialog_.Controls()[i].id();
            break;
        }
    }
    if (id == 0) {
        if (const auto focus = dialog_.FocusedId()) {
            id = *focus;
        }
    }
    (void)dialog_.InputHelp(DialogBackendKey(), id, Fl::event_x_root(), Fl::event_y_root());
}

void FltkDialogView::OnMenu(std::int32_t id) {
    const std::shared_ptr<bool> alive = alive_;
    (void)dialog_.InputMenu(DialogBackendKey(), id);
    // FLTK flipped a checkable item itself; the dialog's state is what counts.
    if (*alive && menuBar_) {
        menuBar_->Sync(dialog_);
    }
}

void FltkDialogView::OnResize(int width, int height) {
    if (!window_) {
        return;  // still being built
    }
    if (menuBar_) {
        menuBar_->SetWidth(width);
    }
    (void)dialog_.InputResize(DialogBackendKey(), width, height - top_);
}

void FltkDialogView::OnPress(int button) {
    dialog_.System().ReportInput(button == FL_RIGHT_MOUSE ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
}

}  // namespace platform
