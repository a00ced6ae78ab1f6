/*
 * Sells intelligence from a fixed table of offers, each turned into a line with its own buy
 * button. A click on that button goes through Choose, which widens the page and opens one of two
 * panels beside the list. The panel's order button leads to Order, which sends the request through
 * the owning window and closes the panel again. The choice itself is kept only as the Selected
 * flag of a line, and Reset clears it from all lines. The amounts handed to OnAmountsChanged
 * decide which buy buttons can be seen.
 */
#include "client/eighthhouse/IntelligencePage.h"

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ingame/EighthHouseActions.h"
#include "client/ingame/InGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/HelpManager.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHousePlayerSelector.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

constexpr std::int32_t kOrderText = 437;
// The two line kinds tell Choose which panel to open, the plain help panel or the one with the
// player selector.
constexpr std::int32_t kOfferLine = 2;
constexpr std::int32_t kPlayerOfferLine = 4;
constexpr std::int32_t kHelpHeight = 120;

// The name is a UiText index. The code does triple duty: it finds the help text, decides through
// AboutAPlayer which panel opens, and is what Order sends.
struct Offer {
    std::int32_t name;
    float price;
    const char* description;
    std::int32_t code;
};

// Lines appear in the order of this table. A new offer also needs an entry in kHelp, or it shows
// the general help, and a place in AboutAPlayer if it needs a target.
constexpr Offer kOffers[] = {
    {439, 8.0f, "Purchases the score of the player below you in the ranking", 801},
    {440, 8.0f, "Purchases the score of the player above you in the ranking", 800},
    {441, 8.0f, "Purchases the number of un-claimed islands remaining in the map", 802},
    {442, 12.0f, "Purchases the identity of the player who has the highest score", 1200},
    {443, 12.0f, "Purchases location of a good remote island for colonisation", 1201},
    {646, 12.0f, "Attempts to find the location of a battle in progress. Moderate reliability.", 1202},
    {444, 24.0f, "Selects a player and returns their current ranking", 2400},
    {445, 24.0f, "Selects a player and returns their current score", 2401},
    {446, 48.0f, "Selects a player and returns their total objects, islands and last player attacked", 4800},
    {447, 48.0f, "Selects a player and *MAY* return information on one of their islands. Unreliable.", 4801},
};

struct HelpEntry {
    std::int32_t code;
    std::int32_t help;
};
constexpr HelpEntry kHelp[] = {
    {800, helppage::kScoreAbove},     {801, helppage::kScoreBelow},   {802, helppage::kUnclaimedIslands},
    {1200, helppage::kHighestScorer}, {1201, helppage::kColonySite},  {1202, helppage::kBattleInProgress},
    {2400, helppage::kPlayerRanking}, {2401, helppage::kPlayerScore}, {4800, helppage::kPlayerEmpire},
    {4801, helppage::kPlayerIsland},
};
constexpr std::int32_t kOtherHelp = helppage::kOtherIntelligence;

// Offers listed here are ordered with the selected player as target; the others go out with -1.
bool AboutAPlayer(std::int32_t code) {
    return code == 2400 || code == 2401 || code == 4800 || code == 4801;
}

std::unique_ptr<EighthHouseFramedPanel> OrderPanel(ButtonListener* listener) {
    auto panel =
        std::make_unique<EighthHouseFramedPanel>(listener, 4, UiText(kOrderText), UiText(kOrderText));
    panel->SetVerticalAnchor(kAnchorFar);
    panel->SetHorizontalAnchor(kAnchorNear);
    panel->SetOffset(4, 2);
    panel->SetSize(panel->GetPanelWidth(), 24);
    return panel;
}

// The text is a placeholder; Choose sets the real help before it shows a panel.
std::unique_ptr<AnsiText> HelpLabel() {
    auto text = MakeLabel("Help text.", 4, 4, kEhCyan);
    text->SetLayoutMode(0);
    return text;
}

}  // namespace

// The children are added as plain pointers, and the unique_ptr members stay their owners.
IntelligenceHelpPanel::IntelligenceHelpPanel(ButtonListener* listener)
    : background_(std::make_unique<EighthHouseButton>(kEhWhite)),
      orderPanel_(OrderPanel(listener)),
      helpText_(HelpLabel()) {
    AddChild(background_.get());
    AddChild(orderPanel_.get());
    AddChild(helpText_.get());
}

IntelligenceHelpPanel::~IntelligenceHelpPanel() = default;

// The help text keeps a margin of 4 on both sides, so a panel 200 wide gives it 192.
void IntelligenceHelpPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
    helpText_->SetOffset(4, 4);
    helpText_->SetSize(width - 8, kHelpHeight);
}

void IntelligenceHelpPanel::SetHelpText(std::string_view text) {
    helpText_->SetText(text);
}

IntelligencePlayerPanel::IntelligencePlayerPanel(ButtonListener* listener, ClientTheatre* theatre)
    : background_(std::make_unique<EighthHouseButton>(kEhWhite)),
      playerSelector_(std::make_unique<EighthHousePlayerSelector>(theatre)),
      orderPanel_(OrderPanel(listener)),
      helpText_(HelpLabel()) {
    playerSelector_->SetOffset(4, 4);
    helpText_->SetSize(playerSelector_->GetWidth(), kHelpHeight);
    AddChild(background_.get());
    AddChild(playerSelector_.get());
    AddChild(orderPanel_.get());
    AddChild(helpText_.get());
    // SetSize takes the same 8 and 156 off again, so the selector keeps its own size here. The 156
    // is 4 above the selector, 4 below it, 120 of help text and 28 for the order button's strip.
    SetSize(playerSelector_->GetWidth() + 8, playerSelector_->GetHeight() + 156);
}

IntelligencePlayerPanel::~IntelligencePlayerPanel() = default;

void IntelligencePlayerPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
    playerSelector_->SetSize(width - 8, height - 156);
    // Placed from the selector's new height, so this has to follow the selector's SetSize.
    helpText_->SetOffset(4, playerSelector_->GetOffsetY() + playerSelector_->GetHeight() + 4);
}

void IntelligencePlayerPanel::SetHelpText(std::string_view text) {
    helpText_->SetText(text);
}

IntelligencePage::IntelligencePage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                                   std::string_view caption)
    : EighthHousePage(owner, pageHeight, title, caption, kPageIntelligence),
      // 188, not 200: a 200-wide counter would overhang the page's frame.
      itemList_(std::make_unique<EighthHouseList>(kInnerWidth)),
      itemView_(std::make_unique<ScrollView>()),
      itemScrollBar_(OvlUIFactory::MakeChatScrollBar()),
      playerPanel_(std::make_unique<IntelligencePlayerPanel>(this, owner.Theatre())),
      helpPanel_(std::make_unique<IntelligenceHelpPanel>(this)),
      nameBar_(std::make_unique<EighthHouseButton>(kEhWhite)) {
    // The factory may give no scroll bar; a plain one then stands in, because the layout below and
    // AddItem use it unconditionally.
    if (!itemScrollBar_) {
        itemScrollBar_ = std::make_unique<ScrollBar>();
    }
    itemList_->SetVerticalAnchor(kAnchorFar);
    itemList_->SetOffset(6, StatusLineReserve());
    itemView_->SetOffset(6, ContentTop());
    // The bar's right edge falls at 194, which is the view's left edge of 6 plus the inner width
    // of 188. A bar 14 wide starts at 180, just where the view ends.
    itemScrollBar_->SetOffset(194 - itemScrollBar_->GetWidth(), ContentTop());
    itemView_->SetScrollBar(itemScrollBar_.get());
    itemScrollBar_->AddListener(itemView_.get());
    // Both panels share this place to the right of the list, so no more than one may be visible at
    // a time.
    playerPanel_->SetOffset(200, ContentTop());
    playerPanel_->SetVisible(false);
    helpPanel_->SetOffset(200, ContentTop());
    helpPanel_->SetVisible(false);
    nameBar_->SetSize(playerPanel_->GetWidth(), CaptionBarHeight());
    nameBar_->SetOffset(200, 24);
    nameBar_->SetVisible(false);
    AddChild(itemList_.get());
    AddChild(itemScrollBar_.get());
    AddChild(itemView_.get());
    AddChild(playerPanel_.get());
    AddChild(helpPanel_.get());
    AddChild(nameBar_.get());
    SetSize(kPageWidth, pageHeight);
    for (const Offer& offer : kOffers) {
        AddItem(UiText(offer.name), offer.price, offer.description, offer.code);
    }
}

IntelligencePage::~IntelligencePage() = default;

void IntelligencePage::AddItem(std::string_view name, float price, std::string_view /*description*/,
                               std::int32_t code) {
    auto line = std::make_unique<EighthHouseResourceLine>(AboutAPlayer(code) ? kPlayerOfferLine : kOfferLine,
                                                          this, name, price, price * 8.0f, code, 0);
    // The panels show the offer's help; the button's tip stays empty.
    line->SetDescription(name);
    line->SetBuyTip("");
    line->SetBuyButtonVisible(false);
    line->SetSize(kInnerWidth - itemScrollBar_->GetWidth(), line->GetHeight());
    // The size is read before the push, so the first line gets index 0; the count set below is
    // read after it and includes the new line.
    AppendToList(*itemView_, *line, static_cast<std::int32_t>(items_.size()));
    items_.push_back(std::move(line));
    itemList_->SetFirstCount(static_cast<std::int32_t>(items_.size()));
}

// Turns the offer's code into a help id and asks the host's house for the text. Codes absent from
// kHelp use the general entry; a missing house or a missing text gives kNoHelp.
std::string IntelligencePage::HelpText(std::int32_t code) const {
    std::int32_t id = kOtherHelp;
    for (const HelpEntry& entry : kHelp) {
        if (entry.code == code) {
            id = entry.help;
        }
    }
    const EighthHouseActions* house = GetOwner().Host().HouseRequests();
    const std::optional<std::string> help = house != nullptr ? house->HelpText(id) : std::nullopt;
    if (!help) {
        return kNoHelp;
    }
    // The panels are plain text: the index's mark-up would show as written.
    std::string plain = HelpManager::StripMarkup(*help);
    // Blank endings are cut off. A text made only of spaces and newlines ends up empty and is not
    // replaced by kNoHelp.
    while (!plain.empty() && (plain.back() == ' ' || plain.back() == '\n')) {
        plain.pop_back();
    }
    return plain;
}

void IntelligencePage::SetSize(std::int32_t width, std::int32_t height) {
    EighthHousePage::SetSize(width, height);
    if (!nameBar_) {
        return;
    }
    // The list view gets what remains between the content's top and the count line at the bottom,
    // less a gap of 2. The scroll bar copies the view's height, so it is sized after it.
    itemView_->SetSize(kInnerWidth - itemScrollBar_->GetWidth(),
                       height - StatusLineReserve() - ContentTop() - itemList_->GetHeight() - 2);
    itemScrollBar_->SetSize(itemScrollBar_->GetWidth(), itemView_->GetHeight());
    itemView_->UpdateScrollBar();
    playerPanel_->SetSize(playerPanel_->GetWidth(), height - ContentTop() - 6);
    // The help panel takes the player panel's width, so the page widens by the same amount for
    // either kind of offer.
    helpPanel_->SetSize(playerPanel_->GetWidth(), height - ContentTop() - 6);
}

// A click on the line already chosen closes its panel and leaves nothing selected.
void IntelligencePage::Choose(EighthHouseResourceLine& item) {
    if (item.Selected() != 0) {
        Reset();
        return;
    }
    // Reset must come before the rest: it narrows the page, hides the panels and clears the flags,
    // and would undo the steps below if it ran after them. It also keeps the selection to a single
    // line.
    Reset();
    // The extra 208 is the panels' left edge of 200 plus a margin of 8 on the right.
    SetSize(playerPanel_->GetWidth() + 208, GetHeight());
    const std::string help = HelpText(item.ClassId());
    Widget* shown = nullptr;
    if (item.Kind() == kPlayerOfferLine) {
        helpPanel_->SetVisible(false);
        // The player list is refreshed each time the panel opens, not while it stays open.
        playerPanel_->GetPlayerSelector().RefreshPlayers();
        playerPanel_->SetHelpText(help);
        shown = playerPanel_.get();
    } else {
        playerPanel_->SetVisible(false);
        helpPanel_->SetHelpText(help);
        shown = helpPanel_.get();
    }
    shown->SetVisible(true);
    nameBar_->SetCaption(item.Description(), kEhCyan);
    nameBar_->SetVisible(true);
    item.SetSelected(1);
}

// Orders the selected line's offer, and does nothing if no line is selected. The code is converted
// to a float first, 2400 to 2400.0f, and passes through FloatBits just as the target does. The
// Reset afterwards means a further order needs a new choice.
void IntelligencePage::Order(float target) {
    for (const auto& item : items_) {
        if (item->Selected() != 0) {
            GetOwner().OrderThroughGate(kOrderIntelligence, FloatBits(static_cast<float>(item->ClassId())),
                                        FloatBits(target), 0);
            Reset();
            return;
        }
    }
}

// The listener serves three sources, told apart by the button's identity: the player panel's order
// button, the help panel's order button and the lines' buy buttons.
void IntelligencePage::OnButtonClicked(Button* button) {
    if (playerPanel_->GetOrderPanel().OwnsButton(button)) {
        Order(static_cast<float>(playerPanel_->GetPlayerSelector().SelectedPlayer()));
        return;
    }
    if (helpPanel_->GetOrderPanel().OwnsButton(button)) {
        // An offer that concerns no particular player carries -1 as its target.
        Order(-1.0f);
        return;
    }
    for (const auto& item : items_) {
        if (button == &item->GetBuyButton()) {
            Choose(*item);
            return;
        }
    }
}

void IntelligencePage::Update() {
    // Selector value -1 means no player is picked, so the order button stays hidden until there is
    // one.
    playerPanel_->GetOrderPanel().SetVisible(playerPanel_->GetPlayerSelector().SelectedPlayer() != -1);
}

void IntelligencePage::OnShown() {
    Reset();
}

void IntelligencePage::Reset() {
    for (const auto& item : items_) {
        item->SetSelected(0);
    }
    playerPanel_->SetVisible(false);
    helpPanel_->SetVisible(false);
    nameBar_->SetVisible(false);
    // Back to the width of the list alone; the height is kept.
    SetSize(kPageWidth, GetHeight());
}

// Covering either of the line's two prices is enough to show its button. If only the three offers
// at 8.0 are covered, three buttons show and the second count reads 3.
void IntelligencePage::OnAmountsChanged(float secondAmount, float firstAmount) {
    std::int32_t affordable = 0;
    for (const auto& item : items_) {
        item->SetAmounts(secondAmount, firstAmount);
        const bool covered = item->CoversFirst() || item->CoversSecond();
        item->SetBuyButtonVisible(covered);
        affordable += covered ? 1 : 0;
    }
    itemList_->SetSecondCount(affordable);
}

}  // namespace client
