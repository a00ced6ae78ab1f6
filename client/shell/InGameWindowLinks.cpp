// The session's window seams as links to the real windows of its window list:
// what the status handler, the status page and the console call reaches them.
#include "client/ingame/InGameWindowList.h"
#include "client/shell/InGameWindows.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameScoreWindows.h"

namespace client {
namespace {

// Forwards each call to the real bar, including SetScreen, which the seam ignores by default. Like
// the other links it holds a plain reference and owns nothing.
class StatusBarLink final : public AdvancedStatusBarSeam {
public:
    explicit StatusBarLink(InGameStatusBar& bar) : bar_(bar) {}
    void SetVisible(bool visible) override { bar_.SetVisible(visible); }
    void SetScreen(std::int32_t width, std::int32_t height) override { bar_.SetScreen(width, height); }
    bool Visible() const override { return bar_.Visible(); }
    PanelRect GetButtonRect(std::int32_t index) const override {
        // The bar has a rectangle type of its own, so the edges are copied across one by one.
        const AdvancedStatusBar::Rect rect = bar_.GetButtonRect(index);
        return {rect.left, rect.top, rect.right, rect.bottom};
    }

private:
    InGameStatusBar& bar_;
};

class ScoreDeltaLink final : public ScoreDeltaSeam {
public:
    explicit ScoreDeltaLink(InGameScoreDelta& window) : window_(window) {}
    void Update(bool received, ScoreBlockBytes block) override {
        // When nothing was received the window is left untouched and the block is ignored.
        if (received) {
            window_.Update(block);
        }
    }
    void Show() override { window_.Show(); }
    bool IsShown() const override { return window_.IsShown(); }

private:
    InGameScoreDelta& window_;
};

class CombatManagerLink final : public CombatManagerSeam {
public:
    explicit CombatManagerLink(InGameCombatManager& window) : window_(window) {}
    void SetScoreBlock(ScoreBlockBytes block) override { window_.SetScoreBlock(block); }
    void Update() override { window_.Update(); }
    void Show() override { window_.Show(); }
    // Replaces the seam's default of false; without it WindowHelpPage would pass over a shown
    // combat manager.
    bool IsShown() const override { return window_.IsShown(); }
    void SaveSettings() override { window_.SaveSettings(); }

private:
    InGameCombatManager& window_;
};

}  // namespace

// Each seam is filled only when its window is in the list and the slot is still empty. A bar put
// there earlier, such as one from MakeFixedStatusBar, therefore stays, a repeated call replaces
// nothing, and a window not in the list leaves its slot as it was.
void LinkInGameWindows(InGameWindows& seams, const InGameWindowList& list) {
    if (InGameStatusBar* bar = list.Find<InGameStatusBar>(); bar != nullptr && !seams.statusBar) {
        seams.statusBar = std::make_unique<StatusBarLink>(*bar);
    }
    if (InGameScoreDelta* deltas = list.Find<InGameScoreDelta>(); deltas != nullptr && !seams.scoreDelta) {
        seams.scoreDelta = std::make_unique<ScoreDeltaLink>(*deltas);
    }
    if (InGameCombatManager* combat = list.Find<InGameCombatManager>(); combat != nullptr && !seams.combat) {
        seams.combat = std::make_unique<CombatManagerLink>(*combat);
    }
}

}  // namespace client
