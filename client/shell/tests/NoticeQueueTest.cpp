// The notice band: order, the 3.5 seconds each notice shows, the waiting line
// and the posting flags.
#include <gtest/gtest.h>

#include "client/shell/NoticeQueue.h"
#include "client/shell/tests/ShellTestSupport.h"

namespace {

using client::NoticeQueue;

class NoticeQueueTest : public testing::Test, public shelltest::ShellFixture {
protected:
    // One frame of the queue; the text on screen after it.
    std::string Frame() {
        display->BeginScene(0.5);
        queue.Draw();
        display->EndScene();
        const std::u16string shown = queue.ShownText();
        return std::string(shown.begin(), shown.end());
    }
    std::string Waiting() const {
        return std::string(queue.WaitingLine().begin(), queue.WaitingLine().end());
    }

    shelltest::RecordingAudio sounds;
    NoticeQueue queue{1024, 768, &sounds};
};

TEST_F(NoticeQueueTest, ThreeNoticesShowOneAfterTheOtherWithTheWaitingCount) {
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(queue.PostAnsi(0, text));
    }
    EXPECT_EQ(Frame(), "one");
    EXPECT_EQ(Waiting(), "(2 messages waiting...)");
    clock_.AdvanceMs(3500);
    EXPECT_EQ(Frame(), "one");  // more than 3.5 seconds are needed
    clock_.AdvanceMs(1);
    EXPECT_EQ(Frame(), "two");
    EXPECT_EQ(Waiting(), "(1 message waiting...)");
    clock_.AdvanceMs(3501);
    EXPECT_EQ(Frame(), "three");
    EXPECT_EQ(Waiting(), "");
    clock_.AdvanceMs(3501);
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(sounds.played.size(), 3u);  // one arrival sound each
}

TEST_F(NoticeQueueTest, FlagsChangeTheOrderAndTheLifetime) {
    queue.PostAnsi(0, "a");
    Frame();
    queue.PostAnsi(0, "b");
    queue.PostAnsi(0, "c");
    queue.PostAnsi(NoticeQueue::kShowFirst, "first");
    clock_.AdvanceMs(3501);
    EXPECT_EQ(Frame(), "first");
    // 7: shown at once in place of the one on screen; when it expires, the waiting ones go too.
    queue.PostAnsi(7, "urgent");
    EXPECT_EQ(Frame(), "urgent");
    EXPECT_EQ(queue.Count(), 3);
    clock_.AdvanceMs(3501);
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(NoticeQueueTest, UniqueKindsFullQueuesAndLongTexts) {
    const std::int32_t unique = NoticeQueue::kUniqueKind | NoticeQueue::KindFlags(5);
    EXPECT_TRUE(queue.PostAnsi(unique, "kind five"));
    EXPECT_TRUE(queue.PostAnsi(unique, "kind five again"));
    EXPECT_EQ(queue.Count(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(queue.PostAnsi(0, "more"));
    }
    EXPECT_FALSE(queue.PostAnsi(0, "sixth"));
    EXPECT_EQ(queue.Count(), 5);

    NoticeQueue fresh(1024, 768, nullptr);
    ASSERT_TRUE(fresh.Post(0, std::u16string(300, u'x')));
    EXPECT_EQ(fresh.SlotAt(0).text.size(), 254u);
    EXPECT_EQ(fresh.NoticeArea().top, 768 - 54);
    EXPECT_EQ(fresh.NoticeArea().right, 1024 - 3);
}

}  // namespace
