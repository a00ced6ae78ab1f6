/*
 * Checks which of many placed voices get one of a few hardware sources. PlayEffect only makes a
 * voice and returns its handle; a test then sets the voice's square, position and distances, and
 * Update does the rest: it ends voices whose time is up, ranks the others by audibility, gives
 * buffers to the best and stops the sources that lost theirs. Tests therefore change voices or the
 * listener first, call Update, and then compare the manager's buffers with what the recording
 * device was told. Time moves only when a test steps the clock.
 */
#include "client/audio/ThreeDSoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "client/audio/AudioLogCodes.h"
#include "client/audio/tests/AudioTestSupport.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

using platform::D3DXVECTOR3;
using platform::RecordingAudioDevice;
using platform::SourceState;

// Waves of one second at 8,000 Hz, 8-bit mono.
constexpr int kWaveA = 30;
constexpr int kWaveB = 31;
constexpr int kWaveC = 32;
// Loads like the other waves, but its two channels cannot be placed in space. The last test relies
// on that.
constexpr int kStereo = 33;

class ThreeDSoundManagerTest : public testing::Test {
protected:
    void SetUp() override { Make(8); }

    // Builds a manager that may use `limit` hardware sources at once, loads the four waves and
    // puts the listener at the origin of square (1, 1).
    void Make(int limit) {
        manager_ = std::make_unique<ThreeDSoundManager>(device_, ThreeDSoundManager::kSlotCount, limit);
        for (int slot : {kWaveA, kWaveB, kWaveC}) {
            const auto path = folder_ / ("wave" + std::to_string(slot) + ".wav");
            testsupport::WriteFile(path, audiotest::Wave({}, audiotest::Ramp(8000)));
            ASSERT_TRUE(manager_->LoadSound(slot, path.string()));
        }
        const auto stereo = folder_ / "stereo.wav";
        testsupport::WriteFile(stereo, audiotest::Wave({.channels = 2}, audiotest::Ramp(800)));
        ASSERT_TRUE(manager_->LoadSound(kStereo, stereo.string()));
        manager_->SetListenerSquare(1, 1);
        // The first vector is up and the second is the direction looked in, so this listener looks
        // along y with its head towards negative z.
        manager_->SetListener({0, 0, -1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0});
        // Drops what loading may have logged, so tests see only the codes of their own steps.
        log_.Clear();
    }

    // A voice in square (1, 1) at distance d along x.
    SoundHandle Voice(int slot, float d, bool looping = true, float minimum = 100.0f) {
        const SoundHandle handle = manager_->PlayEffect(slot, looping);
        // The pointer is looked up from the handle each time and not kept, because a voice can end
        // in an Update.
        ThreeDSoundVoice* voice = manager_->GetVoice(handle);
        EXPECT_NE(voice, nullptr);
        if (voice != nullptr) {
            voice->SetSource(1, 1, {d, 0, 0});
            voice->minDistance = minimum;
        }
        return handle;
    }

    // Wants three things to agree: the handle still resolves, the manager calls the voice audible,
    // and a buffer that carries this handle is playing on the device. The flag alone would not
    // show that the device was told.
    bool IsHeard(SoundHandle handle) {
        ThreeDSoundVoice* voice = manager_->GetVoice(handle);
        if (voice == nullptr || !voice->audible) {
            return false;
        }
        for (const ThreeDSoundBuffer* buffer : manager_->BuffersInUse()) {
            if (buffer->handle == handle) {
                return device_.GetSource(buffer->source)->state == SourceState::Playing;
            }
        }
        return false;
    }

    // Searches only buffers in use, so it gives 0 for a voice that is not being heard. A test that
    // needs the id later has to ask before the voice loses its buffer.
    platform::AudioId SourceOf(SoundHandle handle) {
        for (const ThreeDSoundBuffer* buffer : manager_->BuffersInUse()) {
            if (buffer->handle == handle) {
                return buffer->source;
            }
        }
        return 0;
    }

    audiotest::SteppedTime time_;
    testsupport::TempDir folder_;
    testsupport::LogCapture log_;
    RecordingAudioDevice device_;
    // Declared last, so the manager is destroyed before the device and the stepped clock.
    std::unique_ptr<ThreeDSoundManager> manager_;
};

TEST_F(ThreeDSoundManagerTest, HandlesCarryTheIndexAndTheEntrysGeneration) {
    const SoundHandle first = manager_->PlayEffect(kWaveA, true);
    const SoundHandle second = manager_->PlayEffect(kWaveA, true);
    EXPECT_EQ(first, 0x00010000u);
    // The upper 16 bits are the generation and the lower 16 the index. The generation counts on
    // across entries: the second voice gets 2 although its entry is fresh, and the voice that
    // takes over index 0 gets 3.
    EXPECT_EQ(second, 0x00020001u);
    manager_->StopVoice(first);
    EXPECT_EQ(manager_->GetVoice(first), nullptr);
    const SoundHandle reused = manager_->PlayEffect(kWaveB, true);
    EXPECT_EQ(reused, 0x00030000u);  // the freed index, a new generation
    EXPECT_EQ(manager_->GetVoice(first), nullptr);
    EXPECT_NE(manager_->GetVoice(reused), nullptr);
    EXPECT_EQ(manager_->GetVoice(NullSoundHandle()), nullptr);
    EXPECT_EQ(manager_->GetVoice(0x00020005u), nullptr);  // index never used
    manager_->StopVoice(first);                           // stale: nothing happens
    EXPECT_EQ(manager_->ActiveVoiceCount(), 2u);
}

TEST_F(ThreeDSoundManagerTest, GenerationsWrapToOneAndOnlyAMatchingGenerationResolves) {
    SoundHandle handle = 0;
    // Each voice is stopped at once, so index 0 is used every time and only the generation grows,
    // up to 0xFFFF.
    for (std::uint32_t i = 0; i < ThreeDSoundManager::kMaxGeneration; ++i) {
        handle = manager_->PlayEffect(kWaveA, true);
        manager_->StopVoice(handle);
    }
    EXPECT_EQ(handle, 0xFFFF0000u);
    const SoundHandle wrapped = manager_->PlayEffect(kWaveA, true);
    // The generation after 0xFFFF is 1, so 0 is skipped.
    EXPECT_EQ(wrapped, 0x00010000u);
    EXPECT_NE(manager_->GetVoice(wrapped), nullptr);
    EXPECT_EQ(manager_->GetVoice(handle), nullptr);
}

TEST_F(ThreeDSoundManagerTest, AFullVoiceTableGivesTheEmptyHandle) {
    for (std::size_t i = 0; i < ThreeDSoundManager::kMaxVoiceEntries; ++i) {
        ASSERT_NE(manager_->PlayEffect(kWaveA, true), NullSoundHandle()) << i;
    }
    EXPECT_EQ(manager_->PlayEffect(kWaveA, true), NullSoundHandle());
    EXPECT_EQ(log_.TakeCodes(), std::vector<std::uint32_t>{kAudioVoiceTableFull});
    // Sequence 1 belongs to the first voice played: a full table refuses the new voice and does
    // not push out an old one.
    EXPECT_EQ(manager_->GetVoice(0x00010000u)->sequence, 1u);  // the first entry is untouched
    EXPECT_EQ(manager_->ActiveVoiceCount(), ThreeDSoundManager::kMaxVoiceEntries);
}

TEST_F(ThreeDSoundManagerTest, UnloadedSlotsAndBadLoadsAreRefusedWithTheirCodes) {
    EXPECT_EQ(manager_->PlayEffect(40, true), NullSoundHandle());
    EXPECT_EQ(manager_->PlayEffect(-1, false), NullSoundHandle());
    EXPECT_EQ(manager_->PlayEffect(500, false), NullSoundHandle());
    EXPECT_FALSE(manager_->LoadSound(kWaveA, (folder_ / "wave30.wav").string()));
    EXPECT_FALSE(manager_->LoadSound(160, (folder_ / "wave30.wav").string()));
    EXPECT_FALSE(manager_->LoadSound(41, (folder_ / "none.wav").string()));
    // The codes are compared in the order of the calls. An empty slot and a number out of range
    // look the same to PlayEffect, while LoadSound tells a slot in use, an invalid slot and an
    // unreadable file apart.
    EXPECT_EQ(log_.TakeCodes(),
              (std::vector<std::uint32_t>{kAudioEffectNotLoaded, kAudioEffectNotLoaded, kAudioEffectNotLoaded,
                                          kAudioSlotInUse, kAudioSlotInvalid, kAudioWaveNotLoaded}));
    EXPECT_TRUE(manager_->IsSoundLoaded(kWaveA));
    EXPECT_FALSE(manager_->IsSoundLoaded(41));
    EXPECT_FALSE(manager_->IsSoundLoaded(-3));
}

TEST_F(ThreeDSoundManagerTest, AudibilityFallsWithDistanceAndFavoursHeldVoicesAndOneOfEachSound) {
    const SoundHandle nearVoice = Voice(kWaveA, 50.0f);
    const SoundHandle farVoice = Voice(kWaveA, 400.0f);
    const SoundHandle atMaximum = Voice(kWaveB, 10000.0f);
    manager_->Update();
    // The nearer voice of the sound also gets the 1.0 of the first of its sound.
    EXPECT_FLOAT_EQ(manager_->GetVoice(nearVoice)->audibility, 2.0f);
    // Audibility is the minimum distance over the distance, at most 1: 100 / 400 is 0.25, and 100
    // / 50 is cut to 1 before the bonus is added.
    EXPECT_FLOAT_EQ(manager_->GetVoice(farVoice)->audibility, 0.25f);
    EXPECT_TRUE(IsHeard(nearVoice));
    EXPECT_TRUE(IsHeard(farVoice));
    EXPECT_FALSE(IsHeard(atMaximum));  // exactly at its maximum distance: no candidate
    manager_->Update();
    EXPECT_FLOAT_EQ(manager_->GetVoice(nearVoice)->audibility, 2.0f);  // 1.5 capped at 1, then the bonus
    // A voice that already holds a buffer gets 0.5 more, so 0.25 becomes 0.75. This keeps voices
    // of similar loudness from taking the buffer from each other at every update.
    EXPECT_FLOAT_EQ(manager_->GetVoice(farVoice)->audibility, 0.75f);
}

TEST_F(ThreeDSoundManagerTest, TheLimitTakesTheMostAudibleAndTheLoudestOfEachSound) {
    std::vector<SoundHandle> same;
    for (int i = 0; i < 20; ++i) {
        // As 7 and 20 share no factor, the twenty distances are 200 to 1,150 in steps of 50, each
        // used once but in mixed order. Taking voices in the order they were made would give the
        // wrong eight.
        same.push_back(Voice(kWaveA, 200.0f + 50.0f * static_cast<float>((i * 7) % 20)));
    }
    manager_->Update();
    std::vector<float> heard;
    for (SoundHandle handle : same) {
        if (IsHeard(handle)) {
            heard.push_back(manager_->GetVoice(handle)->position.x);
        }
    }
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<float>{200, 250, 300, 350, 400, 450, 500, 550}));
    EXPECT_EQ(device_.LiveSources(), 8u);

    for (SoundHandle handle : same) {
        manager_->StopVoice(handle);
    }
    // Twenty voices of three sounds: B and C are far, yet each is heard.
    std::vector<SoundHandle> a;
    for (int i = 0; i < 18; ++i) {
        a.push_back(Voice(kWaveA, 110.0f + i));
    }
    const SoundHandle b = Voice(kWaveB, 3000.0f);
    const SoundHandle c = Voice(kWaveC, 4000.0f);
    manager_->Update();
    EXPECT_TRUE(IsHeard(b));
    EXPECT_TRUE(IsHeard(c));
    // B scores 100 / 3000 + 1 = 1.033 and C 1.025, above the A voices without a bonus, which stay
    // below 0.91. The nearest A has the bonus too, so A, B and C take three places and five more A
    // voices fill the limit of eight.
    EXPECT_EQ(std::count_if(a.begin(), a.end(), [&](SoundHandle h) { return IsHeard(h); }), 6);
    EXPECT_LE(device_.LiveSources(), 8u);  // one source a hardware voice, whatever the waves
}

TEST_F(ThreeDSoundManagerTest, OnlyTheListenersSquareIsHeard) {
    const SoundHandle here = Voice(kWaveA, 300.0f);
    const SoundHandle elsewhere = manager_->PlayEffect(kWaveB, true);
    // Only one unit from its square's origin, far nearer than the other voice, yet unheard: the
    // square is compared before the distance counts.
    manager_->GetVoice(elsewhere)->SetSource(2, 1, {1.0f, 0, 0});
    manager_->Update();
    EXPECT_TRUE(IsHeard(here));
    EXPECT_FALSE(IsHeard(elsewhere));
    // Asked for now, because the voice has no buffer left to find once the listener has moved.
    const platform::AudioId source = SourceOf(here);

    manager_->SetListenerSquare(2, 1);
    device_.TakeCalls();
    manager_->Update();
    EXPECT_FALSE(manager_->GetVoice(here)->audible);
    EXPECT_TRUE(IsHeard(elsewhere));
    const auto calls = device_.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Stop " + std::to_string(source)), calls.end());
    // 100 / 300 plus the 1.0 for the first of its sound gives 1.3333. Voices in other squares are
    // not scored again.
    EXPECT_FLOAT_EQ(manager_->GetVoice(here)->audibility, 1.333333f);  // kept from its last update

    // No voice is in this square, so every buffer has to be given up.
    manager_->SetListenerSquare(-1, -1);
    manager_->Update();
    EXPECT_TRUE(manager_->BuffersInUse().empty());
}

TEST_F(ThreeDSoundManagerTest, AStoppedVoiceSoundsUntilTheNextUpdateAndItsBufferServesTheSameWave) {
    const SoundHandle first = Voice(kWaveA, 300.0f);
    manager_->Update();
    const platform::AudioId source = SourceOf(first);
    ASSERT_NE(source, 0u);
    // Frees the voice's entry at once but leaves the device alone; the next Update finds that the
    // buffer's voice is gone and stops the source.
    manager_->StopVoice(first);
    EXPECT_EQ(device_.GetSource(source)->state, SourceState::Playing);
    manager_->Update();
    EXPECT_EQ(device_.GetSource(source)->state, SourceState::Stopped);

    // Made before the second A voice, so a manager that handed out free buffers without looking at
    // their wave could give it A's old one.
    const SoundHandle other = Voice(kWaveB, 300.0f);
    const SoundHandle again = Voice(kWaveA, 300.0f);
    device_.TakeCalls();
    manager_->Update();
    EXPECT_EQ(SourceOf(again), source);  // the freed buffer of the same wave
    EXPECT_NE(SourceOf(other), source);
    // Only B needs a new source, because A's buffer is used again.
    EXPECT_EQ(device_.CallsStartingWith("CreateSource").size(), 1u);
    EXPECT_EQ(manager_->BufferCount(), 2u);
}

TEST_F(ThreeDSoundManagerTest, AVoiceThatBecomesAudibleStartsWhereItWouldBe) {
    // The voice is in square (1, 1) and stays unheard at first, but its time runs from the moment
    // it is played.
    manager_->SetListenerSquare(5, 5);
    const SoundHandle voice = Voice(kWaveA, 300.0f, false);
    manager_->Update();
    time_.AdvanceSeconds(0.5);
    manager_->SetListenerSquare(1, 1);
    device_.TakeCalls();
    manager_->Update();
    const platform::AudioId source = SourceOf(voice);
    // Half a second at 8,000 samples a second is sample 4,000.
    EXPECT_EQ(device_.GetSource(source)->sampleOffset, 4000);
    EXPECT_FALSE(device_.GetSource(source)->looping);
    const auto calls = device_.Calls();
    const auto offset =
        std::find(calls.begin(), calls.end(), "SetSampleOffset " + std::to_string(source) + " 4000");
    const auto play = std::find(calls.begin(), calls.end(), "Play " + std::to_string(source));
    // If the offset was never set, the search returns the end and the comparison fails.
    EXPECT_LT(offset, play);  // the position is set before it plays
}

TEST_F(ThreeDSoundManagerTest, AOneShotVoiceEndsAfterItsDurationAndALoopingOneGoesOn) {
    const SoundHandle once = Voice(kWaveA, 300.0f, false);
    const SoundHandle looping = Voice(kWaveB, 300.0f, true);
    manager_->Update();
    // The wave is 8,000 samples long, exactly one second. At 0.999 the voice must still be there,
    // and at 1.009 it must be gone.
    time_.AdvanceSeconds(0.999);
    manager_->Update();
    EXPECT_NE(manager_->GetVoice(once), nullptr);
    time_.AdvanceSeconds(0.01);
    manager_->Update();
    EXPECT_EQ(manager_->GetVoice(once), nullptr);
    EXPECT_NE(manager_->GetVoice(looping), nullptr);
    EXPECT_EQ(manager_->ActiveVoices(), std::vector<SoundHandle>{looping});
}

TEST_F(ThreeDSoundManagerTest, PositionsCrossToTheDeviceWithZNegatedAndAreCommittedOnce) {
    manager_->SetListener({0, 0, -1}, {0, 1, 0}, {10, 20, 30}, {1, 2, 3});
    const auto listener = device_.Listener();
    ASSERT_TRUE(listener);
    // Direct3D's axes are left-handed and OpenAL's right-handed, so z changes sign in positions,
    // velocities and directions alike, while x and y stay as they are.
    EXPECT_FLOAT_EQ(listener->position.z, -30.0f);
    EXPECT_FLOAT_EQ(listener->velocity.z, -3.0f);
    EXPECT_FLOAT_EQ(listener->up.z, 1.0f);
    EXPECT_FLOAT_EQ(listener->at.y, 1.0f);
    EXPECT_FLOAT_EQ(device_.SpeedOfSound(), 34.33f);
    EXPECT_FLOAT_EQ(device_.DopplerFactor(), 0.1f);
    // Setting the listener only opens a batch of changes. The device holds them back until Update
    // has placed the sources too, so the listener and the voices move together.
    EXPECT_TRUE(device_.IsDeferring());

    const SoundHandle handle = Voice(kWaveA, 300.0f);
    ThreeDSoundVoice* voice = manager_->GetVoice(handle);
    // Replaces the position given by Voice. The listener is at z 30, so the voice is 100 units
    // away and well inside its maximum distance.
    voice->position = {10, 20, 130};
    voice->velocity = {0, 0, 5};
    voice->minDistance = 150.0f;
    voice->maxDistance = 2000.0f;
    manager_->Update();
    EXPECT_FALSE(device_.IsDeferring());
    const auto spatial = device_.GetSource(SourceOf(handle))->spatial;
    EXPECT_FLOAT_EQ(spatial.position.z, -130.0f);
    EXPECT_FLOAT_EQ(spatial.velocity.z, -5.0f);
    EXPECT_FLOAT_EQ(spatial.referenceDistance, 150.0f);
    EXPECT_FLOAT_EQ(spatial.maxDistance, 2000.0f);
    EXPECT_FLOAT_EQ(spatial.rolloff, 1.0f);
    EXPECT_FALSE(spatial.relative);
    // The record has not been cleared since SetUp, so this also shows that setting the listener
    // does not commit by itself.
    EXPECT_EQ(device_.CallsStartingWith("ProcessUpdates").size(), 1u);
}

TEST_F(ThreeDSoundManagerTest, AWaveTheDeviceCannotPlayInPlaceNeverSounds) {
    const SoundHandle stereo = Voice(kStereo, 300.0f);
    manager_->Update();
    EXPECT_FALSE(IsHeard(stereo));
    // OpenAL places only mono sounds, so a stereo wave gets no buffer and the refusal is logged.
    EXPECT_EQ(log_.TakeCodes(), std::vector<std::uint32_t>{kAudioBufferNotCreated});

    // Both attempts inside the first Update fail, which uses up the two failures, so the next
    // Update can succeed.
    device_.FailCall("CreateSource", 2);  // at its making and at the retry
    const SoundHandle unlucky = Voice(kWaveA, 300.0f);
    manager_->Update();
    EXPECT_FALSE(IsHeard(unlucky));
    manager_->Update();  // a later update tries again
    EXPECT_TRUE(IsHeard(unlucky));
}

}  // namespace
}  // namespace client
