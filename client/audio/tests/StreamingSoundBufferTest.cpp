/*
 * Checks that a wave file is streamed through a ring of sixteen short segments, against a device
 * that records what it is given. In Manual mode a test plays a file, marks segments as processed
 * in place of real playback, and calls Service to have them refilled; the bytes in the source's
 * queue then show what was read and in which order. The last test leaves the refills to the
 * stream's own thread and checks that it is gone before the source is deleted. The other cases
 * cover looping, the silence after a file's end, a source that ran dry, and failures.
 */
#include "client/audio/StreamingSoundBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "client/audio/AudioLogCodes.h"
#include "client/audio/tests/AudioTestSupport.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

using platform::RecordingAudioDevice;
using platform::SourceState;

// 8,000 Hz 8-bit mono: a segment is 5/16 second, 2,500 bytes; the buffer 40,000.
constexpr std::uint32_t kSegment = 2500;

// The device is a member and the streams are locals of the tests, so each stream is destroyed
// before the device it points to.
class StreamingSoundBufferTest : public testing::Test {
protected:
    std::string WriteWave(const std::string& name, const std::string& samples,
                          const audiotest::FormatFields& format = {}) {
        const auto path = folder_ / name;
        testsupport::WriteFile(path, audiotest::Wave(format, samples));
        return path.string();
    }
    std::string Contents(platform::AudioId buffer) const {
        auto data = device_.GetBuffer(buffer)->data;
        return std::string(data.begin(), data.end());
    }
    // What the source's queue holds, head first.
    std::string QueueContents(StreamingSoundBuffer& stream) const {
        // Joins the queued buffers in playing order, so a test can compare them with one stretch
        // of the file. The source must exist, because the lookup is used unchecked.
        std::string all;
        const auto source = device_.GetSource(stream.Source());
        for (platform::AudioId id : source->queue) {
            all += Contents(id);
        }
        return all;
    }

    testsupport::TempDir folder_;
    testsupport::LogCapture log_;
    RecordingAudioDevice device_;
};

TEST_F(StreamingSoundBufferTest, FillsSixteenSegmentsFromTheStartAndPlays) {
    // The ramp repeats every 256 bytes, and 2,500 bytes leave 196 over. Segment 0 therefore starts
    // with 1 and segment 1 with 197, so a swapped or repeated segment shows up in the comparison.
    const std::string samples = audiotest::Ramp(100000);
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(stream.Play(WriteWave("long.wav", samples), true));
    EXPECT_EQ(stream.SegmentSize(), kSegment);
    auto source = device_.GetSource(stream.Source());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->state, SourceState::Playing);
    ASSERT_EQ(source->queue.size(), 16u);
    EXPECT_EQ(QueueContents(stream), samples.substr(0, 16 * kSegment));
}

TEST_F(StreamingSoundBufferTest, RefillsEachPlayedSegmentWithWhatFollows) {
    const std::string samples = audiotest::Ramp(100000);
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(stream.Play(WriteWave("long.wav", samples), false));
    device_.MarkProcessed(stream.Source(), 3);
    ASSERT_TRUE(stream.Service());
    // Three segments left the head and three joined the tail, so the queue now holds bytes 7,500
    // to 47,500 of the samples.
    EXPECT_EQ(QueueContents(stream), samples.substr(3 * kSegment, 16 * kSegment));
    EXPECT_EQ(stream.BytesPlayed(), 3u * kSegment);
    EXPECT_FALSE(stream.HasEnded());
}

TEST_F(StreamingSoundBufferTest, ALoopingFileShorterThanASegmentFillsEverySegment) {
    const std::string samples = "abcdefg";
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(stream.Play(WriteWave("short.wav", samples), true));
    device_.MarkProcessed(stream.Source(), 1);
    ASSERT_TRUE(stream.Service());
    const std::string all = QueueContents(stream);
    ASSERT_EQ(all.size(), 16u * kSegment);
    // The file repeats without a gap, across segment ends too.
    for (std::size_t i = 0; i < all.size(); i += 997) {
        // One segment has been played, so the queue starts at byte 2,500 of the endless
        // repetition. As 2,500 leaves 1 when divided by 7, the first byte must be 'b'. The step of
        // 997 leaves 3, so the checks pass through all seven letters.
        ASSERT_EQ(all[i], samples[(i + kSegment) % samples.size()]) << i;
    }
    EXPECT_FALSE(stream.HasEnded());
}

TEST_F(StreamingSoundBufferTest, AOneShotFileEndsInSilenceAndStopsOnceItHasPlayed) {
    // 16-bit silence is 0; 8-bit silence 0x80.
    const std::string samples = audiotest::Ramp(6000);  // 2.4 segments
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(stream.Play(WriteWave("once.wav", samples), false));
    const std::string first = QueueContents(stream);
    EXPECT_EQ(first.substr(0, 6000), samples);
    // The first fill already reaches past the file's end: 6,000 bytes of samples, then 34,000 of
    // silence.
    EXPECT_EQ(first.substr(6000), std::string(16 * kSegment - 6000, '\x80'));

    device_.MarkProcessed(stream.Source(), 2);
    ASSERT_TRUE(stream.Service());
    // Ended means the file has no more to give, finished means its samples have also been played.
    // Here 5,000 of 6,000 bytes are through, so the source has to keep playing.
    EXPECT_TRUE(stream.HasEnded());
    EXPECT_FALSE(stream.HasFinished());
    EXPECT_EQ(device_.GetSource(stream.Source())->state, SourceState::Playing);
    // The two refilled segments are the last 5,000 bytes of the queue and hold nothing but
    // silence.
    EXPECT_EQ(QueueContents(stream).substr(16 * kSegment - 2 * kSegment), std::string(2 * kSegment, '\x80'));

    device_.MarkProcessed(stream.Source(), 1);  // 7,500 bytes played: the whole file
    ASSERT_TRUE(stream.Service());
    EXPECT_TRUE(stream.HasFinished());
    EXPECT_EQ(device_.GetSource(stream.Source())->state, SourceState::Stopped);
    const auto plays = device_.CallsStartingWith("Play ").size();
    ASSERT_TRUE(stream.Service());  // a finished stream is not restarted
    EXPECT_EQ(device_.CallsStartingWith("Play ").size(), plays);
}

TEST_F(StreamingSoundBufferTest, ALoopingFileThatYieldsNothingGivesSilenceInsteadOfReadingForEver) {
    // Larger than the file's read buffer, so what the file holds is read again after the cut.
    const std::string path = WriteWave("vanishing.wav", audiotest::Ramp(10000));
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(stream.Play(path, true));
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk and 8 for the data
    // header. The first fill read the 10,000 bytes exactly four times, so the next refill has to
    // go back to the start and finds no sample there. A loop that kept rewinding until the segment
    // was full would never return.
    std::filesystem::resize_file(path, 44);  // the samples are gone from under the open file
    device_.MarkProcessed(stream.Source(), 1);
    ASSERT_TRUE(stream.Service());
    const std::string all = QueueContents(stream);
    // Looks only at the refilled segment at the tail. The older fifteen hold ramp bytes, some of
    // which are 0x80 as well.
    EXPECT_EQ(std::count(all.begin() + 15 * kSegment, all.end(), '\x80'), kSegment);
}

TEST_F(StreamingSoundBufferTest, SilenceOfSixteenBitSamplesIsZero) {
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(stream.Play(WriteWave("once16.wav", std::string(400, '\x11'), {.bits = 16}), false));
    const std::string all = QueueContents(stream);
    // 16-bit samples are signed and rest at 0, while 8-bit ones are unsigned and rest at 0x80.
    // Filling with the 8-bit value here would put a constant offset on the output.
    EXPECT_EQ(all.substr(400, 100), std::string(100, '\0'));
}

TEST_F(StreamingSoundBufferTest, ASourceThatRanDryIsStartedAgain) {
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(stream.Play(WriteWave("long.wav", audiotest::Ramp(100000)), true));
    device_.MarkProcessed(stream.Source(), 16);  // every segment played before the refill came
    EXPECT_EQ(device_.GetSource(stream.Source())->state, SourceState::Stopped);
    // Empties the record, so that the Play made by the first start is not counted below.
    device_.TakeCalls();
    ASSERT_TRUE(stream.Service());
    EXPECT_EQ(device_.GetSource(stream.Source())->state, SourceState::Playing);
    // A single Play after the refill, not one for each of the sixteen segments.
    EXPECT_EQ(device_.CallsStartingWith("Play ").size(), 1u);
    EXPECT_EQ(device_.GetSource(stream.Source())->queue.size(), 16u);
}

TEST_F(StreamingSoundBufferTest, RefusesWhatItCannotPlay) {
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    EXPECT_FALSE(stream.Play("", true));
    EXPECT_FALSE(stream.Play((folder_ / "missing.wav").string(), true));
    // Tag 3 is floating point in a WAVE header, which the stream does not take. These three
    // refusals leave no log code; the name that is too long does.
    EXPECT_FALSE(stream.Play(WriteWave("float.wav", std::string(64, 'a'), {.tag = 3, .bits = 32}), true));
    EXPECT_TRUE(log_.TakeCodes().empty());

    EXPECT_FALSE(stream.Play(std::string(260, 'a'), true));
    EXPECT_EQ(log_.TakeCodes(), std::vector<std::uint32_t>{kAudioStreamNameTooLong});

    StreamingSoundBuffer silent(nullptr, StreamingSoundBuffer::Threading::Manual);
    EXPECT_FALSE(silent.Play(WriteWave("ok.wav", "abc"), true));

    // The name, file and format are good this time, so the failure comes after a source has been
    // made and the stream has to clean up after itself.
    device_.FailCall("BufferData", 1);
    EXPECT_FALSE(stream.Play(WriteWave("ok.wav", "abc"), true));
    EXPECT_EQ(device_.LiveSources(), 0u);  // nothing left behind
    EXPECT_EQ(device_.LiveBuffers(), 0u);
}

TEST_F(StreamingSoundBufferTest, AFailedRefillEndsTheStep) {
    StreamingSoundBuffer stream(&device_, StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(stream.Play(WriteWave("long.wav", audiotest::Ramp(100000)), true));
    device_.MarkProcessed(stream.Source(), 1);
    // The played segment can be refilled but not put back on the queue, and Service has to report
    // that to its caller.
    device_.FailCall("QueueBuffers");
    EXPECT_FALSE(stream.Service());
}

TEST_F(StreamingSoundBufferTest, TheThreadRefillsAndIsJoinedBeforeTheSourceGoes) {
    // Without a Threading argument the stream runs its own refill thread.
    StreamingSoundBuffer stream(&device_);
    ASSERT_TRUE(stream.Play(WriteWave("long.wav", audiotest::Ramp(100000)), true));
    EXPECT_TRUE(stream.IsThreadRunning());
    // Remembered now, because the record of calls is searched for this id after the source has
    // been released.
    const platform::AudioId source = stream.Source();
    device_.MarkProcessed(source, 4);
    // Polls for up to about two seconds, as the moment of the thread's next refill is not fixed.
    for (int i = 0; i < 200 && stream.BytesPlayed() < 4 * kSegment; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(stream.BytesPlayed(), 4u * kSegment);

    stream.StopAndRelease();
    EXPECT_FALSE(stream.IsThreadRunning());
    EXPECT_EQ(device_.LiveSources(), 0u);
    EXPECT_EQ(device_.LiveBuffers(), 0u);
    // The source's deletion is the last word: no refill came after it.
    const auto calls = device_.Calls();
    // Starts at the size of the list, which means not found, so the ASSERT below fails if the
    // source was never deleted.
    std::size_t deleted = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == "DeleteSource " + std::to_string(source)) {
            deleted = i;
        }
    }
    ASSERT_LT(deleted, calls.size());
    for (std::size_t i = deleted; i < calls.size(); ++i) {
        // rfind with position 0 returns 0 only when the text starts with "QueueBuffers".
        EXPECT_NE(calls[i].rfind("QueueBuffers", 0), 0u) << calls[i];
    }
    EXPECT_TRUE(log_.TakeCodes().empty());

    // A released stream can be played again, and Close ends the thread just as StopAndRelease
    // does.
    ASSERT_TRUE(stream.Play(WriteWave("again.wav", audiotest::Ramp(100000)), false));
    EXPECT_TRUE(stream.IsThreadRunning());
    stream.Close();
    EXPECT_FALSE(stream.IsThreadRunning());
}

}  // namespace
}  // namespace client
