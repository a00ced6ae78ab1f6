/*
 * Runs two windows that show help pages through BaseHelpWindow. One is for browsing: the pages
 * shown go onto a history stack, which the back button unwinds. The other steps through tips,
 * whose ids run downwards from kFirstTip, and uses the settings store to remember which tip comes
 * up next and whether tips are wanted at start. Button clicks in both lead to ShowHelp, except for
 * the tutorial button, which resets the tutorial window through the session.
 */
#include "client/ui/AnsiText.h"
#include "client/ui/BaseHelpWindow.h"
#include "client/ui/BubbleHelp.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/HelpManager.h"
#include "client/ui/Image.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTexts.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

constexpr ButtonCaptionColours kHelpCaptions{
    .normal = 0xFFFFFFFFu, .pressed = 0xFF00C6FFu, .hover = 0xFF094A87u};

// A 64 x 13 button on the title bar, placed from the right.
std::unique_ptr<Button> MakeHelpButton(std::int32_t x, std::uint32_t tint = 0xFFFFFFFFu,
                                       ButtonCaptionColours captions = kHelpCaptions) {
    auto button = OvlUIFactory::MakePushButton({.captions = captions, .tint = tint});
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetOffset(x, 5);
    return button;
}

// May be null, so the callers below test it: reads then fall back to a default, and writes are
// dropped.
const core::SettingsStore* Settings() {
    return core::TheSettings();
}

}  // namespace

// --- Help window ----------------------------------------------------------

HelpWindow::HelpWindow(HelpManager* help, HelpSessionLink* session, MeshViewHost* meshes)
    : BaseHelpWindow(UiText(298), help, session, meshes) {
    startButton_ = MakeHelpButton(22);
    startButton_->SetCaption(UiText(837));
    startButton_->SetToolTipText(UiText(837));
    // Offsets count from the right edge, so each further button adds a width of 64 and a gap of 4:
    // 22, 90, 158.
    backButton_ = MakeHelpButton(90);
    backButton_->SetCaption(UiText(838));
    backButton_->SetToolTipText(UiText(838));
    tutorialButton_ = MakeHelpButton(158, 0xFF00FFA0u, {0xFFE0FFE0u, 0xFF00C6FFu, 0xFF094A87u});
    tutorialButton_->SetCaptionW(UiTextW(846));
    tutorialButton_->SetToolTipTextW(UiTextW(847));
    tutorialButton_->SetVisible(false);
    tutorialButton_->SetEnabled(false);
    for (Button* button : {startButton_.get(), backButton_.get(), tutorialButton_.get()}) {
        button->AddListener(this);
        AddChild(button);
    }
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::ShowHelp(std::int32_t id) {
    // The top of the history is the page on show. Showing it again adds nothing, so going back
    // does not land on the same page.
    if (history_.empty() || history_.back() != id) {
        history_.push_back(id);
    }
    BaseHelpWindow::ShowHelp(id);
}

void HelpWindow::Show(bool show) {
    BaseHelpWindow::Show(show);
    if (show) {
        // Asked again at each showing, since the constructor leaves the button hidden and
        // disabled.
        const bool tutorial = Session() != nullptr && Session()->HasTutorial();
        tutorialButton_->SetVisible(tutorial);
        tutorialButton_->SetEnabled(tutorial);
    }
}

void HelpWindow::OnButtonClicked(Button* button) {
    if (button == startButton_.get()) {
        ShowHelp(kStartPage);
    } else if (button == backButton_.get()) {
        // The top entry is the current page, so going back needs a second one beneath it.
        if (history_.size() < 2) {
            return;
        }
        history_.pop_back();
        const std::int32_t previous = history_.back();
        // ShowHelp pushes this page again, so its entry comes off first: from -15, 7, 9 this drops
        // 9 and 7, then showing 7 leaves -15, 7.
        history_.pop_back();
        ShowHelp(previous);
    } else if (button == tutorialButton_.get() && Session() != nullptr) {
        Session()->ResetTutorialWindow();
    }
}

// --- Tip of the day -------------------------------------------------------

TipOfTheDayWindow::TipOfTheDayWindow(HelpManager* help, HelpSessionLink* session, MeshViewHost* meshes)
    : BaseHelpWindow(UiText(1837), help, session, meshes) {
    nextButton_ = MakeHelpButton(24);
    nextButton_->SetCaption(UiText(1854));
    nextButton_->SetToolTipText(UiText(839));
    previousButton_ = MakeHelpButton(24 + 64 + 8);
    previousButton_->SetCaption(UiText(1855));
    previousButton_->SetToolTipText(UiText(840));
    for (Button* button : {nextButton_.get(), previousButton_.get()}) {
        button->AddListener(this);
        AddChild(button);
    }

    label_ = std::make_unique<AnsiText>();
    label_->SetText(UiText(1856));
    label_->SetColour(0xFF00C6FFu);
    label_->SetVerticalAnchor(kAnchorFar);
    label_->SetOffset(8, 8);
    label_->FitHeight();
    AddChild(label_.get());

    switch_ = OvlUIFactory::MakeChatCheckBox();
    switch_->SetVerticalAnchor(kAnchorFar);
    switch_->SetOffset(label_->GetOffsetX() + label_->GetWidth() + 8, 6);
    const std::int32_t showAtStart =
        Settings() ? Settings()->ReadLong(core::setting::kShowTipOfTheDay, 0, 1, 1) : 1;
    // The box holds the reverse of the setting: a stored 0 ticks it, and OnChecked writes 0. The
    // listener is added afterwards, so setting the first state cannot write the setting back.
    switch_->SetChecked(showAtStart == 0 ? 1 : 0);
    switch_->AddListener(this);
    AddChild(switch_.get());
    SetBottomMargin(switch_->GetHeight());
}

TipOfTheDayWindow::~TipOfTheDayWindow() = default;

void TipOfTheDayWindow::ShowHelp(std::int32_t id) {
    // Tips have ids of kFirstTip (-200) and below, so -201 is shown here while -15 or a positive
    // id goes to the session. Without a session such a link does nothing.
    if (id <= kFirstTip) {
        BaseHelpWindow::ShowHelp(id);
    } else if (Session() != nullptr) {
        Session()->ShowHelpPage(id);  // a link out of a tip opens the help window
    }
}

void TipOfTheDayWindow::ShowNextTip() {
    SetSize(280, 190);
    SetOffset((DesktopWidth() - GetWidth()) / 2, (DesktopHeight() - GetHeight()) / 2);
    std::int32_t tip = Settings() ? Settings()->ReadLong(core::setting::kLastTipDisplayed, kLastTipLimit,
                                                         kFirstTip, kFirstTip)
                                  : kFirstTip;
    // The stored id may name a page the index does not have; the tips then begin again.
    if (Help() == nullptr || !Help()->HasEntry(tip)) {
        tip = kFirstTip;
    }
    ShowHelp(tip);
    if (Settings() != nullptr) {
        // What is stored is the tip for the next call, not this one: showing -205 stores -206 if
        // that page exists, otherwise -200.
        const bool more = Help() != nullptr && Help()->HasEntry(tip - 1);
        Settings()->WriteLong(core::setting::kLastTipDisplayed, more ? tip - 1 : kFirstTip);
    }
}

void TipOfTheDayWindow::OnButtonClicked(Button* button) {
    if (Help() == nullptr) {
        return;
    }
    if (button == previousButton_.get()) {
        const std::int32_t tip = currentTip_ + 1;
        // Going back stops at the first tip, as -200 + 1 is above kFirstTip, whereas going forward
        // past the last tip wraps round to the first.
        if (tip > kFirstTip || !Help()->HasEntry(tip)) {
            return;
        }
        currentTip_ = tip;
        ShowHelp(tip);
    } else if (button == nextButton_.get()) {
        currentTip_ = Help()->HasEntry(currentTip_ - 1) ? currentTip_ - 1 : kFirstTip;
        ShowHelp(currentTip_);
    }
}

void TipOfTheDayWindow::OnUnchecked(CheckBox*) {
    if (Settings() != nullptr) {
        Settings()->WriteLong(core::setting::kShowTipOfTheDay, 1);
    }
}

void TipOfTheDayWindow::OnChecked(CheckBox*) {
    if (Settings() != nullptr) {
        Settings()->WriteLong(core::setting::kShowTipOfTheDay, 0);
    }
}

}  // namespace client
