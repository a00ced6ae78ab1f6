/*
 * Steps through a bundle's parts: an unreadable header gives count 0 and an empty rest(), and Skip
 * caps an overlong part at the bytes left.
 */
#include "client/shell/MessageBundle.h"

namespace client {

MessageBundle::MessageBundle(std::span<const std::uint8_t> bundle) : bundle_(bundle) {
    const auto header = GameMessageHeader::Read(bundle);
    count_ = header ? header->parameter : 0;
    at_ = header ? kPartsOffset : bundle.size();
}

void MessageBundle::Skip(std::size_t partLength) {
    const std::size_t left = bundle_.size() - at_;
    at_ += partLength < left ? partLength : left;
}

}  // namespace client
