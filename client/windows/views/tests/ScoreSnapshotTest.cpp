// The stored form of the score snapshots: the text, its reading back, the
// scrambled registry value and the time shown for a snapshot.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "client/windows/views/ScoreSnapshot.h"
#include "core/SettingsStore.h"
#include "core/TextScrambler.h"
#include "platform/base/RandomGenerator.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace {

using client::ScoreSnapshot;
using client::SnapshotOwner;
using client::SnapshotRead;

// Checks how a snapshot's eleven figures become text, a scrambled value and figures again. The
// plain tests format and parse text directly, while the ScoreSnapshotStore tests save and load
// through a settings store kept in a temporary folder. Put plants a chosen text without
// SaveSnapshot, so loading can be tried on texts that saving would not write. The owner below is
// shared: its three numbers and the kind form the value's name.
constexpr SnapshotOwner kOwner{1000001, 42, 7};
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Fills the fields in the order of the text, so Figures(1) gives t = 1 up to ir = 11 and two
// swapped fields would show. At either end of the range each field gets the base itself, because
// kMax + 1 would overflow.
ScoreSnapshot Figures(std::int32_t base) {
    ScoreSnapshot s;
    s.valid = true;
    std::int32_t* fields[] = {&s.t, &s.s, &s.r, &s.i, &s.o, &s.kg, &s.kr, &s.bg, &s.br, &s.ip, &s.ir};
    std::int32_t n = 0;
    for (std::int32_t* field : fields) {
        *field = base == kMin || base == kMax ? base : base + n++;
    }
    return s;
}

// Leaves valid out, since the parsing test compares figures without going through LoadSnapshot.
bool SameFigures(const ScoreSnapshot& a, const ScoreSnapshot& b) {
    return a.t == b.t && a.s == b.s && a.r == b.r && a.i == b.i && a.o == b.o && a.kg == b.kg &&
           a.kr == b.kr && a.bg == b.bg && a.br == b.br && a.ip == b.ip && a.ir == b.ir;
}

class ScoreSnapshotStore : public testing::Test {
protected:
    ScoreSnapshotStore() : store_(platform::Registry::InFolder(folder_.path())) {}

    // Writes a text scrambled as the window would have.
    void Put(std::int32_t kind, const std::string& text, std::uint8_t key) {
        std::array<char, 2 * 256 + 1> letters{};
        // A failed ASSERT leaves only this helper; the calling test runs on and then fails at its
        // load.
        ASSERT_TRUE(core::XorToLetters(text.c_str(), letters.data(), key, letters.size()));
        ASSERT_TRUE(store_.WriteString(client::SnapshotValueName(kind, kOwner), letters.data()));
    }

    // Must stay declared before store_, whose initialiser uses the folder's path.
    testsupport::TempDir folder_;
    core::SettingsStore store_;
};

TEST(ScoreSnapshotText, NamesAndFormsTheStoredText) {
    // The owner's third number comes first, padded to four digits, then the first, then the second
    // padded to seven.
    EXPECT_EQ(client::SnapshotValueName(2, kOwner), "LDELTA02_0007_1000001_0000042");
    ScoreSnapshot s = Figures(1);
    s.r = -1;
    // The tail is 17 and 3 written with nothing between them.
    EXPECT_EQ(client::FormatSnapshotText(s, 17, 3), "1t,2s,-1r,4i,5o,6kg,7kr,8bg,9br,10ip,11ir|173");
}

TEST(ScoreSnapshotText, ReadsBackWhatItWrote) {
    for (const std::int32_t base : {0, 1, -500, kMin, kMax}) {
        const ScoreSnapshot written = Figures(base);
        ScoreSnapshot read;
        // The tail follows the eleventh field without a comma, so it is no twelfth field and the
        // result stays Ok.
        EXPECT_EQ(client::ParseSnapshotText(client::FormatSnapshotText(written, 32767, 0), read),
                  SnapshotRead::Ok)
            << base;
        EXPECT_TRUE(SameFigures(read, written)) << base;
    }
}

TEST(ScoreSnapshotText, ReadsTheFirstElevenFieldsAndKeepsWhatIsMissing) {
    const struct {
        const char* text;
        SnapshotRead result;
        std::int32_t t, s, r, ir;
    } cases[] = {
        // A twelfth field is read past and marks the load partial.
        {"1t,2s,3r,4i,5o,6kg,7kr,8bg,9br,10ip,11ir|99,12x,13y", SnapshotRead::Partial, 1, 2, 3, 11},
        // Fields that are missing keep the values held before.
        {"5t,6s", SnapshotRead::Ok, 5, 6, -7, -7},
        // Letters and signs: the integer at a field's start; none gives 0.
        {"+8t,-9s,r,x3", SnapshotRead::Ok, 8, -9, 0, -7},
        // Beyond the 32-bit range: held at its ends.
        {"99999999999t,-99999999999s", SnapshotRead::Ok, kMax, kMin, -7, -7},
        {"", SnapshotRead::Ok, 0, -7, -7, -7},
    };
    for (const auto& c : cases) {
        ScoreSnapshot read;
        // Presetting -7 tells a field left alone from one read as 0: the empty text still has a
        // first field, so t becomes 0 and the others stay at -7.
        read.t = read.s = read.r = read.ir = -7;
        EXPECT_EQ(client::ParseSnapshotText(c.text, read), c.result) << c.text;
        EXPECT_EQ(read.t, c.t) << c.text;
        EXPECT_EQ(read.s, c.s) << c.text;
        EXPECT_EQ(read.r, c.r) << c.text;
        EXPECT_EQ(read.ir, c.ir) << c.text;
    }
    ScoreSnapshot untouched;
    EXPECT_EQ(client::ParseSnapshotText(std::string(256, '1'), untouched), SnapshotRead::Failed);
    // Had the 256 digits been parsed, t would be held at kMax; 0 shows that a refused text writes
    // nothing there.
    EXPECT_EQ(untouched.t, 0);
}

TEST_F(ScoreSnapshotStore, FiguresOfAnySizeAreStoredAndReadBack) {
    // The smallest figures make the longest text: well over 127 characters.
    for (const std::int32_t base : {3, kMin}) {
        const ScoreSnapshot written = Figures(base);
        ASSERT_TRUE(client::SaveSnapshot(store_, 3, kOwner, written)) << base;
        ScoreSnapshot read;
        EXPECT_TRUE(client::LoadSnapshot(store_, 3, kOwner, read)) << base;
        EXPECT_TRUE(read.valid);
        EXPECT_TRUE(SameFigures(read, written)) << base;
    }
    // Eleven figures of 11 characters, 17 suffix letters, 10 commas, the bar and a 10-digit tail
    // make 159.
    EXPECT_GT(client::FormatSnapshotText(Figures(kMin), 32767, 32767).size(), 127u);
}

TEST_F(ScoreSnapshotStore, TheStoredTextEndsWithTheSharedGeneratorsNextTwoNumbers) {
    platform::SeedRand(4242);
    platform::RandomGenerator expected(4242);
    // Drawn into named variables because C++ does not fix the order in which function arguments
    // are evaluated.
    const std::int32_t first = expected.Next();
    const std::int32_t second = expected.Next();
    ASSERT_TRUE(client::SaveSnapshot(store_, 2, kOwner, Figures(1)));
    std::array<char, 2 * 256 + 1> letters{};
    std::array<char, 256> text{};
    ASSERT_TRUE(store_.ReadStringBuf(client::SnapshotValueName(2, kOwner), letters.data(),
                                     static_cast<std::uint32_t>(letters.size())));
    ASSERT_TRUE(core::LettersFromXor(letters.data(), text.data(), 0x5B, text.size()));
    EXPECT_EQ(std::string(text.data()), client::FormatSnapshotText(Figures(1), first, second));
    // Equal only if saving drew exactly two numbers.
    EXPECT_EQ(platform::Rand(), expected.Next()) << "the window's draws come from the shared sequence";
    // The generator is shared by the whole process, so later tests get the default seed back.
    platform::SeedRand(platform::RandomGenerator::kDefaultSeed);
}

TEST_F(ScoreSnapshotStore, ATextOfTheFullLengthIsReadBack) {
    std::string text = "1t,2s,3r,4i,5o,6kg,7kr,8bg,9br,10ip,11ir|";
    // The sevens only lengthen the tail, so no field is added.
    text.resize(ScoreSnapshot::kTextLimit, '7');
    Put(2, text, 0x5B);
    ScoreSnapshot read;
    ASSERT_TRUE(client::LoadSnapshot(store_, 2, kOwner, read));
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.t, 1);
    EXPECT_EQ(read.ir, 11);
}

TEST_F(ScoreSnapshotStore, AMissingOrUnreadableValueLeavesTheSnapshotInvalid) {
    ScoreSnapshot read = Figures(1);
    EXPECT_FALSE(client::LoadSnapshot(store_, 1, kOwner, read));
    EXPECT_FALSE(read.valid);
    for (const char* bad : {"ABC", "AbZz", "Ab Cd"}) {
        ASSERT_TRUE(store_.WriteString(client::SnapshotValueName(1, kOwner), bad));
        // Set again each round, because the refused load before it left false.
        read.valid = true;
        EXPECT_FALSE(client::LoadSnapshot(store_, 1, kOwner, read)) << bad;
        EXPECT_FALSE(read.valid) << bad;
    }
    // Another player's snapshot is not this one's.
    ASSERT_TRUE(client::SaveSnapshot(store_, 1, {1000001, 43, 7}, Figures(1)));
    // The last bad text is still stored under kOwner; a successful load would mean that player
    // 43's save had landed on the same name.
    EXPECT_FALSE(client::LoadSnapshot(store_, 1, kOwner, read));
}

TEST(ScoreSnapshotTime, IsWrittenInTheClockLibrarysFormWhateverTheLocale) {
    // Fixes the zone before any conversion, so the expected texts do not depend on the machine.
    ASSERT_EQ(setenv("TZ", "UTC0", 1), 0);
    tzset();
    EXPECT_EQ(client::AscTime(0), "Thu Jan  1 00:00:00 1970\n");
    // 1798000000 is 20810 whole days and 16000 seconds, which is 04:26:40.
    EXPECT_EQ(client::AscTime(1798000000), "Wed Dec 23 04:26:40 2026\n");
}

}  // namespace
