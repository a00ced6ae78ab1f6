/*
 * Supplies two seams that need no in-game window behind them, and the F1 lookup over the shown
 * windows. The fixed status bar works out its four panels once, in its constructor, and then only
 * hands them out. The particle seam keeps no state and asks for the display at each call. The
 * lookup reads the score and combat seams, but finds the settings window through the list.
 */
#include "client/shell/InGameWindows.h"

#include <algorithm>

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/ui/HelpPageIds.h"
#include "client/windows/status/InGameSettingsWindow.h"

namespace client {
namespace {

// The top panels hold the session and score rows; the lower ones share what is left.
constexpr std::int32_t kMargin = 8;
constexpr std::int32_t kGap = 8;
constexpr std::int32_t kTopPanelHeight = 250;

class FixedStatusBar final : public AdvancedStatusBarSeam {
public:
    FixedStatusBar(std::int32_t screenWidth, std::int32_t height) {
        const std::int32_t width = std::max(screenWidth, 4 * kMargin);
        const std::int32_t middle = width / 2;
        const std::int32_t split = kMargin + kTopPanelHeight;
        // Keeps the lower row at least 40 high: a height of 200 gives 306, with the row running
        // from 266 to 306.
        const std::int32_t bottom = std::max(height, split + kGap + 40);
        // Panel 1 goes left and panel 0 right. On a screen 1024 wide the middle is 512, so they
        // span 8 to 508 and 516 to 1016.
        rects_[1] = {kMargin, kMargin, middle - kGap / 2, split};
        rects_[0] = {middle + kGap / 2, kMargin, width - kMargin, split};
        rects_[2] = {kMargin, split + kGap, middle - kGap / 2, bottom};
        rects_[3] = {middle + kGap / 2, split + kGap, width - kMargin, bottom};
    }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const override { return visible_; }
    PanelRect GetButtonRect(std::int32_t index) const override {
        // An index outside 0 to 3 gives an empty rectangle, which contains no point.
        return index >= 0 && index < 4 ? rects_[static_cast<std::size_t>(index)] : PanelRect{};
    }

private:
    std::array<PanelRect, 4> rects_{};
    bool visible_ = false;
};

class DisplayParticles final : public ParticleSeam {
public:
    bool Create(std::int32_t systemId, std::int32_t flag, std::int32_t& instance) override {
        DisplaySystem* display = TheDisplay();
        // The display takes the instance before the flag, the reverse of the seam's order.
        return display != nullptr && display->CreateParticleSystem(systemId, instance, flag);
    }
    void SetPosition(std::int32_t instance, const platform::D3DXVECTOR3& position) override {
        if (DisplaySystem* display = TheDisplay()) {
            display->SetParticleSystemPosition(instance, position);
        }
    }
    void SetDestination(std::int32_t instance, const platform::D3DXVECTOR3& point) override {
        if (DisplaySystem* display = TheDisplay()) {
            display->SetParticleSystemDestination(instance, point);
        }
    }
};

}  // namespace

std::unique_ptr<AdvancedStatusBarSeam> MakeFixedStatusBar(std::int32_t screenWidth, std::int32_t height) {
    return std::make_unique<FixedStatusBar>(screenWidth, height);
}

std::unique_ptr<ParticleSeam> MakeDisplayParticles() {
    return std::make_unique<DisplayParticles>();
}

std::optional<std::int32_t> WindowHelpPage(const InGameWindows& windows, const InGameWindowList& list) {
    if (windows.scoreDelta && windows.scoreDelta->IsShown()) {
        return helppage::kScoreDeltaWindow;
    }
    if (const InGameSettingsWindow* settings = list.Find<InGameSettingsWindow>()) {
        // A settings window without a page does not end the search; the combat manager is still
        // asked.
        if (const std::optional<std::int32_t> page = settings->HelpPage()) {
            return page;
        }
    }
    if (windows.combat && windows.combat->IsShown()) {
        return helppage::kCombatManager;
    }
    return std::nullopt;
}

}  // namespace client
