/*
 * Keeps one atomic pointer to the probe in use, which starts at a Linux probe built on first use.
 * A scope swaps in its replacement and later puts back the pointer it displaced, so nested scopes
 * must end in reverse order.
 */
#include "platform/sysinfo/SystemProbe.h"

#include <atomic>

#include "platform/sysinfo/LinuxSystemProbe.h"

namespace platform {
namespace {

std::atomic<SystemProbe*>& current() {
    static LinuxSystemProbe linuxProbe;
    static std::atomic<SystemProbe*> instance{&linuxProbe};
    return instance;
}

}  // namespace

SystemProbe& systemProbe() {
    return *current().load(std::memory_order_acquire);
}

ScopedSystemProbe::ScopedSystemProbe(SystemProbe& replacement)
    : previous_(current().exchange(&replacement, std::memory_order_acq_rel)) {}

ScopedSystemProbe::~ScopedSystemProbe() {
    current().store(previous_, std::memory_order_release);
}

}  // namespace platform
