/*
 * Hosts two windows of the running game, the score delta window and the advanced status bar. Both
 * are created hidden, put into the root and then given their stored settings. The score window is
 * opened by Show and redone by Step while visible. The status bar appears when the status page
 * asks for its panels and is hidden when another view comes up. Saving works only while the window
 * exists, so it has to come before Destroy or Drop.
 */
#include "client/windows/views/InGameScoreWindows.h"

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ingame/ScreenSize.h"
#include "client/ui/HelpPageIds.h"
#include "client/windows/views/ScoreDeltaWindow.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

constexpr std::int32_t kMinimumSplit = 130;
constexpr std::int32_t kRightPart = 130;
constexpr std::int32_t kHeight = 184;

std::int32_t AvailableHeight(const ScreenSize& screen) {
    // The height left above the chat strip, less a gap of 4 pixels: a screen of 768 with a strip
    // of 100 leaves 664.
    return screen.height - ChatStripHeight(screen.height) - 4;
}

}  // namespace

InGameScoreDelta::InGameScoreDelta() = default;

InGameScoreDelta::~InGameScoreDelta() = default;

void InGameScoreDelta::Create(InGameHost& host) {
    window_ = std::make_unique<ScoreDeltaWindow>(core::TheSettings());
    window_->Place(kMinimumSplit, kRightPart, kHeight);
    window_->SetVisible(false);
    AddToRoot(*window_);
    const PlayerAccount account = host.Account();
    window_->LoadForPlayer(account.customer, account.player, account.server);
}

void InGameScoreDelta::Save() {
    if (window_) {
        window_->SaveSettings();
    }
}

void InGameScoreDelta::Destroy() {
    DestroyInRoot(window_);
}

void InGameScoreDelta::Drop() {
    window_.reset();
}

bool InGameScoreDelta::HoldsPointer() const {
    return client::HoldsPointer(window_.get());
}

std::optional<std::int32_t> InGameScoreDelta::ContextHelpPage() const {
    return IsShown() ? std::optional<std::int32_t>(helppage::kScoreDeltaWindow) : std::nullopt;
}

void InGameScoreDelta::Step() {
    // A hidden window is not refreshed, which is why Show does it once itself.
    if (window_ && window_->IsVisible()) {
        window_->Refresh();
    }
}

void InGameScoreDelta::Update(std::span<const std::uint8_t> block) {
    // Score blocks are passed on even while the window is hidden, so the figures do not depend on
    // when it is opened.
    if (window_) {
        window_->Update(true, block);
    }
}

void InGameScoreDelta::Show() {
    if (window_) {
        window_->SetVisible(true);
        window_->Refresh();
        window_->BringToFront();
    }
}

bool InGameScoreDelta::IsShown() const {
    return window_ && window_->IsVisible();
}

InGameStatusBar::InGameStatusBar() = default;

InGameStatusBar::~InGameStatusBar() = default;

void InGameStatusBar::Create(InGameHost&) {
    const ScreenSize screen = CurrentScreen();
    bar_ = std::make_unique<AdvancedStatusBar>(screen.width, AvailableHeight(screen));
    bar_->SetVisible(false);
    visible_ = false;
    AddToRoot(*bar_);
    bar_->LoadSettings();
}

void InGameStatusBar::Save() {
    if (bar_) {
        bar_->SaveSettings();
    }
}

void InGameStatusBar::Destroy() {
    DestroyInRoot(bar_);
    visible_ = false;
}

void InGameStatusBar::Drop() {
    bar_.reset();
    visible_ = false;
}

void InGameStatusBar::OnViewChanged(ViewType view, ViewWindows) {
    // This only hides the bar; entering the status view does not show it, as OnStatusPage does
    // that.
    if (view != kViewStatus) {
        SetVisible(false);
    }
}

bool InGameStatusBar::OnStatusPage(StatusPagePanels& page) {
    // The page's size is stored before the rectangles are asked for, because GetButtonRect lays
    // them out from it when there is no bar.
    SetScreen(page.screenWidth, page.availableHeight);
    SetVisible(true);
    for (std::size_t i = 0; i < page.panels.size(); ++i) {
        const AdvancedStatusBar::Rect rect = GetButtonRect(static_cast<std::int32_t>(i));
        page.panels[i] = {rect.left, rect.top, rect.right, rect.bottom};
    }
    return true;
}

void InGameStatusBar::SetVisible(bool visible) {
    // The wish is kept even without a bar, so visible_ can be true while nothing is drawn.
    visible_ = visible;
    if (bar_) {
        bar_->SetVisible(visible);
    }
}

AdvancedStatusBar::Rect InGameStatusBar::GetButtonRect(std::int32_t index) const {
    // A living bar knows its own layout and is asked first. Without one the rectangle is computed
    // from the size the status page last gave, and failing that from the current screen, measured
    // as in Create.
    if (bar_) {
        return bar_->GetButtonRect(index);
    }
    if (screenWidth_ > 0) {
        return AdvancedStatusBar::LaidOutRect(index, screenWidth_, availableHeight_);
    }
    const ScreenSize screen = CurrentScreen();
    return AdvancedStatusBar::LaidOutRect(index, screen.width, AvailableHeight(screen));
}

void InGameStatusBar::SetScreen(std::int32_t width, std::int32_t availableHeight) {
    screenWidth_ = width;
    availableHeight_ = availableHeight;
}

std::unique_ptr<InGameWindow> MakeInGameScoreDelta() {
    return std::make_unique<InGameScoreDelta>();
}

std::unique_ptr<InGameWindow> MakeInGameStatusBar() {
    return std::make_unique<InGameStatusBar>();
}

}  // namespace client
