// The run state's part of the Eighth House's records: what reaches the window.
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/views/SessionViews.h"
#include "core/ClientMessageLog.h"

namespace client {

bool RunState::OnOrderAccepted(const OrderAcceptedMsg& reply) {
    return OfferOrderReply(OrderAcceptedMsg::kType, true, std::string(), reply.agent);
}

bool RunState::OnOrderRefused(const OrderRefusedMsg& reply) {
    return OfferOrderReply(OrderRefusedMsg::kType, false, GameSession::ErrorText(reply.code), reply.agent);
}

bool RunState::OfferOrderReply(std::uint16_t type, bool accepted, const std::string& reason, AgentId agent) {
    GameSession& session = Session();
    if (session.Views().Current() == kViewEighthHouse) {
        InGameEighthHouse* house = session.Windows().Find<InGameEighthHouse>();
        if (house != nullptr && house->OnOrderReply(accepted, reason, agent)) {
            return true;
        }
    }
    // The pie menu's reply; it is logged until the pie menu takes it.
    core::ClientMessageLog::Log(core::TheLog(), kLogWorldRecordUnserved, type, "0x%04x not served yet", type);
    return true;
}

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

}  // namespace client
