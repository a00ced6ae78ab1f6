/*
 * Gives the pop-up tests a theatre, a controller and fakes that write down what they are asked. A
 * test first adds islands and objects to the theatre, then reaches the windows through
 * Controller(), which builds the controller on first use. Calls to the host and the canvas end up
 * as strings in their lists, and agent commands are read back from the messages sent on the
 * world's link. The texts are global, so they are loaded before a window exists and dropped after
 * the last one is gone.
 */
#pragma once

// A small world with islands and the player's survey objects, the pop-up
// controller over it on the recording renderer, a recording camera and
// canvas, private settings and the English texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/ingame/InGameHost.h"
#include "client/ingame/tests/FakeInGameHost.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/views/IslandCloseUpPanel.h"
#include "client/windows/views/IslandDetailsWindow.h"
#include "client/windows/views/IslandPopupController.h"
#include "client/windows/views/IslandPopupWindow.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace popuptest {

// What the close-up asks of the canvas, as text.
class RecordingCanvas final : public client::CloseUpCanvas {
public:
    // Records only the upper left corner; the far corner of the clip is not kept.
    void BeginClip(client::ClipRect clip) override {
        calls.push_back("clip " + std::to_string(clip.x0) + "," + std::to_string(clip.y0));
    }
    void RenderSky(const platform::D3DXVECTOR3&) override { calls.push_back("sky"); }
    void Flush2D() override { calls.push_back("flush2d"); }
    // Six pixels for every character, with a fixed height of 10, makes label layout predictable:
    // "reach" is 30 wide.
    std::int32_t TextWidth(std::string_view text) override {
        return 6 * static_cast<std::int32_t>(text.size());
    }
    std::int32_t FontHeight() override { return 10; }
    void Text(std::string_view text, std::int32_t x, std::int32_t y, std::uint32_t) override {
        // The words go into a list of their own and the position into calls, so a test can check
        // either alone. The colour is dropped.
        labels.emplace_back(text);
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> calls;
    std::vector<std::string> labels;
};

// The session's answers, recorded.
class RecordingHost final : public ingametest::FakeInGameHost {
public:
    client::ViewType CurrentView() const override { return client::ViewType{}; }
    void TogglePlayerFinder() override { calls.push_back("finder"); }
    // Answers true as if the move had succeeded, and adds " selected" only when selection was
    // asked for.
    bool GoToObject(client::AgentId agent, bool select) override {
        calls.push_back("object " + std::to_string(agent.id) + (select ? " selected" : ""));
        return true;
    }
    bool GoToIsland(std::int32_t island) override {
        calls.push_back("island " + std::to_string(island));
        return true;
    }
    // Player 12 gives "chat 12", or "chat 12 cleared" when the clear flag is set, so a comparison
    // of the strings also checks the flag.
    bool ActivateChat(std::int32_t player, bool clear) override {
        calls.push_back("chat " + std::to_string(player) + (clear ? " cleared" : ""));
        return true;
    }
    std::vector<std::string> calls;
};

constexpr std::int32_t kOwn = 7;
constexpr std::int32_t kAllyPlayer = 21;
constexpr std::int32_t kOtherPlayer = 12;
// Key of the one attribute in which the two survey classes below are told apart as standing or
// moving: 0 for the tower, 1 for the barge.
constexpr std::int32_t kMotionKind = 14;

// The standard classes and the survey classes: a tower that stands (50) and a vessel that moves (63).
inline std::vector<worldtest::ClassSpec> SurveyClasses() {
    std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
    classes.push_back({50, 2, "Survey Tower", {}, {{kMotionKind, 0}}, {}});
    classes.push_back({63, 1, "Survey Barge", {}, {{kMotionKind, 1}}, {}});
    return classes;
}

// Every island gets the same point (100, 50) within its square, so distances to test objects can
// be worked out from that. The default type -2 is a valid one and shows icon 1.
inline client::IslandListRecord IslandAt(std::int32_t index, std::int32_t owner, std::int32_t sx,
                                         std::int32_t sy, const char* name, std::int32_t type = -2) {
    client::IslandListRecord record;
    record.index = index;
    record.owner = owner;
    record.name = name;
    record.sizeValue = 4;
    record.islandType = type;
    record.x = 100.0f;
    record.y = 50.0f;
    record.squareX = sx;
    record.squareY = sy;
    return record;
}

class PopupTest : public uitest::UiTest {
protected:
    // The settings live in a temporary folder, so a run neither reads nor changes those of the
    // user.
    PopupTest() : world_(SurveyClasses()), settings_(platform::Registry::InFolder(registry_.path())) {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        // The wall clock starts well after its epoch, so that survey stamps are above 0.
        Advance(1'000'000'000);
        theatre_ = world_.Make();
    }
    // The controller refers to the theatre, so it goes first. Both are reset by hand because
    // members are destroyed only after this body, when the language database would already be
    // gone.
    ~PopupTest() override {
        controller_.reset();
        theatre_.reset();
        core::DestroyLanguageDatabase();
    }

    // Built on first use, so a test can prepare the theatre or the stored settings beforehand.
    // After controller_.reset() the next call builds a new one from the current settings.
    client::IslandPopupController& Controller() {
        if (controller_ == nullptr) {
            client::IslandPopupParts parts;
            parts.host = &host_;
            parts.settings = &settings_;
            parts.view = &view_;
            parts.canvas = &canvas_;
            controller_ = std::make_unique<client::IslandPopupController>(*theatre_, parts);
        }
        return *controller_;
    }
    // Must not be called between SaveAndClose and a reset of the controller, as the pointer is
    // null then.
    client::IslandPopupWindow& Popup() { return *Controller().Popup(); }
    client::IslandDetailsWindow& Details() { return *Controller().Details(); }

    // Places the island in square (1, 1), where AddObject puts its objects too. Pass known as
    // false to leave the square unrequested.
    client::Island& AddIsland(std::int32_t index, std::int32_t owner, const char* name = "reach",
                              std::int32_t type = -2, bool known = true) {
        EXPECT_TRUE(theatre_->CreateIslandFS(IslandAt(index, owner, 1, 1, name, type)));
        if (known) {
            theatre_->RequestGridSquare(1, 1);
        }
        return *theatre_->GetIsland(index);
    }
    // The slot becomes the id part of the agent's id, the number that Commands() reports back.
    client::Agent* AddObject(std::int32_t slot, std::int32_t classId, std::int32_t owner, float x, float y) {
        return theatre_->CreateLocalAgent(classId, client::Agent::kFlagListed, {1, slot}, owner,
                                          client::TheatrePosition{x, y, 0.0f, 1, 1},
                                          client::kIdentityQuaternion, 0);
    }
    // The agent commands sent so far, as (slot, command).
    std::vector<std::pair<std::int32_t, std::int32_t>> Commands() const {
        std::vector<std::pair<std::int32_t, std::int32_t>> commands;
        for (const auto& m : world_.link.sent) {
            // Picks out the messages that start with these two bytes. The length is tested first,
            // so the reads up to byte 17 stay within the message.
            if (m.size() >= 20 && m[0] == 0x40 && m[1] == 0x30) {
                // Both numbers are put together from two bytes, low byte first: 0x0B and 0x00 give
                // 11.
                commands.emplace_back(m[12] | (m[13] << 8), m[16] | (m[17] << 8));
            }
        }
        return commands;
    }

    worldtest::WorldFolder world_;
    // Declared before settings_, since the constructor opens the settings in this folder and
    // members are built in order of declaration.
    testsupport::TempDir registry_;
    core::SettingsStore settings_;
    std::unique_ptr<client::ClientTheatre> theatre_;
    RecordingHost host_;
    uitest::RecordingMeshHost view_;
    RecordingCanvas canvas_;
    // Holds pointers to the host, settings, view and canvas above, and so is declared after them.
    std::unique_ptr<client::IslandPopupController> controller_;
};

}  // namespace popuptest
