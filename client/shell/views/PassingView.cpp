/*
 * Moves the session on to the status page: each tick asks for it unless a change is already
 * pending, so a request that could not be sent is tried again.
 */
#include "client/shell/views/PassingView.h"

#include "client/shell/views/SessionViews.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{.type = kViewPassing};

}  // namespace

PassingView::PassingView(SessionViews& views) : SessionView(views, kTraits) {}

void PassingView::Tick(const ViewTick&) {
    if (!Views().ChangePending()) {
        Views().RequestViewChange(kViewStatus, 0);
    }
}

std::unique_ptr<SessionView> MakePassingView(SessionViews& views) {
    return std::make_unique<PassingView>(views);
}

}  // namespace client
