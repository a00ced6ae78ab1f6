// The noticeboard's records: the list read post by post up to the first that
// is not whole inside it, the result codes, and the two requests byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/eighthhouse/NoticeboardRecords.h"

namespace client {
namespace {

// One post as a test wants it written. Leaving claimedLength at SIZE_MAX makes List write the
// text's true length; another value goes into the length field while the text itself stays as it
// is.
struct Post {
    std::int32_t author;
    std::uint8_t colour;
    std::int32_t age;
    std::u16string text;
    std::size_t claimedLength = SIZE_MAX;  // the length field, when it lies
};

// Appends the low width bytes of value, lowest first: 41 at width 4 gives 29 00 00 00. Negative
// numbers are cast to an unsigned type of their own width by the callers, so -1 becomes FF FF FF
// FF.
void Put(std::vector<std::uint8_t>& bytes, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A list of 0x30A9 with the count given (the posts' number unless said).
std::vector<std::uint8_t> List(const std::vector<Post>& posts, std::int32_t count = -2,
                               std::uint32_t result = 0, std::uint32_t serial = 41) {
    std::vector<std::uint8_t> bytes;
    Put(bytes, NoticeboardListReplyMsg::kType, 2);
    // The length stays 0 here because it is known only once the posts are written; the end of the
    // function fills it in.
    Put(bytes, 0, 2);
    Put(bytes, 0, 4);
    Put(bytes, result, 4);
    Put(bytes, serial, 4);
    // The result sits at byte 8 and the serial at 12. Zeros then fill up to byte 32, where the
    // count goes, so the first post starts at byte 36.
    bytes.resize(32, 0);
    // A count of -2 is taken as "use the real number", so it cannot itself be tested as a bad
    // count; the negative case below uses -3.
    Put(bytes, static_cast<std::uint32_t>(count == -2 ? static_cast<std::int32_t>(posts.size()) : count), 4);
    for (const Post& post : posts) {
        Put(bytes, static_cast<std::uint32_t>(post.author), 4);
        // A filler byte between author and colour. It is not zero, so a reader that took it for
        // the colour would show 0xEE. With it a post's head is 4 + 1 + 1 + 4 + 2 = 12 bytes.
        Put(bytes, 0xEE, 1);
        Put(bytes, post.colour, 1);
        Put(bytes, static_cast<std::uint32_t>(post.age), 4);
        // The length counts UTF-16 units, not bytes: "hi" writes 2 here and four bytes of text
        // follow.
        Put(bytes, post.claimedLength == SIZE_MAX ? post.text.size() : post.claimedLength, 2);
        for (const char16_t unit : post.text) {
            Put(bytes, unit, 2);
        }
    }
    bytes[2] = static_cast<std::uint8_t>(bytes.size() & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(bytes.size() >> 8);
    return bytes;
}

TEST(NoticeboardRecordsTest, AListGivesItsPostsInOrder) {
    const auto list = NoticeboardListReplyMsg::Read(
        List({{12, 3, 90, u"Salt for sale"}, {30, 9, 0, u"\u4f60\u597d"}, {-1, 0, -5, u""}}, -2, 2, 77));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->result, 2u);
    EXPECT_EQ(list->newestSerial, 77u);
    ASSERT_EQ(list->posts.size(), 3u);
    EXPECT_EQ(list->posts[0].author, 12);
    EXPECT_EQ(list->posts[0].colour, 3);
    EXPECT_EQ(list->posts[0].ageMinutes, 90);
    EXPECT_EQ(list->posts[0].text, u"Salt for sale");
    EXPECT_EQ(list->posts[1].colour, 9);
    EXPECT_EQ(list->posts[1].text, u"\u4f60\u597d");
    EXPECT_EQ(list->posts[2].ageMinutes, -5);
    EXPECT_TRUE(list->posts[2].text.empty());
}

TEST(NoticeboardRecordsTest, AListIsReadUpToItsFirstBadPost) {
    // The two sides of the limit: 127 units are still read, 128 end the list.
    const std::u16string longest(127, u'x');
    const std::u16string tooLong(128, u'x');
    const std::vector<std::uint8_t> empty = List({});
    std::vector<std::uint8_t> headCut = List({{12, 1, 5, u"hi"}, {12, 1, 5, u""}});
    // The second post has no text, so the record ends with its head; dropping one byte leaves 11
    // of the 12.
    headCut.pop_back();
    std::vector<std::uint8_t> otherType = List({{12, 1, 5, u"hi"}});
    otherType[0] = 0xAA;
    // The field read says whether Read gives a value at all, posts lists the texts kept, and cut
    // says that the list ended before its count was met. A good post behind a bad one is not
    // picked up: "after" is missing from the expected texts.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool read;
        std::vector<std::u16string> posts;
        bool cut;
    } cases[] = {
        {"no posts", List({}), true, {}, false},
        {"a negative count is none", List({{12, 1, 5, u"hi"}}, -3), true, {}, false},
        {"127 units", List({{12, 1, 5, longest}}), true, {longest}, false},
        {"a text of 128 after two good posts",
         List({{12, 1, 5, u"Hello"}, {30, 2, 6, u""}, {12, 1, 5, tooLong}}, 3, 0),
         true,
         {u"Hello", u""},
         true},
        {"128 units first", List({{12, 1, 5, tooLong}, {12, 1, 5, u"after"}}), true, {}, true},
        {"a count past the record", List({{12, 1, 5, u"hi"}}, 2), true, {u"hi"}, true},
        {"a huge count", List({{12, 1, 5, u"hi"}}, 0x7FFFFFFF), true, {u"hi"}, true},
        {"a text past the record", List({{12, 1, 5, u"ok"}, {12, 1, 5, u"hi", 40}}), true, {u"ok"}, true},
        {"a head past the record", headCut, true, {u"hi"}, true},
        {"the header only", std::vector<std::uint8_t>(empty.begin(), empty.begin() + 35), false, {}, false},
        {"another type", otherType, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto list = NoticeboardListReplyMsg::Read(c.bytes);
        ASSERT_EQ(list.has_value(), c.read);
        if (!list) {
            continue;
        }
        std::vector<std::u16string> texts;
        for (const NoticeboardPostRecord& post : list->posts) {
            texts.push_back(post.text);
        }
        EXPECT_EQ(texts, c.posts);
        EXPECT_EQ(list->cut, c.cut);
    }
    // The result and the serial are read whatever the posts hold.
    const auto cut = NoticeboardListReplyMsg::Read(List({{12, 1, 5, tooLong}}, -2, 3, 90));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->result, 3u);
    EXPECT_EQ(cut->newestSerial, 90u);
}

TEST(NoticeboardRecordsTest, ResultsAndChangesAreReadFromEitherType) {
    std::vector<std::uint8_t> bytes{0xAA, 0x30, 12, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    ASSERT_TRUE(NoticeboardResultMsg::Read(bytes));
    EXPECT_EQ(NoticeboardResultMsg::Read(bytes)->code, 4u);
    // Only the low byte of the type changes, from 0x30AA to 0x30AC; the code at byte 8 must read
    // the same.
    bytes[0] = 0xAC;
    EXPECT_EQ(NoticeboardResultMsg::Read(bytes)->code, 4u);
    // Eleven bytes leave the four-byte code one short, so there is no value rather than a partial
    // one.
    bytes.pop_back();
    EXPECT_FALSE(NoticeboardResultMsg::Read(bytes));
    EXPECT_TRUE(NoticeboardChangedMsg::Read(std::vector<std::uint8_t>{0xAD, 0x30, 8, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(NoticeboardChangedMsg::Read(std::vector<std::uint8_t>{0xAC, 0x30, 8, 0, 0, 0, 0, 0}));
}

TEST(NoticeboardRecordsTest, TheRequestsAreByteExact) {
    const auto list = NoticeboardListMsg::Build();
    std::vector<std::uint8_t> expected(20, 0);
    expected[0] = 0xA8;
    expected[1] = 0x30;
    expected[2] = 20;
    EXPECT_EQ(std::vector<std::uint8_t>(list.begin(), list.end()), expected);

    const auto post = NoticeboardPostMsg::Build(AgentId{4, 10}, 5, u"A\u4f60");
    // The text field starts at byte 38 and holds 128 units, which gives the size: 38 + 2 * 128 =
    // 294. Bytes not set below must be zero, the unused rest of the text included.
    expected.assign(294, 0);
    expected[0] = 0xAB;
    expected[1] = 0x30;
    expected[2] = 294 & 0xFF;
    expected[3] = 294 >> 8;
    expected[8] = 4;
    expected[12] = 10;
    expected[29] = 5;
    expected[38] = 'A';
    expected[40] = 0x60;
    expected[41] = 0x4f;
    EXPECT_EQ(std::vector<std::uint8_t>(post.begin(), post.end()), expected);

    // At most 127 units go out; the last unit of the field stays the terminator.
    const auto full = NoticeboardPostMsg::Build(AgentId{4, 10}, 0, std::u16string(200, u'y'));
    EXPECT_EQ(full[38 + 2 * 126], 'y');
    EXPECT_EQ(full[38 + 2 * 127], 0);
    EXPECT_EQ(full[38 + 2 * 127 + 1], 0);
}

}  // namespace
}  // namespace client
