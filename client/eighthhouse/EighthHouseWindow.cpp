/*
 * Runs the full-screen window and carries calls between the session, the service list and the
 * pages. The constructor tries to make a page and a list row for every service; Open, Update and
 * Close then move the state, and Update turns the list's selection into the visible page. Incoming
 * records reach their page through a lookup by type and are dropped when it is absent. The gate id
 * comes with an amounts update and is cleared by Close; it steers the gate rows, the gate buttons
 * and the orders. An amount of -1 means unknown.
 */
#include "client/eighthhouse/EighthHouseWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/eighthhouse/BuyResourcesPage.h"
#include "client/eighthhouse/ChatRoomPage.h"
#include "client/eighthhouse/ChatRoomRecords.h"
#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseRecords.h"
#include "client/eighthhouse/EighthHouseScene.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/MarketRecords.h"
#include "client/eighthhouse/NewspaperPage.h"
#include "client/eighthhouse/NoticeboardPage.h"
#include "client/eighthhouse/TransactionSummaryWindow.h"
#include "client/ingame/InGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientMessageLog.h"
#include "core/TextEdit.h"

namespace client {
namespace {

constexpr std::int32_t kUnknownAmountText = 8;
constexpr std::int32_t kSecondAmountText = 389;
constexpr std::int32_t kFirstAmountText = 390;
constexpr std::int32_t kReadyText = 405;
constexpr std::int32_t kGateText = 519;
constexpr std::int32_t kGoToGateTip = 884;
constexpr std::int32_t kNoGateText = 1309;
constexpr std::int32_t kServiceListY = 68;
constexpr double kOpeningSeconds = 3.5;
constexpr const char* kConversionTip =
    "Click on this to convert your water into crystal moss at an 8:1 ratio (also available in bank)";

// A service: its page type, its title and page caption (a language text, or
// the literal when the id is 0), and whether it needs a gate.
struct Service {
    std::int32_t type;
    std::int32_t titleId;
    const char* title;
    std::int32_t captionId;
    const char* caption;
    bool needsGate;
};

// The constructor walks this table from top to bottom, so its order is the order in which pages
// and rows are added. An entry with id 0 must carry a literal, because TextOf builds a string from
// it and a null pointer is not allowed there.
constexpr Service kServices[] = {
    {kPageBuyResources, 400, nullptr, 400, nullptr, true},
    {kPageCatalogue, 1215, nullptr, 401, nullptr, true},
    {kPageIntelligence, 437, nullptr, 438, nullptr, true},
    {kPageDistanceBearing, 448, nullptr, 449, nullptr, true},
    {kPagePerformAction, 457, nullptr, 393, nullptr, true},
    {kPageNoticeboard, 0, "Public Noticeboard", 0, "Public Noticeboard Content", false},
    {kPageNewspaper, 482, nullptr, 483, nullptr, true},
    {kPageChatRooms, 503, nullptr, 504, nullptr, false},
};

std::string TextOf(std::int32_t id, const char* literal) {
    return id != 0 ? UiText(id) : std::string(literal);
}

std::unique_ptr<Button> CaptionButton(std::int32_t x, std::int32_t y) {
    auto button = std::make_unique<Button>();
    button->SetOffset(x, y);
    button->SetCaptionColour(kEhGreen);
    button->SetPressedCaptionColour(kEhCyan);
    button->SetHoverCaptionColour(kEhWhite);
    return button;
}

// The caption has to go in first, since the width is then read back from it.
void FitCaption(Button& button, std::string_view text) {
    button.SetCaption(text);
    button.SetSize(button.GetCaptionWidth(), 12);
}

// A colour component as a byte: 255 at 1 or above, 0 at 0 or below, else rounded.
std::uint32_t ComponentByte(float value) {
    if (value >= 1.0f) {
        return 255;
    }
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0 and
    // never reaches the cast.
    if (!(value > 0.0f)) {
        return 0;
    }
    return static_cast<std::uint32_t>(value * 255.0f + 0.5f);
}

// The alpha is always full: (0, 1, 0) gives 0xFF00FF00.
std::uint32_t Colour(float red, float green, float blue) {
    return 0xFF000000u | ComponentByte(red) << 16 | ComponentByte(green) << 8 | ComponentByte(blue);
}

std::string StarAmount(std::int32_t id, float value) {
    // An exact comparison works here because -1 is stored and passed on unchanged as the mark for
    // an unknown amount; any other value is put in place of the text's star.
    if (value == -1.0f) {
        return UiText(kUnknownAmountText);
    }
    std::string text = UiText(id);
    core::ReplaceStarFloat(text, value, 2);
    return text;
}

}  // namespace

EighthHouseWindow::EighthHouseWindow(InGameHost& host, EighthHouseScene& scene, std::int32_t height,
                                     std::int32_t screenWidth, std::int32_t screenHeight)
    : host_(host),
      scene_(scene),
      windowHeight_(height),
      serviceList_(std::make_unique<EighthHouseServiceList>(screenHeight)),
      gateButton_(std::make_unique<Button>()),
      secondAmountText_(MakeLabel("", 204, 6, 0xFFC0C0C0u)),
      conversionButton_(CaptionButton(204, 27)),
      gateNameButton_(CaptionButton(204, 50)) {
    // Must come before the services are added: AddService takes the pages' height and position
    // from the list's offset. A window 768 high leaves pages of 768 - 68 = 700.
    serviceList_->SetOffset(0, kServiceListY);
    AddChild(serviceList_.get());
    for (const Service& service : kServices) {
        AddService(service.type, TextOf(service.titleId, service.title),
                   TextOf(service.captionId, service.caption), service.needsGate);
    }
    {
        // The title is cut from two strips of the texture, one below the other, and joined on
        // screen: the right part starts at x 178, where the left one ends.
        const SkinTexture title(kEighthHouseTitleTexture);
        titleLeft_ = MakePicture(title.Handle(), 0, 0, 178, 68, kEhWhite);
        titleRight_ = MakePicture(title.Handle(), 0, 70, 212, 68, kEhWhite);
        titleRight_->SetOffset(178, 0);
    }
    AddChild(titleLeft_.get());
    AddChild(titleRight_.get());
    AddChild(secondAmountText_.get());
    conversionButton_->SetToolTipText(kConversionTip);
    conversionButton_->AddListener(this);
    AddChild(conversionButton_.get());
    FitCaption(*gateNameButton_, UiText(kNoGateText));
    gateNameButton_->SetToolTipText(UiText(kGoToGateTip));
    gateNameButton_->AddListener(this);
    AddChild(gateNameButton_.get());
    {
        const SkinTexture skin(kEighthHousePageTexture);
        // The three looks are 20 by 20 cells stacked 21 pixels apart in the skin, at y 126
        // (hover), 147 (normal) and 168 (pressed). Only the normal one is dimmed.
        gateButton_->SetNormalImage(MakePicture(skin.Handle(), 152, 147, 20, 20, kEhDim));
        gateButton_->SetPressedImage(MakePicture(skin.Handle(), 152, 168, 20, 20, kEhWhite));
        gateButton_->SetHoverImage(MakePicture(skin.Handle(), 152, 126, 20, 20, kEhWhite));
    }
    gateButton_->SetSize(20, 20);
    gateButton_->SetOffset(181, 46);
    gateButton_->SetToolTipText(UiText(kGoToGateTip));
    gateButton_->AddListener(this);
    AddChild(gateButton_.get());
    SetOffset(0, 0);
    SetSize(screenWidth, height);
    SetVisible(false);
    // Needs the conversion button and the amount text to exist already. Negative amounts fill in
    // the unknown text without starting the highlight.
    ShowAmounts(-1.0f, -1.0f);
}

EighthHouseWindow::~EighthHouseWindow() = default;

// Calls the Widget version directly, so no resize handling of WidgetContainer is run.
void EighthHouseWindow::SetSize(std::int32_t width, std::int32_t height) {
    Widget::SetSize(width, height);
}

// Makes the page first and the row last, so a type without a page gets a log entry and no row that
// would lead nowhere. The page sits 4 pixels right of the list, the same gap PageAreaWidth
// subtracts. The child pointer stays good when the page moves into pages_, since only the owning
// pointer moves.
bool EighthHouseWindow::AddService(std::int32_t type, std::string_view title, std::string_view caption,
                                   bool needsGate) {
    const std::int32_t pageHeight = windowHeight_ - serviceList_->GetOffsetY();
    std::unique_ptr<EighthHousePage> page = MakeEighthHousePage(*this, pageHeight, title, caption, type);
    if (!page) {
        core::ClientMessageLog::Log(core::TheLog(), kLogEighthHouseService, static_cast<std::uint32_t>(type),
                                    "Service not created");
        return false;
    }
    page->SetSize(EighthHousePage::kPageWidth, pageHeight);
    page->SetOffset(serviceList_->GetOffsetX() + serviceList_->GetWidth() + 4, serviceList_->GetOffsetY());
    AddChild(page.get());
    pages_.push_back(std::move(page));
    return serviceList_->AddRow(title, type, needsGate);
}

// A null result passes through the cast in Find, so its callers get null both for a missing page
// and for a page of another class.
EighthHousePage* EighthHouseWindow::FindPage(std::int32_t type) const {
    for (const auto& page : pages_) {
        if (page->GetPageType() == type) {
            return page.get();
        }
    }
    return nullptr;
}

// Asked of the host on each call and possibly null, so callers test it before use.
ClientTheatre* EighthHouseWindow::Theatre() const {
    return host_.Theatre();
}

// Restarts the visit stopwatch, which times both the fading disc and the change from kOpening to
// kOpen in Update. Deselecting the rows does not hide a page by itself: the next Update sees the
// selection at -1 and hides whatever is still visible.
void EighthHouseWindow::Open() {
    SetVisible(true);
    state_ = kOpening;
    ShowStatus(UiText(kReadyText), false);
    visitStopwatch_.Restart();
    scene_.PlaceCamera();
    if (ChatRoomPage* rooms = Find<ChatRoomPage>(kPageChatRooms)) {
        rooms->SetRoom(-1);
    }
    for (const auto& page : pages_) {
        page->Reset();
    }
    serviceList_->DeselectAll();
}

// An unknown room is logged and then treated like -1, which is no room. Passing -1 itself skips
// the log.
void EighthHouseWindow::SetChatRoom(std::int32_t room) {
    if (room != -1 && !IsChatRoom(room)) {
        core::ClientMessageLog::Log(core::TheLog(), kLogEighthHouseNoRoom, static_cast<std::uint32_t>(room),
                                    "chat room %d is no room", room);
    }
    if (ChatRoomPage* rooms = Find<ChatRoomPage>(kPageChatRooms)) {
        rooms->SetRoom(IsChatRoom(room) ? room : -1);
    }
}

void EighthHouseWindow::OnChatLine(const RoomChatMsg& line) {
    if (ChatRoomPage* rooms = Find<ChatRoomPage>(kPageChatRooms)) {
        rooms->ShowChatLine(line);
    }
}

void EighthHouseWindow::OnChatRoomList(const RoomTableMsg& table) {
    if (ChatRoomPage* rooms = Find<ChatRoomPage>(kPageChatRooms)) {
        rooms->OnRoomTable(table);
    }
}

void EighthHouseWindow::OnChatRoomState(const RoomStateMsg& state) {
    if (ChatRoomPage* rooms = Find<ChatRoomPage>(kPageChatRooms)) {
        rooms->OnRoomState(state);
    }
}

void EighthHouseWindow::OnChatRoomError(std::string_view errorText) {
    if (ChatRoomPage* rooms = Find<ChatRoomPage>(kPageChatRooms)) {
        rooms->ShowError(errorText);
    }
}

void EighthHouseWindow::OnNoticeboardList(const NoticeboardListReplyMsg& list) {
    if (NoticeboardPage* board = Find<NoticeboardPage>(kPageNoticeboard)) {
        board->OnMessageList(list);
    }
}

void EighthHouseWindow::OnNoticeboardStatus(std::uint32_t code) {
    if (NoticeboardPage* board = Find<NoticeboardPage>(kPageNoticeboard)) {
        board->ShowPostResult(code);
    }
}

// The notice carries no list, so the page is told to ask for a fresh one.
void EighthHouseWindow::OnNoticeboardChanged() {
    if (NoticeboardPage* board = Find<NoticeboardPage>(kPageNoticeboard)) {
        board->RequestList();
    }
}

// Forgets the gate and the amounts, so the next visit starts as unknown until an amounts update
// arrives. shownType_ is left as it is, because Update returns early while closed; the first
// Update after reopening brings it in line with the cleared selection.
void EighthHouseWindow::Close() {
    SetVisible(false);
    state_ = kClosed;
    ShowAmounts(-1.0f, -1.0f);
    highlightStopwatch_.Stop();
    serviceList_->DeselectAll();
    gate_ = AgentId{};
    for (const auto& page : pages_) {
        page->OnWindowClosed();
    }
}

void EighthHouseWindow::Update() {
    if (state_ == kClosed) {
        return;
    }
    // Stopping the stopwatch makes this block run once per visit. If no gate has been named by
    // then, the two amount texts are blanked instead of staying at the unknown text.
    if (visitStopwatch_.IsRunning() && visitStopwatch_.Seconds() > kOpeningSeconds) {
        scene_.StopRotation();
        visitStopwatch_.Stop();
        state_ = kOpen;
        if (gate_.IsNone()) {
            FitCaption(*conversionButton_, "");
            SetFitted(*secondAmountText_, "", secondAmountText_->GetColour());
        }
    }
    // The order counts: the rows' availability is set before the selection is read, and the
    // selection is applied before the page update below, so a newly chosen page gets OnShown
    // before its first Update.
    UpdateGate();
    UpdateHighlight();
    UpdateSelection();
    if (shownType_ != -1) {
        for (const auto& page : pages_) {
            if (page->GetPageType() == shownType_) {
                page->Update();
            }
        }
    }
}

// Looks the gate up afresh on each Update, because the agent can be gone from the theatre while
// gate_ still holds its id. The rows and the name follow the lookup, not the id alone.
void EighthHouseWindow::UpdateGate() {
    ClientTheatre* theatre = Theatre();
    const bool found = !gate_.IsNone() && theatre != nullptr && theatre->FindAgent(gate_) != nullptr;
    serviceList_->EnableGateRows(found);
    std::string name = UiText(kNoGateText);
    if (found) {
        char text[64];
        // An id of 42 gives the gate text followed by "-42". A longer text is cut to fit the
        // buffer and stays terminated.
        std::snprintf(text, sizeof text, "%s-%-ld", UiText(kGateText).c_str(), static_cast<long>(gate_.id));
        name = text;
    }
    FitCaption(*gateNameButton_, name);
}

// Fades the amounts from white to their resting colours in the second after ShowAmounts starts the
// highlight. With the stopwatch stopped t stays 1, which is the resting colour: grey 1 -
// 0.18431373 = 0.8157, or byte 208, for the second amount, and green or that same grey for the
// conversion caption.
void EighthHouseWindow::UpdateHighlight() {
    float t = 1.0f;
    if (highlightStopwatch_.IsRunning()) {
        t = static_cast<float>(highlightStopwatch_.Seconds());
        if (t > 1.0f) {
            highlightStopwatch_.Stop();
        }
        // The frame that passes one second still has t above 1; without the clamp the grey would
        // drop below its resting value for that frame.
        t = std::min(t, 1.0f);
    }
    const float grey = 1.0f - 0.18431373f * t;
    secondAmountText_->SetColour(Colour(grey, grey, grey));
    const bool positive = firstAmount_ > 0.0f;
    const float target = 0.81568635f;
    const float red = 1.0f + ((positive ? 0.0f : target) - 1.0f) * t;
    const float green = 1.0f + ((positive ? 1.0f : target) - 1.0f) * t;
    // Blue takes the red value, since both run to the same target.
    const std::uint32_t caption = Colour(red, green, red);
    conversionButton_->SetCaptionColour(caption);
    conversionButton_->SetEnabled(positive);
}

// Hides the old page and shows the new one in a single pass over pages_, so a new page that stands
// earlier in the list gets OnShown before the old one gets OnHidden. ShownType still returns the
// old type during these calls, as it is changed only after the loop.
void EighthHouseWindow::UpdateSelection() {
    const std::int32_t selected = serviceList_->SelectedType();
    if (selected != shownType_) {
        for (const auto& page : pages_) {
            if (selected != -1 && page->GetPageType() == selected) {
                page->OnShown();
                page->SetVisible(true);
            } else if (page->IsVisible()) {
                page->OnHidden();
                page->SetVisible(false);
            }
        }
        shownType_ = selected;
    }
}

// Known amounts restart the highlight even when they are unchanged. The label keeps its current
// colour here, because UpdateHighlight sets it.
void EighthHouseWindow::ShowAmounts(float first, float second) {
    if (first >= 0.0f && second >= 0.0f) {
        highlightStopwatch_.Restart();
    }
    FitCaption(*conversionButton_, StarAmount(kFirstAmountText, first));
    SetFitted(*secondAmountText_, StarAmount(kSecondAmountText, second), secondAmountText_->GetColour());
    secondAmount_ = second;
    firstAmount_ = first;
}

void EighthHouseWindow::OnAmountsUpdate(const EighthHouseAmountsMsg& amounts) {
    if (amounts.NamesGate()) {
        // An update that names no gate keeps the one already known.
        gate_ = amounts.gate;
    }
    // Has to be compared before ShowAmounts overwrites the stored values. The pages receive the
    // second amount first, and FirstAmount and SecondAmount still give the old values during the
    // call.
    if (amounts.first != firstAmount_ || amounts.second != secondAmount_) {
        for (const auto& page : pages_) {
            page->OnAmountsChanged(amounts.second, amounts.first);
        }
    }
    ShowAmounts(amounts.first, amounts.second);
    if (NewspaperPage* paper = Find<NewspaperPage>(kPageNewspaper)) {
        // The count is unsigned in the record; capping it at 0x7FFFFFFF keeps a value such as
        // 0xFFFFFFFF from turning negative in the cast.
        paper->SetNewItemCount(
            static_cast<std::int32_t>(std::min<std::uint32_t>(amounts.newItems, 0x7FFFFFFF)));
    }
}

void EighthHouseWindow::OnNewsItems(const NewsItemsMsg& news) {
    if (!news.shown) {
        return;
    }
    if (NewspaperPage* paper = Find<NewspaperPage>(kPageNewspaper)) {
        // Clearing comes first so that headlines of the former section do not mix with the new
        // ones.
        paper->ClearHeadlines();
        paper->ShowSection(static_cast<std::int32_t>(news.section));
        for (const NewsItemRecord& item : news.items) {
            paper->AddHeadline(item);
        }
    }
}

void EighthHouseWindow::OnMarketPrices(const MarketQuoteMsg& quote) {
    if (BuyResourcesPage* market = Find<BuyResourcesPage>(kPageBuyResources)) {
        market->OnPrices(quote.resource, quote.value1, quote.price, quote.tons, quote.value4, quote.value5,
                         quote.extra1, quote.extra2);
    }
}

void EighthHouseWindow::OnMarketTransaction(const MarketReportMsg& report) {
    if (BuyResourcesPage* market = Find<BuyResourcesPage>(kPageBuyResources)) {
        market->OnTransaction(report.resource, report.unused, report.tons, report.price);
    }
}

void EighthHouseWindow::StepSummary() {
    if (const BuyResourcesPage* market = Find<BuyResourcesPage>(kPageBuyResources)) {
        market->GetSummaryWindow().Step();
    }
}

bool EighthHouseWindow::SummaryHoldsPointer(std::int32_t x, std::int32_t y) const {
    const BuyResourcesPage* market = Find<BuyResourcesPage>(kPageBuyResources);
    if (market == nullptr || !market->GetSummaryWindow().IsVisible()) {
        return false;
    }
    const TransactionSummaryWindow& summary = market->GetSummaryWindow();
    // Turns the screen point into one relative to the summary. The far edges are outside: a width
    // of 100 covers 0 to 99.
    x -= summary.GetAbsoluteX();
    y -= summary.GetAbsoluteY();
    return x >= 0 && y >= 0 && x < summary.GetWidth() && y < summary.GetHeight();
}

std::int32_t EighthHouseWindow::ShownPageCode() const {
    struct Row {
        std::int32_t type;
        std::int32_t page;
    };
    using namespace helppage;
    // The noticeboard has no page of its own: it is the house's front page.
    static constexpr Row kPages[] = {
        {kPageBuyResources, kBuyResources}, {kPageCatalogue, kCatalogue},
        {kPageIntelligence, kIntelligence}, {kPageDistanceBearing, kDistanceAndBearing},
        {kPageNewspaper, kNewspaper},       {kPagePerformAction, kPerformAction},
        {kPageChatRooms, kChatRooms},
    };
    // Reads the list, not shownType_, so a fresh selection counts even before the next Update
    // shows its page. With no row selected the loop finds nothing and the front page is returned.
    const std::int32_t type = serviceList_->SelectedType();
    for (const Row& row : kPages) {
        if (row.type == type) {
            return row.page;
        }
    }
    return kEighthHouse;
}

void EighthHouseWindow::SetChatIndicator(std::int32_t count) {
    serviceList_->SetChatCount(count);
}

// Every page gets the text, so it is still there when the player switches services.
void EighthHouseWindow::ShowStatus(std::string_view text, bool isError) {
    for (const auto& page : pages_) {
        page->SetStatus(text, isError);
    }
}

std::int32_t EighthHouseWindow::PageAreaWidth() const {
    return GetWidth() - serviceList_->GetOffsetX() - serviceList_->GetWidth() - 4;
}

void EighthHouseWindow::SetNoticeCount(std::int32_t count) {
    noticeCount_ = count;
    serviceList_->SetNoticeCount(count);
}

// Counts the messages newer than the last serial seen: newest 12 with 9 seen gives 3, while newest
// 9 with 12 seen gives 0 instead of wrapping round. With the noticeboard selected, the newest
// serial is stored as seen at once. Without a database the count stays as it was.
void EighthHouseWindow::UpdateNoticeboardIndicator(std::int32_t newest) {
    ClientTheatre* theatre = Theatre();
    ClientDatabase* database = theatre != nullptr ? theatre->Database() : nullptr;
    if (database == nullptr) {
        return;
    }
    if (serviceList_->SelectedType() == kPageNoticeboard) {
        database->SetLastNoticeboardSerial(newest);
        SetNoticeCount(0);
        return;
    }
    const auto newestSerial = static_cast<std::uint32_t>(newest);
    const auto seen = static_cast<std::uint32_t>(database->LastNoticeboardSerial());
    SetNoticeCount(newestSerial > seen ? static_cast<std::int32_t>(newestSerial - seen) : 0);
}

// The count is cleared even without a database, but then the serial is not stored.
void EighthHouseWindow::MarkNoticeboardSeen(std::int32_t serial) {
    ClientTheatre* theatre = Theatre();
    if (ClientDatabase* database = theatre != nullptr ? theatre->Database() : nullptr) {
        database->SetLastNoticeboardSerial(serial);
    }
    SetNoticeCount(0);
}

void EighthHouseWindow::OnButtonClicked(Button* button) {
    if (button == gateButton_.get() || button == gateNameButton_.get()) {
        GoToGate();
    } else if (button == conversionButton_.get() && firstAmount_ > 0.0f) {
        OrderThroughGate(kOrderConvertWater, 0, 0, 0);
    }
}

// Without a gate that can be found in the theatre, the click leads to the empire view instead.
void EighthHouseWindow::GoToGate() {
    ClientTheatre* theatre = Theatre();
    if (!gate_.IsNone() && theatre != nullptr && theatre->FindAgent(gate_) != nullptr) {
        host_.GoToObject(gate_, true);
    } else {
        host_.RequestViewChange(kViewEmpire, -1);
    }
}

}  // namespace client
