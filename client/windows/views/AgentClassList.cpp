/*
 * Keeps the state behind a list of five collapsible groups, with no widget involved. A click turns
 * a group and row into a display-mode record by way of the static tables, and callers read that
 * record. The array of heights is the one source for what is open: loading sets it at once, while
 * a toggle merely sets a target towards which Animate moves it frame by frame. Layout questions
 * such as the content height are answered from the same array, so they stay right in the middle of
 * a movement.
 */
#include "client/windows/views/AgentClassList.h"

#include <algorithm>
#include <cmath>

#include "client/world/MalClassTable.h"
#include "core/BoundedString.h"
#include "core/SettingsStore.h"
#include "core/TextEdit.h"

namespace client {
namespace {

// The position of a class number in its table is its row number in Click, and the window builds
// its rows in the same order.
constexpr std::int32_t kBuildings[] = {50, 51, 52, 54, 59, 128, 56, 55, 58, 57, 60, 92,
                                       61, 93, 62, 95, 64, 65,  63, 66, 68, 69, 96, 97};
constexpr std::int32_t kVessels[] = {29, 20, 21, 47, 26, 27, 28, 46, 84, 30, 34, 40, 43, 38, 85, 39, 42};
constexpr std::int32_t kCraft[] = {129, 32, 31, 23, 24, 25, 45, 35, 37, 101, 100, 41, 125, 67};
constexpr std::int32_t kOthers[] = {80, 81, 33, 82, 83, 91, 127, 124};

// The last group has no classes because its rows come from kOptionTable; its position must stay
// equal to kOptionsGroup.
constexpr ClassListGroupSpec kGroupTable[] = {
    {326, true, kBuildings}, {327, false, kVessels}, {328, false, kCraft},
    {329, false, kOthers},   {330, false, {}},
};

// Columns are caption, tool tip, mode, class filter, parameter and threshold. Row 7, {337, 0, 4,
// -1, 0, 20}, thus sets mode 4 with filter -1, parameter 0 and threshold 20.
constexpr ClassListOption kOptionTable[] = {
    {331, 0, 2, -1, 0, 0},      {332, 0, 3, 51, 0, 0},  {333, 0, 3, 27, 0, 0},  {334, 0, 3, 65, 0, 0},
    {335, 0, 3, 38, 0, 0},      {1793, 0, 3, 63, 0, 0}, {336, 0, 5, -1, 0, 0},  {337, 0, 4, -1, 0, 20},
    {338, 0, 4, -1, 1, 20},     {339, 0, 4, -1, 3, 20}, {340, 0, 4, -1, 2, 20}, {341, 0, 4, -1, 4, 20},
    {342, 0, 4, -1, 5, 20},     {343, 0, 4, -1, 0, 50}, {344, 0, 4, -1, 1, 50}, {345, 0, 4, -1, 3, 50},
    {346, 0, 4, -1, 2, 50},     {347, 0, 4, -1, 4, 50}, {348, 0, 4, -1, 5, 50}, {349, 0, 7, -1, 0, 0},
    {350, 0, 6, -1, 0, 0},      {351, 0, 9, -1, 0, 0},  {352, 0, 10, -1, 0, 0}, {353, 0, 8, -1, 1, 0},
    {354, 0, 8, -1, 0, 0},      {355, 0, 8, -1, 2, 0},  {1792, 0, 8, -1, 3, 0}, {1794, 1796, 11, -1, 0, 0},
    {1795, 1797, 12, -1, 0, 0},
};

constexpr float kSettled = 0.5f;

// Indexes the table without a check, so callers test the group with ValidGroup first.
std::int32_t Rows(std::int32_t group) {
    return group == AgentClassList::kOptionsGroup
               ? static_cast<std::int32_t>(std::size(kOptionTable))
               : static_cast<std::int32_t>(kGroupTable[static_cast<std::size_t>(group)].classes.size());
}

bool ValidGroup(std::int32_t group) {
    return group >= 0 && group < AgentClassList::kGroups;
}

// The caption is part of the stored name, so a group whose caption text changes reads and writes a
// different value.
std::string StateName(const std::string& caption) {
    return "AgentGroupOpen" + caption;
}

}  // namespace

std::span<const ClassListGroupSpec> AgentClassList::Groups() {
    return kGroupTable;
}

std::span<const ClassListOption> AgentClassList::Options() {
    return kOptionTable;
}

std::string AgentClassList::ClassCaption(const MalClassTable& classes, std::int32_t classId) {
    char caption[256];
    const char* name = classes.GetClassName(classId);
    // A class without a name gives an empty text here. The two edits below work in the same
    // buffer, which is why the plural step also gets its size.
    core::zcpy(caption, name != nullptr ? name : "", sizeof caption);
    core::CapitaliseFirst(caption);
    AppendPluralEnding(caption, sizeof caption);
    return caption;
}

AgentClassList::AgentClassList() {
    for (std::int32_t group = 0; group < kGroups; ++group) {
        heights_[static_cast<std::size_t>(group)] =
            kGroupTable[static_cast<std::size_t>(group)].defaultOpen ? OpenHeight(group) : kHeaderHeight;
    }
}

void AgentClassList::Click(std::int32_t group, std::int32_t row) {
    if (!ValidGroup(group) || row < 0 || row >= Rows(group)) {
        return;
    }
    // A second click on the selected row ends the selection and restores kNothing, whose mode is
    // 1.
    if (group == selectedGroup_ && row == selectedRow_) {
        mode_ = kNothing;
        selectedGroup_ = -1;
        selectedRow_ = -1;
        return;
    }
    if (group == kOptionsGroup) {
        const ClassListOption& option = kOptionTable[static_cast<std::size_t>(row)];
        mode_ =
            ClassListDisplayMode{0, option.classFilter, -1, option.mode, option.parameter, option.threshold};
    } else {
        const std::int32_t classId =
            kGroupTable[static_cast<std::size_t>(group)].classes[static_cast<std::size_t>(row)];
        // A class row uses mode 0 with the class number as filter, which sets it apart from
        // kNothing.
        mode_ = ClassListDisplayMode{0, classId, -1, 0, 0, 0};
    }
    selectedGroup_ = group;
    selectedRow_ = row;
}

std::int32_t AgentClassList::OpenHeight(std::int32_t group) const {
    // The 4 is room below the last row. Group 0 with its 24 rows opens to 18 + 12 * 24 + 4 = 310.
    return ValidGroup(group) ? kHeaderHeight + kRowHeight * Rows(group) + 4 : 0;
}

bool AgentClassList::BodyShown(std::int32_t group) const {
    // The body needs a height of 22, while IsOpen is true from 19; in between, a moving group
    // counts as open but shows no body.
    return ValidGroup(group) && kHeaderHeight + 4 <= Height(group);
}

void AgentClassList::LoadGroupStates(const core::SettingsStore* settings,
                                     std::span<const std::string> captions) {
    // Groups beyond the end of a shorter caption list keep the height they have.
    for (std::int32_t group = 0; group < kGroups && group < static_cast<std::int32_t>(captions.size());
         ++group) {
        const auto g = static_cast<std::size_t>(group);
        const std::int32_t fallback = kGroupTable[g].defaultOpen ? 1 : 0;
        const std::int32_t open =
            settings != nullptr ? settings->ReadLong(StateName(captions[g]), 0, 1, fallback) : fallback;
        heights_[g] = open == 1 ? OpenHeight(group) : kHeaderHeight;
        // Drops a movement in progress, which would otherwise carry the group on to its old
        // target.
        animations_[g] = Animation{};
    }
}

void AgentClassList::SaveGroupStates(const core::SettingsStore* settings,
                                     std::span<const std::string> captions) const {
    if (settings == nullptr) {
        return;
    }
    for (std::int32_t group = 0; group < kGroups && group < static_cast<std::int32_t>(captions.size());
         ++group) {
        // The present height decides, so a group caught halfway through closing is stored as open.
        settings->WriteLong(StateName(captions[static_cast<std::size_t>(group)]), IsOpen(group) ? 1 : 0);
    }
}

void AgentClassList::ToggleGroup(std::int32_t group) {
    if (!ValidGroup(group)) {
        return;
    }
    Animation& animation = animations_[static_cast<std::size_t>(group)];
    // A click during opening turns the group back. During closing the height is still above the
    // header's, so the target stays the header.
    animation.target = static_cast<float>(IsOpen(group) ? kHeaderHeight : OpenHeight(group));
    animation.current = static_cast<float>(Height(group));
    animation.running = true;
}

bool AgentClassList::Animate(float seconds) {
    bool stepped = false;
    // At 300 units a second, a frame of 0.016 s moves a group by 4.8; a negative time counts as
    // zero.
    const float step = kOpeningSpeed * std::max(seconds, 0.0f);
    for (std::size_t g = 0; g < animations_.size(); ++g) {
        Animation& animation = animations_[g];
        if (!animation.running) {
            continue;
        }
        // The frame that settles a group changes its height too: the window lays it out then.
        stepped = true;
        const float d = animation.target - animation.current;
        if (d > kSettled) {
            animation.current = std::min(animation.current + step, animation.target);
        } else if (d < -kSettled) {
            animation.current = std::max(animation.current - step, animation.target);
        }
        // The fraction is cut off for the height but kept in the animation, so small steps add up
        // instead of getting lost.
        heights_[g] = static_cast<std::int32_t>(animation.current);
        if (std::fabs(animation.target - animation.current) <= kSettled) {
            // Sets the exact target, since cutting off the fraction could leave the height one
            // short.
            heights_[g] = static_cast<std::int32_t>(animation.target);
            animation.running = false;
        }
    }
    return stepped;
}

std::int32_t AgentClassList::ContentHeight() const {
    std::int32_t total = 0;
    for (const std::int32_t height : heights_) {
        // The last group adds its gap too: with all five closed the total is 5 * (18 + 4) = 110.
        total += height + kGroupGap;
    }
    return total;
}

std::int32_t AgentClassList::WindowHeight(std::int32_t maximumHeight) const {
    return std::min(maximumHeight, ContentHeight() + 8);
}

}  // namespace client
