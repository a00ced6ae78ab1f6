#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace platform {

// Codes the graphics layer logs under. The client forwards them into its
// numbered log; the context carries the offending value (flag bits, a state
// number, a count).
constexpr std::uint32_t kGfxUnknownFlags = 0x19001;     // context: the unknown bits
constexpr std::uint32_t kGfxWrongThread = 0x19002;      // a call from another thread than the device's
constexpr std::uint32_t kGfxInvalidArgument = 0x19003;  // context: the value out of range
constexpr std::uint32_t kGfxNotImplemented = 0x19004;   // a path this backend does not have
constexpr std::uint32_t kGfxLockMisuse = 0x19005;       // lock of a locked level, unlock without lock
constexpr std::uint32_t kGfxResetRefused = 0x19006;     // context: default-pool resources still alive
constexpr std::uint32_t kGfxSceneMisuse = 0x19007;      // nested scene, draw or end outside a scene
constexpr std::uint32_t kGfxDeviceReleased = 0x19008;   // a resource used after its device was destroyed
constexpr std::uint32_t kGfxForeignObject = 0x19009;    // an object of another backend or device

struct GfxLogEntry {
    std::uint32_t code = 0;
    std::uint32_t context = 0;
    std::string message;
};

using GfxLogSink = std::function<void(const GfxLogEntry&)>;

// Writes "gfx: <code> (<context>) <message>" to standard error.
void ReportGfxLogToStderr(const GfxLogEntry& entry);

// The sink a backend writes through; without one set, entries go to standard error.
class GfxLogger {
public:
    void SetSink(GfxLogSink sink) { sink_ = std::move(sink); }
    // Always returns false so callers can write `return logger.Log(...)` in bool paths.
    bool Log(std::uint32_t code, std::uint32_t context, std::string message) const;

private:
    GfxLogSink sink_;
};

}  // namespace platform
