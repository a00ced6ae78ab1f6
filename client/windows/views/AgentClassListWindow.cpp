#include "client/windows/views/AgentClassListWindow.h"

#include <algorithm>

#include "client/ui/Button.h"
#include "client/ui/UiTexts.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr std::uint32_t kHeaderNormal = 0xffffa800u;
constexpr std::uint32_t kHeaderPressed = 0xff00c6ffu;
constexpr std::uint32_t kSelected = 0xff00ff00u;
constexpr std::uint32_t kUnselected = 0xff00c6ffu;
constexpr std::uint32_t kHovered = 0xffffffffu;
constexpr std::int32_t kInset = 4;

}  // namespace

// A class row tells the window which class is under the pointer (F1's page).
class AgentClassListWindow::Entry final : public CheckBox {
public:
    Entry(AgentClassList& list, std::int32_t classId) : list_(list), classId_(classId) {}
    bool OnMouseEnter(MouseEvent event) override {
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
    const auto groups = AgentClassList::Groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Group group;
        captions_.push_back(UiText(groups[g].caption));
        group.header = std::make_unique<Button>();
        group.header->SetCaption(captions_.back());
        group.header->SetCaptionPlacement(kInset, 2, 0, 0);
        group.header->SetCaptionColour(kHeaderNormal);
        group.header->SetPressedCaptionColour(kHeaderPressed);
        group.header->SetHoverCaptionColour(kHovered);
        group.header->AddListener(this);
        AddChild(group.header.get());
        const bool options = static_cast<std::int32_t>(g) == AgentClassList::kOptionsGroup;
        const std::size_t rows = options ? AgentClassList::Options().size() : groups[g].classes.size();
        for (std::size_t r = 0; r < rows; ++r) {
            const std::int32_t classId = options ? -1 : groups[g].classes[r];
            auto entry = std::make_unique<Entry>(list_, classId);
            const std::string caption = options ? UiText(AgentClassList::Options()[r].caption)
                                        : world != nullptr
                                            ? AgentClassList::ClassCaption(world->ClassTable(), classId)
                                            : std::string();
            entry->SetCaption(caption);
            entry->SetCaptionPlacement(kInset, 0, 0, 0);
            entry->SetUncheckedCaptionColour(kSelected);
            entry->SetCheckedCaptionColour(kUnselected);
            entry->SetUncheckedHoverCaptionColour(kHovered);
            entry->SetCheckedHoverCaptionColour(kHovered);
            entry->SetChecked(1);
            entry->AddListener(this);
            entry->SetSize(entry->GetCaptionWidth() + 8, AgentClassList::kRowHeight);
            if (options) {
                widestOption_ = std::max(widestOption_, entry->GetCaptionWidth());
            }
            AddChild(entry.get());
            group.rows.push_back(std::move(entry));
        }
        groups_.push_back(std::move(group));
    }
    SetSize(std::max(widestOption_ + 30, kMinimumWidth), 100);
    LayoutEntries();
}

AgentClassListWindow::~AgentClassListWindow() = default;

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
    const std::int32_t width = GetWidth() - 2 * kInset;
    std::int32_t y = kInset;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const auto group = static_cast<std::int32_t>(g);
        const std::int32_t height = list_.Height(group);
        groups_[g].header->SetOffset(kInset, y);
        groups_[g].header->SetSize(width, AgentClassList::kHeaderHeight);
        std::int32_t rowTop = y + AgentClassList::kHeaderHeight;
        for (const std::unique_ptr<Entry>& entry : groups_[g].rows) {
            entry->SetOffset(kInset, rowTop);
            // Rows show only where the opening group has reached.
            entry->SetVisible(rowTop + AgentClassList::kRowHeight <= y + height &&
                              rowTop + AgentClassList::kRowHeight <= maximumHeight_ - kInset);
            rowTop += AgentClassList::kRowHeight;
        }
        y += height + AgentClassList::kGroupGap;
    }
    SetSize(GetWidth(), list_.WindowHeight(maximumHeight_));
    InvalidateLayout();
}

void AgentClassListWindow::Draw(ClipRect clip) {
    const float seconds = animation_.IsRunning() ? static_cast<float>(animation_.Seconds()) : 0.0f;
    animation_.Restart();
    if (list_.Animate(seconds)) {
        LayoutEntries();
    }
    WidgetContainer::Draw(clip);
}

bool AgentClassListWindow::OnMouseEnter(MouseEvent event) {
    pointerOver_ = true;
    return WidgetContainer::OnMouseEnter(event);
}

bool AgentClassListWindow::OnMouseLeave(MouseEvent event) {
    pointerOver_ = false;
    return WidgetContainer::OnMouseLeave(event);
}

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
                list_.Click(static_cast<std::int32_t>(g), static_cast<std::int32_t>(r));
            }
        }
    }
    ShowSelection();
}

void AgentClassListWindow::ShowSelection() {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        for (std::size_t r = 0; r < groups_[g].rows.size(); ++r) {
            const bool selected = static_cast<std::int32_t>(g) == list_.SelectedGroup() &&
                                  static_cast<std::int32_t>(r) == list_.SelectedRow();
            groups_[g].rows[r]->SetChecked(selected ? 0 : 1);
        }
    }
}

void AgentClassListWindow::OnButtonClicked(Button* button) {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].header.get() == button) {
            list_.ToggleGroup(static_cast<std::int32_t>(g));
        }
    }
}

}  // namespace client
