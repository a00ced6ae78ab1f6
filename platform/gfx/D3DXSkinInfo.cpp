/*
 * Stores skin weights by bone and converts a plain mesh into one whose vertices carry blend
 * weights and palette slots. Influences are entered bone by bone; the conversion turns them round
 * into lists by vertex, packs faces into combinations whose bones fit one palette, and copies
 * vertices for each combination. vertices_ ties this together: it bounds the vertex numbers
 * accepted, sizes the per-vertex tables and must equal the vertex count of a mesh passed in. Remap
 * renumbers the stored influences and changes vertices_ to match. The conversion leaves the skin
 * info itself unchanged.
 */
#include "platform/gfx/D3DXSkinInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/Math.h"

namespace platform {

using namespace meshdetail;

namespace {

// A vertex shader reads four bone indices from one UBYTE4, so a palette
// entry number is at most 255.
constexpr std::uint32_t kMaxVertexInfluences = 4;
constexpr std::uint32_t kMaxPaletteEntries = 256;

// One bone's pull on a vertex. While influences are gathered, bone is a bone number; in the copies
// made for the new mesh it is a slot in that combination's palette.
struct Influence {
    std::uint32_t bone = 0;
    float weight = 0.0f;
};

}  // namespace

// Offsets start as identity, so a bone whose matrix was not set still returns a valid one.
D3DXSkinInfo::D3DXSkinInfo(std::uint32_t vertices, std::uint32_t fvf, std::uint32_t bones)
    : vertices_(vertices), fvf_(fvf), bones_(bones) {
    for (Bone& bone : bones_) {
        D3DXMatrixIdentity(&bone.offset);
    }
}

// An unnamed bone gives an empty string; null means the number is out of range. The pointer goes
// into the stored name, so renaming the bone may invalidate it.
const char* D3DXSkinInfo::GetBoneName(std::uint32_t bone) const {
    return bone < bones_.size() ? bones_[bone].name.c_str() : nullptr;
}

HRESULT D3DXSkinInfo::SetBoneName(std::uint32_t bone, std::string_view name) {
    if (bone >= bones_.size()) {
        return D3DERR_INVALIDCALL;
    }
    bones_[bone].name = std::string(name);
    return D3D_OK;
}

// Points at the stored matrix, not a copy, so a later SetBoneOffsetMatrix for this bone shows
// through it.
const D3DXMATRIX* D3DXSkinInfo::GetBoneOffsetMatrix(std::uint32_t bone) const {
    return bone < bones_.size() ? &bones_[bone].offset : nullptr;
}

HRESULT D3DXSkinInfo::SetBoneOffsetMatrix(std::uint32_t bone, const D3DXMATRIX& offset) {
    if (bone >= bones_.size()) {
        return D3DERR_INVALIDCALL;
    }
    bones_[bone].offset = offset;
    return D3D_OK;
}

// Counts stored entries, including those of zero weight. A bad bone number gives 0, the same as a
// bone without influences.
std::uint32_t D3DXSkinInfo::GetNumBoneInfluences(std::uint32_t bone) const {
    return bone < bones_.size() ? static_cast<std::uint32_t>(bones_[bone].vertices.size()) : 0;
}

// No array size is passed, so both arrays must have room for GetNumBoneInfluences(bone) entries.
HRESULT D3DXSkinInfo::GetBoneInfluence(std::uint32_t bone, std::uint32_t* vertices, float* weights) const {
    if (bone >= bones_.size() || vertices == nullptr || weights == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::copy(bones_[bone].vertices.begin(), bones_[bone].vertices.end(), vertices);
    std::copy(bones_[bone].weights.begin(), bones_[bone].weights.end(), weights);
    return D3D_OK;
}

// Replaces the bone's whole list instead of adding to it. A count of 0 clears the list, and the
// pointers may then be null.
HRESULT D3DXSkinInfo::SetBoneInfluence(std::uint32_t bone, std::uint32_t count, const std::uint32_t* vertices,
                                       const float* weights) {
    if (bone >= bones_.size() || (count > 0 && (vertices == nullptr || weights == nullptr))) {
        return D3DERR_INVALIDCALL;
    }
    // Everything is checked before anything is stored, so a refused call leaves the old list in
    // place. The other methods index per-vertex tables with these numbers without checking again,
    // so this range check must stay.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (vertices[i] >= vertices_ || !std::isfinite(weights[i])) {
            return D3DERR_INVALIDCALL;
        }
    }
    bones_[bone].vertices.assign(vertices, vertices + count);
    bones_[bone].weights.assign(weights, weights + count);
    return D3D_OK;
}

// Counts entries with non-zero weight for each vertex and returns the highest count. It is not
// capped at four, and a vertex listed twice by one bone counts twice.
HRESULT D3DXSkinInfo::GetMaxVertexInfluences(std::uint32_t* maxInfluences) const {
    if (maxInfluences == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<std::uint32_t> counts(vertices_, 0);
    for (const Bone& bone : bones_) {
        for (std::size_t i = 0; i < bone.vertices.size(); ++i) {
            if (bone.weights[i] != 0.0f) {
                ++counts[bone.vertices[i]];
            }
        }
    }
    *maxInfluences = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    return D3D_OK;
}

// Finds the largest number of different bones that touch a single face. Corners with bones {1, 2},
// {2, 3} and {3} give 3, not 5.
HRESULT D3DXSkinInfo::GetMaxFaceInfluences(const D3DXMesh& mesh, std::uint32_t* maxInfluences) const {
    std::vector<std::uint32_t> indices;
    if (maxInfluences == nullptr || mesh.GetNumVertices() != vertices_ ||
        !ReadIndices(const_cast<D3DXMesh&>(mesh), indices)) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<std::vector<std::uint32_t>> bonesOf(vertices_);
    for (std::uint32_t b = 0; b < bones_.size(); ++b) {
        for (std::size_t i = 0; i < bones_[b].vertices.size(); ++i) {
            if (bones_[b].weights[i] != 0.0f) {
                bonesOf[bones_[b].vertices[i]].push_back(b);
            }
        }
    }
    std::uint32_t most = 0;
    for (std::size_t f = 0; f + 2 < indices.size(); f += 3) {
        std::vector<std::uint32_t> face;
        for (int k = 0; k < 3; ++k) {
            const auto& list = bonesOf[std::min(indices[f + k], vertices_ - 1)];
            face.insert(face.end(), list.begin(), list.end());
        }
        // std::unique removes just neighbouring duplicates, so the list has to be sorted first.
        std::sort(face.begin(), face.end());
        most =
            std::max(most, static_cast<std::uint32_t>(std::unique(face.begin(), face.end()) - face.begin()));
    }
    *maxInfluences = most;
    return D3D_OK;
}

// vertexRemap[new] is the old vertex. With {2, 0, 2}, old vertex 2 becomes 0 and 2, old vertex 0
// becomes 1, and old vertex 1 loses its influences. The vertexRemap that
// ConvertToIndexedBlendedMesh returns has the same form.
HRESULT D3DXSkinInfo::Remap(const std::vector<std::uint32_t>& vertexRemap) {
    for (std::uint32_t old : vertexRemap) {
        if (old >= vertices_) {
            return D3DERR_INVALIDCALL;
        }
    }
    // The remap turned round: for each old vertex, the new ones made from it. It is sized by the
    // old vertices_, which therefore changes last.
    std::vector<std::vector<std::uint32_t>> madeFrom(vertices_);
    for (std::uint32_t v = 0; v < vertexRemap.size(); ++v) {
        madeFrom[vertexRemap[v]].push_back(v);
    }
    for (Bone& bone : bones_) {
        std::vector<std::uint32_t> vertices;
        std::vector<float> weights;
        for (std::size_t i = 0; i < bone.vertices.size(); ++i) {
            for (std::uint32_t v : madeFrom[bone.vertices[i]]) {
                vertices.push_back(v);
                weights.push_back(bone.weights[i]);
            }
        }
        bone.vertices = std::move(vertices);
        bone.weights = std::move(weights);
    }
    vertices_ = static_cast<std::uint32_t>(vertexRemap.size());
    return D3D_OK;
}

// Works in four steps: trim the influences of each vertex, pack faces into combinations, copy
// vertices for each combination, then write the new mesh. Both remaps run from new to old.
HRESULT D3DXSkinInfo::ConvertToIndexedBlendedMesh(
    const D3DXMesh& mesh, std::uint32_t options, std::uint32_t paletteSize,
    const std::uint32_t* /*adjacencyIn*/, std::vector<std::uint32_t>* adjacencyOut,
    std::vector<std::uint32_t>* faceRemap, std::vector<std::uint32_t>* vertexRemap,
    std::uint32_t* maxFaceInfluences, std::uint32_t* numBoneCombinations,
    std::vector<D3DXBONECOMBINATION>& boneCombinations, std::shared_ptr<D3DXMesh>& skinnedMesh) const {
    auto& source = const_cast<D3DXMesh&>(mesh);
    if (paletteSize == 0 || mesh.GetNumVertices() != vertices_ || !mesh.IsValid()) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> attributes;
    if (!ReadVertices(source, bytes) || !ReadIndices(source, indices) ||
        !ReadAttributes(source, attributes)) {
        return D3DERR_INVALIDCALL;
    }

    // The strongest influences of each vertex, at most four, weights summing to 1.
    std::vector<std::vector<Influence>> influences(vertices_);
    // Turns the lists round from bone to vertex. Zero and negative weights are left out here.
    for (std::uint32_t b = 0; b < bones_.size(); ++b) {
        for (std::size_t i = 0; i < bones_[b].vertices.size(); ++i) {
            if (bones_[b].weights[i] > 0.0f) {
                influences[bones_[b].vertices[i]].push_back({b, bones_[b].weights[i]});
            }
        }
    }
    // Starts at 1 so that a mesh without influences still picks a valid entry of kBlendPositions.
    std::uint32_t most = 1;
    for (auto& list : influences) {
        // Strongest first, so that cutting to four drops the weakest. The sort is stable and bones
        // were visited in ascending order, so equal weights favour the lower bone number.
        std::stable_sort(list.begin(), list.end(),
                         [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
        if (list.size() > kMaxVertexInfluences) {
            list.resize(kMaxVertexInfluences);
        }
        // Restores a sum of 1 after the cut: 0.4, 0.2, 0.2, 0.1 add up to 0.9 and become about
        // 0.44, 0.22, 0.22, 0.11. An empty list has no entry to divide, so its zero sum does no
        // harm.
        float sum = 0.0f;
        for (const Influence& i : list) {
            sum += i.weight;
        }
        for (Influence& i : list) {
            i.weight /= sum;
        }
        most = std::max(most, static_cast<std::uint32_t>(list.size()));
    }

    // Faces grouped by attribute, then into combinations of at most paletteSize bones.
    const std::uint32_t faces = mesh.GetNumFaces();
    std::vector<std::uint32_t> faceOrder(faces);
    for (std::uint32_t f = 0; f < faces; ++f) {
        faceOrder[f] = f;
    }
    // Puts faces of one attribute next to each other, which the loop below needs because it
    // compares a face with the last combination alone. Being stable, it keeps the source order
    // within an attribute.
    std::stable_sort(faceOrder.begin(), faceOrder.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return attributes[a] < attributes[b]; });
    std::vector<D3DXBONECOMBINATION> combinations;
    std::vector<std::uint32_t> faceCombination(faces);
    // Slots are written as bytes later, so a larger palette is filled no further than 256 entries.
    const std::uint32_t usable = std::min(paletteSize, kMaxPaletteEntries);
    for (std::uint32_t f : faceOrder) {
        std::vector<std::uint32_t> needed;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = indices[f * 3 + k];
            if (v >= vertices_) {
                return D3DXERR_INVALIDMESH;
            }
            for (const Influence& i : influences[v]) {
                needed.push_back(i.bone);
            }
        }
        std::sort(needed.begin(), needed.end());
        needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
        // A face has at most 3 * 4 = 12 bones after the cut, so this can happen only with fewer
        // than 12 usable entries.
        if (needed.size() > usable) {
            return D3DXERR_TOOMANYINFLUENCES;
        }
        // Tests whether the combination's bones plus the face's new ones stay within the limit.
        // With 4 usable entries and bones 1, 2, 3 present, a face needing 2 and 5 fits (3 + 1),
        // but one needing 5 and 6 does not (3 + 2).
        auto fits = [&](D3DXBONECOMBINATION& c) {
            std::uint32_t used = 0;
            std::uint32_t extra = 0;
            for (std::uint32_t id : c.BoneId) {
                used += id != kUnusedBone ? 1 : 0;
            }
            for (std::uint32_t bone : needed) {
                extra += std::find(c.BoneId.begin(), c.BoneId.end(), bone) == c.BoneId.end() ? 1 : 0;
            }
            return used + extra <= usable;
        };
        // The packing is greedy: once a new combination is opened, earlier ones are not tried
        // again, even if they have room.
        if (combinations.empty() || combinations.back().AttribId != attributes[f] ||
            !fits(combinations.back())) {
            D3DXBONECOMBINATION c;
            c.AttribId = attributes[f];
            c.BoneId.assign(paletteSize, kUnusedBone);
            combinations.push_back(std::move(c));
        }
        D3DXBONECOMBINATION& c = combinations.back();
        // A free entry is sure to be found, because either fits just passed or the combination is
        // new and the face's bones are within usable.
        for (std::uint32_t bone : needed) {
            if (std::find(c.BoneId.begin(), c.BoneId.end(), bone) == c.BoneId.end()) {
                *std::find(c.BoneId.begin(), c.BoneId.end(), kUnusedBone) = bone;
            }
        }
        faceCombination[f] = static_cast<std::uint32_t>(combinations.size() - 1);
    }

    // Vertices are copied per combination, with palette slots for bone indices.
    std::vector<std::uint32_t> newFaceOrder;
    std::vector<std::uint32_t> newIndices;
    std::vector<std::uint32_t> newAttributes;
    std::vector<std::uint32_t> sourceOf;
    std::vector<std::vector<Influence>> newInfluences;
    // A vertex used by two combinations is copied into both, since the same bone may sit in a
    // different slot in each.
    for (std::uint32_t ci = 0; ci < combinations.size(); ++ci) {
        D3DXBONECOMBINATION& c = combinations[ci];
        c.FaceStart = static_cast<std::uint32_t>(newFaceOrder.size());
        c.VertexStart = static_cast<std::uint32_t>(sourceOf.size());
        // Maps a source vertex to its copy within this combination. It starts empty for each one,
        // so copies are shared inside a combination but not across them.
        std::map<std::uint32_t, std::uint32_t> local;
        for (std::uint32_t f : faceOrder) {
            if (faceCombination[f] != ci) {
                continue;
            }
            newFaceOrder.push_back(f);
            // The new attribute is the combination's number; the source attribute lives on in
            // AttribId.
            newAttributes.push_back(ci);
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = indices[f * 3 + k];
                auto [it, inserted] = local.emplace(v, static_cast<std::uint32_t>(sourceOf.size()));
                if (inserted) {
                    sourceOf.push_back(v);
                    std::vector<Influence> slots = influences[v];
                    // Replaces bone numbers with palette slots: with BoneId {7, 3, ...}, bone 3
                    // becomes slot 1. The search succeeds because packing this face put its bones
                    // in BoneId.
                    for (Influence& slot : slots) {
                        slot.bone = static_cast<std::uint32_t>(
                            std::find(c.BoneId.begin(), c.BoneId.end(), slot.bone) - c.BoneId.begin());
                    }
                    newInfluences.push_back(std::move(slots));
                }
                newIndices.push_back(it->second);
            }
        }
        c.FaceCount = static_cast<std::uint32_t>(newFaceOrder.size()) - c.FaceStart;
        c.VertexCount = static_cast<std::uint32_t>(sourceOf.size()) - c.VertexStart;
    }
    if (sourceOf.empty()) {
        return D3DXERR_INVALIDMESH;
    }

    // Layout: the source's parts with the position widened by weights and indices.
    std::uint32_t fvf = mesh.GetFVF();
    // The new layout is derived from FVF bits, so a source mesh described by a declaration alone,
    // with an FVF of 0, is refused.
    if (fvf == 0) {
        return D3DERR_INVALIDCALL;
    }
    static constexpr std::uint32_t kBlendPositions[] = {D3DFVF_XYZB1, D3DFVF_XYZB2, D3DFVF_XYZB3,
                                                        D3DFVF_XYZB4};
    // The last beta holds the four slot bytes, so XYZBn carries n - 1 float weights. With most = 3
    // the format is XYZB3: two weights and the indices, the third weight being 1 minus the other
    // two.
    fvf = (fvf & ~(D3DFVF_POSITION_MASK | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) |
          kBlendPositions[most - 1] | D3DFVF_LASTBETA_UBYTE4;
    const auto vertexCount = static_cast<std::uint32_t>(sourceOf.size());
    // The options may carry optimise flags as well; these three are removed before the rest goes
    // to mesh creation.
    std::uint32_t newOptions =
        options & ~(D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_COMPACT);
    if (vertexCount > 0x10000u) {
        newOptions |= D3DXMESH_32BIT;
    }
    std::shared_ptr<D3DXMesh> made;
    if (HRESULT hr = D3DXCreateMeshFVF(faces, vertexCount, newOptions, fvf, mesh.GetDevice(), made);
        FAILED(hr)) {
        return hr;
    }
    const std::vector<D3DVERTEXELEMENT9> fromDecl = DeclOf(mesh);
    const std::vector<D3DVERTEXELEMENT9> toDecl = DeclOf(*made);
    const std::uint32_t fromStride = mesh.GetNumBytesPerVertex();
    const std::uint32_t toStride = made->GetNumBytesPerVertex();
    const D3DVERTEXELEMENT9* weightsAt = FindElement(toDecl, D3DDECLUSAGE_BLENDWEIGHT, 0);
    const D3DVERTEXELEMENT9* indicesAt = FindElement(toDecl, D3DDECLUSAGE_BLENDINDICES, 0);
    // Zero filling gives unused weights, and elements the source does not have, a defined value.
    std::vector<std::uint8_t> out(std::size_t{vertexCount} * toStride, 0);
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        std::uint8_t* to = out.data() + std::size_t{v} * toStride;
        const std::uint8_t* from = bytes.data() + std::size_t{sourceOf[v]} * fromStride;
        // Other elements are matched by usage and usage index rather than by offset, as the wider
        // position moves whatever follows it. Blend data comes from the slots below instead.
        for (const D3DVERTEXELEMENT9& dst : toDecl) {
            if (dst.Usage == D3DDECLUSAGE_BLENDWEIGHT || dst.Usage == D3DDECLUSAGE_BLENDINDICES) {
                continue;
            }
            if (const D3DVERTEXELEMENT9* src = FindElement(fromDecl, dst.Usage, dst.UsageIndex)) {
                ConvertElement(from + src->Offset, *src, to + dst.Offset, dst);
            }
        }
        const std::vector<Influence>& slots = newInfluences[v];
        std::uint8_t palette[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < slots.size(); ++i) {
            palette[i] = static_cast<std::uint8_t>(slots[i].bone);
            // The weight in position most is left out because it is implied. With most = 3, a
            // vertex with weights 0.5, 0.3, 0.2 stores 0.5 and 0.3.
            if (weightsAt != nullptr && i + 1 < most) {
                std::memcpy(to + weightsAt->Offset + i * 4, &slots[i].weight, 4);
            }
        }
        std::memcpy(to + indicesAt->Offset, palette, 4);
    }
    if (!WriteVertices(*made, out) || !WriteIndices(*made, newIndices) ||
        !WriteAttributes(*made, newAttributes)) {
        return D3DERR_INVALIDCALL;
    }
    // Each combination is one subset, drawn as DrawSubset(its number).
    if (HRESULT hr = made->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_IGNOREVERTS, nullptr, nullptr,
                                           nullptr, nullptr);
        FAILED(hr)) {
        return hr;
    }
    // Made after the sort, so that the entries follow the final face order.
    if (adjacencyOut != nullptr && FAILED(made->GenerateAdjacency(0.0f, *adjacencyOut))) {
        return D3DERR_INVALIDCALL;
    }
    if (faceRemap != nullptr) {
        *faceRemap = newFaceOrder;
    }
    if (vertexRemap != nullptr) {
        *vertexRemap = sourceOf;
    }
    if (maxFaceInfluences != nullptr) {
        *maxFaceInfluences = most;
    }
    if (numBoneCombinations != nullptr) {
        *numBoneCombinations = static_cast<std::uint32_t>(combinations.size());
    }
    // Handed over last, so a failure above leaves the caller's combinations and mesh as they were.
    boneCombinations = std::move(combinations);
    skinnedMesh = std::move(made);
    return D3D_OK;
}

// Accepts up to 65535 bones. On refusal the caller's pointer is not touched.
HRESULT D3DXCreateSkinInfoFVF(std::uint32_t vertices, std::uint32_t fvf, std::uint32_t bones,
                              std::shared_ptr<D3DXSkinInfo>& skinInfo) {
    if (bones > 0xFFFFu) {
        return D3DERR_INVALIDCALL;
    }
    skinInfo = std::make_shared<D3DXSkinInfo>(vertices, fvf, bones);
    return D3D_OK;
}

}  // namespace platform
