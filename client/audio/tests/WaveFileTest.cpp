/*
 * Exercises WaveFile through byte strings built in memory and through small files in a temporary
 * folder. The parsing tests feed OpenMemory headers that are whole or damaged in one place and
 * check the result code. The others open a good wave and check what it then reports: counts from
 * Read, log codes from the 3D load, and durations and play offsets. Within a test the order of
 * calls matters, since reads move a position that Rewind resets, and Close ends all access.
 */
#include "client/audio/WaveFile.h"

#include <gtest/gtest.h>

#include "client/audio/AudioLogCodes.h"
#include "client/audio/tests/AudioTestSupport.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

using audiotest::Chunk;
using audiotest::FmtBody;
using audiotest::FormatFields;
using audiotest::Le16;
using audiotest::Le32;
using audiotest::Riff;
using audiotest::Wave;

// WAVE bytes contain zeros, so the length comes from the string's size and not from a terminator.
// The cast only changes char to the unsigned bytes that OpenMemory takes.
WaveResult OpenBytes(WaveFile& wave, const std::string& bytes) {
    return wave.OpenMemory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

struct RiffCase {
    const char* name;
    std::string bytes;
    WaveResult result;
};

TEST(WaveFileTest, ChecksEveryChunkAgainstItsParentAndTheFile) {
    const std::string fmt = Chunk("fmt ", FmtBody({}));
    const std::string data = Chunk("data", "abcd");
    // Offset 4 is the low byte of the little-endian RIFF size. Adding one makes the header promise
    // one byte more than the string holds.
    std::string riffTooLong = Riff(fmt + data);
    riffTooLong[4] = static_cast<char>(riffTooLong[4] + 1);
    // Each failing case spoils one thing and keeps the rest valid. The case without channels sets
    // a block size of 1, so the channel count is what gets refused. In "less than one block",
    // 16-bit stereo needs 4 bytes a block and only 3 are there.
    const RiffCase cases[] = {
        {"plain", Riff(fmt + data), kWaveOk},
        {"not RIFF", "RIFX" + Riff(fmt + data).substr(4), kWaveFail},
        {"not WAVE", Riff(fmt + data).replace(8, 4, "AVI "), kWaveFail},
        {"RIFF longer than the file", riffTooLong, kWaveFail},
        {"fmt of 14 bytes", Riff(Chunk("fmt ", FmtBody({}).substr(0, 14)) + data), kWaveFail},
        {"fmt larger than the RIFF",
         Riff(Chunk("fmt ", FmtBody({})).substr(0, 8) + FmtBody({}).substr(0, 10)), kWaveFail},
        {"data larger than the RIFF", Riff(fmt + "data" + Le32(100) + "abcd"), kWaveFail},
        {"no data chunk", Riff(fmt), kWaveFail},
        {"no fmt chunk", Riff(data), kWaveFail},
        {"odd chunk and its pad byte skipped", Riff(Chunk("LIST", "odd") + fmt + data), kWaveOk},
        {"no channels", Riff(Chunk("fmt ", FmtBody({.channels = 0, .block = 1})) + data), kWaveFail},
        {"no sample rate", Riff(Chunk("fmt ", FmtBody({.rate = 0})) + data), kWaveFail},
        {"no block size", Riff(Chunk("fmt ", FmtBody({.bits = 4, .block = 0})) + data), kWaveFail},
        {"no samples", Riff(fmt + Chunk("data", "")), kWaveFail},
        {"less than one block", Wave({.channels = 2, .bits = 16}, "abc"), kWaveFail},
        {"empty", "", kWaveFail},
        {"header only", "RIFF", kWaveFail},
    };
    // A new WaveFile for each case keeps one result from affecting the next, and the name tells
    // which case failed.
    for (const RiffCase& c : cases) {
        WaveFile wave;
        EXPECT_EQ(OpenBytes(wave, c.bytes), c.result) << c.name;
    }
}

TEST(WaveFileTest, NonPcmFormatsKeepTheirExtraBytesAndNeedThemWhole) {
    // A non-PCM format body goes on with a 16-bit count and then that many extra bytes, here 4 and
    // "wxyz". The data is one full block of 256 bytes, so only the format part is under test.
    const std::string extended = FmtBody({.tag = 2, .bits = 4, .block = 256}) + Le16(4) + "wxyz";
    WaveFile wave;
    ASSERT_EQ(OpenBytes(wave, Riff(Chunk("fmt ", extended) + Chunk("data", std::string(256, 'a')))), kWaveOk);
    EXPECT_EQ(wave.Format().formatTag, 2);
    EXPECT_EQ(std::string(wave.Format().extra.begin(), wave.Format().extra.end()), "wxyz");
    EXPECT_FALSE(wave.Format().IsPlayablePcm());

    // The count says 6 but only 4 bytes follow inside the chunk, so the open must fail and not
    // take the missing two from the data chunk.
    const std::string shortExtra = FmtBody({.tag = 2, .bits = 4, .block = 256}) + Le16(6) + "wxyz";
    EXPECT_EQ(OpenBytes(wave, Riff(Chunk("fmt ", shortExtra) + Chunk("data", std::string(256, 'a')))),
              kWaveFail);
    // A tag other than PCM with no count at all is refused as well.
    const std::string noCount = FmtBody({.tag = 3, .bits = 32});
    EXPECT_EQ(OpenBytes(wave, Riff(Chunk("fmt ", noCount) + Chunk("data", std::string(8, 'a')))), kWaveFail);
}

TEST(WaveFileTest, ReadsStopAtTheDataChunkAndRewindStartsOver) {
    WaveFile wave;
    // "hello" has an odd length, so a pad byte stands between it and the junk chunk. Neither may
    // show up in the size or in the reads.
    ASSERT_EQ(
        OpenBytes(wave, Riff(Chunk("fmt ", FmtBody({})) + Chunk("data", "hello") + Chunk("junk", "zz"))),
        kWaveOk);
    EXPECT_EQ(wave.DataSize(), 5u);
    std::uint8_t buffer[16] = {};
    std::uint32_t got = 0;
    EXPECT_EQ(wave.Read(buffer, 3, &got), kWaveOk);
    EXPECT_EQ(got, 3u);
    // Two of the five bytes are left, so a request for 16 gives 2 and still succeeds.
    EXPECT_EQ(wave.Read(buffer + 3, 16, &got), kWaveOk);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "hello");
    // The end of the data is no error: the result stays kWaveOk and a count of 0 marks it.
    EXPECT_EQ(wave.Read(buffer, 16, &got), kWaveOk);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(wave.Rewind(), kWaveOk);
    EXPECT_EQ(wave.Read(buffer, 16, &got), kWaveOk);
    EXPECT_EQ(got, 5u);
    // A null buffer is refused while the wave is open; after Close the answer is kWaveNotOpen
    // instead.
    EXPECT_EQ(wave.Read(nullptr, 1, &got), kWaveInvalidArg);
    wave.Close();
    EXPECT_EQ(wave.Read(buffer, 1, &got), kWaveNotOpen);
    EXPECT_EQ(wave.Rewind(), kWaveNotOpen);
}

TEST(WaveFileTest, ThreeDeeLoadsTheWholeDataAndWarnsAboutStereo) {
    testsupport::TempDir folder;
    testsupport::WriteFile(folder / "mono.wav", Wave({}, "12345678"));
    testsupport::WriteFile(folder / "stereo.wav", Wave({.channels = 2, .bits = 16}, std::string(16, 'x')));
    // The capture has to exist before the first open, so that the codes of each load can be
    // checked.
    testsupport::LogCapture log;

    WaveFile mono;
    mono.OpenForThreeDee((folder / "MONO.WAV").string());  // names resolve without regard to case
    ASSERT_TRUE(mono.IsLoaded());
    EXPECT_EQ(std::string(mono.Data().begin(), mono.Data().end()), "12345678");
    EXPECT_TRUE(log.TakeCodes().empty());

    // Stereo is only warned about: the sound still loads, and exactly one code is logged.
    WaveFile stereo;
    stereo.OpenForThreeDee((folder / "stereo.wav").string());
    EXPECT_TRUE(stereo.IsLoaded());
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{kAudioEntryNotLoaded});

    // OpenForThreeDee shows failure through IsLoaded, OpenForStream through an empty optional. The
    // last call shows that an object whose opens failed can still open a good file.
    WaveFile missing;
    missing.OpenForThreeDee((folder / "missing.wav").string());
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.OpenForStream((folder / "missing.wav").string()).has_value());
    EXPECT_TRUE(missing.OpenForStream((folder / "mono.wav").string()).has_value());
}

TEST(WaveFileTest, DurationAndPlayOffsetCountWholeSamples) {
    WaveFile wave;
    // 16-bit stereo at 8,000 Hz: 4 bytes a frame, 2,001 frames.
    ASSERT_EQ(OpenBytes(wave, Wave({.channels = 2, .bits = 16}, std::string(8004, '\0'))), kWaveOk);
    // 8,004 bytes at 4 a frame make 2,001 frames, or 0.250125 seconds.
    EXPECT_DOUBLE_EQ(wave.DurationSeconds(), 2001.0 / 8000.0);
    EXPECT_EQ(wave.PlayOffset(0.0), 0);
    EXPECT_EQ(wave.PlayOffset(0.1), 800);
    // 0.12499 * 8000 is 999.92, which is cut down to frame 999 and not rounded up.
    EXPECT_EQ(wave.PlayOffset(0.12499), 999);
    EXPECT_EQ(wave.PlayOffset(10.0), 2000);  // never past the last frame
    EXPECT_EQ(wave.PlayOffset(-1.0), 0);
}

}  // namespace
}  // namespace client
