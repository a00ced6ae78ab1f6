/*
 * Particle definitions are parsed from text, and the tests check which templates result, what
 * their fields hold and what is logged. Most of them wrap command lines in a begin and an end
 * line, hand the text to ParseZpsText and read template 0. The manager keeps its parsing state
 * between calls, so an open or failed definition affects the lines after it, even those of the
 * next text. The last test loads the definitions in the assets folder instead and creates systems
 * from them by id.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/scene/ParticleLogCodes.h"
#include "client/scene/ParticleSystemManager.h"
#include "tests/support/LogCapture.h"

namespace {

using client::ParticleSystem;
using client::ParticleSystemManager;
using platform::D3DXVECTOR3;
using platform::D3DXVECTOR4;

// The dash after the end command matters: the command needs a blank behind it to be recognised,
// and the dash is there as its argument. The body must bring its own line feed on its last line,
// or the end command would run into it.
std::string Definition(const std::string& body, const std::string& name = "smoke") {
    return "particlesystembegin " + name + "\n" + body + "particlesystemend -\n";
}

// One text with the number of templates it must yield and a check on the manager. Where no
// template is expected, the check tests only the parser's state or nothing at all, because
// template 0 then holds no finished definition.
struct GrammarCase {
    const char* name;
    std::string text;
    std::int32_t loaded;
    std::function<bool(const ParticleSystemManager&)> check;
};

class ParticleGrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(ParticleGrammarTest, ReadsDefinitions) {
    const GrammarCase& c = GetParam();
    // Declared before the manager, so it is already capturing when the manager is built and still
    // there when the manager is destroyed.
    testsupport::LogCapture log;
    ParticleSystemManager manager;
    manager.ParseZpsText(c.text, "Assets\\ParticleSystems\\test.zps");
    EXPECT_EQ(manager.LoadedTemplates(), c.loaded);
    EXPECT_TRUE(c.check(manager)) << c.text;
}

// Template 0 is the first definition that was completed, not the first in the text: a dropped
// definition gives its slot to the next one. The reference is good only as long as the manager
// lives.
const ParticleSystem& First(const ParticleSystemManager& m) {
    return m.Template(0);
}

// A line that fails drops its whole definition, not just the one value. In CommasRequiredOrDropped
// the velocity without commas costs the definition with id 5, and the next one, id 6, lands in
// slot 0. Two cases differ from this: an unknown range type is passed over and leaves Box, and a
// begin inside an open definition leaves the outer one intact, so it finishes with name a and id
// 3.
INSTANTIATE_TEST_SUITE_P(
    Commands, ParticleGrammarTest,
    ::testing::Values(
        GrammarCase{
            "EveryForm",
            Definition("systemid 0x10\nparentid 3\ngroupid 010\nsystemauthor Someone Else\n"
                       "emittertype bidirectional\nemitterduration OneShot\nemitterposition 1, 2, 3\n"
                       "emitterorientation 0, 3, 4\nemitternumparticles 12\nparticlevelocity 1,2 , 3\n"
                       "particlelifespan 2.5\nparticlemass -0.5\nparticleemitterrangetype cylinder\n"
                       "particledestinationpoint 5, 6, 7\nparticledestbehaviour nextpoint\n"
                       "useabsolutedestinationcoordinates false\nsetparticlerotation 0.1, 0.2, 0.05\n"
                       "setparticlescaling 1, 2, 3, 4, 0.5\nalignxy true\nparticletexture Spark.PNG\n"
                       "effectfile assets\\effects\\particles_additive.fx\n"),
            1,
            [](const ParticleSystemManager& m) {
                // Several values change on the way in. Numbers follow C prefixes, so 0x10 is 16
                // and 010 is octal 8. The author stops at the first blank and is put in lower
                // case, as is the texture name. The orientation (0, 3, 4) has length 5 and is
                // normalised to (0, 0.6, 0.8). The five scaling numbers are a start pair, an end
                // pair and the variance, which makes the end (3, 4).
                const ParticleSystem& s = First(m);
                // The destination, rotation and scaling flags have no command of their own in this
                // text: giving the values is what turns them on. The particle list already has its
                // 12 elements once the definition is closed.
                return s.name == "smoke" && s.systemId == 16 && s.parentId == 3 && s.groupId == 8 &&
                       s.author == "someone" && s.emitterType == client::EmitterType::Bidirectional &&
                       s.oneShot && s.emitterPosition == D3DXVECTOR3(1, 2, 3) &&
                       s.emitterDirection == D3DXVECTOR3(0, 0.6f, 0.8f) && s.particleCount == 12 &&
                       s.velocity == D3DXVECTOR3(1, 2, 3) && s.lifespan == 2.5f && s.mass == -0.5f &&
                       s.rangeType == client::RangeType::Cylinder && s.destinationOn &&
                       s.destination == D3DXVECTOR3(5, 6, 7) &&
                       s.destinationBehaviour == client::DestinationBehaviour::NextPoint &&
                       !s.absoluteDestination && s.rotationOn && s.spinEnd == 0.2f && s.scalingOn &&
                       s.scaleEnd == D3DXVECTOR3(3, 4, 0) && s.scaleVariance == 0.5f && s.alignXY &&
                       s.textureFile == "spark.png" &&
                       s.effectFile == "assets\\effects\\particles_additive.fx" && s.particles.size() == 12u;
            }},
        GrammarCase{"EndWithoutBlankIsAnErrorLine", "particlesystembegin a\nsystemid 4\nparticlesystemend\n",
                    0, [](const ParticleSystemManager& m) { return m.InProgress(); }},
        GrammarCase{"EndWithBlankBeforeLineFeedCloses",
                    "particlesystembegin a\nsystemid 4\nparticlesystemend \n", 1,
                    [](const ParticleSystemManager& m) { return !m.InProgress() && First(m).systemId == 4; }},
        GrammarCase{"IndentedLineIgnored", Definition("\t  particlevelocity 9, 9, 9\nsystemid 2\n"), 1,
                    [](const ParticleSystemManager& m) { return First(m).velocity == D3DXVECTOR3(0, 0, 0); }},
        GrammarCase{"MixedCaseCommand", Definition("ParticleLifeSpan 3\n"), 1,
                    [](const ParticleSystemManager& m) { return First(m).lifespan == 3.0f; }},
        GrammarCase{
            "CommasRequiredOrDropped",
            Definition("systemid 5\nparticlevelocity 1 2 3\n") + Definition("systemid 6\n", "next"), 1,
            [](const ParticleSystemManager& m) { return First(m).systemId == 6 && First(m).name == "next"; }},
        GrammarCase{"DestBehaviourIsTheWholeArgument", Definition("particledestbehaviour die now\n"), 0,
                    [](const ParticleSystemManager&) { return true; }},
        GrammarCase{"FinalBeforeMiddleTheMiddleWins",
                    Definition("particlecolorinitial 0, 0, 0, 0\nparticlecolorfinal 1, 1, 1, 1\n"
                               "particlecolormiddle 0.2, 0.3, 0.4, 0.5\n"),
                    1,
                    [](const ParticleSystemManager& m) {
                        // The final colour fills in a halfway middle, but a middle given after it
                        // replaces that, so the order of the two lines decides the result.
                        return First(m).middleColour == D3DXVECTOR4(0.2f, 0.3f, 0.4f, 0.5f) &&
                               First(m).finalColour == D3DXVECTOR4(1, 1, 1, 1);
                    }},
        GrammarCase{"FinalAloneSetsTheMiddleHalfway",
                    Definition("particlecolorinitial 0, 0, 0, 0\nparticlecolormiddlevariance 1, 1, 1, 1\n"
                               "particlecolorfinal 1, 0.5, 0, 1\n"),
                    1,
                    [](const ParticleSystemManager& m) {
                        // Halfway between (0, 0, 0, 0) and (1, 0.5, 0, 1) is (0.5, 0.25, 0, 0.5).
                        // The final colour also clears the middle variance that an earlier line
                        // had set to ones. These fractions are exact in binary, which is why plain
                        // equality works.
                        return First(m).middleColour == D3DXVECTOR4(0.5f, 0.25f, 0, 0.5f) &&
                               First(m).middleColourVariance == D3DXVECTOR4(0, 0, 0, 0);
                    }},
        GrammarCase{"NoSystemIdKeepsTheSlotsId", Definition("particlelifespan 1\n"), 1,
                    [](const ParticleSystemManager& m) { return First(m).systemId == -1; }},
        GrammarCase{"CommentCutsArguments", Definition("particletexture glow.png//other.png\n"), 1,
                    [](const ParticleSystemManager& m) { return First(m).textureFile == "glow.png"; }},
        GrammarCase{
            "UnknownRangeTypeIsNoError", Definition("particleemitterrangetype cone\n"), 1,
            [](const ParticleSystemManager& m) { return First(m).rangeType == client::RangeType::Box; }},
        GrammarCase{"OverLongNameRefusedNextUnharmed",
                    Definition("systemid 1\n", std::string(128, 'n')) +
                        Definition("systemid 2\n", std::string(127, 'k')),
                    1,
                    [](const ParticleSystemManager& m) {
                        // The limit lies between the two names: 128 characters are refused and 127
                        // accepted. Unlike a begin without a name, this refusal does not take the
                        // following definition with it.
                        return First(m).systemId == 2 && First(m).name.size() == 127u;
                    }},
        GrammarCase{"TextureMustBeAPlainName", Definition("particletexture ..\\..\\secret.png\n"), 0,
                    [](const ParticleSystemManager&) { return true; }},
        GrammarCase{"EffectMustBeInTheEffectsFolder", Definition("effectfile c:\\other\\evil.fx\n"), 0,
                    [](const ParticleSystemManager&) { return true; }},
        GrammarCase{"NegativeCountRefused", Definition("emitternumparticles -3\n"), 0,
                    [](const ParticleSystemManager&) { return true; }},
        GrammarCase{"BeginWithoutNameDropsTheNextDefinitionToo",
                    "particlesystembegin \nsystemid 1\nparticlesystemend -\n" + Definition("systemid 2\n"), 0,
                    [](const ParticleSystemManager& m) { return !m.InProgress() && !m.Failed(); }},
        GrammarCase{
            "BeginInsideADefinitionLeavesItOpen",
            "particlesystembegin a\nparticlesystembegin b\nsystemid 3\nparticlesystemend -\n", 1,
            [](const ParticleSystemManager& m) { return First(m).name == "a" && First(m).systemId == 3; }},
        GrammarCase{"CommandOutsideADefinitionFails", "systemid 3\n" + Definition("particlelifespan 1\n"), 1,
                    [](const ParticleSystemManager& m) { return First(m).systemId == -1; }}),
    [](const ::testing::TestParamInfo<GrammarCase>& info) { return info.param.name; });

TEST(ParticleDefinitionStateTest, OpenDefinitionCarriesIntoTheNextFile) {
    testsupport::LogCapture log;
    ParticleSystemManager manager;
    // The text ends without an end line, so the definition stays open in the manager when the call
    // returns.
    manager.ParseZpsText("particlesystembegin first\nsystemid 7\n", "a.zps");
    EXPECT_TRUE(manager.InProgress());
    manager.ParseZpsText("particlesystembegin second\nparticlelifespan 4\nparticlesystemend -\n", "b.zps");
    // Asserted rather than expected, because the checks below read template 0. The second text's
    // begin is refused, yet its lifespan of 4 and its end line go to the open definition, which
    // closes under the name first.
    ASSERT_EQ(manager.LoadedTemplates(), 1);
    EXPECT_EQ(manager.Template(0).name, "first");
    EXPECT_EQ(manager.Template(0).systemId, 7);
    EXPECT_EQ(manager.Template(0).lifespan, 4.0f);
    // The failed begin: its own message and the line's.
    EXPECT_EQ(log.CountOf(client::kLogParticleDefinition), 2u);
}

TEST(ParticleDefinitionStateTest, FailedLineIsLoggedTwice) {
    testsupport::LogCapture log;
    ParticleSystemManager manager;
    // The word heavy is not a number, so the line fails; the two messages are its own and the one
    // for the line, and the definition yields no template.
    manager.ParseZpsText(Definition("particlemass heavy\n"), "a.zps");
    EXPECT_EQ(log.CountOf(client::kLogParticleDefinition), 2u);
    EXPECT_EQ(manager.LoadedTemplates(), 0);
}

TEST(ParticleDefinitionStateTest, TheHundredAndTwentyNinthTemplateIsRefused) {
    testsupport::LogCapture log;
    ParticleSystemManager manager;
    std::string text;
    // Ids run from 0 up to kTemplateCount itself, one more than there is room for. As slots fill
    // in order, a template's index equals its id, which the check on slot 127 uses.
    for (int i = 0; i < ParticleSystemManager::kTemplateCount + 1; ++i) {
        text += Definition("systemid " + std::to_string(i) + "\n", "s" + std::to_string(i));
    }
    manager.ParseZpsText(text, "many.zps");
    EXPECT_EQ(manager.LoadedTemplates(), ParticleSystemManager::kTemplateCount);
    EXPECT_EQ(manager.Template(127).systemId, 127);
    // The refused begin accounts for both messages; the rest of that definition is skipped without
    // adding more, and nothing is left open at the end.
    EXPECT_EQ(log.CountOf(client::kLogParticleDefinition), 2u);
    EXPECT_FALSE(manager.InProgress());
}

TEST(ParticleDefinitionStateTest, ShippedFilesDefineEveryTemplateTheWorldAsksFor) {
    testsupport::LogCapture log;
    // The source tree's assets folder stands for the installation's Assets folder.
    ParticleSystemManager shipped(testsupport::SourceDir().string());
    // The ids are 1000 to 1021, 1031 to 1040 and 1075, 33 in all. The numbers between the ranges
    // are not asked for, so a missing one there would not fail this test.
    std::vector<std::int32_t> wanted;
    for (int id = 1000; id <= 1021; ++id) {
        wanted.push_back(id);
    }
    for (int id = 1031; id <= 1040; ++id) {
        wanted.push_back(id);
    }
    wanted.push_back(1075);
    // Needs no graphics device, and must come first, since the systems below are created from the
    // templates it loads. The log has to stay empty too: a definition that is dropped would leave
    // messages even if its id were not in the list.
    ASSERT_TRUE(shipped.LoadAllWithoutDevice());
    EXPECT_TRUE(log.Codes().empty());
    for (std::int32_t id : wanted) {
        std::int32_t instance = 0;
        EXPECT_TRUE(shipped.CreateSystem(id, instance, -1)) << id;
    }
}

}  // namespace
