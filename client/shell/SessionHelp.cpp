/*
 * Builds, shows and tears down the help manager and the windows fed from it, and answers their
 * questions about the session. The manager has to be created first, because the help window, the
 * tip window and the tutorial are handed a plain pointer to it, and it is released last. EnterRun
 * decides what should open, StartPending opens it once, and LeaveRun cancels what still waits,
 * drops the tutorial and hides the other two windows. Class data reaches the manager through a
 * single view object, which AttachClassTable points at the table in use.
 */
#include "client/shell/SessionHelp.h"

#include "client/ingame/RootWindows.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/ui/BubbleHelp.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/InteractiveTutorial.h"
#include "client/world/MalClassTable.h"
#include "core/ClientConfig.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

// An empty folder leaves the path relative to the working folder; otherwise "data" and "Help" give
// "data\Help".
std::string Joined(const std::string& folder, const char* path) {
    return folder.empty() ? std::string(path) : folder + "\\" + path;
}

// A window opened at the player's asking comes up over the others.
void BringToFront(Widget* window) {
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->BringToFront(window);
    }
}

}  // namespace

SessionHelp::SessionHelp(std::string folder) : folder_(std::move(folder)) {}

SessionHelp::~SessionHelp() {
    Destroy();
}

// A class table may have been set before the manager existed, so it is attached again here;
// without that the new manager would have none.
bool SessionHelp::CreateHelpManager() {
    help_ = std::make_unique<HelpManager>(folder_, this);
    AttachClassTable();
    return true;
}

bool SessionHelp::CreateHelpWindow() {
    helpWindow_ = std::make_unique<HelpWindow>(help_.get(), this, &meshHost_);
    helpWindow_->LoadPlacement();
    AddToRoot(*helpWindow_);
    return true;
}

// Centres a 240 by 300 window: on a 1024 by 768 screen its offset is (392, 234). It stays hidden
// until ShowTipOfTheDay has given it a tip.
bool SessionHelp::CreateTipOfTheDay(std::int32_t screenWidth, std::int32_t screenHeight) {
    tipWindow_ = std::make_unique<TipOfTheDayWindow>(help_.get(), this, &meshHost_);
    tipWindow_->SetSize(240, 300);
    tipWindow_->SetOffset((screenWidth - 240) / 2, (screenHeight - 300) / 2);
    tipWindow_->SetVisible(false);
    AddToRoot(*tipWindow_);
    return true;
}

void SessionHelp::CreateBubbleHelp() {
    bubble_ = std::make_unique<BubbleHelp>();
}

// The tutorial leaves the root before it is freed, so the root is not left holding a dead window.
void SessionHelp::DestroyTutorial() {
    RemoveFromRoot(tutorial_.get());
    tutorial_.reset();
}

// The placement is saved while the help window still exists. The windows then go before the bubble
// and the manager whose pointers they were given. The members are reset as they go, so the
// destructor can run this again after an explicit call.
void SessionHelp::Destroy() {
    SavePlacement();
    if (helpWindow_) {
        RemoveFromRoot(helpWindow_.get());
        helpWindow_.reset();
    }
    RemoveFromRoot(tipWindow_.get());
    tipWindow_.reset();
    DestroyTutorial();
    if (bubble_) {
        bubble_->Destroy();
        bubble_.reset();
    }
    help_.reset();
}

void SessionHelp::SavePlacement() {
    if (helpWindow_) {
        helpWindow_->SavePlacement();
    }
}

// Without a page the help window is only raised, and neither shown nor turned to another page.
void SessionHelp::ShowContextHelp(std::optional<std::int32_t> page) {
    if (!helpWindow_) {
        return;
    }
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->BringToFront(helpWindow_.get());
    }
    if (!help_ || !page) {
        return;
    }
    helpWindow_->Show(true);
    helpWindow_->ShowHelp(*page);
}

// Needs both the bubble and the manager, since the tip's text comes from the manager; lacking
// either, nothing is shown.
void SessionHelp::ShowItemTip(std::int32_t x, std::int32_t y, std::int32_t classId) {
    if (bubble_ && help_) {
        bubble_->ShowAnsi(x, y, help_->GetItemTip(classId) + " (Press F1 for more)");
    }
}

void SessionHelp::ShowHelpPage(std::int32_t id) {
    if (!helpWindow_) {
        return;
    }
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->BringToFront(helpWindow_.get());
    }
    if (help_) {
        helpWindow_->Show(true);
        helpWindow_->ShowHelp(id);
    }
}

// Prepares the help for a game but opens nothing: the two pending flags carry the decision to
// StartPending. The bubble and the manager should exist by now, as the tutorial receives whatever
// their pointers hold at this moment.
void SessionHelp::EnterRun() {
    if (!tutorial_) {
        tutorial_ = std::make_unique<InteractiveTutorial>(
            Joined(folder_, InteractiveTutorial::kFileFolder),
            Joined(folder_, InteractiveTutorial::kPictureFolder), bubble_.get(), help_.get());
        if (tutorial_->IsReady()) {
            AddToRoot(*tutorial_);
        } else {
            tutorial_.reset();  // without pages the help window offers no tutorial
        }
    }
    // With no settings store both the tip and the tutorial count as wanted. The client
    // configuration can still hold back the tip, but has no say over the tutorial.
    const core::SettingsStore* settings = core::TheSettings();
    const bool wanted =
        settings == nullptr || settings->ReadLong(core::setting::kShowTipOfTheDay, 0, 1, 1) == 1;
    const core::ClientConfig* config = core::TheClientConfig();
    const bool inhibited = config != nullptr && config->GetBool(core::ClientConfig::kInhibitTipOfTheDay);
    tipPending_ = wanted && !inhibited;
    tutorialPending_ =
        tutorial_ != nullptr &&
        (settings == nullptr || settings->ReadLong(core::setting::kInteractiveTutorialEnable, 0, 1, 1) == 1);
}

// Each flag is cleared before its window opens, so calling this every tick shows the tip and the
// tutorial once per EnterRun.
void SessionHelp::StartPending() {
    if (tipPending_) {
        tipPending_ = false;
        ShowTipOfTheDay();
    }
    if (tutorialPending_) {
        tutorialPending_ = false;
        if (tutorial_) {
            // Sets size and place as well as starting the tutorial, so it opens in its usual
            // corner.
            ResetTutorialWindow();
            // Shown again, its tutorial button follows the tutorial.
            if (helpWindow_ && helpWindow_->IsVisible()) {
                helpWindow_->Show(true);
            }
        }
    }
}

void SessionHelp::RunTick() {
    if (tutorial_ && tutorial_->IsVisible()) {
        tutorial_->UpdateHoverHelp();
    }
}

void SessionHelp::HideBubble() {
    if (bubble_) {
        bubble_->Hide();
    }
}

void SessionHelp::SaveRun() {
    // The tutorial starts by itself in the player's first game only.
    if (core::SettingsStore* settings = core::TheSettings()) {
        settings->WriteLong(core::setting::kInteractiveTutorialEnable, 0);
    }
}

// Clearing the flags keeps a tip or tutorial that was never opened from appearing after the game.
// The tutorial is destroyed, so the next EnterRun builds a new one, while the other windows are
// only hidden and kept.
void SessionHelp::LeaveRun() {
    tipPending_ = false;
    tutorialPending_ = false;
    DestroyTutorial();
    // The day's tip and the help belong to the game: they do not stay over
    // the panel that tells why it ended, nor over the log-on screen.
    if (tipWindow_) {
        tipWindow_->SetVisible(false);
    }
    if (helpWindow_) {
        helpWindow_->SetVisible(false);
    }
}

// The order matters: the tip is raised last and so ends up above the help window.
void SessionHelp::RaiseWindows() {
    ComponentManager* desktop = GetComponentManager();
    if (desktop == nullptr) {
        return;
    }
    if (helpWindow_) {
        desktop->BringToFront(helpWindow_.get());
    }
    if (tipWindow_) {
        desktop->BringToFront(tipWindow_.get());
    }
}

bool SessionHelp::PointerInside() const {
    return client::HoldsPointer(helpWindow_.get()) || client::HoldsPointer(tipWindow_.get()) ||
           client::HoldsPointer(tutorial_.get());
}

// An empty optional means there is no manager to ask, whereas GetHelpText answers the same case
// with an empty string.
std::optional<std::string> SessionHelp::HelpText(std::int32_t id) const {
    if (!help_) {
        return std::nullopt;
    }
    return help_->GetHelpText(id);
}

bool SessionHelp::KnowsPage(std::int32_t id) const {
    return help_ && help_->HasEntry(id);
}

bool SessionHelp::Reload() {
    return help_ && help_->Reload();
}

void SessionHelp::ShowTipOfTheDay() {
    if (tipWindow_) {
        tipWindow_->ShowNextTip();
        tipWindow_->SetVisible(true);
        BringToFront(tipWindow_.get());
    }
}

void SessionHelp::ResetPlacement() {
    if (helpWindow_) {
        helpWindow_->ResetPlacement();
    }
}

// Puts the window 64 from the top and right edges: on a screen 1024 wide the left offset is 1024 -
// 400 - 64 = 560. Dropping the pending flag stops StartPending from starting the tutorial a second
// time.
void SessionHelp::ResetTutorialWindow() {
    if (!tutorial_) {
        return;
    }
    const std::int32_t width = CurrentScreen().width;
    tutorial_->SetSize(400, 320);
    tutorial_->SetOffset(width - 400 - 64, 64);
    tutorialPending_ = false;
    if (tutorial_->Start()) {
        BringToFront(tutorial_.get());
    }
}

// The table is borrowed, not owned, so null must be set before it is destroyed; help then falls
// back to the shared log-on table.
void SessionHelp::SetClassTable(const MalClassTable* table) {
    worldTable_ = table;
    AttachClassTable();
}

// Holding a share keeps the table alive for as long as help may fall back to it.
void SessionHelp::ShareClassTable(std::shared_ptr<const MalClassTable> table) {
    logonTable_ = std::move(table);
    AttachClassTable();
}

// The view's methods use their table without a check. With no table at all the manager is
// therefore given null instead of a view that points nowhere.
void SessionHelp::AttachClassTable() {
    classTable_.table = worldTable_ != nullptr ? worldTable_ : logonTable_.get();
    if (help_) {
        help_->SetClassTable(classTable_.table != nullptr ? &classTable_ : nullptr);
    }
}

std::string SessionHelp::GetHelpText(std::int32_t classId) {
    return help_ ? help_->GetHelpText(classId) : std::string();
}

std::int32_t SessionHelp::ClassTableView::GetClassCategory(std::int32_t classId) const {
    return table->GetClassCategory(classId);
}

std::string SessionHelp::ClassTableView::GetClassName(std::int32_t classId) const {
    return table->GetClassName(classId);
}

bool SessionHelp::ClassTableView::GetIntProperty(std::int32_t classId, std::int32_t key,
                                                 std::int32_t& value) const {
    return table->GetIntProperty(classId, key, value);
}

bool SessionHelp::ClassTableView::GetFloatProperty(std::int32_t classId, std::int32_t key,
                                                   float& value) const {
    return table->GetFloatProperty(classId, key, value);
}

bool SessionHelp::ClassTableView::GetSlotValue(std::int32_t classId, std::int32_t slot, float& value) const {
    return table->GetSlotValue(classId, slot, value);
}

// This and the next two texts come from static functions of GameSession, so they work before a
// session is attached.
std::string SessionHelp::SizeText(float value) const {
    return GameSession::SizeText(value);
}

std::string SessionHelp::RangeText(float value) const {
    return GameSession::RangeText(value);
}

std::string SessionHelp::LevelText(std::int32_t level) const {
    return GameSession::LevelText(level);
}

// Gives 0 until a session with a front end is attached.
std::int32_t SessionHelp::GameSpeed() const {
    const FrontEnd* front = session_ != nullptr ? session_->Services().frontEnd.get() : nullptr;
    return front != nullptr ? front->Negotiated().gameSpeed : 0;
}

}  // namespace client
