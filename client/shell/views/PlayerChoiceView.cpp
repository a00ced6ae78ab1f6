/*
 * Sets up a view without a tick of its own; its traits let the client request it and make each
 * request clear the detail view's arrival notes.
 */
#include "client/shell/views/PlayerChoiceView.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{
    .type = kViewPlayerChoice, .statusDisplayMode = 5, .requestable = true, .asksAfresh = true};

}  // namespace

PlayerChoiceView::PlayerChoiceView(SessionViews& views) : SessionView(views, kTraits) {}

std::unique_ptr<SessionView> MakePlayerChoiceView(SessionViews& views) {
    return std::make_unique<PlayerChoiceView>(views);
}

}  // namespace client
