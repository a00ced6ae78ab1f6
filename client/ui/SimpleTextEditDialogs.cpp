/*
 * Builds a prompt box, lays it out and lets the player drag it by any spot whose press no child
 * takes. SetSize is the one place that fits the frame, title band and field to the box and the
 * text measures, so changes to the prompt run it again. Open fills, focuses and shows the box; the
 * close button hides it through Show, which also gives up the focus. Call SetPrompt before Open,
 * since numeric mode empties the field.
 */
#include "client/ui/SimpleTextEditDialogs.h"

#include <algorithm>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/TextField.h"

namespace client {

SimpleTextEditDialogs::SimpleTextEditDialogs()
    : outerFrame_(OvlUIFactory::MakeEighthHouseFrame(0xFFFFFFFFu)),
      titleBand_(OvlUIFactory::MakeEighthHouseFrame(0xFF094A87u)),
      closeButton_(OvlUIFactory::MakeChatWindowButton()),
      title_(std::make_unique<AnsiText>()),
      field_(OvlUIFactory::MakeChatTextField()),
      prompt_(std::make_unique<AnsiText>()) {
    AddChild(outerFrame_.get());
    titleBand_->SetOffset(4, 4);
    AddChild(titleBand_.get());
    // The close button may be null, and the rest of the class has to allow for that.
    if (closeButton_) {
        closeButton_->SetOffset(4, 4);
        closeButton_->SetHorizontalAnchor(kAnchorFar);
        closeButton_->AddListener(this);
        AddChild(closeButton_.get());
    }
    title_->SetColour(kTextColour);
    title_->SetLayoutMode(kLayoutOneLine);
    title_->SetText("Enter text");
    title_->FitHeight();
    title_->SetOffset(8, 4);
    AddChild(title_.get());
    field_->SetOffset(4, 6);
    field_->SetVerticalAnchor(kAnchorFar);
    // The title is set and fitted first because its text height decides the height of the field
    // here and of the box below.
    field_->SetSize(field_->GetWidth(), title_->GetTextHeight() + 2);
    field_->AddListener(this);
    AddChild(field_.get());
    prompt_->SetColour(kTextColour);
    prompt_->SetOffset(4, 7);
    prompt_->SetVerticalAnchor(kAnchorFar);
    AddChild(prompt_.get());
    // Comes last, since SetSize reads the title, prompt and field.
    SetSize(200, field_->GetHeight() + title_->GetTextHeight() + 18);
}

SimpleTextEditDialogs::~SimpleTextEditDialogs() {
    drag_.End(*this);
}

void SimpleTextEditDialogs::SetTitle(std::string_view title) {
    title_->SetText(title);
    title_->FitHeight();
    const std::int32_t closeWidth = closeButton_ ? closeButton_->GetWidth() : 0;
    // A close button of 20 and a title of 190 need 226, so a box of 200 is widened. A shorter
    // title later does not narrow it again.
    const std::int32_t needed = closeWidth + title_->GetWidth() + 16;
    if (GetWidth() < needed) {
        SetSize(needed, GetHeight());
    }
}

void SimpleTextEditDialogs::SetPrompt(std::string_view prompt, bool numeric, std::int32_t maxLength) {
    prompt_->SetText(prompt);
    prompt_->FitHeight();
    field_->SetNumeric(numeric);
    field_->SetMaxLength(maxLength);
    // The size is unchanged, but the call moves the field to suit the new prompt's width.
    SetSize(GetWidth(), GetHeight());
}

void SimpleTextEditDialogs::Open(std::string_view text, bool replaceOnType) {
    field_->SetText(text);
    field_->SetReplaceOnType(replaceOnType);
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(field_.get());
    }
    if (WidgetContainer* desktop = GetParent()) {
        desktop->BringToFront(this);
    }
    Show(true);
}

const std::string& SimpleTextEditDialogs::GetAnsiText() {
    return field_->GetAnsiText();
}

void SimpleTextEditDialogs::AddListener(TextFieldListener* listener) {
    // Listeners are attached to the field itself, so their calls come from the field and not from
    // this box.
    field_->AddListener(listener);
}

void SimpleTextEditDialogs::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    outerFrame_->SetSize(width, height);
    titleBand_->SetSize(width - 8, title_->GetTextHeight() + 4);
    // The field takes what the prompt leaves: in a box of 200, a prompt of 40 puts it at 48 with a
    // width of 148.
    const std::int32_t fieldX = prompt_->GetWidth() + 8;
    field_->SetOffset(fieldX, field_->GetOffsetY());
    field_->SetSize(width - fieldX - 4, field_->GetHeight());
}

void SimpleTextEditDialogs::SetOpacity(float opacity) {
    for (Widget* part : {static_cast<Widget*>(outerFrame_.get()), static_cast<Widget*>(titleBand_.get()),
                         static_cast<Widget*>(title_.get()), static_cast<Widget*>(prompt_.get()),
                         static_cast<Widget*>(closeButton_.get()), static_cast<Widget*>(field_.get())}) {
        if (part != nullptr) {
            part->SetOpacity(opacity);
        }
    }
}

void SimpleTextEditDialogs::Show(bool show) {
    SetVisible(show);
    ComponentManager* manager = GetComponentManager();
    // Focus is cleared only when the field holds it, so hiding the box does not take it from
    // another widget.
    if (!show && manager != nullptr && manager->GetFocus() == field_.get()) {
        manager->SetFocus(nullptr);
    }
}

void SimpleTextEditDialogs::OnButtonClicked(Button* button) {
    // The null test matters when there is no close button, as a null argument would otherwise
    // match it.
    if (button != nullptr && button == closeButton_.get()) {
        Show(false);
    }
}

bool SimpleTextEditDialogs::OnLeftButtonDown(MouseEvent event) {
    // A press that a child takes, such as one on the close button, must not start a drag.
    if (WidgetContainer::OnLeftButtonDown(event)) {
        return true;
    }
    drag_.Begin(*this, event);
    return true;
}

bool SimpleTextEditDialogs::OnMouseMoved(MouseEvent event) {
    if (WidgetContainer::OnMouseMoved(event) || !drag_.IsDragging()) {
        return true;
    }
    const DragStep step = drag_.Follow(event);
    const DragBound bound = ScreenBoundOrNone();
    const std::int32_t x = KeepInBound(GetOffsetX() + step.dx, GetWidth(), bound.width);
    // Unlike the other dragged boxes, its bottom edge may rest on the desktop's
    // last row; only a drag past that row puts it one row higher.
    std::int32_t y = GetOffsetY() + step.dy;
    // With a height of 60 and a bound of 768, y 708 ends exactly at 768 and is kept. The limit of
    // 0 matters for a box taller than the bound, where that same sum needs a negative y.
    y = y + GetHeight() == bound.height ? std::max(y, 0) : KeepInBound(y, GetHeight(), bound.height);
    SetOffset(x, y);
    return true;
}

bool SimpleTextEditDialogs::OnLeftButtonUp(MouseEvent event) {
    const bool childTook = WidgetContainer::OnLeftButtonUp(event);
    // A release always ends a drag, also over a control that takes it.
    return drag_.End(*this) || childTook;
}

}  // namespace client
