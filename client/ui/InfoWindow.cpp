/*
 * Builds a window from a skinned title bar and body. The constructor hands both to the base Window
 * but keeps plain pointers to the frames, so that SetFrameSplit can move the division in all three
 * together. The title text stays owned here and is only added to the bar as a child.
 */
#include "client/ui/InfoWindow.h"

#include "client/ui/Button.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TitleBarFrame.h"
#include "client/ui/WideText.h"
#include "client/ui/WindowBodyFrame.h"

namespace client {

std::unique_ptr<Button> MakeTitleCloseButton() {
    const SkinTexture skin(kTitleUiTexture);
    auto button = std::make_unique<Button>();
    button->SetNormalImage(MakePicture(skin.Handle(), 45, 82, 16, 16, 0xFFFFFFFFu));
    button->SetPressedImage(MakePicture(skin.Handle(), 7, 82, 16, 16, 0xFFFFFFFFu));
    button->SetHoverImage(MakePicture(skin.Handle(), 24, 82, 16, 16, 0xFFFFFFFFu));
    button->SetSize(16, 16);
    button->SetOffset(4, 4);
    button->SetVerticalAnchor(kAnchorNear);
    return button;
}

InfoWindow::InfoWindow(std::u16string_view title) {
    auto normalLook = std::make_unique<TitleBarFrame>(0xFF00C6FFu);
    auto activeLook = std::make_unique<TitleBarFrame>(0xFFFFFFFFu);
    // Taken before the moves below empty the owning pointers.
    normalLook_ = normalLook.get();
    activeLook_ = activeLook.get();

    auto titleBar = std::make_unique<DragBar>();
    titleBar->SetBackground(std::move(normalLook));
    titleBar->SetActiveBackground(std::move(activeLook));
    titleBar->SetCloseButton(MakeTitleCloseButton());

    titleText_ = std::make_unique<WideText>();
    titleText_->SetText(title);
    titleText_->SetFontForText(0);
    titleText_->FitHeight();
    titleText_->SetColour(0xFFFFFFFFu);
    titleText_->SetOffset(28, 6);
    titleText_->SetName(u"InfoWindow::m_pTitleText");
    titleBar->AddChild(titleText_.get());
    // The bar's height follows the title's font: a line height of 14 gives 37.
    titleBar->SetSize(100, titleText_->GetLineHeight() + 23);

    auto body = std::make_unique<WindowBodyFrame>();
    body->SetVerticalAnchor(kAnchorFar);
    bodyFrame_ = body.get();
    SetTitleBar(std::move(titleBar));
    SetBody(std::move(body));
}

InfoWindow::~InfoWindow() {
    // The text goes while the base Window, which was given the title bar, still exists.
    titleText_.reset();
}

void InfoWindow::SetFrameSplit(std::int32_t x) {
    bodyFrame_->SetSplit(x);
    normalLook_->SetSplit(x);
    activeLook_->SetSplit(x);
}

// The text starts at 28, so 36 leaves 8 to its right: a title 120 wide gives 156.
std::int32_t InfoWindow::GetMinimumWidth() const {
    return titleText_ ? titleText_->GetTextWidth() + 36 : 36;
}

}  // namespace client
