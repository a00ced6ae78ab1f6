/*
 * Turns a parsed X file into a tree of frames and mesh containers, with a controller that animates
 * the frames' matrices, and offers walks over such trees to destroy, search, count, register and
 * bound them. Loading decodes the animation sets, builds one frame per top-level frame or mesh,
 * chains these as siblings, then registers the named matrices with the controller. Frames and
 * containers come from the caller's allocator and go back through it, so it must outlive the
 * returned tree. The caller's tree and controller are replaced only once everything has succeeded.
 */
#include "platform/gfx/D3DXFrame.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/XFileMeshDecoder.h"

namespace platform {

namespace {

// Events a loaded controller has room for: a cross-fade keys three per track.
constexpr std::uint32_t kLoadedControllerTracks = 2;
// At three keys on each of the two tracks a cross-fade takes six events, so 64 leaves room for ten
// of them.
constexpr std::uint32_t kLoadedControllerEvents = 64;

// Destroys a frame, its later siblings and everything below them. A failure doesn't stop the walk,
// so the rest is still released; the last failure seen is what gets returned. A null frame gives
// D3D_OK.
HRESULT DestroyTree(D3DXFRAME* frame, ID3DXAllocateHierarchy* allocator) {
    HRESULT result = D3D_OK;
    // Siblings in a loop: a file may hold very many top-level frames.
    while (frame != nullptr) {
        // Read before DestroyFrame, after which the frame's links can no longer be followed. The
        // container loop takes its next pointer early for the same reason.
        D3DXFRAME* next = frame->pFrameSibling;
        if (HRESULT hr = DestroyTree(frame->pFrameFirstChild, allocator); FAILED(hr)) {
            result = hr;
        }
        D3DXMESHCONTAINER* container = frame->pMeshContainer;
        while (container != nullptr) {
            D3DXMESHCONTAINER* nextContainer = container->pNextMeshContainer;
            if (HRESULT hr = allocator->DestroyMeshContainer(container); FAILED(hr)) {
                result = hr;
            }
            container = nextContainer;
        }
        if (HRESULT hr = allocator->DestroyFrame(frame); FAILED(hr)) {
            result = hr;
        }
        frame = next;
    }
    return result;
}

// Visits a frame, then its children, then its next sibling. The links are read after the visit, so
// a visitor must not destroy the frame. Recursion grows with depth only, not with the number of
// siblings.
template <typename Visit>
void ForEachFrame(D3DXFRAME* frame, const Visit& visit) {
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        visit(*frame);
        ForEachFrame(frame->pFrameFirstChild, visit);
    }
}

// State shared by the recursive build. The allocator must be set before use, which LoadHierarchy
// checks; the error pointer may be null.
struct HierarchyBuilder {
    Direct3DDevice9& device;
    std::uint32_t options = 0;
    ID3DXAllocateHierarchy* allocator = nullptr;
    XFileError* error = nullptr;

    // Records a message only if none is held yet, so the innermost cause survives as callers pass
    // the failure up. This relies on the result being S_OK when loading starts. The code is
    // returned either way, so callers can return the call directly.
    HRESULT Fail(HRESULT hr, const XFileData& at, const std::string& what) {
        if (error != nullptr && error->result == S_OK) {
            *error = {hr, at.Line(), "line " + std::to_string(at.Line()) + ": " + what};
        }
        return hr;
    }

    // Decodes the mesh, builds it on the device, derives adjacency and skinning from the built
    // mesh, and hands all of it to the allocator. On failure the output is null.
    HRESULT MakeContainer(const XFileData& source, D3DXMESHCONTAINER*& out) {
        out = nullptr;
        xfiledetail::DecodedMesh decoded;
        if (HRESULT hr = xfiledetail::DecodeMesh(source, decoded, error); FAILED(hr)) {
            return hr;
        }
        D3DXMESHDATA data;
        data.Type = D3DXMESHTYPE_MESH;
        if (HRESULT hr = xfiledetail::BuildMesh(decoded, options, device, data.pMesh); FAILED(hr)) {
            return Fail(hr, source, "mesh " + source.GetName() + " holds no faces or cannot be created");
        }
        std::vector<std::uint32_t> adjacency;
        if (FAILED(data.pMesh->GenerateAdjacency(0.0f, adjacency))) {
            return Fail(D3DERR_INVALIDCALL, source, "adjacency of mesh " + source.GetName());
        }
        std::shared_ptr<D3DXSkinInfo> skin = xfiledetail::BuildSkinInfo(decoded, data.pMesh->GetFVF());
        // Without a material list in the file the allocator gets a count of zero and a null
        // pointer, whatever the decoder left in its materials.
        const auto count =
            decoded.hasMaterialList ? static_cast<std::uint32_t>(decoded.materials.size()) : 0u;
        const HRESULT hr =
            allocator->CreateMeshContainer(source.GetName().empty() ? nullptr : source.GetName().c_str(),
                                           &data, count > 0 ? decoded.materials.data() : nullptr, nullptr,
                                           count, adjacency.data(), std::move(skin), &out);
        if (FAILED(hr)) {
            out = nullptr;
            return Fail(hr, source, "the allocator refused the mesh container of " + source.GetName());
        }
        return S_OK;
    }

    // A frame, its matrix, meshes and child frames. On failure nothing is left over.
    HRESULT MakeFrame(const XFileData* source, const char* name, D3DXFRAME*& out, std::int32_t depth) {
        // Cleared first, so a caller that finds null after a failure knows there is nothing to
        // destroy.
        out = nullptr;
        D3DXFRAME* frame = nullptr;
        // An allocator that reports success but gives no frame is treated as out of memory, since
        // the next lines write through the pointer.
        if (HRESULT hr = allocator->CreateFrame(name, &frame); FAILED(hr) || frame == nullptr) {
            return FAILED(hr) ? hr : E_OUTOFMEMORY;
        }
        // The links must be null before FillFrame runs, because a failure there sends the frame to
        // DestroyTree, which follows them. The identity stays in place for a frame whose source
        // has no matrix.
        D3DXMatrixIdentity(&frame->TransformationMatrix);
        frame->pMeshContainer = nullptr;
        frame->pFrameSibling = nullptr;
        frame->pFrameFirstChild = nullptr;
        const HRESULT hr = source != nullptr ? FillFrame(*source, *frame, depth) : S_OK;
        if (FAILED(hr)) {
            (void)DestroyTree(frame, allocator);
            return hr;
        }
        out = frame;
        return S_OK;
    }

    // Adds the matrix, meshes and child frames in file order. Each new piece is linked as soon as
    // it exists, so when a later one fails MakeFrame can release them all through the frame.
    HRESULT FillFrame(const XFileData& source, D3DXFRAME& frame, std::int32_t depth) {
        // Top-level frames start at depth 1 and each nesting adds one, so a frame at exactly
        // kMaxDepth is still accepted. The limit also bounds the recursion of the later tree
        // walks.
        if (depth > XFileDocument::kMaxDepth) {
            return Fail(D3DXERR_INVALIDDATA, source, "frames nested too deeply");
        }
        // These point at the link to fill next, so the first item and later ones are appended by
        // the same code, without a special case for an empty list.
        D3DXFRAME** nextChild = &frame.pFrameFirstChild;
        D3DXMESHCONTAINER** nextContainer = &frame.pMeshContainer;
        for (const XFileChild& child : source.Children()) {
            const XFileData* target = child.target;
            if (target == nullptr) {
                continue;
            }
            if (target->TemplateId() == TID_D3DRMFrameTransformMatrix) {
                if (!target->ReadMatrix(frame.TransformationMatrix)) {
                    return xfiledetail::DecodeError(*target, "needs 16 numbers", error);
                }
            } else if (target->TemplateId() == TID_D3DRMMesh) {
                D3DXMESHCONTAINER* container = nullptr;
                if (HRESULT hr = MakeContainer(*target, container); FAILED(hr)) {
                    return hr;
                }
                *nextContainer = container;
                // The allocator may return a chain of containers rather than one, so the tail is
                // sought before the next mesh is appended; otherwise that mesh would overwrite a
                // link.
                while (*nextContainer != nullptr) {
                    nextContainer = &(*nextContainer)->pNextMeshContainer;
                }
            } else if (target->TemplateId() == TID_D3DRMFrame && !child.IsReference()) {
                // Only frames nested in place get here. A referenced frame is skipped, as
                // following it would build the same frame again, while a referenced mesh is
                // accepted above.
                D3DXFRAME* made = nullptr;
                if (HRESULT hr = MakeFrame(target, NameOf(*target), made, depth + 1); FAILED(hr)) {
                    return hr;
                }
                *nextChild = made;
                nextChild = &made->pFrameSibling;
            }
        }
        return S_OK;
    }

    static const char* NameOf(const XFileData& object) {
        return object.GetName().empty() ? nullptr : object.GetName().c_str();
    }
};

// Shared by both loaders. User data loading isn't supported, so a non-null loader is refused.
HRESULT LoadHierarchy(const XFileDocument& doc, std::uint32_t options, Direct3DDevice9& device,
                      ID3DXAllocateHierarchy* allocator, void* userDataLoader, D3DXFramePtr& frameHierarchy,
                      std::shared_ptr<D3DXAnimationController>& controller, XFileError* error) {
    if (allocator == nullptr || userDataLoader != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Decoded before any frame is made, so bad animation data fails while there is no tree to
    // undo.
    std::vector<std::shared_ptr<D3DXAnimationSet>> sets;
    if (HRESULT hr = xfiledetail::DecodeAnimationSets(doc, sets, error); FAILED(hr)) {
        return hr;
    }
    HierarchyBuilder builder{device, options, allocator, error};
    // Owns the whole sibling chain while it grows, so each early return below destroys the frames
    // already linked.
    D3DXFramePtr root(nullptr, D3DXFrameDeleter{allocator});
    D3DXFRAME* last = nullptr;
    for (const auto& object : doc.Objects()) {
        D3DXFRAME* made = nullptr;
        HRESULT hr = S_OK;
        if (object->TemplateId() == TID_D3DRMFrame) {
            hr = builder.MakeFrame(object.get(), HierarchyBuilder::NameOf(*object), made, 1);
        } else if (object->TemplateId() == TID_D3DRMMesh) {
            // A mesh outside any frame gets an unnamed frame of its own.
            hr = builder.MakeFrame(nullptr, nullptr, made, 1);
            if (SUCCEEDED(hr)) {
                hr = builder.MakeContainer(*object, made->pMeshContainer);
            }
            // This frame isn't linked to the root yet, so it has to be destroyed by hand. It is
            // non-null here only when MakeContainer failed, as a failed MakeFrame leaves null.
            if (FAILED(hr) && made != nullptr) {
                (void)DestroyTree(made, allocator);
            }
        } else {
            continue;
        }
        if (FAILED(hr)) {
            return hr;
        }
        // The first object becomes the root and the others follow as its siblings: frames A, B and
        // C give root A, with A linked to B and B to C.
        if (last == nullptr) {
            root.reset(made);
        } else {
            last->pFrameSibling = made;
        }
        last = made;
    }
    if (!root) {
        if (error != nullptr) {
            *error = {D3DXERR_LOADEDMESHHASNODATA, 0, "the file holds no frame and no mesh"};
        }
        return D3DXERR_LOADEDMESHHASNODATA;
    }
    std::shared_ptr<D3DXAnimationController> made;
    // A file without animation sets still loads; the caller's controller then becomes null.
    if (!sets.empty()) {
        // Sized to fit exactly: seven frames of which five are named, with three sets, give room
        // for five outputs and three sets.
        made = std::make_shared<D3DXAnimationController>(D3DXFrameNumNamedMatrices(root.get()),
                                                         static_cast<std::uint32_t>(sets.size()),
                                                         kLoadedControllerTracks, kLoadedControllerEvents);
        if (HRESULT hr = D3DXFrameRegisterNamedMatrices(root.get(), made.get()); FAILED(hr)) {
            return hr;
        }
        for (auto& set : sets) {
            (void)made->RegisterAnimationSet(std::move(set));
        }
    }
    // Moving the root hands over ownership without moving the frames, so the matrix addresses
    // registered with the controller stay valid.
    frameHierarchy = std::move(root);
    controller = std::move(made);
    return S_OK;
}

}  // namespace

// Siblings of the given frame are destroyed too, not just its children. Unlike the deleter, this
// reports a null frame as an invalid call.
HRESULT D3DXFrameDestroy(D3DXFRAME* frameRoot, ID3DXAllocateHierarchy* allocator) {
    if (frameRoot == nullptr || allocator == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return DestroyTree(frameRoot, allocator);
}

void D3DXFrameDeleter::operator()(D3DXFRAME* frame) const {
    if (frame != nullptr && allocator != nullptr) {
        (void)DestroyTree(frame, allocator);
    }
}

// Searches depth first: a frame, its children, then its siblings. With duplicate names the first
// in that order wins, and an empty name finds the first unnamed frame.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* frameRoot, std::string_view name) {
    for (const D3DXFRAME* frame = frameRoot; frame != nullptr; frame = frame->pFrameSibling) {
        if (frame->Name == name) {
            return const_cast<D3DXFRAME*>(frame);
        }
        if (D3DXFRAME* found = D3DXFrameFind(frame->pFrameFirstChild, name)) {
            return found;
        }
    }
    return nullptr;
}

// Must use the same test as D3DXFrameRegisterNamedMatrices, since LoadHierarchy sizes the
// controller's outputs from this count. Duplicate names are counted each time.
std::uint32_t D3DXFrameNumNamedMatrices(const D3DXFRAME* frameRoot) {
    std::uint32_t count = 0;
    ForEachFrame(const_cast<D3DXFRAME*>(frameRoot),
                 [&](const D3DXFRAME& frame) { count += frame.Name.empty() ? 0 : 1; });
    return count;
}

HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME* frameRoot, D3DXAnimationController* controller) {
    if (controller == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    HRESULT result = D3D_OK;
    // The walk can't be cut short, so after a failure the remaining frames are visited but not
    // registered. Outputs registered before it stay so.
    ForEachFrame(frameRoot, [&](D3DXFRAME& frame) {
        if (!frame.Name.empty() && SUCCEEDED(result)) {
            result = controller->RegisterAnimationOutput(frame.Name, &frame.TransformationMatrix);
        }
    });
    return result;
}

// Collects the vertices of the whole tree, moved into the space above the root, and fits one
// sphere around them. The root's own matrix is therefore included.
HRESULT D3DXFrameCalculateBoundingSphere(const D3DXFRAME* frameRoot, D3DXVECTOR3* centre, float* radius) {
    if (frameRoot == nullptr || centre == nullptr || radius == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<D3DXVECTOR3> points;
    struct Walker {
        std::vector<D3DXVECTOR3>& points;
        void Walk(const D3DXFRAME* frame, const D3DXMATRIX& parent) {
            for (; frame != nullptr; frame = frame->pFrameSibling) {
                // Vectors are rows, so the frame's own matrix applies first and its parents'
                // after. A child moved by (1,0,0) under a parent moved by (0,2,0) puts its origin
                // at (1,2,0).
                const D3DXMATRIX combined = frame->TransformationMatrix * parent;
                for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c != nullptr;
                     c = c->pNextMeshContainer) {
                    if (!c->MeshData.pMesh) {
                        continue;
                    }
                    D3DXMesh& mesh = *c->MeshData.pMesh;
                    const auto decl = meshdetail::DeclOf(mesh);
                    const D3DVERTEXELEMENT9* position =
                        meshdetail::FindElement(decl, D3DDECLUSAGE_POSITION, 0);
                    std::vector<std::uint8_t> bytes;
                    // A mesh without positions, or whose vertices can't be read, is left out of
                    // the sphere and doesn't fail the call.
                    if (position == nullptr || !meshdetail::ReadVertices(mesh, bytes)) {
                        continue;
                    }
                    for (D3DXVECTOR3 p :
                         meshdetail::Positions(bytes, mesh.GetNumBytesPerVertex(), position->Offset)) {
                        D3DXVec3TransformCoord(&p, &p, &combined);
                        points.push_back(p);
                    }
                }
                // Children get the combined matrix, while the next sibling in the loop still
                // starts from the unchanged parent.
                Walk(frame->pFrameFirstChild, combined);
            }
        }
    };
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Walker{points}.Walk(frameRoot, identity);
    // A tree without usable vertices is not an error: it gives a zero radius.
    if (points.empty()) {
        *centre = D3DXVECTOR3();
        *radius = 0.0f;
        return D3D_OK;
    }
    return D3DXComputeBoundingSphere(points.data(), static_cast<std::uint32_t>(points.size()),
                                     sizeof(D3DXVECTOR3), centre, radius);
}

HRESULT D3DXLoadMeshHierarchyFromXInMemory(std::string_view text, std::uint32_t options,
                                           Direct3DDevice9& device, ID3DXAllocateHierarchy* allocator,
                                           void* userDataLoader, D3DXFramePtr& frameHierarchy,
                                           std::shared_ptr<D3DXAnimationController>& controller,
                                           XFileError* error) {
    XFileDocument doc;
    if (HRESULT hr = doc.Parse(text, error); FAILED(hr)) {
        return hr;
    }
    return LoadHierarchy(doc, options, device, allocator, userDataLoader, frameHierarchy, controller, error);
}

HRESULT D3DXLoadMeshHierarchyFromX(std::string_view path, std::uint32_t options, Direct3DDevice9& device,
                                   ID3DXAllocateHierarchy* allocator, void* userDataLoader,
                                   D3DXFramePtr& frameHierarchy,
                                   std::shared_ptr<D3DXAnimationController>& controller, XFileError* error) {
    XFileDocument doc;
    if (HRESULT hr = doc.LoadFile(path, error); FAILED(hr)) {
        return hr;
    }
    const HRESULT hr =
        LoadHierarchy(doc, options, device, allocator, userDataLoader, frameHierarchy, controller, error);
    if (FAILED(hr) && error != nullptr) {
        error->text = std::string(path) + ": " + error->text;
    }
    return hr;
}

}  // namespace platform
