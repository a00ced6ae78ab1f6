#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameFilesWire.h"
#include "tests/peers/game_server/GameServerPeer.h"

namespace peers {

// Ways the peer's negotiation goes wrong on purpose.
enum class NegotiationFault {
    None,
    ShortSetup,             // the set-up record ends after 300 bytes
    ShortList,              // the file list ends inside its 28-byte head
    OverCountList,          // the list claims one entry more than it carries
    ChunkLongerThanRecord,  // a chunk claims 64 bytes more data than it holds
    CrcMismatch,            // the served bytes do not match the listed CRC
    ChunkUnrequested,       // a chunk follows the list before any request
    UnknownType,            // a record of type 0x30F7 comes before the list
    Silence,                // connect requests get no answer at all
    CloseMidFile,           // the connection drops after a file's first chunk
};

// Name as used on the standalone program's command line; nothing when unknown.
std::optional<NegotiationFault> NegotiationFaultNamed(const std::string& name);

// The server's side of the negotiation: connect requests get the list of the
// served folder's files, file requests get their bytes in chunks, the end of
// the update gets the session set-up. Thread-safe; the peer thread asks it.
class NegotiationScript {
public:
    struct Settings {
        std::filesystem::path folder;  // every regular file in it is listed
        std::size_t chunkSize = kLargestMessage - kChunkHeadSize;
        NegotiationFault fault = NegotiationFault::None;
        bool chatOnConnect = false;           // push 0x3000 and 0x300A after the list
        std::vector<ListedFile> extraListed;  // listed as well, served as nothing
        SetupFields setup;
    };

    explicit NegotiationScript(Settings settings);

    ScriptAnswer Answer(const MessageSeen& message);
    // Installs Answer as the peer's responder; the script must outlive the peer's use of it.
    void AttachTo(GameServerPeer& peer);

    // Files requested so far, in order.
    std::vector<std::string> Requested() const;

private:
    struct Served {
        std::string name;
        Bytes data;
    };
    std::vector<Served> Load() const;
    ScriptAnswer OnConnect();
    ScriptAnswer OnRequest(const MessageSeen& message);
    ScriptAnswer OnDone();

    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<std::string> requested_;
};

}  // namespace peers
