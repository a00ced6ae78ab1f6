#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/speech/SpeechEngine.h"

namespace client {

// Reads lines aloud. Names such as A-12 are common in the game's texts, so
// the digits after a letter and a hyphen are marked to be read one by one.
// Speak returns at once: a worker synthesises each line and queues its clip
// on the voice's own source, so lines play in order.
// The session makes one with Create(audioManager.Device()) and speaks while
// the player has voice output on.
class SpeechVoice {
public:
    static constexpr std::size_t kMaxTextLength = 510;
    static constexpr std::size_t kMarkBufferSize = 511;
    static constexpr const char* kOpenTag = "<CONTEXT ID=\"number_digit\">";
    static constexpr const char* kCloseTag = "</CONTEXT>";
    static constexpr std::int32_t kNotSpoken = 1;
    static constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80004005);

    SpeechVoice();
    ~SpeechVoice();
    SpeechVoice(const SpeechVoice&) = delete;
    SpeechVoice& operator=(const SpeechVoice&) = delete;

    // espeak-ng into the device; false when either is missing.
    bool Create(platform::AudioDevice* output);
    // The same with an engine of one's choosing (tests).
    bool Create(std::unique_ptr<platform::SpeechEngine> engine, platform::AudioDevice* output);
    void Release();
    bool IsCreated() const { return created_; }
    std::int32_t LastResult() const { return lastResult_.load(); }

    // rate: -10 to 10 around the voice's normal speed (each 10 triples it).
    // text: Windows-1252, at most 510 characters.
    bool Speak(std::int32_t rate, const char* text);
    // Waits until every line spoken so far is synthesised and queued.
    void WaitUntilQueued();

    // Copies text into out (capacity bytes with the terminator), marking the
    // digits after a letter and a hyphen and escaping &, < and > as entities.
    static void MarkDigits(const char* text, char* out, std::size_t capacity);
    // The marked text as SSML in UTF-8 for the engine.
    static std::string ToSsml(const char* marked);
    // Words a minute for rate around the default speed.
    static int WordsPerMinute(int defaultWordsPerMinute, std::int32_t rate);

private:
    struct Line {
        std::string ssml;
        int wordsPerMinute;
    };

    void Worker();
    void PlayClip(const platform::SpeechClip& clip);
    // Deletes the buffers that have played, except `keep`.
    void ReclaimPlayed(platform::AudioId keep = 0);

    bool created_ = false;
    std::atomic<std::int32_t> lastResult_{kNotSpoken};
    std::unique_ptr<platform::SpeechEngine> engine_;
    platform::AudioDevice* output_ = nullptr;
    platform::AudioId source_ = 0;

    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Line> lines_;
    bool busy_ = false;
};

}  // namespace client
