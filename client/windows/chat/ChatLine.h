#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/world/WorldTypes.h"
#include "core/Stopwatch.h"

namespace client {

class ChatHost;
class ChatLine;
class WideText;

// The chat font size 0-2 that new lines take; one value for the whole
// process, as the setting "gsChatFont" sets it.
std::int32_t ChatFontSize();
void SetChatFontSizeValue(std::int32_t size);

// Who hears a line's pointer and clicks: the pane.
class ChatLineListener : public UIListener {
public:
    virtual void LineClicked(ChatLine* line) = 0;
    virtual void LineEntered(ChatLine* line) = 0;
    virtual void LineLeft(ChatLine* line) = 0;
};

// A data line's category and colour by its kind.
struct ChatKind {
    std::int32_t category = 0;
    std::uint32_t colour = 0;
};
ChatKind ChatKindOf(std::int32_t kind);

// "(m minutes old)" and its hour form; empty under one minute.
std::u16string ChatAgeText(double seconds);

// The colour a line shows t seconds after it arrived: from white to its own
// colour over 2 seconds, then its colour, or white under the pointer.
std::uint32_t ChatFadeColour(std::uint32_t colour, double seconds, bool hovered);

// One line of the chat pane: a wrapped text, its age and its action.
class ChatLine : public WidgetContainer {
public:
    static constexpr std::uint32_t kFlagMarker = 0x20000u;
    static constexpr std::uint32_t kFlagSurvey = 0x40000u;

    ChatLine(std::u16string_view text, std::uint32_t flags, AgentId object, std::int32_t island);
    ~ChatLine() override;

    void FitToWidth(std::int32_t width);
    void SetListener(ChatLineListener* listener) { listener_ = listener; }
    std::string GetAnsiText() const;
    const std::u16string& GetText() const;
    AgentId GetObjectRef() const { return objectRef_; }
    std::int32_t GetIslandIndex() const { return islandIndex_; }
    std::uint32_t GetFlags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }
    void SetColour(std::uint32_t colour) { colour_ = colour; }
    std::uint32_t GetColour() const { return colour_; }
    std::int32_t GetTextWidth() const;
    double GetAgeSeconds() const { return arrivalClock_.Seconds(); }
    std::int32_t GetAction() const { return action_; }
    const WideText& GetTextWidget() const { return *text_; }

    void Draw(ClipRect clip) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnHoverStill(MouseEvent) override { return false; }
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    bool OnRightClick(MouseEvent event) override;

    virtual bool IsDataLine() const { return false; }
    virtual bool IsPlayerLine() const { return false; }
    // Recomputes the action and the tool-tip text from the state seen now.
    virtual void UpdateInfo() = 0;
    virtual void Activate(ChatHost& host) = 0;

protected:
    void SetAction(std::int32_t action) { action_ = action; }
    // The age text, then " - " and the action's text when there is one.
    void SetInfo(std::int32_t textId);

private:
    core::Stopwatch arrivalClock_;
    std::unique_ptr<WideText> text_;
    std::uint32_t flags_ = 0;
    std::uint32_t colour_ = 0xFFFFFFFFu;
    bool pressed_ = false;
    bool hovered_ = false;
    ChatLineListener* listener_ = nullptr;
    AgentId objectRef_;
    std::int32_t islandIndex_ = -1;
    std::int32_t action_ = 0;
};

// A line of the server or of the client itself.
class DataChatLine final : public ChatLine {
public:
    DataChatLine(std::u16string_view text, AgentId object, std::int32_t island, std::int32_t category);

    bool IsDataLine() const override { return true; }
    void UpdateInfo() override;
    void Activate(ChatHost& host) override;
    std::int32_t GetCategory() const { return category_; }

private:
    std::int32_t category_;
};

// A line of one conversation channel.
class PlayerChatLine final : public ChatLine {
public:
    PlayerChatLine(std::u16string_view text, std::uint32_t flags, AgentId object, std::int32_t island,
                   std::int32_t channel, bool isOwnEcho, ChatHost* host);

    bool IsPlayerLine() const override { return true; }
    void UpdateInfo() override;
    void Activate(ChatHost& host) override;
    std::int32_t GetChannel() const { return channel_; }
    bool IsOwnEcho() const { return isOwnEcho_; }
    bool HoldsGateCode() const { return holdsGateCode_; }
    bool HoldsPositionCode() const { return holdsPositionCode_; }

private:
    ChatHost* host_;
    std::int32_t channel_;
    bool holdsGateCode_ = false;
    bool isOwnEcho_;
    bool holdsPositionCode_ = false;
};

// Which lines the pane shows.
class ChatLineFilter {
public:
    virtual ~ChatLineFilter() = default;
    virtual bool Accept(const ChatLine& line) const = 0;
};

class AllLinesFilter final : public ChatLineFilter {
public:
    bool Accept(const ChatLine&) const override { return true; }
};

class ChannelFilter final : public ChatLineFilter {
public:
    explicit ChannelFilter(std::int32_t channel) : channel_(channel) {}
    bool Accept(const ChatLine& line) const override;

private:
    std::int32_t channel_;
};

class CategoryFilter final : public ChatLineFilter {
public:
    explicit CategoryFilter(std::int32_t category) : category_(category) {}
    bool Accept(const ChatLine& line) const override;

private:
    std::int32_t category_;
};

}  // namespace client
