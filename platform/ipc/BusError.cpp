/*
 * Gives BusError values their std::error_category, so that they travel in std::error_code with a
 * name and a readable text. make_error_code() in the header pairs a value with BusCategory(), and
 * message() turns it back into words when someone logs it.
 */
#include "platform/ipc/BusError.h"

#include <string>

namespace platform::ipc {
namespace {

class Category final : public std::error_category {
public:
    const char* name() const noexcept override { return "bus"; }

    std::string message(int value) const override {
        // There is no default case, so compilers can warn when a new BusError lacks a text. An
        // error_code can hold any int; 0 or 99, say, matches no case and falls through to the last
        // return.
        switch (static_cast<BusError>(value)) {
            case BusError::FrameTooLarge:
                return "bus frame longer than allowed";
            case BusError::FrameTooShort:
                return "bus frame shorter than its kind needs";
            case BusError::UnknownFrameKind:
                return "bus frame of unknown kind";
            case BusError::DataTooLarge:
                return "bus request data longer than allowed";
            case BusError::TruncatedFrame:
                return "bus peer closed in the middle of a frame";
            case BusError::PeerClosed:
                return "bus peer closed the connection";
            case BusError::ForeignPeer:
                return "bus peer belongs to another user";
            case BusError::TimedOut:
                return "bus request timed out";
            case BusError::EndpointInUse:
                return "a running bus endpoint already has this name";
            case BusError::NoEndpoint:
                return "no bus endpoint has this name";
            case BusError::InvalidName:
                return "invalid bus endpoint name";
            case BusError::SendBacklog:
                return "bus peer does not read what is sent to it";
            case BusError::ResultForgotten:
                return "bus result for no waiting request";
        }
        return "unknown bus error";
    }
};

}  // namespace

const std::error_category& BusCategory() {
    // Error categories compare by address, so every caller must get this one object. It is built
    // on first use, which also works during static initialization.
    static const Category category;
    return category;
}

}  // namespace platform::ipc
