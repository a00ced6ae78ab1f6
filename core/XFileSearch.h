#pragma once

#include <cstddef>

#include "platform/gfx/XFileReader.h"

namespace core {

// Depth-first search over the data objects of a .x file, guided by their
// template types.

// The object's child at `cursor` as a data object (the child itself, or a
// reference's target), and the cursor moved past it; null when there are no
// more children or the child is a reference to nothing.
const platform::XFileData* GetNextChildData(const platform::XFileData& object, std::size_t& cursor);

// The first FrameTransformMatrix object at or beneath `object`, searching only
// through frames, meshes and material lists (so a matrix inside an animation
// set is not found); null when there is none.
const platform::XFileData* FindFrameTransformMatrix(const platform::XFileData* object);

}  // namespace core
