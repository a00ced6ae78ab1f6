#pragma once

#include <cstdint>

#include "platform/gfx/MathTypes.h"

namespace client {

// The server's name of a world object: revision, then the slot of the agent
// table. It names a live agent only while that slot holds the same revision.
struct AgentId {
    static constexpr std::int32_t kNone = -1;

    std::int32_t rev = 0;
    std::int32_t id = kNone;

    bool IsNone() const { return id == kNone; }
    constexpr bool operator==(const AgentId&) const = default;
};

// A place in the world: offsets inside a grid square, then the square. Square
// x grows with world x, square y against world y; world z grows downward.
struct TheatrePosition {
    static constexpr std::size_t kSize = 20;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::int32_t squareX = 0;
    std::int32_t squareY = 0;
};

using Quaternion = platform::D3DXQUATERNION;
using Vector3 = platform::D3DXVECTOR3;

inline constexpr Quaternion kIdentityQuaternion{0.0f, 0.0f, 0.0f, 1.0f};

// The process-wide square size the steering reads; -1 until a theatre sets it.
float GlobalSquareSize();
void SetGlobalSquareSize(float size);

// The world vector from a to b, with square size s.
Vector3 TheatreVector(const TheatrePosition& a, const TheatrePosition& b, float squareSize);

}  // namespace client
