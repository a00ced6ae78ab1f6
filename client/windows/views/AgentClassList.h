#pragma once

// What the agent class list window holds apart from its widgets: the four
// class groups and the display options, the one selection across all of them
// as a display-mode record, the groups' open states with their stored values
// and their opening animation, and the layout that decides the scroll bar.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/world/WorldViewGeometry.h"

namespace core {
class SettingsStore;
}

namespace client {

class MalClassTable;

// One display option: its caption and tool tip texts and the record it sets.
struct ClassListOption {
    std::int32_t caption = 0;
    std::int32_t toolTip = 0;
    std::int32_t mode = 0;
    std::int32_t classFilter = -1;
    std::int32_t parameter = 0;
    std::int32_t threshold = 0;
};

struct ClassListGroupSpec {
    std::int32_t caption = 0;
    bool defaultOpen = false;
    std::span<const std::int32_t> classes;
};

class AgentClassList {
public:
    static constexpr std::int32_t kGroups = 5;
    static constexpr std::int32_t kOptionsGroup = 4;
    static constexpr std::int32_t kRowHeight = 12;
    static constexpr std::int32_t kHeaderHeight = 18;
    static constexpr std::int32_t kGroupGap = 4;
    static constexpr float kOpeningSpeed = 300.0f;
    static constexpr ClassListDisplayMode kNothing{0, -1, -1, 1, 0, 0};

    static std::span<const ClassListGroupSpec> Groups();
    static std::span<const ClassListOption> Options();

    // Captions of the class entries: the class name, first letter upper case, plural.
    static std::string ClassCaption(const MalClassTable& classes, std::int32_t classId);

    AgentClassList();

    ClassListDisplayMode GetDisplayMode() const { return mode_; }
    // Entry `row` of `group` clicked: selects it, or deselects it when it was the selection.
    void Click(std::int32_t group, std::int32_t row);
    // The selected group and row, or -1 and -1.
    std::int32_t SelectedGroup() const { return selectedGroup_; }
    std::int32_t SelectedRow() const { return selectedRow_; }
    void SetHoveredClass(std::int32_t classId) { hoveredClass_ = classId; }
    std::int32_t GetHoveredClassId() const { return hoveredClass_; }

    // --- Groups: heights, stored states and the animation
    std::int32_t OpenHeight(std::int32_t group) const;
    std::int32_t Height(std::int32_t group) const { return heights_[static_cast<std::size_t>(group)]; }
    bool IsOpen(std::int32_t group) const { return Height(group) > kHeaderHeight; }
    bool BodyShown(std::int32_t group) const;
    // "AgentGroupOpen" and the caption's text, read 0..1 with the group's default; opens or closes at once.
    void LoadGroupStates(const core::SettingsStore* settings, std::span<const std::string> captions);
    void SaveGroupStates(const core::SettingsStore* settings, std::span<const std::string> captions) const;
    // A header click: the group starts opening or closing.
    void ToggleGroup(std::int32_t group);
    // One frame of the animation after `seconds`; true when a group was stepped
    // (the settling step included), false once nothing moves.
    bool Animate(float seconds);

    // Total height of the stacked groups with their gaps; the scroll bar
    // shows when the window's maximum height is below it plus 8.
    std::int32_t ContentHeight() const;
    bool ScrollBarShown(std::int32_t maximumHeight) const { return maximumHeight < ContentHeight() + 8; }
    std::int32_t WindowHeight(std::int32_t maximumHeight) const;

private:
    struct Animation {
        bool running = false;
        float current = 0.0f;
        float target = 0.0f;
    };

    ClassListDisplayMode mode_ = kNothing;
    std::int32_t selectedGroup_ = -1;
    std::int32_t selectedRow_ = -1;
    std::int32_t hoveredClass_ = -1;
    std::array<std::int32_t, kGroups> heights_{};
    std::array<Animation, kGroups> animations_{};
};

}  // namespace client
