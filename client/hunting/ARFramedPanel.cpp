/*
 * Builds a panel from a nine-piece frame, cut from the first sheet by fixed rectangles, and a text
 * label above which no layout code is needed, as it is anchored to the centre. The panel owns
 * both, while the container gets plain pointers to them.
 */
#include "client/hunting/ARFramedPanel.h"

#include "client/ui/SkinTexture.h"
#include "client/ui/UiTypes.h"

namespace client {
namespace {

// Top-left, top-right, bottom-left, bottom-right, then the top, left, bottom
// and right edges and the centre.
constexpr PieceRects kPieces{{{0, 0, 10, 10},
                              {53, 0, 64, 11},
                              {0, 67, 10, 78},
                              {53, 67, 64, 78},
                              {12, 0, 22, 10},
                              {0, 12, 10, 22},
                              {12, 67, 22, 78},
                              {53, 12, 64, 22},
                              {12, 11, 22, 21}}};

}  // namespace

ARFramedPanel::ARFramedPanel(std::uint32_t colour)
    : frame_(std::make_unique<NinePieceFrame>()), label_(std::make_unique<AnsiText>()) {
    const SkinTexture sheet(kHuntingSheet1);
    if (sheet.Loaded()) {
        // Without the sheet the frame gets no pieces, yet the panel still becomes ready.
        SetPieces(*frame_, sheet.Handle(), kPieces, colour);
    }
    AddChild(frame_.get());
    label_->SetVisible(false);
    AddChild(label_.get());
    ready_ = true;
}

ARFramedPanel::~ARFramedPanel() {
    // Members are destroyed before the base class, so the children are taken out of the container
    // while they still exist.
    RemoveChild(label_.get());
    RemoveChild(frame_.get());
}

void ARFramedPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

void ARFramedPanel::SetLabel(std::string_view text, std::uint32_t colour) {
    if (text.empty()) {
        label_->SetVisible(false);
        return;
    }
    label_->SetText(text);
    // The width comes from the text just set, so SetText has to go first.
    label_->SetSize(label_->GetTextWidth(), 12);
    label_->SetColour(colour);
    label_->SetHorizontalAnchor(kAnchorCentre);
    label_->SetVerticalAnchor(kAnchorCentre);
    label_->SetOffset(0, 0);
    label_->SetVisible(true);
}

}  // namespace client
