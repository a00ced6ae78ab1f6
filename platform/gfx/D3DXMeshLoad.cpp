// D3DXLoadMeshFromX: every mesh of a file flattened into one.
#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/XFileMeshDecoder.h"

namespace platform {

namespace {

using xfiledetail::DecodedMesh;

// Flattens the meshes of a parsed .x document into one device mesh. Visit walks down from each
// top-level object, carrying the product of the frame matrices, and gathers the decoded,
// transformed meshes in `all`. LoadFlattened then builds the device mesh from that and fills the
// caller's outputs last. The entry points at the end differ only in where the document comes from
// and how errors are labelled. One Flattener serves one load: its counters run across all
// top-level objects, and a failed Visit ends the load.
struct Flattener {
    XFileError* error = nullptr;
    DecodedMesh all;
    bool any = false;
    std::int32_t depth = 0;
    std::uint32_t visits = 0;
    std::size_t decodedValues = 0;

    // References may name one object many times; this bounds the work.
    static constexpr std::uint32_t kMaxVisits = 65536;

    // Counts each arrival, so an object reached twice counts twice, as do objects of ignored
    // types. The depth bound alone would not limit this: six frames in a chain, each naming the
    // next ten times, would make 111111 visits.
    HRESULT Visit(const XFileData& object, const D3DXMATRIX& parent) {
        if (++visits > kMaxVisits) {
            return xfiledetail::DecodeError(object, "too many objects reached through references", error);
        }
        if (object.TemplateId() == TID_D3DRMMesh) {
            if (!xfiledetail::WithinDecodeBudget(object, decodedValues, error)) {
                return D3DXERR_INVALIDDATA;
            }
            DecodedMesh mesh;
            if (HRESULT hr = xfiledetail::DecodeMesh(object, mesh, error); FAILED(hr)) {
                return hr;
            }
            // Must come before the merge: once appended, the vertices of different frames can no
            // longer be told apart.
            xfiledetail::TransformMesh(mesh, parent);
            if (!any) {
                all = std::move(mesh);
                any = true;
            } else {
                xfiledetail::AppendMesh(all, std::move(mesh));
            }
            return S_OK;
        }
        // Other objects are skipped without error, and their children are not searched for meshes.
        if (!(object.TemplateId() == TID_D3DRMFrame)) {
            return S_OK;
        }
        // A reference can close a loop; the depth bound ends it.
        if (++depth > XFileDocument::kMaxDepth) {
            return xfiledetail::DecodeError(object, "frames nested too deeply", error);
        }
        // The matrix is looked for in a pass of its own, so it also applies to meshes listed
        // before it. A frame without one keeps the identity.
        D3DXMATRIX local;
        D3DXMatrixIdentity(&local);
        for (const XFileChild& child : object.Children()) {
            if (child.target != nullptr && child.target->TemplateId() == TID_D3DRMFrameTransformMatrix &&
                !child.target->ReadMatrix(local)) {
                return xfiledetail::DecodeError(*child.target, "needs 16 numbers", error);
            }
        }
        // Vectors are rows, so the left matrix acts first. With a local move of 1 along x under a
        // parent scaling by 2, the origin goes to 1, then 2; the reverse order would give 1.
        const D3DXMATRIX combined = local * parent;
        for (const XFileChild& child : object.Children()) {
            if (child.target != nullptr) {
                if (HRESULT hr = Visit(*child.target, combined); FAILED(hr)) {
                    return hr;
                }
            }
        }
        // Depth measures nesting, not the number of frames, so siblings must not add up. Error
        // returns skip this because the walk ends there.
        --depth;
        return S_OK;
    }
};

HRESULT LoadFlattened(const XFileDocument& doc, std::uint32_t options, Direct3DDevice9& device,
                      std::vector<std::uint32_t>* adjacency, std::vector<D3DXMATERIAL>* materials,
                      std::uint32_t* numMaterials, std::shared_ptr<D3DXMesh>& mesh, XFileError* error) {
    Flattener flattener;
    flattener.error = error;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const auto& object : doc.Objects()) {
        if (HRESULT hr = flattener.Visit(*object, identity); FAILED(hr)) {
            return hr;
        }
    }
    // `any` alone is not enough: a mesh without faces sets it too, but leaves no attribute ids.
    if (!flattener.any || flattener.all.attributes.empty()) {
        if (error != nullptr) {
            *error = {D3DXERR_LOADEDMESHHASNODATA, 0, "the file holds no mesh with faces"};
        }
        return D3DXERR_LOADEDMESHHASNODATA;
    }
    std::shared_ptr<D3DXMesh> made;
    if (HRESULT hr = xfiledetail::BuildMesh(flattener.all, options, device, made); FAILED(hr)) {
        if (error != nullptr) {
            *error = {hr, 0, "the mesh could not be created on the device"};
        }
        return hr;
    }
    // Epsilon 0 still joins faces across vertices split for normals or texture coordinates, since
    // their positions are equal. A failure here leaves materials, numMaterials and mesh untouched.
    if (adjacency != nullptr && FAILED(made->GenerateAdjacency(0.0f, *adjacency))) {
        return D3DERR_INVALIDCALL;
    }
    if (materials != nullptr) {
        *materials = flattener.all.materials;
    }
    if (numMaterials != nullptr) {
        *numMaterials = static_cast<std::uint32_t>(flattener.all.materials.size());
    }
    mesh = std::move(made);
    return S_OK;
}

}  // namespace

HRESULT D3DXLoadMeshFromXInMemory(std::string_view text, std::uint32_t options, Direct3DDevice9& device,
                                  std::vector<std::uint32_t>* adjacency, std::vector<D3DXMATERIAL>* materials,
                                  void* /*effectInstances*/, std::uint32_t* numMaterials,
                                  std::shared_ptr<D3DXMesh>& mesh, XFileError* error) {
    XFileDocument doc;
    if (HRESULT hr = doc.Parse(text, error); FAILED(hr)) {
        return hr;
    }
    return LoadFlattened(doc, options, device, adjacency, materials, numMaterials, mesh, error);
}

HRESULT D3DXLoadMeshFromX(std::string_view path, std::uint32_t options, Direct3DDevice9& device,
                          std::vector<std::uint32_t>* adjacency, std::vector<D3DXMATERIAL>* materials,
                          void* effectInstances, std::uint32_t* numMaterials, std::shared_ptr<D3DXMesh>& mesh,
                          XFileError* error) {
    XFileDocument doc;
    if (HRESULT hr = doc.LoadFile(path, error); FAILED(hr)) {
        return hr;
    }
    return D3DXLoadMeshFromXDocument(doc, path, options, device, adjacency, materials, effectInstances,
                                     numMaterials, mesh, error);
}

HRESULT D3DXLoadMeshFromXDocument(const XFileDocument& doc, std::string_view path, std::uint32_t options,
                                  Direct3DDevice9& device, std::vector<std::uint32_t>* adjacency,
                                  std::vector<D3DXMATERIAL>* materials, void* /*effectInstances*/,
                                  std::uint32_t* numMaterials, std::shared_ptr<D3DXMesh>& mesh,
                                  XFileError* error) {
    const HRESULT hr = LoadFlattened(doc, options, device, adjacency, materials, numMaterials, mesh, error);
    // Puts the path before the message, as in "a.x: the file holds no mesh with faces".
    if (FAILED(hr) && error != nullptr) {
        error->text = std::string(path) + ": " + error->text;
    }
    return hr;
}

}  // namespace platform
