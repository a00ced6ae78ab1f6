/*
 * Builds four framed, titled panels and sets them in a two by two grid over the area given at
 * construction. LaidOutRect holds the grid arithmetic and needs no instance; SetSize copies its
 * results into the panels, and GetButtonRect reads them back from there. The panels must exist
 * before SetSize of this class runs, since it goes through all four. The bar owns the panels and
 * hands plain pointers to its child list.
 */
#include "client/windows/views/AdvancedStatusBar.h"

#include "client/ui/AnsiText.h"
#include "client/ui/FramedContainer.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"

namespace client {
namespace {

constexpr const char* kFrameTexture = "assets\\textures\\advancedstatus.png";
constexpr std::uint32_t kTitleColour = 0xFF00FF00u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr PieceRects kFramePieces = {{
    {0, 5, 178, 33},
    {206, 5, 225, 33},
    {0, 59, 163, 70},
    {206, 59, 225, 70},
    {179, 5, 206, 33},
    {0, 33, 178, 59},
    {163, 59, 206, 70},
    {206, 33, 225, 59},
    {163, 33, 206, 59},
}};
// Text numbers by panel index, in the same order as the cases of LaidOutRect; changing one order
// alone puts a title on the wrong rectangle.
constexpr std::int32_t kPanelTitles[AdvancedStatusBar::kPanels] = {252, 200, 273, 259};
// The top row starts below the screen's top strip; columns and rows are 4 apart.
constexpr std::int32_t kTop = 28;
constexpr std::int32_t kGap = 4;

}  // namespace

AdvancedStatusBar::AdvancedStatusBar(std::int32_t screenWidth, std::int32_t availableHeight)
    : screenWidth_(screenWidth), availableHeight_(availableHeight) {
    for (std::int32_t i = 0; i < kPanels; ++i) {
        auto& panel = panels_[static_cast<std::size_t>(i)];
        panel = std::make_unique<FramedContainer>(MakeFrame(kFrameTexture, kFramePieces, kWhite),
                                                  FramedContainer::Caption::Centred);
        // The title stands at the panel's top left.
        AnsiText& title = panel->GetCaption();
        title.SetHorizontalAnchor(kAnchorNear);
        title.SetVerticalAnchor(kAnchorNear);
        title.SetOffset(9, 3);
        panel->SetCaption(UiText(kPanelTitles[i]), kTitleColour);
        AddChild(panel.get());
    }
    SetSize(screenWidth_, availableHeight_);
    SetOffset(0, 0);
    SetHorizontalAnchor(kAnchorNear);
    SetVisible(false);
}

AdvancedStatusBar::~AdvancedStatusBar() = default;

void AdvancedStatusBar::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    for (std::int32_t i = 0; i < kPanels; ++i) {
        // The arguments size this container alone; the grid comes from the stored screen measures,
        // so a call with another size moves no panel.
        const Rect rect = LaidOutRect(i, screenWidth_, availableHeight_);
        FramedContainer& panel = *panels_[static_cast<std::size_t>(i)];
        panel.SetSize(rect.right - rect.left, rect.bottom - rect.top);
        panel.SetOffset(rect.left, rect.top);
    }
}

AdvancedStatusBar::Rect AdvancedStatusBar::LaidOutRect(std::int32_t index, std::int32_t screenWidth,
                                                       std::int32_t availableHeight) {
    // The left column takes three fifths, the right two; the remainder widens the gap.
    const std::int32_t c = screenWidth / 5;
    // For a width of 1024 and a height of 700, c is 204 and d is 336: panel 0 gets {616, 28, 1024,
    // 360}, panel 1 {0, 28, 608, 360}, and panel 2 starts at y 364. The column gap is 8, the fixed
    // 4 plus the 4 left over by 1024 / 5.
    const std::int32_t d = (availableHeight - kTop) / 2;
    const std::int32_t leftWidth = 3 * c - kGap;
    const std::int32_t rightX = screenWidth - 2 * c;
    switch (index) {
        case 0:
            return {rightX, kTop, rightX + 2 * c, kTop + d - kGap};
        case 1:
            return {0, kTop, leftWidth, kTop + d - kGap};
        case 2:
            return {rightX, d + kTop, rightX + 2 * c, 2 * d + kTop};
        case 3:
            return {0, d + kTop, leftWidth, 2 * d + kTop};
        default:
            return {};
    }
}

AdvancedStatusBar::Rect AdvancedStatusBar::GetButtonRect(std::int32_t index) const {
    // The indexing below checks no range, so a bad index has to leave here.
    if (index < 0 || index >= kPanels) {
        return {};
    }
    const FramedContainer& panel = *panels_[static_cast<std::size_t>(index)];
    const std::int32_t left = panel.GetOffsetX();
    const std::int32_t top = panel.GetOffsetY();
    return {left, top, left + panel.GetWidth(), top + panel.GetHeight()};
}

}  // namespace client
