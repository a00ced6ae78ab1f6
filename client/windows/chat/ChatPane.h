#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/windows/chat/ChatLine.h"
#include "core/Stopwatch.h"

namespace client {

class ChatHost;
class NinePieceFrame;
class ScrollBar;

// The chat window's scrolling text area: every line of the session (at most
// 501), the ones the selected tab's filter accepts shown newest at the bottom.
class ChatPane final : public WidgetContainer, public ScrollListener, public ChatLineListener {
public:
    // More than this many lines held: the oldest goes before the next append.
    static constexpr std::size_t kTrimAbove = 500;
    static constexpr std::int32_t kLineStep = 10;

    ChatPane(ChatHost* host, std::int32_t ownPlayerId);
    ~ChatPane() override;

    // The scroll bar whose thumb the pane keeps in step (not owned; may be null).
    void SetScrollBar(ScrollBar* bar) { scrollBar_ = bar; }

    // Returns the line's category 0-6.
    std::int32_t AddLine(std::u16string_view text, std::uint32_t flags, AgentId object, std::int32_t island,
                         std::int32_t kind);
    void AddPlayerLine(std::u16string_view text, std::uint32_t flags, AgentId object, std::int32_t island,
                       std::int32_t channel);
    void SetFilter(std::unique_ptr<ChatLineFilter> filter);
    void Relayout();

    std::int32_t GetContentHeight() const { return contentHeight_; }
    // The thumb's size and top; an empty pane gives a full thumb at the top.
    float GetViewFraction() const;
    float GetScrollPosition() const;
    // The content's offset from the view's bottom: 0 newest, negative older.
    std::int32_t GetScrollOffset() const;
    std::int32_t GetViewHeight() const;
    AgentId GetPointedObject() const { return pointedObject_; }
    std::int32_t GetPointedIsland() const { return pointedIsland_; }
    const std::deque<std::unique_ptr<ChatLine>>& Lines() const { return lines_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnScrollLine(ScrollBar* bar, std::int32_t direction) override;
    void OnScrollPage(ScrollBar* bar, std::int32_t direction) override;
    void OnScrollTo(ScrollBar* bar, float fraction) override;
    void LineClicked(ChatLine* line) override;
    void LineEntered(ChatLine* line) override;
    void LineLeft(ChatLine* line) override;

private:
    void Trim();
    // Places, fits and stores a new line; grows the content when the filter shows it.
    void Append(std::unique_ptr<ChatLine> line);
    void SetScrollOffset(std::int32_t offset);
    void UpdateThumbSize();

    ChatHost* host_;
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<WidgetContainer> view_;
    std::unique_ptr<WidgetContainer> content_;
    std::deque<std::unique_ptr<ChatLine>> lines_;
    std::int32_t contentHeight_ = 0;
    std::unique_ptr<ChatLineFilter> filter_;
    std::int32_t ownPlayerId_;
    core::Stopwatch soundClock_;
    AgentId pointedObject_{-1, -1};
    std::int32_t pointedIsland_ = -1;
    ScrollBar* scrollBar_ = nullptr;
};

}  // namespace client
