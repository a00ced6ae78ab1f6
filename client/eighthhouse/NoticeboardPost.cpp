/*
 * Builds and lays out one post: a header row with author button and date, and the wrapped text
 * under it. The constructor creates the child widgets with placeholder captions, and SetAuthor,
 * SetPostingDate and the text widget from GetText fill them in. SetSize has to run after the text
 * or its font changes, because the post's height is taken from the wrapped text. The font is one
 * shared value that a post reads while it is being constructed.
 */
#include "client/eighthhouse/NoticeboardPost.h"

#include <algorithm>

#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/WideText.h"
#include "client/ui/Widget.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/ClientTheatre.h"
#include "core/Helpers.h"

namespace client {
namespace {

constexpr std::int32_t kFirstUnicodeFont = 4;
constexpr std::int32_t kHeaderHeight = 24;
constexpr std::int32_t kIconSize = 20;
// The icon takes 20 pixels at the left, so 22 leaves a gap of 2 before the caption; SetSize reuses
// it for the date in the right half.
constexpr std::int32_t kAuthorX = 22;
constexpr std::int32_t kTextInset = 2;
constexpr std::int32_t kNameBytes = 48;
constexpr std::int32_t kWrapped = 0;
constexpr const char* kPostTexture = "assets\\textures\\EighthHouseWindow.png";

// A later change does not reach posts that already exist, so the font has to be set before they
// are made.
std::int32_t gNoticeboardFont = kFirstUnicodeFont;

}  // namespace

std::int32_t NoticeboardFont() {
    return gNoticeboardFont;
}

void SetNoticeboardFont(std::int32_t font) {
    gNoticeboardFont = font;
}

NoticeboardPost::NoticeboardPost(ButtonListener* listener, ClientTheatre* theatre)
    : theatre_(theatre),
      text_(std::make_unique<WideText>()),
      authorButton_(std::make_unique<Button>()),
      dateText_(std::make_unique<WideText>()) {
    dateText_->SetTextAnsi(kPending);
    dateText_->SetColour(kEhWhite);
    AddChild(dateText_.get());

    authorButton_->SetCaption(kPending);
    authorButton_->SetCaptionColour(kEhGreen);
    authorButton_->SetPressedCaptionColour(kEhCyan);
    authorButton_->SetHoverCaptionColour(kEhWhite);
    authorButton_->SetOffset(kAuthorX, 4);
    if (listener != nullptr) {
        authorButton_->AddListener(listener);
    }
    AddChild(authorButton_.get());

    text_->SetLayoutMode(kWrapped);
    text_->SetVerticalAnchor(kAnchorFar);
    text_->SetOffset(kTextInset, kTextInset);
    text_->SetColour(kEhWhite);
    text_->SetFont(gNoticeboardFont);
    text_->SetPrefixUnderline(false);
    AddChild(text_.get());
    {
        const SkinTexture skin(kPostTexture);
        authorIcon_ = MakePicture(skin.Handle(), 235, 21, kIconSize, kIconSize, kEhWhite);
        dateIcon_ = MakePicture(skin.Handle(), 235, 42, kIconSize, kIconSize, kEhWhite);
    }
    AddChild(authorIcon_.get());
    AddChild(dateIcon_.get());
    // Calls the base directly, so nothing is wrapped yet: this is a one-line height that holds
    // until the first SetSize.
    Widget::SetSize(200, TheUiRenderer().FontHeight(gNoticeboardFont) + kHeaderHeight);
}

NoticeboardPost::~NoticeboardPost() = default;

// The text must get its new width before FitHeight, since wrapping decides the height. At width
// 300 the text is 296 wide; if it wraps to 42 high, the post becomes 66 high and the date half
// starts at 150.
void NoticeboardPost::SetSize(std::int32_t width, std::int32_t /*height*/) {
    // Inset on both sides, so wrapped lines end inside the post's ground.
    text_->SetSize(std::max(width - 2 * kTextInset, 0), text_->GetHeight());
    text_->FitHeight();
    Widget::SetSize(width, text_->GetHeight() + kHeaderHeight);
    FitAuthorButton();
    dateText_->SetOffset(width / 2 + kAuthorX, 4);
    dateText_->SetSize(width / 2 - kAuthorX, kHeaderHeight);
    dateIcon_->SetOffset(width / 2, 0);
}

void NoticeboardPost::FitAuthorButton() {
    authorButton_->SetSize(authorButton_->GetCaptionWidth(), kHeaderHeight);
}

void NoticeboardPost::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    UiRenderer& renderer = TheUiRenderer();
    // The ground is drawn before the children, which would otherwise be covered by it.
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    renderer.Blit(GetAbsoluteX(), GetAbsoluteY(), GetAbsoluteX() + GetWidth(), GetAbsoluteY() + GetHeight(),
                  kGround, renderer.DefaultTexture(), 0, 0, true, true);
    WidgetContainer::Draw(clip);
}

// May be called again for the same player until it returns true. While the name is unknown the
// button is disabled and shows the placeholder; a null theatre always ends that way.
bool NoticeboardPost::SetAuthor(std::int32_t player) {
    author_ = player;
    char name[kNameBytes] = "";
    if (theatre_ != nullptr && theatre_->GetPlayerName(player, name, kNameBytes)) {
        authorButton_->SetCaption(name);
        authorButton_->SetCaptionColour(kKnownColour);
        authorButton_->SetEnabled(true);
        FitAuthorButton();
        return true;
    }
    authorButton_->SetCaptionColour(kPendingColour);
    authorButton_->SetEnabled(false);
    authorButton_->SetCaption(kPending);
    FitAuthorButton();
    if (theatre_ != nullptr) {
        // Asks the server once; the page tries again later.
        theatre_->GetPlayerDisplayName(player, name, kNameBytes);
    }
    return false;
}

void NoticeboardPost::SetPostingDate(std::int64_t time) {
    postingTime_ = time;
    dateText_->SetText(DateText(time));
}

std::u16string NoticeboardPost::DateText(std::int64_t time) {
    // A negative time is not converted at all; the empty string then selects the unknown-date
    // text.
    const std::string text = time >= 0 ? core::AscTimeText(time) : std::string();
    return WidenAnsi(text.empty() ? kUnknownDate : text);
}

}  // namespace client
