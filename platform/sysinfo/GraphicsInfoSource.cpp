/*
 * Holds one process-wide graphics source behind a mutex and parses GL version strings. Setting
 * replaces the source; querying calls the one in place.
 */
#include "platform/sysinfo/GraphicsInfoSource.h"

#include <charconv>
#include <mutex>

namespace platform {
namespace {

struct SourceSlot {
    std::mutex mutex;
    GraphicsInfoSource source;
};

SourceSlot& slot() {
    static SourceSlot instance;
    return instance;
}

// Takes a number from 0 to 1000 off the front of text, and leaves text untouched on failure.
bool ReadSmallNumber(std::string_view& text, std::int32_t& out) {
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, out);
    if (error != std::errc{} || out < 0 || out > 1000) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(next - text.data()));
    return true;
}

}  // namespace

void SetGraphicsInfoSource(GraphicsInfoSource source) {
    std::lock_guard lock(slot().mutex);
    slot().source = std::move(source);
}

std::optional<GraphicsInfo> QueryGraphicsInfo() {
    GraphicsInfoSource source;
    {
        std::lock_guard lock(slot().mutex);
        // Copied so that the source runs outside the lock; one that called SetGraphicsInfoSource
        // would otherwise deadlock.
        source = slot().source;
    }
    if (!source) {
        return std::nullopt;
    }
    return source();
}

std::optional<GlVersion> ParseGlVersion(std::string_view text) {
    GlVersion version;
    constexpr std::string_view kEsPrefix = "OpenGL ES ";
    if (text.starts_with(kEsPrefix)) {
        version.es = true;
        text.remove_prefix(kEsPrefix.size());
    }
    if (!ReadSmallNumber(text, version.major) || !text.starts_with('.')) {
        return std::nullopt;
    }
    text.remove_prefix(1);
    // Whatever follows the minor number is ignored: "4.5 (Core" gives 4 and 5.
    if (!ReadSmallNumber(text, version.minor)) {
        return std::nullopt;
    }
    return version;
}

}  // namespace platform
