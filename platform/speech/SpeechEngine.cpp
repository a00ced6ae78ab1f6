/*
 * Produces speech clips in memory, either through espeak-ng or as a fixed test tone.
 * EspeakEngine::Open sets the library up once per process and registers CollectSamples; Synthesize
 * then passes its clip's buffer as user data, and the callback appends samples to it. Rate, voice
 * and callback belong to the whole library, so both calls hold EspeakLock.
 */
#include "platform/speech/SpeechEngine.h"

#include <espeak-ng/speak_lib.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// espeak-ng's state is process-wide; so is this lock over it.
std::mutex& EspeakLock() {
    static std::mutex lock;
    return lock;
}

// 0 until the first successful initialisation; then its sample rate.
int espeakRate = 0;

// Called repeatedly during espeak_Synth, with null samples at the end. Writes the low byte first
// whatever the host's order: -2 is 0xFFFE and becomes FE FF.
int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    if (samples == nullptr || count <= 0 || events == nullptr) {
        return 0;
    }
    auto* out = static_cast<std::vector<std::uint8_t>*>(events->user_data);
    if (out == nullptr) {
        return 0;
    }
    const std::size_t offset = out->size();
    out->resize(offset + static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint16_t>(samples[i]);
        (*out)[offset + static_cast<std::size_t>(i) * 2] = static_cast<std::uint8_t>(value & 0xFF);
        (*out)[offset + static_cast<std::size_t>(i) * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return 0;  // go on
}

}  // namespace

std::unique_ptr<EspeakEngine> EspeakEngine::Open() {
    std::lock_guard lock(EspeakLock());
    if (espeakRate <= 0) {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (rate <= 0) {
            return nullptr;
        }
        espeak_SetSynthCallback(&CollectSamples);
        if (espeak_SetVoiceByName("en") != EE_OK) {
            return nullptr;
        }
        // Set last, so that if choosing the voice fails, the next Open starts over.
        espeakRate = rate;
    }
    return std::unique_ptr<EspeakEngine>(new EspeakEngine(static_cast<std::uint32_t>(espeakRate)));
}

int EspeakEngine::DefaultWordsPerMinute() const {
    return espeakRATE_NORMAL;
}

std::optional<SpeechClip> EspeakEngine::Synthesize(std::string_view ssml, int wordsPerMinute) {
    std::string text(ssml);  // espeak-ng wants a terminated text
    SpeechClip clip;
    clip.format = {1, samplesPerSecond_, 16};
    std::lock_guard lock(EspeakLock());
    // The rate is shared by all engines, so it is set again for each text, under the same lock as
    // the synthesis.
    if (espeak_SetParameter(espeakRATE, wordsPerMinute, 0) != EE_OK) {
        return std::nullopt;
    }
    // The size counts the terminating zero. Synchronous mode finishes the callbacks before
    // returning, so a pointer to the local clip is enough.
    const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8 | espeakSSML, nullptr, &clip.data);
    if (result != EE_OK) {
        return std::nullopt;
    }
    return clip;
}

std::optional<SpeechClip> RecordingSpeechEngine::Synthesize(std::string_view ssml, int wordsPerMinute) {
    std::lock_guard lock(mutex_);
    // Recorded before the failure check, so failed requests are listed too.
    requests_.push_back({std::string(ssml), wordsPerMinute});
    if (failing_) {
        return std::nullopt;
    }
    // A tenth of a second of a quiet 400 Hz tone.
    SpeechClip clip;
    clip.format = {1, kSamplesPerSecond, 16};
    // 800 frames, 1600 bytes. At 400 Hz a period is 20 frames, and frame 5 is the first peak,
    // 4000.
    const int frames = static_cast<int>(kSamplesPerSecond / 10);
    for (int i = 0; i < frames; ++i) {
        const auto value =
            static_cast<std::int16_t>(4000.0 * std::sin(2.0 * M_PI * 400.0 * i / kSamplesPerSecond));
        const auto bits = static_cast<std::uint16_t>(value);
        clip.data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        clip.data.push_back(static_cast<std::uint8_t>(bits >> 8));
    }
    return clip;
}

std::vector<RecordingSpeechEngine::Request> RecordingSpeechEngine::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RecordingSpeechEngine::SetFailing(bool failing) {
    std::lock_guard lock(mutex_);
    failing_ = failing;
}

}  // namespace platform
