// Normals, tangents, bounds and ray intersection of meshes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/Math.h"

namespace platform {

using namespace meshdetail;

namespace {

// System-memory snapshot of a mesh's vertices and indices that the functions below compute on.
// Edits made through At reach the mesh only when bytes is handed to WriteVertices. position points
// into decl, so decl must stay unchanged after Read, and a copied MeshCopy would still point into
// the original's decl.
struct MeshCopy {
    std::vector<D3DVERTEXELEMENT9> decl;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> indices;
    std::uint32_t stride = 0;
    const D3DVERTEXELEMENT9* position = nullptr;

    // False when there is no float3 or float4 position, a buffer can't be read, or an index lies
    // outside the vertex range. The callers index vertices and per-vertex sums without further
    // checks because of that last test.
    bool Read(D3DXMesh& mesh) {
        decl = DeclOf(mesh);
        stride = mesh.GetNumBytesPerVertex();
        position = FindElement(decl, D3DDECLUSAGE_POSITION, 0);
        if (position == nullptr || position->Type < D3DDECLTYPE_FLOAT3 ||
            position->Type > D3DDECLTYPE_FLOAT4 || !ReadVertices(mesh, bytes) ||
            !ReadIndices(mesh, indices)) {
            return false;
        }
        const std::uint32_t vertices = mesh.GetNumVertices();
        return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < vertices; });
    }
    std::uint8_t* At(std::uint32_t vertex, const D3DVERTEXELEMENT9& e) {
        return bytes.data() + std::size_t{vertex} * stride + e.Offset;
    }
    D3DXVECTOR3 Position(std::uint32_t vertex) { return LoadVec3(At(vertex, *position)); }
};

// StoreVec3 writes three floats, so only elements of exactly that layout are accepted as targets.
bool IsFloat3(const D3DVERTEXELEMENT9* e) {
    return e != nullptr && e->Type == D3DDECLTYPE_FLOAT3;
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

}  // namespace

// Normals are shared by vertex index only: the adjacency is ignored, so two vertices at the same
// place with different indices keep separate normals and the edge between them stays hard. The
// declaration must already have a FLOAT3 normal; none is added here.
HRESULT D3DXComputeNormals(D3DXMesh& mesh, const std::uint32_t* /*adjacency*/) {
    MeshCopy copy;
    if (!copy.Read(mesh)) {
        return D3DERR_INVALIDCALL;
    }
    const D3DVERTEXELEMENT9* normal = FindElement(copy.decl, D3DDECLUSAGE_NORMAL, 0);
    if (!IsFloat3(normal)) {
        return D3DERR_INVALIDCALL;
    }
    // Face normals unnormalised, so larger faces count more; clockwise faces
    // seen from the front point towards the viewer.
    std::vector<D3DXVECTOR3> sums(mesh.GetNumVertices());
    for (std::size_t f = 0; f + 2 < copy.indices.size(); f += 3) {
        const D3DXVECTOR3 p0 = copy.Position(copy.indices[f]);
        const D3DXVECTOR3 e1 = copy.Position(copy.indices[f + 1]) - p0;
        const D3DXVECTOR3 e2 = copy.Position(copy.indices[f + 2]) - p0;
        D3DXVECTOR3 n;
        // The length of n is twice the face's area, which gives the weighting. For p0 (0,0,0), p1
        // (0,1,0), p2 (1,0,0), clockwise for a viewer on the -z side, e1 x e2 is (0,0,-1), towards
        // that viewer.
        D3DXVec3Cross(&n, &e1, &e2);
        for (int k = 0; k < 3; ++k) {
            sums[copy.indices[f + k]] += n;
        }
    }
    for (std::uint32_t v = 0; v < sums.size(); ++v) {
        StoreVec3(copy.At(v, *normal), Normalised(sums[v]));
    }
    return WriteVertices(mesh, copy.bytes) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Solves each face's edges for the directions in which u and v grow, sums them per vertex and
// normalises at the end. The declaration must already hold a FLOAT3 tangent and a texture
// coordinate of at least two floats. wrap and the adjacency have no effect.
HRESULT D3DXComputeTangent(D3DXMesh& mesh, std::uint32_t texStage, std::uint32_t tangentIndex,
                           std::uint32_t binormalIndex, bool /*wrap*/, const std::uint32_t* /*adjacency*/) {
    MeshCopy copy;
    if (texStage > 7 || tangentIndex > 7 || !copy.Read(mesh)) {
        return D3DERR_INVALIDCALL;
    }
    const D3DVERTEXELEMENT9* tangent =
        FindElement(copy.decl, D3DDECLUSAGE_TANGENT, static_cast<std::uint8_t>(tangentIndex));
    const D3DVERTEXELEMENT9* texture =
        FindElement(copy.decl, D3DDECLUSAGE_TEXCOORD, static_cast<std::uint8_t>(texStage));
    // The binormal is optional: D3DX_DEFAULT, an index above 7 or an element the declaration lacks
    // just means that none is written. One that exists in another format than FLOAT3 fails the
    // call.
    const D3DVERTEXELEMENT9* binormal =
        binormalIndex == D3DX_DEFAULT || binormalIndex > 7
            ? nullptr
            : FindElement(copy.decl, D3DDECLUSAGE_BINORMAL, static_cast<std::uint8_t>(binormalIndex));
    const D3DVERTEXELEMENT9* normal = FindElement(copy.decl, D3DDECLUSAGE_NORMAL, 0);
    if (!IsFloat3(tangent) || texture == nullptr || texture->Type < D3DDECLTYPE_FLOAT2 ||
        texture->Type > D3DDECLTYPE_FLOAT4 || (binormal != nullptr && !IsFloat3(binormal))) {
        return D3DERR_INVALIDCALL;
    }
    auto uv = [&](std::uint32_t v) {
        float t[2];
        std::memcpy(t, copy.At(v, *texture), sizeof t);
        return D3DXVECTOR2(t[0], t[1]);
    };
    const std::uint32_t vertices = mesh.GetNumVertices();
    std::vector<D3DXVECTOR3> tangents(vertices);
    std::vector<D3DXVECTOR3> binormals(vertices);
    for (std::size_t f = 0; f + 2 < copy.indices.size(); f += 3) {
        const std::uint32_t i0 = copy.indices[f];
        const std::uint32_t i1 = copy.indices[f + 1];
        const std::uint32_t i2 = copy.indices[f + 2];
        const D3DXVECTOR3 e1 = copy.Position(i1) - copy.Position(i0);
        const D3DXVECTOR3 e2 = copy.Position(i2) - copy.Position(i0);
        const D3DXVECTOR2 d1 = uv(i1) - uv(i0);
        const D3DXVECTOR2 d2 = uv(i2) - uv(i0);
        // Twice the signed area of the face in texture space. At zero the texture coordinates lie
        // on a line and give no direction; dividing by it would put infinities or NaNs into the
        // sums of vertices shared with good faces.
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (det == 0.0f || !std::isfinite(det)) {
            continue;
        }
        const float r = 1.0f / det;
        // Inverts e1 = t * d1.x + b * d1.y and e2 = t * d2.x + b * d2.y. With edges (2,0,0) and
        // (0,2,0) and uv steps (1,0) and (0,1), det is 1, t is (2,0,0) and b is (0,2,0).
        const D3DXVECTOR3 t = (e1 * d2.y - e2 * d1.y) * r;
        const D3DXVECTOR3 b = (e2 * d1.x - e1 * d2.x) * r;
        for (std::uint32_t v : {i0, i1, i2}) {
            tangents[v] += t;
            binormals[v] += b;
        }
    }
    for (std::uint32_t v = 0; v < vertices; ++v) {
        D3DXVECTOR3 t = tangents[v];
        if (IsFloat3(normal)) {
            // Perpendicular to the normal.
            const D3DXVECTOR3 n = Normalised(LoadVec3(copy.At(v, *normal)));
            // Takes away the part of t along n: t (1,0,1) with n (0,0,1) becomes (1,0,0). Without
            // a FLOAT3 normal the summed tangent is only normalised. The binormal doesn't get this
            // step.
            t = t - n * D3DXVec3Dot(&n, &t);
        }
        StoreVec3(copy.At(v, *tangent), Normalised(t));
        if (binormal != nullptr) {
            StoreVec3(copy.At(v, *binormal), Normalised(binormals[v]));
        }
    }
    return WriteVertices(mesh, copy.bytes) ? D3D_OK : D3DERR_INVALIDCALL;
}

// The centre is the mean of the points, so the sphere holds them all but needn't be the smallest:
// x values 0, 0 and 3 give centre 1 and radius 2, where 1.5 would do. The second pass is needed
// because distances can be taken only once the centre is known.
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* firstPosition, std::uint32_t count, std::uint32_t stride,
                                  D3DXVECTOR3* centre, float* radius) {
    if (firstPosition == nullptr || count == 0 || stride < sizeof(D3DXVECTOR3) || centre == nullptr ||
        radius == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(firstPosition);
    // Summed in double so that many points don't wear away the precision of a float.
    double sum[3] = {0.0, 0.0, 0.0};
    for (std::uint32_t i = 0; i < count; ++i) {
        const D3DXVECTOR3 p = LoadVec3(bytes + std::size_t{i} * stride);
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    const D3DXVECTOR3 c(static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
                        static_cast<float>(sum[2] / count));
    float farthest = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i) {
        const D3DXVECTOR3 d = LoadVec3(bytes + std::size_t{i} * stride) - c;
        farthest = std::max(farthest, D3DXVec3LengthSq(&d));
    }
    *centre = c;
    *radius = std::sqrt(farthest);
    return D3D_OK;
}

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* firstPosition, std::uint32_t count, std::uint32_t stride,
                               D3DXVECTOR3* min, D3DXVECTOR3* max) {
    if (firstPosition == nullptr || count == 0 || stride < sizeof(D3DXVECTOR3) || min == nullptr ||
        max == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(firstPosition);
    // Starting from the first point needs no artificial extremes, and a single point gives a box
    // with min equal to max.
    D3DXVECTOR3 low = LoadVec3(bytes);
    D3DXVECTOR3 high = low;
    for (std::uint32_t i = 1; i < count; ++i) {
        const D3DXVECTOR3 p = LoadVec3(bytes + std::size_t{i} * stride);
        D3DXVec3Minimize(&low, &low, &p);
        D3DXVec3Maximize(&high, &high, &p);
    }
    *min = low;
    *max = high;
    return D3D_OK;
}

// Möller-Trumbore test. The hit is p0 + u * (p1 - p0) + v * (p2 - p0), and distance counts in
// lengths of rayDir: from z 0 along (0,0,2), a triangle at z 4 is at distance 2. u, v and distance
// may be null and are left alone on a miss.
bool D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, float* u, float* v,
                      float* distance) {
    const D3DXVECTOR3 e1 = *p1 - *p0;
    const D3DXVECTOR3 e2 = *p2 - *p0;
    D3DXVECTOR3 p;
    D3DXVec3Cross(&p, rayDir, &e2);
    const float det = D3DXVec3Dot(&e1, &p);
    // Near zero the ray runs parallel to the triangle or the triangle has no area. Testing the
    // absolute value lets both sides of the triangle be hit.
    if (std::fabs(det) < 1e-12f) {
        return false;
    }
    const float inverse = 1.0f / det;
    const D3DXVECTOR3 t = *rayPos - *p0;
    const float a = D3DXVec3Dot(&t, &p) * inverse;
    if (a < 0.0f || a > 1.0f) {
        return false;
    }
    D3DXVECTOR3 q;
    D3DXVec3Cross(&q, &t, &e1);
    const float b = D3DXVec3Dot(rayDir, &q) * inverse;
    if (b < 0.0f || a + b > 1.0f) {
        return false;
    }
    const float d = D3DXVec3Dot(&e2, &q) * inverse;
    // The plane is met behind the ray's start; a start lying on the triangle counts as a hit at 0.
    if (d < 0.0f) {
        return false;
    }
    if (u != nullptr) {
        *u = a;
    }
    if (v != nullptr) {
        *v = b;
    }
    if (distance != nullptr) {
        *distance = d;
    }
    return true;
}

// Tests every face, with the ray in the mesh's own space. A miss still returns D3D_OK with *hit
// false and a count of 0, but leaves faceIndex, u, v and distance unwritten. allHits is in face
// order, not sorted by distance.
HRESULT D3DXIntersect(D3DXMesh& mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, bool* hit,
                      std::uint32_t* faceIndex, float* u, float* v, float* distance,
                      std::vector<D3DXINTERSECTINFO>* allHits, std::uint32_t* countOfHits) {
    MeshCopy copy;
    if (rayPos == nullptr || rayDir == nullptr || hit == nullptr || !copy.Read(mesh)) {
        return D3DERR_INVALIDCALL;
    }
    *hit = false;
    if (allHits != nullptr) {
        allHits->clear();
    }
    std::uint32_t count = 0;
    D3DXINTERSECTINFO nearest;
    nearest.Dist = std::numeric_limits<float>::max();
    for (std::size_t f = 0; f + 2 < copy.indices.size(); f += 3) {
        const D3DXVECTOR3 a = copy.Position(copy.indices[f]);
        const D3DXVECTOR3 b = copy.Position(copy.indices[f + 1]);
        const D3DXVECTOR3 c = copy.Position(copy.indices[f + 2]);
        D3DXINTERSECTINFO info;
        info.FaceIndex = static_cast<std::uint32_t>(f / 3);
        if (!D3DXIntersectTri(&a, &b, &c, rayPos, rayDir, &info.U, &info.V, &info.Dist)) {
            continue;
        }
        ++count;
        if (allHits != nullptr) {
            allHits->push_back(info);
        }
        // Strictly less, so of two faces at the same distance the one with the lower index is
        // reported.
        if (info.Dist < nearest.Dist) {
            nearest = info;
        }
    }
    *hit = count > 0;
    if (*hit) {
        if (faceIndex != nullptr) {
            *faceIndex = nearest.FaceIndex;
        }
        if (u != nullptr) {
            *u = nearest.U;
        }
        if (v != nullptr) {
            *v = nearest.V;
        }
        if (distance != nullptr) {
            *distance = nearest.Dist;
        }
    }
    if (countOfHits != nullptr) {
        *countOfHits = count;
    }
    return D3D_OK;
}

}  // namespace platform
