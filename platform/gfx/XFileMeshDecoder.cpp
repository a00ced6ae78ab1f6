/*
 * Turns a parsed Mesh object into flat vertex and triangle arrays, and those into a D3DXMesh with
 * its skin information. DecodeMesh reads the object and its children through ValueCursors, then
 * joins the separate position and normal lists into single vertices and cuts faces into triangles.
 * TransformMesh and AppendMesh rework that result in memory before BuildMesh and BuildSkinInfo
 * consume it. Bones keep the file's vertex numbers throughout, and the sourceVertex array is what
 * lets BuildSkinInfo map them to the final vertices. Failures travel up as return codes while the
 * first message stays in the XFileError.
 */
#include "platform/gfx/XFileMeshDecoder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/Math.h"

namespace platform::xfiledetail {

namespace {

// Reads a data object's values in order, checking kinds, ranges and counts.
class ValueCursor {
public:
    // Keeps only a reference to the object, which must outlive the cursor. A child object has its
    // own value list and needs a cursor of its own.
    ValueCursor(const XFileData& object, XFileError* error) : object_(object), error_(error) {}

    std::size_t Remaining() const { return object_.Values().size() - pos_; }

    // The value is consumed before its kind is checked, so a failed read leaves the position
    // behind the bad value. Callers give up on the object instead of retrying.
    bool Number(double& out, const char* what) {
        if (pos_ >= object_.Values().size()) {
            return Fail(std::string("missing ") + what);
        }
        const XFileValue& v = object_.Values()[pos_++];
        if (v.kind != XFileValue::Kind::Number) {
            return Fail(std::string("expected a number for ") + what);
        }
        out = v.number;
        return true;
    }
    bool Float(float& out, const char* what) {
        double d = 0.0;
        if (!Number(d, what)) {
            return false;
        }
        // Written as a negated <= so that a NaN, which compares false with everything, fails as
        // well. The test must precede the cast, because converting a double outside float's range
        // is undefined.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
            return Fail(std::string(what) + " does not fit a float");
        }
        out = static_cast<float>(d);
        return true;
    }
    // Fills count consecutive floats from out, so callers may pass the first member of a vector,
    // colour or matrix whose members lie side by side. On failure the earlier elements are already
    // overwritten.
    bool Floats(float* out, std::size_t count, const char* what) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!Float(out[i], what)) {
                return false;
            }
        }
        return true;
    }
    // A whole number from 0 to limit.
    bool Index(std::uint32_t& out, std::uint32_t limit, const char* what) {
        double d = 0.0;
        if (!Number(d, what)) {
            return false;
        }
        // Checked as a double, before the cast could lose a sign or a fraction. The limit itself
        // is accepted, so callers indexing a list pass its size minus one.
        if (d < 0.0 || d > limit || d != std::floor(d)) {
            return Fail(std::string(what) + " " + Format(d) + " out of range 0.." + std::to_string(limit));
        }
        out = static_cast<std::uint32_t>(d);
        return true;
    }
    // A count of items of perItem values each that the values left can hold.
    bool Count(std::uint32_t& out, std::size_t perItem, const char* what) {
        double d = 0.0;
        if (!Number(d, what)) {
            return false;
        }
        // The product is formed in double, where it cannot wrap around. With perItem 3 and 30
        // values left, a count of 10 passes and 11 fails, so callers can size a vector from the
        // result without a short file causing a huge allocation.
        if (d < 0.0 || d != std::floor(d) ||
            d * static_cast<double>(perItem) > static_cast<double>(Remaining())) {
            return Fail(std::string(what) + " " + Format(d) + " larger than the data that follow");
        }
        out = static_cast<std::uint32_t>(d);
        return true;
    }
    bool String(std::string& out, const char* what) {
        if (pos_ >= object_.Values().size()) {
            return Fail(std::string("missing ") + what);
        }
        const XFileValue& v = object_.Values()[pos_++];
        if (v.kind != XFileValue::Kind::String) {
            return Fail(std::string("expected a string for ") + what);
        }
        // The value carries just an index; the text itself sits in the object's string list.
        out = object_.Strings()[v.stringIndex];
        return true;
    }
    // Returns false so that a check can report and leave in one statement.
    bool Fail(const std::string& what) {
        DecodeError(object_, what, error_);
        return false;
    }

private:
    static std::string Format(double d) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", d);
        return text;
    }
    const XFileData& object_;
    XFileError* error_;
    std::size_t pos_ = 0;
};

// Bound for the material count. Materials are child objects rather than values, so Count cannot
// measure them against the values left; DecodeMesh compares the number with the children it found
// before sizing the material list by it.
constexpr std::uint32_t kMaxCount = 0x7FFFFFFFu;

// Stands in when a mesh has no material list or its list holds no materials. Members not set here
// keep whatever D3DXMATERIAL starts with.
D3DXMATERIAL DefaultMaterial() {
    D3DXMATERIAL m;
    m.MatD3D.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m.MatD3D.Specular = {0.0f, 0.0f, 0.0f, 1.0f};
    m.MatD3D.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    return m;
}

// Looks through target, so a referenced object counts like one written in place. Unresolved
// references have a null target and are passed over; the first match wins.
const XFileData* FirstChild(const XFileData& object, const GUID& type) {
    for (const XFileChild& child : object.Children()) {
        if (child.target != nullptr && child.target->TemplateId() == type) {
            return child.target;
        }
    }
    return nullptr;
}

// Takes eleven numbers in a fixed order: four diffuse, one power, three specular, three emissive.
// The || chain both keeps that order and stops at the first failure.
bool DecodeMaterial(const XFileData& object, D3DXMATERIAL& out, XFileError* error) {
    ValueCursor c(object, error);
    D3DMATERIAL9& m = out.MatD3D;
    float power = 0.0f;
    if (!c.Floats(&m.Diffuse.r, 4, "face colour") || !c.Float(power, "power") ||
        !c.Floats(&m.Specular.r, 3, "specular colour") || !c.Floats(&m.Emissive.r, 3, "emissive colour")) {
        return false;
    }
    m.Power = power;
    // The file gives three components for these two colours, so their alpha has to be filled in
    // here.
    m.Specular.a = 1.0f;
    m.Emissive.a = 1.0f;
    // A texture is optional, but a texture object without a leading string fails the whole
    // material.
    if (const XFileData* texture = FirstChild(object, TID_D3DRMTextureFilename)) {
        ValueCursor t(*texture, error);
        if (!t.String(out.pTextureFilename, "texture file name")) {
            return false;
        }
    }
    return true;
}

// A run inside a shared corner list: first 4 and size 3 cover entries 4, 5 and 6.
struct Polygon {
    std::uint32_t first = 0;  // into the corner list
    std::uint32_t size = 0;
};

// Reads a face count and then, for each face, its size followed by that many indices below
// vertexLimit. Mesh faces and normal faces share this form. The corners of all faces go into one
// flat list in file order.
bool ReadPolygons(ValueCursor& c, std::uint32_t vertexLimit, std::vector<Polygon>& polygons,
                  std::vector<std::uint32_t>& corners, const char* what) {
    std::uint32_t count = 0;
    // The smallest face takes four values, a size and three indices, hence 4 per item.
    if (!c.Count(count, 4, what)) {
        return false;
    }
    polygons.resize(count);
    for (Polygon& p : polygons) {
        std::uint32_t size = 0;
        if (!c.Count(size, 1, "face size")) {
            return false;
        }
        // DecodeMesh reads the first two corners of a face unconditionally and builds triangles
        // from the third on, so it depends on this minimum.
        if (size < 3) {
            return c.Fail("a face of " + std::to_string(size) + " corners");
        }
        p.first = static_cast<std::uint32_t>(corners.size());
        p.size = size;
        for (std::uint32_t k = 0; k < size; ++k) {
            std::uint32_t index = 0;
            // With an empty list, vertexLimit - 1 would wrap to the largest 32-bit number and let
            // nearly any index through.
            if (vertexLimit == 0) {
                return c.Fail(std::string(what) + " refer to an empty list");
            }
            if (!c.Index(index, vertexLimit - 1, "vertex index")) {
                return false;
            }
            corners.push_back(index);
        }
    }
    return true;
}

// The values are the name, a count, all vertex numbers, all weights and then the 16 matrix
// numbers. Entry i of vertices belongs to entry i of weights.
HRESULT DecodeSkinWeights(const XFileData& object, std::uint32_t vertexCount, DecodedBone& bone,
                          XFileError* error) {
    ValueCursor c(object, error);
    std::uint32_t count = 0;
    // Each influence needs two values, a vertex number and a weight, though the two kinds are
    // stored as separate runs.
    if (!c.String(bone.name, "bone name") || !c.Count(count, 2, "weight count")) {
        return D3DXERR_INVALIDDATA;
    }
    bone.vertices.resize(count);
    bone.weights.resize(count);
    for (std::uint32_t& v : bone.vertices) {
        // The zero test comes first so that vertexCount - 1 cannot wrap. In that case no message
        // exists yet and DecodeError records one; a failed Index has already recorded its own.
        if (vertexCount == 0 || !c.Index(v, vertexCount - 1, "skinned vertex")) {
            return vertexCount == 0 ? DecodeError(object, "skin weights on a mesh without vertices", error)
                                    : D3DXERR_INVALIDDATA;
        }
    }
    for (float& w : bone.weights) {
        if (!c.Float(w, "weight")) {
            return D3DXERR_INVALIDDATA;
        }
    }
    if (!c.Floats(&bone.offset.m[0][0], 16, "offset matrix")) {
        return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}

}  // namespace

// Records only the first failure, so the message closest to the cause survives while callers
// unwind. The error passed in must therefore start with S_OK as its result, or its old text stays.
// The return value is the same when error is null.
HRESULT DecodeError(const XFileData& at, const std::string& what, XFileError* error) {
    if (error != nullptr && error->result == S_OK) {
        error->result = D3DXERR_INVALIDDATA;
        error->line = at.Line();
        error->text = "line " + std::to_string(at.Line()) + ": " + at.TemplateName() +
                      (at.GetName().empty() ? "" : " " + at.GetName()) + ": " + what;
    }
    return D3DXERR_INVALIDDATA;
}

// Reads vertices and faces from the mesh's own values first, because the normals, texture
// coordinates, materials and bones in the child objects are checked against those counts. The out
// mesh is reset on entry and can be partly filled after a failure.
HRESULT DecodeMesh(const XFileData& mesh, DecodedMesh& out, XFileError* error) {
    out = DecodedMesh{};
    out.name = mesh.GetName();
    ValueCursor c(mesh, error);
    std::uint32_t vertexCount = 0;
    if (!c.Count(vertexCount, 3, "vertex count")) {
        return D3DXERR_INVALIDDATA;
    }
    std::vector<D3DXVECTOR3> points(vertexCount);
    for (D3DXVECTOR3& p : points) {
        if (!c.Floats(&p.x, 3, "vertex")) {
            return D3DXERR_INVALIDDATA;
        }
    }
    std::vector<Polygon> faces;
    std::vector<std::uint32_t> corners;
    if (!ReadPolygons(c, vertexCount, faces, corners, "face count")) {
        return D3DXERR_INVALIDDATA;
    }
    out.sourceVertexCount = vertexCount;

    // Normals: their own list and their own faces, which must match the mesh's faces.
    std::vector<D3DXVECTOR3> normals;
    // Once the checks below pass, entry i here and entry i of corners describe the same face
    // corner.
    std::vector<std::uint32_t> normalCorners;
    if (const XFileData* object = FirstChild(mesh, TID_D3DRMMeshNormals)) {
        ValueCursor n(*object, error);
        std::uint32_t count = 0;
        if (!n.Count(count, 3, "normal count")) {
            return D3DXERR_INVALIDDATA;
        }
        normals.resize(count);
        for (D3DXVECTOR3& v : normals) {
            if (!n.Floats(&v.x, 3, "normal")) {
                return D3DXERR_INVALIDDATA;
            }
        }
        std::vector<Polygon> normalFaces;
        if (!ReadPolygons(n, count, normalFaces, normalCorners, "normal face count")) {
            return D3DXERR_INVALIDDATA;
        }
        if (normalFaces.size() != faces.size()) {
            return DecodeError(*object,
                               std::to_string(normalFaces.size()) + " normal faces for " +
                                   std::to_string(faces.size()) + " faces",
                               error);
        }
        // Sizes must agree face by face for the two flat lists to run in step. Equal totals would
        // not do: sizes 3, 4 and 4, 3 both make seven corners.
        for (std::size_t f = 0; f < faces.size(); ++f) {
            if (normalFaces[f].size != faces[f].size) {
                return DecodeError(*object,
                                   "normal face " + std::to_string(f) + " has " +
                                       std::to_string(normalFaces[f].size) + " corners, the face " +
                                       std::to_string(faces[f].size),
                                   error);
            }
        }
    }

    std::vector<D3DXVECTOR2> uvs;
    if (const XFileData* object = FirstChild(mesh, TID_D3DRMMeshTextureCoords)) {
        ValueCursor t(*object, error);
        std::uint32_t count = 0;
        if (!t.Count(count, 2, "texture coordinate count")) {
            return D3DXERR_INVALIDDATA;
        }
        // Texture coordinates belong to positions, not to face corners; vertexOf looks them up by
        // position number, so each position needs one.
        if (count != vertexCount) {
            return DecodeError(*object,
                               std::to_string(count) + " texture coordinates for " +
                                   std::to_string(vertexCount) + " vertices",
                               error);
        }
        uvs.resize(count);
        for (D3DXVECTOR2& uv : uvs) {
            if (!t.Float(uv.x, "texture coordinate") || !t.Float(uv.y, "texture coordinate")) {
                return D3DXERR_INVALIDDATA;
            }
        }
    }

    // Materials: a shorter face list repeats its last index.
    std::vector<std::uint32_t> faceMaterial(faces.size(), 0);
    if (const XFileData* list = FirstChild(mesh, TID_D3DRMMeshMaterialList)) {
        out.hasMaterialList = true;
        ValueCursor m(*list, error);
        std::uint32_t materialCount = 0;
        std::uint32_t indexCount = 0;
        if (!m.Index(materialCount, kMaxCount, "material count") ||
            !m.Count(indexCount, 1, "face index count")) {
            return D3DXERR_INVALIDDATA;
        }
        if (indexCount > faces.size()) {
            return DecodeError(
                *list,
                std::to_string(indexCount) + " face materials for " + std::to_string(faces.size()) + " faces",
                error);
        }
        // Guarantees that the repeat below has a last index to copy. A mesh without faces may have
        // an empty list.
        if (indexCount == 0 && !faces.empty()) {
            return DecodeError(*list, "no face materials", error);
        }
        for (std::uint32_t f = 0; f < indexCount; ++f) {
            if (materialCount == 0 || !m.Index(faceMaterial[f], materialCount - 1, "material index")) {
                return materialCount == 0 ? DecodeError(*list, "face materials without materials", error)
                                          : D3DXERR_INVALIDDATA;
            }
        }
        // With five faces and the indices 0 and 1, faces 2 to 4 all get material 1.
        for (std::size_t f = indexCount; f < faces.size(); ++f) {
            faceMaterial[f] = faceMaterial[indexCount - 1];
        }
        for (const XFileChild& child : list->Children()) {
            if (child.target == nullptr || !(child.target->TemplateId() == TID_D3DRMMaterial)) {
                continue;
            }
            D3DXMATERIAL material;
            if (!DecodeMaterial(*child.target, material, error)) {
                return D3DXERR_INVALIDDATA;
            }
            out.materials.push_back(std::move(material));
        }
        // The face indices were checked against materialCount, so that many materials must really
        // exist for the attribute ids to be valid.
        if (out.materials.size() < materialCount) {
            return DecodeError(*list,
                               "lists " + std::to_string(materialCount) + " materials but has " +
                                   std::to_string(out.materials.size()),
                               error);
        }
        // Drops materials beyond the stated count: a count of 2 with three Material children keeps
        // two. Too few were rejected above, so the list grows only from none to one, when the
        // count is 0.
        out.materials.resize(std::max<std::uint32_t>(materialCount, 1), DefaultMaterial());
    } else {
        out.materials.push_back(DefaultMaterial());
    }

    // Corners become vertices; a corner whose normal differs from an earlier
    // use of the same position gets a vertex of its own.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> made;
    // Returns the output vertex of a corner and creates it on first use. Position 5 used with
    // normals 2 and 7 gives two vertices, while corners agreeing in both numbers share one.
    // Positions that no face uses get no vertex.
    auto vertexOf = [&](std::uint32_t corner) {
        const std::uint32_t v = corners[corner];
        // Without normals the second half of the key is constant, so each used position gives
        // exactly one vertex.
        const std::uint32_t n = normals.empty() ? 0 : normalCorners[corner];
        // The size passed in is the index the new vertex will get, since the push_back calls run
        // afterwards. If the key exists, emplace changes nothing and returns the earlier entry.
        auto [it, inserted] =
            made.emplace(std::make_pair(v, n), static_cast<std::uint32_t>(out.positions.size()));
        if (inserted) {
            out.positions.push_back(points[v]);
            out.sourceVertex.push_back(v);
            if (!normals.empty()) {
                out.normals.push_back(normals[n]);
            }
            if (!uvs.empty()) {
                out.texcoords.push_back(uvs[v]);
            }
        }
        return it->second;
    };
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Polygon& p = faces[f];
        const std::uint32_t first = vertexOf(p.first);
        std::uint32_t previous = vertexOf(p.first + 1);
        // Cuts the polygon into a fan around its first corner: corners 0, 1, 2, 3 give triangles
        // 0, 1, 2 and 0, 2, 3. The winding is kept, and n corners make n - 2 triangles, each with
        // the material of the face.
        for (std::uint32_t k = 2; k < p.size; ++k) {
            const std::uint32_t next = vertexOf(p.first + k);
            out.indices.insert(out.indices.end(), {first, previous, next});
            out.attributes.push_back(faceMaterial[f]);
            previous = next;
        }
    }

    for (const XFileChild& child : mesh.Children()) {
        if (child.target != nullptr && child.target->TemplateId() == DXFILEOBJ_SkinWeights) {
            DecodedBone bone;
            // Takes the file's vertex count rather than the size of out.positions, because skin
            // weights number vertices as the file does.
            if (HRESULT hr = DecodeSkinWeights(*child.target, vertexCount, bone, error); FAILED(hr)) {
                return hr;
            }
            out.bones.push_back(std::move(bone));
        }
    }
    return S_OK;
}

// An identity matrix returns at once and leaves the normals at the length the file gave them; any
// other matrix ends with unit normals.
void TransformMesh(DecodedMesh& mesh, const D3DXMATRIX& m) {
    if (D3DXMatrixIsIdentity(&m)) {
        return;
    }
    for (D3DXVECTOR3& p : mesh.positions) {
        D3DXVec3TransformCoord(&p, &p, &m);
    }
    D3DXMATRIX inverse;
    D3DXMATRIX normalMatrix = m;
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling: where
    // m doubles x, the normal's x is halved before normalizing. A matrix without an inverse falls
    // back to m itself.
    if (D3DXMatrixInverse(&inverse, nullptr, &m) != nullptr) {
        D3DXMatrixTranspose(&normalMatrix, &inverse);
    }
    for (D3DXVECTOR3& n : mesh.normals) {
        D3DXVec3TransformNormal(&n, &n, &normalMatrix);
        D3DXVec3Normalize(&n, &n);
    }
}

void AppendMesh(DecodedMesh& a, DecodedMesh&& b) {
    // The offsets for b's numbers, taken before anything is appended. If a has 4 vertices and 2
    // materials, b's index 0 becomes 4 and its attribute 1 becomes 3.
    const auto base = static_cast<std::uint32_t>(a.positions.size());
    const auto materialBase = static_cast<std::uint32_t>(a.materials.size());
    const std::size_t aCount = a.positions.size();
    const std::size_t bCount = b.positions.size();
    // Layout parts one side lacks are filled with zeros.
    if (!b.normals.empty() && a.normals.empty()) {
        a.normals.resize(aCount);
    }
    if (!a.normals.empty() && b.normals.empty()) {
        b.normals.resize(bCount);
    }
    if (!b.texcoords.empty() && a.texcoords.empty()) {
        a.texcoords.resize(aCount);
    }
    if (!a.texcoords.empty() && b.texcoords.empty()) {
        b.texcoords.resize(bCount);
    }
    a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
    a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
    a.texcoords.insert(a.texcoords.end(), b.texcoords.begin(), b.texcoords.end());
    // Has to run before a.sourceVertexCount grows, so that b's file vertices are numbered directly
    // after a's.
    for (std::uint32_t v : b.sourceVertex) {
        a.sourceVertex.push_back(v + a.sourceVertexCount);
    }
    a.sourceVertexCount += b.sourceVertexCount;
    for (std::uint32_t i : b.indices) {
        a.indices.push_back(i + base);
    }
    for (std::uint32_t id : b.attributes) {
        a.attributes.push_back(id + materialBase);
    }
    a.materials.insert(a.materials.end(), b.materials.begin(), b.materials.end());
}

// Assigns out only after all three buffers are written, so a failure leaves the caller's pointer
// as it was.
HRESULT BuildMesh(const DecodedMesh& decoded, std::uint32_t options, Direct3DDevice9& device,
                  std::shared_ptr<D3DXMesh>& out) {
    const auto vertexCount = static_cast<std::uint32_t>(decoded.positions.size());
    const auto faceCount = static_cast<std::uint32_t>(decoded.attributes.size());
    if (vertexCount == 0 || faceCount == 0) {
        return D3DXERR_LOADEDMESHHASNODATA;
    }
    std::uint32_t fvf = D3DFVF_XYZ;
    if (!decoded.normals.empty()) {
        fvf |= D3DFVF_NORMAL;
    }
    if (!decoded.texcoords.empty()) {
        fvf |= D3DFVF_TEX1;
    }
    // 65536 vertices are numbered 0 to 65535 and still fit 16-bit indices; one more does not.
    if (vertexCount > 0x10000u) {
        options |= D3DXMESH_32BIT;
    }
    std::shared_ptr<D3DXMesh> mesh;
    if (HRESULT hr = D3DXCreateMeshFVF(faceCount, vertexCount, options, fvf, device, mesh); FAILED(hr)) {
        return hr;
    }
    // The offsets below follow the fixed FVF order of position, normal, texture coordinates.
    // Texture coordinates start at byte 24, or at 12 when there are no normals, and the full
    // layout takes 32 bytes.
    const std::uint32_t stride = mesh->GetNumBytesPerVertex();
    std::vector<std::uint8_t> bytes(std::size_t{vertexCount} * stride, 0);
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        std::uint8_t* at = bytes.data() + std::size_t{v} * stride;
        meshdetail::StoreVec3(at, decoded.positions[v]);
        std::uint32_t offset = 12;
        if (!decoded.normals.empty()) {
            meshdetail::StoreVec3(at + offset, decoded.normals[v]);
            offset += 12;
        }
        if (!decoded.texcoords.empty()) {
            std::memcpy(at + offset, &decoded.texcoords[v], 8);
        }
    }
    if (!meshdetail::WriteVertices(*mesh, bytes) || !meshdetail::WriteIndices(*mesh, decoded.indices) ||
        !meshdetail::WriteAttributes(*mesh, decoded.attributes)) {
        return D3DERR_INVALIDCALL;
    }
    out = std::move(mesh);
    return S_OK;
}

// The vertex numbers stored are positions in decoded's arrays. BuildMesh writes the vertices in
// that same order, so both must be given the same decoded mesh.
std::shared_ptr<D3DXSkinInfo> BuildSkinInfo(const DecodedMesh& decoded, std::uint32_t fvf) {
    if (decoded.bones.empty()) {
        return nullptr;
    }
    // Each file vertex may have become several vertices.
    std::vector<std::vector<std::uint32_t>> madeFrom(decoded.sourceVertexCount);
    // Inverts sourceVertex. Its numbers must stay below sourceVertexCount, which DecodeMesh and
    // AppendMesh both maintain. A file vertex that no face uses ends with an empty list and drops
    // out of the bones.
    for (std::uint32_t v = 0; v < decoded.sourceVertex.size(); ++v) {
        madeFrom[decoded.sourceVertex[v]].push_back(v);
    }
    auto skin = std::make_shared<D3DXSkinInfo>(static_cast<std::uint32_t>(decoded.positions.size()), fvf,
                                               static_cast<std::uint32_t>(decoded.bones.size()));
    for (std::uint32_t b = 0; b < decoded.bones.size(); ++b) {
        const DecodedBone& bone = decoded.bones[b];
        std::vector<std::uint32_t> vertices;
        std::vector<float> weights;
        for (std::size_t i = 0; i < bone.vertices.size(); ++i) {
            // Each copy gets the full weight. If file vertex 3 became vertices 8 and 9, a weight
            // of 0.5 is listed for both, so the copies move together and the surface does not
            // split.
            for (std::uint32_t v : madeFrom[bone.vertices[i]]) {
                vertices.push_back(v);
                weights.push_back(bone.weights[i]);
            }
        }
        (void)skin->SetBoneName(b, bone.name);
        (void)skin->SetBoneOffsetMatrix(b, bone.offset);
        (void)skin->SetBoneInfluence(b, static_cast<std::uint32_t>(vertices.size()), vertices.data(),
                                     weights.data());
    }
    return skin;
}

}  // namespace platform::xfiledetail
