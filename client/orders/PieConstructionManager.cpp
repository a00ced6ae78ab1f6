// The construction panel beside the pie menu: a builder's queue from its
// server variables, the items it can make, and the orders that change both.
#include "client/orders/PieConstructionManager.h"
#include "client/ingame/InGameHost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

#include "client/ingame/RootWindows.h"
#include "client/orders/PieBuildQueue.h"
#include "client/orders/PieHost.h"
#include "client/orders/PieLogCodes.h"
#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/Image.h"
#include "client/ui/MeshView.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientMessageLog.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

// No slash pair or path differs between these two beyond letter case: the panel and its buttons
// load through the first, the option rows and cost labels through the second.
constexpr const char* kPanelBits = "assets\\textures\\piemenu_bits.png";
constexpr const char* kRowBits = "Assets\\Textures\\piemenu_bits.png";
constexpr std::uint32_t kPale = kEhPale;
constexpr std::uint32_t kHoverFrame = 0xFF0050FFu;
constexpr std::uint32_t kEmptyPlace = 0xFF008C00u;
constexpr float kBackgroundOpacity = 0.8f;

// Keys into the class table. Property 23 is a build time in seconds.
constexpr std::int32_t kMeshProperty = 11;
constexpr std::int32_t kTimeProperty = 23;
// Costs are stored in kilograms and shown in tonnes. This array and kCostResources run in
// parallel: index 2 is property 22 and resource 3, so a change to one needs the same change in the
// other.
constexpr std::int32_t kCostProperties[] = {20, 21, 22};
// The resources of the three costs.
constexpr std::int32_t kCostResources[] = {0, 1, 3};

// Command numbers for SendOrder. A build order carries the item code twice, a queue edit carries
// the operation number and the place, and a clear carries three zeros.
constexpr std::uint32_t kOrderBuild = 8;
constexpr std::uint32_t kOrderQueueEdit = 44;
constexpr std::uint32_t kOrderClear = 10;

constexpr std::int32_t kTextEmptyPlace = 1408;
constexpr std::int32_t kTextBuildingNow = 1409;
constexpr std::int32_t kTextNext = 1410;
constexpr std::int32_t kTextReadyIn = 1411;
constexpr std::int32_t kTextTonnes = 1412;
// Indexed like editButtons_, and that index is also the operation number sent to the server, so
// the order here must not change on its own.
constexpr std::int32_t kTextOperations[] = {1415, 1416, 1417};
constexpr std::int32_t kTextClear = 692;
constexpr std::int32_t kTextReduced = 1163;

// One line of an option list. A positive code is a class to build, -1 ends the list and codes from
// -2 down are headers. An upgrade of -1 means a plain item, and reduced swaps the name for a fixed
// text and divides the build time by three.
struct OptionRecord {
    std::int32_t code;
    std::int32_t upgrade = -1;
    bool reduced = false;
};

// Header codes: -2 1172, -3 1173, -4 1171, -5 1170, -6 1174, -7 1175, -8 1176, -9 1177.
constexpr std::int32_t kHeaderTexts[] = {1172, 1173, 1171, 1170, 1174, 1175, 1176, 1177};
// Each name carries the text number it leads to, so the lists below read as headings. H1170 is -5,
// which HeaderText turns into index 3, and kHeaderTexts[3] is 1170.
constexpr std::int32_t H1170 = -5, H1171 = -4, H1172 = -2, H1173 = -3, H1174 = -6, H1175 = -7, H1176 = -8,
                       H1177 = -9;
// Each list must end with this record, because RefreshOptions walks a bare pointer and has no
// length to stop it. Headers start at -2 to keep -1 free for it.
constexpr OptionRecord kEnd{-1};

constexpr OptionRecord kKind0[] = {
    {H1174}, {51}, {57},    {58},           {H1176}, {52},      {H1175},   {55},      {H1172},    {54}, {60},
    {93},    {62}, {H1173}, {29, -1, true}, {H1177}, {95, 253}, {59, 255}, {92, 254}, {128, 252}, kEnd};
constexpr OptionRecord kKind1[] = {{H1174}, {65}, {97},    {H1176},        {66},    {H1175},   {69},
                                   {H1172}, {68}, {H1173}, {43, -1, true}, {H1177}, {96, 253}, kEnd};
constexpr OptionRecord kKind2[] = {{H1170}, {21}, {20},    {29}, {H1172}, {129},   {23},
                                   {24},    {25}, {45},    {31}, {32},    {H1171}, {26},
                                   {27},    {28}, {H1173}, {30}, {33},    {34},    kEnd};
constexpr OptionRecord kKind3[] = {{H1170}, {47},    {85}, {40},    {43}, {H1174}, {38},
                                   {39},    {H1171}, {42}, {H1172}, {41}, {125},   kEnd};
constexpr OptionRecord kKind4[] = {{H1174}, {111}, {126}, {119}, {H1175}, {112}, {H1172}, {114}, {120}, {115},
                                   {113},   {117}, {121}, {109}, {H1176}, {118}, {H1173}, {123}, kEnd};
constexpr OptionRecord kKind5[] = {{H1170}, {20}, {21}, {H1172}, {23}, {24},
                                   {25},    {31}, {32}, {H1173}, {30}, kEnd};
// Indexed by the kind given to ShowForBuilder; RefreshOptions checks the range first. Kind 4 is
// also the one with the short queue, so the position of kKind4 matters beyond this table.
constexpr const OptionRecord* kOptionLists[] = {kKind0, kKind1, kKind2, kKind3, kKind4, kKind5};

// Title and description that replace the class name and the cost labels on a row whose record
// names an upgrade. The rows are searched by code, so their order is free.
struct UpgradeTexts {
    std::int32_t code;
    std::int32_t title;
    std::int32_t description;
};
constexpr UpgradeTexts kUpgrades[] = {
    {255, 1157, 1158}, {254, 1155, 1156}, {252, 1159, 1160}, {253, 1161, 1162}};

// Maps -2 to index 0 and -9 to index 7. A code outside that range gets the placeholder text
// instead of reading past the table.
std::string HeaderText(std::int32_t code) {
    const std::int32_t index = -code - 2;
    if (index >= 0 && index < static_cast<std::int32_t>(std::size(kHeaderTexts))) {
        return UiText(kHeaderTexts[index]);
    }
    return "!Unknown!";
}

// Hours are not wrapped into days, while minutes and seconds are padded to two digits: 3725
// seconds gives 1h:02m.05s.
std::string Duration(std::int64_t seconds) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%ldh:%02ldm.%02lds", static_cast<long>(seconds / 3600),
                  static_cast<long>(seconds / 60 % 60), static_cast<long>(seconds % 60));
    return buffer;
}

// A class property that is missing reads as 0 (found false).
std::int32_t IntProperty(const MalClassTable* classes, std::int32_t code, std::int32_t key) {
    std::int32_t value = 0;
    if (classes == nullptr || !classes->GetIntProperty(code, key, value)) {
        return 0;
    }
    return value;
}

// The returned flag, which tells upgrades from classes, is dropped here because the option record
// already says which rows are upgrades.
std::string CapitalisedName(const MalClassTable* classes, std::int32_t code) {
    std::string name;
    (void)ConstructionItemName(classes, code, name);
    return name;
}

std::unique_ptr<Image> Region(const SkinTexture& skin, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h, std::uint32_t colour = kEhWhite) {
    return MakePicture(skin.Handle(), x, y, w, h, colour);
}

// The three states are stacked in the texture, gap pixels apart, with the resting one drawn
// dimmed. With y 189 and gap 21 they start at 189, 210 and 231, which leaves one spare pixel row
// between cells 20 high.
std::unique_ptr<Button> SkinButton(const SkinTexture& skin, std::int32_t x, std::int32_t y, std::int32_t w,
                                   std::int32_t h, std::int32_t gap) {
    auto button = std::make_unique<Button>();
    button->SetNormalImage(Region(skin, x, y, w, h, kEhDim));
    button->SetHoverImage(Region(skin, x, y + gap, w, h));
    button->SetPressedImage(Region(skin, x, y + 2 * gap, w, h));
    button->SetSize(w, h);
    return button;
}

}  // namespace

// --- ConstructionCostLabel

ConstructionCostLabel::ConstructionCostLabel(std::int32_t type, float tonnes)
    : amount_(std::make_unique<AnsiText>()) {
    constexpr std::int32_t kSourceRows[] = {87, 107, 127};
    // The type is an index from 0 to 2 into the cost tables, not a resource number. Anything else
    // still yields a complete label, with a placeholder tip and the picture taken from row 0, so
    // no table is read out of range.
    const bool known = type >= 0 && type < 3;
    {
        const SkinTexture skin(kRowBits);
        icon_ = Region(skin, 136, known ? kSourceRows[type] : 0, 46, 20);
    }
    const std::string tip = known ? PieManager::ResourceName(kCostResources[type]) : "!Bad!";
    icon_->SetToolTipText(tip);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f t", static_cast<double>(tonnes));
    // The dash stands for exactly zero, which is also what the option row passes for a missing
    // cost. A tiny amount such as 0.004 still prints as 0.00 t.
    amount_->SetText(tonnes == 0.0f ? "-" : buffer);
    amount_->SetColour(kEhCyan);
    amount_->SetShadow(true);
    amount_->SetSize(amount_->GetTextWidth(), 12);
    amount_->SetHorizontalAnchor(kAnchorCentre);
    amount_->SetVerticalAnchor(kAnchorCentre);
    amount_->SetToolTipText(tip);
    AddChild(icon_.get());
    AddChild(amount_.get());
    // Both children must exist by now, since the size and opacity overrides below reach into them.
    SetSize(46, 20);
    SetOpacity(1.0f);
}

ConstructionCostLabel::~ConstructionCostLabel() = default;

// The icon fills the label, while the amount keeps its text size and stays in the middle through
// its centre anchors.
void ConstructionCostLabel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    icon_->SetSize(width, height);
}

// The icon is held at 0.65 or less so that the number drawn over it stands out. At full opacity
// the text gets 1.0 and the icon 0.65; at 0.3 both get 0.3.
void ConstructionCostLabel::SetOpacity(float opacity) {
    WidgetContainer::SetOpacity(opacity);
    amount_->SetOpacity(opacity);
    icon_->SetOpacity(std::min(opacity, 0.65f));
}

// --- ConstructionOptionRow

ConstructionOptionRow::ConstructionOptionRow(const MalClassTable* classes, std::int32_t code,
                                             std::int32_t upgrade, bool reduced, std::int32_t speedFactor,
                                             ButtonListener* listener, MeshViewHost* meshes)
    : code_(code), upgrade_(upgrade), listener_(listener) {
    // A header row consists of a frame and nothing more. Its model, name, buttons and time stay
    // null, so code that touches those members must test header_ or the pointer first.
    if (code < 0) {
        header_ = true;
        frame_ = std::make_unique<EighthHouseButton>(kEhCyan);
        frame_->SetCaption(HeaderText(code), kEhWhite);
        AddChild(frame_.get());
        return;
    }
    frame_ = std::make_unique<EighthHouseButton>(kEhDarkBlue);
    AddChild(frame_.get());
    model_ = std::make_unique<MeshView>(meshes);
    // A missing table or property gives mesh number 0 here, not an error.
    model_->SetMesh(IntProperty(classes, code, kMeshProperty));
    model_->SetPose(classes != nullptr ? classes->GetClassCategory(code) : 0);
    model_->SetOffset(2, 2);
    AddChild(model_.get());
    name_ = MakeLabel(reduced ? UiText(kTextReduced) : CapitalisedName(classes, code), 48, 3, kEhWhite);
    const SkinTexture skin(kRowBits);
    helpButton_ = SkinButton(skin, 236, 189, 20, 20, 21);
    helpButton_->SetHorizontalAnchor(kAnchorFar);
    helpButton_->SetOffset(4, 3);
    helpButton_->AddListener(listener);
    buildButton_ = SkinButton(skin, 216, 189, 20, 20, 21);
    buildButton_->SetHorizontalAnchor(kAnchorFar);
    buildButton_->SetVerticalAnchor(kAnchorFar);
    buildButton_->SetOffset(4, 3);
    buildButton_->AddListener(listener);
    // The build button stays hidden and the row itself takes the click. OnLeftButtonUp passes this
    // button to the listener, which recognises the row by its address, so the button must exist
    // even though it is not shown.
    buildButton_->SetVisible(false);
    // The clock, the time and the costs hang from the measured height of the name, so the second
    // line moves down with a taller font.
    const std::int32_t belowName = name_->GetOffsetY() + name_->GetHeight() + 3;
    clock_ = Region(skin, 236, 167, 20, 20);
    clock_->SetOffset(48, belowName);
    std::int64_t seconds = IntProperty(classes, code, kTimeProperty);
    // The reduction comes before the speed factor, both as whole-number divisions. A reduced item
    // of 3600 seconds at speed 4 becomes 1200 and then 300, shown as 0h:05m.00s.
    if (reduced) {
        seconds /= 3;
    }
    // The lower bound of 1 keeps a zero or negative factor from dividing by zero or turning the
    // time negative.
    seconds /= std::max(speedFactor, 1);
    time_ = MakeLabel(Duration(seconds), 72, belowName + 4, kEhCyan);
    AddChild(name_.get());
    AddChild(helpButton_.get());
    AddChild(buildButton_.get());
    AddChild(clock_.get());
    AddChild(time_.get());
    // Plain items list their three costs, and upgrades take the other path and show a description
    // in the same space. Each label is 46 wide with a gap of 2, so they start at 128, 176 and 224.
    if (upgrade == -1) {
        std::int32_t x = 128;
        for (std::int32_t type = 0; type < 3; ++type) {
            float kilograms = 0.0f;
            // A value that is missing, infinite or not a number counts as zero, which the label
            // shows as a dash.
            if (classes == nullptr || !classes->GetFloatProperty(code, kCostProperties[type], kilograms) ||
                !std::isfinite(kilograms)) {
                kilograms = 0.0f;
            }
            auto label = std::make_unique<ConstructionCostLabel>(type, kilograms * 0.001f);
            label->SetOffset(x, belowName);
            x += label->GetWidth() + 2;
            // The container is given a plain pointer while costs_ takes ownership on the next
            // line. Moving the unique_ptr leaves the label at the same address, so the pointer
            // stays good.
            AddChild(label.get());
            costs_.push_back(std::move(label));
        }
        return;
    }
    // An upgrade code without an entry in the table keeps the class name set above and gets no
    // description.
    for (const UpgradeTexts& row : kUpgrades) {
        if (row.code == upgrade) {
            SetFitted(*name_, UiText(row.title), kEhWhite);
            description_ = MakeLabel(UiText(row.description), time_->GetOffsetX() + time_->GetWidth() + 2,
                                     time_->GetOffsetY(), kEhCyan);
            AddChild(description_.get());
            break;
        }
    }
}

ConstructionOptionRow::~ConstructionOptionRow() = default;

void ConstructionOptionRow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
    // The model is inset by two pixels at top and bottom, so a row 42 high gives it 42 by 38. The
    // height test keeps its size above zero.
    if (model_ && height > 4) {
        model_->SetSize(height, height - 4);
    }
}

void ConstructionOptionRow::SetOpacity(float opacity) {
    WidgetContainer::SetOpacity(opacity);
    for (Widget* child : GetChildren()) {
        child->SetOpacity(opacity);
    }
}

// Disabling also drops the hover and the press, so a click begun before the queue filled up cannot
// order on release. Enabling does not restore the hover: the pointer has to enter the row again
// before it reacts.
void ConstructionOptionRow::SetRowEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && !header_) {
        frame_->SetFrameColour(kEhDarkBlue);
        hovered_ = false;
        pressed_ = false;
    }
}

void ConstructionOptionRow::SetMeshHost(MeshViewHost* meshes) {
    if (model_) {
        model_->SetHost(meshes);
    }
}

void ConstructionOptionRow::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    if (model_) {
        // One turn about the vertical axis every 2048 ms while hovered.
        platform::D3DXQUATERNION turn{0.0f, 0.0f, 0.0f, 1.0f};
        // Without the hover the turn stays the identity, so the model snaps back to its resting
        // pose as soon as the pointer leaves.
        if (hovered_) {
            // The clock is cut into 256 steps of 8 ms. At 1024 ms the step is 128, about 181
            // degrees; step 255 is a full turn and so looks the same as step 0.
            const std::uint32_t step = platform::clock().MilliTime() / 8 % 256;
            const platform::D3DXVECTOR3 axis{0.0f, 0.0f, 1.0f};
            platform::D3DXQuaternionRotationAxis(
                &turn, &axis, static_cast<float>(step) / 255.0f * 2.0f * std::numbers::pi_v<float>);
        }
        model_->SetOrientation(turn);
        model_->SetCloseUp(hovered_);
    }
    WidgetContainer::Draw(clip);
}

// A disabled row takes no hover, and since the press and the release both depend on hovered_, this
// one test blocks the whole click.
bool ConstructionOptionRow::OnMouseEnter(MouseEvent event) {
    if (!header_ && enabled_) {
        hovered_ = true;
        frame_->SetFrameColour(kHoverFrame);
    }
    return WidgetContainer::OnMouseEnter(event);
}

// Dropping the press here means that a button held down and dragged off the row does not order
// when it is released.
bool ConstructionOptionRow::OnMouseLeave(MouseEvent event) {
    if (!header_) {
        hovered_ = false;
        pressed_ = false;
        frame_->SetFrameColour(kEhDarkBlue);
    }
    return WidgetContainer::OnMouseLeave(event);
}

// The children are asked first, so a press taken by the help button does not also arm the row. The
// row reports the press as handled on every path, even when it is disabled or a header.
bool ConstructionOptionRow::OnLeftButtonDown(MouseEvent event) {
    if (WidgetContainer::OnLeftButtonDown(event) || header_) {
        return true;
    }
    if (hovered_) {
        frame_->SetFrameColour(kPale);
        pressed_ = true;
    }
    return true;
}

// An order needs the press and the release on the same row with no leave between them. The frame
// goes back from the pressed colour to the hover colour whether or not an order follows.
bool ConstructionOptionRow::OnLeftButtonUp(MouseEvent event) {
    if (WidgetContainer::OnLeftButtonUp(event) || header_) {
        return true;
    }
    if (hovered_) {
        frame_->SetFrameColour(kHoverFrame);
        if (pressed_ && code_ > 0 && listener_ != nullptr) {
            // The row goes on using its own members after this call, so the listener must not
            // destroy or rebuild the option rows while handling it.
            listener_->OnButtonClicked(buildButton_.get());
            if (ComponentManager* manager = GetComponentManager()) {
                (void)manager->PlaySound(0, 0.0f, 1.0f);
            }
        }
        pressed_ = false;
    }
    return true;
}

// --- PieConstructionManager

std::unique_ptr<Button> PieConstructionManager::MakePanelButton(std::int32_t sourceX, std::int32_t sourceY,
                                                                std::int32_t width) {
    // The panel becomes the listener of each button made here, and OnButtonClicked tells them
    // apart by pointer.
    const SkinTexture skin(kPanelBits);
    auto button = SkinButton(skin, sourceX, sourceY, width, 20, 21);
    button->AddListener(this);
    return button;
}

// Builds the whole widget tree once, narrow and hidden; later calls just refill the two lists. The
// tree keeps plain pointers while the members own the widgets. The close button and the scroll
// bars come from a factory and may be null, which is tested wherever they are used and recorded in
// constructed_.
PieConstructionManager::PieConstructionManager()
    : background_(std::make_unique<EighthHouseButton>(kEhCyan)),
      widthToggle_(std::make_unique<CheckBox>()),
      queueLabel_(MakeLabel("Construction queue:", 4, 4, kPale)),
      optionsLabel_(MakeLabel("Construction options:", 140, 4, kPale)),
      closeButton_(OvlUIFactory::MakeChatWindowButton()),
      dialog_(std::make_unique<ConfirmDialog>()),
      queueFrame_(std::make_unique<EighthHouseButton>(kEhDarkBlue)),
      queueView_(std::make_unique<ScrollView>()),
      queueBar_(OvlUIFactory::MakeChatScrollBar()),
      optionsFrame_(std::make_unique<EighthHouseButton>(kEhDarkBlue)),
      optionsView_(std::make_unique<ScrollView>()),
      optionsBar_(OvlUIFactory::MakeChatScrollBar()) {
    const SkinTexture skin(kPanelBits);
    AddChild(background_.get());
    if (closeButton_) {
        closeButton_->SetHorizontalAnchor(kAnchorFar);
        closeButton_->SetOffset(3, 4);
        closeButton_->AddListener(this);
        AddChild(closeButton_.get());
    }
    AddChild(queueLabel_.get());
    AddChild(optionsLabel_.get());
    widthToggle_->SetUncheckedImage(Region(skin, 0, 171, 136, 28, kEhDim));
    widthToggle_->SetUncheckedHoverImage(Region(skin, 0, 199, 136, 28));
    widthToggle_->SetCheckedImage(Region(skin, 0, 87, 136, 28));
    widthToggle_->SetCheckedHoverImage(Region(skin, 0, 115, 136, 28));
    // Checked stands for the narrow panel and unchecked for the wide one. The state is set before
    // the listener is added, so this call cannot reach OnChecked while the panel is half built.
    widthToggle_->SetChecked(1);
    widthToggle_->SetOffset(4, queueLabel_->GetOffsetY() + queueLabel_->GetHeight() + 3);
    widthToggle_->SetSize(136, 32);
    widthToggle_->AddListener(this);
    AddChild(widthToggle_.get());
    // SetSize places the queue frame at this height, so it has to be known before the SetSize call
    // at the end.
    topHeight_ = widthToggle_->GetOffsetY() + widthToggle_->GetHeight();

    constexpr std::int32_t kEditSources[3][2] = {{235, 102}, {215, 102}, {235, 39}};
    constexpr std::int32_t kEditX[] = {4, 28, 50};
    // The position in editButtons_ picks the picture, the tip and the operation number that is
    // sent. The buttons start hidden because nothing is selected yet.
    for (std::size_t i = 0; i < editButtons_.size(); ++i) {
        auto button = MakePanelButton(kEditSources[i][0], kEditSources[i][1], 20);
        button->SetVerticalAnchor(kAnchorFar);
        button->SetOffset(kEditX[i], 4);
        button->SetToolTipText(UiText(kTextOperations[i]));
        button->SetVisible(false);
        AddChild(button.get());
        editButtons_[i] = std::move(button);
    }
    clearButton_ = MakePanelButton(185, 189, 30);
    clearButton_->SetVerticalAnchor(kAnchorFar);
    clearButton_->SetOffset(106, 4);
    clearButton_->SetToolTipText(UiText(kTextClear));
    clearButton_->SetVisible(false);
    AddChild(clearButton_.get());

    dialog_->SetMessage(UiText(kTextClear));
    // The dialog is a root widget of its own, not a child of the panel. Hiding, fading, hit tests
    // and removal therefore each have to deal with it separately.
    dialog_->AddListener(this);
    dialog_->Show(false);
    AddToRoot(*dialog_);

    // Costs in resources 3, 1 and 0 from the bottom up, then the time.
    constexpr std::int32_t kIconRows[] = {87, 107, 127};
    constexpr std::int32_t kIconGaps[] = {68, 47, 26};
    // These are distances from the panel's bottom edge. Each text sits four pixels above the lower
    // edge of its icon, for example 72 against 68, and the lines fill the strip that SetSize keeps
    // free with kBottomHeight.
    constexpr std::int32_t kTextGaps[] = {72, 51, 30};
    for (std::size_t i = 0; i < costIcons_.size(); ++i) {
        costIcons_[i] = Region(skin, 136, kIconRows[i], 46, 20);
        costIcons_[i]->SetVerticalAnchor(kAnchorFar);
        costIcons_[i]->SetOffset(4, kIconGaps[i]);
        costTotals_[i] = MakeLabel("-", 54, 0, kEhWhite);
        costTotals_[i]->SetVerticalAnchor(kAnchorFar);
        costTotals_[i]->SetOffset(54, kTextGaps[i]);
        AddChild(costIcons_[i].get());
        AddChild(costTotals_[i].get());
    }
    clockIcon_ = Region(skin, 236, 167, 20, 20);
    clockIcon_->SetVerticalAnchor(kAnchorFar);
    clockIcon_->SetOffset(30, 89);
    timeTotal_ = MakeLabel("-", 54, 0, kEhWhite);
    timeTotal_->SetVerticalAnchor(kAnchorFar);
    timeTotal_->SetOffset(54, 93);
    AddChild(clockIcon_.get());
    AddChild(timeTotal_.get());

    AddChild(queueFrame_.get());
    AddChild(optionsFrame_.get());
    queueView_->SetScrollBar(queueBar_.get());
    optionsView_->SetScrollBar(optionsBar_.get());
    // The two lists are added as a pair. If either bar is missing, neither list joins the panel,
    // and constructed_ ends up false.
    if (queueBar_ && optionsBar_) {
        queueBar_->AddListener(queueView_.get());
        optionsBar_->AddListener(optionsView_.get());
        AddChild(queueView_.get());
        AddChild(queueBar_.get());
        AddChild(optionsView_.get());
        AddChild(optionsBar_.get());
    }
    // Sizing comes after every part exists, because SetSize moves the frames, the views and the
    // bars.
    SetSize(kNarrowWidth, kHeight);
    SetVisible(false);
    AddToRoot(*this);
    constructed_ = closeButton_ != nullptr && queueBar_ != nullptr && optionsBar_ != nullptr;
}

// The constructor gave plain pointers to the root for both the panel and the dialog, so both are
// taken out before the members that own the widgets are destroyed.
PieConstructionManager::~PieConstructionManager() {
    ClearQueueRows();
    optionRows_.clear();
    if (dialog_) {
        RemoveFromRoot(dialog_.get());
    }
    RemoveFromRoot(this);
}

// Without a world no builder can be found, so the panel closes at once. With a new world the lists
// are left alone, and the next Draw looks the builder up there.
void PieConstructionManager::Attach(const PiePanelContext& context) {
    context_ = context;
    if (context.world == nullptr) {
        Show(false);
    }
}

// The host is kept for rows made later and also handed to the rows that already exist.
void PieConstructionManager::SetMeshHost(MeshViewHost* meshes) {
    meshes_ = meshes;
    for (auto& row : optionRows_) {
        row->SetMeshHost(meshes);
    }
}

// Lays out everything that depends on the panel's size or on expanded_. The queue frame takes what
// is left between the toggle and the bottom strip, and the option parts are shown or hidden here,
// so a change of expanded_ has no effect until this runs.
void PieConstructionManager::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
    queueFrame_->SetOffset(4, topHeight_);
    queueFrame_->SetSize(132, height - kBottomHeight - topHeight_);
    const std::int32_t optionsTop =
        closeButton_ ? closeButton_->GetOffsetY() + closeButton_->GetHeight() + 2 : 2;
    optionsFrame_->SetOffset(140, optionsTop);
    optionsFrame_->SetSize(316, height - optionsTop - 4);
    optionsFrame_->SetVisible(expanded_);
    optionsLabel_->SetVisible(expanded_);
    optionsView_->SetVisible(expanded_);
    // Insets a view by 4 pixels within its frame and puts the bar at the right edge. With a bar 16
    // wide, the queue frame of 132 leaves a view of 108. The scroll bar is updated last because it
    // depends on the new size.
    const auto place = [](const EighthHouseButton& frame, ScrollView& view, ScrollBar* bar) {
        const std::int32_t barWidth = bar != nullptr ? bar->GetWidth() : 0;
        view.SetOffset(frame.GetOffsetX() + 4, frame.GetOffsetY() + 4);
        view.SetSize(frame.GetWidth() - barWidth - 8, frame.GetHeight() - 8);
        if (bar != nullptr) {
            bar->SetOffset(frame.GetOffsetX() + frame.GetWidth() - barWidth, frame.GetOffsetY() + 2);
            bar->SetSize(barWidth, view.GetHeight());
        }
        view.UpdateScrollBar();
    };
    place(*queueFrame_, *queueView_, queueBar_.get());
    place(*optionsFrame_, *optionsView_, optionsBar_.get());
    if (optionsBar_) {
        optionsBar_->SetVisible(expanded_);
    }
}

void PieConstructionManager::SetOpacity(float opacity) {
    opacity_ = opacity;
    WidgetContainer::SetOpacity(opacity);
    for (Widget* child : GetChildren()) {
        child->SetOpacity(opacity);
    }
    // This must follow the loop, which has just given the background the full opacity like any
    // other child.
    background_->SetOpacity(std::min(opacity, kBackgroundOpacity));
    if (dialog_) {
        dialog_->SetOpacity(opacity);
    }
}

// The flag is set first because SetSize reads it to decide which parts are visible.
void PieConstructionManager::SetExpanded(bool expanded) {
    expanded_ = expanded;
    SetSize(expanded ? kWideWidth : kNarrowWidth, GetHeight());
}

// The dialog counts as part of the panel, even where it reaches outside the panel's rectangle.
bool PieConstructionManager::IsPointerOver(std::int32_t x, std::int32_t y) const {
    return (IsVisible() && IntersectsRect(x, y, x, y)) ||
           (dialog_ && dialog_->IsVisible() && dialog_->IntersectsRect(x, y, x, y));
}

// Never below 1, with or without a host, because RefreshQueue divides by it.
std::int32_t PieConstructionManager::SpeedFactor() const {
    return context_.host != nullptr ? std::max(context_.host->GetSpeedFactor(), 1) : 1;
}

// The panel keeps just the builder's id and looks the agent up at each use, so it holds no pointer
// to an agent that may have gone. On failure the output is null.
bool PieConstructionManager::Builder(const Agent*& agent) const {
    agent = context_.world != nullptr && !builder_.IsNone() ? context_.world->FindAgent(builder_) : nullptr;
    return agent != nullptr;
}

// Asking to show does nothing, since opening needs a builder and a kind, which ShowForBuilder
// takes. Hiding drops the queue rows, the selection and the dialog, but keeps builder_ and kind_.
void PieConstructionManager::Show(bool show) {
    if (show) {
        return;
    }
    ClearQueueRows();
    selected_ = -1;
    selectedOccupied_ = false;
    SetVisible(false);
    ForgetPointer();
    if (dialog_) {
        dialog_->Show(false);
    }
}

void PieConstructionManager::ShowFor(AgentId builder, std::int32_t kind, std::int32_t x, std::int32_t y) {
    (void)ShowForBuilder(builder, kind, x, y);
}

bool PieConstructionManager::ShowForBuilder(AgentId builder, std::int32_t kind, std::int32_t x,
                                            std::int32_t y) {
    if (GetOffsetX() != x || GetOffsetY() != y) {
        SetOffset(x, y);
    }
    // Already open for the same builder and kind: the panel has been moved if needed, and the
    // rows, the selection and the fade stay as they are.
    if (IsVisible() && kind == kind_ && builder == builder_) {
        return true;
    }
    builder_ = builder;
    kind_ = kind;
    const Agent* agent = nullptr;
    // The new builder is already stored at this point. If the panel was open for another one, the
    // next Draw fails the same lookup and closes it.
    if (!Builder(agent)) {
        return false;
    }
    // The first opening is wide. Later ones keep the width the player last chose, because neither
    // the toggle nor expanded_ is touched again here.
    if (firstShowPending_) {
        firstShowPending_ = false;
        widthToggle_->SetChecked(0);
        SetExpanded(true);
    }
    // The options come first, because RefreshQueue ends by enabling or disabling the option rows
    // according to whether the queue is full.
    RefreshOptions();
    RefreshQueue();
    fade_.Restart();
    SetOpacity(1.0f);
    SetVisible(true);
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(this);
    }
    return true;
}

void PieConstructionManager::RefreshOptions() {
    WidgetContainer& content = optionsView_->GetContent();
    // The content holds plain pointers, so the rows are detached before clear() frees them.
    for (auto& row : optionRows_) {
        content.RemoveChild(row.get());
    }
    optionRows_.clear();
    // A kind without a list leaves the options empty.
    if (kind_ < 0 || kind_ >= static_cast<std::int32_t>(std::size(kOptionLists))) {
        return;
    }
    const MalClassTable* classes = context_.world != nullptr ? &context_.world->ClassTable() : nullptr;
    const std::int32_t barWidth = optionsBar_ ? optionsBar_->GetWidth() : 0;
    std::int32_t y = 0;
    for (const OptionRecord* record = kOptionLists[kind_]; record->code != -1; ++record) {
        auto row = std::make_unique<ConstructionOptionRow>(classes, record->code, record->upgrade,
                                                           record->reduced, SpeedFactor(), this, meshes_);
        // The 308 is the frame width of 316 from SetSize less the inset of 4 on both sides, so the
        // two numbers must change together. Headers are 16 high and items 42 with a gap of 2, so a
        // header and two items start at 0, 18 and 62.
        row->SetSize(308 - barWidth, record->code < 0 ? 16 : 42);
        row->SetOffset(0, y);
        y += row->GetHeight() + 2;
        content.AddChild(row.get());
        optionRows_.push_back(std::move(row));
    }
    content.SetSize(optionsView_->GetWidth(), y);
    optionsView_->UpdateScrollBar();
}

// Also forgets the selection, since it refers to a row that no longer exists. A caller that wants
// to keep it has to save it first, as RefreshQueue does.
void PieConstructionManager::ClearQueueRows() {
    WidgetContainer& content = queueView_->GetContent();
    for (auto& row : queueRows_) {
        content.RemoveChild(row.get());
    }
    queueRows_.clear();
    selected_ = -1;
    selectedOccupied_ = false;
}

// Rebuilds the queue list, the totals and the button states from the builder's four server
// variables. It runs on opening and whenever Draw sees one of the variables change.
void PieConstructionManager::RefreshQueue() {
    const std::int32_t remembered = selected_;
    ClearQueueRows();
    // A fresh look at the queue ends the wait for a reply, so the edit buttons can come back.
    orderPending_ = false;
    const Agent* agent = nullptr;
    if (!Builder(agent)) {
        Show(false);
        return;
    }
    bool arrived = true;
    for (std::int32_t i = 0; i < 4; ++i) {
        // The read stands before the && so that all four variables are fetched even after one
        // fails. Swapped, the first failure would leave old values in lastSeen_.
        arrived = agent->GetSVAR(i, lastSeen_[static_cast<std::size_t>(i)]) && arrived;
    }
    BuildQueue queue;
    // Unreadable variables read as an empty queue.
    if (!DecodeBuildQueue(std::span<const float, 4>(lastSeen_), arrived, kind_ == 4, queue) && arrived) {
        // Logged just when all four variables arrived and still did not decode; variables that
        // have not arrived are no error.
        core::ClientMessageLog::Log(core::TheLog(), kLogPieBadQueue, 0, "queue of %ld:%ld unreadable",
                                    static_cast<long>(builder_.id), static_cast<long>(builder_.rev));
    }
    const std::int32_t places = kind_ == 4 ? BuildQueue::kShortPlaces : BuildQueue::kPlaces;
    const MalClassTable* classes = context_.world != nullptr ? &context_.world->ClassTable() : nullptr;
    const std::int32_t speed = SpeedFactor();
    std::int64_t time = 0;
    std::array<float, 3> costs{};
    queueFull_ = false;
    lastEntry_ = -1;
    WidgetContainer& content = queueView_->GetContent();
    // Appends one row of height 14. The offset uses the row count before the insertion and the
    // content height the count after it: the third row sits at 28 and makes the content 42 high.
    const auto addRow = [&](std::unique_ptr<PieConstructionRow> row) {
        row->SetSize(queueView_->GetWidth(), 14);
        row->SetOffset(0, 14 * static_cast<std::int32_t>(queueRows_.size()));
        // A queue row is unchecked while it is selected, so rows start out checked. This comes
        // before AddListener, so it cannot reach OnChecked.
        row->SetChecked(1);
        row->AddListener(this);
        content.AddChild(row.get());
        queueRows_.push_back(std::move(row));
        content.SetSize(queueView_->GetWidth(), 14 * static_cast<std::int32_t>(queueRows_.size()));
        queueView_->UpdateScrollBar();
    };
    // Place 0 is marked with an arrow and the others with their number, so place 3 reads "3. ".
    const auto placeCaption = [](std::int32_t i) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%d. ", i);
        return i == 0 ? std::string(">> ") : std::string(prefix);
    };
    std::int32_t i = 0;
    // The first zero code ends the queue, so the entries are taken to be without gaps.
    for (; i < places && queue.codes[static_cast<std::size_t>(i)] != 0; ++i) {
        const std::int32_t code = queue.codes[static_cast<std::size_t>(i)];
        std::string name;
        const bool upgrade = ConstructionItemName(classes, code, name);
        std::string caption = placeCaption(i) + name;
        caption.resize(std::min<std::size_t>(caption.size(), 126));
        // Upgrades add nothing to the totals. An item without a build time is left out of the
        // costs too, because they are read inside the same test.
        if (!upgrade && classes != nullptr) {
            std::int32_t seconds = 0;
            if (classes->GetIntProperty(code, kTimeProperty, seconds)) {
                // Each entry is divided and rounded down by itself, so two items of 100 seconds at
                // speed 3 add 66 and not 67.
                time += seconds / speed;
                for (std::size_t c = 0; c < costs.size(); ++c) {
                    float kilograms = 0.0f;
                    if (!classes->GetFloatProperty(code, kCostProperties[c], kilograms) ||
                        !std::isfinite(kilograms)) {
                        // The first unusable cost ends the reading for this item, while the costs
                        // already added stay in the totals.
                        break;
                    }
                    costs[c] += kilograms;
                }
            }
        }
        auto row = std::make_unique<PieConstructionRow>(i, true);
        row->SetCaption(caption);
        row->SetUncheckedCaptionColour(kEhGreen);
        row->SetUncheckedHoverCaptionColour(kPale);
        row->SetCheckedCaptionColour(i == 0 ? kPale : kEhCyan);
        row->SetCheckedHoverCaptionColour(kEhWhite);
        // The first two places have fixed tips. Later ones give the time up to and including their
        // own entry in hours, so 5400 seconds becomes 1.5. The sum counts full build times and
        // takes off nothing for work already done.
        if (i == 0 || i == 1) {
            row->SetToolTipText(UiText(i == 0 ? kTextBuildingNow : kTextNext));
        } else {
            std::string tip = UiText(kTextReadyIn);
            core::ReplaceStarFloat(tip, static_cast<float>(time) / 3600.0f, 1);
            row->SetToolTipText(tip);
        }
        addRow(std::move(row));
        lastEntry_ = i;
        // The queue is full once the last place is taken; with four places that is at i equal to
        // 3.
        if (i + 1 >= places) {
            queueFull_ = true;
        }
    }
    entryCount_ = i;
    if (!queueFull_) {
        // The remaining places are shown as disabled rows marked as not occupied, numbered on from
        // the last entry.
        for (std::int32_t place = i; place < places; ++place) {
            auto row = std::make_unique<PieConstructionRow>(place, false);
            row->SetCaption(placeCaption(place) + UiText(kTextEmptyPlace));
            row->SetUncheckedCaptionColour(kEhGreen);
            row->SetUncheckedHoverCaptionColour(kEhWhite);
            row->SetCheckedCaptionColour(kEmptyPlace);
            row->SetCheckedHoverCaptionColour(kPale);
            row->SetEnabled(false);
            addRow(std::move(row));
        }
    }
    for (std::size_t c = 0; c < costs.size(); ++c) {
        std::string text = "-";
        // The sums are in kilograms, so 2500 is shown as 2.5 tonnes. Zero leaves the dash.
        if (costs[c] > 0.0f) {
            std::string amount = UiText(kTextTonnes);
            core::ReplaceStarFloat(amount, costs[c] * 0.001f, 2);
            text = PieManager::ResourceName(kCostResources[c]) + ": " + amount;
        }
        SetFitted(*costTotals_[c], text, kEhWhite);
    }
    SetFitted(*timeTotal_, time >= 1 ? Duration(time) : "-", kEhWhite);
    // The selection follows the place number and not the item, so another item may be selected
    // after the queue has shifted. If the place now lies past the last entry, nothing is selected.
    if (remembered >= 0 && remembered <= lastEntry_ && entryCount_ > 0) {
        selected_ = remembered;
        for (auto& row : queueRows_) {
            row->SetChecked(row->Position() == remembered ? 0 : 1);
        }
    }
    // A full queue blocks every item row, and the next refresh with a free place opens them again.
    for (auto& row : optionRows_) {
        if (!row->IsHeader()) {
            row->SetRowEnabled(!queueFull_);
        }
    }
    UpdateQueueButtons();
}

// Shows the edit buttons that make sense for the selected place. With occupied places 0 to 3,
// place 0 gets button 2 alone, place 1 gets buttons 1 and 2, place 2 gets all three, and place 3
// gets buttons 0 and 2. While an order is pending none is shown, which prevents a second edit
// based on old places.
void PieConstructionManager::UpdateQueueButtons() {
    if (selected_ == -1 || orderPending_) {
        for (auto& button : editButtons_) {
            button->SetVisible(false);
        }
    } else {
        for (auto& button : editButtons_) {
            button->SetVisible(true);
        }
        if (selected_ < 2) {
            editButtons_[0]->SetVisible(false);
        }
        if (selected_ == 0 || selected_ == lastEntry_) {
            editButtons_[1]->SetVisible(false);
        }
        if (!selectedOccupied_) {
            editButtons_[0]->SetVisible(false);
            editButtons_[1]->SetVisible(false);
        }
    }
    // Depends on the number of entries alone, so it stays visible while an order is pending.
    clearButton_->SetVisible(entryCount_ > 0);
}

// The values travel as the raw bits of floats, so 1.0 is sent as 0x3F800000 and not as the integer
// 1. The result is kept in orderPending_, which OnOrderReply or the next RefreshQueue clears. If
// the builder is gone, orderPending_ is left as it was.
bool PieConstructionManager::SendOrder(std::uint32_t command, float value1, float value2, float value3) {
    const Agent* agent = nullptr;
    if (!Builder(agent)) {
        return false;
    }
    orderPending_ = context_.world->SendAgentCMD(builder_, command, std::bit_cast<std::uint32_t>(value1),
                                                 std::bit_cast<std::uint32_t>(value2),
                                                 std::bit_cast<std::uint32_t>(value3));
    return orderPending_;
}

void PieConstructionManager::OnButtonClicked(Button* button) {
    fade_.Restart();
    if (button == nullptr) {
        return;
    }
    // The option rows are searched only while the panel is wide, as they are hidden otherwise.
    // Headers are skipped because their buttons are null.
    if (expanded_) {
        for (auto& row : optionRows_) {
            if (row->IsHeader()) {
                continue;
            }
            if (button == row->HelpButton()) {
                if (context_.host != nullptr) {
                    context_.host->Core().ShowHelpPage(row->ClassCode());
                }
                return;
            }
            if (button == row->BuildButton()) {
                // The row is tested again here, so a full queue stops the order even if the click
                // got through.
                if (row->RowEnabled()) {
                    const auto item = static_cast<float>(row->ItemCode());
                    (void)SendOrder(kOrderBuild, item, item, 0.0f);
                }
                if (orderPending_) {
                    UpdateQueueButtons();
                }
                return;
            }
        }
    }
    if (button == closeButton_.get()) {
        Show(false);
        return;
    }
    // The index is the operation and selected_ the place it applies to. The buttons are hidden
    // while selected_ is -1, so a click on one implies a selection.
    for (std::size_t i = 0; i < editButtons_.size(); ++i) {
        if (button == editButtons_[i].get()) {
            (void)SendOrder(kOrderQueueEdit, static_cast<float>(i), static_cast<float>(selected_), 0.0f);
        }
    }
    if (button == clearButton_.get() && dialog_) {
        // The clear button is anchored to the bottom, so its vertical offset is a distance from
        // the lower edge and has to be subtracted. For a panel at y 100 with height 400 and an
        // offset of 4, the dialog goes to 486.
        dialog_->SetOffset(GetOffsetX() + clearButton_->GetOffsetX() + 15,
                           GetOffsetY() + GetHeight() - clearButton_->GetOffsetY() - 10);
        dialog_->Show(true);
        if (ComponentManager* manager = GetComponentManager()) {
            manager->QueueBringToFront(dialog_.get());
        }
    }
    // Clearing the queue is sent from the dialog's yes button, not from the clear button, which
    // merely opens the dialog. The dialog closes even if the order could not be sent.
    if (dialog_ && button == dialog_->GetYesButton()) {
        (void)SendOrder(kOrderClear, 0.0f, 0.0f, 0.0f);
        dialog_->Show(false);
    }
    // Hides the edit buttons at once instead of waiting for the queue to change.
    if (orderPending_) {
        UpdateQueueButtons();
    }
}

// Unchecking the toggle widens the panel, and unchecking a queue row selects it. The other rows
// are checked again, so the list works like a set of radio buttons.
void PieConstructionManager::OnUnchecked(CheckBox* box) {
    fade_.Restart();
    if (box == widthToggle_.get()) {
        SetExpanded(true);
        return;
    }
    for (auto& row : queueRows_) {
        if (row.get() == box) {
            selected_ = row->Position();
            selectedOccupied_ = row->Occupied();
        } else {
            row->SetChecked(1);
        }
    }
    UpdateQueueButtons();
}

// The reverse of OnUnchecked: the toggle narrows the panel, and a queue row that becomes checked
// again clears the selection.
void PieConstructionManager::OnChecked(CheckBox* box) {
    fade_.Restart();
    if (box == widthToggle_.get()) {
        SetExpanded(false);
        return;
    }
    selected_ = -1;
    selectedOccupied_ = false;
    UpdateQueueButtons();
}

// Acceptance and refusal are treated alike: both just end the wait. The list itself changes when
// Draw notices new variables.
void PieConstructionManager::OnOrderReply(bool) {
    if (orderPending_) {
        orderPending_ = false;
        UpdateQueueButtons();
    }
}

// Polls the server variables before drawing, so the queue follows the server without a separate
// notification. It also closes the panel once the builder can no longer be found.
void PieConstructionManager::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    const Agent* agent = nullptr;
    if (!Builder(agent)) {
        Show(false);
        return;
    }
    // For kind 4 a change in variables 0 and 1 does not cause a rebuild, although RefreshQueue
    // still reads all four.
    const std::int32_t first = kind_ == 4 ? 2 : 0;
    for (std::int32_t i = first; i < 4; ++i) {
        float value = 0.0f;
        (void)agent->GetSVAR(i, value);
        // Bitwise, so a value that is not a number does not rebuild every frame.
        if (std::bit_cast<std::uint32_t>(value) !=
            std::bit_cast<std::uint32_t>(lastSeen_[static_cast<std::size_t>(i)])) {
            // The refresh stores the new values in lastSeen_, so one change causes one rebuild. It
            // reads all four variables, so the loop can stop here.
            RefreshQueue();
            // The new rows are placed now: the frame's layout has passed, and
            // unplaced they would leave the queue blank for this frame.
            queueView_->Layout(GetAbsoluteX(), GetAbsoluteY(), GetWidth(), GetHeight());
            break;
        }
    }
    // RefreshQueue may have closed the panel in the meantime, so visibility is tested a second
    // time.
    if (!IsVisible()) {
        return;
    }
    WidgetContainer::Draw(clip);
}

// The panel closes when the fade reports its end. The pointer counts as present over the panel or
// over the dialog, and clicks and check changes restart the fade.
void PieConstructionManager::Step() {
    if (IsVisible() && !fade_.Step(*this, IsPointerInside() || client::HoldsPointer(dialog_.get()))) {
        Show(false);
    }
}

}  // namespace client
