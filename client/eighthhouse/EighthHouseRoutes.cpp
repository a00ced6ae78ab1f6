// The Eighth House's rows of the run state's record table: what reaches the window.
#include "client/eighthhouse/EighthHouseRoutes.h"
#include "client/ingame/InGameHost.h"

#include "client/eighthhouse/ChatRoomRecords.h"
#include "client/eighthhouse/EighthHouseRecords.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/eighthhouse/MarketRecords.h"
#include "client/eighthhouse/NoticeboardRecords.h"
#include "client/ingame/InGameWindowList.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::RecordOutcome;
using core::SizeRule;
using Host = EighthHouseRecordHost;

// Looks the house up again for every record, so no pointer is kept that could outlive it. The
// result is null when the list has no such entry.
InGameEighthHouse* House(Host& host) {
    return host.Windows().Find<InGameEighthHouse>();
}

// Either step can come up empty: the house may be missing, or it may be there without a window.
// Callers need only one null test for both.
EighthHouseWindow* HouseWindow(Host& host) {
    InGameEighthHouse* house = House(host);
    return house != nullptr ? house->Window() : nullptr;
}

// Amounts and news go to the house itself and not to its window, so they are passed on even while
// there is no window. The record counts as handled in any case.
RecordOutcome OnAmounts(Host& host, const EighthHouseAmountsMsg& amounts) {
    if (InGameEighthHouse* house = House(host)) {
        house->OnAmountsUpdate(amounts);
    }
    return RecordOutcome::Handled;
}

RecordOutcome OnNewsItems(Host& host, const NewsItemsMsg& news) {
    if (InGameEighthHouse* house = House(host)) {
        house->OnNewsItems(news);
    }
    return RecordOutcome::Handled;
}

// Serves both the normal and the wide chat record. A line without a terminator is logged with its
// sender but still passed on; the log entry is written whether or not a window exists.
RecordOutcome OnRoomChat(Host& host, const RoomChatMsg& line) {
    if (line.unterminated) {
        // Shown as far as its field reaches.
        core::ClientMessageLog::Log(core::TheLog(), core::kLogBadRecordField, line.sender,
                                    "room chat without terminator");
    }
    if (EighthHouseWindow* window = HouseWindow(host)) {
        window->OnChatLine(line);
    }
    return RecordOutcome::Handled;
}

// With no window the table is dropped, not stored for later; the same holds for the other handlers
// that go through HouseWindow.
RecordOutcome OnRoomTable(Host& host, const RoomTableMsg& table) {
    if (EighthHouseWindow* window = HouseWindow(host)) {
        window->OnChatRoomList(table);
    }
    return RecordOutcome::Handled;
}

RecordOutcome OnRoomState(Host& host, const RoomStateMsg& state) {
    if (EighthHouseWindow* window = HouseWindow(host)) {
        window->OnChatRoomState(state);
    }
    return RecordOutcome::Handled;
}

RecordOutcome OnRoomError(Host& host, const RoomErrorMsg& error) {
    if (EighthHouseWindow* window = HouseWindow(host)) {
        // The window gets readable text, not the number, so the code is looked up through the core
        // face first, and only when there is a window to show it.
        window->OnChatRoomError(host.Core().ServerErrorText(static_cast<std::int32_t>(error.code)));
    }
    return RecordOutcome::Handled;
}

// A list that was cut short is still delivered with the posts that were read. The size is cast
// because the log format's %u expects an unsigned int, which size_t need not be.
RecordOutcome OnNoticeboardList(Host& host, const NoticeboardListReplyMsg& list) {
    if (list.cut) {
        // Shown up to the bad post.
        core::ClientMessageLog::Log(core::TheLog(), core::kLogBadRecordField, NoticeboardListReplyMsg::kType,
                                    "noticeboard list cut after %u posts",
                                    static_cast<unsigned>(list.posts.size()));
    }
    if (EighthHouseWindow* window = HouseWindow(host)) {
        window->OnNoticeboardList(list);
    }
    return RecordOutcome::Handled;
}

// Used for two record types, the general result and the reply to a post; the window sees only the
// code and cannot tell which of them arrived.
RecordOutcome OnNoticeboardResult(Host& host, const NoticeboardResultMsg& result) {
    if (EighthHouseWindow* window = HouseWindow(host)) {
        window->OnNoticeboardStatus(result.code);
    }
    return RecordOutcome::Handled;
}

// Only the arrival of this record matters; none of its fields is passed on.
RecordOutcome OnNoticeboardChanged(Host& host, const NoticeboardChangedMsg& /*changed*/) {
    if (EighthHouseWindow* window = HouseWindow(host)) {
        window->OnNoticeboardChanged();
    }
    return RecordOutcome::Handled;
}

RecordOutcome OnMarketQuote(Host& host, const MarketQuoteMsg& quote) {
    if (EighthHouseWindow* window = HouseWindow(host)) {
        window->OnMarketPrices(quote);
    }
    return RecordOutcome::Handled;
}

// Quotes and reports reach the window through separate calls, so a report does not by itself
// change the prices passed by OnMarketQuote.
RecordOutcome OnMarketReport(Host& host, const MarketReportMsg& report) {
    if (EighthHouseWindow* window = HouseWindow(host)) {
        window->OnMarketTransaction(report);
    }
    return RecordOutcome::Handled;
}

// The handler is a template argument, not a run-time value, so each pairing of record and handler
// gets its own plain function and the table can be built at compile time.
template <typename Record, RecordOutcome (*Handle)(Host&, const Record&)>
constexpr EighthHouseRoute Row(std::uint16_t type, SizeRule size) {
    return {type, size, &core::DecodedRecord<Host, Record, Handle>};
}

// The short form takes type and minimum size from the record itself. It suits records with a
// single type; the long form is needed where one struct arrives under two types.
template <typename Record, RecordOutcome (*Handle)(Host&, const Record&)>
constexpr EighthHouseRoute Row() {
    return Row<Record, Handle>(Record::kType, SizeRule::AtLeast(Record::kMinLength));
}

// The size rules are lower limits, so a longer record is accepted as well. The news row, for
// example, takes type 0x3045 from 21 bytes up, and the item count is then checked by
// NewsItemsMsg::Read. Chat lines and noticeboard results appear twice, each time under another
// type with the same handler.
constexpr EighthHouseRoute kRoutes[] = {
    Row<EighthHouseAmountsMsg, &OnAmounts>(EighthHouseAmountsMsg::kType,
                                           SizeRule::AtLeast(EighthHouseAmountsMsg::kLength)),
    Row<NewsItemsMsg, &OnNewsItems>(),
    Row<RoomChatMsg, &OnRoomChat>(RoomChatMsg::kType, SizeRule::AtLeast(RoomChatMsg::kLength)),
    Row<RoomChatMsg, &OnRoomChat>(RoomChatMsg::kWideType, SizeRule::AtLeast(RoomChatMsg::kWideLength)),
    Row<RoomTableMsg, &OnRoomTable>(),
    Row<RoomStateMsg, &OnRoomState>(),
    Row<RoomErrorMsg, &OnRoomError>(),
    Row<NoticeboardListReplyMsg, &OnNoticeboardList>(),
    Row<NoticeboardResultMsg, &OnNoticeboardResult>(),
    Row<NoticeboardResultMsg, &OnNoticeboardResult>(NoticeboardResultMsg::kPostReplyType,
                                                    SizeRule::AtLeast(NoticeboardResultMsg::kMinLength)),
    Row<NoticeboardChangedMsg, &OnNoticeboardChanged>(),
    Row<MarketQuoteMsg, &OnMarketQuote>(),
    Row<MarketReportMsg, &OnMarketReport>(),
};

}  // namespace

// The span points at a constant with static lifetime, so it can be kept for as long as the program
// runs.
std::span<const EighthHouseRoute> EighthHouseRoutes() {
    return kRoutes;
}

}  // namespace client
