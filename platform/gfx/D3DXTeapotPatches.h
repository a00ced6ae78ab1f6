#pragma once

// The teapot's 32 bicubic Bezier patches. Not part of the interface.

#include <vector>

#include "platform/gfx/MathTypes.h"

namespace platform {

struct TeapotPatch {
    D3DXVECTOR3 points[4][4];
    // 1 or -1: the sign that makes du x dv point out of the pot.
    float orientation = 1.0f;
};

const std::vector<TeapotPatch>& TeapotPatches();

}  // namespace platform
