#pragma once

#include <cstdint>

namespace client {

// Log codes of the front-end states (logos to quit) and the game-file update.
enum FrontEndLogCode : std::uint32_t {
    kLogLogonMessage = 1025,          // a server record reached the log-on state
    kLogConnectResendFailed = 1026,   // SendFailedMsg that could not be answered by a resend
    kLogEarlyWorldMessage = 1031,     // a world record before the world exists, or an unknown record
    kLogGameFileFailed = 1034,        // a fetched file did not replace its target
    kLogBadNegotiationRecord = 1035,  // a negotiation record too short or with counts beyond it
    kLogStrayChunk = 1036,            // a file chunk with no file requested
    kLogGameFileTooLarge = 1037,      // a listed file over the size limit; not fetched
    kLogConnectRetriesUsed = 1038,    // the connect request failed more often than it is resent
    kLogBadQuitRecord = 1042,  // a chat record while quitting that is not its size or lacks its text's end
    kLogShowcaseClassFile = 0x711,  // the log-on showcase could not load the class file
};

}  // namespace client
