/*
 * Converts between the link's structures and its fixed-length byte blocks. Outgoing records and
 * answers are written field by field with explicit padding, so the order of the writes is the
 * layout the applications see. Incoming requests are matched by code and exact length against one
 * table before their fields are read.
 */
#include "client/shell/ExternalAppRecords.h"

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

// Both ends of the range are included, and the length counts the whole block with its code word.
struct CodeRange {
    std::uint32_t first;
    std::uint32_t last;
    std::size_t length;
    ExternalRequestBlock::Kind kind;
};

// The ranges do not overlap, so a code matches one row at most. Code 260 in 12 bytes is an object
// request, the same code in 8 bytes is refused, and code 9 falls in a gap and is unknown.
constexpr CodeRange kCodes[] = {
    {0, 8, ExternalRequestBlock::kIslandLength, ExternalRequestBlock::Kind::IslandValue},
    {256, 285, ExternalRequestBlock::kObjectLength, ExternalRequestBlock::Kind::ObjectValue},
    {512, 515, ExternalRequestBlock::kRelationLength, ExternalRequestBlock::Kind::Relation},
    {ExternalRequestBlock::kChatTextCode, ExternalRequestBlock::kChatTextCode,
     ExternalRequestBlock::kChatTextLength, ExternalRequestBlock::Kind::ChatText},
};

// Always 20 bytes. The record and two of the answers embed it, so a change here shifts the fields
// behind it in all three.
void WritePosition(platform::ByteWriter& writer, const TheatrePosition& position) {
    writer.f32(position.x);
    writer.f32(position.y);
    writer.f32(position.z);
    writer.i32(position.squareX);
    writer.i32(position.squareY);
}

}  // namespace

// Every field is written whatever the flags say, which keeps the length constant: 8 + 256 + 8 + 20
// + 8 = 300.
std::vector<std::uint8_t> ExternalInfoRecord::Encode() const {
    platform::ByteWriter writer;
    writer.u32(flags);
    writer.i32(kind);
    writer.fixedText(text, kTextSize);
    writer.i32(object.rev);
    writer.i32(object.id);
    WritePosition(writer, position);
    writer.i32(valueA);
    writer.i32(valueB);
    return writer.take();
}

std::optional<ExternalRequestBlock> ExternalRequestBlock::Read(std::span<const std::uint8_t> block) {
    platform::ByteReader reader(block);
    ExternalRequestBlock request;
    request.code = reader.u32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    const CodeRange* range = nullptr;
    for (const CodeRange& row : kCodes) {
        if (request.code >= row.first && request.code <= row.last) {
            range = &row;
        }
    }
    // The length is checked before the remaining fields are read, so a short or overlong block is
    // refused as a whole.
    if (range == nullptr || block.size() != range->length) {
        return std::nullopt;
    }
    request.kind = range->kind;
    switch (request.kind) {
        case Kind::IslandValue:
        case Kind::Relation:
            request.number = reader.i32();
            break;
        case Kind::ObjectValue:
            request.object.rev = reader.i32();
            request.object.id = reader.i32();
            break;
        // The fields before the text take 4 + 8 + 4 + 4 = 20 bytes, which with the 256-byte text
        // field makes 276.
        case Kind::ChatText:
            request.object.rev = reader.i32();
            request.object.id = reader.i32();
            request.value = reader.i32();
            request.flags = reader.u32();
            // The field's last byte is always taken as its end.
            request.text = reader.fixedText(kChatTextField - 1);
            break;
    }
    if (!reader.ok()) {
        return std::nullopt;
    }
    return request;
}

// The first word is the block's own length: 24 bytes up to the position, 20 for it and 4 for the
// padded last byte make 48.
std::vector<std::uint8_t> IslandValueAnswer(std::uint32_t code, float real, std::int32_t whole,
                                            std::int32_t island, const TheatrePosition& position,
                                            std::uint8_t requested) {
    platform::ByteWriter writer;
    writer.u32(kIslandAnswerLength);
    writer.u32(code);
    writer.f32(real);
    writer.i32(whole);
    writer.zeros(4);
    writer.i32(island);
    WritePosition(writer, position);
    writer.u8(requested);
    writer.zeros(3);
    return writer.take();
}

// The small value takes the place of the island answer's four zero bytes, and the two-word object
// id makes this block four bytes longer.
std::vector<std::uint8_t> ObjectValueAnswer(std::uint32_t code, float real, std::int32_t whole,
                                            std::uint8_t small, AgentId object,
                                            const TheatrePosition& position, std::uint8_t requested) {
    platform::ByteWriter writer;
    writer.u32(kObjectAnswerLength);
    writer.u32(code);
    writer.f32(real);
    writer.i32(whole);
    writer.u8(small);
    writer.zeros(3);
    writer.i32(object.rev);
    writer.i32(object.id);
    WritePosition(writer, position);
    writer.u8(requested);
    writer.zeros(3);
    return writer.take();
}

// The two zero words stand where the other answers carry their real and whole values, and the yes
// byte stands where the object answer has its small value.
std::vector<std::uint8_t> RelationAnswer(std::uint32_t code, bool yes, std::int32_t player) {
    platform::ByteWriter writer;
    writer.u32(kRelationAnswerLength);
    writer.u32(code);
    writer.i32(0);
    writer.i32(0);
    writer.u8(yes ? 1 : 0);
    writer.zeros(3);
    writer.i32(player);
    writer.zeros(4);
    return writer.take();
}

}  // namespace client
