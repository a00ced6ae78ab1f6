/*
 * Builds the world's outgoing requests as byte vectors. Each builder writes the common eight-byte
 * header through one helper, appends its own fields and hands the finished buffer to the caller;
 * nothing is sent or kept here.
 */
#include "client/world/WorldRequests.h"

#include <array>
#include <string>

#include "core/BoundedString.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

// The length covers the whole message, header included (2 + 2 + 4 = 8 bytes), and nothing checks
// it. A builder that gains a field must raise the number it passes.
void Header(platform::ByteWriter& out, std::uint16_t type, std::uint16_t length, std::uint32_t parameter) {
    out.u16(type);
    out.u16(length);
    out.u32(parameter);
}

}  // namespace

std::vector<std::uint8_t> WorldRequests::WithNumber(std::uint16_t type, std::int32_t number,
                                                    std::uint32_t parameter) {
    platform::ByteWriter out;
    Header(out, type, 12, parameter);
    out.i32(number);
    return out.take();
}

std::vector<std::uint8_t> WorldRequests::WithAgent(std::uint16_t type, AgentId id) {
    platform::ByteWriter out;
    Header(out, type, 16, 0);
    out.i32(id.rev);
    out.i32(id.id);
    return out.take();
}

std::vector<std::uint8_t> WorldRequests::AgentCommand(AgentId id, std::uint32_t command,
                                                      const std::uint32_t* values, std::size_t count) {
    platform::ByteWriter out;
    // Two values give the 32-byte form with a zero third slot; four give the 40-byte form with a
    // zero fifth. Values past the fifth are not sent.
    const bool extended = count > 3;
    Header(out, extended ? kExtendedAgentCommand : kAgentCommand, extended ? 40 : 32, 0);
    out.i32(id.rev);
    out.i32(id.id);
    out.u32(command);
    for (std::size_t i = 0; i < (extended ? 5u : 3u); ++i) {
        out.u32(i < count ? values[i] : 0);
    }
    return out.take();
}

std::vector<std::uint8_t> WorldRequests::RenameAgent(AgentId id, std::string_view name) {
    // The name is cleaned the way every text the server relays is.
    std::array<char, kRenameNameSize> field{};
    // A string_view need not end in a null, and the copy routine takes a C string.
    const std::string copy(name);
    core::zfrcpy(field.data(), copy.c_str(), static_cast<std::int32_t>(field.size()));
    platform::ByteWriter out;
    Header(out, kRenameAgent, 64, 0);
    out.i32(id.rev);
    out.i32(id.id);
    out.bytes(field.data(), field.size());
    return out.take();
}

}  // namespace client
