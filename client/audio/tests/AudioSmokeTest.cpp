// The real output: OpenAL Soft's null device and its loopback device, espeak-ng,
// and the sounds we ship.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "client/audio/AudioManager.h"
#include "client/audio/SpeechVoice.h"
#include "core/tests/AssetsFolder.h"
#include "platform/audio/OpenAlDevice.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

constexpr const char* kDefinitions = "Assets\\Audio\\client_am.maud";
constexpr const char* kSecondary = "Assets\\Audio\\client_am_secondary.maud";
constexpr const char* kIntroTune = "Assets\\Audio\\Extras\\introTune.wav";

// Both tests open a real output, so the members only set up the surroundings: a scratch folder,
// the installed assets and the captured log.
class AudioSmokeTest : public testing::Test {
protected:
    // OpenAL Soft reads this variable when it chooses its backend, so it must be set before a test
    // body opens a device. The final 1 replaces a value already in the environment.
    void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 1); }

    testsupport::TempDir folder_;
    // Built from folder_.path(), so folder_ has to stay declared above it.
    coretest::InstalledAssets assets_{folder_.path()};
    testsupport::LogCapture log_;
};

TEST_F(AudioSmokeTest, TheShippedDefinitionsLoadAndPlayOnTheNullDevice) {
    AudioManager manager(CreateAudioDevice());
    ASSERT_TRUE(manager.IsReady());
    EXPECT_TRUE(manager.LoadDefinitions(kDefinitions));
    EXPECT_TRUE(manager.LoadDefinitions(kSecondary));
    EXPECT_TRUE(log_.TakeCodes().empty());
    for (int id : {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 20, 21, 22, 23}) {
        EXPECT_TRUE(manager.IsSoundLoaded(id)) << id;
    }
    for (int first : {30, 80, 90, 100}) {
        // The 3D slots come in four runs with both ends included: 30 to 46, 80 to 84, 90 to 93 and
        // 100 to 110. A new run needs its first slot in the list above and its last slot here.
        const int last = first == 30 ? 46 : first == 80 ? 84 : first == 90 ? 93 : 110;
        for (int id = first; id <= last; ++id) {
            EXPECT_TRUE(manager.ThreeD()->IsSoundLoaded(id)) << id;
        }
    }

    EXPECT_TRUE(manager.playsfx(10, AudioManager::kDefaultValue, AudioManager::kDefaultValue));
    EXPECT_TRUE(manager.playtune(20, -1));
    EXPECT_TRUE(manager.stopsfx(20));
    manager.ThreeD()->SetListenerSquare(3, 4);
    EXPECT_TRUE(manager.PlayAs3D(30, 3, 4, {10, 0, 0}));
    const SoundHandle ambient = manager.ThreeD()->PlayEffect(101, true);
    // The ambient voice goes to the square that the listener and the sound from slot 30 already
    // share. Only the listener's square is heard, so both voices must hold a buffer after the
    // update, which gives the 2 below.
    manager.ThreeD()->GetVoice(ambient)->SetSource(3, 4, {0, 50, 0});
    manager.Update3DSound({0, 0, -1}, {0, 1, 0}, {0, 0, 0});
    EXPECT_EQ(manager.ThreeD()->BuffersInUse().size(), 2u);

    ASSERT_TRUE(manager.PlayStream(kIntroTune));
    EXPECT_TRUE(manager.Stream()->IsThreadRunning());
    // The refill thread runs in real time here, so the pause gives it a chance to work on the open
    // stream before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    manager.StopStream();
    EXPECT_FALSE(manager.Stream()->IsThreadRunning());
    EXPECT_TRUE(log_.TakeCodes().empty());
}

// 16-bit stereo samples as a WAVE file for a person to hear.
void WriteWave(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
               std::uint32_t rate) {
    // An ofstream creates the file but not its folders.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // header, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    // A stereo frame of 16-bit samples takes 4 bytes, so 22,050 frames a second make 88,200 bytes
    // a second.
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t s : samples) {
        // The cast keeps the bit pattern, so -2 becomes 0xFFFE and is written as FE FF.
        u16(static_cast<std::uint16_t>(s));
    }
}

// Treats both channels as one row of samples from `from` up to but not including `to`, which must
// not pass the end. An empty range gives 0 instead of a division by zero.
double Rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    double energy = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        energy += static_cast<double>(samples[i]) * samples[i];
    }
    return to > from ? std::sqrt(energy / static_cast<double>(to - from)) : 0.0;
}

TEST_F(AudioSmokeTest, TheTuneAndASpokenLineRenderThroughTheLoopbackDevice) {
    constexpr std::uint32_t kRate = 22050;
    // Integer division gives 1,102 frames, just under a twentieth of a second.
    constexpr std::size_t kChunkFrames = kRate / 20;
    auto loopback = platform::OpenAlDevice::OpenLoopback(kRate);
    ASSERT_NE(loopback, nullptr);
    // Taken before the move below, because the test still has to pull samples from the device once
    // the manager owns it.
    platform::OpenAlDevice* output = loopback.get();
    AudioManager manager(std::move(loopback), StreamingSoundBuffer::Threading::Manual);
    ASSERT_TRUE(manager.LoadDefinitions(kDefinitions));
    SpeechVoice voice;
    ASSERT_TRUE(voice.Create(manager.Device()));

    std::vector<std::int16_t> heard;
    // Playback advances only as samples are pulled, so seven seconds take 141 chunks and no real
    // waiting. Servicing after each chunk does the refill thread's work in Manual mode. A failed
    // ASSERT in here leaves the lambda, not the test.
    auto render = [&](double seconds, bool service) {
        std::vector<std::int16_t> chunk(2 * kChunkFrames);
        for (double t = 0.0; t < seconds; t += static_cast<double>(kChunkFrames) / kRate) {
            ASSERT_TRUE(output->RenderSamples(chunk));
            heard.insert(heard.end(), chunk.begin(), chunk.end());
            if (service) {
                ASSERT_TRUE(manager.Stream()->Service());
            }
        }
    };

    ASSERT_TRUE(manager.PlayStream(kIntroTune));
    render(7.0, true);  // more than the 5 seconds the first fill holds
    manager.StopStream();
    const std::size_t tuneEnd = heard.size();
    ASSERT_TRUE(voice.Speak(4, "Welcome to Orvandel. Squadron F-16 is ready for orders."));
    // Speech is made in the background. Without this wait the rendering could run ahead of the
    // line and record silence.
    voice.WaitUntilQueued();
    render(4.0, false);

    // Written before the levels are checked, so there is a file to listen to when one of them is
    // too low.
    WriteWave(testsupport::SourceDir() / "out" / "listen" / "tune_and_speech.wav", heard, kRate);
    EXPECT_GT(Rms(heard, 0, tuneEnd / 2), 500.0);
    EXPECT_GT(Rms(heard, tuneEnd / 2, tuneEnd), 500.0);  // refilled segments are not silence
    EXPECT_GT(Rms(heard, tuneEnd, heard.size()), 300.0);
    EXPECT_TRUE(log_.TakeCodes().empty());
}

}  // namespace
}  // namespace client
