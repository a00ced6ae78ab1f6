/*
 * Turns text into speech clips that play one after another on a single source. Speak marks and
 * converts the text on the caller's thread and pushes it onto lines_; Worker takes one line at a
 * time, synthesises it and lets PlayClip queue the result. mutex_ guards lines_ and busy_, while
 * changed_ wakes both the worker and anyone in WaitUntilQueued. Create has to succeed before Speak
 * accepts a line, and Release joins the worker before it lets go of the source and the engine.
 */
#include "client/audio/SpeechVoice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/base/TextEncoding.h"

namespace client {

namespace {

// Bytes from 0x80 up do not count whatever the C locale says, so digits after an accented letter
// and a hyphen stay unmarked.
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsPunctuation(char c) {
    return std::ispunct(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
}

const char* Entity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return nullptr;
    }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

// Walks the text once, remembering the last two characters. In "A-12, go" the 1 follows a hyphen
// and a letter, so the open tag goes before it; the comma ends the run, which writes the close tag
// and turns the comma into a space. Output stops at the first piece that does not fit.
void SpeechVoice::MarkDigits(const char* text, char* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return;
    }
    std::size_t length = 0;
    // Writes `piece` whole, or nothing when it and the terminator would not fit.
    auto put = [&](const char* piece) {
        const std::size_t size = std::strlen(piece);
        // The comparison keeps one byte free for the terminator.
        if (length + size >= capacity) {
            return false;
        }
        std::memcpy(out + length, piece, size);
        length += size;
        return true;
    };
    char previous = 0;
    char beforePrevious = 0;
    bool inRun = false;
    for (const char* at = text; at != nullptr && *at != 0; ++at) {
        char c = *at;
        if (inRun && !IsDigit(c)) {
            if (!put(kCloseTag)) {
                break;
            }
            inRun = false;
            // The space also becomes the previous character, so in "A-12-3" the 3 does not start a
            // second run.
            if (IsPunctuation(c)) {
                c = ' ';
            }
        } else if (!inRun && IsDigit(c) && previous == '-' && IsLetter(beforePrevious)) {
            if (!put(kOpenTag)) {
                break;
            }
            inRun = true;
        }
        // Mark-up in the text itself is escaped, so chat cannot add its own.
        const char single[2] = {c, 0};
        const char* entity = Entity(c);
        if (!put(entity != nullptr ? entity : single)) {
            break;
        }
        beforePrevious = previous;
        previous = c;
        if (length + 1 >= capacity) {
            break;
        }
    }
    // A run that lasts to the end of the text had no following character to close it.
    if (inRun && length + std::strlen(kCloseTag) < capacity) {
        std::memcpy(out + length, kCloseTag, std::strlen(kCloseTag));
        length += std::strlen(kCloseTag);
    }
    out[length] = 0;
}

// Expects the output of MarkDigits: there, the two tags are the only angle brackets left
// unescaped, so they can be swapped by plain text search.
std::string SpeechVoice::ToSsml(const char* marked) {
    std::string text = platform::Cp1252ToUtf8(marked);
    ReplaceAll(text, kOpenTag, "<say-as interpret-as=\"tts:digits\">");
    ReplaceAll(text, kCloseTag, "</say-as>");
    return "<speak>" + text + "</speak>";
}

// The factor is 3 to the power rate/10. With a default of 175, rate 10 gives 525, rate 5 gives 303
// and rate -10 gives 58; rates outside the range count as its nearest end.
int SpeechVoice::WordsPerMinute(int defaultWordsPerMinute, std::int32_t rate) {
    const double factor = std::pow(3.0, std::clamp(rate, -10, 10) / 10.0);
    return static_cast<int>(std::lround(defaultWordsPerMinute * factor));
}

SpeechVoice::SpeechVoice() = default;

SpeechVoice::~SpeechVoice() {
    Release();
}

bool SpeechVoice::Create(platform::AudioDevice* output) {
    return Create(platform::EspeakEngine::Open(), output);
}

bool SpeechVoice::Create(std::unique_ptr<platform::SpeechEngine> engine, platform::AudioDevice* output) {
    Release();
    if (!engine || output == nullptr) {
        lastResult_ = kFailed;
        return false;
    }
    source_ = output->CreateSource();
    if (source_ == 0) {
        lastResult_ = kFailed;
        return false;
    }
    platform::SourceSpatial centre;
    // Relative to the listener and without rolloff, the voice keeps its loudness wherever the
    // listener moves.
    centre.relative = true;
    centre.rolloff = 0.0f;
    (void)output->SetSpatial(source_, centre);
    engine_ = std::move(engine);
    output_ = output;
    stop_ = false;
    // Started last, because the worker uses engine_, output_ and source_ without checking them.
    worker_ = std::thread(&SpeechVoice::Worker, this);
    created_ = true;
    lastResult_ = 0;
    return true;
}

// Lines still waiting are dropped, but a line already being synthesised is finished first, since
// the join waits for it.
void SpeechVoice::Release() {
    if (!created_) {
        return;
    }
    {
        // Setting the flag under the mutex keeps the worker from missing it between its test and
        // its wait.
        std::lock_guard lock(mutex_);
        stop_ = true;
        lines_.clear();
    }
    changed_.notify_all();
    worker_.join();
    (void)output_->Stop(source_);
    // The stop has marked the whole queue as played, so this deletes every clip that was left.
    ReclaimPlayed();
    output_->DeleteSource(source_);
    source_ = 0;
    engine_.reset();
    output_ = nullptr;
    created_ = false;
}

// Success means only that the line was queued. A later failure in the worker shows up in
// LastResult alone.
bool SpeechVoice::Speak(std::int32_t rate, const char* text) {
    lastResult_ = kNotSpoken;
    if (!created_ || text == nullptr || std::strlen(text) > kMaxTextLength) {
        return false;
    }
    char marked[kMarkBufferSize];
    MarkDigits(text, marked, sizeof marked);
    Line line{ToSsml(marked), WordsPerMinute(engine_->DefaultWordsPerMinute(), rate)};
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    changed_.notify_all();
    lastResult_ = 0;
    return true;
}

void SpeechVoice::WaitUntilQueued() {
    std::unique_lock lock(mutex_);
    // busy_ covers the line that has left lines_ but whose clip is not on the source yet.
    changed_.wait(lock, [this] { return (lines_.empty() && !busy_) || stop_; });
}

void SpeechVoice::Worker() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stop_ || !lines_.empty(); });
        if (stop_) {
            break;
        }
        Line line = std::move(lines_.front());
        lines_.pop_front();
        busy_ = true;
        // Synthesis runs without the lock, so Speak can add lines meanwhile.
        lock.unlock();
        const std::optional<platform::SpeechClip> clip = engine_->Synthesize(line.ssml, line.wordsPerMinute);
        if (clip) {
            PlayClip(*clip);
        } else {
            lastResult_ = kFailed;
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

// The default keep of 0 spares nothing, as 0 is no buffer's id.
void SpeechVoice::ReclaimPlayed(platform::AudioId keep) {
    const int played = output_->ProcessedBuffers(source_);
    if (played <= 0) {
        return;
    }
    std::vector<platform::AudioId> buffers(static_cast<std::size_t>(played));
    if (output_->UnqueueBuffers(source_, buffers)) {
        for (platform::AudioId buffer : buffers) {
            if (buffer != keep) {
                output_->DeleteBuffer(buffer);
            }
        }
    }
}

void SpeechVoice::PlayClip(const platform::SpeechClip& clip) {
    ReclaimPlayed();
    if (clip.data.empty()) {
        return;
    }
    const platform::AudioId buffer = output_->CreateBuffer();
    if (buffer == 0 || !output_->BufferData(buffer, clip.format, clip.data) ||
        !output_->QueueBuffers(source_, {&buffer, 1})) {
        if (buffer != 0) {
            output_->DeleteBuffer(buffer);
        }
        lastResult_ = kFailed;
        return;
    }
    // A source that is still playing reaches the new clip by itself.
    if (output_->GetState(source_) == platform::SourceState::Playing) {
        return;
    }
    // The source ran dry: a restart would play the queue from its head, so
    // everything before this clip goes first (a stop marks all of it played).
    (void)output_->Stop(source_);
    // The stop marked the new clip as played too, so it is unqueued with the rest, spared from
    // deletion and then queued again alone.
    ReclaimPlayed(buffer);
    if (!output_->QueueBuffers(source_, {&buffer, 1}) || !output_->Play(source_)) {
        lastResult_ = kFailed;
    }
}

}  // namespace client
