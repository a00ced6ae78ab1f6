/*
 * Builds the scene's concrete mesh libraries behind the display's factory interface: each call
 * makes a new library on the caller's device and hands its ownership to the caller.
 */
#include "client/scene/SceneSeams.h"

#include "client/scene/AnimMeshManager.h"
#include "client/scene/MeshManager.h"

namespace client {

std::unique_ptr<MeshLibrary> SceneSeams::MakeMeshManager(platform::Direct3DDevice9& device, bool meshFlag,
                                                         bool bumpEnvMaps, bool bumpEnvMapsLuminance) {
    return std::make_unique<MeshManager>(device, meshFlag, bumpEnvMaps, bumpEnvMapsLuminance);
}

std::unique_ptr<AnimMeshLibrary> SceneSeams::MakeAnimMeshManager(platform::Direct3DDevice9& device) {
    return std::make_unique<AnimMeshManager>(&device);
}

}  // namespace client
