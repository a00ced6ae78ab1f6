#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/display/ResourceHandle.h"
#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class MeshManager;

// One material of a mesh level: colours, texture (or specular map), bump map
// and the built-in effect material that draws it.
struct MeshSubset {
    platform::D3DMATERIAL9 material{};
    ResourceHandle texture;
    ResourceHandle bumpMap;
    std::int32_t effect = 7;
};

// A frame of the level's file with its matrix as stored.
struct NamedNode {
    std::string name;
    platform::D3DXMATRIX matrix;
};

// How a level's materials are chosen: its material set and billboard mode,
// the device's bump abilities and the library's switches when it loads.
struct MeshLoadOptions {
    std::int32_t matSet = 0;
    std::int32_t billboard = 0;
    bool bumpEnvMap = false;
    bool bumpEnvMapLuminance = false;
    bool noAutoSpecular = false;
    bool noAutoBump = false;
    bool noAutoBumpAlt = false;
};

// One detail level: a mesh from a .x file or a built-in shape, with one
// subset record per material.
class MeshObject {
public:
    enum MaterialSet : std::int32_t {
        kObject = 0,
        kLand = 1,
        kNoZbTex = 2,
        kNoZbTexAlpha = 3,
        kBump = 4,
        kBumpAlpha = 5,
        kSelection = 6,
    };

    explicit MeshObject(platform::Direct3DDevice9& device) : device_(device) {}
    ~MeshObject();
    MeshObject(const MeshObject&) = delete;
    MeshObject& operator=(const MeshObject&) = delete;

    bool Load(const std::string& path, const std::string& texturePath, const MeshLoadOptions& options);
    bool CreateLibraryShape(std::int32_t type);
    // Adds one render record per subset to the manager's queue.
    bool Queue(MeshManager& manager, const platform::D3DXMATRIX& world, float distance, std::uint32_t flags,
               const std::uint32_t* colour);

    platform::D3DXMesh* Mesh() const { return mesh_.get(); }
    const std::vector<MeshSubset>& Subsets() const { return subsets_; }
    const std::vector<NamedNode>& NamedNodes() const { return namedNodes_; }
    const platform::D3DXVECTOR3& Centre() const { return centre_; }
    float Radius() const { return radius_; }
    bool BoundsValid() const { return boundsValid_; }
    std::int32_t Billboard() const { return billboard_; }
    std::int32_t FaceCount() const { return mesh_ ? static_cast<std::int32_t>(mesh_->GetNumFaces()) : 0; }

    // "TVertexAndPixelShader2_0" 5 and its neighbours; 0 for another name.
    static std::int32_t TechniqueTier(const std::string& technique);

private:
    void ChooseMaterial(std::size_t index, const platform::D3DXMATERIAL& source,
                        const std::string& texturePath, const MeshLoadOptions& options, bool& converted);
    bool ConvertToTangentFrame();
    void CollectNamedNodes(const platform::XFileDocument& document);
    void ComputeBounds();

    platform::Direct3DDevice9& device_;
    std::shared_ptr<platform::D3DXMesh> mesh_;
    std::string path_;
    std::vector<NamedNode> namedNodes_;
    std::vector<MeshSubset> subsets_;
    std::int32_t billboard_ = 0;
    platform::D3DXVECTOR3 centre_;
    float radius_ = 0.0f;
    bool boundsValid_ = false;
};

}  // namespace client
