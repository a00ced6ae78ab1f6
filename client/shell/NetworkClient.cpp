/*
 * Runs the link to the game server over a transport whose events arrive on a worker thread.
 * Connect() checks state, port and host, then starts an asynchronous attempt whose outcome comes
 * back as a record in the inbound queue. Received bytes are checked against their header, bundles
 * are split into parts, and the copies stay staged until the next event of another kind publishes
 * them. Atomic flags carry the state of the link between the two threads. Close() leaves the
 * client uninitialised, and a later Connect() initialises it again.
 */
#include "client/shell/NetworkClient.h"

#include <algorithm>
#include <climits>

#include "client/shell/ConnectReply.h"
#include "client/shell/GameMessageHeader.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/MessageBundle.h"
#include "client/shell/NetworkLogCodes.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "platform/base/ByteReader.h"

namespace client {

using core::ClientMessageLog;
using platform::TransportEventKind;
using platform::TransportResult;

namespace {

std::uint32_t Context(TransportResult result) {
    return static_cast<std::uint32_t>(result);
}

// The host part of the address must fit the 64-character field and be plain text.
bool IsUsableAddress(const std::string& address) {
    // The terminator needs the last place, so 63 characters pass and 64 do not.
    if (address.empty() || address.size() >= NetworkClient::kAddressChars) {
        return false;
    }
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
    // control characters.
    return std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

NetworkClient::NetworkClient(platform::TransportSettings settings)
    : transport_(std::make_unique<platform::GameTransport>(std::move(settings))) {
    // Called from the body because the callback handed to the transport uses the queue and the
    // flags, which must exist by then. A failure is kept in initFailed_, and Connect() tries
    // again.
    initFailed_ = !Initialize();
}

NetworkClient::~NetworkClient() {
    // The transport joins its worker here, while the queue the worker fills still exists.
    transport_.reset();
}

bool NetworkClient::Initialize() {
    if (initialised_ || connected_) {
        // The refusals in this file return the result of Log() itself, so they count as failures
        // as long as Log() returns false.
        return ClientMessageLog::Log(core::TheLog(), kLogInitialiseTwice, 0, "already initialised");
    }
    // The callback holds this, so the object must stay at its address and outlive the transport's
    // worker.
    const TransportResult result =
        transport_->Initialize([this](const platform::TransportEvent& event) { OnTransportEvent(event); });
    if (result != TransportResult::Success) {
        return ClientMessageLog::Log(core::TheLog(), kLogInitialiseFailed, Context(result),
                                     "initialise failed");
    }
    initialised_ = true;
    // Close() leaves closing_ set, and while it is set received messages are dropped; a reused
    // client has to clear it here.
    closing_ = false;
    return true;
}

bool NetworkClient::Connect(const std::string& address, std::int32_t serverNumber, std::int32_t playerNumber,
                            std::int32_t customerNumber, const std::string& digest) {
    if (connecting_) {
        return ClientMessageLog::Log(core::TheLog(), kLogConnectWhileConnecting, 0,
                                     "connect while connecting");
    }
    if (connected_) {
        return ClientMessageLog::Log(core::TheLog(), kLogConnectWhileConnected, 0, "connect while connected");
    }
    // This is the way back after Close(), and the second try after a failed start in the
    // constructor.
    if (!initialised_ && !Initialize()) {
        return ClientMessageLog::Log(core::TheLog(), kLogReinitialiseFailed, 0, "re-initialise failed");
    }
    // Widened first: a server number near the int32 limit must not overflow.
    const std::int64_t port = static_cast<std::int64_t>(serverNumber) + kPortBase;
    // Server 1 gives port 2000 and server 1001 gives 3000, the two ends of the range; server 0
    // gives 1999 and is refused. The check also makes the later cast to 16 bits lossless.
    if (port < kFirstPort || port > kLastPort) {
        return ClientMessageLog::Log(core::TheLog(), kLogPortOutOfRange, 0, "port %ld out of range",
                                     static_cast<long>(port));
    }
    if (!IsUsableAddress(address)) {
        return ClientMessageLog::Log(core::TheLog(), kLogHostNameInvalid, 0, "%s invalid", address.c_str());
    }

    ConnectData data;
    data.digest = digest;
    data.customer = customerNumber;
    data.player = playerNumber;
    data.server = serverNumber;
    connectData_ = data.Encode();

    platform::ConnectRequest request;
    request.host = address;
    request.port = static_cast<std::uint16_t>(port);
    request.application = kApplicationGuid;
    request.sessionFlags = kSessionFlags;
    request.userData.assign(connectData_.begin(), connectData_.end());

    // Set before the start: a refusal may complete the connect before Connect() returns.
    connecting_ = true;
    // The handle stored here is what AsyncOpComplete is compared with, so the end of some other
    // operation does not clear connecting_.
    const TransportResult result = transport_->Connect(request, &connectHandle_);
    if (result != TransportResult::Success) {
        // Without this, a refused start would make later calls fail as "connect while connecting".
        connecting_ = false;
        return ClientMessageLog::Log(core::TheLog(), kLogConnectFailed, Context(result), "connect failed");
    }
    return true;
}

bool NetworkClient::Send(std::span<const std::uint8_t> message, bool urgent) {
    // connected_ speaks for the transport link alone: it is also true after the server has refused
    // the game session over a working link.
    if (!connected_ || !initialised_) {
        return ClientMessageLog::Log(core::TheLog(), kLogSendNotConnected, 0, "Send()");
    }
    if (message.empty()) {
        return ClientMessageLog::Log(core::TheLog(), kLogSendBadMessage, 0, "data empty!");
    }
    const auto header = GameMessageHeader::Read(message);
    if (header && header->length == 0) {
        return ClientMessageLog::Log(core::TheLog(), kLogSendBadMessage, 0, "no length!");
    }
    // The missing header is tested first, as the length can't be read without one. The buffer may
    // be longer than the message: with 20 bytes and a header length of 12, 12 bytes go out, while
    // a header length of 24 is refused.
    if (!header || header->length < GameMessageHeader::kSize || header->length > message.size()) {
        return ClientMessageLog::Log(core::TheLog(), kLogSendBadMessage, 0, "length %ld past the buffer",
                                     static_cast<long>(header ? header->length : message.size()));
    }
    // The message type travels as the context of the send; the SendComplete handler takes the low
    // 16 bits of the event's context to name the type that failed.
    const TransportResult result = transport_->Send(
        message.first(header->length),
        urgent ? platform::SendPriority::Urgent : platform::SendPriority::Normal, header->type);
    if (result != TransportResult::Success) {
        return ClientMessageLog::Log(core::TheLog(), kLogSendFailed, Context(result), "err %08x",
                                     Context(result));
    }
    return true;
}

bool NetworkClient::Close() {
    // Closing a client that is not initialised, or closing it twice, succeeds without touching the
    // transport.
    if (!initialised_) {
        return true;
    }
    // Set before the transport is shut down, so that messages still arriving on the worker
    // meanwhile are dropped.
    closing_ = true;
    const TransportResult cancelled = transport_->CancelAll();
    if (cancelled != TransportResult::Success) {
        // A failed cancel is logged and does not stop the close, nor does it change the result
        // below.
        ClientMessageLog::Log(core::TheLog(), kLogCancelFailed, Context(cancelled), "cancel failed");
    }
    const TransportResult closed = transport_->Close();
    if (closed != TransportResult::Success) {
        ClientMessageLog::Log(core::TheLog(), kLogCloseFailed, Context(closed), "close failed");
    }
    // Cleared even when the transport reported a failure, so that the client can be initialised
    // again.
    connected_ = false;
    initialised_ = false;
    // The worker is joined: what it staged and never published belongs to the old session.
    queue_.DiscardStaged();
    // Published records go too; otherwise the main thread could drain old ones after the next
    // connect.
    queue_.Clear();
    return closed == TransportResult::Success;
}

void NetworkClient::FormatStatistics(char* text, std::size_t size) const {
    if (text == nullptr || size == 0) {
        return;
    }
    // The formatter takes a signed 32-bit bound, so a larger size is capped instead of turning
    // negative.
    const auto bounded = static_cast<std::int32_t>(std::min<std::size_t>(size, INT32_MAX));
    if (!initialised_ || !connected_) {
        core::snprintf(text, bounded, "No statistics available");
        return;
    }
    platform::ConnectionInfo info;
    const TransportResult result = transport_->GetConnectionInfo(info);
    if (result != TransportResult::Success) {
        core::snprintf(text, bounded, "Info failed with %08x", Context(result));
        return;
    }
    // The counters are unsigned, while %d reads a signed int.
    const auto as32 = [](std::uint32_t value) { return static_cast<std::int32_t>(value); };
    core::snprintf(
        text, bounded,
        "RT Latency: %-dms, send Bps: %-d, Peak send Bps: %-d, Pkts re-tried: %-d, Pkts dropped: %-d",
        as32(info.roundTripLatencyMs), as32(info.throughputBps), as32(info.peakThroughputBps),
        as32(info.packetsRetried), as32(info.packetsDropped));
}

bool NetworkClient::IsValidMessage(std::span<const std::uint8_t> message) {
    if (message.empty()) {
        return ClientMessageLog::Log(core::TheLog(), kLogBadMessage, 0, "NULL message!");
    }
    // Without a header there is no stated length to report, so the log shows the size that
    // arrived.
    const auto header = GameMessageHeader::Read(message);
    if (!header) {
        return ClientMessageLog::Log(core::TheLog(), kLogBadMessage, 0, "data len %ld is out of range!",
                                     static_cast<long>(message.size()));
    }
    // As a signed number a type from 0x8000 up is negative and fails the lower bound, so the
    // outcome equals the unsigned test in IsWholeServerMessage(); 0x8000 is logged as -32768.
    const auto type = static_cast<std::int16_t>(header->type);
    if (type < static_cast<std::int16_t>(GameMessageHeader::kFirstServerType) ||
        type > static_cast<std::int16_t>(GameMessageHeader::kLastServerType)) {
        return ClientMessageLog::Log(core::TheLog(), kLogBadMessage, 0, "id %ld is out of range!",
                                     static_cast<long>(type));
    }
    // The length is checked against the protocol's limits, not against the bytes at hand. Callers
    // must compare it with the span before they use it as a size.
    if (header->length < GameMessageHeader::kSize || header->length > GameMessageHeader::kMaxLength) {
        return ClientMessageLog::Log(core::TheLog(), kLogBadMessage, 0, "data len %ld is out of range!",
                                     static_cast<long>(header->length));
    }
    return true;
}

// --- the transport's worker thread ------------------------------------------

void NetworkClient::OnTransportEvent(const platform::TransportEvent& event) {
    // Handled ahead of the publish below, so a run of receives is staged one by one and published
    // together by the ReceiveEnd that follows.
    if (event.kind == TransportEventKind::Receive) {
        if (!closing_) {
            OnReceive(event.data);
        }
        return;
    }
    // Whatever this event queues comes after the messages received before it.
    queue_.Publish();
    switch (event.kind) {
        case TransportEventKind::ReceiveEnd:
            // The publish above has already done the work of this event.
            return;
        case TransportEventKind::AsyncOpComplete:
            if (event.handle == connectHandle_) {
                connecting_ = false;
                connectHandle_ = 0;
            }
            return;
        case TransportEventKind::ConnectComplete:
            OnConnectComplete(event);
            return;
        case TransportEventKind::Receive:
            return;  // handled above
        case TransportEventKind::SendComplete:
            // Successful sends are not reported to the main thread.
            if (event.result != TransportResult::Success) {
                queue_.PostInternal(SendFailedMsg::kType,
                                    SendFailedMsg::ParameterFor(static_cast<std::uint16_t>(event.context)));
            }
            return;
        case TransportEventKind::TerminateSession:
            OnTerminateSession(event);
            return;
    }
    // Each case returns, so this is reached only by a kind the switch does not list.
    ClientMessageLog::Log(core::TheLog(), kLogUnexpectedEvent, 0, "msg ID %08x not understood",
                          static_cast<unsigned>(event.kind));
}

void NetworkClient::OnConnectComplete(const platform::TransportEvent& event) {
    connecting_ = false;
    const bool linked = event.result == TransportResult::Success;
    std::int32_t reason = ReasonFor(event.result);
    // The flag is set before the record is queued: the main thread may drain
    // it at once and must then find the link up.
    connected_ = linked;
    const auto reply = ConnectReply::Parse(event.data);
    // The link, the reply's status and its result must all be good. If the link is up but the
    // result is 5, the branch below reports 5 and connected_ stays true.
    if (linked && reply && reply->status == 0 && reply->result == 0) {
        if (QueueConnected(event.data)) {
            return;
        }
        reason = reason::kNotReported;
    } else if (const auto code = ConnectReply::ResultCode(event.data); code && *code != 0) {
        reason = *code;
    }
    // A reply too short to carry a code, or one that says 0 without being
    // usable, keeps the transport's reason: a failure never reports 0. After a
    // game-level refusal the link stays up for the session states to close.
    queue_.PostInternal(ConnectFailedMsg::kType, reason);
}

bool NetworkClient::QueueConnected(std::span<const std::uint8_t> replyData) {
    const auto reply = ConnectReply::Parse(replyData);
    GameMessage record = InboundMessageQueue::NewMessage(ConnectedMsg::kType, ConnectedMsg::kLength);
    // On false the caller posts ConnectFailedMsg with kNotReported instead, so the main thread is
    // still told how the attempt ended.
    if (!reply || !record) {
        return false;
    }
    const ConnectedMsg connected{reply->empireName, reply->sessionName, reply->count};
    return connected.WriteTo(record) && queue_.Push(std::move(record));
}

// The usual case in one header read: a valid message of exactly the size that
// arrived, staged for the publish at the end of the socket read.
bool NetworkClient::IsWholeServerMessage(const GameMessageHeader& header, std::size_t size) {
    // The length must equal the size exactly. This test logs nothing; a message that fails it goes
    // on to the checks that do.
    return header.type >= GameMessageHeader::kFirstServerType &&
           header.type <= GameMessageHeader::kLastServerType && header.length >= GameMessageHeader::kSize &&
           header.length <= GameMessageHeader::kMaxLength && header.length == size;
}

void NetworkClient::OnReceive(std::span<const std::uint8_t> data) {
    const auto header = GameMessageHeader::Read(data);
    if (header && IsWholeServerMessage(*header, data.size())) {
        // A bundle is an envelope and is not queued itself; its parts are.
        if (header->type == MessageBundle::kType) {
            QueueBundle(data);
        } else {
            StageCopy(data);
        }
        return;
    }
    // Something is wrong with it: the full checks say what, in the log.
    if (!IsValidMessage(data)) {
        // IsValidMessage() has already logged the cause.
        return;
    }
    // A valid header whose length is not the size that arrived.
    ClientMessageLog::Log(core::TheLog(), kLogBadMessage, 0, "got id %08x len %ld (rcvd %ld)",
                          static_cast<unsigned>(header->type), static_cast<long>(header->length),
                          static_cast<long>(data.size()));
}

void NetworkClient::StageCopy(std::span<const std::uint8_t> message) {
    // A message that can't be staged is lost, but those after it are still taken.
    if (!queue_.Stage(message)) {
        ClientMessageLog::Log(core::TheLog(), kLogBadMessage, 0, "no copy of message");
    }
}

void NetworkClient::QueueBundle(std::span<const std::uint8_t> data) {
    MessageBundle bundle(data);
    // Each part takes at least a header's worth of bytes, so a huge count
    // ends at the bundle's end.
    for (std::uint32_t part = 0; part < bundle.count(); ++part) {
        // Parts staged before a bad one stay staged; the returns below give up only the remainder,
        // because the start of the next part can't be found without a sound length.
        const auto rest = bundle.rest();
        if (rest.size() < GameMessageHeader::kSize) {
            ClientMessageLog::Log(core::TheLog(), kLogBadMessage, 0, "part %ld of %ld runs past the bundle",
                                  static_cast<long>(part), static_cast<long>(bundle.count()));
            return;
        }
        if (!IsValidMessage(rest)) {
            return;
        }
        // The dereference relies on IsValidMessage() having just read a header from the same
        // bytes.
        const std::uint16_t length = GameMessageHeader::Read(rest)->length;
        if (length > rest.size()) {
            ClientMessageLog::Log(core::TheLog(), kLogBadMessage, 0, "part %ld of %ld runs past the bundle",
                                  static_cast<long>(part), static_cast<long>(bundle.count()));
            return;
        }
        // Parts go straight to the stage and not through OnReceive(), so a bundle inside a bundle
        // is queued as one plain message.
        StageCopy(rest.first(length));
        // With parts of 12 and 20 bytes the rest shrinks from 32 to 20 to 0. The length was
        // checked to be at least a header, so each pass moves forward.
        bundle.Skip(length);
    }
}

void NetworkClient::OnTerminateSession(const platform::TransportEvent& event) {
    std::int32_t reason =
        event.result == TransportResult::ConnectionLost ? reason::kConnectionLost : reason::kTransportFailure;
    // Data of exactly four bytes is read as a reason number and replaces the one drawn from the
    // result; with any other size that one stands.
    if (event.data.size() == 4) {
        platform::ByteReader reader(event.data);
        reason = reader.i32();
    }
    queue_.PostInternal(SessionTerminatedMsg::kType, reason);
}

std::int32_t NetworkClient::ReasonFor(TransportResult result) {
    switch (result) {
        case TransportResult::HostRejectedConnection:
            return reason::kHostRejected;
        case TransportResult::InvalidDeviceAddress:
            return reason::kInvalidDeviceAddress;
        case TransportResult::InvalidInterface:
            return reason::kInvalidInterface;
        case TransportResult::InvalidHostAddress:
            return reason::kInvalidHostAddress;
        case TransportResult::NoConnection:
            return reason::kNoConnection;
        default:
            // Success lands here too. OnConnectComplete() keeps this value when the link is up but
            // the reply is unusable and carries no code of its own.
            return reason::kTransportFailure;
    }
}

}  // namespace client
