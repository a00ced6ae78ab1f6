// The run state's part of the Eighth House's records: what reaches the window.
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/views/SessionViews.h"
#include "core/ClientMessageLog.h"

namespace client {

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
