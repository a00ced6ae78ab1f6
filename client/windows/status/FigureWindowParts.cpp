/*
 * Supplies the texts and buttons that figure windows are built from, and the base class that
 * reports the pointer to the owning StatusDisplay. The texts and the action button are sized from
 * their own content, so the content is set before the width is measured. FigureWindow keeps a
 * reference to its owner, which must outlive it.
 */
#include "client/windows/status/FigureWindowParts.h"

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/StatusDisplay.h"

namespace client {

std::unique_ptr<AnsiText> MakeFigureText(std::string_view text, std::int32_t x, std::int32_t y,
                                         std::int32_t horizontalAnchor) {
    auto label = std::make_unique<AnsiText>();
    label->SetColour(kFigureTextColour);
    label->SetHorizontalAnchor(horizontalAnchor);
    label->SetOffset(x, y);
    SetFigureText(*label, text);
    return label;
}

void SetFigureText(AnsiText& label, std::string_view text) {
    // An unchanged text is not set again, but the size is still written, so a new label given an
    // empty text also gets its height of 12.
    if (label.GetText() != text) {
        label.SetText(text);
    }
    label.SetSize(label.GetTextWidth(), 12);
}

std::unique_ptr<Button> MakeFigureActionButton(std::string_view caption, std::int32_t x, std::int32_t y,
                                               std::int32_t verticalAnchor) {
    auto button = std::make_unique<Button>();
    button->SetCaption(caption);
    button->SetCaptionColour(0xFF00FF00u);
    button->SetPressedCaptionColour(0xFF00C6FFu);
    button->SetHoverCaptionColour(0xFFFFFFFFu);
    // The width is measured once here; a caption changed later does not resize the button.
    button->SetSize(button->GetCaptionWidth(), 12);
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetVerticalAnchor(verticalAnchor);
    button->SetOffset(x, y);
    return button;
}

std::unique_ptr<Button> MakeFigureCountButton(std::int32_t x, std::int32_t y) {
    std::unique_ptr<Button> button = OvlUIFactory::MakeSmallButton();
    button->SetHorizontalAnchor(kAnchorNear);
    button->SetCaptionPlacement(5, 0, kAnchorFar, kAnchorNear);
    button->SetOffset(x, y);
    return button;
}

FigureWindow::FigureWindow(StatusDisplay& owner, std::int32_t titleText, std::int32_t helpPage)
    : InfoWindow(UiTextW(titleText)), owner_(owner), helpPage_(helpPage) {}

bool FigureWindow::OnMouseEnter(MouseEvent event) {
    // The owner is told first, then the base class handles the event and decides the result.
    owner_.SetHoveredHelpPage(helpPage_);
    return InfoWindow::OnMouseEnter(event);
}

bool FigureWindow::OnMouseLeave(MouseEvent event) {
    // Page 0 stands for no figure window under the pointer.
    owner_.SetHoveredHelpPage(0);
    return InfoWindow::OnMouseLeave(event);
}

}  // namespace client
