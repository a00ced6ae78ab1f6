#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform {

// Speech synthesised into memory: 16-bit mono samples.
struct SpeechClip {
    PcmFormat format;
    std::vector<std::uint8_t> data;
};

// Turns marked-up text (SSML, UTF-8) into sound.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Words a minute at the voice's normal speed.
    virtual int DefaultWordsPerMinute() const = 0;
    // The whole text as one clip; nothing when synthesis failed.
    virtual std::optional<SpeechClip> Synthesize(std::string_view ssml, int wordsPerMinute) = 0;
};

// espeak-ng in synchronous mode, its samples collected by the synth callback.
// The library keeps one state per process: all engines share it under a lock.
class EspeakEngine final : public SpeechEngine {
public:
    // Null when espeak-ng (or its voice data) cannot be initialised.
    static std::unique_ptr<EspeakEngine> Open();

    int DefaultWordsPerMinute() const override;
    std::optional<SpeechClip> Synthesize(std::string_view ssml, int wordsPerMinute) override;

private:
    explicit EspeakEngine(std::uint32_t samplesPerSecond) : samplesPerSecond_(samplesPerSecond) {}
    std::uint32_t samplesPerSecond_;
};

// The headless engine: keeps every text and rate and answers with a short
// tone per text; scripted to fail on request.
class RecordingSpeechEngine final : public SpeechEngine {
public:
    struct Request {
        std::string ssml;
        int wordsPerMinute = 0;
    };

    static constexpr int kDefaultWordsPerMinute = 175;
    static constexpr std::uint32_t kSamplesPerSecond = 8000;

    int DefaultWordsPerMinute() const override { return kDefaultWordsPerMinute; }
    std::optional<SpeechClip> Synthesize(std::string_view ssml, int wordsPerMinute) override;

    std::vector<Request> Requests() const;
    void SetFailing(bool failing);

private:
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    bool failing_ = false;
};

}  // namespace platform
