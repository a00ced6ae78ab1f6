#pragma once

#include <cstdint>

namespace client {

// Log codes of the network client and its inbound queue.
enum NetworkLogCode : std::uint32_t {
    kLogPortOutOfRange = 0x600,   // port outside 2000 to 3000
    kLogHostNameInvalid = 0x601,  // the address text cannot name a host
    kLogConnectWhileConnecting = 0x602,
    kLogConnectFailed = 0x603,  // the transport refused to start the connect (context: result)
    kLogCancelFailed = 0x604,   // context: result
    kLogConnectWhileConnected = 0x606,
    kLogInitialiseTwice = 0x607,
    kLogInitialiseFailed = 0x608,
    kLogReinitialiseFailed = 0x609,
    kLogCloseFailed = 0x60A,     // context: result
    kLogQueueNodeLost = 0x60B,   // no memory for a queue node; the record is lost
    kLogDrainUnhandled = 0x60C,  // records no handler took, or handler errors
    kLogDrainCount = 0x60D,      // handled a different number than taken
    kLogSendNotConnected = 0x60E,
    kLogSendBadMessage = 0x60F,
    kLogSendFailed = 0x610,  // context: result
    kLogUnexpectedEvent = 0x611,
    kLogBadMessage = 0x612,  // invalid received message, length mismatch, or no memory for a copy
};

}  // namespace client
