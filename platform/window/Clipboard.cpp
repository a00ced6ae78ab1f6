/*
 * Keeps one atomic pointer to the clipboard in use, starting at a single in-memory instance.
 * Scopes swap the pointer and put the old one back, so nested scopes must end in reverse order.
 */
#include "platform/window/Clipboard.h"

#include <atomic>

#include "platform/window/HeadlessClipboard.h"

namespace platform {
namespace {

HeadlessClipboard& memoryClipboard() {
    static HeadlessClipboard instance;
    return instance;
}

std::atomic<Clipboard*>& current() {
    static std::atomic<Clipboard*> instance{&memoryClipboard()};
    return instance;
}

}  // namespace

Clipboard& clipboard() {
    return *current().load(std::memory_order_acquire);
}

// Returns to the same instance each time, so text stored there earlier can be read again.
void FallBackToMemoryClipboard() {
    current().store(&memoryClipboard(), std::memory_order_release);
}

ScopedClipboard::ScopedClipboard(Clipboard& replacement)
    : previous_(current().exchange(&replacement, std::memory_order_acq_rel)) {}

ScopedClipboard::~ScopedClipboard() {
    current().store(previous_, std::memory_order_release);
}

}  // namespace platform
