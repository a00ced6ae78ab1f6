/*
 * Moves colour swatches between two places: selected_, a child of the drop-down itself, and
 * listed_, whose swatches are children of a panel on the desktop. Clicking the selected swatch
 * returns it to the list and opens the panel; clicking a listed one takes it out, shows it and
 * closes the panel. Each move changes the child lists and the owning pointers together, and
 * LayoutSwatches follows to fit the panel to the new count.
 */
#include "client/ui/ColourDropDown.h"

#include <algorithm>

#include "client/ui/ColourSwatch.h"
#include "client/ui/ComponentManager.h"

namespace client {

ColourDropDown::ColourDropDown() : panel_(std::make_unique<ColourDropDownPanel>()) {
    panel_->SetVisible(false);
    // The component manager must exist before a drop-down is built, because the panel is added to
    // the desktop only here.
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->AddChild(panel_.get());
    }
}

ColourDropDown::~ColourDropDown() {
    // Members die in reverse order of declaration, which would take panel_ before the swatches
    // that are its children. Resetting them here lets the swatches go first.
    for (std::unique_ptr<ColourSwatch>& swatch : listed_) {
        swatch.reset();
    }
    if (selected_) {
        selected_.reset();
    }
}

void ColourDropDown::AddColour(std::uint32_t colour) {
    auto swatch = std::make_unique<ColourSwatch>(colour);
    // Clicks on the swatch arrive in OnButtonClicked. Its place and size come when LayoutSwatches
    // next runs: on a resize, a selection or the opening of the panel.
    swatch->AddListener(this);
    panel_->AddChild(swatch.get());
    listed_.push_back(std::move(swatch));
}

std::vector<ColourSwatch*> ColourDropDown::GetListed() const {
    std::vector<ColourSwatch*> swatches;
    for (const std::unique_ptr<ColourSwatch>& swatch : listed_) {
        swatches.push_back(swatch.get());
    }
    return swatches;
}

void ColourDropDown::ReturnSelectedToList() {
    if (!selected_) {
        return;
    }
    RemoveChild(selected_.get());
    panel_->AddChild(selected_.get());
    listed_.push_back(std::move(selected_));
}

void ColourDropDown::Choose(std::size_t listed) {
    // The index must be below listed_.size(). selected_ is expected to be empty, as OpenPanel
    // leaves it, because the assignment below would destroy a swatch still held there.
    std::unique_ptr<ColourSwatch> chosen = std::move(listed_[listed]);
    listed_.erase(listed_.begin() + static_cast<std::ptrdiff_t>(listed));
    panel_->RemoveChild(chosen.get());
    selected_ = std::move(chosen);
    AddChild(selected_.get());
    LayoutSwatches();
    panel_->SetVisible(false);
}

void ColourDropDown::SelectColour(std::uint32_t colour) {
    const auto found = std::find_if(listed_.begin(), listed_.end(),
                                    [colour](const auto& swatch) { return swatch->GetColour() == colour; });
    if (found == listed_.end()) {
        return;
    }
    // Taken out before ReturnSelectedToList, whose push_back could make the iterator invalid.
    std::unique_ptr<ColourSwatch> chosen = std::move(*found);
    listed_.erase(found);
    ReturnSelectedToList();
    panel_->RemoveChild(chosen.get());
    selected_ = std::move(chosen);
    AddChild(selected_.get());
    LayoutSwatches();
    panel_->SetVisible(false);
}

std::uint32_t ColourDropDown::GetSelectedColour() const {
    return selected_ ? selected_->GetColour() : 0xFFFFFFFFu;
}

void ColourDropDown::RaisePanel() {
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->QueueBringToFront(panel_.get());
    }
}

void ColourDropDown::LayoutSwatches() {
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    if (selected_) {
        selected_->SetOffset(0, 0);
        selected_->SetSize(width, height);
    }
    // The last listed swatch comes first, so the one that was shown opens on top.
    std::int32_t y = 0;
    for (auto it = listed_.rbegin(); it != listed_.rend(); ++it) {
        (*it)->SetOffset(0, y);
        (*it)->SetSize(width, height);
        y += height;
    }
    // Three listed swatches of height 20 sit at 0, 20 and 40, and the panel becomes 60 tall.
    panel_->SetSize(width, static_cast<std::int32_t>(listed_.size()) * height);
}

void ColourDropDown::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    LayoutSwatches();
}

void ColourDropDown::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    // The panel is not a child of the drop-down, so its position is copied over at each draw to
    // follow any move.
    panel_->SetOffset(GetAbsoluteX(), GetAbsoluteY());
    if (const ComponentManager* desktop = GetComponentManager()) {
        panel_->Layout(0, 0, desktop->GetWidth(), desktop->GetHeight());
    }
    DrawChildren(clip);
}

void ColourDropDown::OpenPanel() {
    // The returned swatch becomes last in the list and so lands at y 0 of the panel, which is
    // exactly where it was showing.
    ReturnSelectedToList();
    LayoutSwatches();
    panel_->SetOffset(GetAbsoluteX(), GetAbsoluteY());
    if (ComponentManager* desktop = GetComponentManager()) {
        panel_->Layout(0, 0, desktop->GetWidth(), desktop->GetHeight());
        // The raise waits for RaiseQueued at the end of UpdateInput, so a click does not reorder
        // the desktop's children while the event is still being handled.
        desktop->QueueBringToFront(panel_.get());
    }
    panel_->SetVisible(true);
}

void ColourDropDown::OnButtonClicked(Button* button) {
    if (button == nullptr) {
        return;
    }
    if (selected_ && button == selected_.get()) {
        OpenPanel();
        return;
    }
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        if (listed_[i].get() == button) {
            // Choose erases from listed_, so the loop must not go on after it.
            Choose(i);
            return;
        }
    }
}

}  // namespace client
