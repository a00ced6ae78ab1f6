#pragma once

// Skin information shaped as D3DX's ID3DXSkinInfo: per bone a name, an
// offset matrix (mesh space to bone space) and the vertices it moves with
// their weights; and the conversion of a mesh into an indexed blended mesh
// for matrix-palette skinning.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/D3DXMesh.h"

namespace platform {

constexpr std::uint32_t kUnusedBone = 0xFFFFFFFFu;

// One group of faces of an indexed blended mesh: its attribute, faces and
// vertices, and the bone each palette entry stands for (kUnusedBone for an
// entry the group does not use). BoneId has palette-size entries.
struct D3DXBONECOMBINATION {
    std::uint32_t AttribId = 0;
    std::uint32_t FaceStart = 0;
    std::uint32_t FaceCount = 0;
    std::uint32_t VertexStart = 0;
    std::uint32_t VertexCount = 0;
    std::vector<std::uint32_t> BoneId;
};

class D3DXSkinInfo {
public:
    D3DXSkinInfo(std::uint32_t vertices, std::uint32_t fvf, std::uint32_t bones);

    std::uint32_t GetNumBones() const { return static_cast<std::uint32_t>(bones_.size()); }
    std::uint32_t GetNumVertices() const { return vertices_; }
    std::uint32_t GetFVF() const { return fvf_; }
    // Null for a bone number out of range.
    const char* GetBoneName(std::uint32_t bone) const;
    HRESULT SetBoneName(std::uint32_t bone, std::string_view name);
    // Null for a bone number out of range.
    const D3DXMATRIX* GetBoneOffsetMatrix(std::uint32_t bone) const;
    HRESULT SetBoneOffsetMatrix(std::uint32_t bone, const D3DXMATRIX& offset);
    std::uint32_t GetNumBoneInfluences(std::uint32_t bone) const;
    // Vertices and weights get GetNumBoneInfluences entries each.
    HRESULT GetBoneInfluence(std::uint32_t bone, std::uint32_t* vertices, float* weights) const;
    // Vertex numbers must be below the vertex count.
    HRESULT SetBoneInfluence(std::uint32_t bone, std::uint32_t count, const std::uint32_t* vertices,
                             const float* weights);
    // Most bones (of nonzero weight) on one vertex / on the vertices of one face.
    HRESULT GetMaxVertexInfluences(std::uint32_t* maxInfluences) const;
    HRESULT GetMaxFaceInfluences(const D3DXMesh& mesh, std::uint32_t* maxInfluences) const;

    // Vertices renumbered by a mesh operation: vertexRemap[new] = old.
    HRESULT Remap(const std::vector<std::uint32_t>& vertexRemap);

    // A copy of `mesh` whose vertices carry up to maxFaceInfluences - 1
    // weights and four bone indices (palette entries, UBYTE4), split into
    // bone combinations of at most paletteSize bones per attribute. Options
    // give the new mesh's pool. Fails with D3DXERR_TOOMANYINFLUENCES when
    // one face needs more bones than the palette has, D3DERR_INVALIDCALL
    // when the mesh's vertex count differs from the skin's.
    HRESULT ConvertToIndexedBlendedMesh(const D3DXMesh& mesh, std::uint32_t options,
                                        std::uint32_t paletteSize, const std::uint32_t* adjacencyIn,
                                        std::vector<std::uint32_t>* adjacencyOut,
                                        std::vector<std::uint32_t>* faceRemap,
                                        std::vector<std::uint32_t>* vertexRemap,
                                        std::uint32_t* maxFaceInfluences, std::uint32_t* numBoneCombinations,
                                        std::vector<D3DXBONECOMBINATION>& boneCombinations,
                                        std::shared_ptr<D3DXMesh>& skinnedMesh) const;

private:
    struct Bone {
        std::string name;
        D3DXMATRIX offset;
        std::vector<std::uint32_t> vertices;
        std::vector<float> weights;
    };
    std::uint32_t vertices_ = 0;
    std::uint32_t fvf_ = 0;
    std::vector<Bone> bones_;
};

[[nodiscard]] HRESULT D3DXCreateSkinInfoFVF(std::uint32_t vertices, std::uint32_t fvf, std::uint32_t bones,
                                            std::shared_ptr<D3DXSkinInfo>& skinInfo);

}  // namespace platform
