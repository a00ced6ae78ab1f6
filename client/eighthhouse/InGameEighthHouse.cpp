/*
 * Ties the Eighth House window to the in-game window interface. The scene lives as long as this
 * object, while the window exists from Create until Destroy or Drop. Calls that arrive outside
 * that span do nothing, or answer false or no page, so callers need not ask first whether a window
 * exists.
 */
#include "client/eighthhouse/InGameEighthHouse.h"

#include "client/eighthhouse/EighthHouseScene.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ingame/ScreenSize.h"
#include "client/ui/ComponentManager.h"

namespace client {

// Create dereferences the scene, so a null argument is replaced here rather than kept.
InGameEighthHouse::InGameEighthHouse(std::unique_ptr<EighthHouseScene> scene)
    : scene_(scene ? std::move(scene) : MakeDisplayScene()) {}

InGameEighthHouse::~InGameEighthHouse() = default;

void InGameEighthHouse::Create(InGameHost& host) {
    const ScreenSize screen = CurrentScreen();
    // Over the whole screen above the chat strip.
    const std::int32_t height = screen.height - ChatStripHeight(screen.height) - 4;
    // The window gets a reference to the scene, not ownership. The members' order matters: window_
    // is declared after scene_ and so is destroyed before it.
    window_ = std::make_unique<EighthHouseWindow>(host, *scene_, height, screen.width, screen.height);
    AddToRoot(*window_);
}

void InGameEighthHouse::Destroy() {
    DestroyInRoot(window_);
}

void InGameEighthHouse::Drop() {
    window_.reset();
}

// The summary is asked before the page's visibility, since a hidden page must not hide a summary
// that is still up. The right and bottom edges are outside: a width of 100 takes x from 0 to 99.
bool InGameEighthHouse::HoldsPointer() const {
    const ComponentManager* manager = GetComponentManager();
    if (!window_ || manager == nullptr) {
        return false;
    }
    // The market's summary is a window of its own and may outlast the page.
    if (window_->SummaryHoldsPointer(manager->GetMouseX(), manager->GetMouseY())) {
        return true;
    }
    if (!window_->IsVisible()) {
        return false;
    }
    const std::int32_t x = manager->GetMouseX() - window_->GetAbsoluteX();
    const std::int32_t y = manager->GetMouseY() - window_->GetAbsoluteY();
    return x >= 0 && y >= 0 && x < window_->GetWidth() && y < window_->GetHeight();
}

void InGameEighthHouse::Step() {
    if (window_) {
        window_->StepSummary();
    }
}

std::optional<std::int32_t> InGameEighthHouse::ShownPageCode() const {
    return window_ ? std::optional<std::int32_t>(window_->ShownPageCode()) : std::nullopt;
}

void InGameEighthHouse::Open() {
    if (window_) {
        window_->Open();
    }
}

void InGameEighthHouse::SetChatRoom(std::int32_t room) {
    if (window_) {
        window_->SetChatRoom(room);
    }
}

void InGameEighthHouse::Close() {
    if (window_) {
        window_->Close();
    }
}

void InGameEighthHouse::Draw3D() {
    if (window_) {
        window_->Draw3D();
    }
}

void InGameEighthHouse::Update() {
    if (window_) {
        window_->Update();
    }
}

void InGameEighthHouse::SetChatIndicator(std::int32_t count) {
    if (window_) {
        window_->SetChatIndicator(count);
    }
}

void InGameEighthHouse::OnAmountsUpdate(const EighthHouseAmountsMsg& amounts) {
    if (window_) {
        window_->OnAmountsUpdate(amounts);
    }
}

void InGameEighthHouse::OnNewsItems(const NewsItemsMsg& news) {
    if (window_) {
        window_->OnNewsItems(news);
    }
}

bool InGameEighthHouse::OnOrderReply(bool accepted, std::string_view reason, AgentId agent) {
    // Without a window the reply counts as not taken.
    return window_ && window_->OnOrderReply(accepted, reason, agent);
}

std::unique_ptr<InGameWindow> MakeInGameEighthHouse() {
    return std::make_unique<InGameEighthHouse>();
}

}  // namespace client
