/*
 * Builds indexed triangle meshes over a Direct3D 9 vertex and index buffer plus a system-memory
 * list with one attribute id per face, and draws, clones, reorders and analyses them. The
 * meshdetail helpers copy whole buffers out, widening indices to 32 bits, and write them back, so
 * the algorithms work on plain vectors and hold no lock while computing. OptimizeInplace sorts
 * faces by attribute and records one range per id in the attribute table, which DrawSubset then
 * uses instead of scanning faces. The table is true only for the current ids and face order, so a
 * writable attribute lock empties it. Construction reports no error itself, so a new mesh has to
 * pass IsValid before use.
 */
#include "platform/gfx/D3DXMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>

#include "platform/gfx/D3DXMeshAccess.h"

namespace platform {

namespace meshdetail {

// Looks at stream 0 only, the one stream a mesh has. The result points into decl and is good only
// as long as that vector is neither changed nor destroyed.
const D3DVERTEXELEMENT9* FindElement(const std::vector<D3DVERTEXELEMENT9>& decl, std::uint8_t usage,
                                     std::uint8_t usageIndex) {
    for (const D3DVERTEXELEMENT9& e : decl) {
        if (e.Usage == usage && e.UsageIndex == usageIndex && e.Stream == 0) {
            return &e;
        }
    }
    return nullptr;
}

// The elements without the end marker, or an empty vector on failure, in which FindElement then
// finds nothing.
std::vector<D3DVERTEXELEMENT9> DeclOf(const D3DXMesh& mesh) {
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    if (FAILED(mesh.GetDeclaration(decl))) {
        return {};
    }
    return {decl, decl + D3DXGetDeclLength(decl)};
}

// The lock lasts only for the copy, so the caller can go on to lock the mesh again, as
// WriteVertices does.
bool ReadVertices(D3DXMesh& mesh, std::vector<std::uint8_t>& bytes) {
    void* data = nullptr;
    if (FAILED(mesh.LockVertexBuffer(0, &data))) {
        return false;
    }
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.assign(first, first + std::size_t{mesh.GetNumVertices()} * mesh.GetNumBytesPerVertex());
    return SUCCEEDED(mesh.UnlockVertexBuffer());
}

// Takes the whole buffer or nothing: a size other than vertices times stride is refused before the
// lock, so the copy can't run past the buffer.
bool WriteVertices(D3DXMesh& mesh, const std::vector<std::uint8_t>& bytes) {
    void* data = nullptr;
    if (bytes.size() != std::size_t{mesh.GetNumVertices()} * mesh.GetNumBytesPerVertex() ||
        FAILED(mesh.LockVertexBuffer(0, &data))) {
        return false;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    return SUCCEEDED(mesh.UnlockVertexBuffer());
}

// Gives 32-bit indices whatever the buffer holds, so callers needn't tell the two formats apart.
// The values aren't checked against the vertex count here.
bool ReadIndices(D3DXMesh& mesh, std::vector<std::uint32_t>& indices) {
    void* data = nullptr;
    if (FAILED(mesh.LockIndexBuffer(0, &data))) {
        return false;
    }
    const std::size_t count = std::size_t{mesh.GetNumFaces()} * 3;
    indices.resize(count);
    if (mesh.GetOptions() & D3DXMESH_32BIT) {
        std::memcpy(indices.data(), data, count * 4);
    } else {
        const auto* small = static_cast<const std::uint16_t*>(data);
        std::copy(small, small + count, indices.begin());
    }
    return SUCCEEDED(mesh.UnlockIndexBuffer());
}

bool WriteIndices(D3DXMesh& mesh, const std::vector<std::uint32_t>& indices) {
    void* data = nullptr;
    if (indices.size() != std::size_t{mesh.GetNumFaces()} * 3 || FAILED(mesh.LockIndexBuffer(0, &data))) {
        return false;
    }
    if (mesh.GetOptions() & D3DXMESH_32BIT) {
        std::memcpy(data, indices.data(), indices.size() * 4);
    } else {
        auto* small = static_cast<std::uint16_t*>(data);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // Nothing is lost for indices below the vertex count, as the constructor allows a
            // 16-bit mesh at most 0x10000 vertices and so a highest index of 0xFFFF.
            small[i] = static_cast<std::uint16_t>(indices[i]);
        }
    }
    return SUCCEEDED(mesh.UnlockIndexBuffer());
}

bool ReadAttributes(D3DXMesh& mesh, std::vector<std::uint32_t>& attributes) {
    std::uint32_t* data = nullptr;
    // The read-only flag matters: without it LockAttributeBuffer would drop the attribute table on
    // a mere read.
    if (FAILED(mesh.LockAttributeBuffer(D3DLOCK_READONLY, &data))) {
        return false;
    }
    attributes.assign(data, data + mesh.GetNumFaces());
    return SUCCEEDED(mesh.UnlockAttributeBuffer());
}

// Locks for writing, which empties the attribute table; DrawSubset falls back to scanning the
// faces until the next sorting OptimizeInplace.
bool WriteAttributes(D3DXMesh& mesh, const std::vector<std::uint32_t>& attributes) {
    std::uint32_t* data = nullptr;
    if (attributes.size() != mesh.GetNumFaces() || FAILED(mesh.LockAttributeBuffer(0, &data))) {
        return false;
    }
    std::copy(attributes.begin(), attributes.end(), data);
    return SUCCEEDED(mesh.UnlockAttributeBuffer());
}

// One position per whole stride in bytes. offset is the position element's offset within the
// vertex, and a stride of 0 gives an empty result rather than a division by zero.
std::vector<D3DXVECTOR3> Positions(const std::vector<std::uint8_t>& bytes, std::uint32_t stride,
                                   std::uint32_t offset) {
    std::vector<D3DXVECTOR3> out;
    if (stride == 0) {
        return out;
    }
    const std::size_t count = bytes.size() / stride;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(LoadVec3(bytes.data() + i * stride + offset));
    }
    return out;
}

// Converts one element's value; floats are widened with 0 (and 1 for a
// position's w), other types of equal size are copied as they are.
void ConvertElement(const std::uint8_t* from, const D3DVERTEXELEMENT9& src, std::uint8_t* to,
                    const D3DVERTEXELEMENT9& dst) {
    const bool srcFloat = src.Type <= D3DDECLTYPE_FLOAT4;
    const bool dstFloat = dst.Type <= D3DDECLTYPE_FLOAT4;
    if (srcFloat && dstFloat) {
        // The defaults show through where the source has fewer components: a FLOAT3 position
        // (1,2,3) becomes (1,2,3,1) as FLOAT4, while a FLOAT2 texture coordinate gets zeros. A
        // shorter target simply drops the last components.
        float values[4] = {0.0f, 0.0f, 0.0f, dst.Usage == D3DDECLUSAGE_POSITION ? 1.0f : 0.0f};
        std::memcpy(values, from, std::min(D3DDeclTypeSize(src.Type), D3DDeclTypeSize(dst.Type)));
        std::memcpy(to, values, D3DDeclTypeSize(dst.Type));
        return;
    }
    // Limited to the smaller size so that neither element is overrun. Target bytes beyond it keep
    // what they held, which is zero in CloneMesh's buffer.
    std::memcpy(to, from, std::min(D3DDeclTypeSize(src.Type), D3DDeclTypeSize(dst.Type)));
}

}  // namespace meshdetail

using namespace meshdetail;

namespace {

// The managed flag wins when both it and the system-memory flag are set; with neither, the buffer
// goes to the default pool.
D3DPOOL PoolOf(std::uint32_t options, bool indices) {
    const std::uint32_t managed = indices ? D3DXMESH_IB_MANAGED : D3DXMESH_VB_MANAGED;
    const std::uint32_t system = indices ? D3DXMESH_IB_SYSTEMMEM : D3DXMESH_VB_SYSTEMMEM;
    if (options & managed) {
        return D3DPOOL_MANAGED;
    }
    if (options & system) {
        return D3DPOOL_SYSTEMMEM;
    }
    return D3DPOOL_DEFAULT;
}

// Write-only is only a hint; the mesh functions read their buffers back, so it is not passed on.
std::uint32_t UsageOf(std::uint32_t options, bool indices) {
    std::uint32_t usage = 0;
    if (options & (indices ? D3DXMESH_IB_DYNAMIC : D3DXMESH_VB_DYNAMIC)) {
        usage |= D3DUSAGE_DYNAMIC;
    }
    if (options & (indices ? D3DXMESH_IB_SOFTWAREPROCESSING : D3DXMESH_VB_SOFTWAREPROCESSING)) {
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    }
    return usage;
}

}  // namespace

// On any failure it returns early with both buffers null and no attributes. A declaration of
// MAX_FVF_DECL_SIZE elements or more is refused because GetDeclaration must still fit the end
// marker into an array of that size.
D3DXMesh::D3DXMesh(Direct3DDevice9& device, std::uint32_t options, const D3DVERTEXELEMENT9* decl,
                   std::uint32_t faces, std::uint32_t vertices)
    : device_(device), options_(options), faces_(faces), vertices_(vertices) {
    const std::uint32_t length = D3DXGetDeclLength(decl);
    if (length == 0 || length >= MAX_FVF_DECL_SIZE || faces == 0 || vertices == 0) {
        return;
    }
    decl_.assign(decl, decl + length);
    stride_ = D3DXGetDeclVertexSize(decl, 0);
    // Zero marks a declaration that no FVF code can express. Such a mesh can still be locked,
    // cloned and optimised, but DrawSubset refuses it.
    if (FAILED(D3DXFVFFromDeclarator(decl, fvf_))) {
        fvf_ = 0;
    }
    const bool wide = (options & D3DXMESH_32BIT) != 0;
    // Computed in 64 bits so that the limit test sees the true size: 200,000,000 vertices of 32
    // bytes are 6,400,000,000 bytes, which would wrap in 32 bits and pass as a smaller buffer.
    const std::uint64_t vertexBytes = std::uint64_t{vertices} * stride_;
    const std::uint64_t indexBytes = std::uint64_t{faces} * 3 * (wide ? 4 : 2);
    if (stride_ == 0 || vertexBytes > 0x7FFFFFFFu || indexBytes > 0x7FFFFFFFu ||
        (!wide && vertices > 0x10000u)) {
        return;
    }
    std::shared_ptr<Direct3DVertexBuffer9> vb;
    std::shared_ptr<Direct3DIndexBuffer9> ib;
    if (FAILED(device.CreateVertexBuffer(static_cast<std::uint32_t>(vertexBytes), UsageOf(options, false),
                                         fvf_, PoolOf(options, false), vb)) ||
        FAILED(device.CreateIndexBuffer(static_cast<std::uint32_t>(indexBytes), UsageOf(options, true),
                                        wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, PoolOf(options, true), ib))) {
        return;
    }
    // Set only once both buffers exist, so a mesh never has one without the other. All faces start
    // with attribute 0.
    vertexBuffer_ = std::move(vb);
    indexBuffer_ = std::move(ib);
    attributes_.assign(faces, 0);
}

D3DXMesh::~D3DXMesh() = default;

// decl must have room for MAX_FVF_DECL_SIZE elements. The constructor and UpdateSemantics keep
// decl_ shorter than that, so the end marker always fits.
HRESULT D3DXMesh::GetDeclaration(D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE]) const {
    if (decl == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::copy(decl_.begin(), decl_.end(), decl);
    decl[decl_.size()] = D3DDECL_END();
    return D3D_OK;
}

// The buffer is shared, not copied: what the caller writes to it changes the mesh.
HRESULT D3DXMesh::GetVertexBuffer(std::shared_ptr<Direct3DVertexBuffer9>& buffer) const {
    buffer = vertexBuffer_;
    return buffer ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXMesh::GetIndexBuffer(std::shared_ptr<Direct3DIndexBuffer9>& buffer) const {
    buffer = indexBuffer_;
    return buffer ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXMesh::LockVertexBuffer(std::uint32_t flags, void** data) {
    if (!vertexBuffer_ || data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Offset and size 0 lock the whole buffer.
    return vertexBuffer_->Lock(0, 0, data, flags);
}

HRESULT D3DXMesh::UnlockVertexBuffer() {
    return vertexBuffer_ ? vertexBuffer_->Unlock() : D3DERR_INVALIDCALL;
}

HRESULT D3DXMesh::LockIndexBuffer(std::uint32_t flags, void** data) {
    if (!indexBuffer_ || data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return indexBuffer_->Lock(0, 0, data, flags);
}

HRESULT D3DXMesh::UnlockIndexBuffer() {
    return indexBuffer_ ? indexBuffer_->Unlock() : D3DERR_INVALIDCALL;
}

// The ids live in system memory, so this hands out a direct pointer to them and the matching
// unlock has nothing to write back. The pointer mustn't be kept across OptimizeInplace, which
// replaces the ids.
HRESULT D3DXMesh::LockAttributeBuffer(std::uint32_t flags, std::uint32_t** data) {
    if (data == nullptr || attributes_.empty()) {
        return D3DERR_INVALIDCALL;
    }
    // A writable lock may change the ids, so the table of an earlier sort is gone.
    if (!(flags & D3DLOCK_READONLY)) {
        attributeTable_.clear();
    }
    *data = attributes_.data();
    return D3D_OK;
}

HRESULT D3DXMesh::UnlockAttributeBuffer() {
    return attributes_.empty() ? D3DERR_INVALIDCALL : D3D_OK;
}

// size is output only and isn't read as a capacity. Call first with a null table to learn the
// count, then with an array of at least that many entries. A count of 0 means that no sort is in
// force.
HRESULT D3DXMesh::GetAttributeTable(D3DXATTRIBUTERANGE* table, std::uint32_t* size) const {
    if (size == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (table != nullptr) {
        std::copy(attributeTable_.begin(), attributeTable_.end(), table);
    }
    *size = static_cast<std::uint32_t>(attributeTable_.size());
    return D3D_OK;
}

// Leaves the mesh's FVF, stream 0 and indices set on the device; materials and textures are the
// caller's to set beforehand. An id that no face has draws nothing and still returns D3D_OK.
HRESULT D3DXMesh::DrawSubset(std::uint32_t attribId) {
    if (!IsValid() || fvf_ == 0) {
        return D3DERR_INVALIDCALL;
    }
    HRESULT hr = device_.SetFVF(fvf_);
    if (SUCCEEDED(hr)) {
        hr = device_.SetStreamSource(0, vertexBuffer_, 0, stride_);
    }
    if (SUCCEEDED(hr)) {
        hr = device_.SetIndices(indexBuffer_);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (!attributeTable_.empty()) {
        for (const D3DXATTRIBUTERANGE& range : attributeTable_) {
            if (range.AttribId == attribId && range.FaceCount > 0) {
                // The vertex range tells the device which vertices the draw touches. FaceStart
                // counts faces, hence times 3 for the first index.
                hr = device_.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount,
                                                  range.FaceStart * 3, range.FaceCount);
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
        return D3D_OK;
    }
    // Without a table, each unbroken run of matching faces becomes one draw. Ids 0, 1, 1, 0 with
    // attribId 1 give a single call from index 3 with 2 faces. Scattered ids cost many calls,
    // which sorting avoids.
    std::uint32_t face = 0;
    while (face < faces_) {
        if (attributes_[face] != attribId) {
            ++face;
            continue;
        }
        std::uint32_t end = face;
        while (end < faces_ && attributes_[end] == attribId) {
            ++end;
        }
        hr = device_.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices_, face * 3, end - face);
        if (FAILED(hr)) {
            return hr;
        }
        face = end;
    }
    return D3D_OK;
}

// Fills three entries per face, one for each edge from corner e to corner (e + 1) % 3: the
// neighbouring face, or 0xFFFFFFFF without one. Vertices are first merged by position, so faces
// that meet along duplicated vertices can count as neighbours too.
HRESULT D3DXMesh::GenerateAdjacency(float epsilon, std::vector<std::uint32_t>& adjacency) const {
    // The read helpers lock the buffers and so need a non-const mesh; the contents aren't changed.
    auto& self = const_cast<D3DXMesh&>(*this);
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> indices;
    const D3DVERTEXELEMENT9* position = FindElement(decl_, D3DDECLUSAGE_POSITION, 0);
    if (!IsValid() || position == nullptr || !ReadVertices(self, bytes) || !ReadIndices(self, indices)) {
        return D3DERR_INVALIDCALL;
    }
    const std::vector<D3DXVECTOR3> points = Positions(bytes, stride_, position->Offset);
    // Each vertex stands for the first vertex at (nearly) the same place.
    std::vector<std::uint32_t> canonical(vertices_);
    std::vector<std::uint32_t> order(vertices_);
    std::iota(order.begin(), order.end(), 0u);
    // Sorted by x so that the search below looks only at a narrow band of candidates. Equal x
    // falls back to the index, which puts the lowest of exact duplicates first.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return points[a].x < points[b].x || (points[a].x == points[b].x && a < b);
    });
    const float eps = std::max(epsilon, 0.0f);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t v = order[i];
        canonical[v] = v;
        for (std::size_t j = i; j-- > 0;) {
            const std::uint32_t w = order[j];
            // Going back, x only gets smaller, so once the gap exceeds eps no earlier vertex can
            // match.
            if (points[v].x - points[w].x > eps) {
                break;
            }
            if (std::fabs(points[v].y - points[w].y) <= eps && std::fabs(points[v].z - points[w].z) <= eps) {
                canonical[v] = std::min(canonical[v], canonical[w]);
            }
        }
    }
    adjacency.assign(std::size_t{faces_} * 3, 0xFFFFFFFFu);
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> edges;
    for (std::uint32_t f = 0; f < faces_; ++f) {
        for (std::uint32_t e = 0; e < 3; ++e) {
            const std::uint32_t a = canonical[std::min(indices[f * 3 + e], vertices_ - 1)];
            const std::uint32_t b = canonical[std::min(indices[f * 3 + (e + 1) % 3], vertices_ - 1)];
            // An edge whose ends merged into one point has no length and gets no neighbour.
            if (a != b) {
                // The smaller end comes first in the key, so both directions of an edge meet in
                // one entry. The value packs face and edge: 7 is edge 1 of face 2, and 7 / 3 gives
                // the face back.
                edges[{std::min(a, b), std::max(a, b)}].push_back(f * 3 + e);
            }
        }
    }
    for (const auto& [edge, uses] : edges) {
        if (uses.size() < 2) {
            continue;
        }
        // Uses are paired in face order. Where three faces share an edge, the first two become
        // neighbours and the third keeps 0xFFFFFFFF.
        for (std::size_t i = 0; i + 1 < uses.size(); i += 2) {
            adjacency[uses[i]] = uses[i + 1] / 3;
            adjacency[uses[i + 1]] = uses[i] / 3;
        }
    }
    return D3D_OK;
}

// Orders faces by attribute and vertices by first use. Both remaps go from new to old: entry i
// names the old face or vertex now at place i. The attribute-sort, vertex-cache and strip flags
// all give the same face order here, a plain sort by attribute.
HRESULT D3DXMesh::OptimizeInplace(std::uint32_t flags, const std::uint32_t* adjacencyIn,
                                  std::vector<std::uint32_t>* adjacencyOut,
                                  std::vector<std::uint32_t>* faceRemap,
                                  std::vector<std::uint32_t>* vertexRemap) {
    std::vector<std::uint32_t> indices;
    std::vector<std::uint8_t> bytes;
    if (!IsValid() || !ReadIndices(*this, indices) || !ReadVertices(*this, bytes)) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<std::uint32_t> faceOrder(faces_);
    std::iota(faceOrder.begin(), faceOrder.end(), 0u);
    if (flags & (D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER)) {
        // Stable, so faces with the same id keep their relative order. Ids 1, 0, 1 give faceOrder
        // 1, 0, 2, and newFaceOf, its inverse, also holds 1, 0, 2.
        std::stable_sort(faceOrder.begin(), faceOrder.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return attributes_[a] < attributes_[b]; });
    }
    std::vector<std::uint32_t> newIndices(indices.size());
    std::vector<std::uint32_t> newAttributes(faces_);
    std::vector<std::uint32_t> newFaceOf(faces_);
    for (std::uint32_t f = 0; f < faces_; ++f) {
        const std::uint32_t old = faceOrder[f];
        newFaceOf[old] = f;
        newAttributes[f] = attributes_[old];
        for (int k = 0; k < 3; ++k) {
            newIndices[f * 3 + k] = indices[old * 3 + k];
        }
    }
    // Vertices in the order the faces first use them; unused ones keep their order at the end.
    std::vector<std::uint32_t> vertexOrder;
    // Corners 5,2,7 and 2,7,3 become 0,1,2 and 1,2,3, with vertexOrder starting 5,2,7,3. An index
    // out of range ends the call here, before anything in the mesh has changed.
    if (!(flags & D3DXMESHOPT_IGNOREVERTS) &&
        (flags & (D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE))) {
        std::vector<std::uint32_t> newOf(vertices_, 0xFFFFFFFFu);
        for (std::uint32_t& index : newIndices) {
            if (index >= vertices_) {
                return D3DXERR_INVALIDMESH;
            }
            if (newOf[index] == 0xFFFFFFFFu) {
                newOf[index] = static_cast<std::uint32_t>(vertexOrder.size());
                vertexOrder.push_back(index);
            }
            index = newOf[index];
        }
        // Unused vertices have to be appended too: the vertex count stays as it is, and the copy
        // below reads vertexOrder for each of the vertices_ places.
        for (std::uint32_t v = 0; v < vertices_; ++v) {
            if (newOf[v] == 0xFFFFFFFFu) {
                vertexOrder.push_back(v);
            }
        }
        std::vector<std::uint8_t> newBytes(bytes.size());
        for (std::uint32_t v = 0; v < vertices_; ++v) {
            std::memcpy(newBytes.data() + std::size_t{v} * stride_,
                        bytes.data() + std::size_t{vertexOrder[v]} * stride_, stride_);
        }
        if (!WriteVertices(*this, newBytes)) {
            return D3DERR_INVALIDCALL;
        }
    } else {
        vertexOrder.resize(vertices_);
        std::iota(vertexOrder.begin(), vertexOrder.end(), 0u);
    }
    if (!WriteIndices(*this, newIndices)) {
        return D3DERR_INVALIDCALL;
    }
    attributes_ = newAttributes;
    // The old ranges describe the old face order, so they go even when no new table is built.
    attributeTable_.clear();
    if (flags & (D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER)) {
        std::vector<std::uint32_t> highest;
        for (std::uint32_t f = 0; f < faces_; ++f) {
            if (attributeTable_.empty() || attributeTable_.back().AttribId != attributes_[f]) {
                // Faces are sorted by now, so a change of id starts a new range and each id gets
                // exactly one. VertexStart begins at the largest value so that the first corner
                // replaces it.
                attributeTable_.push_back({attributes_[f], f, 0, 0xFFFFFFFFu, 0});
                highest.push_back(0);
            }
            D3DXATTRIBUTERANGE& range = attributeTable_.back();
            ++range.FaceCount;
            for (int k = 0; k < 3; ++k) {
                range.VertexStart = std::min(range.VertexStart, newIndices[f * 3 + k]);
                highest.back() = std::max(highest.back(), newIndices[f * 3 + k]);
            }
        }
        for (std::size_t r = 0; r < attributeTable_.size(); ++r) {
            // Spans the lowest to the highest vertex used: corners between 4 and 9 give start 4
            // and count 6, including vertices in between that the range doesn't use.
            attributeTable_[r].VertexCount = highest[r] + 1 - attributeTable_[r].VertexStart;
        }
    }
    if (adjacencyOut != nullptr) {
        adjacencyOut->assign(std::size_t{faces_} * 3, 0xFFFFFFFFu);
        if (adjacencyIn != nullptr) {
            for (std::uint32_t f = 0; f < faces_; ++f) {
                const std::uint32_t old = faceOrder[f];
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t n = adjacencyIn[old * 3 + k];
                    (*adjacencyOut)[f * 3 + k] = n < faces_ ? newFaceOf[n] : 0xFFFFFFFFu;
                }
            }
        }
    }
    if (faceRemap != nullptr) {
        *faceRemap = faceOrder;
    }
    if (vertexRemap != nullptr) {
        *vertexRemap = vertexOrder;
    }
    return D3D_OK;
}

HRESULT D3DXMesh::CloneMeshFVF(std::uint32_t options, std::uint32_t fvf, Direct3DDevice9& device,
                               std::shared_ptr<D3DXMesh>& clone) const {
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    if (HRESULT hr = D3DXDeclaratorFromFVF(fvf, decl); FAILED(hr)) {
        return hr;
    }
    return CloneMesh(options, decl, device, clone);
}

// Makes a new mesh with the same faces and vertex order but another layout, options or device.
// clone is assigned only at the end, so it keeps its old value on failure.
HRESULT D3DXMesh::CloneMesh(std::uint32_t options, const D3DVERTEXELEMENT9* decl, Direct3DDevice9& device,
                            std::shared_ptr<D3DXMesh>& clone) const {
    auto& self = const_cast<D3DXMesh&>(*this);
    if (!IsValid()) {
        return D3DERR_INVALIDCALL;
    }
    // 16-bit indices reach 0x10000 vertices at most, and the constructor would refuse a larger
    // mesh without this flag.
    if (vertices_ > 0x10000u) {
        options |= D3DXMESH_32BIT;
    }
    auto made = std::make_shared<D3DXMesh>(device, options, decl, faces_, vertices_);
    if (!made->IsValid()) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<std::uint8_t> from;
    std::vector<std::uint32_t> indices;
    if (!ReadVertices(self, from) || !ReadIndices(self, indices)) {
        return D3DERR_INVALIDCALL;
    }
    const std::uint32_t newStride = made->stride_;
    std::vector<std::uint8_t> to(std::size_t{vertices_} * newStride, 0);
    for (const D3DVERTEXELEMENT9& dst : made->decl_) {
        const D3DVERTEXELEMENT9* src = FindElement(decl_, dst.Usage, dst.UsageIndex);
        // An element the source lacks stays at the zeros of the fresh buffer; a clone that adds
        // normals needs D3DXComputeNormals afterwards to fill them.
        if (src == nullptr) {
            continue;
        }
        for (std::uint32_t v = 0; v < vertices_; ++v) {
            ConvertElement(from.data() + std::size_t{v} * stride_ + src->Offset, *src,
                           to.data() + std::size_t{v} * newStride + dst.Offset, dst);
        }
    }
    if (!WriteVertices(*made, to) || !WriteIndices(*made, indices)) {
        return D3DERR_INVALIDCALL;
    }
    made->attributes_ = attributes_;
    // Still true for the clone, as neither the faces nor the vertices were reordered.
    made->attributeTable_ = attributeTable_;
    clone = std::move(made);
    return D3D_OK;
}

// Renames the elements without touching the vertex bytes, hence the demand for an equal stride. To
// convert the data to a new layout, use CloneMesh.
HRESULT D3DXMesh::UpdateSemantics(const D3DVERTEXELEMENT9* decl) {
    const std::uint32_t length = D3DXGetDeclLength(decl);
    if (length == 0 || length >= MAX_FVF_DECL_SIZE || D3DXGetDeclVertexSize(decl, 0) != stride_) {
        return D3DERR_INVALIDCALL;
    }
    decl_.assign(decl, decl + length);
    if (FAILED(D3DXFVFFromDeclarator(decl, fvf_))) {
        fvf_ = 0;
    }
    return D3D_OK;
}

// Turns the constructor's silent failure into an HRESULT. mesh is left as it was unless the new
// one is valid.
HRESULT D3DXCreateMesh(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options,
                       const D3DVERTEXELEMENT9* decl, Direct3DDevice9& device,
                       std::shared_ptr<D3DXMesh>& mesh) {
    auto made = std::make_shared<D3DXMesh>(device, options, decl, faces, vertices);
    if (!made->IsValid()) {
        return D3DERR_INVALIDCALL;
    }
    mesh = std::move(made);
    return D3D_OK;
}

HRESULT D3DXCreateMeshFVF(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options,
                          std::uint32_t fvf, Direct3DDevice9& device, std::shared_ptr<D3DXMesh>& mesh) {
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    if (HRESULT hr = D3DXDeclaratorFromFVF(fvf, decl); FAILED(hr)) {
        return hr;
    }
    return D3DXCreateMesh(faces, vertices, options, decl, device, mesh);
}

}  // namespace platform
