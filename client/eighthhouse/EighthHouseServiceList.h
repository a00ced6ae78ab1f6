#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/CheckBox.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class Image;
class NinePieceFrame;

// One service of the list. State 0 is the selected state, 1 the unselected.
class EighthHouseServiceRow : public CheckBox {
public:
    EighthHouseServiceRow(std::int32_t pageType, bool needsGate)
        : pageType_(pageType), needsGate_(needsGate) {}
    std::int32_t PageType() const { return pageType_; }
    bool NeedsGate() const { return needsGate_; }
    bool IsAvailable() const { return available_; }
    bool IsSelected() const { return IsChecked() == 0; }
    void SetAvailable(bool available);

private:
    std::int32_t pageType_ = 0;
    bool needsGate_ = false;
    bool available_ = true;
    std::string tipText_;
};

// The services down the window's left side; at most one is selected, and the
// chat-room and noticeboard rows carry a blinking count.
class EighthHouseServiceList : public WidgetContainer, public CheckBoxListener {
public:
    // A screen lower than 700 pixels packs the rows closer.
    explicit EighthHouseServiceList(std::int32_t screenHeight);
    ~EighthHouseServiceList() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;

    bool AddRow(std::string_view title, std::int32_t pageType, bool needsGate);
    void DeselectAll();
    // The page type of the selected row, or -1.
    std::int32_t SelectedType() const;
    void EnableGateRows(bool available);
    void SetChatCount(std::int32_t count);
    void SetNoticeCount(std::int32_t count);

    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox*) override {}

    const std::vector<std::unique_ptr<EighthHouseServiceRow>>& Rows() const { return rows_; }
    // Null until its row exists.
    const Image* ChatBadge() const { return chat_.image.get(); }
    const AnsiText* ChatBadgeText() const { return chat_.text.get(); }
    const Image* NoticeBadge() const { return notice_.image.get(); }
    const AnsiText* NoticeBadgeText() const { return notice_.text.get(); }
    bool ChatBlinking() const { return chat_.blink.IsRunning(); }
    bool NoticeBlinking() const { return notice_.blink.IsRunning(); }

private:
    struct Badge {
        std::unique_ptr<Image> image;
        std::unique_ptr<AnsiText> text;
        core::Stopwatch blink;
        std::int32_t count = 0;
    };
    void MakeBadge(Badge& badge);
    static void SetCount(Badge& badge, std::int32_t count);
    static void Blink(Badge& badge);

    std::int32_t nextRowY_ = 28;
    bool compact_ = false;
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<AnsiText> caption_;
    Badge chat_;
    Badge notice_;
    std::vector<std::unique_ptr<EighthHouseServiceRow>> rows_;
};

}  // namespace client
