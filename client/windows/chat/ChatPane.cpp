/*
 * Keeps the chat lines in arrival order, stacks the ones the filter accepts and scrolls them
 * inside a framed view. The content widget is anchored to the view's bottom, so scroll offset 0
 * shows the newest line and the offset runs down to the view height minus the content height for
 * the oldest. Adding a line first trims the oldest if needed, then fits and places the new one
 * below the rest. A new filter or a trimmed line leads to Relayout, which restacks everything.
 * Pointer and click events of the lines come back here through the listener calls.
 */
#include "client/windows/chat/ChatPane.h"

#include <algorithm>

#include "client/ingame/InGameHost.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/SkinTexture.h"
#include "client/windows/chat/ChatHost.h"

namespace client {
namespace {

constexpr PieceRects kPaneFrame{{{7, 72, 13, 78},
                                 {107, 72, 113, 78},
                                 {7, 96, 13, 102},
                                 {107, 96, 113, 102},
                                 {13, 72, 107, 78},
                                 {7, 78, 13, 96},
                                 {13, 96, 107, 102},
                                 {107, 78, 113, 96},
                                 {13, 78, 107, 96}}};

constexpr double kSoundGapSeconds = 60.0;
constexpr std::int32_t kPartnerSound = 1;

}  // namespace

ChatPane::ChatPane(ChatHost* host, std::int32_t ownPlayerId)
    : host_(host),
      frame_(std::make_unique<NinePieceFrame>()),
      view_(std::make_unique<WidgetContainer>()),
      content_(std::make_unique<WidgetContainer>()),
      filter_(std::make_unique<AllLinesFilter>()),
      ownPlayerId_(ownPlayerId) {
    const SkinTexture skin(kChatWindowTexture);
    SetPieces(*frame_, skin.Handle(), kPaneFrame, 0xFFFFFFFFu);
    AddChild(frame_.get());
    view_->SetOffset(3, 3);
    AddChild(view_.get());
    // The scroll arithmetic below rests on this anchor: offsets count from the bottom, so at 0 a
    // line appended later comes into view without any scrolling.
    content_->SetVerticalAnchor(kAnchorFar);
    view_->AddChild(content_.get());
    soundClock_.Restart();
}

ChatPane::~ChatPane() {
    // Frees the lines while the content widget that holds them as children still exists.
    lines_.clear();
}

void ChatPane::Trim() {
    if (lines_.size() <= kTrimAbove) {
        return;
    }
    // The content holds a plain pointer to the line, so it lets go before the deque frees it. One
    // removal is enough, as a single line is added after each Trim.
    content_->RemoveChild(lines_.front().get());
    lines_.pop_front();
    Relayout();
}

void ChatPane::Append(std::unique_ptr<ChatLine> line) {
    // The line goes at the old content height, which grows only afterwards and only if the filter
    // accepts the line. A hidden line is stored too and gets its real place from Relayout once a
    // filter shows it.
    line->SetOffset(0, contentHeight_);
    line->FitToWidth(view_->GetWidth());
    line->SetListener(this);
    content_->AddChild(line.get());
    if (filter_->Accept(*line)) {
        contentHeight_ += line->GetHeight();
    } else {
        line->SetVisible(false);
    }
    lines_.push_back(std::move(line));
    content_->SetSize(view_->GetWidth(), contentHeight_);
}

std::int32_t ChatPane::AddLine(std::u16string_view text, std::uint32_t, AgentId object, std::int32_t island,
                               std::int32_t kind) {
    Trim();
    const ChatKind found = ChatKindOf(kind);
    auto line = std::make_unique<DataChatLine>(text, object, island, found.category);
    // Replaces the constructor's default with the colour of the kind; the flags argument is not
    // used for data lines.
    line->SetColour(found.colour);
    Append(std::move(line));
    return found.category;
}

void ChatPane::AddPlayerLine(std::u16string_view text, std::uint32_t flags, AgentId object,
                             std::int32_t island, std::int32_t channel) {
    Trim();
    // An own echo is told by its first three characters alone. Taking the substring is valid for
    // shorter and empty texts too, which simply do not match.
    const bool isOwnEcho = text.substr(0, 3) == u"(To";
    Append(std::make_unique<PlayerChatLine>(text, flags, object, island, channel, isOwnEcho, host_));
    // The clock starts with the pane and restarts with each sound, so the first 60 seconds are
    // silent and later sounds are more than 60 seconds apart, however many lines arrive. Lines in
    // the player's own channel neither sound nor restart it.
    if (channel != ownPlayerId_ && soundClock_.Seconds() > kSoundGapSeconds) {
        soundClock_.Restart();
        if (host_ != nullptr) {
            host_->Core().PlaySfx(kPartnerSound);
        }
    }
}

void ChatPane::SetFilter(std::unique_ptr<ChatLineFilter> filter) {
    // A null filter is ignored, so filter_ always points to one and the other methods use it
    // unchecked.
    if (!filter) {
        return;
    }
    filter_ = std::move(filter);
    Relayout();
}

// Restacks the accepted lines from 0 at the present view width, since hiding or removing a line
// would leave a gap. It ends at the newest line, whatever the scroll offset was before.
void ChatPane::Relayout() {
    contentHeight_ = 0;
    const std::int32_t width = view_->GetWidth();
    for (const auto& line : lines_) {
        const bool shown = filter_->Accept(*line);
        line->SetVisible(shown);
        if (shown) {
            line->FitToWidth(width);
            line->SetOffset(0, contentHeight_);
            contentHeight_ += line->GetHeight();
        }
    }
    content_->SetSize(width, contentHeight_);
    UpdateThumbSize();
    OnScrollTo(nullptr, 1.0f);
}

void ChatPane::UpdateThumbSize() {
    if (scrollBar_ != nullptr) {
        scrollBar_->SetThumbSize(GetViewFraction());
    }
}

float ChatPane::GetViewFraction() const {
    // Nothing shown: the whole track is the thumb.
    if (contentHeight_ <= 0) {
        return 1.0f;
    }
    return static_cast<float>(GetViewHeight()) / static_cast<float>(contentHeight_);
}

float ChatPane::GetScrollPosition() const {
    if (contentHeight_ <= 0) {
        return 0.0f;
    }
    // The inverse of OnScrollTo. With a content of 1000, a view of 200 and offset -300 this gives
    // 0.5, and OnScrollTo turns 0.5 back into 200 + 500 - 1000 = -300.
    return static_cast<float>(contentHeight_ + GetScrollOffset() - GetViewHeight()) /
           static_cast<float>(contentHeight_);
}

std::int32_t ChatPane::GetScrollOffset() const {
    return content_->GetOffsetY();
}

std::int32_t ChatPane::GetViewHeight() const {
    return view_->GetHeight();
}

void ChatPane::SetScrollOffset(std::int32_t offset) {
    content_->SetOffset(content_->GetOffsetX(), offset);
}

void ChatPane::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
    // Leaves 3 pixels of frame on each side, matching the view's offset. The lines keep their
    // wrapping until Relayout fits them to the new width.
    view_->SetSize(width - 6, height - 6);
    content_->SetSize(view_->GetWidth(), content_->GetHeight());
}

void ChatPane::OnScrollLine(ScrollBar*, std::int32_t direction) {
    const std::int32_t off = GetScrollOffset();
    if (direction > 0 && contentHeight_ + off - GetViewHeight() >= 1) {
        SetScrollOffset(off - kLineStep);
    } else if (direction < 0 && off < 0) {
        SetScrollOffset(off + kLineStep);
    }
}

void ChatPane::OnScrollPage(ScrollBar*, std::int32_t direction) {
    const std::int32_t off = GetScrollOffset();
    const std::int32_t view = GetViewHeight();
    if (direction > 0) {
        // The distance left to the oldest line limits the page. With a content of 1000, a view of
        // 200 and offset -700 only 100 remain, so the offset becomes -800 and not -900.
        const std::int32_t d = contentHeight_ + off - view;
        if (d >= 1) {
            SetScrollOffset(off - std::min(view, d));
        }
    } else if (direction < 0 && off < 0) {
        SetScrollOffset(off + std::min(view, -off));
    }
}

void ChatPane::OnScrollTo(ScrollBar*, float fraction) {
    const std::int32_t view = GetViewHeight();
    const auto h = static_cast<float>(contentHeight_);
    auto f = static_cast<std::int32_t>(static_cast<float>(view) + h * fraction - h);
    // Holds the offset between the oldest line and 0. When the content is shorter than the view
    // the lower limit is positive, and the last line turns it into 0, which keeps the few lines at
    // the bottom.
    if (f <= view - contentHeight_) {
        f = view - contentHeight_;
    }
    SetScrollOffset(f < 1 ? f : 0);
}

void ChatPane::LineClicked(ChatLine* line) {
    if (line != nullptr && host_ != nullptr) {
        line->Activate(*host_);
    }
}

void ChatPane::LineEntered(ChatLine* line) {
    if (line != nullptr && (line->IsDataLine() || line->IsPlayerLine())) {
        // Copies the values and keeps no pointer to the line, so they stay readable after the line
        // is trimmed.
        pointedObject_ = line->GetObjectRef();
        pointedIsland_ = line->GetIslandIndex();
    } else {
        LineLeft(line);
    }
}

void ChatPane::LineLeft(ChatLine*) {
    pointedObject_ = AgentId{-1, -1};
    pointedIsland_ = -1;
}

}  // namespace client
