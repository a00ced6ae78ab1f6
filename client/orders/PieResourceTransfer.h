/*
 * Declares a movable, fading panel on which the player picks resources and an amount, and the
 * amount selector nested inside it. The menu drives the panel through the PieTransferPanel
 * interface: Attach stores the context, ShowFor and Hide switch it on and off, and the three
 * result getters read back what was picked. Clicks come in through the button and check box
 * listener interfaces, so the panel itself reacts to its child widgets. Each widget owns its
 * children through unique_ptr, and the references handed out by the accessors live no longer than
 * that widget.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/orders/PiePanels.h"
#include "client/ui/CheckBox.h"
#include "client/ui/IdleFade.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/ui/WidgetDrag.h"
#include "client/windows/common/HeldArrows.h"

namespace client {

// Names are enough here because the header holds these types only by pointer or reference; code
// that uses their members has to include their own headers.
class AnsiText;
class Button;
class EighthHouseButton;
class Image;

// One resource's box: chosen while unchecked.
class TransferResourceRow : public CheckBox {
public:
    explicit TransferResourceRow(std::int32_t resource) : resource_(resource) {}
    std::int32_t Resource() const { return resource_; }
    // State 0 means chosen, the reverse of an ordinary check box. Code that wants to choose a row
    // must therefore uncheck it.
    bool Chosen() const { return IsChecked() == 0; }

private:
    std::int32_t resource_;
};

// "Up to * tons": an amount from 0 to a maximum, run by holding an arrow.
class TransferAmountSelector : public WidgetContainer {
public:
    static constexpr std::int32_t kWidth = 178;
    static constexpr std::int32_t kHeight = 30;

    TransferAmountSelector();
    // Declared here and defined elsewhere because unique_ptr needs the complete Image and AnsiText
    // types to delete them, and this header only forward declares both.
    ~TransferAmountSelector() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;

    // Idle at the amount (its absolute value, at most the maximum).
    void SetAmount(float amount);
    float Amount() const { return amount_; }
    float Maximum() const { return maximum_; }
    std::int32_t State() const { return arrows_.GetState(); }
    const AnsiText& Text() const { return *amountText_; }
    const Image& IncreaseArrow() const { return *increaseArrow_; }
    const Image& DecreaseArrow() const { return *decreaseArrow_; }

private:
    void UpdateText();

    HeldArrows arrows_;
    float opacity_ = 1.0f;
    float amount_ = 0.0f;
    float maximum_ = 150.0f;
    std::unique_ptr<Image> frame_;
    std::unique_ptr<Image> increaseArrow_;
    std::unique_ptr<Image> decreaseArrow_;
    std::unique_ptr<AnsiText> amountText_;
};

// The movable panel beside the menu where the player picks the resources and
// the amount a transfer order carries. It lives in the component manager's
// root, hidden until the menu shows it.
class PieResourceTransfer final : public WidgetContainer,
                                  public PieTransferPanel,
                                  public ButtonListener,
                                  public CheckBoxListener {
public:
    static constexpr std::int32_t kWidth = 248;
    static constexpr std::int32_t kHeight = 144;
    // Sizes both rows_ and rowAmounts_, so one index from 0 to 5 reaches a resource's box and its
    // amount text.
    static constexpr std::int32_t kResources = 6;

    PieResourceTransfer();
    ~PieResourceTransfer() override;

    // --- The menu's face
    void Attach(const PiePanelContext& context) override { context_ = context; }
    void ShowFor(std::uint32_t resources, std::int32_t x, std::int32_t y) override;
    void Hide() override;
    bool IsShown() const override { return IsVisible(); }
    // The point is tested as a rectangle without extent, both corners at (x, y). Visibility is
    // tested first, so a hidden panel never claims the pointer even when its bounds cover it.
    bool IsPointerOver(std::int32_t x, std::int32_t y) const override {
        return IsVisible() && IntersectsRect(x, y, x, y);
    }
    float Amount() const override;
    std::int32_t FirstChosenResource() const override;
    std::uint32_t ChosenResources() const override;
    bool Built() const override { return built_; }

    void UpdatePrompt();

    // --- Widget
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    bool OnMouseMoved(MouseEvent event) override;
    // The fade while shown.
    void Step() override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;
    // Since a resource row is chosen at check state 0, this is the callback for a row becoming
    // chosen, and OnChecked the one for a row being dropped.
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;

    // --- What the tests read and press
    float Opacity() const { return opacity_; }
    TransferAmountSelector& Selector() const { return *selector_; }
    // The index is not checked and must lie from 0 to 5; a negative one turns into a huge size_t
    // after the cast. RowAmount has the same precondition, and AmountButton takes 0 to 4.
    TransferResourceRow& Row(std::int32_t resource) const {
        return *rows_[static_cast<std::size_t>(resource)];
    }
    const AnsiText& RowAmount(std::int32_t resource) const {
        return *rowAmounts_[static_cast<std::size_t>(resource)];
    }
    Button& AmountButton(std::int32_t index) const {
        return *amountButtons_[static_cast<std::size_t>(index)];
    }
    Button& CloseButton() const { return *closeButton_; }
    const AnsiText& Title() const { return *title_; }
    const EighthHouseButton& Prompt() const { return *prompt_; }

private:
    void SetRowChosen(std::int32_t resource, bool chosen);

    bool built_ = false;
    // Gone after seven and a half quiet seconds and one of fading.
    IdleFade fade_{7.5};
    float lastAmount_ = 0.0f;
    std::uint32_t resourceMask_ = 0;
    PiePanelContext context_;
    std::unique_ptr<EighthHouseButton> background_;
    std::unique_ptr<AnsiText> title_;
    std::unique_ptr<Button> closeButton_;
    std::array<std::unique_ptr<TransferResourceRow>, kResources> rows_;
    std::array<std::unique_ptr<AnsiText>, kResources> rowAmounts_;
    // Parallel to buttonAmounts_: both hold five places, so a change to one length has to be made
    // to the other too.
    std::array<std::unique_ptr<Button>, 5> amountButtons_;
    std::array<float, 5> buttonAmounts_{};
    std::unique_ptr<Image> separatorTop_;
    std::unique_ptr<Image> separatorBottom_;
    std::unique_ptr<TransferAmountSelector> selector_;
    std::unique_ptr<EighthHouseButton> prompt_;
    float opacity_ = 1.0f;
    DragTracker drag_;
};

}  // namespace client
