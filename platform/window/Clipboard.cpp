#include "platform/window/Clipboard.h"

#include <atomic>
#include <memory>

#include "platform/window/HeadlessClipboard.h"
#include "platform/window/SdlClipboard.h"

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

std::unique_ptr<SdlClipboard>& systemClipboard() {
    static std::unique_ptr<SdlClipboard> instance;
    return instance;
}

}  // namespace

Clipboard& clipboard() {
    return *current().load(std::memory_order_acquire);
}

bool InstallSystemClipboard() {
    if (!systemClipboard()) {
        systemClipboard() = SdlClipboard::Create();
        if (!systemClipboard()) {
            return false;
        }
    }
    current().store(systemClipboard().get(), std::memory_order_release);
    return true;
}

ScopedClipboard::ScopedClipboard(Clipboard& replacement)
    : previous_(current().exchange(&replacement, std::memory_order_acq_rel)) {}

ScopedClipboard::~ScopedClipboard() {
    current().store(previous_, std::memory_order_release);
}

}  // namespace platform
