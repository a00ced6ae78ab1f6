/*
 * Turns the hunting mode's records into structs and builds the outgoing ones as byte vectors.
 * Decoders go through Body, which checks size and type once and leaves the reader just past the
 * header; builders start with Header and append their fields in wire order. The order of the reads
 * and writes is therefore the layout itself.
 */
#include "client/hunting/HuntingRecords.h"

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

// The reader placed after the header; nothing when the record is shorter
// than `length` or is not of `type`.
std::optional<platform::ByteReader> Body(std::span<const std::uint8_t> record, std::uint16_t type,
                                         std::size_t length) {
    // The minimum length covers every field its decoder reads afterwards, which is why the reads
    // are not checked singly. Longer records pass and their tail is ignored.
    if (record.size() < length || HuntingRecordType(record) != type) {
        return std::nullopt;
    }
    platform::ByteReader in(record);
    (void)in.skip(kHuntingHeaderLength);
    return in;
}

// The length is written before the body exists, so each kLength must equal what its Build appends
// in total.
void Header(platform::ByteWriter& out, std::uint16_t type, std::uint16_t length) {
    out.u16(type);
    out.u16(length);
    out.u32(0);
}

}  // namespace

std::uint16_t HuntingRecordType(std::span<const std::uint8_t> record) {
    if (record.size() < kHuntingHeaderLength) {
        return 0;
    }
    // The low byte comes first: bytes B1 30 give 0x30B1.
    return static_cast<std::uint16_t>(record[0] | record[1] << 8);
}

std::vector<std::uint8_t> ARStartMsg::Build() {
    platform::ByteWriter out;
    Header(out, kType, kLength);
    return out.take();
}

std::optional<AROwnAgentMsg> AROwnAgentMsg::Read(std::span<const std::uint8_t> record) {
    auto in = Body(record, kType, kMinLength);
    if (!in) {
        return std::nullopt;
    }
    AROwnAgentMsg msg;
    msg.agent.rev = in->i32();
    msg.agent.id = in->i32();
    return msg;
}

std::optional<ARProfileFailureMsg> ARProfileFailureMsg::Read(std::span<const std::uint8_t> record) {
    auto in = Body(record, kType, kMinLength);
    if (!in) {
        return std::nullopt;
    }
    return ARProfileFailureMsg{.error = in->i32()};
}

std::optional<ARPackageMsg> ARPackageMsg::Read(std::span<const std::uint8_t> record) {
    auto in = Body(record, kType, kMinLength);
    if (!in) {
        return std::nullopt;
    }
    ARPackageMsg msg;
    msg.agent.rev = in->i32();
    msg.agent.id = in->i32();
    msg.number1 = in->i16();
    msg.number2 = in->i16();
    return msg;
}

// After the 8 header bytes come five integers (20), three direction floats (12), two target floats
// (8) and a closing zero (4), which makes the 52 of kLength.
std::vector<std::uint8_t> ARActionMsg::Build() const {
    platform::ByteWriter out;
    Header(out, kType, kLength);
    out.i32(source);
    out.i32(child.rev);
    out.i32(child.id);
    out.u32(sequence);
    out.i32(action);
    for (float value : direction) {
        out.f32(value);
    }
    out.f32(targetSlot);
    out.f32(targetCheck);
    out.u32(0);
    return out.take();
}

std::vector<std::uint8_t> ARListRequestMsg::Build() {
    platform::ByteWriter out;
    Header(out, kType, kLength);
    out.i32(0);
    return out.take();
}

}  // namespace client
