#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/hunting/HuntingSkin.h"
#include "client/ui/AnsiText.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class HuntingHost;

// One line of the hunting chat: a text with the player it came with (-1 for none).
class ARChatLine final : public AnsiText {
public:
    explicit ARChatLine(std::int32_t player) : player_(player) {}
    std::int32_t GetPlayer() const { return player_; }

private:
    std::int32_t player_;
};

// The hunting mode's chat: the lines above a destination and a message field.
class ARChatPanel final : public WidgetContainer, public TextFieldListener, public ButtonListener {
public:
    // Line colours.
    static constexpr std::uint32_t kIncoming = 0xFF000000u;
    static constexpr std::uint32_t kGuide = 0xFF000080u;
    static constexpr std::uint32_t kAnswer = 0xFF800000u;
    static constexpr std::uint32_t kHelp = 0xFF0B3F60u;
    static constexpr std::uint32_t kFailure = 0xFFFF0000u;
    static constexpr std::uint32_t kEcho = 0xFF008C00u;
    // The oldest lines go beyond this many.
    static constexpr std::size_t kMaxLines = 500;

    explicit ARChatPanel(HuntingHost& host);
    ~ARChatPanel() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;

    void AddLine(std::string_view text, std::int32_t player, std::uint32_t colour);
    // The focus cycle: none -> destination -> message -> none.
    void FocusNext();
    bool IsInputActive() const;
    // Sends the text (or runs it as a command); false when it was refused.
    bool Submit(std::int32_t destination, std::string_view text);

    void OnEnter(TextField* field) override;
    void OnButtonClicked(Button*) override {}

    bool IsReady() const { return ready_; }
    const std::vector<std::unique_ptr<ARChatLine>>& GetLines() const { return lines_; }
    TextField& GetDestinationField() const { return *destinationField_; }
    TextField& GetMessageField() const { return *messageField_; }
    ScrollView& GetView() const { return *view_; }

private:
    // True when the command consumed the text; an emote adds its flag.
    bool RunCommand(std::string_view text, std::uint32_t& flags);
    void LayOutLines();

    HuntingHost& host_;
    bool ready_ = false;
    std::unique_ptr<FramedContainer> frame_;
    std::unique_ptr<TextField> destinationField_;
    std::unique_ptr<TextField> messageField_;
    std::unique_ptr<ScrollView> view_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::vector<std::unique_ptr<ARChatLine>> lines_;
};

}  // namespace client
