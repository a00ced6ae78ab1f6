#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/MathTypes.h"

namespace client {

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
};

// Through the process's display system; every call does nothing without one.
std::unique_ptr<EighthHouseScene> MakeDisplayScene();

}  // namespace client
