/*
 * Checks the framing of a byte stream in both directions: AppendFrame writes frames, and
 * FrameAssembler recovers them from pieces of arbitrary size. On the wire a frame is a four-byte
 * little-endian length, a kind byte and the body, where the length counts the kind byte but not
 * itself. Assemble plays the receiving side by asking for space, copying a piece in, committing it
 * and then taking out the frames that are complete.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/net/TransportFrame.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A pattern that depends on position, so lost, repeated or shifted bytes show up. The sum wraps at
// 256: with seed 1 it runs 1, 8, 15 and so on, and byte 37 is 260 - 256 = 4.
Bytes Body(std::size_t size, std::uint8_t seed) {
    Bytes body(size);
    for (std::size_t i = 0; i < size; ++i) {
        body[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return body;
}

struct Seen {
    std::uint8_t kind;
    Bytes body;
    bool operator==(const Seen&) const = default;
};

// Feeds the stream in pieces of `chunk` bytes and collects every frame.
std::vector<Seen> Assemble(const Bytes& stream, std::size_t chunk, FrameAssembler::Status* last = nullptr) {
    FrameAssembler assembler;
    std::vector<Seen> frames;
    std::size_t at = 0;
    FrameAssembler::Status status = FrameAssembler::Status::NeedMore;
    while (at < stream.size() && status != FrameAssembler::Status::Invalid) {
        auto space = assembler.Space();
        // The piece is also limited by the space offered, so a chunk larger than the free space is
        // fed over several rounds.
        const std::size_t count = std::min({chunk, space.size(), stream.size() - at});
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), count, space.begin());
        assembler.Commit(count);
        at += count;
        Frame frame;
        // One commit can complete several frames, so Next is called until it reports something
        // else. That last status also decides whether feeding goes on: Invalid ends the outer
        // loop.
        while ((status = assembler.Next(frame)) == FrameAssembler::Status::Frame) {
            frames.push_back(Seen{frame.kind, Bytes(frame.body.begin(), frame.body.end())});
        }
    }
    if (last != nullptr) {
        *last = status;
    }
    return frames;
}

TEST(TransportFrameTest, FramesSurviveAnySplitOfTheStream) {
    const std::vector<Seen> sent = {
        {0x03, Body(64, 1)}, {0x05, Body(4, 9)},
        {0x04, {}},          {0x03, Body(kMaxFrameBody, 3)},  // the largest frame there is
        {0x06, Body(4, 2)},
    };
    Bytes stream;
    for (const auto& frame : sent) {
        ASSERT_TRUE(AppendFrame(stream, static_cast<FrameKind>(frame.kind), frame.body));
    }
    // Pieces of 1 and 3 bytes split the four-byte length itself, 5 is exactly length plus kind,
    // and the last size offers the whole stream at once.
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{4096}, stream.size()}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(Assemble(stream, chunk), sent);
    }
}

TEST(TransportFrameTest, LengthOutsideOneTo8192IsInvalidAndStaysInvalid) {
    struct Case {
        std::uint32_t length;
        bool valid;
    };
    for (const Case& c :
         {Case{0, false}, Case{1, true}, Case{8192, true}, Case{8193, false}, Case{0xFFFFFFFF, false}}) {
        SCOPED_TRACE(c.length);
        // The length is written by hand, low byte first, because AppendFrame would not produce the
        // bad ones: 8193 is 0x2001 and becomes 01 20 00 00.
        Bytes stream = {static_cast<std::uint8_t>(c.length), static_cast<std::uint8_t>(c.length >> 8),
                        static_cast<std::uint8_t>(c.length >> 16), static_cast<std::uint8_t>(c.length >> 24)};
        // For a valid length the filler is the whole frame: its first 0x03 is read as the kind and
        // the rest as the body, hence the body size of length - 1 below.
        stream.resize(stream.size() + (c.valid ? c.length : 16), 0x03);
        // A good frame after it must not be reached once the stream is broken.
        ASSERT_TRUE(AppendFrame(stream, FrameKind::Message, Body(8, 0)));
        FrameAssembler::Status last{};
        const auto frames = Assemble(stream, stream.size(), &last);
        if (c.valid) {
            ASSERT_EQ(frames.size(), 2u);
            EXPECT_EQ(frames[0].body.size(), c.length - 1);
        } else {
            EXPECT_TRUE(frames.empty());
            EXPECT_EQ(last, FrameAssembler::Status::Invalid);
        }
    }
}

TEST(TransportFrameTest, AppendRefusesABodyPastTheLimit) {
    Bytes out = {0xAA};
    EXPECT_FALSE(AppendFrame(out, FrameKind::Message, Body(kMaxFrameBody + 1, 0)));
    // A refused append must leave the output as it was, with no half-written header behind the
    // earlier byte.
    EXPECT_EQ(out, Bytes{0xAA});
    ASSERT_TRUE(AppendFrame(out, FrameKind::Ping, Body(4, 0)));
    // Length 5 is one kind byte plus four body bytes; 0x05 is the kind, and 0, 7, 14, 21 is
    // Body(4, 0).
    EXPECT_EQ(out, (Bytes{0xAA, 5, 0, 0, 0, 0x05, 0, 7, 14, 21}));
}

}  // namespace
}  // namespace platform
