#pragma once

#include "platform/gfx/D3DTypes.h"

namespace platform {

// The symbolic name of a result for reports ("D3DERR_DEVICELOST"); "Unknown"
// for a value this layer does not know.
const char* D3DResultName(HRESULT result);

}  // namespace platform
