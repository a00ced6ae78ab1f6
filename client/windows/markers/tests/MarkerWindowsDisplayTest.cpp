// The two marker windows and the recent-event list drawn for real on the GL
// backend, once over a plain dark ground and once over a square of the detail
// view, checked at a few telling pixels and saved as PNGs.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/TextField.h"
#include "client/ui/UiToolkit.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/windows/markers/MarkerTypesWindow.h"
#include "client/world/EventCanvas.h"
#include "client/world/tests/SquareTestSupport.h"
#include "client/world/tests/WorldFixtures.h"
#include "client/world/tests/WorldToolkitDisplayFixture.h"
#include "core/LanguageDatabase.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

constexpr std::uint32_t kGround = 0xFF101822u;

// The marker types window and the editor on one marker, placed by their offsets.
struct MarkerWindows {
    MarkerWindows(client::ClientTheatre& theatre, client::ComponentManager& manager, std::int32_t marker,
                  std::int32_t x, std::int32_t typesY, std::int32_t editorY)
        : types(&theatre), editor(&theatre, nullptr), manager_(manager) {
        manager_.AddChild(&types);
        types.SetPosition(130, 130, 139);
        types.SetOffset(x, typesY);
        types.Show(true);
        manager_.AddChild(&editor);
        editor.SetOffset(x, editorY);
        editor.EditMarker(marker);
        editor.SetVisible(true);
        editor.GetPlayerField().SetText("12");
    }
    ~MarkerWindows() {
        manager_.RemoveChild(&editor);
        manager_.RemoveChild(&types);
    }
    MarkerWindows(const MarkerWindows&) = delete;
    MarkerWindows& operator=(const MarkerWindows&) = delete;

    client::MarkerTypesWindow types;
    client::MarkerEditorWindow editor;

private:
    client::ComponentManager& manager_;
};

// A marker the editor can open; its id.
std::int32_t AddHarbourMarker(client::ClientTheatre& theatre, std::int32_t squareX, std::int32_t squareY) {
    const client::TheatrePosition at{5.0f, 5.0f, 0.0f, squareX, squareY};
    theatre.AddMarker(&at, 2, "Harbour gate", client::ClientDatabase::kAutoMarkerFlags);
    return theatre.Database()->Markers().front().id;
}

class MarkerWindowsDisplayTest : public worldtest::WorldToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay({"ChatWindow.png", "UI.png", "OnlineStatus.png", "ui_factory.png"});
        if (HasFatalFailure()) {
            return;
        }
        StartWorld();
    }

    // Two frames of what `under` draws with the windows over it; the last one's pixels.
    Picture DrawUnderWindows(const std::function<void()>& under) { return DrawFrames(under); }
};

TEST_F(MarkerWindowsDisplayTest, MarkerWindowsAndTheEventList) {
    theatre->SetPlayerName(8, "Marrow", true, false);
    const struct {
        std::int32_t type;
        std::int32_t sx, sy;
        std::int32_t player;
        std::int32_t classId;
    } events[] = {{0, 0, 0, -1, 0}, {2, 1, 1, 8, 3},  {6, 2, 1, 8, 3}, {3, 3, 2, -1, 5},
                  {5, 1, 2, -1, 0}, {11, 2, 0, 8, 0}, {9, 3, 0, 8, 1}};
    for (const auto& e : events) {
        const client::TheatrePosition at{100.0f, -150.0f, 0.0f, e.sx, e.sy};
        world.steps += 50 * 60 * 7;
        theatre->ReportEvent(e.type, &at, nullptr, -1, 0, e.player, e.classId);
    }
    const client::TheatrePosition again{0.0f, 0.0f, 0.0f, 1, 1};
    theatre->ReportEvent(2, &again, nullptr, -1, 0, 8, 3);
    world.steps += 50 * 60 * 65;
    theatre->RequestGridSquare(0, 0);
    theatre->RequestGridSquare(1, 1);
    theatre->RequestGridSquare(3, 2);

    MarkerWindows windows(*theatre, *manager, AddHarbourMarker(*theatre, 1, 1), 520, 60, 260);
    client::MarkerEditorWindow& editor = windows.editor;

    // The list at the right, its rows joined to a small map at the left.
    const client::MapPlacement map{60.0f, 80.0f, 80.0f, 80.0f, 0.04f, 0.04f};
    constexpr std::int32_t kListX = 300;
    constexpr std::int32_t kListY = 60;
    const std::int32_t pointerX = kListX + 20;
    const std::int32_t pointerY = kListY + 26 + 10;  // the second row
    client::DisplayEventCanvas canvas(*display);
    std::int32_t hovered = -1;

    const Picture picture = DrawUnderWindows([&] {
        display->Rectangle(0, 0, kScreenWidth, kScreenHeight, kGround);
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 4; ++x) {
                const auto left = static_cast<std::int32_t>(map.originX) + x * 80;
                const auto top = static_cast<std::int32_t>(map.originY) + y * 80;
                display->Box(left, top, left + 80, top + 80, 0xFF203048u, 0);
            }
        }
        theatre->DrawEventList(canvas, pointerX, pointerY, kListX, kListY, 12, map, hovered);
    });
    DisplayTestHarness::SaveTestPng(picture);
    EXPECT_EQ(hovered, theatre->EventCount() - 2);

    // The newest row's box: its right colour is the enemy red of type 2.
    const Rgb newest = Channels(picture.At(kListX + 170, kListY + 20));
    EXPECT_GT(newest.r, 90);
    EXPECT_LT(newest.b, 60);
    // The ground stays dark away from everything.
    const Rgb ground = Channels(picture.At(kScreenWidth - 5, kScreenHeight - 5));
    EXPECT_LT(ground.r + ground.g + ground.b, 100);
    // The editor's body is drawn where it was placed.
    const Rgb body = Channels(picture.At(editor.GetAbsoluteX() + 130, editor.GetAbsoluteY() + 100));
    EXPECT_NE(body.r + body.g + body.b, Channels(kGround).r + Channels(kGround).g + Channels(kGround).b);
}

}  // namespace

// The same windows and the list over a square of the detail view: the island
// with its furniture, the selected boat and the two linked carts, drawn with
// the shipped meshes.
class MarkersOverSquareDisplayTest : public MarkerWindowsDisplayTest {
protected:
    MarkersOverSquareDisplayTest() : installation_(folder().path()) {}

    void SetUp() override {
        MarkerWindowsDisplayTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        scene = squaretest::StartSquareScene(*display, folder().str(), [this] { return steps; });
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        scene.reset();
        MarkerWindowsDisplayTest::TearDown();
    }

    squaretest::SquareInstallation installation_;
    std::uint64_t steps = 0;
    std::unique_ptr<squaretest::SquareScene> scene;
};

TEST_F(MarkersOverSquareDisplayTest, TheWindowsAndTheEventsLieOverTheSquare) {
    client::ClientTheatre& square = *scene->theatre;
    square.SetPlayerName(8, "Marrow", true, false);
    // Events at the boat, a cart and the island's middle, and two in squares elsewhere.
    const struct {
        std::int32_t type;
        float x, y;
        std::int32_t sx, sy;
        std::int32_t player;
        std::int32_t classId;
    } events[] = {{0, 0.0f, 0.0f, 3, 2, -1, 0},
                  {5, 0.0f, 0.0f, 0, 0, -1, 0},
                  {3, -10.0f, -10.0f, squaretest::kSquareX, squaretest::kSquareY, -1, 2},
                  {6, 0.0f, 12.0f, squaretest::kSquareX, squaretest::kSquareY, 8, 3},
                  {2, 16.0f, -34.0f, squaretest::kSquareX, squaretest::kSquareY, 8, 3}};
    for (const auto& e : events) {
        const client::TheatrePosition at{e.x, e.y, 0.0f, e.sx, e.sy};
        steps += 50 * 60 * 7;
        square.ReportEvent(e.type, &at, nullptr, -1, 0, e.player, e.classId);
    }
    steps += 50 * 60 * 20;
    ASSERT_TRUE(square.RequestGridSquare(squaretest::kSquareX, squaretest::kSquareY));
    ASSERT_EQ(square.EventCount(), 5);

    MarkerWindows windows(square, *manager,
                          AddHarbourMarker(square, squaretest::kSquareX, squaretest::kSquareY), 760, 40, 240);
    constexpr std::int32_t kListX = 12;
    constexpr std::int32_t kListY = 40;
    client::DisplayEventCanvas canvas(*display);
    std::int32_t hovered = -1;
    const Picture picture = DrawUnderWindows([&] {
        EXPECT_TRUE(scene->Draw(-1.0f, 0.0f, nullptr));
        // The meshes go first; the list and the windows lie over them.
        display->FlushMeshQueue();
        square.DrawEventList2(canvas, -1, -1, kListX, kListY, 12, squaretest::kSquare, hovered);
    });
    DisplayTestHarness::SaveTestPng(picture, "markers_over_square");
    EXPECT_EQ(hovered, -1);

    // The island fills the middle of the screen between the list and the windows.
    EXPECT_GT(testsupport::DrawnPixels(picture, 260, 200, 740, 600), 480 * 400 / 10);
    // The newest row (the enemy boat) is at the top of the list in the type's red.
    const Rgb newest = Channels(picture.At(kListX + 170, kListY + 20));
    EXPECT_GT(newest.r, 90);
    EXPECT_LT(newest.b, 60);
    // The editor's body is drawn where it was placed, over the scene.
    const client::MarkerEditorWindow& editor = windows.editor;
    const Rgb body = Channels(picture.At(editor.GetAbsoluteX() + 130, editor.GetAbsoluteY() + 100));
    EXPECT_GT(body.r + body.g + body.b, 0);
}
