/*
 * Describes a panel that shows one builder's construction queue beside the items it can make, and
 * turns presses on its parts into orders. The rows for queue places and for options live in two
 * vectors the panel owns. The panel is itself a button listener and a check box listener, so its
 * parts can report back to it. The builder, the selected place, the expansion and the pending
 * order are plain fields here, and -1 or kNone stands for nothing chosen yet.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/orders/PiePanels.h"
#include "client/ui/CheckBox.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/ui/IdleFade.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

// Named but not defined: the classes below hold these through pointers and references, so the
// header needs no more. That is also why the destructors are declared here and defined elsewhere,
// where unique_ptr can see the full type it deletes.
class AnsiText;
class Button;
class ConfirmDialog;
class EighthHouseButton;
class Image;
class MalClassTable;
class MeshView;
class ScrollBar;
class ScrollView;

// One place of the queue; unchecked marks the selected place.
class PieConstructionRow : public CheckBox {
public:
    // Both values are fixed for the row's life, since there is no setter. When a place becomes
    // occupied or free, it needs a new row.
    PieConstructionRow(std::int32_t position, bool occupied) : position_(position), occupied_(occupied) {}
    std::int32_t Position() const { return position_; }
    bool Occupied() const { return occupied_; }

private:
    std::int32_t position_;
    bool occupied_;
};

// A resource icon with an amount in tonnes.
class ConstructionCostLabel : public WidgetContainer {
public:
    ConstructionCostLabel(std::int32_t type, float tonnes);
    ~ConstructionCostLabel() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    // Dereferences without a check, so the amount text must exist before this is called.
    const AnsiText& Amount() const { return *amount_; }

private:
    std::unique_ptr<Image> icon_;
    std::unique_ptr<AnsiText> amount_;
};

// One row of what a builder can make: a category header or an item with its
// model, name, build time and costs. A click on an enabled item builds it.
class ConstructionOptionRow : public WidgetContainer {
public:
    // meshes: draws the item's model (null: no model).
    ConstructionOptionRow(const MalClassTable* classes, std::int32_t code, std::int32_t upgrade, bool reduced,
                          std::int32_t speedFactor, ButtonListener* listener, MeshViewHost* meshes);
    ~ConstructionOptionRow() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;

    void SetRowEnabled(bool enabled);
    void SetMeshHost(MeshViewHost* meshes);
    bool IsHeader() const { return header_; }
    bool RowEnabled() const { return enabled_; }
    std::int32_t ClassCode() const { return code_; }
    std::int32_t UpgradeCode() const { return upgrade_; }
    // The code a build order carries.
    std::int32_t ItemCode() const { return upgrade_ >= 1 ? upgrade_ : code_; }
    const EighthHouseButton& Frame() const { return *frame_; }
    // Null for a header.
    const MeshView* Model() const { return model_.get(); }
    // The four getters from here lend raw pointers without a null check. The row keeps ownership,
    // so the pointers end with it.
    Button* HelpButton() const { return helpButton_.get(); }
    Button* BuildButton() const { return buildButton_.get(); }
    const AnsiText* Name() const { return name_.get(); }
    const AnsiText* Time() const { return time_.get(); }
    const AnsiText* Description() const { return description_.get(); }
    std::int32_t CostCount() const { return static_cast<std::int32_t>(costs_.size()); }
    // The index must lie in 0 to CostCount() - 1; operator[] does not check it.
    const ConstructionCostLabel& Cost(std::int32_t i) const { return *costs_[static_cast<std::size_t>(i)]; }

private:
    std::int32_t code_;
    // Values below 1 mean no upgrade, and ItemCode() then falls back to code_. With code_ 30 and
    // upgrade_ 0 it returns 30; with upgrade_ 7 it returns 7.
    std::int32_t upgrade_;
    bool header_ = false;
    bool hovered_ = false;
    bool enabled_ = true;
    bool pressed_ = false;
    std::unique_ptr<EighthHouseButton> frame_;
    std::unique_ptr<MeshView> model_;
    std::unique_ptr<Button> helpButton_;
    std::unique_ptr<Button> buildButton_;
    std::unique_ptr<AnsiText> name_;
    std::unique_ptr<AnsiText> description_;
    std::unique_ptr<AnsiText> time_;
    std::unique_ptr<Image> clock_;
    // A raw pointer among owning ones: the row does not keep its listener alive, so the listener
    // has to outlast it.
    ButtonListener* listener_;
    std::vector<std::unique_ptr<ConstructionCostLabel>> costs_;
};

// A builder's queue as its server variables tell it, the items it can make,
// and the orders that build (8), move or remove (44) and clear (10).
class PieConstructionManager final : public WidgetContainer,
                                     public PieConstructionPanel,
                                     public ButtonListener,
                                     public CheckBoxListener {
public:
    static constexpr std::int32_t kNarrowWidth = 140;
    static constexpr std::int32_t kWideWidth = 460;
    static constexpr std::int32_t kHeight = 340;
    static constexpr std::int32_t kBottomHeight = 111;

    PieConstructionManager();
    ~PieConstructionManager() override;

    // --- The menu's face
    void Attach(const PiePanelContext& context) override;
    void ShowFor(AgentId builder, std::int32_t kind, std::int32_t x, std::int32_t y) override;
    // Goes through Show(false), so the panel has a single way to be hidden.
    void Hide() override { Show(false); }
    // Asks the widget's own visibility; there is no second flag that could disagree with it.
    bool IsShown() const override { return IsVisible(); }
    bool IsPointerOver(std::int32_t x, std::int32_t y) const override;
    void OnOrderReply(bool accepted) override;
    // False from the start until constructed_ is set. The owning pointers below start out null as
    // well.
    bool Built() const override { return constructed_; }
    // What draws the option rows' models: the display's unless a test gives its own.
    void SetMeshHost(MeshViewHost* meshes);

    // False hides; true does nothing (only ShowFor shows the panel).
    void Show(bool show);
    // The result of ShowFor: false when the builder is not in the world.
    bool ShowForBuilder(AgentId builder, std::int32_t kind, std::int32_t x, std::int32_t y);
    void RefreshOptions();
    void RefreshQueue();
    void UpdateQueueButtons();

    // --- Widget
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    void OnButtonClicked(Button* button) override;
    // An unchecked queue row is the selected one, so this callback, not OnChecked(), is the one
    // that fits a selection. The width toggle is a CheckBox too, so the pointer has to tell the
    // sources apart.
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;
    // The fade while shown.
    void Step() override;

    // --- What the tests read and press
    float Opacity() const { return opacity_; }
    bool Expanded() const { return expanded_; }
    std::int32_t Selected() const { return selected_; }
    bool SelectedOccupied() const { return selectedOccupied_; }
    bool QueueFull() const { return queueFull_; }
    bool OrderPending() const { return orderPending_; }
    std::int32_t EntryCount() const { return entryCount_; }
    std::int32_t QueueRowCount() const { return static_cast<std::int32_t>(queueRows_.size()); }
    // Lends a row that queueRows_ owns: the reference ends when that entry is removed. The index
    // is not checked against QueueRowCount().
    PieConstructionRow& QueueRow(std::int32_t i) const { return *queueRows_[static_cast<std::size_t>(i)]; }
    std::int32_t OptionRowCount() const { return static_cast<std::int32_t>(optionRows_.size()); }
    ConstructionOptionRow& OptionRow(std::int32_t i) const {
        return *optionRows_[static_cast<std::size_t>(i)];
    }
    // The operation is used directly as an index into three buttons, so it must be 0, 1 or 2. A
    // negative value would turn into a huge size_t.
    Button& QueueEditButton(std::int32_t operation) const {
        return *editButtons_[static_cast<std::size_t>(operation)];
    }
    Button& ClearButton() const { return *clearButton_; }
    Button& CloseButton() const { return *closeButton_; }
    CheckBox& WidthToggle() const { return *widthToggle_; }
    // A pointer rather than a reference, since dialog_ is null while there is no dialog.
    ConfirmDialog* Dialog() const { return dialog_.get(); }
    const AnsiText& TimeTotal() const { return *timeTotal_; }
    // Takes 0 to 2; costIcons_ and costTotals_ have the same three places.
    const AnsiText& CostTotal(std::int32_t i) const { return *costTotals_[static_cast<std::size_t>(i)]; }

private:
    std::unique_ptr<Button> MakePanelButton(std::int32_t sourceX, std::int32_t sourceY, std::int32_t width);
    void SetExpanded(bool expanded);
    void ClearQueueRows();
    std::int32_t SpeedFactor() const;
    // Whatever an order carries travels as float, which holds whole numbers exactly up to
    // 16777216. A larger code would be rounded on the way.
    bool SendOrder(std::uint32_t command, float value1, float value2, float value3);
    // Writing "class Agent" inside the parameter declares the type in namespace client, so this
    // header does not have to include Agent.h.
    bool Builder(const class Agent*& agent) const;

    bool constructed_ = false;
    bool firstShowPending_ = true;
    bool expanded_ = false;
    std::int32_t topHeight_ = 0;
    // Gone after five quiet seconds and one of fading.
    IdleFade fade_{5.0};
    // Starts as kNone, which is no builder at all.
    AgentId builder_{0, AgentId::kNone};
    std::int32_t kind_ = -1;
    // A place in the queue, or -1 for none. selectedOccupied_ describes the same place, so the two
    // have to change together.
    std::int32_t selected_ = -1;
    bool selectedOccupied_ = false;
    std::int32_t lastEntry_ = -1;
    bool queueFull_ = false;
    bool orderPending_ = false;
    std::int32_t entryCount_ = 0;
    std::array<float, 4> lastSeen_{};
    PiePanelContext context_;
    // Declared before optionRows_ and therefore destroyed after it, so rows that draw through this
    // host do not outlive it.
    DisplayMeshViewHost displayMeshes_;
    // Points at the panel's own host unless another one is set. A host given from outside is not
    // owned here.
    MeshViewHost* meshes_ = &displayMeshes_;
    std::unique_ptr<EighthHouseButton> background_;
    std::unique_ptr<CheckBox> widthToggle_;
    std::unique_ptr<AnsiText> queueLabel_;
    std::unique_ptr<AnsiText> optionsLabel_;
    std::unique_ptr<Button> closeButton_;
    std::array<std::unique_ptr<Button>, 3> editButtons_;
    std::unique_ptr<Button> clearButton_;
    std::unique_ptr<ConfirmDialog> dialog_;
    std::unique_ptr<Image> clockIcon_;
    std::unique_ptr<AnsiText> timeTotal_;
    std::array<std::unique_ptr<Image>, 3> costIcons_;
    std::array<std::unique_ptr<AnsiText>, 3> costTotals_;
    std::unique_ptr<EighthHouseButton> queueFrame_;
    std::unique_ptr<ScrollView> queueView_;
    std::unique_ptr<ScrollBar> queueBar_;
    std::unique_ptr<EighthHouseButton> optionsFrame_;
    std::unique_ptr<ScrollView> optionsView_;
    std::unique_ptr<ScrollBar> optionsBar_;
    // Rows sit behind unique_ptr, so their addresses stay put when the vector grows and raw
    // pointers to them, as the callbacks receive, stay valid until the row is removed.
    std::vector<std::unique_ptr<PieConstructionRow>> queueRows_;
    std::vector<std::unique_ptr<ConstructionOptionRow>> optionRows_;
    float opacity_ = 1.0f;
};

}  // namespace client
