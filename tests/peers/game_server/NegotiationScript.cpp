/*
 * Answers the client's side of a file update from a folder on disk: a connect brings the file
 * list, a file request its chunks, and the end of the update the session set-up. Answer picks the
 * handler by message type and keeps no track of phases, so each message is answered on its own
 * whatever came before. The folder is read anew for each list and each request, so its files must
 * stay unchanged during a run for sizes and CRCs to match. Each fault bends one step of this
 * exchange.
 */
#include "tests/peers/game_server/NegotiationScript.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace peers {
namespace {

constexpr std::uint16_t kUnknownType = 0x30F7;
constexpr std::size_t kShortSetupLength = 300;
constexpr std::uint32_t kOverlongChunk = 64;

struct FaultName {
    const char* name;
    NegotiationFault fault;
};
// NegotiationFaultNamed searches this table, so a fault without a row here cannot be chosen by
// name.
constexpr FaultName kFaultNames[] = {
    {"none", NegotiationFault::None},
    {"short-setup", NegotiationFault::ShortSetup},
    {"short-list", NegotiationFault::ShortList},
    {"over-count", NegotiationFault::OverCountList},
    {"long-chunk", NegotiationFault::ChunkLongerThanRecord},
    {"bad-crc", NegotiationFault::CrcMismatch},
    {"unrequested-chunk", NegotiationFault::ChunkUnrequested},
    {"unknown-type", NegotiationFault::UnknownType},
    {"silence", NegotiationFault::Silence},
    {"close-mid-file", NegotiationFault::CloseMidFile},
};

bool SameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because this form of std::equal would otherwise read past the
    // end of a shorter b. The casts keep negative chars out of std::tolower, where they are
    // undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<NegotiationFault> NegotiationFaultNamed(const std::string& name) {
    for (const FaultName& entry : kFaultNames) {
        if (name == entry.name) {
            return entry.fault;
        }
    }
    return std::nullopt;
}

NegotiationScript::NegotiationScript(Settings settings) : settings_(std::move(settings)) {
    // At least 1, or the loop in OnRequest would never advance through a file; at most what fits
    // in the largest message beside the chunk's head.
    settings_.chunkSize = std::clamp<std::size_t>(settings_.chunkSize, 1, kLargestMessage - kChunkHeadSize);
}

std::vector<std::string> NegotiationScript::Requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

std::vector<NegotiationScript::Served> NegotiationScript::Load() const {
    std::vector<Served> served;
    std::error_code error;
    if (settings_.folder.empty() || !std::filesystem::is_directory(settings_.folder, error)) {
        return served;
    }
    for (const auto& entry : std::filesystem::directory_iterator(settings_.folder, error)) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        served.push_back({entry.path().filename().string(),
                          Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    // Directory order is unspecified; sorting gives the same list on each run, and decides which
    // file wins when two names differ only in case.
    std::sort(served.begin(), served.end(), [](const Served& a, const Served& b) { return a.name < b.name; });
    return served;
}

void NegotiationScript::AttachTo(GameServerPeer& peer) {
    peer.SetResponder([this](const MessageSeen& message) { return Answer(message); });
}

ScriptAnswer NegotiationScript::Answer(const MessageSeen& message) {
    // The handlers run under this lock and must not take it again, as Requested does: the mutex is
    // not recursive.
    std::lock_guard lock(mutex_);
    switch (message.type) {
        case msg::kConnectMeEx:
        case msg::kConnect:
            return OnConnect();
        case msg::kFileRequest:
            return OnRequest(message);
        case msg::kFilesDone:
            return OnDone();
        default:
            return {};
    }
}

ScriptAnswer NegotiationScript::OnConnect() {
    ScriptAnswer answer;
    const NegotiationFault fault = settings_.fault;
    if (fault == NegotiationFault::Silence) {
        return answer;
    }
    if (fault == NegotiationFault::UnknownType) {
        answer.messages.push_back(FilledMessage(kUnknownType, 12, 0));
    }
    std::vector<ListedFile> listed;
    for (const Served& file : Load()) {
        std::uint32_t crc = PeerFileCrc(file.data);
        if (fault == NegotiationFault::CrcMismatch) {
            // XOR with a non-zero constant always changes the value, so the listed CRC cannot
            // match the file by chance.
            crc ^= 0x5A5A5A5A;
        }
        listed.push_back({file.name, crc, static_cast<std::uint32_t>(file.data.size()), 0});
    }
    // These entries have no bytes behind them; a request for one is answered with a single empty
    // last chunk.
    listed.insert(listed.end(), settings_.extraListed.begin(), settings_.extraListed.end());
    Bytes list = FileListMessage(listed);
    if (fault == NegotiationFault::OverCountList) {
        list = FileListMessage(listed, static_cast<std::int32_t>(listed.size() + 1));
    } else if (fault == NegotiationFault::ShortList) {
        // Bytes 2 and 3 are rewritten to 20, low byte first, to agree with the cut size: the
        // message is whole in itself but too short for a list's head.
        list.resize(20);
        list[2] = 20;
        list[3] = 0;
    }
    answer.messages.push_back(std::move(list));
    if (fault == NegotiationFault::ChunkUnrequested) {
        const Bytes stray = {1, 2, 3, 4};
        answer.messages.push_back(FileChunkMessage(true, stray));
    }
    if (settings_.chatOnConnect) {
        answer.messages.push_back(ChatMessage("Herald", "Welcome back"));
        answer.messages.push_back(WideChatMessage(u"Herald", u"Welcome back \u2603"));
    }
    return answer;
}

ScriptAnswer NegotiationScript::OnRequest(const MessageSeen& message) {
    ScriptAnswer answer;
    const auto name = RequestedFileName(message);
    if (!name) {
        return answer;
    }
    // Noted before the lookup, so names the folder does not hold appear in Requested as well.
    requested_.push_back(*name);
    Bytes data;
    for (Served& file : Load()) {
        if (SameName(file.name, *name)) {
            data = std::move(file.data);
            break;
        }
    }
    const std::size_t chunk = settings_.chunkSize;
    std::size_t at = 0;
    // The body runs once even for no data, so an empty or unknown file still gets a chunk marked
    // last. With a chunk size of 1000, 2500 bytes go out as 1000, 1000 and 500, only the third
    // marked last.
    do {
        const std::size_t take = std::min(chunk, data.size() - at);
        const bool last = at + take == data.size();
        const std::span<const std::uint8_t> piece(data.data() + at, take);
        // The chunk is marked as not the last even when it holds the whole file, so the client is
        // still waiting for more when the connection drops.
        if (settings_.fault == NegotiationFault::CloseMidFile) {
            answer.messages.push_back(FileChunkMessage(false, piece));
            answer.drop = true;
            return answer;
        }
        // Only the last chunk lies about its length: one holding 500 bytes claims 564.
        if (settings_.fault == NegotiationFault::ChunkLongerThanRecord && last) {
            answer.messages.push_back(
                FileChunkMessage(true, piece, static_cast<std::uint32_t>(take) + kOverlongChunk));
        } else {
            answer.messages.push_back(FileChunkMessage(last, piece));
        }
        at += take;
    } while (at < data.size());
    return answer;
}

ScriptAnswer NegotiationScript::OnDone() {
    ScriptAnswer answer;
    const std::size_t length =
        settings_.fault == NegotiationFault::ShortSetup ? kShortSetupLength : kSessionSetupSize;
    answer.messages.push_back(SessionSetupMessage(settings_.setup, length));
    return answer;
}

}  // namespace peers
