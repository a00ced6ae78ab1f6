#pragma once

#include <cstdint>
#include <memory>

#include "client/world/WorldTypes.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class ClientTheatre;

// Where the bearing map lies on the screen and where the pointer is.
struct BearingMapArea {
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
    std::int32_t halfSide = 0;
};

// What the bearing map found: the gate's screen place, and the distance
// (-1 when the pointer is off the map or there is no gate) and bearing.
struct BearingMapResult {
    std::int32_t gateX = 0;
    std::int32_t gateY = 0;
    float bearing = 0.0f;
    float distance = -1.0f;
};

// What the Eighth House draws and moves in 3-D: its camera, its scene mesh
// and the fading disc's triangles.
class EighthHouseScene {
public:
    virtual ~EighthHouseScene() = default;

    // The camera reset, placed in front of the scene and turning round it.
    virtual void PlaceCamera() = 0;
    virtual void StopRotation() = 0;
    virtual bool CameraPosition(platform::D3DXVECTOR3& position) = 0;
    // The scene mesh at the origin, flushed.
    virtual void DrawScene() = 0;
    virtual void Triangle(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                          const platform::D3DXVECTOR3& p2, std::uint32_t c0, std::uint32_t c1,
                          std::uint32_t c2) = 0;
    virtual void FlushTriangles() = 0;

    // The distance-and-bearing map of the world around the gate, drawn; with
    // the pointer over it the world distance and the bearing (radians) to the
    // point under it are written.
    virtual void BearingMap(ClientTheatre& theatre, const BearingMapArea& area, AgentId gate,
                            BearingMapResult& result) = 0;
    // Screen lines and boxes over the interface.
    virtual void ScreenLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                            std::uint32_t colour0, std::uint32_t colour1) = 0;
    virtual void ScreenBox(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           std::uint32_t colour) = 0;
};

// Through the process's display system; every call does nothing without one.
std::unique_ptr<EighthHouseScene> MakeDisplayScene();

}  // namespace client
