// Object and value updates (0x3050, 0x3051) applied to an object the theatre
// holds, so that the value blocks' walk and the placement really run: every
// word the walk takes lies inside the record (the sanitizers watch that) and
// the object keeps a finite place in its grid.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "client/world/AAOMsg.h"
#include "client/world/Agent.h"
#include "client/world/AgentValueMsgs.h"
#include "client/world/ClientTheatre.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/WorldFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = fuzz::AsBytes(data, size);
    const auto values = client::RTOOMsg::Read(bytes);
    const auto object = client::AAOMsg::Read(bytes);
    if (!values && !object) {
        return 0;
    }
    const client::AgentId id = values ? values->id : object->id;
    const client::TheatreSetup setup = fuzz::SmallTheatreSetup(8, 8, 16);
    if (id.id < 0 || id.id >= setup.agentTableSize) {
        return 0;
    }
    const std::filesystem::path folder = fuzz::WorldFolder("object_updates");
    client::WorldServices services;
    services.base = folder.string();
    client::ClientTheatre theatre(setup, services);
    // The record's last byte decides whether the object holds links, so both walks are fuzzed.
    const std::uint32_t flags = (data[size - 1] & 1u) != 0 ? client::Agent::kFlagLinks : 0u;
    if (theatre.CreateLocalAgent(1, flags, id, 3, client::TheatrePosition{1, 2, 3, 1, 1}, {0, 0, 0, 1}, 0) ==
        nullptr) {
        return 0;
    }
    if (values) {
        theatre.ProcessRTOO(*values);
    }
    if (object) {
        theatre.ProcessAAO(*object);
    }
    if (const client::Agent* agent = theatre.FindAgent(id)) {
        fuzz::Check(agent->SquareX() >= 0 && agent->SquareX() < setup.gridWidth && agent->SquareY() >= 0 &&
                        agent->SquareY() < setup.gridHeight,
                    "an object placed outside the grid");
    }
    return 0;
}
