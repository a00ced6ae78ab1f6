#pragma once

// Meshes shaped as D3DX's ID3DXMesh: vertices and indices in the device's
// buffers, one attribute id per face in memory, subsets drawn by attribute.
// Objects are held by shared_ptr; out parameters are references; the
// D3DX buffers (materials, adjacency) are vectors.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/D3DVertexDeclaration.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"
#include "platform/gfx/XFileReader.h"

namespace platform {

// Mesh options (creation, clone and load).
constexpr std::uint32_t D3DXMESH_32BIT = 0x001u;
constexpr std::uint32_t D3DXMESH_DONOTCLIP = 0x002u;
constexpr std::uint32_t D3DXMESH_POINTS = 0x004u;
constexpr std::uint32_t D3DXMESH_RTPATCHES = 0x008u;
constexpr std::uint32_t D3DXMESH_NPATCHES = 0x4000u;
constexpr std::uint32_t D3DXMESH_VB_SYSTEMMEM = 0x010u;
constexpr std::uint32_t D3DXMESH_VB_MANAGED = 0x020u;
constexpr std::uint32_t D3DXMESH_VB_WRITEONLY = 0x040u;
constexpr std::uint32_t D3DXMESH_VB_DYNAMIC = 0x080u;
constexpr std::uint32_t D3DXMESH_VB_SOFTWAREPROCESSING = 0x8000u;
constexpr std::uint32_t D3DXMESH_IB_SYSTEMMEM = 0x100u;
constexpr std::uint32_t D3DXMESH_IB_MANAGED = 0x200u;
constexpr std::uint32_t D3DXMESH_IB_WRITEONLY = 0x400u;
constexpr std::uint32_t D3DXMESH_IB_DYNAMIC = 0x800u;
constexpr std::uint32_t D3DXMESH_IB_SOFTWAREPROCESSING = 0x10000u;
constexpr std::uint32_t D3DXMESH_VB_SHARE = 0x1000u;
constexpr std::uint32_t D3DXMESH_USEHWONLY = 0x2000u;
constexpr std::uint32_t D3DXMESH_SYSTEMMEM = 0x110u;
constexpr std::uint32_t D3DXMESH_MANAGED = 0x220u;
constexpr std::uint32_t D3DXMESH_WRITEONLY = 0x440u;
constexpr std::uint32_t D3DXMESH_DYNAMIC = 0x880u;
constexpr std::uint32_t D3DXMESH_SOFTWAREPROCESSING = 0x18000u;

// OptimizeInplace flags.
constexpr std::uint32_t D3DXMESHOPT_COMPACT = 0x01000000u;
constexpr std::uint32_t D3DXMESHOPT_ATTRSORT = 0x02000000u;
constexpr std::uint32_t D3DXMESHOPT_VERTEXCACHE = 0x04000000u;
constexpr std::uint32_t D3DXMESHOPT_STRIPREORDER = 0x08000000u;
constexpr std::uint32_t D3DXMESHOPT_IGNOREVERTS = 0x10000000u;
constexpr std::uint32_t D3DXMESHOPT_DONOTSPLIT = 0x20000000u;
constexpr std::uint32_t D3DXMESHOPT_DEVICEINDEPENDENT = 0x00400000u;

// D3DXComputeTangent's wrap flag is a bool here.
constexpr std::uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;

// A material of a file: the colours and the texture file name as written
// (empty for none).
struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    std::string pTextureFilename;
};

// Faces [FaceStart, FaceStart + FaceCount) of one attribute, using the
// vertices [VertexStart, VertexStart + VertexCount).
struct D3DXATTRIBUTERANGE {
    std::uint32_t AttribId = 0;
    std::uint32_t FaceStart = 0;
    std::uint32_t FaceCount = 0;
    std::uint32_t VertexStart = 0;
    std::uint32_t VertexCount = 0;
};

// A triangle-list mesh. Vertex and index data live in device buffers of the
// pool the options name; the attribute ids live here.
class D3DXMesh {
public:
    // Use D3DXCreateMesh / D3DXCreateMeshFVF.
    D3DXMesh(Direct3DDevice9& device, std::uint32_t options, const D3DVERTEXELEMENT9* decl,
             std::uint32_t faces, std::uint32_t vertices);
    D3DXMesh(const D3DXMesh&) = delete;
    D3DXMesh& operator=(const D3DXMesh&) = delete;
    ~D3DXMesh();

    Direct3DDevice9& GetDevice() const { return device_; }
    std::uint32_t GetNumFaces() const { return faces_; }
    std::uint32_t GetNumVertices() const { return vertices_; }
    // 0 when the declaration is not expressible as a format.
    std::uint32_t GetFVF() const { return fvf_; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE]) const;
    std::uint32_t GetNumBytesPerVertex() const { return stride_; }
    std::uint32_t GetOptions() const { return options_; }

    HRESULT GetVertexBuffer(std::shared_ptr<Direct3DVertexBuffer9>& buffer) const;
    HRESULT GetIndexBuffer(std::shared_ptr<Direct3DIndexBuffer9>& buffer) const;
    // The whole buffer. Index data are 16-bit unless the mesh has D3DXMESH_32BIT.
    HRESULT LockVertexBuffer(std::uint32_t flags, void** data);
    HRESULT UnlockVertexBuffer();
    HRESULT LockIndexBuffer(std::uint32_t flags, void** data);
    HRESULT UnlockIndexBuffer();
    // One attribute id per face.
    HRESULT LockAttributeBuffer(std::uint32_t flags, std::uint32_t** data);
    HRESULT UnlockAttributeBuffer();

    // The attribute table made by an attribute sort (empty before one). With
    // table null, size gets the number of entries.
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, std::uint32_t* size) const;
    const std::vector<D3DXATTRIBUTERANGE>& AttributeTable() const { return attributeTable_; }

    // Draws the faces of one attribute id (through the attribute table when
    // there is one, else by scanning the attribute ids) with the mesh's
    // stream, indices and format. D3DERR_INVALIDCALL when the declaration has
    // no format.
    HRESULT DrawSubset(std::uint32_t attribId);

    // Three neighbours per face (0xFFFFFFFF for none): faces sharing an edge
    // whose end points lie within epsilon of each other.
    HRESULT GenerateAdjacency(float epsilon, std::vector<std::uint32_t>& adjacency) const;

    // Attribute sort (faces grouped by attribute id, stable, attribute table
    // built) and, with D3DXMESHOPT_COMPACT / VERTEXCACHE, vertices renumbered
    // in first use. adjacencyIn may be null; the out vectors may be null.
    HRESULT OptimizeInplace(std::uint32_t flags, const std::uint32_t* adjacencyIn,
                            std::vector<std::uint32_t>* adjacencyOut, std::vector<std::uint32_t>* faceRemap,
                            std::vector<std::uint32_t>* vertexRemap);

    // A copy with another layout: elements both layouts have (by usage and
    // usage index) are copied, converting float counts; the others are zero.
    HRESULT CloneMeshFVF(std::uint32_t options, std::uint32_t fvf, Direct3DDevice9& device,
                         std::shared_ptr<D3DXMesh>& clone) const;
    HRESULT CloneMesh(std::uint32_t options, const D3DVERTEXELEMENT9* decl, Direct3DDevice9& device,
                      std::shared_ptr<D3DXMesh>& clone) const;
    // A new declaration of the same vertex size (element types and usages may
    // change, e.g. blend indices as D3DCOLOR); the data stay as they are.
    HRESULT UpdateSemantics(const D3DVERTEXELEMENT9* decl);

    // False when construction could not create the buffers.
    bool IsValid() const { return vertexBuffer_ != nullptr && indexBuffer_ != nullptr; }

private:
    Direct3DDevice9& device_;
    std::uint32_t options_ = 0;
    std::uint32_t faces_ = 0;
    std::uint32_t vertices_ = 0;
    std::uint32_t fvf_ = 0;
    std::uint32_t stride_ = 0;
    std::vector<D3DVERTEXELEMENT9> decl_;
    std::shared_ptr<Direct3DVertexBuffer9> vertexBuffer_;
    std::shared_ptr<Direct3DIndexBuffer9> indexBuffer_;
    std::vector<std::uint32_t> attributes_;
    std::vector<D3DXATTRIBUTERANGE> attributeTable_;
};

// --- Creation
[[nodiscard]] HRESULT D3DXCreateMesh(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options,
                                     const D3DVERTEXELEMENT9* decl, Direct3DDevice9& device,
                                     std::shared_ptr<D3DXMesh>& mesh);
[[nodiscard]] HRESULT D3DXCreateMeshFVF(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options,
                                        std::uint32_t fvf, Direct3DDevice9& device,
                                        std::shared_ptr<D3DXMesh>& mesh);

// The meshes of a text .x file flattened into one: every Mesh of the file,
// its frames' matrices applied, polygons fanned into triangles, vertices
// split where a face corner's normal or texture coordinate differs. The
// format is position, normal (when the file has normals), one texture
// coordinate set (when it has them). Materials: the union of the meshes'
// material lists; a mesh without one uses a default white material.
// adjacency, materials, effectInstances and numMaterials may be null.
// error (optional) gets the reader's failure with its line.
[[nodiscard]] HRESULT D3DXLoadMeshFromX(std::string_view path, std::uint32_t options, Direct3DDevice9& device,
                                        std::vector<std::uint32_t>* adjacency,
                                        std::vector<D3DXMATERIAL>* materials, void* effectInstances,
                                        std::uint32_t* numMaterials, std::shared_ptr<D3DXMesh>& mesh,
                                        XFileError* error = nullptr);
// The same from a file already read into `doc` (a caller that also walks the
// file's frames reads it once); `path` names the file in `error`.
[[nodiscard]] HRESULT D3DXLoadMeshFromXDocument(const XFileDocument& doc, std::string_view path,
                                                std::uint32_t options, Direct3DDevice9& device,
                                                std::vector<std::uint32_t>* adjacency,
                                                std::vector<D3DXMATERIAL>* materials, void* effectInstances,
                                                std::uint32_t* numMaterials, std::shared_ptr<D3DXMesh>& mesh,
                                                XFileError* error = nullptr);
// The same from text in memory.
[[nodiscard]] HRESULT D3DXLoadMeshFromXInMemory(std::string_view text, std::uint32_t options,
                                                Direct3DDevice9& device,
                                                std::vector<std::uint32_t>* adjacency,
                                                std::vector<D3DXMATERIAL>* materials, void* effectInstances,
                                                std::uint32_t* numMaterials, std::shared_ptr<D3DXMesh>& mesh,
                                                XFileError* error = nullptr);

// --- Built-in shapes (position and normal), centred on the origin.
[[nodiscard]] HRESULT D3DXCreateSphere(Direct3DDevice9& device, float radius, std::uint32_t slices,
                                       std::uint32_t stacks, std::shared_ptr<D3DXMesh>& mesh,
                                       std::vector<std::uint32_t>* adjacency = nullptr);
[[nodiscard]] HRESULT D3DXCreateCylinder(Direct3DDevice9& device, float radius1, float radius2, float length,
                                         std::uint32_t slices, std::uint32_t stacks,
                                         std::shared_ptr<D3DXMesh>& mesh,
                                         std::vector<std::uint32_t>* adjacency = nullptr);
[[nodiscard]] HRESULT D3DXCreateTorus(Direct3DDevice9& device, float innerRadius, float outerRadius,
                                      std::uint32_t sides, std::uint32_t rings,
                                      std::shared_ptr<D3DXMesh>& mesh,
                                      std::vector<std::uint32_t>* adjacency = nullptr);
[[nodiscard]] HRESULT D3DXCreateBox(Direct3DDevice9& device, float width, float height, float depth,
                                    std::shared_ptr<D3DXMesh>& mesh,
                                    std::vector<std::uint32_t>* adjacency = nullptr);
[[nodiscard]] HRESULT D3DXCreateTeapot(Direct3DDevice9& device, std::shared_ptr<D3DXMesh>& mesh,
                                       std::vector<std::uint32_t>* adjacency = nullptr);

// --- Geometry
// Vertex normals: the area-weighted average of the normals of the faces
// using each vertex. The mesh needs a float3 normal element.
[[nodiscard]] HRESULT D3DXComputeNormals(D3DXMesh& mesh, const std::uint32_t* adjacency);
// Per-vertex tangents (and binormals when binormalIndex is not D3DX_DEFAULT)
// from texture stage texStage's coordinates. The mesh needs float3 tangent
// (usage index tangentIndex) and the texture coordinates.
[[nodiscard]] HRESULT D3DXComputeTangent(D3DXMesh& mesh, std::uint32_t texStage, std::uint32_t tangentIndex,
                                         std::uint32_t binormalIndex, bool wrap,
                                         const std::uint32_t* adjacency);
// Centre = the average of the positions; radius = the distance to the
// farthest one. `stride` bytes from one position to the next.
[[nodiscard]] HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* firstPosition, std::uint32_t count,
                                                std::uint32_t stride, D3DXVECTOR3* centre, float* radius);
[[nodiscard]] HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* firstPosition, std::uint32_t count,
                                             std::uint32_t stride, D3DXVECTOR3* min, D3DXVECTOR3* max);
// Ray against every face; hit says whether any face lies ahead of the
// origin; faceIndex, u, v and distance describe the nearest hit. allHits
// (optional) gets every hit.
struct D3DXINTERSECTINFO {
    std::uint32_t FaceIndex = 0;
    float U = 0.0f;
    float V = 0.0f;
    float Dist = 0.0f;
};
[[nodiscard]] HRESULT D3DXIntersect(D3DXMesh& mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir,
                                    bool* hit, std::uint32_t* faceIndex, float* u, float* v, float* distance,
                                    std::vector<D3DXINTERSECTINFO>* allHits, std::uint32_t* countOfHits);
// Ray against one triangle (both faces), barycentric u towards p1, v towards p2.
bool D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, float* u, float* v,
                      float* distance);

}  // namespace platform
