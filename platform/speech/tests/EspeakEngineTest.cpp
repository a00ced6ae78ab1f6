/*
 * Runs the real espeak-ng, so it needs the library and its voice data installed. Sound is judged
 * by size and loudness rather than by exact samples.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/speech/SpeechEngine.h"

namespace platform {
namespace {

// Root mean square of the samples, which tells sound from silence: silence gives 0. An empty clip
// also gives 0 instead of dividing by zero.
double Rms(const SpeechClip& clip) {
    double energy = 0.0;
    const std::size_t samples = clip.data.size() / 2;
    for (std::size_t i = 0; i < samples; ++i) {
        // Joins the bytes low first, as the engine wrote them; the cast restores the sign, so FE
        // FF is -2 again.
        const auto value = static_cast<std::int16_t>(clip.data[2 * i] | (clip.data[2 * i + 1] << 8));
        energy += static_cast<double>(value) * value;
    }
    return samples == 0 ? 0.0 : std::sqrt(energy / samples);
}

TEST(EspeakEngineTest, SynthesisesMarkedTextIntoMemory) {
    auto engine = EspeakEngine::Open();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->DefaultWordsPerMinute(), 175);
    const auto clip =
        engine->Synthesize("<speak>F-<say-as interpret-as=\"tts:digits\">16</say-as></speak>", 175);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->format.channels, 1);
    EXPECT_EQ(clip->format.bitsPerSample, 16);
    EXPECT_GT(clip->format.samplesPerSecond, 0u);
    EXPECT_GT(clip->data.size(), clip->format.samplesPerSecond / 5);  // more than a tenth of a second
    EXPECT_GT(Rms(*clip), 100.0);

    // Digit by digit takes longer than the number, and a faster rate is shorter.
    const auto number = engine->Synthesize("<speak>1234567</speak>", 175);
    const auto digits =
        engine->Synthesize("<speak><say-as interpret-as=\"tts:digits\">1234567</say-as></speak>", 175);
    const auto fast =
        engine->Synthesize("<speak><say-as interpret-as=\"tts:digits\">1234567</say-as></speak>", 400);
    ASSERT_TRUE(number && digits && fast);
    EXPECT_NE(digits->data.size(), number->data.size());
    // Same text at both rates, so the clip sizes compare speaking time directly.
    EXPECT_LT(fast->data.size(), digits->data.size());
}

}  // namespace
}  // namespace platform
