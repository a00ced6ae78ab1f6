// The transfer panel beside the pie menu: resources, an amount and a prompt.
#include "client/orders/PieResourceTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/ingame/RootWindows.h"
#include "client/orders/PieManager.h"
#include "client/orders/SelectionSet.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "core/TextEdit.h"

namespace client {
namespace {

constexpr const char* kBoxesTexture = "Assets\\Textures\\piemenu_bits2.png";
constexpr const char* kPanelBitsTexture = "assets\\textures\\piemenu_bits.png";
constexpr std::uint32_t kTitleColour = kEhPale;
constexpr std::uint32_t kPromptColour = 0xFFFFFF00u;
constexpr std::uint32_t kBoxTint = kEhDim;
constexpr std::int32_t kBoxWidth = 40;
constexpr std::int32_t kBoxHeight = 24;
// Both strips of box art sit one above the other in the texture: the chosen strip begins at 208
// and is 24 high, so the unchosen one starts at 208 + 24 = 232. Within a strip, resource i is
// found at x = 40 * i.
constexpr std::int32_t kUnchosenY = 232;
constexpr std::int32_t kChosenY = 208;
constexpr float kMaximumAmount = 150.0f;
constexpr float kTonsPerSecond = 12.0f;
constexpr float kBackgroundOpacity = 0.8f;

// One preset button. A star in the caption is replaced by the amount with no decimals, so "* tons"
// with 25.0 becomes "25 tons"; "Maximum" has no star and keeps its wording.
struct AmountChoice {
    const char* caption;
    float amount;
};
// The panel constructor walks this table by the size of its button array, so the table needs at
// least that many entries, in left-to-right order.
constexpr AmountChoice kAmounts[] = {
    {"* ton", 1.0f}, {"* tons", 5.0f}, {"* tons", 10.0f}, {"* tons", 25.0f}, {"Maximum", kMaximumAmount}};

// Text that would not fit the 64-byte buffer is cut short but still terminated. The format must
// take exactly one double.
std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

// --- TransferAmountSelector

TransferAmountSelector::TransferAmountSelector()
    : arrows_(kTonsPerSecond), amountText_(MakeLabel("", 0, 1, kEhCyan)) {
    {
        const SkinTexture market(kMarketTexture);
        frame_ = MakePicture(market.Handle(), 0, 6, kWidth, kHeight, kEhWhite);
    }
    {
        const SkinTexture skin(kEighthHouseTexture);
        increaseArrow_ = MakePicture(skin.Handle(), 219, 15, 18, 15, kEhDarkBlue);
        decreaseArrow_ = MakePicture(skin.Handle(), 219, 0, 18, 15, kEhDarkBlue);
    }
    increaseArrow_->SetHorizontalAnchor(kAnchorFar);
    increaseArrow_->SetOffset(3, 1);
    decreaseArrow_->SetOffset(3, 1);
    amountText_->SetHorizontalAnchor(kAnchorCentre);
    AddChild(frame_.get());
    AddChild(increaseArrow_.get());
    AddChild(decreaseArrow_.get());
    AddChild(amountText_.get());
    SetSize(kWidth, kHeight);
    UpdateText();
}

TransferAmountSelector::~TransferAmountSelector() = default;

// The requested size is ignored: the frame art, the arrows and the bar coordinates in Draw are all
// laid out for one fixed size.
void TransferAmountSelector::SetSize(std::int32_t, std::int32_t) {
    WidgetContainer::SetSize(kWidth, kHeight);
    frame_->SetSize(kWidth, kHeight);
}

// Besides passing the opacity on to the children, a copy is kept because Draw paints the bar
// itself and needs it for the bar's alpha.
void TransferAmountSelector::SetOpacity(float opacity) {
    opacity_ = opacity;
    WidgetContainer::SetOpacity(opacity);
    frame_->SetOpacity(opacity);
    increaseArrow_->SetOpacity(opacity);
    decreaseArrow_->SetOpacity(opacity);
    amountText_->SetOpacity(opacity);
}

// Ends an arrow press first, so a held arrow doesn't go on changing the value just set. The sign
// is dropped and the result capped at the maximum: -5 becomes 5, and anything above maximum_
// becomes maximum_.
void TransferAmountSelector::SetAmount(float amount) {
    arrows_.Release();
    amount_ = std::min(std::fabs(amount), maximum_);
    UpdateText();
}

void TransferAmountSelector::UpdateText() {
    std::string text = "Up to * tons";
    core::ReplaceStarFloat(text, amount_, 1);
    SetFitted(*amountText_, text, kEhCyan);
}

bool TransferAmountSelector::OnMouseOver(MouseEvent event) {
    arrows_.Over(ChildAt(event.x, event.y), *increaseArrow_, *decreaseArrow_);
    return WidgetContainer::OnMouseOver(event);
}

// Leaving the selector releases the arrows, since the button may then come up over some other
// widget and OnLeftButtonUp would not run here.
bool TransferAmountSelector::OnMouseLeave(MouseEvent event) {
    arrows_.Release();
    return WidgetContainer::OnMouseLeave(event);
}

// Reports the press as handled even when it hits neither arrow. The panel starts a drag only for
// presses its children decline, so pressing on the selector doesn't move the panel.
bool TransferAmountSelector::OnLeftButtonDown(MouseEvent event) {
    arrows_.Press(ChildAt(event.x, event.y), *increaseArrow_, *decreaseArrow_);
    WidgetContainer::OnLeftButtonDown(event);
    return true;
}

bool TransferAmountSelector::OnLeftButtonUp(MouseEvent event) {
    arrows_.Release();
    WidgetContainer::OnLeftButtonUp(event);
    return true;
}

// Paints the bar over the drawn children, then advances a held arrow. Since the step comes last,
// the changed amount and text show from the next draw, and nothing advances while the selector is
// hidden.
void TransferAmountSelector::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    WidgetContainer::Draw(clip);
    UiRenderer& renderer = TheUiRenderer();
    const std::int32_t left = GetAbsoluteX() + 4;
    const std::int32_t top = GetAbsoluteY() + 17;
    const std::int32_t right = GetAbsoluteX() + 173;
    const std::int32_t bottom = GetAbsoluteY() + 29;
    // Opacity is clamped before scaling so the alpha stays within one byte: 0.8 gives 204. With
    // the colour bits left at zero, this value alone paints the black track.
    const auto alpha = static_cast<std::uint32_t>(std::clamp(opacity_, 0.0f, 1.0f) * 255.0f) << 24;
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    renderer.Blit(left, top, right, bottom, alpha, renderer.DefaultTexture(), 0, 0, true, true);
    // The test on maximum_ guards the division below. An amount of zero leaves just the black
    // track.
    if (amount_ != 0.0f && maximum_ != 0.0f) {
        // The track is 169 wide, of which the first pixel is filled for any nonzero amount and the
        // other 168 scale with it. At 75 of 150 the fill ends at left + 1 + 84; at the maximum it
        // ends exactly at right.
        const std::int32_t filled =
            left + 1 + static_cast<std::int32_t>(static_cast<float>(right - left - 1) * amount_ / maximum_);
        renderer.Blit(left, top, filled, bottom, alpha | 0x00FF00u, renderer.DefaultTexture(), 0, 0, true,
                      true);
    }
    if (arrows_.Step(amount_, maximum_, *increaseArrow_, *decreaseArrow_)) {
        UpdateText();
    }
}

// --- PieResourceTransfer

PieResourceTransfer::PieResourceTransfer()
    : background_(std::make_unique<EighthHouseButton>(kEhCyan)),
      title_(MakeLabel("Transfer resources:", 4, 4, kTitleColour)),
      closeButton_(OvlUIFactory::MakeChatWindowButton()),
      selector_(std::make_unique<TransferAmountSelector>()),
      prompt_(std::make_unique<EighthHouseButton>(kEhDarkBlue)) {
    fade_.Restart();
    // Held while building, so each picture below loads it once.
    const SkinTexture panelBits(kPanelBitsTexture);
    AddChild(background_.get());
    // The close button may be null. The panel is still assembled without it, but built_ ends up
    // false at the bottom of this constructor.
    if (closeButton_) {
        closeButton_->SetHorizontalAnchor(kAnchorFar);
        closeButton_->SetOffset(3, 4);
        closeButton_->AddListener(this);
        AddChild(closeButton_.get());
    }
    AddChild(title_.get());
    const std::int32_t rowsY = title_->GetOffsetY() + title_->GetHeight() + 2;
    std::int32_t textHeight = 0;
    {
        const SkinTexture boxes(kBoxesTexture);
        for (std::int32_t i = 0; i < kResources; ++i) {
            auto row = std::make_unique<TransferResourceRow>(i);
            const std::int32_t sourceX = kBoxWidth * i;
            row->SetCheckedImage(
                MakePicture(boxes.Handle(), sourceX, kUnchosenY, kBoxWidth, kBoxHeight, kBoxTint));
            row->SetCheckedHoverImage(
                MakePicture(boxes.Handle(), sourceX, kUnchosenY, kBoxWidth, kBoxHeight, kEhWhite));
            row->SetUncheckedImage(
                MakePicture(boxes.Handle(), sourceX, kChosenY, kBoxWidth, kBoxHeight, kBoxTint));
            row->SetUncheckedHoverImage(
                MakePicture(boxes.Handle(), sourceX, kChosenY, kBoxWidth, kBoxHeight, kEhWhite));
            // The check state is inverted throughout the panel: checked means not chosen. That is
            // why the checked images come from the unchosen strip and why each row starts checked
            // with its amount label hidden.
            row->SetChecked(1);
            row->SetOffset(4 + kBoxWidth * i, rowsY);
            row->SetSize(kBoxWidth, kBoxHeight);
            row->AddListener(this);
            AddChild(row.get());
            auto amount = MakeLabel("0.00t", 4 + kBoxWidth * i, rowsY + kBoxHeight + 2, kEhCyan);
            amount->SetVisible(false);
            // Each label is made with the same text, so the height of the last one serves for the
            // layout of everything below the rows.
            textHeight = amount->GetHeight();
            AddChild(amount.get());
            rows_[static_cast<std::size_t>(i)] = std::move(row);
            rowAmounts_[static_cast<std::size_t>(i)] = std::move(amount);
        }
    }
    // From here down, each part is placed from the one above: a 4-high separator, the selector,
    // another 4-high separator, a gap of 2, the buttons, then the prompt. A change of height in
    // one shifts all that follow.
    const std::int32_t separatorY = rowsY + kBoxHeight + textHeight + 6;
    {
        const SkinTexture market(kMarketTexture);
        separatorTop_ = MakePicture(market.Handle(), 0, 0, TransferAmountSelector::kWidth, 4, kEhWhite);
        separatorBottom_ = MakePicture(market.Handle(), 0, 38, TransferAmountSelector::kWidth, 4, kEhWhite);
    }
    separatorTop_->SetHorizontalAnchor(kAnchorCentre);
    separatorTop_->SetOffset(0, separatorY);
    AddChild(separatorTop_.get());
    selector_->SetHorizontalAnchor(kAnchorCentre);
    selector_->SetOffset(0, separatorY + 4);
    AddChild(selector_.get());
    const std::int32_t bottomY = separatorY + 4 + TransferAmountSelector::kHeight;
    separatorBottom_->SetHorizontalAnchor(kAnchorCentre);
    separatorBottom_->SetOffset(0, bottomY);
    AddChild(separatorBottom_.get());
    const std::int32_t buttonsY = bottomY + 4 + 2;
    for (std::size_t k = 0; k < amountButtons_.size(); ++k) {
        auto button = std::make_unique<Button>();
        std::string caption = kAmounts[k].caption;
        core::ReplaceStarFloat(caption, kAmounts[k].amount, 0);
        button->SetCaption(caption);
        button->SetCaptionColour(kEhGreen);
        button->SetPressedCaptionColour(kEhCyan);
        button->SetHoverCaptionColour(kEhWhite);
        // Buttons are 48 wide with no gap, at x = 4, 52, 100 and so on. Five of them end at 244,
        // level with the right edge of the prompt, which is 240 wide from x = 4.
        button->SetOffset(4 + 48 * static_cast<std::int32_t>(k), buttonsY);
        button->SetSize(48, 14);
        button->AddListener(this);
        AddChild(button.get());
        buttonAmounts_[k] = kAmounts[k].amount;
        amountButtons_[k] = std::move(button);
    }
    prompt_->SetOffset(4, buttonsY + 14 + 4);
    prompt_->SetSize(240, 22);
    prompt_->SetCaption("Select some stuff...", kPromptColour);
    AddChild(prompt_.get());
    // Also sizes the background, so it has to come after that member exists. The panel is then
    // hidden before it joins the root, and stays so until ShowFor.
    SetSize(kWidth, kHeight);
    SetVisible(false);
    AddToRoot(*this);
    built_ = closeButton_ != nullptr;
}

// Capture is given up only if this panel holds it, leaving another widget's capture alone. Both
// this and the removal from the root keep outside lists from pointing at a destroyed panel.
PieResourceTransfer::~PieResourceTransfer() {
    if (ComponentManager* manager = GetComponentManager();
        manager != nullptr && manager->GetCapture() == this) {
        manager->ReleaseCapture(this);
    }
    RemoveFromRoot(this);
}

void PieResourceTransfer::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
}

// The background is a child too, so the loop gives it the full value first and the cap must
// follow. An opacity of 1.0 leaves it at 0.8, while 0.5 applies to everything alike.
void PieResourceTransfer::SetOpacity(float opacity) {
    opacity_ = opacity;
    WidgetContainer::SetOpacity(opacity);
    for (Widget* child : GetChildren()) {
        child->SetOpacity(opacity);
    }
    background_->SetOpacity(std::min(opacity, kBackgroundOpacity));
}

// Translates between "chosen" and the inverted check state; use this instead of SetChecked to
// avoid getting the sense backwards.
void PieResourceTransfer::SetRowChosen(std::int32_t resource, bool chosen) {
    Row(resource).SetChecked(chosen ? 0 : 1);
}

// Bit i of the mask offers resource i, so 5 offers resources 0 and 2. Amount and position are set
// only when the panel was hidden; a call while it is showing changes the offer but leaves the
// player's amount and any dragged position as they are. Offered rows keep their earlier choice,
// even across a Hide.
void PieResourceTransfer::ShowFor(std::uint32_t resources, std::int32_t x, std::int32_t y) {
    if (!IsVisible()) {
        selector_->SetAmount(kMaximumAmount);
        SetOffset(x, y);
        lastAmount_ = 0.0f;
    }
    resourceMask_ = resources;
    std::int32_t offered = 0;
    for (std::int32_t i = 0; i < kResources; ++i) {
        TransferResourceRow& row = Row(i);
        AnsiText& amount = *rowAmounts_[static_cast<std::size_t>(i)];
        if ((resources & (1u << i)) != 0) {
            ++offered;
            row.SetVisible(true);
            row.SetToolTipText(PieManager::ResourceName(i));
            amount.SetVisible(row.Chosen());
        } else {
            // A withdrawn resource must also lose its choice, because FirstChosenResource and
            // ChosenResources look only at the choice and not at whether the row is visible.
            SetRowChosen(i, false);
            row.SetVisible(false);
            amount.SetVisible(false);
        }
    }
    // With a single resource on offer there is nothing to decide, so it is chosen at once. Its
    // label is shown here too, as the loop above set it from the earlier choice.
    if (offered == 1) {
        for (std::int32_t i = 0; i < kResources; ++i) {
            if ((resources & (1u << i)) != 0) {
                SetRowChosen(i, true);
                rowAmounts_[static_cast<std::size_t>(i)]->SetVisible(true);
            }
        }
    }
    // Runs while the panel may still be hidden. It works because UpdatePrompt reads the selector
    // directly; the panel's own Amount() gives 0 until the panel is visible.
    UpdatePrompt();
    fade_.Restart();
    SetOpacity(1.0f);
    SetVisible(true);
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(this);
    }
}

// Clears pointer state and ends a drag as well, so a panel closed in mid-drag does not carry on
// following the mouse when next shown.
void PieResourceTransfer::Hide() {
    SetVisible(false);
    ForgetPointer();
    drag_.End(*this);
}

// A hidden panel reports zero, whatever the selector still holds, so callers need no separate
// visibility test.
float PieResourceTransfer::Amount() const {
    return IsVisible() ? selector_->Amount() : 0.0f;
}

// Returns the lowest chosen index. Since 0 is a valid resource, -1 stands for a hidden panel or no
// choice.
std::int32_t PieResourceTransfer::FirstChosenResource() const {
    if (IsVisible()) {
        for (std::int32_t i = 0; i < kResources; ++i) {
            if (Row(i).Chosen()) {
                return i;
            }
        }
    }
    return -1;
}

std::uint32_t PieResourceTransfer::ChosenResources() const {
    std::uint32_t mask = 0;
    if (IsVisible()) {
        for (std::int32_t i = 0; i < kResources; ++i) {
            mask |= Row(i).Chosen() ? 1u << i : 0u;
        }
    }
    return mask;
}

// Recomputes the row labels, title and prompt from the current selection and amount. Without a
// world or selection the totals stay zero and the title counts 0 objects. Pruning alters the live
// selection list, not a copy.
void PieResourceTransfer::UpdatePrompt() {
    std::array<float, kResources> totals{};
    std::int32_t objects = 0;
    const float amount = selector_->Amount();
    if (context_.world != nullptr && context_.selection != nullptr) {
        PieSelectionList& list = context_.selection->Current();
        context_.selection->Prune(list);
        for (const AgentId& id : list.refs) {
            const Agent* agent = id.IsNone() ? nullptr : context_.world->FindAgent(id);
            if (agent == nullptr) {
                continue;
            }
            // Counts each agent that is found, even one that holds none of the resources.
            ++objects;
            for (std::int32_t i = 0; i < kResources; ++i) {
                float held = 0.0f;
                float capacity = 0.0f;
                if (agent->GetResource(i, held, capacity) && std::isfinite(held) && held > 0.0f) {
                    // The amount caps each object's share of each resource, not the sum. With 25
                    // tons set, objects holding 30000 and 4000 add 25 and 4, giving a total of 29.
                    totals[static_cast<std::size_t>(i)] += std::min(held * 0.001f, amount);
                }
            }
        }
    }
    std::int32_t chosen = 0;
    float chosenTotal = 0.0f;
    for (std::int32_t i = 0; i < kResources; ++i) {
        const float total = totals[static_cast<std::size_t>(i)];
        AnsiText& text = *rowAmounts_[static_cast<std::size_t>(i)];
        SetFitted(text, Format("(%.1f t)", total), kEhCyan);
        // Recentres the label under its box, since its width changes with the number. The box
        // starts at 4 + 40 * i and is 40 wide, so its middle is 24 + 40 * i; for row 1 that is 64.
        text.SetOffset(kBoxWidth * i + 24 - text.GetWidth() / 2, text.GetOffsetY());
        const TransferResourceRow& row = Row(i);
        if (row.IsVisible() && row.IsEnabled() && row.Chosen()) {
            ++chosen;
            chosenTotal += total;
        }
    }
    std::string title = "Transfer resources from 1 object...";
    if (objects != 1) {
        title = "Transfer resources from * objects...";
        core::ReplaceStarLong(title, objects);
    }
    SetFitted(*title_, title, kTitleColour);
    std::string prompt;
    if (chosen == 0) {
        prompt = amount == 0.0f ? "Select one or more resources and an amount..."
                                : "Select one or more resources...";
    } else if (chosenTotal != 0.0f) {
        // The figure adds up all chosen resources over all counted objects, so it can exceed the
        // amount in the selector.
        prompt = "Select object to transfer * tons to...";
        core::ReplaceStarFloat(prompt, chosenTotal, 2);
    } else {
        // Reached with a choice made but nothing to move: either the amount is zero, which caps
        // every share at zero, or no counted object holds any of the chosen resources.
        prompt =
            amount == 0.0f ? "Select an amount of your chosen resources..." : "Select a valid resource...";
    }
    prompt_->SetCaption(prompt, kPromptColour);
}

void PieResourceTransfer::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    // Amount changes are picked up by comparing here, so presets and held arrows need not call
    // UpdatePrompt. ShowFor resets lastAmount_ to zero, which makes the first draw with a nonzero
    // amount refresh the texts.
    if (selector_->Amount() != lastAmount_) {
        UpdatePrompt();
        lastAmount_ = selector_->Amount();
    }
    WidgetContainer::Draw(clip);
}

void PieResourceTransfer::Step() {
    // A false result from the fade closes the panel through Hide, so the drag and pointer state
    // are dropped along with visibility.
    if (IsVisible() && !fade_.Step(*this, IsPointerInside())) {
        Hide();
    }
}

// Children get the press first; only one that none of them takes starts a drag. Either way it is
// reported as handled.
bool PieResourceTransfer::OnLeftButtonDown(MouseEvent event) {
    if (WidgetContainer::OnLeftButtonDown(event)) {
        return true;
    }
    drag_.Begin(*this, event);
    return true;
}

bool PieResourceTransfer::OnMouseMoved(MouseEvent event) {
    if (WidgetContainer::OnMouseMoved(event) || !drag_.IsDragging()) {
        return true;
    }
    MoveKeptInside(*this, drag_.Follow(event), ScreenBoundOrNone());
    return true;
}

bool PieResourceTransfer::OnLeftButtonUp(MouseEvent event) {
    const bool childTook = WidgetContainer::OnLeftButtonUp(event);
    // End comes first in the expression on purpose: with the operands swapped, a release taken by
    // a child would skip it and leave the drag running.
    return drag_.End(*this) || childTook;
}

void PieResourceTransfer::OnButtonClicked(Button* button) {
    fade_.Restart();
    if (button == closeButton_.get()) {
        Hide();
        return;
    }
    for (std::size_t k = 0; k < amountButtons_.size(); ++k) {
        if (button == amountButtons_[k].get()) {
            // Sets only the selector; the prompt and row labels catch up in the next Draw.
            selector_->SetAmount(buttonAmounts_[k]);
        }
    }
}

// Unchecking is what chooses a resource, so its amount label appears here. The cast relies on this
// panel listening to no check boxes other than its own resource rows.
void PieResourceTransfer::OnUnchecked(CheckBox* box) {
    fade_.Restart();
    const auto* row = static_cast<TransferResourceRow*>(box);
    rowAmounts_[static_cast<std::size_t>(row->Resource())]->SetVisible(true);
    UpdatePrompt();
}

// The counterpart of OnUnchecked: the resource is no longer chosen, its label goes away and the
// prompt total drops its share.
void PieResourceTransfer::OnChecked(CheckBox* box) {
    fade_.Restart();
    const auto* row = static_cast<TransferResourceRow*>(box);
    rowAmounts_[static_cast<std::size_t>(row->Resource())]->SetVisible(false);
    UpdatePrompt();
}

}  // namespace client
