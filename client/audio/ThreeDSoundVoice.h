#pragma once

#include <cstdint>

#include "core/Stopwatch.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class WaveFile;

// A 32-bit handle of a positional voice: bits 0-15 the index of its entry in
// the voice table, bits 16-31 the entry's generation (1 to 65,535). 0 is empty.
using SoundHandle = std::uint32_t;
constexpr SoundHandle NullSoundHandle() {
    return 0;
}

// One positional sound that is playing, heard or not. Its owner (an island, an
// object, the session) writes the square, position, velocity and distances
// every frame.
struct ThreeDSoundVoice {
    ThreeDSoundVoice(const WaveFile* voiceWave, bool voiceLooping) : wave(voiceWave), looping(voiceLooping) {
        stopwatch.Start();
    }

    void SetSource(std::int32_t x, std::int32_t y, const platform::D3DXVECTOR3& where) {
        squareX = x;
        squareY = y;
        position = where;
    }

    const WaveFile* wave;
    bool looping;
    std::int32_t squareX = -1;
    std::int32_t squareY = -1;
    platform::D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    platform::D3DXVECTOR3 velocity{0.0f, 0.0f, 0.0f};
    float minDistance = 100.0f;
    float maxDistance = 10000.0f;
    std::uint32_t sequence = 0;
    float audibility = 0.0f;
    bool audible = false;  // holds a buffer
    core::Stopwatch stopwatch;
};

}  // namespace client
