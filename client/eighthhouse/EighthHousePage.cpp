/*
 * Supplies the common body of the window's pages: frame, title, caption bar and status line.
 * Derived pages place their content between ContentTop() and StatusLineReserve(), which are
 * computed from the actual bar and line, so a change to either moves the content too. A page
 * starts hidden and has to be made visible from outside this constructor.
 */
#include "client/eighthhouse/EighthHousePage.h"

#include "client/ui/AnsiText.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/SkinTexture.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

constexpr PieceRects kPageFrame{{{0, 4, 144, 33},
                                 {144, 4, 158, 33},
                                 {0, 57, 144, 70},
                                 {144, 57, 158, 70},
                                 {144, 4, 146, 33},
                                 {0, 38, 144, 48},
                                 {120, 57, 128, 70},
                                 {144, 38, 158, 48},
                                 {110, 34, 143, 56}}};

}  // namespace

// If the texture is not loaded, the frame is left as it was.
void SetPageFramePieces(NinePieceFrame& frame) {
    const SkinTexture skin(kEighthHousePageTexture);
    if (skin.Loaded()) {
        SetPieces(frame, skin.Handle(), kPageFrame, kEhWhite);
    }
}

EighthHousePage::EighthHousePage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                                 std::string_view caption, std::int32_t pageType)
    : owner_(owner),
      pageHeight_(pageHeight),
      pageType_(pageType),
      frame_(std::make_unique<NinePieceFrame>()),
      titleText_(MakeLabel(title, 9, 3, kEhGreen)),
      statusLine_(std::make_unique<EighthHouseStatusLine>(kInnerWidth)),
      captionBar_(std::make_unique<EighthHouseCaptionBar>(caption, kInnerWidth)) {
    SetPageFramePieces(*frame_);
    AddChild(frame_.get());
    AddChild(titleText_.get());
    statusLine_->SetVerticalAnchor(kAnchorFar);
    statusLine_->SetOffset(6, 6);
    AddChild(statusLine_.get());
    captionBar_->SetOffset(6, 24);
    AddChild(captionBar_.get());
    SetVisible(false);
}

EighthHousePage::~EighthHousePage() = default;

void EighthHousePage::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    // The frame is the only child resized here; the caption bar and status line keep the inner
    // width they were built with.
    frame_->SetSize(width, height);
}

std::int32_t EighthHousePage::ContentTop() const {
    // Top edge of the bar plus its height plus a gap of 2: a bar 16 high at offset 24 puts content
    // at 42. Derived constructors may already call this, because the base part is complete by
    // then.
    return captionBar_->GetHeight() + captionBar_->GetOffsetY() + 2;
}

std::int32_t EighthHousePage::StatusLineReserve() const {
    // The status line is anchored to the far edge, so its offset counts up from the bottom; the
    // sum is the height that content must leave free there.
    return statusLine_->GetHeight() + statusLine_->GetOffsetY() + 2;
}

std::int32_t EighthHousePage::CaptionBarHeight() const {
    return captionBar_->GetHeight();
}

void EighthHousePage::SetStatus(std::string_view text, bool isError) {
    statusLine_->SetText(text, isError);
}

}  // namespace client
