#pragma once

// Frame hierarchies shaped as D3DX's: frames and mesh containers are made and
// destroyed by the caller's allocator (ID3DXAllocateHierarchy), so callers can
// extend both with fields of their own. A loaded hierarchy is held by a
// D3DXFramePtr, which gives every frame and container back to the allocator.
//
// NOTE: the sibling, child and container links are non-owning; the frames
// belong to the allocator from CreateFrame until DestroyFrame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/D3DXAnimation.h"
#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/D3DXSkinInfo.h"

namespace platform {

enum D3DXMESHDATATYPE : std::uint32_t {
    D3DXMESHTYPE_MESH = 1,
    D3DXMESHTYPE_PMESH = 2,
    D3DXMESHTYPE_PATCHMESH = 3,
};

struct D3DXMESHDATA {
    D3DXMESHDATATYPE Type = D3DXMESHTYPE_MESH;
    std::shared_ptr<D3DXMesh> pMesh;
};

struct D3DXMESHCONTAINER {
    virtual ~D3DXMESHCONTAINER() = default;

    std::string Name;
    D3DXMESHDATA MeshData;
    std::vector<D3DXMATERIAL> pMaterials;
    std::uint32_t NumMaterials = 0;
    std::vector<std::uint32_t> pAdjacency;
    std::shared_ptr<D3DXSkinInfo> pSkinInfo;
    D3DXMESHCONTAINER* pNextMeshContainer = nullptr;
};

struct D3DXFRAME {
    virtual ~D3DXFRAME() = default;

    std::string Name;
    D3DXMATRIX TransformationMatrix;
    D3DXMESHCONTAINER* pMeshContainer = nullptr;
    D3DXFRAME* pFrameSibling = nullptr;
    D3DXFRAME* pFrameFirstChild = nullptr;
};

class ID3DXAllocateHierarchy {
public:
    virtual ~ID3DXAllocateHierarchy() = default;
    // name is null for a frame the file gives no name.
    virtual HRESULT CreateFrame(const char* name, D3DXFRAME** newFrame) = 0;
    // materials has numMaterials entries (may be 0); adjacency 3 per face;
    // skinInfo null for a mesh without skin. effectInstances is always null.
    virtual HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                        const D3DXMATERIAL* materials, const void* effectInstances,
                                        std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                        std::shared_ptr<D3DXSkinInfo> skinInfo,
                                        D3DXMESHCONTAINER** newMeshContainer) = 0;
    virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
    virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) = 0;
};

// Gives a frame, its siblings, children and containers back to the allocator.
[[nodiscard]] HRESULT D3DXFrameDestroy(D3DXFRAME* frameRoot, ID3DXAllocateHierarchy* allocator);

// Owns a hierarchy: destroys it through its allocator (which must outlive it).
struct D3DXFrameDeleter {
    ID3DXAllocateHierarchy* allocator = nullptr;
    void operator()(D3DXFRAME* frame) const;
};
using D3DXFramePtr = std::unique_ptr<D3DXFRAME, D3DXFrameDeleter>;

// The first frame (depth first: the frame, its children, then its
// siblings) with that exact name, or null.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* frameRoot, std::string_view name);
std::uint32_t D3DXFrameNumNamedMatrices(const D3DXFRAME* frameRoot);
// Every named frame's TransformationMatrix becomes an output of the controller.
HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME* frameRoot, D3DXAnimationController* controller);
// The bounding sphere of every mesh of the hierarchy in its frames' combined
// matrices.
HRESULT D3DXFrameCalculateBoundingSphere(const D3DXFRAME* frameRoot, D3DXVECTOR3* centre, float* radius);

// Reads a text .x file's frames and meshes into a hierarchy built by the
// allocator: one frame per Frame object (a top-level Mesh gets a frame of
// its own, and several top-level objects hang as siblings under the root),
// each Mesh handed to CreateMeshContainer with its materials, adjacency and
// skin information (XSkinMeshHeader / SkinWeights). The file's animation
// sets (ticks per second from AnimTicksPerSecond, 4800 when absent) go into
// a controller with two tracks whose outputs are the frames' matrices; no
// controller (null) when the file has no animation set. userDataLoader must
// be null. error (optional) gets the reader's failure with its line.
[[nodiscard]] HRESULT D3DXLoadMeshHierarchyFromX(std::string_view path, std::uint32_t options,
                                                 Direct3DDevice9& device, ID3DXAllocateHierarchy* allocator,
                                                 void* userDataLoader, D3DXFramePtr& frameHierarchy,
                                                 std::shared_ptr<D3DXAnimationController>& controller,
                                                 XFileError* error = nullptr);
[[nodiscard]] HRESULT D3DXLoadMeshHierarchyFromXInMemory(std::string_view text, std::uint32_t options,
                                                         Direct3DDevice9& device,
                                                         ID3DXAllocateHierarchy* allocator,
                                                         void* userDataLoader, D3DXFramePtr& frameHierarchy,
                                                         std::shared_ptr<D3DXAnimationController>& controller,
                                                         XFileError* error = nullptr);

}  // namespace platform
