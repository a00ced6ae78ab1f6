/*
 * Checks how text becomes speech: first the static helpers that mark digits and turn a rate into
 * words per minute, then a whole voice between a recording engine and a recording device. Speak
 * hands a line over and returns, so the tests call WaitUntilQueued before they look at the
 * engine's requests, the device's queue or the result of the synthesis. The engine shows which
 * SSML and speed it was given, and the device shows what was queued, played and freed.
 */
#include "client/audio/SpeechVoice.h"

#include <gtest/gtest.h>

#include "platform/audio/RecordingAudioDevice.h"
#include "platform/speech/SpeechEngine.h"

namespace client {
namespace {

const std::string kOpen = SpeechVoice::kOpenTag;
const std::string kClose = SpeechVoice::kCloseTag;

// Allocates one byte more than MarkDigits is told about and fills everything with '#', so a write
// past the end changes the last byte. Reading the result as a C string also relies on the
// terminator being written within the capacity.
std::string Mark(const std::string& text, std::size_t capacity = SpeechVoice::kMarkBufferSize) {
    std::vector<char> out(capacity + 1, '#');
    SpeechVoice::MarkDigits(text.c_str(), out.data(), capacity);
    EXPECT_EQ(out[capacity], '#');  // nothing past the buffer
    return out.data();
}

struct MarkCase {
    std::string text;
    std::string marked;
};

TEST(SpeechVoiceTest, MarkDigitsMarksTheDigitsAfterALetterAndAHyphen) {
    // A run of digits is marked only when a letter and a hyphen stand directly before it, so
    // "7-12", "-12" and "go -12" stay as they are. Punctuation that ends a marked run becomes a
    // space, while a letter there is kept.
    const MarkCase cases[] = {
        {"F-16", "F-" + kOpen + "16" + kClose},
        {"A-12.", "A-" + kOpen + "12" + kClose + " "},
        {"B-2 and C-3!", "B-" + kOpen + "2" + kClose + " and C-" + kOpen + "3" + kClose + " "},
        {"A-12b", "A-" + kOpen + "12" + kClose + "b"},
        {"7-12", "7-12"},
        {"-12", "-12"},
        {"go -12", "go -12"},
        {"x-y-5", "x-y-" + kOpen + "5" + kClose},
        {"", ""},
    };
    for (const MarkCase& c : cases) {
        EXPECT_EQ(Mark(c.text), c.marked) << c.text;
    }
}

TEST(SpeechVoiceTest, MarkDigitsEscapesMarkUpOfTheText) {
    // A tag already in the text is escaped like other text, so a line cannot bring its own
    // mark-up. Its 1 stays unmarked because no letter and hyphen precede it.
    const MarkCase cases[] = {
        {"x<y & z>w", "x&lt;y &amp; z&gt;w"},
        {kOpen + "1", "&lt;CONTEXT ID=\"number_digit\"&gt;1"},
        {"R-2&3", "R-" + kOpen + "2" + kClose + " 3"},  // punctuation ending a run becomes a space
    };
    for (const MarkCase& c : cases) {
        EXPECT_EQ(Mark(c.text), c.marked) << c.text;
    }
}

TEST(SpeechVoiceTest, MarkDigitsStopsWhereTheBufferEnds) {
    // The capacity includes the terminator, and the default leaves room for 510 characters.
    EXPECT_EQ(Mark(std::string(510, 'a')), std::string(510, 'a'));
    EXPECT_EQ(Mark(std::string(511, 'a')), std::string(510, 'a'));
    // A tag or an entity that would not fit ends the copy before its character.
    EXPECT_EQ(Mark(std::string(500, 'a') + " A-12"), std::string(500, 'a') + " A-");
    // "&amp;" takes 5 characters: after 506 it would end at 511 and is left out whole, after 505
    // it ends at exactly 510 and only the b is lost.
    EXPECT_EQ(Mark(std::string(506, 'a') + "&b"), std::string(506, 'a'));
    EXPECT_EQ(Mark(std::string(505, 'a') + "&b"), std::string(505, 'a') + "&amp;");
    EXPECT_EQ(Mark("F-16", 10), "F-");
    EXPECT_EQ(Mark("F-16", 1), "");
    // The closing tag at the text's end needs its room too.
    const std::string head = "F-" + kOpen + "1";
    // The extra 1 is the terminator's byte. With one byte less, the closing tag is dropped whole,
    // not cut short.
    EXPECT_EQ(Mark("F-1", head.size() + kClose.size() + 1), head + kClose);
    EXPECT_EQ(Mark("F-1", head.size() + kClose.size()), head);
}

TEST(SpeechVoiceTest, RateTriplesEveryTenSteps) {
    EXPECT_EQ(SpeechVoice::WordsPerMinute(175, 0), 175);
    // The speed is the base times 3 to the power of rate / 10: 175 * 3^0.4 is 271.6, rounded to
    // 272. At -10 it is a third, 58.3, rounded to 58. A rate of 99 counts as 10.
    EXPECT_EQ(SpeechVoice::WordsPerMinute(175, 4), 272);
    EXPECT_EQ(SpeechVoice::WordsPerMinute(175, 10), 525);
    EXPECT_EQ(SpeechVoice::WordsPerMinute(175, -10), 58);
    EXPECT_EQ(SpeechVoice::WordsPerMinute(175, 99), 525);
}

class SpeechVoiceSpeakTest : public testing::Test {
protected:
    void SetUp() override {
        auto engine = std::make_unique<platform::RecordingSpeechEngine>();
        // Kept before the move so that tests can read requests and inject failures. It must not be
        // used once the voice has let go of the engine.
        engine_ = engine.get();
        ASSERT_TRUE(voice_.Create(std::move(engine), &device_));
        source_ = 1;  // the voice's source is the device's first id
    }

    // Declared before voice_, so the voice is destroyed while its device still exists.
    platform::RecordingAudioDevice device_;
    platform::RecordingSpeechEngine* engine_ = nullptr;
    SpeechVoice voice_;
    platform::AudioId source_ = 0;
};

TEST_F(SpeechVoiceSpeakTest, SpeaksMarkedTextAsSsmlAtTheRate) {
    // The byte E9 is é in the Windows Latin code page and has to reach the engine as the UTF-8
    // pair C3 A9. The digit marks arrive as SSML say-as elements.
    ASSERT_TRUE(voice_.Speak(4, "Ship F-16 & co \xE9t\xE9"));
    voice_.WaitUntilQueued();
    const auto requests = engine_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(
        requests[0].ssml,
        "<speak>Ship F-<say-as interpret-as=\"tts:digits\">16</say-as> &amp; co \xC3\xA9t\xC3\xA9</speak>");
    EXPECT_EQ(requests[0].wordsPerMinute, 272);
    EXPECT_EQ(voice_.LastResult(), 0);
}

TEST_F(SpeechVoiceSpeakTest, RefusesLongTextsAndSpeaksTheLongestAllowed) {
    EXPECT_FALSE(voice_.Speak(4, std::string(511, 'a').c_str()));
    EXPECT_EQ(voice_.LastResult(), SpeechVoice::kNotSpoken);
    EXPECT_FALSE(voice_.Speak(4, nullptr));
    EXPECT_TRUE(voice_.Speak(4, std::string(510, 'a').c_str()));
    voice_.WaitUntilQueued();
    // One request in all: the refused texts never reached the engine.
    ASSERT_EQ(engine_->Requests().size(), 1u);
    EXPECT_EQ(engine_->Requests()[0].ssml, "<speak>" + std::string(510, 'a') + "</speak>");
}

TEST_F(SpeechVoiceSpeakTest, LinesPlayInOrderOnOneSource) {
    for (const char* line : {"one", "two", "three"}) {
        ASSERT_TRUE(voice_.Speak(4, line));
    }
    voice_.WaitUntilQueued();
    auto source = device_.GetSource(source_);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->queue.size(), 3u);
    EXPECT_EQ(source->state, platform::SourceState::Playing);
    // The first line starts the source, and the later ones only join the queue of a source that is
    // already playing.
    EXPECT_EQ(device_.CallsStartingWith("Play ").size(), 1u);
    ASSERT_EQ(engine_->Requests().size(), 3u);
    EXPECT_EQ(engine_->Requests()[2].ssml, "<speak>three</speak>");

    // Once everything has played, the next line starts alone, not after a replay of the old ones.
    device_.MarkProcessed(source_, 3);
    ASSERT_TRUE(voice_.Speak(4, "four"));
    voice_.WaitUntilQueued();
    source = device_.GetSource(source_);
    // The three played buffers were taken off the queue and deleted, so one buffer is left both
    // here and in the device.
    EXPECT_EQ(source->queue.size(), 1u);
    EXPECT_EQ(source->state, platform::SourceState::Playing);
    EXPECT_EQ(device_.LiveBuffers(), 1u);
}

TEST_F(SpeechVoiceSpeakTest, FailuresAndReleaseLeaveNothingBehind) {
    engine_->SetFailing(true);
    ASSERT_TRUE(voice_.Speak(4, "lost"));  // returns at once; the failure shows later
    voice_.WaitUntilQueued();
    EXPECT_EQ(voice_.LastResult(), SpeechVoice::kFailed);
    engine_->SetFailing(false);
    ASSERT_TRUE(voice_.Speak(4, "kept"));
    voice_.WaitUntilQueued();
    // Released while "kept" is still queued, so the source and a buffer in use both have to be
    // freed.
    voice_.Release();
    EXPECT_FALSE(voice_.IsCreated());
    EXPECT_FALSE(voice_.Speak(4, "after"));
    EXPECT_EQ(device_.LiveSources(), 0u);
    EXPECT_EQ(device_.LiveBuffers(), 0u);

    SpeechVoice none;
    EXPECT_FALSE(none.Create(nullptr, &device_));
    EXPECT_FALSE(none.Create(std::make_unique<platform::RecordingSpeechEngine>(), nullptr));
    EXPECT_FALSE(none.Speak(4, "nothing"));
}

}  // namespace
}  // namespace client
