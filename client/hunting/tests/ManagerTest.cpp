// The hunting-mode manager over a small world, the recording renderer and a
// recording view: negotiation, packages, the frame, input, actions and camera.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/hunting/ARManager.h"
#include "client/hunting/HuntingLogCodes.h"
#include "client/hunting/HuntingRecords.h"
#include "client/hunting/tests/HuntingTestSupport.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/world/Agent.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/gfx/Math.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::D3DXVECTOR3;

// Drives an ARManager through its life with a recording host, view and renderer standing in for
// the client around it. Tests call Frame, Update, server messages and input in the order a session
// would, then read back what was sent, drawn or set. Running gives the usual starting point: one
// Frame to open the negotiation, the own-agent record, and a second Frame to enter kRunning.
// Packages 1, 2 and 3 are written for the hunter, its children and its parent. The manager works
// on the fixture's host, theatre and unit setting, so tests change those directly to provoke a
// case.
constexpr AgentId kHunter{5, 20};
constexpr AgentId kRifle{5, 21};
constexpr AgentId kKnife{5, 22};
constexpr AgentId kFlask{5, 23};
constexpr AgentId kHorse{5, 24};

// The display's camera and zoom as the mode drives them; the zoom moves as
// the display's does, one rate per Tick.
class RecordingView final : public ARView {
public:
    std::int32_t Width() const override { return 1024; }
    std::int32_t Height() const override { return 768; }
    bool DrawSky(const D3DXVECTOR3&) override { return true; }
    // The position is written even when the call reports failure; clearing cameraWorks changes
    // just the result.
    bool GetCameraPosition(D3DXVECTOR3& p) const override {
        p = position;
        return cameraWorks;
    }
    void SetCameraPosition(const D3DXVECTOR3& p) override { position = p; }
    void FaceCameraTowards(const D3DXVECTOR3& point) override { facing.push_back(point); }
    void SetCameraOrientation(float x, float y, float z, float w) override { orientation = {x, y, z, w}; }
    D3DXVECTOR3 GetCameraDirection() const override { return direction; }
    void TurnCamera(float heading, float pitch) override { turns.push_back({heading, pitch}); }
    void BoundCamera(float s) override { bound = s; }
    float ZoomCurrent() const override { return current; }
    // A request for the zoom already reached, or for one below 0.1, is ignored. The comparison is
    // with current and not target, so asking for 1 in the middle of a move from 1 to 2 is still
    // taken.
    void SetZoom(float t, float r) override {
        if (t != current && t >= 0.1f) {
            target = t;
            rate = r;
        }
    }
    // True as soon as a new target is set, before the first Tick moves current.
    bool IsZoomed() const override { return target != 1.0f || current != 1.0f; }
    // Narrows as the zoom grows: at 2x it is half of the 1x angle.
    float FieldOfView() const override { return 0.9519978f / current; }
    void SetNearClip(float d) override { nearClip = d; }
    void ResetNearClip() override { nearClip = 0.3f; }
    void Tick() {
        // Snaps to the target once it is within one rate, so the zoom can't overshoot and swing
        // back. From 1 to 2 at 0.1 takes about ten calls.
        current = std::fabs(target - current) <= rate ? target : current + (current < target ? rate : -rate);
    }

    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 direction{0, 1, 0};
    std::vector<D3DXVECTOR3> facing;
    std::array<float, 4> orientation{};
    std::vector<std::pair<float, float>> turns;
    bool cameraWorks = true;
    float bound = 0;
    float current = 1.0f;
    float target = 1.0f;
    float rate = 0.1f;
    float nearClip = 0.3f;
};

// Builds a zeroed record with type and length as little-endian 16-bit values at 0 and 2 and the
// parameter at 4. The length must be at least 8, or the copy of the parameter runs past the
// buffer.
Bytes Record(std::uint16_t type, std::size_t length, std::uint32_t parameter = 0) {
    Bytes bytes(length, 0);
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = static_cast<std::uint8_t>(type >> 8);
    bytes[2] = static_cast<std::uint8_t>(length);
    bytes[3] = static_cast<std::uint8_t>(length >> 8);
    std::memcpy(bytes.data() + 4, &parameter, 4);
    return bytes;
}

// Writes four bytes with no bounds check, so at + 4 must not exceed the record's length.
void Put(Bytes& bytes, std::size_t at, std::int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

Bytes OwnAgent(AgentId id) {
    Bytes bytes = Record(AROwnAgentMsg::kType, 16);
    Put(bytes, 8, id.rev);
    Put(bytes, 12, id.id);
    return bytes;
}

// The agent's rev comes before its id, as in OwnAgent. The two package numbers are 16-bit and fill
// bytes 16 to 19, so they can't go through Put.
Bytes Package(AgentId id, std::int16_t n1, std::int16_t n2) {
    Bytes bytes = Record(ARPackageMsg::kType, 20);
    Put(bytes, 8, id.rev);
    Put(bytes, 12, id.id);
    std::memcpy(bytes.data() + 16, &n1, 2);
    std::memcpy(bytes.data() + 18, &n2, 2);
    return bytes;
}

std::int32_t I32(const Bytes& bytes, std::size_t at) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

float F32(const Bytes& bytes, std::size_t at) {
    float value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

class ManagerFixture : public uitest::UiTest {
protected:
    ManagerFixture() {
        theatre_ = world_.Make();
        host_.theatre = theatre_.get();
        host_.installFolder = world_.path().string();
        std::filesystem::create_directories(world_.path() / "Assets" / "Binaries");
        // 'w' is mapped in packages 1 and 3, and the left button in 1 and 2, so the tests can see
        // which package answers when several match.
        WritePackage(1,
                     "#keydown 1 'w'\n#keydown 2 *'s'\n#keyup 3 'w'\n#mousemoveyaw 7\n"
                     "#keydown $toggleoptionswindow 0x1b\n#keydown $togglemouseptr 'p'\n"
                     "#keydown $zoomtoggle 'z'\n#keydown $chattoggle 0x09\n#specialbutton 9 $lmb\n");
        WritePackage(2, "#specialbutton 20 $lmb %ptragentandcamlookdir\n#keydown 21 'r' %ptragent\n");
        WritePackage(3, "#keydown 30 $uparrow %camlookdir\n#keydown 31 'w'\n");
        // WriteConfig writes to this path, so it has to be set before the call below.
        host_.configFile = (world_.path() / "hunting_mode.config").string();
        WriteConfig("$MeCameraOffset = 0,0,1.5\n");
        for (AgentId id : {kHunter, kRifle, kKnife, kFlask, kHorse}) {
            AddAgent(id);
        }
    }

    void WritePackage(std::int32_t number, const std::string& text) {
        testsupport::WriteFile(
            world_.path() / "Assets" / "Binaries" / ("M4IP_" + std::to_string(number) + "_1.mips"), text);
    }
    void WriteConfig(const std::string& text) { testsupport::WriteFile(host_.configFile, text); }
    // The assertion sits in its own void method because gtest's ASSERT macros can't be used
    // directly in a constructor. A failure here still keeps the test body from running.
    void AddAgent(AgentId id) { ASSERT_TRUE(huntingtest::AddAgent(*theatre_, id)); }
    // The agent must be in the theatre, as the result of FindAgent is dereferenced unchecked.
    Agent& At(AgentId id) { return *theatre_->FindAgent(id); }
    void Dock(AgentId agent, AgentId host) { At(agent).DockTo(host, {0, 0, 0}, 0); }

    std::unique_ptr<ARManager> Make() {
        auto view = std::make_unique<RecordingView>();
        // The manager owns the view, so view_ is good only while that manager lives, and a later
        // Make points it at the new view.
        view_ = view.get();
        return std::make_unique<ARManager>(host_, std::move(view), units_);
    }
    // Started, named its own agent and running.
    std::unique_ptr<ARManager> Running() {
        auto manager = Make();
        EXPECT_TRUE(manager->Frame());
        // The message has to follow the first Frame, which starts the negotiation that it answers.
        // The state moves to kRunning in the next Frame.
        EXPECT_TRUE(manager->OnServerMessage(OwnAgent(kHunter)));
        EXPECT_TRUE(manager->Frame());
        EXPECT_EQ(manager->GetState(), ARManager::kRunning);
        return manager;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const auto& call : renderer.Texts()) {
            texts.emplace_back(call.text.begin(), call.text.end());
        }
        return texts;
    }
    std::vector<std::string> ChatLines(const ARManager& manager) {
        std::vector<std::string> lines;
        for (const auto& line : manager.Hud()->Chat()->GetLines()) {
            lines.push_back(line->GetText());
        }
        return lines;
    }
    // Returns every action sent since the fixture was made, not just the latest.
    std::vector<Bytes> Actions() const { return host_.SentOf(ARActionMsg::kType); }

    testsupport::LogCapture log_;
    worldtest::WorldFolder world_;
    std::unique_ptr<ClientTheatre> theatre_;
    huntingtest::RecordingHost host_;
    RecordingView* view_ = nullptr;
    std::int32_t units_ = 1;
};

TEST_F(ManagerFixture, NegotiationCountsDownInWholeSecondsThenFails) {
    auto manager = Make();
    EXPECT_TRUE(manager->Frame());
    EXPECT_EQ(manager->GetState(), ARManager::kNegotiating);
    EXPECT_EQ(host_.SentOf(ARStartMsg::kType).size(), 1u);
    EXPECT_FALSE(manager->Hud()->Chat()->IsVisible()) << "the panels wait for the own agent";
    struct Step {
        std::uint32_t steps;
        const char* text;
    };
    // Fifty steps make a second and the elapsed part is rounded down: 49 steps still show 30
    // seconds, 50 show 29, and 1450 show 1 with the singular word. At 1500 the time is up.
    const Step steps[] = {{0, "Negotiating with server, 30 seconds remaining..."},
                          {49, "Negotiating with server, 30 seconds remaining..."},
                          {50, "Negotiating with server, 29 seconds remaining..."},
                          {29 * 50, "Negotiating with server, 1 second remaining..."},
                          {30 * 50, "Error recovering player profile."}};
    for (const Step& step : steps) {
        host_.steps = step.steps;
        renderer.Clear();
        EXPECT_TRUE(manager->Frame());
        // The frame that runs out of time only changes the state; the error text is drawn by the
        // frame after it, hence the second call.
        if (step.steps == 30 * 50) {
            EXPECT_EQ(manager->GetState(), ARManager::kProfileError);
            renderer.Clear();
            EXPECT_TRUE(manager->Frame());
        }
        EXPECT_EQ(Texts(), std::vector<std::string>{step.text}) << step.steps;
    }
}

TEST_F(ManagerFixture, StartFailuresShowTheProfileError) {
    host_.sendWorks = false;
    auto refused = Make();
    // A start message that can't be sent still leaves Frame returning true, so the mode stays up
    // to show the error.
    EXPECT_TRUE(refused->Frame());
    EXPECT_EQ(refused->GetState(), ARManager::kProfileError);

    host_.sendWorks = true;
    auto failed = Make();
    failed->Frame();
    auto report = Record(ARProfileFailureMsg::kType, 12);
    // The failure code sits at offset 8 and ends up in the printed text as 'error 4'.
    Put(report, 8, 4);
    EXPECT_TRUE(failed->OnServerMessage(report));
    EXPECT_EQ(failed->GetState(), ARManager::kProfileError);
    EXPECT_EQ(host_.printed,
              std::vector<std::string>{"Failed to recover your profile from server because 'error 4'"});
}

TEST_F(ManagerFixture, RunningShowsTheGuideAsksForTheSquareAndCentresThePointer) {
    auto manager = Running();
    const auto lines = ChatLines(*manager);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.front(), "Quick guide:");
    EXPECT_EQ(lines.back(), "Press F1 for more information");
    EXPECT_EQ(manager->Hud()->Chat()->GetLines().back()->GetColour(), 0xFFFF0000u);
    ASSERT_EQ(host_.views.size(), 1u);
    EXPECT_EQ(host_.views[0], std::make_pair(7, theatre_->SquareIndex(1, 1)));
    // Half of 1024 by 768, warped once on entering the running state.
    EXPECT_EQ(host_.warps, (std::vector<std::pair<std::int32_t, std::int32_t>>{{512, 384}}));
    EXPECT_TRUE(manager->Hud()->Chat()->IsVisible());
    EXPECT_EQ(view_->bound, 0.525f * theatre_->SquareSize());

    // The config is written before the next manager is made, so the new one starts with the panels
    // switched off.
    WriteConfig("$EnableUI = false\n");
    auto hidden = Running();
    EXPECT_FALSE(hidden->Hud()->Chat()->IsVisible());
}

TEST_F(ManagerFixture, PackagesGoByRelationAndAThirdChildIsIgnored) {
    auto manager = Running();
    // Docking comes before the packages because the relation decides the slot: the agent itself is
    // the player, agents docked to it are children, and the agent it is docked to is the parent.
    Dock(kRifle, kHunter);
    Dock(kKnife, kHunter);
    Dock(kFlask, kHunter);
    Dock(kHunter, kHorse);
    EXPECT_TRUE(manager->OnServerMessage(Package(kHunter, 1, 1)));
    EXPECT_TRUE(manager->OnServerMessage(Package(kRifle, 2, 1)));
    EXPECT_TRUE(manager->OnServerMessage(Package(kKnife, 2, 1)));
    EXPECT_TRUE(manager->OnServerMessage(Package(kFlask, 2, 1)));
    EXPECT_TRUE(manager->OnServerMessage(Package(kHorse, 3, 1)));
    EXPECT_TRUE(manager->OnServerMessage(Package(AgentId{9, 99}, 1, 1))) << "an unknown agent is consumed";
    ASSERT_NE(manager->PlayerPackage(), nullptr);
    // Three children were announced, but only the first two in order of arrival have a slot. The
    // flask's record is still consumed.
    EXPECT_EQ(manager->ChildCount(), 2);
    EXPECT_EQ(manager->ChildPackage(0)->GetAgent(), kRifle);
    EXPECT_EQ(manager->ChildPackage(1)->GetAgent(), kKnife);
    ASSERT_NE(manager->ParentPackage(), nullptr);
    EXPECT_EQ(manager->ParentPackage()->GetAgent(), kHorse);

    // A package whose file is missing leaves the slot empty.
    EXPECT_TRUE(manager->OnServerMessage(Package(kHunter, 8, 8)));
    // The earlier package 1 is gone as well; a failed load does not fall back to it.
    EXPECT_EQ(manager->PlayerPackage(), nullptr);

    // The knife leaves the hunter and the hunter the horse: both are dropped.
    At(kKnife).DockTo(AgentId{0, -1}, {0, 0, 0}, 0);
    At(kHunter).DockTo(AgentId{0, -1}, {0, 0, 0}, 0);
    // Relations are checked again in Update, so undocking alone drops nothing until the next step.
    manager->Update();
    EXPECT_EQ(manager->ChildCount(), 1);
    EXPECT_EQ(manager->ChildPackage(1), nullptr);
    EXPECT_EQ(manager->ParentPackage(), nullptr);
}

TEST_F(ManagerFixture, ChatAndPlayersOnlineLines) {
    auto manager = Running();
    manager->OnChat("Tamsin", "over here");
    // Bit n of the parameter belongs to the nth id of the list. 0b010 marks index 1, so player 21
    // is the busy one. The count is at 12 and the ids start at 16.
    auto list = Record(PlayerListMsg::kType, 16 + 3 * 4, 0b010);
    Put(list, 12, 3);
    Put(list, 16, 7);
    Put(list, 20, 21);
    Put(list, 24, 3);
    EXPECT_TRUE(manager->OnServerMessage(list));
    auto empty = Record(PlayerListMsg::kType, 16);
    EXPECT_TRUE(manager->OnServerMessage(empty));
    const auto lines = ChatLines(*manager);
    ASSERT_GE(lines.size(), 3u);
    // Counted from the end, since the guide's lines already stand at the top of the chat.
    EXPECT_EQ(lines[lines.size() - 3], "Tamsin: over here");
    EXPECT_EQ(lines[lines.size() - 2], "Players online: 7-Kesk, 21 (busy), 3-Kesk.");
    EXPECT_EQ(lines.back(), "Players online: No visible players found in list!");
}

TEST_F(ManagerFixture, ShortAndOverlongRecordsAreConsumedAndLogged) {
    auto manager = Running();
    const std::size_t linesBefore = ChatLines(*manager).size();
    // Its length does match 33 ids, so it is the count itself that is refused.
    auto overfull = Record(PlayerListMsg::kType, 16 + 33 * 4);
    Put(overfull, 12, 33);
    auto pastEnd = Record(PlayerListMsg::kType, 16 + 4);
    // Claims two ids, which need 24 bytes, in a record of 20.
    Put(pastEnd, 12, 2);
    // The first three are each one byte shorter than the full record of their type.
    const Bytes bad[] = {Record(AROwnAgentMsg::kType, 15), Record(ARProfileFailureMsg::kType, 11),
                         Record(ARPackageMsg::kType, 19), overfull, pastEnd};
    (void)log_.TakeCodes();
    for (const Bytes& record : bad) {
        EXPECT_TRUE(manager->OnServerMessage(record));
    }
    EXPECT_EQ(log_.TakeCodes(), std::vector<std::uint32_t>(5, kLogHuntingBadRecord));
    EXPECT_EQ(manager->GetOwnAgent(), kHunter);
    // Still running, so the short profile failure had no effect.
    EXPECT_EQ(manager->GetState(), ARManager::kRunning);
    EXPECT_EQ(ChatLines(*manager).size(), linesBefore);
    EXPECT_FALSE(manager->OnServerMessage(Record(0x3001, 8)));
    // A single byte can't hold even the record type, so it is left unconsumed like the foreign
    // type above.
    EXPECT_FALSE(manager->OnServerMessage(Bytes{0xF0}));
}

TEST_F(ManagerFixture, DeathOpensTheOptionsWithThePanelsHidden) {
    auto manager = Running();
    // The window is already open when the agent dies, which also shows that death doesn't toggle
    // it shut.
    manager->SetOptionsWindowShown(true);
    const AgentId own = kHunter;
    ASSERT_TRUE(theatre_->RemoveAgent(&own));
    EXPECT_TRUE(manager->Frame());
    EXPECT_EQ(manager->GetState(), ARManager::kDead);
    EXPECT_TRUE(manager->IsOptionsShown());
    EXPECT_TRUE(manager->Hud()->Options()->IsVisible());
    EXPECT_FALSE(manager->Hud()->Chat()->IsVisible());
    renderer.Clear();
    EXPECT_TRUE(manager->Frame());
    EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(ManagerFixture, ZoomOverlayHalfSizeGrowsAbove760Lines) {
    // For 760 lines the overlay spans x from 256 and ends at y 380 + 256 = 636; for 761 it starts
    // at x 192 and ends at 380 + 320 = 700.
    for (const auto& [height, half] : {std::pair{760, 256}, std::pair{761, 320}}) {
        host_.height = height;
        auto manager = Running();
        view_->SetZoom(2.0f, 0.1f);
        renderer.Clear();
        EXPECT_TRUE(manager->Frame());
        const auto blits = renderer.Blits();
        ASSERT_GE(blits.size(), 5u);
        // The overlay is the first of the last five blits of the frame, with four more drawn after
        // it.
        const auto& overlay = blits[blits.size() - 5];
        EXPECT_EQ(overlay.x0, 512 - half);
        EXPECT_EQ(overlay.y1, height / 2 + half);
        EXPECT_TRUE(overlay.wholeTexture);
        EXPECT_FALSE(manager->Hud()->Chat()->IsVisible());
        // The view was never ticked, so current is still 1.0 although the target of 2.0 already
        // counts as zoomed.
        EXPECT_EQ(Texts().back(), "1.0x ZOOM");
    }
}

TEST_F(ManagerFixture, FailuresOfTheRunningFrameLeave) {
    auto manager = Running();
    view_->cameraWorks = false;
    EXPECT_FALSE(manager->Frame());
    view_->cameraWorks = true;
    host_.theatre = nullptr;
    renderer.Clear();
    EXPECT_FALSE(manager->Frame());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please wait: Leaving AR..."});
    // Put back while the manager is still alive, because its destruction at the end of the body
    // turns the world's scanner on again.
    host_.theatre = theatre_.get();
}

TEST_F(ManagerFixture, NearClipAndScannerComeBack) {
    {
        auto manager = Make();
        EXPECT_EQ(view_->nearClip, 0.2f);
        EXPECT_FALSE(theatre_->ScannerShown()) << "the world's scanner is off while the mode runs";
        RecordingView* view = view_;
        // This frees the view too, so nothing may be read through the pointer afterwards. The
        // scanner belongs to the theatre, which outlives the manager.
        manager.reset();
        (void)view;
    }
    EXPECT_TRUE(theatre_->ScannerShown());
}

TEST_F(ManagerFixture, RepeatsOnlyForMarkedActionsAndActionLayouts) {
    auto manager = Running();
    Dock(kRifle, kHunter);
    Dock(kHunter, kHorse);
    manager->OnServerMessage(Package(kHunter, 1, 1));
    manager->OnServerMessage(Package(kRifle, 2, 1));
    manager->OnServerMessage(Package(kHorse, 3, 1));
    EXPECT_TRUE(manager->OnInputEvent(0, 's', false, false, true));
    // The last argument is false for an auto-repeat. Package 1 marks 's' with *, so the repeat is
    // sent as well.
    EXPECT_TRUE(manager->OnInputEvent(0, 's', false, false, false));
    EXPECT_FALSE(manager->OnInputEvent(0, 'a', false, false, true)) << "nothing maps it";
    // The parent answers first, so 'w' is the horse's.
    EXPECT_TRUE(manager->OnInputEvent(0, 'w', false, false, true));
    EXPECT_FALSE(manager->OnInputEvent(0, 'w', false, false, false));
    view_->direction = {0.25f, 0.5f, -1.0f};
    EXPECT_TRUE(manager->OnInputEvent(0, 'r', false, false, true));
    // Packages 1 and 2 both map the left button, and the child's action 20 is sent rather than the
    // player's 9.
    EXPECT_TRUE(manager->OnMouseButton(0));
    EXPECT_TRUE(manager->OnInputEvent(0, -1, false, false, true));

    const auto sent = Actions();
    ASSERT_EQ(sent.size(), 6u);
    struct Expected {
        std::int32_t source, childSlot, action;
        float look0, slot;
    };
    // Source is 2 for the player, 1 for the parent and 0 for a child. Only child actions carry an
    // agent id at 16, here the rifle's 21, which in the fourth row happens to equal the action
    // number. Only the two actions that ask for the camera's look carry its x of 0.25.
    const Expected expected[] = {{2, -1, 2, 0, 0},      {2, -1, 2, 0, 0},          {1, -1, 31, 0, 0},
                                 {0, 21, 21, 0, -1.0f}, {0, 21, 20, 0.25f, -1.0f}, {1, -1, 30, 0.25f, 0}};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(sent[i].size(), 52u);
        EXPECT_EQ(I32(sent[i], 8), expected[i].source);
        EXPECT_EQ(I32(sent[i], 16), expected[i].childSlot);
        // The sequence number starts at 0 and rises by one per action sent; refused input uses
        // none up.
        EXPECT_EQ(I32(sent[i], 20), static_cast<std::int32_t>(i));
        EXPECT_EQ(I32(sent[i], 24), expected[i].action);
        EXPECT_EQ(F32(sent[i], 28), expected[i].look0);
        EXPECT_EQ(F32(sent[i], 40), expected[i].slot);
        EXPECT_EQ(F32(sent[i], 44), 0.0f);
    }
    EXPECT_EQ(I32(sent[3], 12), kRifle.rev);
    EXPECT_EQ(manager->GetOutstanding(), 6);
    manager->OnServerMessage(Record(ARActionAckMsg::kType, 8));
    // An acknowledgement lowers the outstanding count by one.
    EXPECT_EQ(manager->GetOutstanding(), 5);

    host_.sendWorks = false;
    EXPECT_FALSE(manager->OnInputEvent(0, 's', false, false, true));
    // A failed send does not use up a sequence number.
    EXPECT_EQ(manager->GetSequence(), 6u);
    EXPECT_FALSE(manager->SendAction(4, 0, ARActionMsg::kSourceChild, AgentId{}));
}

TEST_F(ManagerFixture, YawGoesOncePerStepAndPitchScalesAndStops) {
    auto manager = Running();
    manager->OnServerMessage(Package(kHunter, 1, 1));
    // Pitch moves by dy over a fifth of the width in whole pixels: 204 / 204 gives exactly 1.
    manager->OnMouseMove(0, 1024 / 5, 0, 0);
    EXPECT_FLOAT_EQ(manager->GetPitch(), 1.0f);
    manager->OnMouseMove(0, 50, 0, 0);
    EXPECT_FLOAT_EQ(manager->GetPitch(), 1.0f);
    // A move of -614 from 1 would end near -2, so the result is held at -1.
    manager->OnMouseMove(0, -3 * 1024 / 5, 0, 0);
    EXPECT_FLOAT_EQ(manager->GetPitch(), -1.0f);
    manager->OnMouseMove(100, 0, 0, 0);
    manager->OnMouseMove(100, 0, 0, 0);
    // One pixel turns by the field of view divided by the width, and moves add up until Update
    // sends them: 200 pixels make about 0.186.
    const float yaw = 200 * (0.9519978f / 1024.0f);
    EXPECT_FLOAT_EQ(manager->GetYawDelta(), yaw);
    manager->Update();
    // The first Update sent the yaw and set it back to zero, so this one has nothing to send.
    manager->Update();
    const auto sent = Actions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(I32(sent[0], 24), 7);
    EXPECT_FLOAT_EQ(F32(sent[0], 28), yaw);
    EXPECT_EQ(manager->GetYawDelta(), 0.0f);

    // A fifth of 4 is 0 in whole pixels, which can't be divided by, so the move is dropped for yaw
    // and pitch alike.
    host_.width = 4;
    manager->OnMouseMove(3, 3, 0, 0);
    EXPECT_FLOAT_EQ(manager->GetPitch(), -1.0f) << "a screen narrower than 5 pixels changes nothing";
    EXPECT_EQ(manager->GetYawDelta(), 0.0f);
    manager->SetMouseLook(false);
    manager->OnMouseMove(3, 3, 0, 4);
    EXPECT_TRUE(view_->turns.empty());
    host_.width = 1024;
    // The same scale serves the free camera: 204 pixels turn its heading by 1.
    manager->OnMouseMove(1024 / 5, 0, 0, 4);
    ASSERT_EQ(view_->turns.size(), 1u);
    EXPECT_FLOAT_EQ(view_->turns[0].first, 1.0f);
}

TEST_F(ManagerFixture, ZoomCyclesAndRestartsItsTarget) {
    auto manager = Running();
    manager->OnServerMessage(Package(kHunter, 1, 1));
    manager->OnInputEvent(0, 'z', false, false, true);
    EXPECT_EQ(view_->target, 2.0f);
    view_->Tick();
    // The next step is chosen from where the zoom is now, not from its target, so a press during
    // the move asks for 2 again instead of 4.
    manager->OnInputEvent(0, 'z', false, false, true);
    EXPECT_EQ(view_->target, 2.0f) << "still moving from 1x: 2x again";
    // Enough ticks to settle on 2; the longer loop below does the same for 4. The cycle then
    // returns to 1.
    for (int i = 0; i < 20; ++i) {
        view_->Tick();
    }
    manager->OnInputEvent(0, 'z', false, false, true);
    EXPECT_EQ(view_->target, 4.0f);
    for (int i = 0; i < 30; ++i) {
        view_->Tick();
    }
    manager->OnInputEvent(0, 'z', false, false, true);
    EXPECT_EQ(view_->target, 1.0f);
    EXPECT_TRUE(Actions().empty()) << "the zoom is the client's own";
}

TEST_F(ManagerFixture, OptionsWindowKeepsThePointerFreeUntilItCloses) {
    auto manager = Running();
    manager->OnServerMessage(Package(kHunter, 1, 1));
    // Entering the running state has already warped the pointer once; clearing that lets the
    // checks below count only new warps.
    host_.warps.clear();
    manager->OnInputEvent(0, 27, false, false, true);
    EXPECT_TRUE(manager->IsOptionsShown());
    EXPECT_FALSE(manager->IsMouseLook());
    EXPECT_EQ(manager->Hud()->Options()->GetModeToggle().GetCaptionButton().GetCaptionText(),
              "Mouse moves neck");
    // With the window open, 'p' flips the stored choice but leaves the pointer free. The choice is
    // now off, which is why closing the window below doesn't bring mouse look back.
    manager->OnInputEvent(0, 'p', false, false, true);
    EXPECT_FALSE(manager->IsMouseLook()) << "only the choice and the caption change";
    EXPECT_EQ(manager->Hud()->Options()->GetModeToggle().GetCaptionButton().GetCaptionText(), "Auto camera");
    manager->OnInputEvent(0, 27, false, false, true);
    EXPECT_FALSE(manager->IsOptionsShown());
    EXPECT_FALSE(manager->IsMouseLook());
    EXPECT_TRUE(host_.warps.empty());
    manager->OnInputEvent(0, 'p', false, false, true);
    EXPECT_TRUE(manager->IsMouseLook());
    // With the window closed the toggle acts at once, and turning mouse look on centres the
    // pointer again.
    EXPECT_EQ(host_.warps.size(), 1u);
}

TEST_F(ManagerFixture, OptionChoicesAreTakenOncePerStep) {
    auto manager = Running();
    manager->SetOptionsWindowShown(true);
    AROptionsWindow& options = *manager->Hud()->Options();
    // A click is only noted by the window; Update is what acts on it. Both the image and the
    // caption of the toggle count as clicks.
    options.OnButtonClicked(&options.GetUnitsToggle().GetImageButton());
    manager->Update();
    // The manager writes through to the fixture's own variable, which began as 1.
    EXPECT_EQ(units_, 0);
    EXPECT_EQ(options.GetUnitsToggle().GetCaptionButton().GetCaptionText(), "Imperial");
    options.OnButtonClicked(&options.GetUnitsToggle().GetCaptionButton());
    manager->Update();
    EXPECT_EQ(units_, 1);
    options.OnButtonClicked(&options.GetDisconnectButton());
    manager->Update();
    // The click was used up by the first Update, so a second one must not ask again.
    manager->Update();
    EXPECT_EQ(host_.disconnectsAsked, 1);
    options.OnButtonClicked(&options.GetHelpButton());
    manager->Update();
    EXPECT_EQ(host_.helpPages, std::vector<std::int32_t>{-15});
}

TEST_F(ManagerFixture, CameraModesPlaceTheOffsetThroughTheWorldMatrix) {
    At(kHunter).SetPosition(10.0f, 20.0f, 30.0f);
    struct Case {
        const char* mode;
        std::size_t faced;
        bool oriented;
    };
    // Modes 0 and 1 face a point, 2 sets an orientation, and the unknown mode 9 does neither but
    // still places the camera.
    for (const Case& c :
         {Case{"0", 1, false}, Case{"1", 1, false}, Case{"2", 0, true}, Case{"9", 0, false}}) {
        SCOPED_TRACE(c.mode);
        WriteConfig(std::string("$MeCameraOffset = 0,0,1.5\n$CameraOperationMode = ") + c.mode + "\n");
        auto manager = Running();
        manager->UpdateCamera();
        D3DXVECTOR3 expected;
        const D3DXVECTOR3 local(0, 0, 1.5f);
        // The offset is local to the agent, so the expected position comes from the agent's full
        // world matrix and not from adding 1.5 to its height.
        platform::D3DXVec3TransformCoord(&expected, &local, &At(kHunter).GetWorldMatrix());
        EXPECT_FLOAT_EQ(view_->position.x, expected.x);
        EXPECT_FLOAT_EQ(view_->position.y, expected.y);
        EXPECT_FLOAT_EQ(view_->position.z, expected.z);
        EXPECT_EQ(view_->facing.size(), c.faced);
        EXPECT_EQ(view_->orientation != (std::array<float, 4>{}), c.oriented);
    }
    WriteConfig("");
    auto manager = Running();
    // Half of the full pitch range upwards: 102 / 204 = 0.5, which is the height added in the last
    // check.
    manager->OnMouseMove(0, 1024 / 10, 0, 0);
    manager->UpdateCamera();
    const float h = At(kHunter).GetHeading();
    ASSERT_EQ(view_->facing.size(), 1u);
    // The faced point lies one unit ahead along the heading, with sine on x and cosine on y, so
    // heading 0 looks along +y.
    EXPECT_FLOAT_EQ(view_->facing[0].x, view_->position.x + std::sin(h));
    EXPECT_FLOAT_EQ(view_->facing[0].y, view_->position.y + std::cos(h));
    EXPECT_FLOAT_EQ(view_->facing[0].z, view_->position.z + 0.5f);
}

}  // namespace
}  // namespace client
