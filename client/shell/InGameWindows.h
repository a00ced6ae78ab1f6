#pragma once

// The in-game windows the run state talks to, each
// as a narrow seam with only the operations the state calls. A real window
// takes a seam's place by joining the session's window list
// (InGameWindowRegistry.cpp) and being linked to its seam (InGameWindowLinks.cpp);
// a null member is a window that does not exist (its part is skipped).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <string_view>

#include "client/world/WorldTypes.h"
#include "platform/gfx/MathTypes.h"

namespace client {

struct PanelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

using ScoreBlockBytes = std::span<const std::uint8_t>;

// The status page's four panels: 0 score, 1 session, 2 empire or attempt, 3 event radar.
class AdvancedStatusBarSeam {
public:
    virtual ~AdvancedStatusBarSeam() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
    virtual PanelRect GetButtonRect(std::int32_t index) const = 0;
    // The screen the page is drawn on and the height above the chat strip, for a bar that is
    // not made yet.
    virtual void SetScreen(std::int32_t /*width*/, std::int32_t /*height*/) {}
};

// Panels laid out over the screen above the chat strip: two rows of two.
std::unique_ptr<AdvancedStatusBarSeam> MakeFixedStatusBar(std::int32_t screenWidth, std::int32_t height);

class CombatManagerSeam {
public:
    virtual ~CombatManagerSeam() = default;
    virtual void SetScoreBlock(ScoreBlockBytes block) = 0;
    virtual void Update() = 0;
    // Shows it, or brings it to the front when shown.
    virtual void Show() {}
    virtual bool IsShown() const { return false; }
    // Stores its values (the periodic autosave).
    virtual void SaveSettings() {}
};

class ScoreDeltaSeam {
public:
    virtual ~ScoreDeltaSeam() = default;
    virtual void Update(bool received, ScoreBlockBytes block) = 0;
    virtual void Show() {}
    virtual bool IsShown() const { return false; }
};

// Particle systems made by id and placed in the world.
class ParticleSeam {
public:
    virtual ~ParticleSeam() = default;
    // False when no system of that id could be made.
    virtual bool Create(std::int32_t systemId, std::int32_t flag, std::int32_t& instance) = 0;
    virtual void SetPosition(std::int32_t instance, const platform::D3DXVECTOR3& position) = 0;
    virtual void SetDestination(std::int32_t instance, const platform::D3DXVECTOR3& point) = 0;
};

// Through the process's display system; nothing is made without one.
std::unique_ptr<ParticleSeam> MakeDisplayParticles();

class InGameWindowList;
struct InGameWindows;

// F1 when no window under the pointer has a page: the windows shown, in the
// game's order (the score delta, the settings window, the combat manager);
// none when none of them is shown.
std::optional<std::int32_t> WindowHelpPage(const InGameWindows& windows, const InGameWindowList& list);

// The seams of the session's in-game windows.
struct InGameWindows {
    std::unique_ptr<AdvancedStatusBarSeam> statusBar;
    std::unique_ptr<CombatManagerSeam> combat;
    std::unique_ptr<ScoreDeltaSeam> scoreDelta;
};

// Fills the empty seams with links to the real windows of the list, which outlives the seams.
void LinkInGameWindows(InGameWindows& seams, const InGameWindowList& list);

}  // namespace client
