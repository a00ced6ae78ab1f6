#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Stopwatch.h"
#include "platform/base/ByteWriter.h"
#include "platform/base/Clock.h"
#include "tests/support/TempDir.h"

namespace audiotest {

// A RIFF chunk: id and body; odd bodies get their pad byte.
inline std::string Chunk(const std::string& id, const std::string& body, bool pad = true) {
    std::string out = id;
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    }
    out += body;
    if (pad && (body.size() & 1) != 0) {
        out.push_back('\0');
    }
    return out;
}

inline std::string Le16(std::uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string Le32(std::uint32_t v) {
    return Le16(static_cast<std::uint16_t>(v & 0xFFFF)) + Le16(static_cast<std::uint16_t>(v >> 16));
}

struct FormatFields {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 8;
    std::uint16_t block = 0;  // 0: channels * bits / 8
};

inline std::string FmtBody(const FormatFields& f) {
    const std::uint16_t block = f.block != 0 ? f.block : static_cast<std::uint16_t>(f.channels * f.bits / 8);
    return Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(f.rate * block) + Le16(block) + Le16(f.bits);
}

// "RIFF" size "WAVE" around the given chunks.
inline std::string Riff(const std::string& chunks) {
    return "RIFF" + Le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// A whole PCM wave file with these samples.
inline std::string Wave(const FormatFields& f, const std::string& samples) {
    return Riff(Chunk("fmt ", FmtBody(f)) + Chunk("data", samples));
}

// `frames` sample frames counting up from `start` (8-bit mono unless said).
inline std::string Ramp(std::size_t bytes, std::uint8_t start = 1) {
    std::string out(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<char>(static_cast<std::uint8_t>(start + i));
    }
    return out;
}

// Steps the clock that voice stopwatches read.
class SteppedTime {
public:
    SteppedTime() : guard_(clock_) {
        core::SetTicksPerSecond(clock_.cyclesPerSecond());
        core::SampleCurrentTick();
    }
    void AdvanceSeconds(double seconds) {
        clock_.Advance(std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9)));
        core::SampleCurrentTick();
    }

private:
    platform::ManualClock clock_;
    platform::ScopedClock guard_;
};

}  // namespace audiotest
