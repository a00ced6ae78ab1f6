/*
 * Builds a list of objects for sale and lets the player open one, look at its model and data, and
 * order it through the gate. AddCatalogueOffers feeds a fixed table into AddEntry, which makes a
 * line and finds a mesh for each offer. The page hangs on selected_, written only by SelectItem:
 * it switches between the narrow list and the wide detail layout, fills the detail lines and
 * starts the reveal clock. Update then turns the model and uncovers the lines as time passes. New
 * payment amounts arrive through OnAmountsChanged and can close the open entry.
 */
#include "client/eighthhouse/CataloguePage.h"

#include <cmath>
#include <cstdio>

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ingame/InGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/HelpManager.h"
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
#include "client/world/ClientTheatre.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

constexpr std::int32_t kActionWidth = 120;
constexpr std::int32_t kActionHeight = 24;
constexpr std::size_t kValueChars = 127;  // a buffer of 128 with its terminator
constexpr std::uint32_t kNameColour = 0xFF00C6FFu;
constexpr std::uint32_t kValueColour = 0xFF00DC00u;
constexpr std::uint32_t kLabelColour = 0xFF008C00u;
constexpr std::uint32_t kBoxColour = 0xFFD0D0D0u;
// Text id of the first detail label; the six lines use 417 to 422 in order.
constexpr std::int32_t kFirstSpecLabel = 417;
constexpr std::int32_t kViewTip = 886;
constexpr std::int32_t kPictureTip = 887;
constexpr std::int32_t kModelTip = 888;
constexpr std::int32_t kYesText = 323;
constexpr std::int32_t kNoText = 324;
constexpr const char* kUnknownData = "Unknown data item";
constexpr const char* kNotApplicable = "Not applicable";

// Class properties the detail lines read.
constexpr std::int32_t kFloatSpeed = 5;
constexpr std::int32_t kFloatManoeuvre = 6;
constexpr std::int32_t kFloatArmour = 10;
constexpr std::int32_t kIntFlags = 4;
// A mask tested against the value of property kIntFlags, not a property key like its neighbours,
// although both are 4.
constexpr std::int32_t kFlagBit = 4;
constexpr std::int32_t kIntMesh = 11;
constexpr std::int32_t kIntFuel = 26;
constexpr std::int32_t kFloatFuelRate = 27;
// Number of resource slots read for the cargo line; the market page has its own kResources of 4.
constexpr std::int32_t kResources = 6;

// The fixed offers in list order; a label or description of 0 takes the literal.
struct Offer {
    std::int32_t labelId;
    const char* label;
    std::int32_t description;
    std::int32_t classId;
    bool alternate;
    float price;
    std::int32_t extra;
    std::int32_t kind;
    bool transport;
};

// A class id does not identify a row: the two transports share class 26 and differ in extra, 1 and
// 2, and in the alternate flag. Of the 20 rows, 18 remain when the transports are hidden.
constexpr Offer kOffers[] = {
    {1328, nullptr, 1329, 91, false, 200.0f, 0, 5, false},
    {429, nullptr, 423, 29, false, 21.0f, 0, 1, false},
    {0, "Cog mothership", 424, 35, false, 45.0f, 0, 1, false},
    {409, nullptr, 413, 26, false, 24.2f, 1, 1, true},
    {410, nullptr, 414, 26, true, 35.2f, 2, 1, true},
    {411, nullptr, 415, 28, false, 25.8f, 0, 1, false},
    {412, nullptr, 416, 84, false, 42.0f, 0, 1, false},
    {430, nullptr, 425, 46, false, 35.0f, 0, 1, false},
    {0, "Cog IIBM deployment", 426, 37, false, 65.0f, 0, 1, false},
    {0, "Cog battle-platform deployment", 427, 101, false, 140.0f, 0, 1, false},
    {1332, nullptr, 1333, 124, false, 100.0f, 122, 1, false},
    {0, "Cog quantum gate deployment", 428, 81, false, 150.0f, 0, 1, false},
    {0, "Varavu crystal moss distillery", 431, 39, false, 21.0f, 0, 0, false},
    {0, "Varavu crystal moss miner", 432, 38, false, 23.5f, 0, 0, false},
    {0, "Varavu Tactical Outpost Layer", 1790, 40, false, 25.5f, 0, 0, false},
    {0, "Varavu Far Reach scout", 1791, 85, false, 26.0f, 0, 0, false},
    {433, nullptr, 434, 42, false, 32.0f, 0, 0, false},
    {0, "Varavu interceptor", 435, 41, false, 38.0f, 0, 0, false},
    {1216, nullptr, 436, 43, false, 120.0f, 0, 0, false},
    {1330, nullptr, 1331, 83, false, 100.0f, 0, 0, false},
};

// The buffer size bounds the output, so a longer result is cut to 127 characters.
std::string Printed(const char* format, double a) {
    char text[kValueChars + 1];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

void Append(std::string& value, std::string_view more) {
    // Takes only what still fits. With 120 characters present, 7 more are accepted; the inner
    // minimum keeps the unsigned subtraction from wrapping if the value is already longer than the
    // limit.
    value.append(more.substr(0, kValueChars - std::min(value.size(), kValueChars)));
}

// Makes a hidden action button at the lower right; ShowChoice brings it up. Callers space the x
// offsets by 124, the width of 120 plus a gap of 4, so a change of width must change those offsets
// too.
std::unique_ptr<EighthHouseFramedPanel> Action(ButtonListener* listener, std::int32_t icon,
                                               std::int32_t caption, std::int32_t x) {
    auto action = std::make_unique<EighthHouseFramedPanel>(listener, icon, UiText(caption), "");
    action->SetSize(kActionWidth, kActionHeight);
    action->SetHorizontalAnchor(kAnchorFar);
    action->SetVerticalAnchor(kAnchorFar);
    action->SetOffset(x, 7);
    action->SetVisible(false);
    return action;
}

// A hidden caption bar without a width; SetSize gives it one when the page goes wide.
std::unique_ptr<EighthHouseButton> Bar(std::int32_t y, std::int32_t verticalAnchor) {
    auto bar = std::make_unique<EighthHouseButton>(0xFFFFFFFFu);
    bar->SetHorizontalAnchor(kAnchorFar);
    bar->SetVerticalAnchor(verticalAnchor);
    bar->SetOffset(6, y);
    bar->SetVisible(false);
    return bar;
}

}  // namespace

CataloguePage::CataloguePage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                             std::string_view caption)
    : EighthHousePage(owner, pageHeight, title, caption, kPageCatalogue),
      list_(std::make_unique<EighthHouseList>(kInnerWidth)),
      meshView_(std::make_unique<MeshView>(&displayMeshes_)),
      scrollView_(std::make_unique<ScrollView>()),
      scrollBar_(OvlUIFactory::MakeChatScrollBar()),
      nameBar_(Bar(24, kAnchorNear)),
      bottomBar_(Bar(6, kAnchorFar)),
      buyAction2_(Action(this, 0, 408, 134)),
      buyAction1_(Action(this, 1, 407, 10)),
      helpAction_(Action(this, 3, 406, 258)),
      viewCheckBox_(std::make_unique<CheckBox>()) {
    // The factory may return nothing, and the layout below needs a scroll bar, so a plain one
    // stands in.
    if (!scrollBar_) {
        scrollBar_ = std::make_unique<ScrollBar>();
    }
    list_->SetVerticalAnchor(kAnchorFar);
    list_->SetOffset(6, StatusLineReserve());
    viewCheckBox_->SetSize(20, 20);
    viewCheckBox_->SetHorizontalAnchor(kAnchorFar);
    viewCheckBox_->SetVerticalAnchor(kAnchorFar);
    viewCheckBox_->SetOffset(6, 0);
    viewCheckBox_->SetVisible(false);
    {
        const SkinTexture skin(kEighthHousePageTexture);
        viewCheckBox_->SetUncheckedImage(MakePicture(skin.Handle(), 235, 168, 20, 20, kBoxColour));
        viewCheckBox_->SetCheckedImage(MakePicture(skin.Handle(), 235, 126, 20, 20, kBoxColour));
        viewCheckBox_->SetUncheckedHoverImage(MakePicture(skin.Handle(), 235, 168, 20, 20, kEhWhite));
        viewCheckBox_->SetCheckedHoverImage(MakePicture(skin.Handle(), 235, 126, 20, 20, kEhWhite));
    }
    viewCheckBox_->SetToolTipText(UiText(kViewTip));
    viewCheckBox_->AddListener(this);
    meshView_->SetVisible(false);
    // Puts the bar's right edge at 194 whatever its width.
    scrollBar_->SetOffset(194 - scrollBar_->GetWidth(), ContentTop());
    // The two are linked both ways: the view keeps the bar up to date, and the bar reports to the
    // view as its listener.
    scrollView_->SetScrollBar(scrollBar_.get());
    scrollBar_->AddListener(scrollView_.get());
    scrollView_->SetOffset(6, ContentTop());
    for (std::size_t i = 0; i < kSpecLines; ++i) {
        specValues_[i] = MakeLabel("", 6, 0, kValueColour);
        specLabels_[i] = MakeLabel("", 0, 0, kLabelColour);
        // Placeholder texts give the labels a first size and position; SetSpecValue replaces both
        // texts when an entry is chosen.
        SetFitted(*specValues_[i], kUnknownData, kValueColour);
        SetFitted(*specLabels_[i], "Specification:", kLabelColour);
        specLabels_[i]->SetOffset(specValues_[i]->GetWidth() + 6, 0);
        for (AnsiText* text : {specValues_[i].get(), specLabels_[i].get()}) {
            text->SetHorizontalAnchor(kAnchorFar);
            text->SetVisible(false);
        }
    }
    for (Widget* child : {static_cast<Widget*>(list_.get()), static_cast<Widget*>(nameBar_.get()),
                          static_cast<Widget*>(bottomBar_.get()), static_cast<Widget*>(buyAction1_.get()),
                          static_cast<Widget*>(buyAction2_.get()), static_cast<Widget*>(helpAction_.get()),
                          static_cast<Widget*>(viewCheckBox_.get()), static_cast<Widget*>(meshView_.get()),
                          static_cast<Widget*>(scrollBar_.get()), static_cast<Widget*>(scrollView_.get())}) {
        AddChild(child);
    }
    for (std::size_t i = 0; i < kSpecLines; ++i) {
        AddChild(specValues_[i].get());
        AddChild(specLabels_[i].get());
    }
    // Needs all the widgets above, because SetSize reads the sizes of the list, the bars and the
    // scroll view.
    SetSize(kPageWidth, pageHeight);
}

CataloguePage::~CataloguePage() = default;

// Replaces the page's own displayMeshes_ as the host. The page does not take ownership of the
// pointer.
void CataloguePage::SetMeshHost(MeshViewHost* host) {
    meshView_->SetHost(host);
}

// Lays out two states. Any width other than kPageWidth counts as the open one, where the bars,
// check box and detail lines are placed; in the narrow state they are hidden and keep their old
// places. The scrolling list is fitted in both.
void CataloguePage::SetSize(std::int32_t width, std::int32_t height) {
    EighthHousePage::SetSize(width, height);
    if (!scrollView_ || !viewCheckBox_) {
        return;
    }
    if (width != kPageWidth) {
        // The list column takes 204, so an area 700 wide leaves 496; a narrower area than that
        // column gives 0, not a negative width.
        const std::int32_t w = std::max(GetOwner().PageAreaWidth() - 204, 0);
        nameBar_->SetSize(w, CaptionBarHeight());
        bottomBar_->SetSize(w, CaptionBarHeight());
        // Its offset counts from the bottom, so this puts the box 4 above the bottom bar: a bar at
        // 6 and 20 high puts it at 30.
        viewCheckBox_->SetOffset(viewCheckBox_->GetOffsetX(),
                                 bottomBar_->GetOffsetY() + bottomBar_->GetHeight() + 4);
        for (std::size_t i = 0; i < kSpecLines; ++i) {
            // Six lines at a pitch of 13 take 78 of the 86 kept free above the bottom bar. With a
            // height of 400, a reserve of 20 and a bar of 20, the first line is at 274 and the
            // last at 339.
            const std::int32_t y = height - StatusLineReserve() - bottomBar_->GetHeight() - 86 +
                                   13 * static_cast<std::int32_t>(i);
            specValues_[i]->SetOffset(specValues_[i]->GetOffsetX(), y);
            specLabels_[i]->SetOffset(specLabels_[i]->GetOffsetX(), y);
        }
    }
    scrollView_->SetSize(kInnerWidth - scrollBar_->GetWidth(),
                         height - StatusLineReserve() - ContentTop() - list_->GetHeight() - 2);
    scrollBar_->SetSize(scrollBar_->GetWidth(), scrollView_->GetHeight());
    // Comes last because the bar must reflect the new height of the view.
    scrollView_->UpdateScrollBar();
}

// Appends one offer with both its prices, the second eight times the first: 21 and 168. The page
// listens to the line's button, which is how a click reaches OnButtonClicked.
void CataloguePage::AddEntry(std::string_view label, float price, std::string_view description,
                             std::int32_t classId, std::int32_t extra, std::int32_t kind) {
    CatalogueEntry entry;
    entry.line =
        std::make_unique<EighthHouseResourceLine>(kind, this, label, price, price * 8.0f, classId, extra);
    entry.line->SetDescription(description);
    // Without a theatre, or when the class has no mesh property, the model falls back to mesh 0.
    if (ClientTheatre* theatre = GetOwner().Theatre();
        theatre == nullptr || !theatre->ClassTable().GetIntProperty(classId, kIntMesh, entry.meshIndex)) {
        entry.meshIndex = 0;
    }
    entry.line->SetSize(kInnerWidth - scrollBar_->GetWidth(), entry.line->GetHeight());
    // Called before the push, so the current size is the index of the new entry. The line lives on
    // the heap, so the reference given here survives the move into the vector and later growth of
    // it.
    AppendToList(*scrollView_, *entry.line, static_cast<std::int32_t>(entries_.size()));
    entries_.push_back(std::move(entry));
    list_->SetFirstCount(static_cast<std::int32_t>(entries_.size()));
}

void CataloguePage::OnAmountsChanged(float secondAmount, float firstAmount) {
    UpdateAvailability(secondAmount, firstAmount);
}

// Gives the amounts to every line and shows the buy button only where one of the two payments
// covers the price. An open entry that is no longer covered is closed, so its actions cannot stay
// on screen; SelectItem does not touch the vector, so the loop may go on.
void CataloguePage::UpdateAvailability(float secondAmount, float firstAmount) {
    std::int32_t affordable = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        EighthHouseResourceLine& line = *entries_[i].line;
        line.SetAmounts(secondAmount, firstAmount);
        const bool covered = line.CoversFirst() || line.CoversSecond();
        line.SetBuyButtonVisible(covered);
        affordable += covered ? 1 : 0;
        if (!covered && selected_ == static_cast<std::int32_t>(i)) {
            SelectItem(-1);
        }
    }
    list_->SetSecondCount(affordable);
}

// Buying takes two clicks: the button on a line only opens its entry, and the actions of the open
// entry send the order or show help.
void CataloguePage::OnButtonClicked(Button* button) {
    if (selected_ >= 0) {
        const EighthHouseResourceLine& chosen = *entries_[static_cast<std::size_t>(selected_)].line;
        const auto order = [&](float mode) {
            // Class id, extra and mode are sent as the bits of floats. The mode is 2 for
            // buyAction2_ and 1 for buyAction1_.
            GetOwner().OrderThroughGate(kOrderCatalogue, FloatBits(static_cast<float>(chosen.ClassId())),
                                        FloatBits(static_cast<float>(chosen.Extra())), FloatBits(mode));
        };
        if (buyAction2_->OwnsButton(button)) {
            order(2.0f);
            return;
        }
        if (buyAction1_->OwnsButton(button)) {
            order(1.0f);
            return;
        }
        if (helpAction_->OwnsButton(button)) {
            GetOwner().Host().ShowHelpPage(chosen.ClassId());
            return;
        }
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (button == &entries_[i].line->GetBuyButton()) {
            SelectItem(static_cast<std::int32_t>(i));
            return;
        }
    }
}

// The detail lines are hidden even when a choice is shown, because Update uncovers them one at a
// time; without this, a second choice would start with all the lines of the first. The model is
// left to Update as well.
void CataloguePage::ShowChoice(bool shown) {
    for (const auto& text : specValues_) {
        text->SetVisible(false);
    }
    for (const auto& text : specLabels_) {
        text->SetVisible(false);
    }
    for (Widget* widget :
         {static_cast<Widget*>(nameBar_.get()), static_cast<Widget*>(bottomBar_.get()),
          static_cast<Widget*>(buyAction1_.get()), static_cast<Widget*>(buyAction2_.get()),
          static_cast<Widget*>(helpAction_.get()), static_cast<Widget*>(viewCheckBox_.get())}) {
        widget->SetVisible(shown);
    }
}

void CataloguePage::SelectItem(std::int32_t index) {
    if (selected_ >= 0) {
        // The old line loses its mark while selected_ still names it.
        entries_[static_cast<std::size_t>(selected_)].line->SetSelected(0);
    }
    const bool valid = index >= 0 && index < static_cast<std::int32_t>(entries_.size());
    // With entry 3 open, 3 gives -1, 5 gives 5, and an index outside the list gives -1.
    selected_ = valid && index != selected_ ? index : -1;
    if (selected_ < 0) {
        ShowChoice(false);
        // Follows ShowChoice, so the detail widgets are already hidden when the page narrows.
        SetSize(kPageWidth, GetHeight());
        revealClock_.Stop();
        return;
    }
    EighthHouseResourceLine& line = *entries_[static_cast<std::size_t>(selected_)].line;
    SetSize(GetOwner().PageAreaWidth(), GetHeight());
    nameBar_->SetCaption(line.Description(), kNameColour);
    line.SetSelected(1);
    ShowChoice(true);
    DetailLinesText(line.ClassId());
    // Starts the reveal from zero, also when moving straight from one entry to another.
    revealClock_.Restart();
}

void CataloguePage::SetSpecValue(std::int32_t line, std::string_view value) {
    AnsiText& text = *specValues_[static_cast<std::size_t>(line)];
    AnsiText& label = *specLabels_[static_cast<std::size_t>(line)];
    SetFitted(text, value.substr(0, kValueChars), kValueColour);
    SetFitted(label, UiText(kFirstSpecLabel + line), kLabelColour);
    // Both texts are placed from the right edge, so the label must move with the width of its
    // value. A value 80 wide at offset 6 ends at 86, and the label starts at 90. The height offset
    // set by SetSize is kept.
    label.SetOffset(text.GetWidth() + 10, label.GetOffsetY());
}

// Reads the class properties into the six lines. With no theatre or no such property a line says
// "Not applicable", except the cargo line, which stays empty.
void CataloguePage::DetailLinesText(std::int32_t classId) {
    const ClientTheatre* theatre = GetOwner().Theatre();
    const InGameHost& host = GetOwner().Host();
    float speed = 0.0f;
    float value = 0.0f;
    std::int32_t flags = 0;
    std::int32_t fuel = 0;
    float rate = 0.0f;
    float capacity = 0.0f;
    const auto floatOf = [&](std::int32_t key, float& out) {
        return theatre != nullptr && theatre->ClassTable().GetFloatProperty(classId, key, out);
    };
    const auto intOf = [&](std::int32_t key, std::int32_t& out) {
        return theatre != nullptr && theatre->ClassTable().GetIntProperty(classId, key, out);
    };
    const bool hasSpeed = floatOf(kFloatSpeed, speed);
    // The factors come to 1800, so a stored speed of 0.1 is shown as 180.00 km/h.
    SetSpecValue(0, hasSpeed ? Printed("%.2f km/h", static_cast<double>(speed) * 50.0 * 10.0 * 3600.0 * 0.001)
                             : kNotApplicable);
    SetSpecValue(1, floatOf(kFloatManoeuvre, value) ? host.RangeBandText(value) : kNotApplicable);
    SetSpecValue(2, floatOf(kFloatArmour, value) ? host.SizeBandText(value) : kNotApplicable);
    SetSpecValue(
        3, intOf(kIntFlags, flags) ? UiText((flags & kFlagBit) != 0 ? kYesText : kNoText) : kNotApplicable);
    std::string cargo;
    for (std::int32_t j = 0; j < kResources; ++j) {
        // Slots that are missing or not positive are left out. The value is divided by 1000 and
        // rounded: 25000 prints as 25t, and 400 as 0t.
        if (theatre != nullptr && theatre->ClassTable().GetSlotValue(classId, j, value) && value > 0.0f) {
            char part[kValueChars + 1];
            std::snprintf(part, sizeof part, "%s: %.0ft ", PieResourceName(j).c_str(),
                          static_cast<double>(value) * 0.001);
            Append(cargo, part);
        }
    }
    SetSpecValue(4, cargo);
    // Without a positive consumption rate the range would be a division by zero or negative.
    std::string range = kNotApplicable;
    // hasSpeed can be true only with a theatre, so the call below needs no null check of its own;
    // keep it first in the condition. The fuel property is a resource index, used both for the
    // slot holding the capacity and for the name.
    if (hasSpeed && intOf(kIntFuel, fuel) && floatOf(kFloatFuelRate, rate) && rate > 0.0f &&
        theatre->ClassTable().GetSlotValue(classId, fuel, capacity)) {
        // Seconds until the capacity is used up. The range factors agree with the speed line: at
        // speed 0.1 and 36000 seconds this gives 1800 km in 10.0 hours, the same as 180 km/h for
        // ten hours.
        const double g = static_cast<double>(capacity) / static_cast<double>(rate);
        char text[kValueChars + 1];
        std::snprintf(text, sizeof text, "%s; %.0f km/%.1f hr.", PieResourceName(fuel).c_str(),
                      static_cast<double>(speed) * 50.0 * g * 0.01, g * 0.00027777778);
        range = text;
    }
    SetSpecValue(5, range);
}

void CataloguePage::Update() {
    if (selected_ < 0) {
        meshView_->SetVisible(false);
        return;
    }
    const std::uint32_t t = platform::clock().MilliTime();
    // The remainder is taken on the integer, before the conversion, because a large millisecond
    // count would lose precision as a float. The axis goes round in 5 seconds and the angle in 7,
    // so the motion repeats after 35 seconds.
    const float a1 = static_cast<float>(t % 5000) * 0.0002f * 6.28319f;
    const float a2 = static_cast<float>(t % 7000) * 0.00014285714f * 6.28319f;
    meshView_->SetOffset(200, ContentTop());
    meshView_->SetSize(GetWidth() - 226, GetHeight() - 30 - bottomBar_->GetHeight() - nameBar_->GetHeight());
    // The index stays valid because entries are only ever appended.
    meshView_->SetMesh(entries_[static_cast<std::size_t>(selected_)].meshIndex);
    meshView_->SetPose(1);
    // The check box is polled here; its callbacks change only the tip.
    meshView_->SetHighlight(viewCheckBox_->IsChecked() != 0);
    const platform::D3DXVECTOR3 axis{std::sin(a1), std::cos(a1), 0.0f};
    platform::D3DXQUATERNION turn;
    platform::D3DXQuaternionRotationAxis(&turn, &axis, a2);
    meshView_->SetOrientation(turn);
    meshView_->SetVisible(true);
    if (revealClock_.IsRunning()) {
        // The first line appears at once and another every quarter second: after 0.6 seconds three
        // are visible, after 1.25 all six. The clock runs on, and the bound on k stops the count
        // at six.
        const auto shown = 1 + static_cast<std::int32_t>(4.0 * revealClock_.Seconds());
        for (std::int32_t k = 0; k < kSpecLines && k < shown; ++k) {
            specValues_[static_cast<std::size_t>(k)]->SetVisible(true);
            specLabels_[static_cast<std::size_t>(k)]->SetVisible(true);
        }
    }
}

// The tip names a state only after the first toggle; until then the constructor's general tip
// stands.
void CataloguePage::OnUnchecked(CheckBox* box) {
    if (box == viewCheckBox_.get()) {
        viewCheckBox_->SetToolTipText(UiText(kPictureTip));
    }
}

void CataloguePage::OnChecked(CheckBox* box) {
    if (box == viewCheckBox_.get()) {
        viewCheckBox_->SetToolTipText(UiText(kModelTip));
    }
}

void AddCatalogueOffers(CataloguePage& page, const ClientTheatre* theatre, bool showTransports) {
    for (const Offer& offer : kOffers) {
        if (offer.transport && !showTransports) {
            continue;
        }
        // The literal is read only when the label id is 0. The rows with an id carry a null label,
        // from which no string may be built.
        page.AddEntry(offer.labelId != 0 ? UiText(offer.labelId) : std::string(offer.label),
                      LookUpObjectPrice(theatre, offer.classId, offer.alternate, offer.price),
                      UiText(offer.description), offer.classId, offer.extra, offer.kind);
    }
}

// Without a settings store the transports stay hidden.
bool CatalogueShowsTransports() {
    const core::SettingsStore* settings = core::TheSettings();
    return settings != nullptr && settings->ReadLong(core::setting::kOvlShowTransports, 0, 1, 0) == 1;
}

}  // namespace client
