/*
 * Runs the object finder's window: the player picks islands or objects, an owner and a name
 * fragment, and Search turns the matches into clickable lines. The check boxes write into query_
 * at once, while the name and the owner are read when a search starts, so no change shows before
 * the next search. Each ObjectFinderResult reports hovering to the window and sends its clicks
 * there, and the window passes them on to the host. Names the world did not have at search time
 * are filled in later by RefreshPendingNames, with counts_ holding how many are still open.
 */
#include "client/windows/status/ObjectFinderWindow.h"

#include "client/ingame/InGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/ui/WindowPlacement.h"
#include "client/windows/common/EighthHousePlayerSelector.h"
#include "client/windows/status/FinderWindowParts.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "core/SettingNames.h"

namespace client {
namespace {

constexpr std::int32_t kTitleText = 1495;
constexpr std::int32_t kKindLabelText = 1496;
constexpr std::int32_t kIslandsText = 1497;
constexpr std::int32_t kOwnerLabelText = 1498;
constexpr std::int32_t kNameLabelText = 1499;
constexpr std::int32_t kSearchText = 1500;
constexpr std::int32_t kObjectsText = 1502;
constexpr std::int32_t kGoneText = 1503;
constexpr std::int32_t kObjectTip = 1316;
constexpr std::int32_t kIslandTip = 1317;
constexpr std::int32_t kDetailsTip = 1508;
constexpr const char* kNoSearchText = "No search performed.";
constexpr const char* kIconTexture = "assets\\textures\\onlinestatus.png";
constexpr double kRefreshSeconds = 2.0;
constexpr std::int32_t kOwnerRowY = 53;
constexpr std::int32_t kNameRowY = 151;  // below the owner selector's 80 + 18
constexpr std::int32_t kBoxX = 96;

constexpr WindowPlacement kPlacement{.x = core::setting::kObjectFinderWindowXPos,
                                     .y = core::setting::kObjectFinderWindowYPos,
                                     .width = core::setting::kObjectFinderWindowWidth,
                                     .height = core::setting::kObjectFinderWindowHeight,
                                     .visible = core::setting::kObjectFinderWindowVisible,
                                     .defaultX = DefaultPlace::At(180),
                                     .defaultY = DefaultPlace::At(180),
                                     .defaultWidth = 260,
                                     .defaultHeight = 280,
                                     .minWidth = ObjectFinderWindow::kMinimumWidth,
                                     .minHeight = ObjectFinderWindow::kMinimumHeight};

std::unique_ptr<CheckBox> FilterBox(std::int32_t y, CheckBoxListener* listener) {
    std::unique_ptr<CheckBox> box = OvlUIFactory::MakeChatCheckBox();
    box->SetOffset(kBoxX, y);
    // Checked means that the filter is off, which agrees with a fresh FinderQuery. It is set
    // before the listener is added, so the window gets no call while it is still being built.
    box->SetChecked(1);
    box->AddListener(listener);
    return box;
}

// The owner's colour; without a world, the list's plain colour.
std::uint32_t ColourOf(const ClientTheatre* theatre, std::int32_t owner) {
    return theatre != nullptr ? theatre->OwnerColour(owner) : kFinderLabelColour;
}

}  // namespace

ObjectFinderResult::ObjectFinderResult(ObjectFinderWindow& owner, const FinderHit& hit)
    : owner_(owner),
      caption_(std::make_unique<Button>()),
      object_(hit.object),
      island_(hit.island),
      kind_(hit.kind),
      namePending_(hit.namePending) {
    caption_->SetCaptionColour(hit.colour);
    caption_->SetPressedCaptionColour(0xFF094A87u);
    caption_->SetHoverCaptionColour(0xFFFFFFFFu);
    // The window hears the clicks directly and finds the line again by comparing button addresses
    // in OnButtonClicked.
    caption_->AddListener(&owner);
    if (kind_ == FinderHit::kIsland) {
        const SkinTexture skin(kIconTexture);
        icon_ = std::make_unique<Button>();
        // The three states use the same cut of the texture and differ only in tint.
        icon_->SetNormalImage(MakePicture(skin.Handle(), 1, 66, 14, 14, 0xFFD0D0D0u));
        icon_->SetPressedImage(MakePicture(skin.Handle(), 1, 66, 14, 14, 0xFFFFFFFFu));
        icon_->SetHoverImage(MakePicture(skin.Handle(), 1, 66, 14, 14, 0xFF094A87u));
        icon_->SetSize(14, kFinderLineHeight);
        icon_->AddListener(&owner);
        AddChild(icon_.get());
        // An island not seen yet can be looked at, not travelled to.
        caption_->SetEnabled(hit.known);
        if (hit.known) {
            caption_->SetToolTipTextW(UiTextW(kIslandTip));
            icon_->SetToolTipTextW(UiTextW(kDetailsTip));
        }
    } else {
        caption_->SetToolTipTextW(UiTextW(kObjectTip));
    }
    AddChild(caption_.get());
    // Comes last because the layout asks for the icon's width, which has to be set by then.
    SetCaption(hit.caption);
}

ObjectFinderResult::~ObjectFinderResult() = default;

std::int32_t ObjectFinderResult::IconWidth() const {
    return icon_ ? icon_->GetWidth() : 0;
}

// Also used when a pending name arrives, so it measures and lays out the whole line again. With
// the icon of 14 and a caption 100 wide, the caption starts at 16 and the line is 14 + 100 + 2 =
// 116 wide; without an icon the caption starts at 0 and the line is 102 wide.
void ObjectFinderResult::SetCaption(std::string_view caption) {
    caption_->SetCaption(caption);
    caption_->SetOffset(icon_ ? IconWidth() + 2 : 0, 0);
    caption_->SetSize(caption_->GetCaptionWidth(), kFinderLineHeight);
    SetSize(IconWidth() + caption_->GetWidth() + 2, kFinderLineHeight);
}

bool ObjectFinderResult::OnMouseEnter(MouseEvent event) {
    // Each kind clears the other's mark, so object and island are never hovered together.
    // AgentId{0, -1} and island -1 stand for none.
    if (kind_ == FinderHit::kObject) {
        owner_.SetHovered(object_, -1);
    } else {
        owner_.SetHovered(AgentId{0, -1}, island_);
    }
    return WidgetContainer::OnMouseEnter(event);
}

bool ObjectFinderResult::OnMouseLeave(MouseEvent event) {
    owner_.SetHovered(AgentId{0, -1}, -1);
    return WidgetContainer::OnMouseLeave(event);
}

ObjectFinderWindow::ObjectFinderWindow(InGameHost& host)
    : host_(host),
      title_(std::make_unique<WideText>()),
      listFrame_(MakeFinderListFrame()),
      resultView_(std::make_unique<ScrollView>()),
      scrollBar_(OvlUIFactory::MakeChatScrollBar()),
      statusText_(std::make_unique<AnsiText>()),
      kindLabel_(MakeFinderLabel(UiText(kKindLabelText), 11, 35, 15)),
      kindBox_(std::make_unique<CheckBox>()),
      ownerLabel_(MakeFinderLabel(UiText(kOwnerLabelText), 11, kOwnerRowY, kFinderLineHeight)),
      nameLabel_(MakeFinderLabel(UiText(kNameLabelText), 11, kNameRowY, kFinderLineHeight)),
      ownerBox_(FilterBox(kOwnerRowY, this)),
      nameBox_(FilterBox(kNameRowY, this)),
      nameField_(OvlUIFactory::MakeChatTextField()),
      ownerSelector_(std::make_unique<EighthHousePlayerSelector>(
          host.Theatre(), EighthHousePlayerSelector::OwnPlayer::Listed)),
      searchButton_(std::make_unique<Button>()) {
    // Without one of these parts the constructor leaves before any child is added and before
    // created_ is set.
    if (!scrollBar_ || !nameField_ || !ownerBox_ || !nameBox_) {
        return;
    }
    title_->SetText(UiTextW(kTitleText));
    BuildFinderChrome(*this, *title_);
    SetMinimumSize(kMinimumWidth, kMinimumHeight);

    kindBox_->SetOffset(kBoxX, 35);
    kindBox_->SetUncheckedCaptionColour(0xFF00FF00u);
    kindBox_->SetCheckedCaptionColour(0xFFFFFF00u);
    kindBox_->SetUncheckedHoverCaptionColour(0xFFFFFFFFu);
    kindBox_->SetCheckedHoverCaptionColour(0xFFFFFFFFu);
    // Set before the listener is added, so OnChecked does not run and the caption has to be set by
    // hand below. The checked state matches the query's default of searching islands.
    kindBox_->SetChecked(1);
    kindBox_->AddListener(this);
    SetKindCaption(true);

    ownerSelector_->SetHorizontalAnchor(kAnchorFar);
    ownerSelector_->SetOffset(10, kOwnerRowY);
    nameField_->SetHorizontalAnchor(kAnchorFar);
    nameField_->SetOffset(10, kNameRowY);
    nameField_->SetSize(40, 15);
    nameField_->SetMaxLength(64);
    nameField_->AddListener(this);

    searchButton_->SetCaptionW(UiTextW(kSearchText));
    searchButton_->SetCaptionColour(0xFF00FF00u);
    searchButton_->SetPressedCaptionColour(0xFF00C6FFu);
    searchButton_->SetHoverCaptionColour(0xFFFFFFFFu);
    searchButton_->SetHorizontalAnchor(kAnchorCentre);
    searchButton_->SetOffset(0, 171);
    searchButton_->SetSize(searchButton_->GetCaptionWidth(), 15);
    searchButton_->AddListener(this);

    listFrame_->SetOffset(9, 189);
    resultView_->SetOffset(11, 191);
    // View and bar are joined both ways: the view knows the bar it keeps up to date, and the bar
    // reports to the view as its listener.
    resultView_->SetScrollBar(scrollBar_.get());
    scrollBar_->SetOffset(0, 189);
    scrollBar_->AddListener(resultView_.get());

    statusText_->SetColour(kFinderLabelColour);
    statusText_->SetLayoutMode(2);
    statusText_->SetVerticalAnchor(kAnchorFar);
    statusText_->SetOffset(11, 5);
    statusText_->SetText(kNoSearchText);
    statusText_->SetSize(statusText_->GetTextWidth(), 16);

    parts_ = {kindLabel_.get(),     kindBox_.get(),   ownerLabel_.get(), ownerBox_.get(),
              ownerSelector_.get(), nameLabel_.get(), nameBox_.get(),    nameField_.get(),
              searchButton_.get(),  listFrame_.get(), resultView_.get(), scrollBar_.get(),
              statusText_.get()};
    // The window's tree gets plain pointers; the members keep owning the parts.
    for (Widget* child : parts_) {
        AddChild(child);
    }
    AddListener(this);
    // Lays out the parts from the window's size, so it has to follow their creation and first
    // offsets. The field's width of 40 above lasts only until here.
    SetSize(kMinimumWidth, kMinimumHeight);
    created_ = true;
    refreshClock_.Start();
}

ObjectFinderWindow::~ObjectFinderWindow() {
    // Takes the lines out of the view's content while both still exist; otherwise the content
    // would hold pointers to deleted lines.
    ClearResults();
}

const std::string& ObjectFinderWindow::StatusText() const {
    return statusText_->GetText();
}

void ObjectFinderWindow::SetKindCaption(bool islands) {
    kindBox_->SetCaptionW(UiTextW(islands ? kIslandsText : kObjectsText));
    // The captions for islands and objects differ in width, so the box is fitted again after each
    // change.
    kindBox_->SetSize(kindBox_->GetCaptionWidth(), 15);
}

void ObjectFinderWindow::Show(bool shown) {
    SetVisible(shown);
    if (shown) {
        // The list of players may have changed while the window was hidden, so it is read anew at
        // each showing.
        ownerSelector_->RefreshPlayers();
        if (ComponentManager* manager = GetComponentManager()) {
            manager->QueueBringToFront(this);
        }
    } else {
        // Once hidden, the window must not leave an object or island marked as hovered by a line
        // nobody can see.
        SetHovered(AgentId{0, -1}, -1);
    }
}

void ObjectFinderWindow::SetHovered(AgentId object, std::int32_t island) {
    hoveredObject_ = object;
    hoveredIsland_ = island;
}

void ObjectFinderWindow::LoadPosition() {
    // The placement's result says whether the window was visible, and Show is used so that the
    // player list and the stacking follow as well.
    Show(LoadFinderPlacement(*this, kPlacement));
}

void ObjectFinderWindow::SavePosition() const {
    SavePlacement(*this, kPlacement);
}

void ObjectFinderWindow::ResetPosition() {
    // 250, below the loading minimum: the next load raises it to 260.
    SetSize(250, 280);
    SetOffset(180, 180);
    SavePosition();
}

void ObjectFinderWindow::SetSize(std::int32_t width, std::int32_t height) {
    // The order matters: the frame is measured first, and the bar and the view are then derived
    // from it. At a height of 300, with the frame at 189 and a status line of 16, the frame gets
    // 300 - 189 - 16 - 7 = 88 and the view 84, two less on each side to stay within the border.
    // The bar keeps its width and sits against the frame's right edge.
    Window::SetSize(width, height);
    nameField_->SetSize(width - 124, nameField_->GetHeight());
    ownerSelector_->SetSize(width - 124, 96);
    listFrame_->SetSize(width - listFrame_->GetOffsetX() - scrollBar_->GetWidth() - 8,
                        height - listFrame_->GetOffsetY() - statusText_->GetHeight() - 7);
    scrollBar_->SetOffset(listFrame_->GetOffsetX() + listFrame_->GetWidth(), listFrame_->GetOffsetY());
    scrollBar_->SetSize(scrollBar_->GetWidth(), listFrame_->GetHeight());
    resultView_->SetSize(listFrame_->GetWidth() - 4, listFrame_->GetHeight() - 4);
    resultView_->UpdateScrollBar();
    statusText_->SetSize(listFrame_->GetWidth(), statusText_->GetHeight());
}

void ObjectFinderWindow::ClearResults() {
    for (const auto& line : results_) {
        // Every line leaves the content before results_.clear() deletes it.
        resultView_->GetContent().RemoveChild(line.get());
    }
    results_.clear();
    // Drops the overflow and pending counts as well, so they never outlive the lines they
    // describe.
    counts_ = FinderResults{};
}

void ObjectFinderWindow::Search() {
    ClientTheatre* theatre = host_.Theatre();
    // Without a world the last results stay as they are.
    if (theatre == nullptr) {
        return;
    }
    ClearResults();
    // Text and owner are taken over even when their filters are off; the flags set by the check
    // boxes decide whether they count.
    query_.text = nameField_->GetAnsiText();
    query_.owner = ownerSelector_->SelectedPlayer();
    counts_ =
        SearchWorld(*theatre, query_, [theatre](std::int32_t owner) { return ColourOf(theatre, owner); });
    for (const FinderHit& hit : counts_.hits) {
        results_.push_back(std::make_unique<ObjectFinderResult>(*this, hit));
        // results_ owns the line, and the content holds a plain pointer to it, which ClearResults
        // has to remove again.
        resultView_->GetContent().AddChild(results_.back().get());
    }
    // The lines now carry what was needed from the hits. From here on results_.size() is the
    // number shown, and counts_ serves for overflow and pending names alone.
    counts_.hits.clear();
    UpdateStatusText();
    LayoutResults();
}

void ObjectFinderWindow::LayoutResults() {
    std::int32_t y = 0;
    for (const auto& line : results_) {
        line->SetOffset(0, y);
        y += kFinderLineHeight;
    }
    WidgetContainer& content = resultView_->GetContent();
    // A new search starts at the top, whatever the scroll position of the last one. With no lines
    // y stays 0, which gives a full thumb.
    content.SetOffset(0, 0);
    content.SetSize(resultView_->GetWidth(), y);
    scrollBar_->SetThumbPosition(0.0f);
    scrollBar_->SetThumbSize(FinderThumbSize(resultView_->GetHeight(), y));
    resultView_->UpdateScrollBar();
}

void ObjectFinderWindow::UpdateStatusText() {
    statusText_->SetText(
        FinderStatusText(static_cast<std::int32_t>(results_.size()), counts_.overflow, counts_.pending));
}

void ObjectFinderWindow::RefreshPendingNames() {
    ClientTheatre* theatre = host_.Theatre();
    // The clock restarts only after a pass, so a window hidden for longer than two seconds can
    // refresh on the first call after it is shown again.
    if (!IsVisible() || counts_.pending <= 0 || refreshClock_.Seconds() < kRefreshSeconds ||
        theatre == nullptr) {
        return;
    }
    for (const auto& line : results_) {
        if (!line->NamePending()) {
            continue;
        }
        // Looked up by id on every pass because the object may have left the world since the
        // search; a null result is an expected case here.
        Agent* agent = theatre->FindAgent(line->ObjectId());
        if (agent == nullptr) {
            // A vanished object counts as settled: its line stays in the list with this text and
            // is not looked up again.
            line->SetCaption(UiText(kGoneText));
        } else if (ObjectNameKnown(*agent)) {
            line->SetCaption(ObjectLineCaption(*theatre, *agent));
        } else {
            continue;
        }
        // Flag and count change together, so pending stays the number of lines still waiting. With
        // three waiting, one gone and one named, a single pass leaves one.
        line->ClearNamePending();
        --counts_.pending;
    }
    UpdateStatusText();
    refreshClock_.Restart();
}

void ObjectFinderWindow::OnWindowActivated(Window*) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(this);
    }
}

void ObjectFinderWindow::OnWindowCloseRequested(Window*) {
    ComponentManager* manager = GetComponentManager();
    // The keyboard focus is given up before hiding, so that typing does not go on into a field
    // that can no longer be seen. The owner selector drops its own.
    if (manager != nullptr && manager->GetFocus() == nameField_.get()) {
        manager->SetFocus(nullptr);
    }
    ownerSelector_->DropFocus();
    Show(false);
}

void ObjectFinderWindow::OnEnter(TextField*) {
    // Enter only leaves the field: the search button searches.
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(nullptr);
    }
}

void ObjectFinderWindow::OnUnchecked(CheckBox* box) {
    if (box == kindBox_.get()) {
        query_.islands = false;
        SetKindCaption(false);
    } else if (box == ownerBox_.get()) {
        // For the two filter boxes the sense is reversed: unchecking starts the limit by owner or
        // name, and checking in OnChecked lifts it. For the kind box, unchecked means objects.
        query_.ownerFilterOn = true;
    } else if (box == nameBox_.get()) {
        query_.nameFilterOn = true;
    }
}

void ObjectFinderWindow::OnChecked(CheckBox* box) {
    if (box == kindBox_.get()) {
        query_.islands = true;
        SetKindCaption(true);
    } else if (box == ownerBox_.get()) {
        query_.ownerFilterOn = false;
    } else if (box == nameBox_.get()) {
        query_.nameFilterOn = false;
    }
}

void ObjectFinderWindow::OnButtonClicked(Button* button) {
    if (button == searchButton_.get()) {
        Search();
        // Search has just replaced the lines, and its button is none of theirs, so there is
        // nothing left to compare.
        return;
    }
    for (const auto& line : results_) {
        // A caption leads to the object or island itself, an icon to the island's details. An
        // unknown island has its caption disabled, while its icon stays usable.
        if (button == &line->Caption()) {
            if (line->Kind() == FinderHit::kObject) {
                host_.GoToObject(line->ObjectId(), true);
            } else {
                host_.GoToIsland(line->IslandIndex());
            }
            return;
        }
        if (button == line->Icon()) {
            host_.ShowIslandDetails(line->IslandIndex());
            return;
        }
    }
}

}  // namespace client
