#pragma once

#include "platform/gfx/MathTypes.h"

namespace client {

// The world matrix with its upper 3x3 part (rotation and scale) times `factor`.
platform::D3DXMATRIX ScaledRotation(const platform::D3DXMATRIX& world, float factor);

}  // namespace client
