/*
 * Turns an X file or a built-in shape into a drawable mesh with one subset per material, named
 * frames and a bounding sphere. Load reads the file once, reorders the mesh for drawing, collects
 * the frames, then chooses an effect and textures for each subset before measuring the bounds.
 * Choosing a material can replace the whole mesh with one that carries tangents, a change shared
 * by all subsets. The subsets hold texture handles that the destructor gives back through the
 * texture manager.
 */
#include "client/scene/MeshObject.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "client/display/EffectMaterialManager.h"
#include "client/display/TextureManager.h"
#include "client/scene/MeshManager.h"
#include "client/scene/SceneLogCodes.h"
#include "core/ClientMessageLog.h"
#include "core/XFileSearch.h"
#include "platform/base/PathResolver.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/XFileReader.h"

namespace client {

using namespace platform;

namespace {

constexpr std::size_t kPathBytes = 260;
constexpr std::int32_t kTextureType2D = 0;
constexpr std::int32_t kTextureTypeBump = 1;

std::uint32_t Context(HRESULT result) {
    return static_cast<std::uint32_t>(result);
}

// Every texture of the mesh library loads with mipmaps, compression and
// resizing allowed, priority 0.
bool LoadMeshTexture(ResourceHandle& handle, const std::string& path, std::int32_t type) {
    TextureManager* textures = TheTextureManager();
    // Loads into a local handle, so on failure the caller's handle keeps its old value.
    ResourceHandle loaded;
    if (textures == nullptr || !textures->LoadTexture(loaded, path.c_str(), true, true, true, type, 0)) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectTexture, 0, "texture '%s' not loaded",
                                    path.c_str());
        return false;
    }
    handle = loaded;
    return true;
}

// A path cut to what a 260-byte buffer holds.
std::string Bounded(std::string path) {
    // One byte is kept for the terminating zero: a path of 260 characters or more is cut to 259.
    if (path.size() >= kPathBytes) {
        path.resize(kPathBytes - 1);
    }
    return path;
}

// The map next to a ".jpg" texture: the name up to its first ".jpg" with
// ".png", under the folder below the level's texture path.
bool FindMap(const std::string& textureName, const std::string& texturePath, std::string_view folder,
             std::int32_t type, ResourceHandle& out) {
    const std::string name = Bounded(textureName);
    // The search is case-sensitive, so a name ending in ".JPG" has no map. With the folder
    // "Extras\\BumpMaps\\", "wall.jpg" becomes "Extras\\BumpMaps\\wall.png" below the texture
    // path. The parts are joined as they are, so the texture path must bring its own trailing
    // separator.
    const std::size_t jpg = name.find(".jpg");
    if (jpg == std::string::npos) {
        return false;
    }
    const std::string mapPath = Bounded(texturePath + std::string(folder) + name.substr(0, jpg) + ".png");
    std::error_code error;
    // Most textures may have no map, so an absent file returns false without a log entry. The
    // error code overload keeps file system errors from throwing.
    if (!std::filesystem::is_regular_file(PathResolver::Resolve(mapPath), error)) {
        return false;
    }
    return LoadMeshTexture(out, mapPath, type);
}

// Checks the range before asking the manager, and also answers false when no manager exists.
bool BuiltInLoaded(std::int32_t effect) {
    EffectMaterialManager* effects = TheEffectMaterialManager();
    return effects != nullptr && effect >= 0 && effect < EffectMaterialManager::kBuiltInCount &&
           effects->GetBuiltIn(effect, false) != nullptr;
}

void ReleaseTexture(ResourceHandle& handle) {
    if (!handle.IsNone()) {
        if (TextureManager* textures = TheTextureManager()) {
            textures->Release(handle);
        }
        // Clearing the handle makes a second call do nothing. It is cleared even when the texture
        // manager is already gone.
        handle = kNoResource;
    }
}

}  // namespace

MeshObject::~MeshObject() {
    for (MeshSubset& subset : subsets_) {
        ReleaseTexture(subset.texture);
        ReleaseTexture(subset.bumpMap);
    }
}

// The result is the position in the table plus one, so the order of the names matters:
// "TVertexAndPixelShader2_0" at index 4 gives 5, the value ChooseMaterial tests for. An unknown
// name gives 0.
std::int32_t MeshObject::TechniqueTier(const std::string& technique) {
    constexpr std::array<std::string_view, 6> kTiers = {
        "TAbsoluteBasicNoShader",   "TNoShader",
        "TVertexShaderOnly",        "TVertexAndPixelShader",
        "TVertexAndPixelShader2_0", "TVertexAndPixelShader3_0"};
    for (std::size_t i = 0; i < kTiers.size(); ++i) {
        if (technique == kTiers[i]) {
            return static_cast<std::int32_t>(i) + 1;
        }
    }
    return 0;
}

bool MeshObject::Load(const std::string& path, const std::string& texturePath,
                      const MeshLoadOptions& options) {
    // An object is filled only once. After a failed load mesh_ is empty again, so another attempt
    // is accepted.
    if (mesh_) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectHasMesh, 0, "mesh object in use");
    }
    path_ = path;
    std::vector<std::uint32_t> adjacency;
    std::vector<D3DXMATERIAL> materials;
    std::uint32_t materialCount = 0;
    XFileError error;
    // One read of the file gives both the mesh and its named frames.
    XFileDocument document;
    HRESULT loaded = document.LoadFile(path, &error);
    if (SUCCEEDED(loaded)) {
        loaded = D3DXLoadMeshFromXDocument(document, path, D3DXMESH_SYSTEMMEM, device_, &adjacency,
                                           &materials, nullptr, &materialCount, mesh_, &error);
    }
    if (FAILED(loaded) || !mesh_) {
        mesh_.reset();
        subsets_.clear();
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectLoad, Context(loaded),
                                           "mesh '%s' not loaded: %s (line %d)", path.c_str(),
                                           error.text.c_str(), error.line);
    }
    // Attribute sorting puts the faces of each subset together, and the vertex cache pass reorders
    // them further, so face numbers no longer follow the file. A failure is only logged, and
    // loading goes on with the mesh.
    const HRESULT optimised =
        mesh_->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                               adjacency.empty() ? nullptr : adjacency.data(), nullptr, nullptr, nullptr);
    if (FAILED(optimised)) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectOptimise, Context(optimised),
                                    "mesh '%s' not optimised", path.c_str());
    }
    CollectNamedNodes(document);
    // Taking the smaller number keeps the loop inside the materials vector if the reported count
    // is larger. A file without materials gives no subsets.
    const std::size_t count = std::min<std::size_t>(materialCount, materials.size());
    subsets_.assign(count, MeshSubset{});
    // Shared by all calls in the loop: the tangent conversion changes the whole mesh, so once one
    // subset has done it the others must not repeat it.
    bool converted = false;
    for (std::size_t i = 0; i < count; ++i) {
        ChooseMaterial(i, materials[i], texturePath, options, converted);
    }
    billboard_ = options.billboard;
    ComputeBounds();
    return true;
}

void MeshObject::ChooseMaterial(std::size_t index, const D3DXMATERIAL& source, const std::string& texturePath,
                                const MeshLoadOptions& options, bool& converted) {
    MeshSubset& subset = subsets_[index];
    subset.material = source.MatD3D;
    // Materials in X files carry no ambient colour, so the diffuse colour stands in for it.
    subset.material.Ambient = subset.material.Diffuse;
    // Effect 7 remains for a material without a texture. The selection set takes effect 8 whether
    // or not a texture is named, and loads none.
    std::int32_t effect = 7;
    if (options.matSet == kSelection) {
        effect = 8;
    } else if (!source.pTextureFilename.empty()) {
        const std::string texture = Bounded(texturePath + source.pTextureFilename);
        if (options.matSet == kNoZbTex || options.matSet == kNoZbTexAlpha) {
            // These two sets use the named texture alone and skip the search for maps. If the
            // texture fails to load, the effect is still 5 or 6.
            LoadMeshTexture(subset.texture, texture, kTextureType2D);
            effect = options.matSet == kNoZbTex ? 5 : 6;
        } else {
            // A specular map, when found, is stored in subset.texture. The search must come before
            // the bump decision, which depends on its outcome.
            const std::int32_t specular =
                !options.noAutoSpecular && FindMap(source.pTextureFilename, texturePath,
                                                   "Extras\\SpecularMaps\\", kTextureType2D, subset.texture)
                    ? 1
                    : 0;
            // Without a specular map, bump mapping needs bumpEnvMap and is switched off by
            // noAutoBump. With one, it needs bumpEnvMapLuminance and is switched off by
            // noAutoBumpAlt.
            const bool bumpAllowed = specular == 0 ? !options.noAutoBump && options.bumpEnvMap
                                                   : !options.noAutoBumpAlt && options.bumpEnvMapLuminance;
            const std::int32_t bump =
                bumpAllowed && FindMap(source.pTextureFilename, texturePath, "Extras\\BumpMaps\\",
                                       kTextureTypeBump, subset.bumpMap)
                    ? 2
                    : 0;
            // The sum encodes which maps were found: 0 none, 1 specular, 2 bump, 3 both. It
            // indexes kEffectByMaps below, and the choice between 10 and 9 here must agree with
            // that table.
            std::int32_t k = specular + bump;
            if (k >= 2 && !converted) {
                EffectMaterialManager* effects = TheEffectMaterialManager();
                EffectMaterial* material =
                    effects != nullptr ? effects->GetBuiltIn(k == 2 ? 10 : 9, false) : nullptr;
                // Only tier 5 needs the tangent layout; with another technique the bump map is
                // kept and the mesh stays as it is.
                if (material != nullptr && TechniqueTier(material->TechniqueName()) == 5) {
                    if (ConvertToTangentFrame()) {
                        converted = true;
                    } else {
                        core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectTangentFrame, 0,
                                                    "no tangent frame for '%s'", path_.c_str());
                        TextureManager* textures = TheTextureManager();
                        // The bump map is released before its handle is cleared, since the handle
                        // is the only way to give it back.
                        if (textures == nullptr || !textures->Release(subset.bumpMap)) {
                            core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectBumpRelease, 0,
                                                        "bump map not released");
                        }
                        subset.bumpMap = kNoResource;
                        // Removes the bump part: 3 becomes 1 and keeps the specular map, 2 becomes
                        // 0 and so loads the plain texture below. converted stays false, so the
                        // next bump-mapped subset tries again.
                        k -= 2;
                    }
                }
            }
            constexpr std::array<std::int32_t, 4> kEffectByMaps = {0, 1, 10, 9};
            effect = kEffectByMaps[static_cast<std::size_t>(k)];
            if (k == 0) {
                LoadMeshTexture(subset.texture, texture, kTextureType2D);
                // The land effect applies only when no map is in use; a land subset with a
                // specular map alone keeps effect 1.
                effect = options.matSet == kLand ? 2 : 0;
            }
        }
    }
    if (!BuiltInLoaded(effect)) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectEffectMissing, 0,
                                    "built-in effect %d missing", effect);
        effect = 0;
    }
    subset.effect = effect;
}

bool MeshObject::ConvertToTangentFrame() {
    // Working layout for the D3DX helpers: position, normal and tangent as three floats each, then
    // two texture coordinates, 44 bytes in all.
    const std::array<D3DVERTEXELEMENT9, 5> first = {{
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        {0, 36, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    }};
    // Final layout: the position grows to four floats, which moves each later element by 4 bytes
    // (12 to 16, 24 to 28, 36 to 40) and makes the vertex 48 bytes.
    const std::array<D3DVERTEXELEMENT9, 5> second = {{
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 28, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        {0, 40, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    }};
    // All steps run on copies and mesh_ is replaced only at the end, so a failure at any step
    // leaves the loaded mesh unchanged.
    std::shared_ptr<D3DXMesh> work;
    HRESULT result = mesh_->CloneMesh(D3DXMESH_MANAGED, first.data(), device_, work);
    if (FAILED(result) || !work) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectTangentClone, Context(result),
                                           "clone failed");
    }
    // Overwrites the normals that came from the file.
    result = D3DXComputeNormals(*work, nullptr);
    if (FAILED(result)) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectTangentNormals, Context(result),
                                           "normals failed");
    }
    // Uses texture coordinate set 0 and writes tangent 0. D3DX_DEFAULT asks for no binormal, as
    // the layout has no element for one.
    result = D3DXComputeTangent(*work, 0, 0, D3DX_DEFAULT, true, nullptr);
    if (FAILED(result)) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectTangents, Context(result),
                                           "tangents failed");
    }
    std::shared_ptr<D3DXMesh> final;
    // Cloning matches elements by usage, so the computed normals and tangents carry over although
    // their offsets differ.
    result = work->CloneMesh(D3DXMESH_MANAGED, second.data(), device_, final);
    if (FAILED(result) || !final) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectTangentClone, Context(result),
                                           "clone failed");
    }
    mesh_ = std::move(final);
    return true;
}

// The frames of the file, each named and with its first transformation matrix.
void MeshObject::CollectNamedNodes(const XFileDocument& document) {
    namedNodes_.clear();
    std::int32_t unnamed = 0;
    for (const auto& object : document.Objects()) {
        NamedNode node;
        const std::string& own = object->GetName();
        // A name of up to 62 characters is kept. An empty or longer one is replaced by a numbered
        // name.
        if (!own.empty() && own.size() + 1 <= 63) {
            node.name = own;
        } else {
            char name[32];
            // The number is used up even if the frame is then skipped for lack of a matrix. If the
            // first unnamed frame has none and the second does, the list holds "NamedNode01" but
            // no "NamedNode00".
            std::snprintf(name, sizeof name, "NamedNode%02d", unnamed++);
            node.name = name;
        }
        const XFileData* matrix = core::FindFrameTransformMatrix(object.get());
        if (matrix == nullptr) {
            continue;
        }
        if (!matrix->ReadMatrix(node.matrix)) {
            core::ClientMessageLog::Log(core::TheLog(), scenelog::kNodesMatrix, 0, "bad frame matrix");
            continue;
        }
        namedNodes_.push_back(std::move(node));
    }
}

void MeshObject::ComputeBounds() {
    void* data = nullptr;
    if (!mesh_ || FAILED(mesh_->LockVertexBuffer(D3DLOCK_READONLY, &data)) || data == nullptr) {
        // Leaves before boundsValid_ is set; MeshEntry skips a level without valid bounds when it
        // merges the spheres.
        return;
    }
    (void)D3DXComputeBoundingSphere(static_cast<const D3DXVECTOR3*>(data), mesh_->GetNumVertices(),
                                    D3DXGetFVFVertexSize(mesh_->GetFVF()), &centre_, &radius_);
    boundsValid_ = true;
    mesh_->UnlockVertexBuffer();
}

bool MeshObject::CreateLibraryShape(std::int32_t type) {
    if (mesh_) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectHasMesh, 0, "mesh object in use");
    }
    HRESULT result = E_FAIL;
    // The numbers 1 to 4 match the range MeshEntry::MakeShape accepts, so a new shape must be
    // added in both places.
    switch (type) {
        case 1:
            result = D3DXCreateSphere(device_, 1.0f, 12, 12, mesh_);
            path_ = "*SPHERE";
            break;
        case 2:
            result = D3DXCreateTeapot(device_, mesh_);
            path_ = "*TEAPOT";
            break;
        case 3:
            result = D3DXCreateTorus(device_, 0.5f, 1.0f, 3, 3, mesh_);
            path_ = "*TORUS";
            break;
        case 4:
            result = D3DXCreateCylinder(device_, 1.0f, 1.0f, 1.0f, 12, 12, mesh_);
            path_ = "*CYLINDER";
            break;
        default:
            return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectShape, 0, "unknown shape %d",
                                               type);
    }
    if (FAILED(result) || !mesh_) {
        // Emptying mesh_ lets the object be used for another attempt, as the check at the top
        // refuses one that holds a mesh.
        mesh_.reset();
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kObjectShape, Context(result),
                                           "shape %d not made", type);
    }
    MeshSubset subset;
    subset.material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    subset.material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    subset.material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    subset.material.Emissive = {0.0f, 1.0f, 0.0f, 1.0f};
    subset.material.Power = 50.0f;
    // A D3DX shape has a single attribute group, number 0, so one subset covers all its faces.
    subsets_.assign(1, subset);
    ComputeBounds();
    return true;
}

}  // namespace client
