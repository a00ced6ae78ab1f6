#pragma once

// The unit shapes of the status map, each a table of triangles ending with a
// record of flags -1, scaled and placed by the display.

#include "client/display/ThreeDee.h"

namespace client {

const ThreeDeeShapeRecord* IslandShape();
const ThreeDeeShapeRecord* TowerShape();
const ThreeDeeShapeRecord* BlockShape();
const ThreeDeeShapeRecord* PyramidShape();
const ThreeDeeShapeRecord* MarkerShape();
const ThreeDeeShapeRecord* SquareBoxShape();

}  // namespace client
