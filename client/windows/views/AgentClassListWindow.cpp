/*
 * Shows the class groups and options of AgentClassList as headers and rows of check boxes inside a
 * scroll view. The constructor creates one widget per table row, so a group and row number means
 * the same in the widgets and in the list. Clicks are passed to the list, which decides on the
 * selection or the target height, and the widgets are then set from the list's answer. Opening and
 * closing advances in Draw, which lays everything out again whenever the list reports a step. The
 * window owns the widgets; the containers get plain pointers to them.
 */
#include "client/windows/views/AgentClassListWindow.h"

#include <algorithm>

#include "client/ui/Button.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr std::uint32_t kHeaderNormal = 0xffffa800u;
constexpr std::uint32_t kHeaderPressed = 0xff00c6ffu;
// The row colours follow the inverted check state: the unchecked box is the selected one and takes
// kSelected.
constexpr std::uint32_t kSelected = 0xff00ff00u;
constexpr std::uint32_t kUnselected = 0xff00c6ffu;
constexpr std::uint32_t kHovered = 0xffffffffu;
constexpr std::int32_t kInset = 4;
// The options with a tool tip: rows 28 and 29 and their texts.
constexpr struct {
    // Counted from zero, so 27 and 28 are the last two of the 29 options; the constructor uses
    // them as indices without a check.
    std::size_t row;
    std::int32_t text;
} kOptionTips[] = {{27, 1796}, {28, 1797}};

// The frames' pieces in the status picture: corners, edges (top, left, bottom, right), centre.
constexpr const char* kFrameTexture = "assets\\textures\\onlinestatus.png";
constexpr PieceRects kWindowPieces{{{0, 125, 4, 132},
                                    {69, 125, 73, 132},
                                    {0, 154, 4, 158},
                                    {69, 154, 73, 158},
                                    {4, 125, 69, 132},
                                    {0, 142, 4, 154},
                                    {4, 154, 69, 158},
                                    {69, 142, 73, 154},
                                    {4, 142, 69, 154}}};
// Header and body divide up the window's picture: the header shares the window's top pieces and
// ends at y 142, where the body's pieces begin.
constexpr PieceRects kHeaderPieces{{{0, 125, 4, 132},
                                    {69, 125, 73, 132},
                                    {0, 138, 4, 142},
                                    {69, 138, 73, 142},
                                    {4, 125, 69, 132},
                                    {0, 132, 4, 138},
                                    {4, 138, 69, 142},
                                    {69, 132, 73, 138},
                                    {4, 132, 69, 138}}};
// The top pieces are one pixel high, so the body carries on from the header above it with no top
// border of its own height.
constexpr PieceRects kBodyPieces{{{0, 142, 4, 143},
                                  {69, 142, 73, 143},
                                  {0, 154, 4, 158},
                                  {69, 154, 73, 158},
                                  {4, 142, 69, 143},
                                  {0, 143, 4, 154},
                                  {4, 154, 69, 158},
                                  {69, 143, 73, 154},
                                  {4, 143, 69, 154}}};

std::unique_ptr<NinePieceFrame> Frame(const PieceRects& pieces) {
    const SkinTexture skin(kFrameTexture);
    auto frame = std::make_unique<NinePieceFrame>();
    SetPieces(*frame, skin.Handle(), pieces, 0xffffffffu);
    return frame;
}

}  // namespace

// A class row tells the window which class is under the pointer (F1's page).
class AgentClassListWindow::Entry final : public CheckBox {
public:
    // The reference is to the window's own list_, which is declared before groups_ and therefore
    // outlives the entries. A class number of -1 marks an option row.
    Entry(AgentClassList& list, std::int32_t classId) : list_(list), classId_(classId) {}
    bool OnMouseEnter(MouseEvent event) override {
        // Option rows leave the hovered class alone; the base handler runs for both kinds so that
        // the check box's own hover handling is kept.
        if (classId_ != -1) {
            list_.SetHoveredClass(classId_);
        }
        return CheckBox::OnMouseEnter(event);
    }
    bool OnMouseLeave(MouseEvent event) override {
        if (classId_ != -1) {
            list_.SetHoveredClass(-1);
        }
        return CheckBox::OnMouseLeave(event);
    }

private:
    AgentClassList& list_;
    std::int32_t classId_;
};

AgentClassListWindow::AgentClassListWindow(std::int32_t maximumHeight, const ClientTheatre* world)
    : maximumHeight_(maximumHeight) {
    frame_ = Frame(kWindowPieces);
    AddChild(frame_.get());
    view_ = std::make_unique<ScrollView>();
    view_->SetOffset(kInset, kInset);
    scrollBar_ = OvlUIFactory::MakeChatScrollBar();
    scrollBar_->SetHorizontalAnchor(kAnchorFar);
    scrollBar_->SetOffset(kInset, kInset);
    // The two are tied in both directions: the view listens to the bar's movement, and the view
    // holds the bar so that UpdateScrollBar can adjust it.
    scrollBar_->AddListener(view_.get());
    view_->SetScrollBar(scrollBar_.get());
    AddChild(view_.get());
    AddChild(scrollBar_.get());
    WidgetContainer& content = view_->GetContent();
    const auto groups = AgentClassList::Groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Group group;
        // Filled in group order, because LoadGroupStates and SaveGroupStates match captions to
        // groups by position.
        captions_.push_back(UiText(groups[g].caption));
        group.headerFrame = Frame(kHeaderPieces);
        group.bodyFrame = Frame(kBodyPieces);
        content.AddChild(group.headerFrame.get());
        content.AddChild(group.bodyFrame.get());
        group.header = std::make_unique<Button>();
        group.header->SetCaption(captions_.back());
        group.header->SetCaptionPlacement(kInset, 2, 0, 0);
        group.header->SetCaptionColour(kHeaderNormal);
        group.header->SetPressedCaptionColour(kHeaderPressed);
        group.header->SetHoverCaptionColour(kHovered);
        group.header->AddListener(this);
        content.AddChild(group.header.get());
        const bool options = static_cast<std::int32_t>(g) == AgentClassList::kOptionsGroup;
        const std::size_t rows = options ? AgentClassList::Options().size() : groups[g].classes.size();
        for (std::size_t r = 0; r < rows; ++r) {
            // Options get -1 here, which keeps them from reporting a hovered class.
            const std::int32_t classId = options ? -1 : groups[g].classes[r];
            auto entry = std::make_unique<Entry>(list_, classId);
            const std::string caption = options ? UiText(AgentClassList::Options()[r].caption)
                                        : world != nullptr
                                            ? AgentClassList::ClassCaption(world->ClassTable(), classId)
                                            : std::string();
            entry->SetCaption(caption);
            entry->SetCaptionPlacement(kInset, 0, 0, 0);
            // Looks swapped but is not: a selected row is an unchecked box.
            entry->SetUncheckedCaptionColour(kSelected);
            entry->SetCheckedCaptionColour(kUnselected);
            entry->SetUncheckedHoverCaptionColour(kHovered);
            entry->SetCheckedHoverCaptionColour(kHovered);
            // The row starts as not selected. The state is set before the listener is added, so it
            // cannot arrive at Select as a click.
            entry->SetChecked(1);
            entry->AddListener(this);
            // The row is as wide as its caption plus 8, not as wide as the window.
            entry->SetSize(entry->GetCaptionWidth() + 8, AgentClassList::kRowHeight);
            if (options) {
                // Option captions alone decide the window's width; a long class name does not
                // widen it.
                widestOption_ = std::max(widestOption_, entry->GetCaptionWidth());
            }
            content.AddChild(entry.get());
            // Moving the pointer leaves the entry at its address, so the pointer given to the
            // content container stays valid. The same holds when the whole group is moved into
            // groups_.
            group.rows.push_back(std::move(entry));
        }
        if (static_cast<std::int32_t>(g) == AgentClassList::kOptionsGroup) {
            for (const auto& tip : kOptionTips) {
                group.rows[tip.row]->SetToolTipText(UiText(tip.text));
            }
        }
        groups_.push_back(std::move(group));
    }
    // The height of 100 is provisional and is replaced by LayoutEntries. A widest option of 140
    // gives a width of 170, while one of 100 gives the minimum of 150.
    SetSize(std::max(widestOption_ + 30, kMinimumWidth), 100);
    LayoutEntries();
}

AgentClassListWindow::~AgentClassListWindow() = default;

// Answers from the frame widget, so it tells what the last LayoutEntries showed, not what the list
// holds at this moment.
bool AgentClassListWindow::BodyFrameShown(std::int32_t group) const {
    return group >= 0 && group < static_cast<std::int32_t>(groups_.size()) &&
           groups_[static_cast<std::size_t>(group)].bodyFrame->IsVisible();
}

void AgentClassListWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    // A size set before the parts are built reaches the container alone.
    if (!frame_) {
        return;
    }
    frame_->SetSize(width, height);
    scrollBar_->SetSize(scrollBar_->GetWidth(), height - 2 * kInset);
    // The bar takes space from the view while it is visible, so its visibility has to be settled
    // before this call. In a window 150 wide, a bar 12 wide at offset 4 leaves the view 150 - 8 -
    // 16 = 126; without the bar it gets 142.
    const std::int32_t bar = scrollBar_->IsVisible() ? scrollBar_->GetOffsetX() + scrollBar_->GetWidth() : 0;
    view_->SetSize(width - 2 * kInset - bar, height - 2 * kInset);
    view_->UpdateScrollBar();
}

// Gives null when either number is out of range. The window keeps ownership of the returned row.
CheckBox* AgentClassListWindow::Row(std::int32_t group, std::int32_t row) const {
    if (group < 0 || group >= static_cast<std::int32_t>(groups_.size()) || row < 0 ||
        row >= static_cast<std::int32_t>(groups_[static_cast<std::size_t>(group)].rows.size())) {
        return nullptr;
    }
    return groups_[static_cast<std::size_t>(group)].rows[static_cast<std::size_t>(row)].get();
}

Button* AgentClassListWindow::Header(std::int32_t group) const {
    return group >= 0 && group < static_cast<std::int32_t>(groups_.size())
               ? groups_[static_cast<std::size_t>(group)].header.get()
               : nullptr;
}

void AgentClassListWindow::LayoutEntries() {
    // Comes before SetSize, which reads the bar's visibility to work out the view's width; the
    // rows below then use that width.
    scrollBar_->SetVisible(list_.ScrollBarShown(maximumHeight_));
    // The window's height first: the view's width follows the bar.
    SetSize(GetWidth(), list_.WindowHeight(maximumHeight_));
    const std::int32_t width = view_->GetWidth();
    std::int32_t y = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const auto group = static_cast<std::int32_t>(g);
        const std::int32_t height = list_.Height(group);
        Group& entry = groups_[g];
        entry.headerFrame->SetOffset(0, y);
        entry.headerFrame->SetSize(width, AgentClassList::kHeaderHeight);
        entry.header->SetOffset(0, y);
        entry.header->SetSize(width, AgentClassList::kHeaderHeight);
        entry.bodyFrame->SetOffset(0, y + AgentClassList::kHeaderHeight);
        // The body takes what the group's height leaves below the header, and nothing less than
        // zero.
        entry.bodyFrame->SetSize(width, std::max(0, height - AgentClassList::kHeaderHeight));
        entry.bodyFrame->SetVisible(list_.BodyShown(group));
        // In a group 50 high at y 0 the rows start at 18, 30, 42 and so on. The first two end at
        // 30 and 42 and show; the third would end at 54 and stays hidden. Hidden rows are placed
        // as well, so a later frame just has to reveal them.
        std::int32_t rowTop = y + AgentClassList::kHeaderHeight;
        for (const std::unique_ptr<Entry>& row : entry.rows) {
            row->SetOffset(0, rowTop);
            // Rows show only where the opening group has reached.
            row->SetVisible(rowTop + AgentClassList::kRowHeight <= y + height);
            rowTop += AgentClassList::kRowHeight;
        }
        // Adds up the same heights and gaps as ContentHeight, so the content size set below ends
        // where the last group does.
        y += height + AgentClassList::kGroupGap;
    }
    view_->GetContent().SetSize(width, list_.ContentHeight());
    // SetSize updated the bar while the content still had its former height; this second call
    // takes in the new one.
    view_->UpdateScrollBar();
    InvalidateLayout();
}

void AgentClassListWindow::Draw(ClipRect clip) {
    // The first draw has no earlier frame to measure from and counts as zero seconds. After that,
    // the time since the previous draw is the step, so a window that was not drawn for a while may
    // finish a movement in one go.
    const float seconds = animation_.IsRunning() ? static_cast<float>(animation_.Seconds()) : 0.0f;
    animation_.Restart();
    if (list_.Animate(seconds)) {
        // Has to come before the base class draws, or the children would appear at the places of
        // the frame before.
        LayoutEntries();
    }
    WidgetContainer::Draw(clip);
}

// Both notifications end in Select: the new check state is ignored, because the list knows whether
// the clicked row was the selection.
void AgentClassListWindow::OnUnchecked(CheckBox* box) {
    Select(box);
}

void AgentClassListWindow::OnChecked(CheckBox* box) {
    Select(box);
}

void AgentClassListWindow::Select(CheckBox* box) {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        for (std::size_t r = 0; r < groups_[g].rows.size(); ++r) {
            if (groups_[g].rows[r].get() == box) {
                // A box stands in one row, so the list gets one click from this search. A second
                // click would undo the first.
                list_.Click(static_cast<std::int32_t>(g), static_cast<std::int32_t>(r));
            }
        }
    }
    // Needed for the row that lost the selection as well, since its box was not clicked and still
    // shows the old state.
    ShowSelection();
}

void AgentClassListWindow::ShowSelection() {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        for (std::size_t r = 0; r < groups_[g].rows.size(); ++r) {
            const bool selected = static_cast<std::int32_t>(g) == list_.SelectedGroup() &&
                                  static_cast<std::int32_t>(r) == list_.SelectedRow();
            // Writes the state of each row from the list, which leaves at most one unchecked box.
            groups_[g].rows[r]->SetChecked(selected ? 0 : 1);
        }
    }
}

void AgentClassListWindow::OnButtonClicked(Button* button) {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].header.get() == button) {
            // Sets the target and returns; the height begins to change with the next Draw.
            list_.ToggleGroup(static_cast<std::int32_t>(g));
        }
    }
}

}  // namespace client
