/*
 * Drives AudioManager against a recording device and checks what it returns, which codes it logs
 * and what state the device's sources end in. The fixture writes small waves to a temporary
 * folder, and tests load them through definition text that begins with PathLine, which fills slot
 * 0 and sets the search folder. Device calls and log codes pile up until they are taken, so a test
 * takes or clears them before the step it wants to observe. Make replaces the manager and the
 * device together, which gives a clean start within a test as well.
 */
#include "client/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/audio/AudioLogCodes.h"
#include "client/audio/tests/AudioTestSupport.h"
#include "core/SettingsStore.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

using platform::RecordingAudioDevice;
using Codes = std::vector<std::uint32_t>;

class AudioManagerTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.wav", "b.wav", "c.WAV"}) {
            testsupport::WriteFile(folder_ / name, audiotest::Wave({}, audiotest::Ramp(800)));
        }
        testsupport::WriteFile(folder_ / "x.ogg", "OggS");
        Make();
    }

    void Make() {
        auto device = std::make_unique<RecordingAudioDevice>();
        // The manager takes ownership of the device, so this plain pointer is valid just as long
        // as that manager lives and is renewed with it.
        device_ = device.get();
        manager_ = std::make_unique<AudioManager>(std::move(device), StreamingSoundBuffer::Threading::Manual);
        // Drops the codes logged while the old manager went and the new one was built, so tests
        // see their own codes alone.
        log_.Clear();
    }

    // Writes a definition file whose first line sets the search folder to our folder.
    bool Load(const std::string& lines) {
        const auto path = folder_ / "test.maud";
        testsupport::WriteFile(path, lines);
        return manager_->LoadDefinitions(path.string());
    }
    // Uses slot 0, which is why the tests put their own sounds in other slots. Lines after it can
    // name waves without a folder.
    std::string PathLine() const {
        return "performance 0 performancepath:\"" + folder_.str() + "\" sound:\"a.wav\"\n";
    }
    // The id the device answered to the first CreateSource since its log was last taken.
    platform::AudioId LastCreatedSource() const {
        // Takes the first recorded call, so a test that creates several sources must call
        // TakeCalls before each one. at() throws when no source was created.
        const std::string call = device_->CallsStartingWith("CreateSource").at(0);
        // The id is the text after the last space of the recorded call.
        return static_cast<platform::AudioId>(std::stoul(call.substr(call.rfind(' ') + 1)));
    }
    std::string Wav(const char* name) const { return (folder_ / name).string(); }

    testsupport::TempDir folder_;
    testsupport::LogCapture log_;
    RecordingAudioDevice* device_ = nullptr;
    // Declared last and so destroyed first, while the log capture and the folder still exist.
    std::unique_ptr<AudioManager> manager_;
};

struct DefinitionCase {
    const char* name;
    std::string lines;
    bool result;
    // Compared as a whole, so the order and the repeats count.
    Codes codes;
    std::vector<int> loaded;  // 2D ids loaded afterwards, besides 0
};

TEST_F(AudioManagerTest, DefinitionFileLinesLoadOrFailOneByOne) {
    constexpr std::uint32_t kLine = kAudioDefinitionFile;
    const std::string threedee = "threedee 31 sound:\"" + Wav("c.WAV") + "\"\n";
    // A failing line logs kLine, after a more exact code if there is one, and the load adds one
    // kLine at its end: two bad lines give three. Good lines around a bad one still load. "End"
    // stops reading in either case of letters, but with a comment behind it it is a bad line and
    // slot 6 after it is loaded. A friendly text containing "sound:" is taken for the key, while
    // "soundtrack" without the colon is not.
    const DefinitionCase cases[] = {
        {"plain and shouted lines",
         "performance 1 sound:\"a.wav\"\n\tPERFORMANCE   2   sound:\"b.wav\"\n",
         true,
         {},
         {1, 2}},
        {"comments and blank lines",
         "// heading\n\n   \nperformance 3 sound:\"a.wav\" // tail\n",
         true,
         {},
         {3}},
        {"second line for a slot",
         "performance 1 sound:\"a.wav\"\nperformance 1 sound:\"b.wav\"\n",
         false,
         {kAudioSlotAlreadyLoaded, kLine, kLine},
         {1}},
        {"negative id", "performance -1 sound:\"a.wav\"\n", false, {kLine, kLine}, {}},
        {"id 30", "performance 30 sound:\"a.wav\"\n", false, {kAudioIdOutOfRange, kLine, kLine}, {}},
        {"no space after the id", "performance 4x sound:\"a.wav\"\n", false, {kLine, kLine}, {}},
        {"no entry text", "performance 4 \nperformance 5\n", false, {kLine, kLine, kLine}, {}},
        {"unknown keyword", "music 4 sound:\"a.wav\"\n", false, {kLine, kLine}, {}},
        {"no sound key",
         "performance 4 friendly:\"quiet\"\n",
         false,
         {kAudioEntryNotLoaded, kLine, kLine},
         {}},
        {"missing segment",
         "performance 4 sound:\"none.wav\"\n",
         false,
         {kAudioEntryNotLoaded, kLine, kLine},
         {}},
        {"end stops reading",
         "performance 5 sound:\"a.wav\"\nEnd\nperformance 6 sound:\"a.wav\"\nrubbish\n",
         true,
         {},
         {5}},
        {"end with a comment", "end // done\nperformance 6 sound:\"a.wav\"\n", false, {kLine, kLine}, {6}},
        {"end with more text", "endless\n", false, {kLine, kLine}, {}},
        {"friendly value holding the key's name",
         "performance 7 friendly:\"soundtrack\" sound:\"a.wav\"\n",
         true,
         {},
         {7}},
        {"friendly value holding the key and a colon",
         "performance 8 friendly:\"sound: x\" sound:\"a.wav\"\n",
         false,
         {kAudioEntryNotLoaded, kLine, kLine},
         {}},
        {"3D wave in capitals", threedee, true, {}, {}},
        {"3D wave of another kind",
         "threedee 32 sound:\"" + Wav("x.ogg") + "\"\n",
         false,
         {kAudioEntryNotLoaded, kLine, kLine},
         {}},
        {"3D id below its range",
         "threedee 29 sound:\"" + Wav("a.wav") + "\"\n",
         false,
         {kAudioIdOutOfRange, kLine, kLine},
         {}},
        {"3D id above its range",
         "threedee 160 sound:\"" + Wav("a.wav") + "\"\n",
         false,
         {kAudioIdOutOfRange, kLine, kLine},
         {}},
        {"bad search folder goes on",
         "performance 9 performancepath:\"/no/such/folder\" sound:\"a.wav\"\n",
         true,
         {kAudioSearchFolderNotSet},
         {9}},
    };
    for (const DefinitionCase& c : cases) {
        // A new manager for each case, since a slot filled by one case would make the next one's
        // line for it fail.
        Make();
        EXPECT_EQ(Load(PathLine() + c.lines), c.result) << c.name;
        EXPECT_EQ(log_.TakeCodes(), c.codes) << c.name;
        // Starts at 1 because PathLine has filled slot 0. Checking the remaining slots also
        // catches a sound that landed in the wrong one.
        for (int id = 1; id < AudioManager::kPerformanceSlots; ++id) {
            const bool wanted = std::find(c.loaded.begin(), c.loaded.end(), id) != c.loaded.end();
            EXPECT_EQ(manager_->IsSoundLoaded(id), wanted) << c.name << " id " << id;
        }
    }
    // PathLine gives no friendly text, so the name of the loaded slot 0 is empty.
    EXPECT_EQ(manager_->FriendlyName(0), "");
}

TEST_F(AudioManagerTest, MissingFilesAndCountsAreReported) {
    EXPECT_FALSE(manager_->LoadDefinitions(""));
    EXPECT_FALSE(manager_->LoadDefinitions(Wav("none.maud")));
    // A file that cannot be read logs a single code, as there are no lines to complain about.
    EXPECT_EQ(log_.TakeCodes(), (Codes{kAudioDefinitionFile, kAudioDefinitionFile}));
    ASSERT_TRUE(Load(PathLine() +
                     "performance 7 friendly:\"soundtrack\" sound:\"a.wav\"\nthreedee 31 sound:\"" +
                     Wav("c.WAV") + "\"\n"));
    // Slot 0 from PathLine and slot 7.
    EXPECT_EQ(manager_->PerformanceCount(), 2u);
    EXPECT_EQ(manager_->ThreeDeeCount(), 1u);
    EXPECT_EQ(manager_->FriendlyName(7), "soundtrack");
    EXPECT_TRUE(manager_->ThreeD()->IsSoundLoaded(31));
    EXPECT_FALSE(manager_->IsSoundLoaded(31));  // 2D ids only
}

TEST_F(AudioManagerTest, PlayCallsRefuseWithTheirCodes) {
    ASSERT_TRUE(Load(PathLine()));
    EXPECT_FALSE(manager_->playsfx(-1, 0, 0));
    EXPECT_FALSE(manager_->playtune(30, 0));
    EXPECT_FALSE(manager_->stopsfx(30));
    EXPECT_EQ(log_.TakeCodes(), (Codes{kAudioIdOutOfRange, kAudioIdOutOfRange, kAudioIdOutOfRange}));
    // Slot 5 is within the range but empty, which has a code of its own, unlike the ids -1 and 30
    // above.
    EXPECT_FALSE(manager_->playsfx(5, 0, 0));
    EXPECT_FALSE(manager_->playtune(5, 0));
    EXPECT_FALSE(manager_->stopsfx(5));
    EXPECT_EQ(log_.TakeCodes(), (Codes{kAudioSlotNotLoaded, kAudioSlotNotLoaded, kAudioSlotNotLoaded}));

    // Without a device the manager can still be built and called. Its codes land in the same log_
    // as those of manager_.
    AudioManager silent(nullptr);
    EXPECT_FALSE(silent.IsReady());
    EXPECT_FALSE(silent.playsfx(0, 0, 0));
    EXPECT_FALSE(silent.playtune(0, 0));
    EXPECT_FALSE(silent.stopsfx(0));
    EXPECT_FALSE(silent.PlayAs3D(30, 0, 0, {0, 0, 0}));
    EXPECT_FALSE(silent.PlayStream(Wav("a.wav")));
    EXPECT_FALSE(silent.LoadDefinitionsText("silent.maud", PathLine()));
    // Six calls are refused but four of them log kAudioNotReady; the first code comes from the
    // constructor.
    EXPECT_EQ(log_.TakeCodes(), (Codes{kAudioConstructionFailed, kAudioNotReady, kAudioNotReady,
                                       kAudioNotReady, kAudioNotReady}));

    device_->FailCall("Play", 1);
    EXPECT_FALSE(manager_->playsfx(0, 0, 0));
    EXPECT_EQ(log_.TakeCodes(), Codes{kAudioDidNotPlay});
    // The source made for the effect must be given back when it fails to start, or each failure
    // would use one up.
    EXPECT_EQ(device_->LiveSources(), 0u);
}

struct SfxCase {
    std::int32_t pan;
    std::int32_t volume;
    float gain;
    float x;
};

TEST_F(AudioManagerTest, EffectsClampPanAndVolumeAndEachHasItsOwnSource) {
    ASSERT_TRUE(Load(PathLine()));
    // Volume is in hundredths of a decibel, so the gain is 10^(volume / 2000): -2000 gives 0.1. It
    // is held to -9600..0, so -20000 gives 10^-4.8 and 300 gives 1. Pan becomes x = pan / 10000,
    // with 20000 held to 9600 and thus 0.96.
    const SfxCase cases[] = {
        {AudioManager::kDefaultValue, AudioManager::kDefaultValue, 1.0f, 0.0f},
        {0, -2000, 0.1f, 0.0f},
        {20000, -20000, std::pow(10.0f, -4.8f), 0.96f},
        {-5000, 300, 1.0f, -0.5f},
    };
    for (const SfxCase& c : cases) {
        // Empties the call log so that LastCreatedSource finds this round's source and not the
        // first round's.
        device_->TakeCalls();
        ASSERT_TRUE(manager_->playsfx(0, c.pan, c.volume));
        const platform::AudioId source = LastCreatedSource();
        const auto played = device_->GetSource(source);
        EXPECT_NEAR(played->gain, c.gain, 1e-6f) << c.pan << " " << c.volume;
        EXPECT_NEAR(played->spatial.position.x, c.x, 1e-6f) << c.pan;
        // Relative to the listener and without rolloff, the source's position acts as pan alone:
        // neither the listener's place nor the distance changes its loudness.
        EXPECT_TRUE(played->spatial.relative);
        EXPECT_EQ(played->spatial.rolloff, 0.0f);
        EXPECT_EQ(played->state, platform::SourceState::Playing);
    }
    EXPECT_EQ(device_->LiveSources(), 4u);
    // Finished effects give their sources back at the next call.
    for (platform::AudioId id = 1; id < 64; ++id) {
        // Sweeping a range of ids that covers the four sources saves recording them in the loop
        // above.
        device_->SetSourceState(id, platform::SourceState::Stopped);
    }
    ASSERT_TRUE(manager_->playsfx(0, 0, 0));
    // The four stopped sources are gone and the new effect's is left.
    EXPECT_EQ(device_->LiveSources(), 1u);
}

TEST_F(AudioManagerTest, SwitchesSilenceWithoutFailing) {
    ASSERT_TRUE(Load(PathLine() + "threedee 31 sound:\"" + Wav("c.WAV") + "\"\n"));
    manager_->SetSoundEffectsEnabled(false);
    manager_->SetMusicEnabled(false);
    manager_->SetThreeDSoundEnabled(false);
    // Loading may have used the device, so its calls are dropped before checking that the silenced
    // ones make none.
    device_->TakeCalls();
    // A switched-off sound counts as success, so callers need not know about the switches.
    EXPECT_TRUE(manager_->playsfx(0, 0, 0));
    EXPECT_TRUE(manager_->playtune(0, -1));
    EXPECT_TRUE(manager_->PlayAs3D(31, 0, 0, {0, 0, 0}));
    EXPECT_TRUE(device_->Calls().empty());
    EXPECT_EQ(manager_->ThreeD()->ActiveVoiceCount(), 0u);
    EXPECT_TRUE(manager_->stopsfx(0));
    EXPECT_TRUE(log_.TakeCodes().empty());
}

TEST_F(AudioManagerTest, TheOneMusicSourceRepeatsLoopsAndIsReplaced) {
    ASSERT_TRUE(Load(PathLine() + "performance 20 sound:\"b.wav\"\n"));
    ASSERT_TRUE(manager_->playtune(20, 2));
    const platform::AudioId music = LastCreatedSource();
    auto source = device_->GetSource(music);
    // The count is of repeats after the first playing: 1 + 2 = 3 entries in the queue.
    ASSERT_EQ(source->queue.size(), 3u);
    EXPECT_FALSE(source->looping);
    EXPECT_EQ(device_->GetBuffer(source->queue[0])->data.size(), 800u);

    ASSERT_TRUE(manager_->playtune(0, -1));
    source = device_->GetSource(music);
    // -1 repeats without end, done by looping one attached buffer instead of filling the queue.
    EXPECT_TRUE(source->looping);
    EXPECT_TRUE(source->queue.empty());
    EXPECT_NE(source->buffer, 0u);
    EXPECT_EQ(device_->CallsStartingWith("CreateSource").size(), 1u);  // one source for all tunes

    ASSERT_TRUE(manager_->playtune(20, 1000000));
    // The queue is capped at 256 entries, so a huge repeat count cannot fill the device with them.
    EXPECT_EQ(device_->GetSource(music)->queue.size(), 256u);
    // Stopping by the sound's id reaches the music source too, not just effects.
    ASSERT_TRUE(manager_->stopsfx(20));
    EXPECT_EQ(device_->GetSource(music)->state, platform::SourceState::Stopped);
}

TEST_F(AudioManagerTest, PlayAs3DStartsAOneShotVoiceAtThePlace) {
    ASSERT_TRUE(Load(PathLine() + "threedee 31 sound:\"" + Wav("c.WAV") + "\"\n"));
    ASSERT_TRUE(manager_->PlayAs3D(31, 4, 5, {1, 2, 3}));
    ThreeDSoundManager* threeD = manager_->ThreeD();
    ASSERT_EQ(threeD->ActiveVoiceCount(), 1u);
    const ThreeDSoundVoice* voice = threeD->GetVoice(threeD->ActiveVoices()[0]);
    EXPECT_FALSE(voice->looping);
    EXPECT_EQ(voice->squareX, 4);
    EXPECT_EQ(voice->squareY, 5);
    EXPECT_FLOAT_EQ(voice->position.z, 3.0f);
    // A new voice starts with distances of 100 and 10000, so 150 and 2000 show that PlayAs3D sets
    // its own.
    EXPECT_FLOAT_EQ(voice->minDistance, 150.0f);
    EXPECT_FLOAT_EQ(voice->maxDistance, 2000.0f);

    EXPECT_FALSE(manager_->PlayAs3D(29, 0, 0, {0, 0, 0}));
    EXPECT_FALSE(manager_->PlayAs3D(40, 0, 0, {0, 0, 0}));
    // 29 lies below the 3D range; 40 is inside it but has no wave, hence the different codes.
    EXPECT_EQ(log_.TakeCodes(), (Codes{kAudioIdOutOfRange, kAudioThreeDeeNotLoaded}));

    // Must match the voice's square 4, 5, because the update gives sources to voices in the
    // listener's square.
    threeD->SetListenerSquare(4, 5);
    // The first two vectors have lengths 2 and 3, to show that they are scaled to 1. The listener
    // stands 103 - 3 = 100 units from the voice, within its minimum distance of 150.
    manager_->Update3DSound({0, 0, -2}, {0, 3, 0}, {1, 2, 103});
    const auto listener = device_->Listener();
    EXPECT_FLOAT_EQ(listener->up.z, 1.0f);  // unit length, z negated
    EXPECT_FLOAT_EQ(listener->at.y, 1.0f);
    EXPECT_EQ(threeD->BuffersInUse().size(), 1u);
    manager_->Update3DSound();  // no display: the update still runs
}

TEST_F(AudioManagerTest, NoThreeDeeSoundsWhenMax3DSoundsIsZero) {
    testsupport::TempDir registry;
    core::SettingsStore settings(platform::Registry::InFolder(registry.path()));
    settings.SetProductName("Audio Test (CLIENT)");
    ASSERT_TRUE(settings.WriteLong("Max3DSounds", 0));
    // Must be in place before Make, because the manager reads the limit while it is built.
    core::SetTheSettings(&settings);
    Make();
    // Withdrawn at once, since settings is a local object and the global pointer would outlive it.
    core::SetTheSettings(nullptr);
    EXPECT_EQ(manager_->ThreeD(), nullptr);
    EXPECT_FALSE(manager_->PlayAs3D(31, 0, 0, {0, 0, 0}));
    EXPECT_TRUE(log_.TakeCodes().empty());
    EXPECT_FALSE(Load(PathLine() + "threedee 31 sound:\"" + Wav("c.WAV") + "\"\n"));
    // The 3D line fails like any entry that cannot load, with its own code, the line's and the
    // load's. Slot 0 on the line before it is unaffected.
    EXPECT_EQ(log_.TakeCodes(), (Codes{kAudioEntryNotLoaded, kAudioDefinitionFile, kAudioDefinitionFile}));
    EXPECT_TRUE(manager_->IsSoundLoaded(0));
}

TEST_F(AudioManagerTest, TheStreamPlaysLoopingAndStops) {
    testsupport::WriteFile(folder_ / "tune.wav", audiotest::Wave({}, audiotest::Ramp(30000)));
    ASSERT_TRUE(manager_->PlayStream(Wav("tune.wav")));
    // An assertion, because the next line looks the source up by this id.
    ASSERT_NE(manager_->Stream()->Source(), 0u);
    EXPECT_EQ(device_->GetSource(manager_->Stream()->Source())->state, platform::SourceState::Playing);
    manager_->StopStream();
    // Stopping gives the source up altogether, unlike the music source, which stays and is merely
    // stopped.
    EXPECT_EQ(manager_->Stream()->Source(), 0u);
    manager_->StopStream();  // harmless when nothing streams
    EXPECT_FALSE(manager_->PlayStream(Wav("none.wav")));
}

}  // namespace
}  // namespace client
