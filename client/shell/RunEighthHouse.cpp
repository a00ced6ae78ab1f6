// The run state's part of the Eighth House's records: what reaches the window.
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/ShellSeams.h"
#include "client/shell/views/SessionViews.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

// Null if no Eighth House is open or if it has no window yet. Callers must test the result, and
// they let the record go when there is nothing to show it in.
EighthHouseWindow* HouseWindow(GameSession& session) {
    InGameEighthHouse* house = session.Windows().Find<InGameEighthHouse>();
    return house != nullptr ? house->Window() : nullptr;
}

}  // namespace

// Goes to the in-game house itself, not through its window, so it is delivered even while Window()
// is null. Without a house the amounts are dropped, yet the record counts as handled.
bool RunState::OnEighthHouseAmounts(const EighthHouseAmountsMsg& amounts) {
    if (InGameEighthHouse* house = Session().Windows().Find<InGameEighthHouse>()) {
        house->OnAmountsUpdate(amounts);
    }
    return true;
}

bool RunState::OnNewsItems(const NewsItemsMsg& news) {
    if (InGameEighthHouse* house = Session().Windows().Find<InGameEighthHouse>()) {
        house->OnNewsItems(news);
    }
    return true;
}

// A missing terminator is logged but doesn't stop the line from being shown. The log entry is
// filed under the sender, not the record type.
bool RunState::OnRoomChat(const RoomChatMsg& line) {
    if (line.unterminated) {
        // Shown as far as its field reaches.
        core::ClientMessageLog::Log(core::TheLog(), kLogBadRunField, line.sender,
                                    "room chat without terminator");
    }
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        window->OnChatLine(line);
    }
    return true;
}

bool RunState::OnRoomTable(const RoomTableMsg& table) {
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        window->OnChatRoomList(table);
    }
    return true;
}

bool RunState::OnRoomState(const RoomStateMsg& state) {
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        window->OnChatRoomState(state);
    }
    return true;
}

bool RunState::OnRoomError(const RoomErrorMsg& error) {
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        // ErrorText may give null for a code, so an empty string is passed instead.
        const char* text = GameSession::ErrorText(static_cast<std::int32_t>(error.code));
        window->OnChatRoomError(text != nullptr ? text : "");
    }
    return true;
}

// A cut list is still delivered. If the fourth post was bad, the log says "cut after 3 posts" and
// the window gets those three.
bool RunState::OnNoticeboardList(const NoticeboardListReplyMsg& list) {
    if (list.cut) {
        // Shown up to the bad post.
        core::ClientMessageLog::Log(core::TheLog(), kLogBadRunField, NoticeboardListReplyMsg::kType,
                                    "noticeboard list cut after %u posts",
                                    static_cast<unsigned>(list.posts.size()));
    }
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        window->OnNoticeboardList(list);
    }
    return true;
}

bool RunState::OnMarketQuote(const MarketQuoteMsg& quote) {
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        window->OnMarketPrices(quote);
    }
    return true;
}

// The window gets the raw code, whereas OnRoomError turns its code into text first.
bool RunState::OnNoticeboardResult(const NoticeboardResultMsg& result) {
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        window->OnNoticeboardStatus(result.code);
    }
    return true;
}

// Tells the window only that something changed; none of the record's fields are passed on.
bool RunState::OnNoticeboardChanged(const NoticeboardChangedMsg& /*changed*/) {
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        window->OnNoticeboardChanged();
    }
    return true;
}

bool RunState::OnMarketReport(const MarketReportMsg& report) {
    if (EighthHouseWindow* window = HouseWindow(Session())) {
        window->OnMarketTransaction(report);
    }
    return true;
}

// What the Eighth House asks of the session beside the records.
void GameSession::PlaySfx(std::int32_t id) {
    // Without audio the request is silently ignored.
    if (AudioSeam* audio = Audio()) {
        audio->PlaySfx(id, AudioSeam::kDefaultLevel, AudioSeam::kDefaultLevel);
    }
}

bool GameSession::WideLanguage() const {
    return ProcessValues().wideLanguage;
}

std::string GameSession::RangeBandText(float value) const {
    const char* text = RangeText(value);
    // Building a std::string from a null pointer is undefined, so a value with no text becomes an
    // empty string. SizeBandText does the same.
    return text != nullptr ? text : "";
}

std::string GameSession::SizeBandText(float value) const {
    const char* text = SizeText(value);
    return text != nullptr ? text : "";
}

// Sends a bare header, as the request has no body. The result is whatever SendToServer answers.
bool GameSession::RequestWaitingCount() {
    return SendToServer(HeaderOnlyRecord(kWaitingCountRequestType));
}

}  // namespace client
