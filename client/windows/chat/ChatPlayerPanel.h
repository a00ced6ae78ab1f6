#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/Button.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class ChatHost;
class ChatWindow;
class CheckBox;
class Image;
class NinePieceFrame;
class ScrollBar;
class ScrollView;

// One recent conversation partner; time in seconds since 1970.
struct ChatPartnerSlot {
    std::int32_t playerId = -1;
    std::int64_t time = 0;
};

// The partner table: a refreshed partner keeps his place, a new one takes the
// last empty slot or the oldest, then two bubble passes move newer ones forward.
class ChatPartnerTable {
public:
    static constexpr std::size_t kSlots = 32;

    // False when the channel was known already (only its time changed).
    bool Record(std::int32_t channel, std::int64_t now);
    // One bubble pass over the non-empty slots; true when anything moved.
    bool SortPass();
    const std::array<ChatPartnerSlot, kSlots>& Slots() const { return slots_; }

private:
    std::array<ChatPartnerSlot, kSlots> slots_{};
};

// A listed player.
class ChatPlayerEntry final : public Button {
public:
    ChatPlayerEntry(std::int32_t playerId, bool nameKnown, bool listFlag, ChatHost* host)
        : playerId_(playerId), nameRequested_(nameKnown), listFlag_(listFlag), host_(host) {}
    std::int32_t GetPlayerId() const { return playerId_; }
    bool GetListFlag() const { return listFlag_; }
    bool OnHoverStill(MouseEvent event) override;

private:
    std::int32_t playerId_;
    bool nameRequested_;
    bool listFlag_;
    ChatHost* host_;
};

// The 26-pixel bar on the panel's right: the width grip and three buttons.
class ChatPanelSideBar final : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kWidth = 26;

    ChatPanelSideBar(ChatWindow& window, ChatHost* host);
    ~ChatPanelSideBar() override;

    // The panel width after a drag of dx from width w.
    static std::int32_t DraggedWidth(std::int32_t w, std::int32_t dx);

    Button& FindButton() const { return *findButton_; }
    Button& ConferenceButton() const { return *conferenceButton_; }
    Button& AmbassadorButton() const { return *ambassadorButton_; }
    Image& Grip() const { return *gripImage_; }
    bool IsDragging() const { return dragging_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;

private:
    void EndDrag();

    ChatWindow& window_;
    ChatHost* host_;
    bool dragging_ = false;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
    std::unique_ptr<Image> topImage_;
    std::unique_ptr<Image> gripImage_;
    std::unique_ptr<Button> findButton_;
    std::unique_ptr<Button> conferenceButton_;
    std::unique_ptr<Button> ambassadorButton_;
};

// The left part of the chat window: recent partners, allies and friends, or
// the visible players, with the side bar.
class ChatPlayerPanel final : public WidgetContainer, public ButtonListener, public CheckBoxListener {
public:
    static constexpr std::int32_t kMinWidth = 26;
    static constexpr std::int32_t kMaxWidth = 240;
    static constexpr std::int32_t kDefaultWidth = 170;
    static constexpr double kRefreshSeconds = 240.0;
    static constexpr std::int32_t kVisibleList = 9;

    explicit ChatPlayerPanel(ChatWindow& window);
    ~ChatPlayerPanel() override;
    // Writes the panel's width back; its deletion does too.
    void SaveWidth() const;

    void SetShown(bool on);
    bool IsShown() const { return shown_; }
    void RecordPartner(std::int32_t channel);
    void RefreshEntry(std::int32_t player);
    void Rebuild();
    std::int32_t GetMode() const { return mode_; }
    const ChatPartnerTable& Partners() const { return partners_; }
    const std::vector<std::unique_ptr<ChatPlayerEntry>>& Entries() const { return entries_; }
    CheckBox& RecentBox() const { return *recentBox_; }
    CheckBox& AlliesBox() const { return *alliesBox_; }
    CheckBox& VisibleBox() const { return *visibleBox_; }
    ChatPanelSideBar& SideBar() const { return *sideBar_; }
    const std::string& GetTitle() const;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    bool OnMouseEnter(MouseEvent event) override;
    bool OnHoverStill(MouseEvent event) override;
    bool OnMouseMoved(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;

private:
    void ClearEntries();
    void AddEntry(std::int32_t player, bool flag);
    // The caption and whether the name is known.
    std::pair<std::string, bool> FormatEntryCaption(std::int32_t player, bool flag) const;
    void SelectMode(CheckBox* box, std::int32_t mode);
    void RequestVisible();
    void FitTitle();

    ChatWindow& window_;
    ChatHost* host_;
    std::int32_t listTop_ = 4;
    std::int32_t mode_ = 2;
    core::Stopwatch refreshClock_;
    bool firstShow_ = true;
    bool shown_ = false;
    std::int32_t lastVisibleCount_ = -1;
    std::string visibleHeading_;
    ChatPartnerTable partners_;
    std::unique_ptr<WidgetContainer> frame_;
    std::unique_ptr<NinePieceFrame> frameSkin_;
    std::unique_ptr<CheckBox> recentBox_;
    std::unique_ptr<CheckBox> alliesBox_;
    std::unique_ptr<CheckBox> visibleBox_;
    std::unique_ptr<AnsiText> title_;
    std::unique_ptr<ChatPanelSideBar> sideBar_;
    std::unique_ptr<WidgetContainer> titleBar_;
    std::unique_ptr<NinePieceFrame> titleBarSkin_;
    std::unique_ptr<ScrollView> list_;
    std::unique_ptr<ScrollBar> listScrollBar_;
    std::vector<std::unique_ptr<ChatPlayerEntry>> entries_;
    bool pointerResting_ = false;
};

}  // namespace client
