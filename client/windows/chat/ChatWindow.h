/*
 * Declares the in-game console window and the tab widgets of its strip. A ChatTab keeps its own
 * copy of the flashing and enabled states that it passes on to CheckBox, and its two subclasses
 * add the number each tab stands for, a category or a conversation channel. ChatWindow holds its
 * child widgets through unique_ptr and implements the check box, text field and button listener
 * interfaces, so that their events come back to the window itself. The accessors lend out
 * references to those children, which stay valid only as long as the window keeps the widgets.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/CheckBox.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/world/WorldTypes.h"
#include "core/Stopwatch.h"

namespace client {

class Button;
class ChatHost;
class ChatPane;
class ChatPlayerPanel;
class FramedContainer;
class Image;
class NinePieceFrame;
class ScrollBar;
class TextField;
class ToolTip;
class WideText;

// A tab of the strip: a check box that also answers whether it flashes and
// whether it can be clicked.
class ChatTab : public CheckBox {
public:
    // Records the state here as well as in the base, because IsFlashing answers from this copy. A
    // direct call to CheckBox::SetFlashing would leave the copy stale; SetEnabled and IsTabEnabled
    // work the same way.
    void SetFlashing(bool flashing) {
        flashing_ = flashing;
        CheckBox::SetFlashing(flashing);
    }
    bool IsFlashing() const { return flashing_; }
    void SetEnabled(bool enabled) {
        enabled_ = enabled;
        CheckBox::SetEnabled(enabled);
    }
    bool IsTabEnabled() const { return enabled_; }

private:
    bool flashing_ = false;
    bool enabled_ = true;
};

class ChatCategoryTab final : public ChatTab {
public:
    explicit ChatCategoryTab(std::int32_t category) : category_(category) {}
    std::int32_t GetCategory() const { return category_; }

private:
    std::int32_t category_;
};

// A conversation tab: a selected (unchecked) tab is 6 pixels taller so that it joins the pane.
class ChatTabButton final : public ChatTab {
public:
    ChatTabButton(std::int32_t channel, ChatHost* host);
    std::int32_t GetChannel() const { return channel_; }
    void SetSize(std::int32_t width, std::int32_t height) override;
    void UpdateCaption();

private:
    std::int32_t channel_;
    ChatHost* host_;
    // Raw pointers that start as null; the array itself deletes nothing.
    std::array<Widget*, 4> looks_{};
};

// The caption and tool tip of a conversation channel's tab.
std::u16string ChatTabCaption(std::int32_t channel, ChatHost* host);

// The in-game text console along the bottom of the screen: the tabs, the
// line pane, the input row and the player panel.
class ChatWindow final : public WidgetContainer,
                         public CheckBoxListener,
                         public TextFieldListener,
                         public ButtonListener {
public:
    static constexpr std::size_t kMaxConversationTabs = 32;
    static constexpr double kNewLineFlashSeconds = 5.0;

    ChatWindow(ChatHost* host, std::int32_t ownPlayerId);
    // Has to be defined where the forward-declared widget classes are complete, since unique_ptr
    // cannot delete an incomplete type. Defaulting it in this header would break the files that
    // include it without those classes.
    ~ChatWindow() override;

    void AddLine(std::u16string_view text, AgentId object, std::int32_t island, std::int32_t kind);
    void AddConversationLine(std::u16string_view text, std::uint32_t flags, AgentId object,
                             std::int32_t island, std::int32_t channel);
    void SetActive(bool on);
    void SetTargetPlayer(std::int32_t player);
    void SetInputText(std::string_view text);
    void FocusInput();
    void RefreshPlayerEntry(std::int32_t player);
    void RefreshPlayerPanel();
    void SetAlertLevel(float level);
    AgentId GetPointedObject() const;
    std::int32_t GetPointedIsland() const;
    void SetChatFontSize(std::int32_t size);
    void SetWideInput(bool on);
    void LayoutTabs();

    // What tests and the session look at.
    ChatPane& Pane() const { return *pane_; }
    ChatPlayerPanel& PlayerPanel() const { return *playerPanel_; }
    ChatTab& AllTab() const { return *allTab_; }
    // Categories count from 1 and the vector from 0, so category 3 is element 2. Category 0 gives
    // index -1, which becomes a huge unsigned value, and at() throws std::out_of_range instead of
    // reading outside the vector.
    ChatCategoryTab& CategoryTab(std::int32_t category) const { return *categoryTabs_.at(category - 1); }
    const std::vector<std::unique_ptr<ChatTabButton>>& ConversationTabs() const { return conversationTabs_; }
    TextField& TargetField() const { return *targetField_; }
    TextField& MessageField() const { return *messageField_; }
    ToolTip& Hint() const { return *hint_; }
    Button& CloseButton() const { return *closeButton_; }
    ScrollBar& GetScrollBar() const { return *scrollBar_; }
    // A pointer, unlike the accessors above, because there may be no image: callers must check for
    // null.
    Image* AlertImage() const { return alertImage_; }
    bool IsWideInput() const { return wideInput_; }
    ChatHost* Host() const { return host_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    void OnUnchecked(CheckBox* box) override;
    // Selecting a tab unchecks it, so OnUnchecked carries the selection and becoming checked needs
    // no action.
    void OnChecked(CheckBox*) override {}
    void OnEnter(TextField* field) override;
    void OnNonAnsiChar(TextField* field) override;
    void OnButtonClicked(Button* button) override;

private:
    // The target field's number, or -1 when it is empty.
    std::int32_t TargetNumber() const;
    void UpdateHint();
    void BindKeys(bool on);

    ChatHost* host_;
    // Members are destroyed in reverse order of declaration, so the frame outlives the widgets
    // declared below it unless the destructor releases them earlier. Moving a declaration changes
    // that order.
    std::unique_ptr<FramedContainer> frame_;
    std::unique_ptr<ChatTab> allTab_;
    core::Stopwatch newLineClock_;
    std::unique_ptr<ChatPane> pane_;
    std::unique_ptr<WideText> toLabel_;
    std::unique_ptr<TextField> targetField_;
    std::unique_ptr<WideText> messageLabel_;
    std::unique_ptr<TextField> messageField_;
    std::unique_ptr<ToolTip> hint_;
    core::Stopwatch hintClock_;
    std::unique_ptr<NinePieceFrame> scrollFrame_;
    std::unique_ptr<ScrollBar> scrollBar_;
    bool wideInput_ = false;
    std::vector<std::unique_ptr<ChatCategoryTab>> categoryTabs_;
    std::int32_t tabStartX_ = 237;
    std::vector<std::unique_ptr<ChatTabButton>> conversationTabs_;
    std::unique_ptr<Button> closeButton_;
    std::unique_ptr<ChatPlayerPanel> playerPanel_;
    float alertLevel_ = 0.0f;
    Image* alertImage_ = nullptr;
};

}  // namespace client
