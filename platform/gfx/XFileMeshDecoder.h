#pragma once

// Turns the data objects of a .x Mesh into triangle lists ready for a
// D3DXMesh, checking every count and index. Not part of the interface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/D3DXAnimation.h"
#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/D3DXSkinInfo.h"
#include "platform/gfx/XFileReader.h"

namespace platform::xfiledetail {

struct DecodedBone {
    std::string name;
    D3DXMATRIX offset;
    std::vector<std::uint32_t> vertices;  // the file's vertex numbers
    std::vector<float> weights;
};

struct DecodedMesh {
    std::string name;
    std::vector<D3DXVECTOR3> positions;       // one per vertex after splitting
    std::vector<D3DXVECTOR3> normals;         // empty when the file has none
    std::vector<D3DXVECTOR2> texcoords;       // empty when the file has none
    std::vector<std::uint32_t> sourceVertex;  // the file's vertex number of each vertex
    std::vector<std::uint32_t> indices;       // three per triangle
    std::vector<std::uint32_t> attributes;    // one per triangle
    std::vector<D3DXMATERIAL> materials;      // at least one
    bool hasMaterialList = false;             // the file gave the materials
    std::uint32_t sourceVertexCount = 0;
    std::vector<DecodedBone> bones;
};

// A failure of a decoder: D3DXERR_INVALIDDATA with the object's line.
HRESULT DecodeError(const XFileData& at, const std::string& what, XFileError* error);

[[nodiscard]] HRESULT DecodeMesh(const XFileData& mesh, DecodedMesh& out, XFileError* error);
// Frame matrices applied (positions by m, normals by its inverse transpose).
void TransformMesh(DecodedMesh& mesh, const D3DXMATRIX& m);
// Appends b, its materials after a's and its attribute ids moved along.
void AppendMesh(DecodedMesh& a, DecodedMesh&& b);
// A mesh of the layout the decoded data have (position; normal and one
// texture set when present). 32-bit indices when there are more than 65536
// vertices.
[[nodiscard]] HRESULT BuildMesh(const DecodedMesh& decoded, std::uint32_t options, Direct3DDevice9& device,
                                std::shared_ptr<D3DXMesh>& out);
// Skin information for the built mesh (bone vertices moved to the split
// vertices); null when the mesh has no bones.
std::shared_ptr<D3DXSkinInfo> BuildSkinInfo(const DecodedMesh& decoded, std::uint32_t fvf);

// The animation sets of a document.
[[nodiscard]] HRESULT DecodeAnimationSets(const XFileDocument& doc,
                                          std::vector<std::shared_ptr<D3DXAnimationSet>>& sets,
                                          XFileError* error);

}  // namespace platform::xfiledetail
