// F1 in the run state: the window under the pointer answers first, then the
// windows shown in the game's order, then the view.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "client/shell/tests/RunTestSupport.h"
#include "client/ui/Widget.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/InGameFinders.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/InGameClassList.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "client/windows/views/ScoreDeltaWindow.h"

namespace {

enum class Pane { kNone, kDeltas, kCombat, kSettings, kMarkerEditor, kObjectFinder, kPlayerFinder };

class ContextHelpSessionTest : public runtest::EnteredRunFixture {
protected:
    client::Widget* WindowOf(Pane pane) {
        client::InGameWindowList& windows = Session().Windows();
        switch (pane) {
            case Pane::kDeltas:
                return windows.Find<client::InGameScoreDelta>()->Window();
            case Pane::kCombat:
                return windows.Find<client::InGameCombatManager>()->Window();
            case Pane::kSettings:
                return windows.Find<client::InGameSettingsWindow>()->Window();
            case Pane::kMarkerEditor:
                return windows.Find<client::InGameMarkerEditor>()->Window();
            case Pane::kObjectFinder:
                return windows.Find<client::InGameFinders>()->ObjectFinder();
            case Pane::kPlayerFinder:
                return windows.Find<client::InGameFinders>()->PlayerFinder();
            case Pane::kNone:
                break;
        }
        return nullptr;
    }
};

TEST_F(ContextHelpSessionTest, TheWindowUnderThePointerAnswersBeforeTheWindowsShown) {
    const std::optional<std::int32_t> viewPage = Session().ContextHelpPage();
    ASSERT_TRUE(viewPage.has_value());
    struct Case {
        const char* what;
        std::vector<Pane> shown;
        Pane under;
        std::int32_t hoveredClass;
        std::optional<std::int32_t> page;  // none: the view's
    };
    const Case cases[] = {
        {"nothing", {}, Pane::kNone, -1, std::nullopt},
        {"a class in the class list", {}, Pane::kNone, 57, 57},
        {"the object finder", {Pane::kObjectFinder}, Pane::kObjectFinder, -1, -42},
        {"the player finder", {Pane::kPlayerFinder}, Pane::kPlayerFinder, -1, -13},
        {"the marker editor", {Pane::kMarkerEditor}, Pane::kMarkerEditor, -1, -14},
        {"the marker editor over the score deltas",
         {Pane::kDeltas, Pane::kMarkerEditor},
         Pane::kMarkerEditor,
         -1,
         -14},
        {"the combat manager beside the score deltas",
         {Pane::kDeltas, Pane::kCombat},
         Pane::kCombat,
         -1,
         -37},
        {"the score deltas beside the settings", {Pane::kSettings, Pane::kDeltas}, Pane::kDeltas, -1, -31},
        {"the settings beside the score deltas", {Pane::kDeltas, Pane::kSettings}, Pane::kSettings, -1, -32},
        // No window under the pointer: the windows shown, in the game's order.
        {"the score deltas and the combat manager shown",
         {Pane::kCombat, Pane::kDeltas},
         Pane::kNone,
         -1,
         -31},
        {"the settings and the combat manager shown", {Pane::kCombat, Pane::kSettings}, Pane::kNone, -1, -32},
        {"the combat manager shown", {Pane::kCombat}, Pane::kNone, -1, -37},
    };
    const client::MouseEvent pointer{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Pane pane : c.shown) {
            ASSERT_NE(WindowOf(pane), nullptr);
            WindowOf(pane)->SetVisible(true);
        }
        if (client::Widget* under = WindowOf(c.under)) {
            under->OnMouseEnter(pointer);
        }
        Session().Windows().Find<client::InGameClassList>()->Window()->List().SetHoveredClass(c.hoveredClass);
        EXPECT_EQ(Session().ContextHelpPage(), c.page.has_value() ? c.page : viewPage);
        Session().Windows().Find<client::InGameClassList>()->Window()->List().SetHoveredClass(-1);
        if (client::Widget* under = WindowOf(c.under)) {
            under->OnMouseLeave(pointer);
        }
        for (const Pane pane : c.shown) {
            WindowOf(pane)->SetVisible(false);
        }
    }
}

}  // namespace
