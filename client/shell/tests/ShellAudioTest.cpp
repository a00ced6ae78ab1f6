/*
 * Checks the managed audio object over a recording device, so a test can count the plays that
 * would have reached a sound card. The fixture writes one wave and a small definition file, hands
 * the device to a manager and the manager to the audio object, loads the file and empties the call
 * record. The tests then work through the audio object and look at the device or the manager for
 * the effect. The last test uses a manager with no device, where starting anything must fail
 * without a crash.
 */
#include "client/shell/ShellAudio.h"

#include <gtest/gtest.h>

#include "client/audio/AudioManager.h"
#include "client/audio/tests/AudioTestSupport.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "tests/support/TempDir.h"

namespace {

// The shell's switches decide what reaches the sound card, and positional
// voices live through their handles.
class ShellAudioTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteFile(folder_ / "a.wav", audiotest::Wave({}, audiotest::Ramp(800)));
        auto device = std::make_unique<platform::RecordingAudioDevice>();
        // Ownership moves on in the next steps, so the raw pointers are kept first. They stay
        // valid only while audio_ lives.
        device_ = device.get();
        auto manager = std::make_unique<client::AudioManager>(
            std::move(device), client::StreamingSoundBuffer::Threading::Manual);
        manager_ = manager.get();
        audio_ = client::MakeManagedAudio(std::move(manager));
        const std::string wave = (folder_ / "a.wav").string();
        // Slots 12 and 20 are plain performances and slot 90 is positional. Slot 90 names its wave
        // by full path, while the others give the bare file name.
        testsupport::WriteFile(folder_ / "test.maud",
                               "performance 12 performancepath:\"" + folder_.str() +
                                   "\" sound:\"a.wav\"\nperformance 20 sound:\"a.wav\"\n"
                                   "threedee 90 sound:\"" +
                                   wave + "\"\n");
        ASSERT_TRUE(audio_->LoadDefinitions((folder_ / "test.maud").string()));
        device_->TakeCalls();
    }

    std::size_t Plays() const { return device_->CallsStartingWith("Play ").size(); }

    testsupport::TempDir folder_;
    platform::RecordingAudioDevice* device_ = nullptr;
    client::AudioManager* manager_ = nullptr;
    std::unique_ptr<client::AudioSeam> audio_;
};

TEST_F(ShellAudioTest, SwitchedOffKindsAnswerButPlayNothing) {
    audio_->soundEffectsEnabled = false;
    audio_->musicEnabled = false;
    EXPECT_TRUE(audio_->PlaySfx(12, client::AudioSeam::kDefaultLevel, client::AudioSeam::kDefaultLevel));
    // Both switches are off, so neither call may add a "Play " line.
    audio_->PlayTune(20, -1);
    EXPECT_EQ(Plays(), 0u);

    audio_->soundEffectsEnabled = true;
    audio_->musicEnabled = true;
    EXPECT_TRUE(audio_->PlaySfx(12, client::AudioSeam::kDefaultLevel, client::AudioSeam::kDefaultLevel));
    EXPECT_TRUE(audio_->PlayTune(20, -1));
    EXPECT_EQ(Plays(), 2u);
    EXPECT_TRUE(audio_->StopSound(20));
}

TEST_F(ShellAudioTest, PositionalVoicesLiveUntilStopped) {
    ASSERT_TRUE(audio_->ThreeDReady());
    EXPECT_TRUE(audio_->IsThreeDSoundLoaded(90));
    EXPECT_FALSE(audio_->IsThreeDSoundLoaded(91));
    EXPECT_FALSE(audio_->IsThreeDSoundLoaded(12));  // a 2D slot is no 3D sound
    EXPECT_EQ(audio_->PlayEffect(91, true), client::NullSoundHandle());

    const std::uint32_t voice = audio_->PlayEffect(90, true);
    ASSERT_NE(voice, client::NullSoundHandle());
    // The square, position and distances reach the manager's voice under the same handle, which is
    // how the checks below find it.
    audio_->UpdateVoice(voice, 2, 3, 1.0f, 2.0f, 3.0f, 50.0f, 500.0f);
    const client::ThreeDSoundVoice* state = manager_->ThreeD()->GetVoice(voice);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->squareX, 2);
    EXPECT_EQ(state->squareY, 3);
    EXPECT_FLOAT_EQ(state->maxDistance, 500.0f);
    EXPECT_TRUE(audio_->VoiceAlive(voice));
    audio_->StopVoice(voice);
    EXPECT_FALSE(audio_->VoiceAlive(voice));
}

TEST(ShellAudioWithoutCard, EveryCallFailsQuietly) {
    auto audio = client::MakeManagedAudio(std::make_unique<client::AudioManager>(nullptr));
    EXPECT_FALSE(audio->ThreeDReady());
    EXPECT_FALSE(audio->PlayTune(20, -1));
    EXPECT_FALSE(audio->PlayStream("missing.wav"));
    EXPECT_EQ(audio->PlayEffect(90, true), client::NullSoundHandle());
    audio->StopStream();
    auto speech = client::MakeManagedSpeech(nullptr);
    EXPECT_FALSE(speech->Create());
}

}  // namespace
