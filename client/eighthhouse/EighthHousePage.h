#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;
class EighthHouseCaptionBar;
class EighthHouseStatusLine;
class EighthHouseWindow;
class NinePieceFrame;

// The page types, one page each; the window finds pages by type.
enum EighthHousePageType : std::int32_t {
    kPageBuyResources = 0,
    kPageCatalogue = 1,
    kPageIntelligence = 2,
    kPageDistanceBearing = 3,
    kPageNewspaper = 4,
    kPageNoticeboard = 5,
    kPagePerformAction = 6,
    kPageChatRooms = 7,
};

// The common part of the Eighth House pages: frame, title, caption bar and
// status line, and the operations the window calls at fixed moments. The
// base's page operations do nothing; a page overrides what it needs.
class EighthHousePage : public WidgetContainer, public ButtonListener, public CheckBoxListener {
public:
    static constexpr std::int32_t kPageWidth = 200;
    static constexpr std::int32_t kInnerWidth = 188;

    EighthHousePage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                    std::string_view caption, std::int32_t pageType);
    ~EighthHousePage() override;

    void SetSize(std::int32_t width, std::int32_t height) override;

    std::int32_t GetPageType() const { return pageType_; }
    std::int32_t ContentTop() const;
    std::int32_t StatusLineReserve() const;
    std::int32_t CaptionBarHeight() const;
    std::int32_t PageHeight() const { return pageHeight_; }
    void SetStatus(std::string_view text, bool isError);
    EighthHouseWindow& GetOwner() const { return owner_; }

    // Every frame while the page is the selected service's.
    virtual void Update() {}
    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void OnWindowClosed() {}
    virtual void Reset() {}
    // Note the order: the second amount first.
    virtual void OnAmountsChanged(float /*secondAmount*/, float /*firstAmount*/) {}

    void OnButtonClicked(Button*) override {}
    void OnUnchecked(CheckBox*) override {}
    void OnChecked(CheckBox*) override {}

    const EighthHouseStatusLine& GetStatusLine() const { return *statusLine_; }
    const EighthHouseCaptionBar& GetCaptionBar() const { return *captionBar_; }
    const NinePieceFrame& GetFrame() const { return *frame_; }

private:
    EighthHouseWindow& owner_;
    std::int32_t pageHeight_ = 0;
    std::int32_t pageType_ = 0;
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<AnsiText> titleText_;
    std::unique_ptr<EighthHouseStatusLine> statusLine_;
    std::unique_ptr<EighthHouseCaptionBar> captionBar_;
};

// The page frame's pieces in the page skin, shared with the service list.
void SetPageFramePieces(NinePieceFrame& frame);

}  // namespace client
