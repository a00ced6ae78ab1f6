#pragma once

#include <memory>

#include "client/display/DisplaySeams.h"

namespace client {

// The display's seams with the scene's real mesh libraries. Whoever starts
// a display that draws meshes hands it these (or a class derived from them).
class SceneSeams : public DisplaySeams {
public:
    std::unique_ptr<MeshLibrary> MakeMeshManager(platform::Direct3DDevice9& device, bool meshFlag,
                                                 bool bumpEnvMaps, bool bumpEnvMapsLuminance) override;
    std::unique_ptr<AnimMeshLibrary> MakeAnimMeshManager(platform::Direct3DDevice9& device) override;
};

}  // namespace client
