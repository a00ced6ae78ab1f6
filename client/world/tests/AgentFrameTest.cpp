// What agents and islands show and sound each frame: effects by condition,
// voices by class, the mesh's draw mode, the selection marker, links,
// picking, island furniture and the cached mesh centre.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "client/world/ClientTheatre.h"
#include "client/world/tests/FramePresentation.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/Stopwatch.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"

namespace {

using client::Agent;
using client::AgentId;
using client::EffectSlot;
using client::Vector3;
using worldtest::ClassSpec;
using worldtest::FramePresentation;

// These are sound ids, which FrameClasses stores under the class keys 29 (idle) and 28 (moving).
// Class 57 uses 40 and 41 as keys instead, so the equal numbers there have nothing to do with
// these ids.
constexpr std::int32_t kIdleSound = 40;
constexpr std::int32_t kMovingSound = 41;
// Squares are numbered row by row: y * width + x = 1 * 4 + 1 = 5. Make and MakeIsland place their
// objects here unless a test asks for another squareX.
constexpr std::int32_t kSquare = 5;  // (1, 1) of the 4 x 3 grid

// Extends the standard classes with the sounds the voice tests listen for. The first and third
// entries are addressed by position, so reordering StandardClasses would give the sounds to the
// wrong classes.
std::vector<ClassSpec> FrameClasses() {
    std::vector<ClassSpec> classes = worldtest::StandardClasses();
    const std::vector<std::pair<std::int32_t, std::int32_t>> sounds = {{29, kIdleSound}, {28, kMovingSound}};
    // Appended, so the runner keeps the integer values it already has; the hall's list below is
    // replaced as a whole.
    classes[0].ints.insert(classes[0].ints.end(), sounds.begin(), sounds.end());  // the runner
    classes[2].ints = sounds;                                                     // the hall: no rule
    for (auto& c : classes) {
        if (c.id == 80) {
            c.ints = sounds;
        }
        // The ambient sound test relies on both values: sound 42 under integer key 40 and the
        // distance 100 under float key 41.
        if (c.id == 57) {
            c.ints = {{40, 42}};
            c.floats = {{41, 100.0f}};
        }
    }
    // All seven classes carry the same two sounds, so a difference between their voices must come
    // from the rule tied to the class id and not from the class data.
    for (std::int32_t id : {50, 51, 52, 63, 64, 65, 66}) {
        classes.push_back({id, 2, "Works", {}, sounds, {}});
    }
    return classes;
}

// Runs a real theatre on a hand-driven clock, a class folder on disk and a recording presentation.
// Tests change agents or islands, run one update, then read from `frame` what was asked of the
// display and the sound.
class AgentFrameTest : public testing::Test {
protected:
    // The tick rate has to match the manual clock, or advancing it by a second would not measure
    // as a second. The first tick is sampled before the theatre exists, so the theatre starts from
    // a known time.
    AgentFrameTest() : guard_(clock_), folder_(FrameClasses()) {
        core::SetTicksPerSecond(clock_.cyclesPerSecond());
        core::SampleCurrentTick();
        // Each line gives a slot number and then its x, y, z offset from the island: slot 0 lies
        // 10 along x, slot 1 lies 10 along y, slot 2 lies -10 along x, all at z -1. The file is
        // written before the theatre is built from this folder's services.
        worldtest::WriteBytes(
            folder_.path() / "Assets" / "furniture_loader.m3fnl",
            Text("I-2\nSlot place:0,10,0,-1\nSlot place:1,0,10,-1\nSlot place:2,-10,0,-1\n"));
        client::WorldServices services = folder_.Services();
        services.presentation = &frame;
        theatre = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
    }

    // Copies the characters alone, so the written file has no terminating zero.
    static worldtest::Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

    // Creates an agent with id {1, slot} on square (squareX, 1), which is kSquare by default. The
    // slot is what tells agents apart, so each agent within a test takes its own.
    Agent* Make(std::int32_t classId, std::uint32_t flags, std::int32_t slot, float x = 0.0f, float y = 0.0f,
                std::int32_t squareX = 1) {
        Agent* agent = theatre->CreateLocalAgent(classId, flags, AgentId{1, slot}, 7,
                                                 client::TheatrePosition{x, y, 0.0f, squareX, 1},
                                                 client::kIdentityQuaternion, 0);
        EXPECT_NE(agent, nullptr);
        return agent;
    }

    // Creates an island through its list record and looks it up again by index. The record's y is
    // left at its default, so islands lie along the x axis and tests tell them apart by x.
    client::Island* MakeIsland(std::int32_t index, float x, std::int32_t type, std::int32_t furniture) {
        client::IslandListRecord record;
        record.index = index;
        record.name = "Isle";
        record.islandType = type;
        record.furniture[0] = furniture;
        record.x = x;
        record.squareX = 1;
        record.squareY = 1;
        EXPECT_TRUE(theatre->CreateIslandFS(record));
        return theatre->GetIsland(index);
    }

    // The order of the members matters. guard_ is built from clock_, and destruction runs in
    // reverse, so the theatre goes first, while the presentation it points to, the folder and the
    // clock still exist.
    platform::ManualClock clock_;
    platform::ScopedClock guard_;
    worldtest::WorldFolder folder_;

public:
    FramePresentation frame;
    std::unique_ptr<client::ClientTheatre> theatre;
};

// Each case gets a fresh agent with one effect, sets the state the mode looks at and runs a single
// frame. An effect is running when its slot holds a system id other than 0xffff.
TEST_F(AgentFrameTest, EffectsRunWhileTheirModesConditionHolds) {
    struct Case {
        std::int32_t mode;
        std::function<void(Agent&)> set;
        bool runs;
    };
    // Captures by value, because the returned function is called from the table long after `i` and
    // `v` have gone out of scope.
    const auto svar = [](std::int32_t i, float v) { return [=](Agent& a) { a.SetSVAR(i, v); }; };
    const auto none = [](Agent&) {};
    // Where a mode has a limit, the cases sit on both sides of it: mode 4 is off at 999 of
    // resource 3 and on at 1000. For mode 12, not-a-number and 3.0e9, which is beyond a 32-bit
    // signed integer, must count as off.
    const Case cases[] = {
        {0, none, true},
        {9, none, true},
        {1, none, false},
        {1, [](Agent& a) { a.Motion()->moving = true; }, true},
        {2, [](Agent& a) { a.Motion()->moving = true; }, true},
        {3, none, false},
        {3, svar(0, 2.0f), true},
        {4, none, false},
        {4, [](Agent& a) { a.SetResource(3, 999.0f); }, false},
        {4, [](Agent& a) { a.SetResource(3, 1000.0f); }, true},
        {5, svar(1, 1.0f), true},
        {5, svar(1, 3.0f), false},
        {6, svar(1, 4.0f), true},
        {6, svar(1, 8.0f), false},
        {7, svar(1, 16.0f), true},
        {7, svar(1, 32.0f), false},
        {8, svar(0, 262144.0f), true},
        {8, svar(0, 1.0f), false},
        {12, [](Agent& a) { a.SetGSVAR(1, 1.0f); }, true},
        {12, [](Agent& a) { a.SetGSVAR(1, std::nanf("")); }, false},
        {12, [](Agent& a) { a.SetGSVAR(1, 3.0e9f); }, false},
    };
    std::int32_t slot = 10;
    for (const Case& c : cases) {
        // A mobile class 1 agent is used for every mode, because some cases write to Motion().
        Agent* agent = Make(1, Agent::kFlagMobile, slot++);
        EffectSlot effect;
        effect.templateId = 1003;
        effect.mode = c.mode;
        agent->SetEffectSlot(0, effect);
        c.set(*agent);
        agent->UpdateFrame(false, 0);
        // `slot` started at 10 and has already moved on, so slot - 11 is the case's index in the
        // table, counted from 0.
        EXPECT_EQ(agent->EffectSystem(0) != 0xffff, c.runs) << "mode " << c.mode << " case " << slot - 11;
    }
}

// Follows one effect through start, update, stop and restart. Mode 3 ties it to state variable 0,
// so the test can switch it by setting that variable to 1 or 0.
TEST_F(AgentFrameTest, AnEffectStopsAndStartsAgainWithANewSystem) {
    Agent* agent = Make(3, 0, 10, 5.0f, 6.0f);
    EffectSlot effect;
    effect.templateId = 1015;
    effect.mode = 3;
    effect.offset = Vector3(0.0f, 0.0f, -2.0f);
    agent->SetEffectSlot(0, effect);
    agent->SetSVAR(0, 1.0f);
    agent->UpdateFrame(false, 0);
    const std::int32_t first = agent->EffectSystem(0);
    ASSERT_NE(first, 0xffff);
    // The agent's place (5, 6, 0) plus the offset (0, 0, -2).
    EXPECT_EQ(frame.live[first].place, Vector3(5.0f, 6.0f, -2.0f));
    agent->UpdateFrame(false, 0);
    EXPECT_EQ(agent->EffectSystem(0), first) << "moved in place, not re-created";
    EXPECT_EQ(frame.created, 1);

    agent->SetSVAR(0, 0.0f);
    agent->UpdateFrame(false, 0);
    EXPECT_EQ(agent->EffectSystem(0), 0xffff);
    EXPECT_EQ(frame.released, 1);
    agent->SetSVAR(0, 1.0f);
    agent->UpdateFrame(false, 0);
    EXPECT_NE(agent->EffectSystem(0), 0xffff);
    // A restart must show a newly made system. Getting the first id back would mean the agent had
    // held on to a system it had released.
    EXPECT_NE(agent->EffectSystem(0), first);

    // The display dropped it: a new one is made.
    const std::int32_t second = agent->EffectSystem(0);
    // Erased behind the agent's back, so the agent still holds the old id. The next frame has to
    // notice that the id is dead, although the effect's condition never changed.
    frame.live.erase(second);
    agent->UpdateFrame(false, 0);
    EXPECT_NE(agent->EffectSystem(0), second);
    EXPECT_EQ(frame.live.count(agent->EffectSystem(0)), 1u);
}

// The presentation counts the refused attempt too, so `created` staying at 1 over two frames
// proves there was no second try. The agent gets this by setting the slot's template to 0, which
// also means the effect does not come back by itself.
TEST_F(AgentFrameTest, ATemplateThatCannotBeMadeIsNotTriedAgain) {
    frame.refusedTemplates = {1099};
    Agent* agent = Make(3, 0, 10);
    EffectSlot effect;
    effect.templateId = 1099;
    agent->SetEffectSlot(1, effect);
    agent->UpdateFrame(false, 0);
    agent->UpdateFrame(false, 0);
    EXPECT_EQ(frame.created, 1);
    EXPECT_EQ(agent->Effect(1).templateId, 0);
}

// Compares three ways of placing an effect on an agent turned a quarter about z: a plain offset,
// an oriented emitter, and the offset of a mode 2 effect on a moving agent.
TEST_F(AgentFrameTest, TurnedOffsetsAndOrientedEmitters) {
    Agent* agent = Make(3, 0, 10, 1.0f, 1.0f);
    client::Quaternion quarter;
    const Vector3 up(0.0f, 0.0f, 1.0f);
    platform::D3DXQuaternionRotationAxis(&quarter, &up, std::numbers::pi_v<float> * 0.5f);
    agent->SetOrientation(quarter);
    EffectSlot turned;
    turned.templateId = 1020;
    turned.mode = 0;
    turned.offset = Vector3(2.0f, 0.0f, 0.0f);
    agent->SetEffectSlot(0, turned);
    turned.mode = 2;  // needs motion: this one stays off
    agent->SetEffectSlot(1, turned);
    EffectSlot oriented;
    oriented.templateId = 1021;
    oriented.orient = 1;
    oriented.offset = Vector3(2.0f, 0.0f, 0.0f);
    agent->SetEffectSlot(2, oriented);
    agent->UpdateFrame(false, 0);
    EXPECT_EQ(agent->EffectSystem(1), 0xffff);
    // The agent stands at (1, 1), so the unturned offset (2, 0, 0) gives (3, 1, 0). Had it been
    // turned, x would have stayed at 1.
    EXPECT_EQ(frame.live[agent->EffectSystem(0)].place, Vector3(3.0f, 1.0f, 0.0f))
        << "plain offsets are not turned";
    const FramePresentation::System& emitter = frame.live[agent->EffectSystem(2)];
    ASSERT_TRUE(emitter.turned);
    // The direction lies along z, and a turn about z leaves it as it is, so the result does not
    // depend on which way the quarter turn goes.
    EXPECT_NEAR(emitter.direction.z, -1.0f, 1e-5f);

    // Mode 2 on a moving agent: the offset turns with the agent.
    Agent* mover = Make(1, Agent::kFlagMobile, 11, 1.0f, 1.0f);
    mover->SetOrientation(quarter);
    mover->Motion()->moving = true;
    turned.mode = 2;
    mover->SetEffectSlot(0, turned);
    mover->UpdateFrame(false, 0);
    const Vector3 place = frame.live[mover->EffectSystem(0)].place;
    const Vector3 expected(1.0f + 2.0f * std::cos(std::numbers::pi_v<float> * 0.5f),
                           1.0f + 2.0f * std::sin(std::numbers::pi_v<float> * 0.5f), 0.0f);
    // The turned offset has moved from x to y. The absolute values accept either sense of
    // rotation: y may come out as 3 or as -1.
    EXPECT_NEAR(std::fabs(place.x - 1.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(place.y - 1.0f), 2.0f, 1e-4f);
    (void)expected;
}

// Voice 0 is the moving voice and voice 1 the idle one. Classes 1, 3 and 80 idle without any
// condition, while the works classes depend on state variable 0: 50, 52 and 64 sound at 1, but 51
// is silent at 1 and sounds at 262144.
TEST_F(AgentFrameTest, VoicesFollowTheClassRules) {
    struct Case {
        std::int32_t classId;
        float svar0;
        bool moving;
        bool movingVoice;
        bool idleVoice;
    };
    const Case cases[] = {
        {50, 0.0f, false, false, false},     {50, 1.0f, false, false, true},
        {51, 1.0f, false, false, false},     {51, 262144.0f, false, false, true},
        {63, 524288.0f, false, false, true}, {65, 0.0f, false, false, false},
        {52, 0.0f, false, false, false},     {52, 1.0f, false, false, true},
        {64, 1.0f, false, false, true},      {66, 0.0f, false, false, false},
        {80, 0.0f, false, false, true},      {3, 0.0f, false, false, true},
        {1, 0.0f, false, false, true},       {1, 0.0f, true, true, true},
    };
    std::int32_t slot = 10;
    for (const Case& c : cases) {
        // Only the runner is made mobile, since it is the one class whose motion the cases change.
        Agent* agent = Make(c.classId, c.classId == 1 ? Agent::kFlagMobile : 0u, slot++);
        agent->SetSVAR(0, c.svar0);
        if (c.moving) {
            agent->Motion()->moving = true;
        }
        agent->UpdateSounds();
        agent->UpdateSounds();
        const std::string label = "class " + std::to_string(c.classId) + " svar " + std::to_string(c.svar0);
        EXPECT_EQ(frame.VoiceSound(agent->Voice(0)), c.movingVoice ? kMovingSound : -1) << label;
        EXPECT_EQ(frame.VoiceSound(agent->Voice(1)), c.idleVoice ? kIdleSound : -1) << label;
    }
    // Nine cases have an idle voice and one of them a moving voice as well, which makes 10. The
    // second UpdateSounds of each case would raise the count if it started voices again.
    EXPECT_EQ(frame.voices.size(), 10u) << "each voice started once, then updated";
}

TEST_F(AgentFrameTest, VoicesStopWhenTheRuleFailsOrSoundIsSwitchedOff) {
    Agent* works = Make(50, 0, 10, 3.0f, 4.0f);
    works->SetSVAR(0, 1.0f);
    works->UpdateSounds();
    const std::int32_t voice = works->Voice(1);
    ASSERT_NE(voice, 0);
    // Refers into the presentation's own entry for the voice, so it is read before the update that
    // ends the voice and removes the entry.
    const client::VoiceSource& source = frame.voices[voice].source;
    EXPECT_EQ(source.squareX, 1);
    EXPECT_EQ(source.position, Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(source.maxDistance, 100.0f * source.minDistance) << "no maximum: 100 x the minimum";
    works->SetSVAR(0, 0.0f);
    works->UpdateSounds();
    // 0 stands for no voice. The agent has to forget the id as well as stop the sound, or it would
    // go on updating a voice that is gone.
    EXPECT_EQ(works->Voice(1), 0);
    EXPECT_EQ(frame.voices.count(voice), 0u);

    Agent* hall = Make(3, 0, 11);
    hall->UpdateSounds();
    ASSERT_NE(hall->Voice(1), 0);
    frame.voices.erase(hall->Voice(1));  // the voice ended: a new one starts
    hall->UpdateSounds();
    EXPECT_EQ(frame.VoiceSound(hall->Voice(1)), kIdleSound);
    // The switch alone stops nothing; the agent ends its voice at its next UpdateSounds.
    frame.soundOn = false;
    hall->UpdateSounds();
    EXPECT_EQ(hall->Voice(1), 0);
    EXPECT_TRUE(frame.voices.empty());
}

// UpdateFrame picks the mesh from state variable 0 before drawing, so the new mesh shows in the
// same frame: 84 while the variable is 1 and 4 once it is 0 again.
TEST_F(AgentFrameTest, Class52SwitchesItsMeshWithSvar0) {
    Agent* agent = Make(52, 0, 10);
    agent->SetSVAR(0, 1.0f);
    agent->UpdateFrame(false, 0);
    EXPECT_EQ(agent->MeshId(), 84);
    ASSERT_FALSE(frame.meshes.empty());
    EXPECT_EQ(frame.meshes.back().meshId, 84);
    agent->SetSVAR(0, 0.0f);
    agent->UpdateFrame(false, 0);
    EXPECT_EQ(agent->MeshId(), 4);
    EXPECT_EQ(frame.meshes.back().meshId, 4);
    // Class 64 keeps its mesh.
    Agent* other = Make(64, 0, 11);
    const std::int32_t mesh = other->MeshId();
    other->SetSVAR(0, 1.0f);
    other->UpdateFrame(false, 0);
    EXPECT_EQ(other->MeshId(), mesh);
}

// Highlighting changes the mode only for a listed agent, from 8 to 25, and kFlagNoHighlight holds
// it at 8. An unlisted agent is drawn in mode 40 either way.
TEST_F(AgentFrameTest, TheMeshIsDrawnInTheModeOfItsFlags) {
    struct Case {
        std::uint32_t flags;
        bool highlight;
        std::int32_t mode;  // -1: not drawn
    };
    const Case cases[] = {
        {0, false, 40},
        {0, true, 40},
        {Agent::kFlagListed, false, 8},
        {Agent::kFlagListed, true, 25},
        {Agent::kFlagListed | Agent::kFlagNoHighlight, true, 8},
        {Agent::kFlagNoMesh, false, -1},
    };
    std::int32_t slot = 10;
    for (const Case& c : cases) {
        Agent* agent = Make(3, c.flags, slot++);
        agent->SetScale(1.5f);
        // Clears what earlier cases recorded, so the mesh count below belongs to this agent's
        // frame alone.
        frame.Clear();
        // 77 is an arbitrary value that must reach the mesh call unchanged.
        agent->UpdateFrame(c.highlight, 77);
        if (c.mode < 0) {
            EXPECT_TRUE(frame.meshes.empty());
            continue;
        }
        ASSERT_EQ(frame.meshes.size(), 1u) << c.flags;
        EXPECT_EQ(frame.meshes[0].mode, static_cast<std::uint32_t>(c.mode)) << c.flags << " " << c.highlight;
        EXPECT_FLOAT_EQ(frame.meshes[0].scale, 1.5f);
        EXPECT_EQ(frame.meshes[0].drawValue, 77u);
    }
}

TEST_F(AgentFrameTest, HiddenAndSilentAgentsDrawNothing) {
    // A docked agent without its host is hidden: effects and sounds only.
    Agent* docked = Make(3, 0, 10);
    // No agent with slot 99 is ever made here, so the host cannot be found.
    docked->DockTo(AgentId{1, 99}, Vector3(0.0f, 0.0f, 0.0f), 0);
    EffectSlot effect;
    effect.templateId = 1003;
    docked->SetEffectSlot(0, effect);
    frame.Clear();
    docked->UpdateFrame(true, 0);
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_NE(docked->EffectSystem(0), 0xffff);
    EXPECT_NE(docked->Voice(1), 0);

    // The two flags cover different things: kFlagNoMesh suppresses the mesh and kFlagSilent the
    // effects and voices, so both are needed for an agent that does nothing at all.
    Agent* silent = Make(3, Agent::kFlagNoMesh | Agent::kFlagSilent, 11);
    silent->SetEffectSlot(0, effect);
    silent->UpdateFrame(true, 0);
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_EQ(silent->EffectSystem(0), 0xffff);
    EXPECT_EQ(silent->Voice(1), 0);
}

// The marker's scale is (0.2 sin² t + 0.4) x mesh radius x agent scale. With radius 2 and scale 2
// it runs from 1.6 at t = 0 to 2.4 at t = pi / 2.
TEST_F(AgentFrameTest, TheSelectionMarkerPulsesAtTheMeshCentre) {
    frame.meshCentre = Vector3(0.0f, 0.0f, -1.0f);
    frame.meshRadius = 2.0f;
    Agent* agent = Make(3, Agent::kFlagListed, 10, 4.0f, 5.0f);
    agent->SetScale(2.0f);
    agent->UpdateFrame(false, 0);
    EXPECT_TRUE(frame.markers.empty()) << "not selected";
    agent->SetSelected(true, 3);
    std::int32_t mark = 0;
    EXPECT_TRUE(agent->ObjectSelectionMark(mark));
    EXPECT_EQ(mark, 3);

    const double seconds[] = {0.0, 1.0, 0.5 * std::numbers::pi};
    double elapsed = 0.0;
    for (const double at : seconds) {
        // The times in the table are absolute but the clock moves by steps, so only the difference
        // is added: 0, then 1, then about 0.571 seconds. The tick must be sampled again afterwards
        // for the theatre to see the new time.
        clock_.Advance(std::chrono::nanoseconds(static_cast<std::int64_t>((at - elapsed) * 1e9)));
        elapsed = at;
        core::SampleCurrentTick();
        frame.Clear();
        agent->UpdateFrame(false, 0);
        ASSERT_EQ(frame.markers.size(), 1u);
        // The expected size uses the theatre's own pulse time, so rounding the step to whole
        // nanoseconds cannot upset the comparison.
        const double pulse = theatre->PulseSeconds();
        const float s = static_cast<float>(std::sin(pulse));
        EXPECT_NEAR(frame.markers[0].scale, (s * s * 0.2f + 0.4f) * 2.0f * 2.0f, 1e-3f) << at;
        // The mesh centre's offset of -1 is added without the agent's scale of 2; otherwise z
        // would be -2.
        EXPECT_EQ(frame.markers[0].position, Vector3(4.0f, 5.0f, -1.0f));
    }
    // A gate's marker stands up: turned a quarter about x.
    Agent* gate = Make(80, 0, 11);
    gate->SetSelected(true, 1);
    frame.Clear();
    gate->UpdateFrame(false, 0);
    ASSERT_EQ(frame.markers.size(), 1u);
    const Vector3 axis = frame.markers[0].axis;
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Dividing by the length allows for an axis that is not of unit length. The product with the
    // angle is the same for a turn of -90 degrees about x and one of +90 degrees about -x.
    EXPECT_NEAR(axis.x / length * frame.markers[0].angle, -std::numbers::pi_v<float> * 0.5f, 1e-5f);
    agent->SetSelected(false, 3);
    EXPECT_FALSE(agent->ObjectSelectionMark(mark));
    EXPECT_EQ(mark, -1);
}

// 20 pi is about 62.83, so 62 seconds still counts on and 63 is past the limit. The clock then
// starts from 0 and does not carry over the remaining 0.17 seconds, and the last reading counts
// from that restart.
TEST_F(AgentFrameTest, ThePulseClockRestartsAfterTwentyPiSeconds) {
    Make(3, 0, 10);
    clock_.Advance(std::chrono::seconds(62));
    core::SampleCurrentTick();
    EXPECT_NEAR(theatre->PulseSeconds(), 62.0, 1e-6);
    clock_.Advance(std::chrono::seconds(1));  // past 20 pi
    core::SampleCurrentTick();
    EXPECT_NEAR(theatre->PulseSeconds(), 0.0, 1e-6);
    clock_.Advance(std::chrono::seconds(2));
    core::SampleCurrentTick();
    EXPECT_NEAR(theatre->PulseSeconds(), 2.0, 1e-6);
}

// Of four links only one is drawn. The near agent is 50 from the hub (30, 40, 50), two are 400 and
// 600 away, and the fourth is close by in its coordinates but stands on another square.
TEST_F(AgentFrameTest, LinksAreDrawnToNearAgentsOfTheSameSquare) {
    const std::uint32_t linked = Agent::kFlagLinks;
    Agent* hub = Make(3, linked, 10, 0.0f, 0.0f);
    Agent* near = Make(3, 0, 11, 30.0f, 40.0f);
    Agent* far = Make(3, 0, 12, 400.0f, 0.0f);
    Agent* elsewhere = Make(3, 0, 13, 10.0f, 10.0f, 2);
    Agent* behind = Make(3, 0, 14, -600.0f, 0.0f);
    hub->SetLink(0, near->Id());
    hub->SetLink(1, far->Id());
    hub->SetLink(2, elsewhere->Id());
    hub->SetLink(3, behind->Id());
    frame.camera = Vector3(0.0f, 0.0f, -50.0f);
    hub->DrawLinks(*theatre);
    ASSERT_EQ(frame.lines.size(), 1u);
    const FramePresentation::LineCall& line = frame.lines[0];
    // The recorded ends equal the agents' own x and y, so 30 and 40 can be compared directly.
    EXPECT_EQ(line.x0, 0);
    EXPECT_EQ(line.x1, 30);
    EXPECT_EQ(line.y1, 40);
    EXPECT_EQ(line.width, 3);
    EXPECT_EQ(line.colour, 0x60806300u);
    // A link whose agent went draws nothing.
    const AgentId nearId = near->Id();
    ASSERT_TRUE(theatre->RemoveAgent(&nearId));
    frame.Clear();
    hub->DrawLinks(*theatre);
    EXPECT_TRUE(frame.lines.empty());
}

// Agents and islands of a square compete for the same pick, and the smallest hit distance wins.
TEST_F(AgentFrameTest, PickingTakesTheNearestHitOfTheSquare) {
    Make(3, 0, 10, 1.0f, 0.0f);
    Agent* front = Make(3, 0, 11, 2.0f, 0.0f);
    MakeIsland(4, 3.0f, -2, 0);
    Make(3, 0, 12, 9.0f, 0.0f, 2);  // another square
    // Each pair is an object's x and the distance at which the pointer hits it. The object at x 9
    // has the smallest distance, 1, but is on another square, so the agent at x 2 wins with 20.
    frame.hits = {{1.0f, 50.0f}, {2.0f, 20.0f}, {3.0f, 30.0f}, {9.0f, 1.0f}};
    std::optional<client::ClientTheatre::SquarePick> pick;
    ASSERT_TRUE(theatre->DrawSquareObjects(kSquare, 100.0f, 100.0f, AgentId{0, -1}, 0, &pick));
    ASSERT_TRUE(pick.has_value());
    EXPECT_TRUE(pick->isAgent);
    EXPECT_EQ(pick->agent.id, front->Id().id);
    EXPECT_TRUE(front->InView());

    // The agent at x 1 has no entry now and counts as missed. The island's 5 beats the agent's 20,
    // and the earlier pick has to be replaced.
    frame.hits = {{3.0f, 5.0f}, {2.0f, 20.0f}};
    ASSERT_TRUE(theatre->DrawSquareObjects(kSquare, 100.0f, 100.0f, AgentId{0, -1}, 0, &pick));
    ASSERT_TRUE(pick.has_value());
    EXPECT_FALSE(pick->isAgent);
    EXPECT_EQ(pick->island, 4);

    // No pointer, nothing picked; a square outside the grid cannot be drawn.
    ASSERT_TRUE(theatre->DrawSquareObjects(kSquare, -1.0f, 0.0f, AgentId{0, -1}, 0, &pick));
    EXPECT_FALSE(pick.has_value());
    // The grid's 4 x 3 squares have the indices 0 to 11, so 12 is the first one outside.
    EXPECT_FALSE(theatre->DrawSquareObjects(12, 0.0f, 0.0f, AgentId{0, -1}, 0, &pick));
}

TEST_F(AgentFrameTest, TheSquaresHighlightedAgentIsDrawnHighlighted) {
    Agent* plain = Make(3, Agent::kFlagListed, 10);
    Agent* hovered = Make(3, Agent::kFlagListed, 11, 5.0f, 0.0f);
    ASSERT_TRUE(theatre->DrawSquareObjects(kSquare, -1.0f, 0.0f, hovered->Id(), 0, nullptr));
    // Keyed by x, so the check does not depend on the order in which the agents are drawn. A mesh
    // that was not drawn reads as mode 0 and fails the comparison.
    std::map<float, std::uint32_t> modes;
    for (const auto& call : frame.meshes) {
        modes[call.at.x] = call.mode;
    }
    EXPECT_EQ(modes[plain->GetPosition().x], 8u);
    EXPECT_EQ(modes[5.0f], 25u);
}

TEST_F(AgentFrameTest, IslandsDrawTheirFurnitureInItsSlots) {
    // Codes 3, 0 and 12 in slots 0, 1 and 2.
    client::Island* island = MakeIsland(4, 100.0f, -2, 3 | (0 << 6) | (12 << 12));
    ASSERT_NE(island, nullptr);
    ASSERT_TRUE(island->QueueDraw());
    ASSERT_EQ(frame.meshes.size(), 3u);
    EXPECT_EQ(frame.meshes[0].meshId, -2) << "the island type's mesh first";
    EXPECT_EQ(frame.meshes[0].at, Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(frame.meshes[1].meshId, 152);
    // The island's x of 100 plus slot 0's offset of 10, with the slot's z of -1. Slot 2 lands at
    // 100 - 10 = 90 in the same way.
    EXPECT_EQ(frame.meshes[1].at, Vector3(110.0f, 0.0f, -1.0f));
    EXPECT_EQ(frame.meshes[2].meshId, 161);
    EXPECT_EQ(frame.meshes[2].at, Vector3(90.0f, 0.0f, -1.0f));
    // Its sound: |type| + 100, near 300, far 12000.
    ASSERT_NE(island->Voice(), 0);
    EXPECT_EQ(frame.VoiceSound(island->Voice()), 102);
    EXPECT_FLOAT_EQ(frame.voices[island->Voice()].source.minDistance, 300.0f);
    EXPECT_FLOAT_EQ(frame.voices[island->Voice()].source.maxDistance, 12000.0f);
    // Drawing again must keep the running voice and not add a second one.
    island->QueueDraw();
    EXPECT_EQ(frame.voices.size(), 1u);
    frame.soundOn = false;
    island->QueueDraw();
    EXPECT_EQ(island->Voice(), 0);
}

// The switch starts three effects, templates 1006 to 1008, all 5 below zero on z at the island's
// place. Switching on twice creates nothing new, and switching off ends the island's voice along
// with the effects.
TEST_F(AgentFrameTest, IslandEffectsFollowTheSwitch) {
    client::Island* island = MakeIsland(4, 10.0f, -3, 0);
    island->UpdateEffects(true);
    for (std::int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(island->EffectSystem(i), 0xffff);
        EXPECT_EQ(frame.live[island->EffectSystem(i)].templateId, 1006 + i);
        EXPECT_EQ(frame.live[island->EffectSystem(i)].place, Vector3(10.0f, 0.0f, -5.0f));
    }
    island->UpdateEffects(true);
    EXPECT_EQ(frame.created, 3);
    island->PlaySounds();
    ASSERT_NE(island->Voice(), 0);
    island->UpdateEffects(false);
    EXPECT_TRUE(frame.live.empty());
    EXPECT_EQ(island->Voice(), 0);
    // Deleting the island cleans up what it still runs.
    island->UpdateEffects(true);
    ASSERT_TRUE(theatre->DeleteIsland(4));
    EXPECT_TRUE(frame.live.empty());
}

// Drawing the square is what starts everything: one voice each for the hall and the island, and
// four effects, the hall's one and the island's three. Voices and effects are then stopped by
// separate calls.
TEST_F(AgentFrameTest, StoppingASquareStopsItsVoicesAndEffects) {
    Agent* hall = Make(3, 0, 10);
    MakeIsland(4, 10.0f, -3, 0);
    EffectSlot effect;
    effect.templateId = 1003;
    hall->SetEffectSlot(0, effect);
    ASSERT_TRUE(theatre->DrawSquareObjects(kSquare, -1.0f, 0.0f, AgentId{0, -1}, 0, nullptr));
    EXPECT_EQ(frame.voices.size(), 2u);
    EXPECT_EQ(frame.live.size(), 4u);
    theatre->StopSquareSounds(kSquare);
    EXPECT_TRUE(frame.voices.empty());
    theatre->StopSquareEffects(kSquare);
    EXPECT_TRUE(frame.live.empty());
    theatre->StopSquareSounds(-3);  // nothing there
}

// The centre (1, 0, 0) turns with the agent to one unit along y, giving (10, 20 ± 1, 0); the
// absolute value accepts either sense of rotation.
TEST_F(AgentFrameTest, TheMeshCentreIsCachedUntilTheAgentMoves) {
    frame.meshCentre = Vector3(1.0f, 0.0f, 0.0f);
    Agent* agent = Make(3, 0, 10, 10.0f, 20.0f);
    client::Quaternion quarter;
    const Vector3 up(0.0f, 0.0f, 1.0f);
    platform::D3DXQuaternionRotationAxis(&quarter, &up, std::numbers::pi_v<float> * 0.5f);
    agent->SetOrientation(quarter);
    const Vector3 centre = agent->GetMeshCentre();
    EXPECT_NEAR(centre.x, 10.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(centre.y - 20.0f), 1.0f, 1e-5f);
    // Changed without telling the agent, so a fresh calculation would show at once. The old result
    // must hold until SetPosition discards it.
    frame.meshCentre = Vector3(5.0f, 5.0f, 5.0f);
    EXPECT_EQ(agent->GetMeshCentre(), centre) << "cached";
    // The new centre's z of 5 is not affected by the turn about z, which makes it the simplest
    // part to check.
    agent->SetPosition(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(agent->GetMeshCentre().z, 5.0f, 1e-5f) << "rebuilt after a move";
}

TEST_F(AgentFrameTest, TheAmbientSoundPlaysOnlyWithinTheAudibleDistance) {
    // Class 57 carries an ambient sound (key 40) heard up to 100 (key 41).
    Agent* mast = Make(57, 0, 10, 0.0f, 0.0f);
    frame.camera = Vector3(0.0f, 0.0f, -50.0f);
    mast->PlaySounds();
    ASSERT_EQ(frame.played.size(), 1u);
    EXPECT_EQ(frame.played[0], 42);
    // The mast is at the origin, so the camera is now 150 away, beyond the limit of 100; the first
    // call was made from 50. The count staying at 1 shows that nothing more was played.
    frame.camera = Vector3(0.0f, 0.0f, -150.0f);
    mast->PlaySounds();
    EXPECT_EQ(frame.played.size(), 1u);
    Agent* hall = Make(3, 0, 11);  // none loaded
    // The camera stands right at the hall, so distance cannot be the reason for its silence; its
    // class has no sound under key 40.
    frame.camera = Vector3(0.0f, 0.0f, 0.0f);
    hall->PlaySounds();
    EXPECT_EQ(frame.played.size(), 1u);
}

}  // namespace
