/*
 * Feeds short configuration texts to MeshBlockReader and checks what it returns, logs and stores
 * in an AnimMeshConfig. The parameterised suite covers the block grammar: ReadBlock consumes lines
 * up to endmesh, and the test then reads one more line to see where it stopped. The separate tests
 * look at stored levels, defaults, single key lookups and lines longer than one piece. Kind
 * selects which commands a block accepts, and failed commands are logged under a different code
 * for each kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/display/AssetLineSource.h"
#include "client/scene/MeshBlockReader.h"
#include "client/scene/SceneLogCodes.h"
#include "tests/support/LogCapture.h"

namespace {

using client::AnimMeshConfig;
using client::AssetLineSource;
using client::MeshBlockReader;
using Kind = client::MeshBlockReader::Kind;
namespace log = client::scenelog;

// One row of the grammar suite. codes lists the expected log codes in order and is empty for a
// quiet read; ok is independent of it, since an unknown value can be logged while the block still
// succeeds.
struct BlockCase {
    // Becomes part of the test's name, so it must be unique and made of characters gtest accepts
    // there.
    const char* name;
    Kind kind;
    std::string text;
    bool ok;
    std::vector<std::uint32_t> codes;
    // The line read next after the block ("" when the file ended).
    std::string next;
};

class MeshBlockGrammar : public testing::TestWithParam<BlockCase> {};

TEST_P(MeshBlockGrammar, ReadsToTheBlockEndWithItsCodes) {
    const BlockCase& c = GetParam();
    // Has to exist before the read, so that it catches the codes logged during it.
    testsupport::LogCapture capture;
    // The extra line marks the place after the block. A reader that stopped early or ran past
    // endmesh would not leave it as the next line.
    AssetLineSource source = AssetLineSource::FromText(c.text + "after\n");
    AnimMeshConfig record;
    EXPECT_EQ(MeshBlockReader::ReadBlock(source, record, c.kind), c.ok);
    EXPECT_EQ(capture.TakeCodes(), c.codes);
    std::string next;
    ASSERT_TRUE(source.NextLine(next));
    // NextLine keeps the line's ending, so the comparison takes just the five letters.
    EXPECT_EQ(next.substr(0, 5), c.next);
}

// The smallest lod line used here that succeeds. It stands above the suite because the cases are
// built from it, and objects in one source file are initialised in order.
const std::string kLod0 = "lod level:0 min_dist:0 mesh:\"a.x\"\n";

// A bad line makes the result false but reading goes on, so the stream stays in step with the
// blocks. The end word with a trailing blank still ends the block, yet counts as a bad command,
// while a comment directly behind it is harmless. A tab separates command and arguments if the
// line has no blank: in "lod\tlevel:0 min_dist:0" the first blank comes after level:0, so the
// command is not recognised.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MeshBlockGrammar,
    testing::Values(
        BlockCase{"Plain", Kind::Static, kLod0 + "friendly name:\"Hut\"\nendmesh\n", true, {}, "after"},
        BlockCase{"CommentsAndBlanks",
                  Kind::Static,
                  "  // note\n\n\t" + kLod0 + "endmesh// done\n",
                  true,
                  {},
                  "after"},
        BlockCase{"CrlfLines",
                  Kind::Static,
                  "lod level:0 min_dist:0 mesh:\"a.x\"\r\nendmesh\r\n",
                  true,
                  {},
                  "after"},
        BlockCase{"EndWithTrailingBlankFailsButEnds",
                  Kind::Static,
                  kLod0 + "endmesh \n",
                  false,
                  {log::kStaticCommand},
                  "after"},
        BlockCase{"UpperCaseCommandUnknown",
                  Kind::Static,
                  "LOD level:0 min_dist:0 mesh:\"a.x\"\nendmesh\n",
                  false,
                  {log::kStaticCommand},
                  "after"},
        BlockCase{"FailedLineStillReadsToEnd",
                  Kind::Static,
                  "bogus\n" + kLod0 + "endmesh\n",
                  false,
                  {log::kStaticCommand},
                  "after"},
        BlockCase{
            "LodWithoutArguments", Kind::Static, "lod\nendmesh\n", false, {log::kStaticCommand}, "after"},
        BlockCase{"NegativeMinDistIsNoNumber",
                  Kind::Static,
                  "lod level:0 min_dist:-5 mesh:\"a.x\"\nendmesh\n",
                  false,
                  {log::kStaticCommand},
                  "after"},
        BlockCase{"LevelOutOfRange",
                  Kind::Static,
                  "lod level:4 min_dist:0 mesh:\"a.x\"\nendmesh\n",
                  false,
                  {log::kStaticCommand},
                  "after"},
        BlockCase{"TabSeparatesOnlyWithoutBlank",
                  Kind::Static,
                  "lod\tlevel:0 min_dist:0 mesh:\"a.x\"\nendmesh\n",
                  false,
                  {log::kStaticCommand},
                  "after"},
        BlockCase{"TabAloneSeparates", Kind::Static, "friendly\tname:\"x\"\nendmesh\n", true, {}, "after"},
        BlockCase{"UnknownValuesOnlyLog",
                  Kind::Static,
                  "lod level:0 min_dist:0 mesh:\"a.x\" billboard:\"up\" mat_set:\"glass\"\nendmesh\n",
                  true,
                  {log::kBillboardUnknown, log::kMatSetUnknown},
                  "after"},
        BlockCase{"AnimatedCommands",
                  Kind::Animated,
                  "anim mesh:\"f.x\"\nmaterial lod:0 subset:1 effect:\"e.fx\" t0:\"a.png\"\nendmesh\n",
                  true,
                  {},
                  "after"},
        BlockCase{"AnimatedMaterialNeedsEffect",
                  Kind::Animated,
                  "anim mesh:\"f.x\"\nmaterial lod:0 subset:1\nendmesh\n",
                  false,
                  {log::kAnimCommand},
                  "after"},
        BlockCase{"LodIsNoAnimatedCommand",
                  Kind::Animated,
                  kLod0 + "endmesh\n",
                  false,
                  {log::kAnimCommand},
                  "after"}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Reaching the end of the text counts as a normal end, and the lines read before it are kept.
TEST(MeshBlockReader, BlockWithoutEndmeshRunsToTheEndOfTheFile) {
    AssetLineSource source = AssetLineSource::FromText(kLod0);
    AnimMeshConfig record;
    EXPECT_TRUE(MeshBlockReader::ReadBlock(source, record, Kind::Static));
    EXPECT_TRUE(record.HasLevel(0));
}

// The first line gives its keys out of order and sets level 2; the second gives the bare minimum
// plus a billboard and shows the defaults. Level 1 is not mentioned and must stay absent.
TEST(MeshBlockReader, LodStoresEveryKeyInAnyOrderWithDefaults) {
    testsupport::LogCapture capture;
    AssetLineSource source = AssetLineSource::FromText(
        "lod mesh:\"b.x\" bump_scale:0.5 billboard:\"Z\" min_dist:12.5 level:2 mat_set:\"Land\" "
        "texpath:\"t\\\\\" bump_offset:.25\n"
        "lod level:0 min_dist:0 mesh:\"a.x\" billboard:\"ALL\"\nendmesh\n");
    AnimMeshConfig record;
    ASSERT_TRUE(MeshBlockReader::ReadBlock(source, record, Kind::Static));
    AnimMeshConfig::Level level;
    ASSERT_TRUE(record.GetLevel(2, level));
    EXPECT_EQ(level.mesh, "b.x");
    // A backslash does not escape in the file format, so both backslashes stay in the value and
    // the quote after them ends it.
    EXPECT_EQ(level.texpath, "t\\\\");
    EXPECT_FLOAT_EQ(level.minDist, 12.5f);
    // "Z" is stored as 1 and "ALL", checked below, as 2.
    EXPECT_EQ(level.billboard, 1);
    EXPECT_EQ(level.matSet, 1);
    // Written as .25, so a number may lack the digit before its point.
    EXPECT_FLOAT_EQ(level.bumpOffset, 0.25f);
    EXPECT_FLOAT_EQ(level.bumpScale, 0.5f);
    ASSERT_TRUE(record.GetLevel(0, level));
    EXPECT_EQ(level.texpath, MeshBlockReader::kStaticTexPath);
    EXPECT_EQ(level.billboard, 2);
    EXPECT_FLOAT_EQ(level.bumpScale, 0.04f);
    EXPECT_FALSE(record.GetLevel(1, level));
    EXPECT_TRUE(capture.TakeCodes().empty());
}

// An anim line has no level key and fills level 0. Its defaults differ from those of a lod line:
// another texture path, and a bump scale of 0 instead of 0.04.
TEST(MeshBlockReader, AnimSetsLevelZeroWithItsDefaultTexturePath) {
    AssetLineSource source =
        AssetLineSource::FromText("anim mesh:\"figure.x\"\nfriendly name:\"Walker\"\nendmesh\n");
    AnimMeshConfig record;
    ASSERT_TRUE(MeshBlockReader::ReadBlock(source, record, Kind::Animated));
    AnimMeshConfig::Level level;
    ASSERT_TRUE(record.GetLevel(0, level));
    EXPECT_EQ(level.mesh, "figure.x");
    EXPECT_EQ(level.texpath, MeshBlockReader::kAnimTexPath);
    EXPECT_FLOAT_EQ(level.bumpScale, 0.0f);
    EXPECT_EQ(record.friendly, "Walker");
}

TEST(MeshBlockReader, KeysAreFoundAsTheirFirstOccurrence) {
    // The texture path holds the word "level" before the real key.
    const std::string args = "texpath:\"level:x\\\" level:1 min_dist:3 mesh:\"a.x\"";
    // The search stops at "level:x" inside the path, finds no number there and does not go on to
    // the real level:1.
    EXPECT_FALSE(MeshBlockReader::WholeKey(args, "level").has_value());
    EXPECT_EQ(MeshBlockReader::QuotedKey(args, "texpath"), "level:x\\");
    // Blanks and tabs between the colon and the number are skipped.
    EXPECT_EQ(MeshBlockReader::WholeKey("level:\t 7", "level"), 7);
    EXPECT_FALSE(MeshBlockReader::WholeKey("level:x7", "level").has_value());
    // A value too large for a 32-bit integer gives nothing; it is neither clamped nor wrapped.
    EXPECT_FALSE(MeshBlockReader::WholeKey("level:99999999999", "level").has_value());
    EXPECT_FALSE(MeshBlockReader::NumberKey("min_dist:.", "min_dist").has_value());
    EXPECT_FALSE(MeshBlockReader::NumberKey("min_dist:1e99", "min_dist").has_value());
    // A quoted value needs its closing quote and, as the next check shows, a colon after the key.
    EXPECT_FALSE(MeshBlockReader::QuotedKey("mesh:\"open", "mesh").has_value());
    EXPECT_FALSE(MeshBlockReader::QuotedKey("mesh \"a.x\"", "mesh").has_value());
}

TEST(MeshBlockReader, LongLinesAreReadInPieces) {
    // The second piece of a long line is a line of its own.
    std::string first = "friendly name:\"x\"";
    // Pads the line with blanks to exactly one piece, so endmesh starts the second piece and ends
    // the block. Read as one line, it would be part of the friendly command and the block would
    // run on through "after".
    first.resize(MeshBlockReader::kPiece, ' ');
    AssetLineSource source = AssetLineSource::FromText(kLod0 + first + "endmesh\nafter\n");
    AnimMeshConfig record;
    testsupport::LogCapture capture;
    EXPECT_TRUE(MeshBlockReader::ReadBlock(source, record, Kind::Static));
    EXPECT_EQ(record.friendly, "x");
    std::string next;
    ASSERT_TRUE(source.NextLine(next));
    EXPECT_EQ(next, "after\n");
}

// Valid levels are 0 to 3; -1 and 4 are the nearest values outside. SetLevel accepts an empty
// texture path, but GetLevel then reports the level as absent.
TEST(AnimMeshConfig, LevelsOutsideTheRangeAreRefused) {
    AnimMeshConfig record;
    EXPECT_FALSE(record.SetLevel(-1, "a", "b", 0, 0, 0, 0, 0));
    EXPECT_FALSE(record.SetLevel(4, "a", "b", 0, 0, 0, 0, 0));
    EXPECT_TRUE(record.SetLevel(3, "a", "", 0, 0, 0, 0, 0));
    AnimMeshConfig::Level level;
    EXPECT_FALSE(record.GetLevel(3, level));  // no texture path: the level does not exist
    record.Reset();
    EXPECT_EQ(record.friendly, "!NOFRIENDLY!");
}

}  // namespace
