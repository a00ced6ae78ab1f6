/*
 * Checks the OpenAL device against OpenAL Soft without sound hardware. One templated helper takes
 * a source and three buffers through queueing, playing, stopping and unqueueing, and runs on the
 * real device and on the recording one, so both must give the same answers. A second test plays a
 * generated tone through a loopback device and judges the rendered samples by their loudness.
 */
#include "platform/audio/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/RecordingAudioDevice.h"

namespace platform {
namespace {

class OpenAlDeviceTest : public testing::Test {
protected:
    // OpenAL Soft picks its backend from this variable when it initialises, so it must be set
    // before a test opens a device.
    void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 1); }
};

std::vector<std::uint8_t> Tone(std::size_t frames) {
    std::vector<std::uint8_t> data(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // Unsigned 8-bit samples are silent at 128, so the tone swings between 28 and 228 without
        // wrapping.
        data[i] = static_cast<std::uint8_t>(128 + 100 * std::sin(i * 0.2));
    }
    return data;
}

double Rms(const std::vector<std::int16_t>& samples) {
    double energy = 0.0;
    for (std::int16_t s : samples) {
        energy += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(energy / samples.size());
}

// The refill rules are tested on the recording device: it has to behave as OpenAL does.
template <typename Device>
void CheckQueueSemantics(Device& device) {
    const AudioId source = device.CreateSource();
    ASSERT_NE(source, 0u);
    AudioId buffers[3] = {device.CreateBuffer(), device.CreateBuffer(), device.CreateBuffer()};
    const auto tone = Tone(800);
    for (AudioId buffer : buffers) {
        ASSERT_TRUE(device.BufferData(buffer, {1, 8000, 8}, tone));
    }
    EXPECT_FALSE(device.BufferData(buffers[0], {1, 8000, 24}, tone));
    EXPECT_FALSE(device.BufferData(buffers[0], {3, 8000, 8}, tone));
    ASSERT_TRUE(device.QueueBuffers(source, buffers));
    EXPECT_EQ(device.GetState(source), SourceState::Initial);
    EXPECT_EQ(device.ProcessedBuffers(source), 0);
    // Three buffers of 800 frames at 8000 Hz last 0.3 seconds, so the source is still playing when
    // asked right afterwards.
    ASSERT_TRUE(device.Play(source));
    EXPECT_EQ(device.GetState(source), SourceState::Playing);
    ASSERT_TRUE(device.Stop(source));
    EXPECT_EQ(device.GetState(source), SourceState::Stopped);
    EXPECT_EQ(device.ProcessedBuffers(source), 3);  // a stop marks the whole queue played
    AudioId out[2] = {};
    ASSERT_TRUE(device.UnqueueBuffers(source, out));
    EXPECT_EQ(out[0], buffers[0]);
    EXPECT_EQ(out[1], buffers[1]);
    // Two of three buffers were unqueued; buffer 0 detaches the last one before it is attached
    // directly.
    ASSERT_TRUE(device.SetBuffer(source, 0));
    ASSERT_TRUE(device.SetBuffer(source, buffers[2]));
    ASSERT_TRUE(device.SetSampleOffset(source, 100));
    ASSERT_TRUE(device.SetLooping(source, true));
    // The source goes first, since OpenAL refuses to delete a buffer that a source still uses.
    device.DeleteSource(source);
    for (AudioId buffer : buffers) {
        device.DeleteBuffer(buffer);
    }
}

TEST_F(OpenAlDeviceTest, TheNullDeviceOpensAndQueuesAsTheRecordingDeviceDoes) {
    auto device = OpenAlDevice::Open();
    ASSERT_NE(device, nullptr);
    // A failed ASSERT in the helper leaves only the helper, so the test carries on from here.
    CheckQueueSemantics(*device);
    RecordingAudioDevice recording;
    CheckQueueSemantics(recording);
    EXPECT_TRUE(device->SetWorld(34.33f, 0.1f));
    EXPECT_TRUE(device->SetListener({{1, 2, 3}, {}, {0, 0, -1}, {0, 1, 0}}));
    std::int16_t frames[4];
    EXPECT_FALSE(device->RenderSamples(frames));  // not a loopback device
}

TEST_F(OpenAlDeviceTest, TheLoopbackDeviceRendersWhatPlays) {
    auto device = OpenAlDevice::OpenLoopback(22050);
    ASSERT_NE(device, nullptr);
    std::vector<std::int16_t> rendered(2 * 2205);
    ASSERT_TRUE(device->RenderSamples(rendered));
    EXPECT_LT(Rms(rendered), 50.0);  // nothing plays: silence, give or take dither

    const AudioId source = device->CreateSource();
    const AudioId buffer = device->CreateBuffer();
    ASSERT_TRUE(device->BufferData(buffer, {1, 22050, 8}, Tone(22050)));
    ASSERT_TRUE(device->SetBuffer(source, buffer));
    SourceSpatial centre;
    centre.relative = true;
    centre.rolloff = 0.0f;
    ASSERT_TRUE(device->SetSpatial(source, centre));
    ASSERT_TRUE(device->Play(source));
    ASSERT_TRUE(device->RenderSamples(rendered));
    // A swing of 100 out of 128 is about 25600 in 16 bits, or 18100 RMS, which leaves ample room
    // for mixing gains.
    EXPECT_GT(Rms(rendered), 1000.0);
    device->DeleteSource(source);
    device->DeleteBuffer(buffer);
}

}  // namespace
}  // namespace platform
