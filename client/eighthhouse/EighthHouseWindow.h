#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/world/WorldTypes.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class Button;
class ClientTheatre;
class EighthHousePage;
class EighthHouseScene;
class EighthHouseServiceList;
class Image;
class InGameHost;
struct EighthHouseAmountsMsg;
struct MarketQuoteMsg;
struct MarketReportMsg;
struct NewsItemsMsg;
struct NoticeboardListReplyMsg;
struct RoomChatMsg;
struct RoomStateMsg;
struct RoomTableMsg;

// The Eighth House over the whole screen in view 6: title, gate, the player's
// two amounts at the gate, the services and their pages. Every purchase is an
// order to the gate, one pending at a time.
class EighthHouseWindow : public WidgetContainer, public ButtonListener {
public:
    enum State : std::int32_t { kClosed = -1, kOpening = 0, kOpen = 2 };

    // The host and the scene outlive the window.
    EighthHouseWindow(InGameHost& host, EighthHouseScene& scene, std::int32_t height,
                      std::int32_t screenWidth, std::int32_t screenHeight);
    ~EighthHouseWindow() override;

    void SetSize(std::int32_t width, std::int32_t height) override;

    // The session's calls.
    void Open();
    void SetChatRoom(std::int32_t room);
    void Close();
    void Update();
    void Draw3D();
    std::int32_t ShownPageCode() const;
    void SetChatIndicator(std::int32_t count);
    void OnAmountsUpdate(const EighthHouseAmountsMsg& amounts);
    void OnNewsItems(const NewsItemsMsg& news);
    // The chat rooms' records, for the chat-room page.
    void OnChatLine(const RoomChatMsg& line);
    void OnChatRoomList(const RoomTableMsg& table);
    void OnChatRoomState(const RoomStateMsg& state);
    void OnChatRoomError(std::string_view errorText);
    // The noticeboard's records, for the noticeboard page.
    void OnNoticeboardList(const NoticeboardListReplyMsg& list);
    // The result codes of 0x30AA and 0x30AC alike.
    void OnNoticeboardStatus(std::uint32_t code);
    void OnNoticeboardChanged();
    // The market's quotes and purchase reports, for the buy-resources page.
    void OnMarketPrices(const MarketQuoteMsg& quote);
    void OnMarketTransaction(const MarketReportMsg& report);
    // The market's summary window is shown under the pointer at (x, y), on screen.
    bool SummaryHoldsPointer(std::int32_t x, std::int32_t y) const;
    // Once a tick, open or closed: the summary fades out when left alone.
    void StepSummary();
    // False when the reply is not for the gate: it is the pie menu's then.
    bool OnOrderReply(bool accepted, std::string_view reason, AgentId agent);

    // The pages' calls.
    bool OrderThroughGate(std::uint32_t order, std::uint32_t value1, std::uint32_t value2,
                          std::uint32_t value3);
    void ShowStatus(std::string_view text, bool isError);
    std::int32_t PageAreaWidth() const;
    void UpdateNoticeboardIndicator(std::int32_t newest);
    void MarkNoticeboardSeen(std::int32_t serial);
    ClientTheatre* Theatre() const;
    InGameHost& Host() const { return host_; }
    EighthHouseScene& Scene() const { return scene_; }

    void OnButtonClicked(Button* button) override;

    // The first page of a type, or null.
    EighthHousePage* FindPage(std::int32_t type) const;
    template <typename Page>
    Page* Find(std::int32_t type) const {
        return dynamic_cast<Page*>(FindPage(type));
    }

    std::int32_t GetState() const { return state_; }
    std::int32_t ShownType() const { return shownType_; }
    bool OrderPending() const { return orderPending_; }
    float FirstAmount() const { return firstAmount_; }
    float SecondAmount() const { return secondAmount_; }
    AgentId Gate() const { return gate_; }
    std::int32_t NoticeCount() const { return noticeCount_; }
    EighthHouseServiceList& GetServiceList() const { return *serviceList_; }
    Button& GetConversionButton() const { return *conversionButton_; }
    Button& GetGateNameButton() const { return *gateNameButton_; }
    Button& GetGateButton() const { return *gateButton_; }
    const AnsiText& GetSecondAmountText() const { return *secondAmountText_; }
    const std::vector<std::unique_ptr<EighthHousePage>>& Pages() const { return pages_; }

    // The fading disc's alpha this long after opening; 0 once it has faded.
    static float DiscAlpha(double seconds);

private:
    bool AddService(std::int32_t type, std::string_view title, std::string_view caption, bool needsGate);
    void ShowAmounts(float first, float second);
    void UpdateGate();
    void UpdateHighlight();
    void UpdateSelection();
    void DrawFadingDisc(float alpha);
    void GoToGate();
    void SetNoticeCount(std::int32_t count);

    InGameHost& host_;
    EighthHouseScene& scene_;
    std::int32_t windowHeight_ = 0;
    std::unique_ptr<EighthHouseServiceList> serviceList_;
    std::unique_ptr<Image> titleLeft_;
    std::unique_ptr<Image> titleRight_;
    std::unique_ptr<Button> gateButton_;
    std::unique_ptr<AnsiText> secondAmountText_;
    std::unique_ptr<Button> conversionButton_;
    std::unique_ptr<Button> gateNameButton_;
    std::vector<std::unique_ptr<EighthHousePage>> pages_;
    std::int32_t state_ = kClosed;
    std::int32_t shownType_ = -1;
    bool orderPending_ = false;
    float secondAmount_ = -1.0f;
    float firstAmount_ = -1.0f;
    AgentId gate_;
    core::Stopwatch visitStopwatch_;
    core::Stopwatch highlightStopwatch_;
    std::int32_t noticeCount_ = 0;
};

// The price of an object class: its float property 53 (54 for the alternate
// price) when above 0, else the default.
float LookUpObjectPrice(const ClientTheatre* theatre, std::int32_t classId, bool alternate, float fallback);

}  // namespace client
