/*
 * Turns an X file into one skinned, animated figure and draws it. The constructor loads the frame
 * hierarchy through an allocator that passes mesh data back to the figure, which converts the skin
 * during the load; sequences and bone pointers are set up afterwards. SetTransform then places the
 * figure and picks a gait from its speed, Update advances the controller and rebuilds the frame
 * matrices, and DrawFrames draws with them. Until the first SetTransform, Update does nothing.
 */
#include "client/scene/AnimationInstance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/display/EffectMaterialManager.h"
#include "client/display/TextureManager.h"
#include "client/scene/SceneLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

constexpr std::uint32_t kFail = static_cast<std::uint32_t>(E_FAIL);

std::uint32_t Context(HRESULT result) {
    return static_cast<std::uint32_t>(result);
}

}  // namespace

// --- Allocator

HRESULT AnimHierarchyAllocator::CreateFrame(const char* name, D3DXFRAME** newFrame) {
    // Each frame is made as an AnimFrame because UpdateFrameMatrices and SetupBonePointers cast to
    // that type, unchecked, to reach the combined matrix.
    if (instance_ == nullptr || newFrame == nullptr) {
        return E_FAIL;
    }
    auto frame = std::make_unique<AnimFrame>();
    frame->Name = name != nullptr ? name : "_UNNAMED_BONE_";
    D3DXMatrixIdentity(&frame->TransformationMatrix);
    D3DXMatrixIdentity(&frame->combined);
    *newFrame = frame.release();
    return S_OK;
}

HRESULT AnimHierarchyAllocator::CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                                    const D3DXMATERIAL* materials, const void*,
                                                    std::uint32_t numMaterials,
                                                    const std::uint32_t* adjacency,
                                                    std::shared_ptr<D3DXSkinInfo> skinInfo,
                                                    D3DXMESHCONTAINER** newMeshContainer) {
    // The container handed to the loader is the figure itself, not a new object, so a frame that
    // holds it points back at its owner.
    if (newMeshContainer == nullptr) {
        return E_FAIL;
    }
    *newMeshContainer = nullptr;
    if (instance_ == nullptr) {
        return E_FAIL;
    }
    const HRESULT result = instance_->CreateMeshContainer(name, meshData, materials, numMaterials, adjacency,
                                                          std::move(skinInfo));
    // Only S_OK attaches the container. A further mesh leaves its frame without one but still
    // reports success, so the load carries on.
    if (result == S_OK) {
        *newMeshContainer = instance_;
    }
    // S_FALSE: a further mesh of the file, left out.
    return SUCCEEDED(result) ? S_OK : result;
}

HRESULT AnimHierarchyAllocator::DestroyFrame(D3DXFRAME* frame) {
    if (frame == nullptr) {
        return E_FAIL;
    }
    delete frame;
    return S_OK;
}

// The container is the instance: nothing to free.
HRESULT AnimHierarchyAllocator::DestroyMeshContainer(D3DXMESHCONTAINER*) {
    return S_OK;
}

// --- Construction

AnimationInstance::AnimationInstance(Direct3DDevice9* device, const AnimMeshConfig& definition,
                                     std::int32_t instanceId, ShaderVersionSource shaderVersion)
    : device_(device), shaderVersion_(std::move(shaderVersion)), instanceId_(instanceId) {
    D3DXMatrixIdentity(&world_);
    // Advance counts its seconds from this reading.
    clockStart_ = platform::clock().PerformanceCounter();
    // A failed step does not end the constructor: Fail clears the valid flag and the later steps
    // still run, so each of them has to cope with a missing device, root or controller.
    if (device_ == nullptr) {
        Fail(scenelog::kAnimDevice, "no device");
    }
    // The allocator must exist before root_, whose deleter keeps a plain pointer to it, and it
    // must live until the frames are gone.
    allocator_ = std::make_unique<AnimHierarchyAllocator>(this);
    root_ = D3DXFramePtr(nullptr, D3DXFrameDeleter{allocator_.get()});
    AnimMeshConfig::Level level;
    if (definition.GetLevel(0, level)) {
        // The paths have to be set before the load, because LoadMaterials runs inside it and
        // builds texture names from texturePath_.
        meshPath_ = level.mesh;
        texturePath_ = level.texpath;
    }
    XFileError error;
    const HRESULT loaded = device_ == nullptr
                               ? E_FAIL
                               : D3DXLoadMeshHierarchyFromX(meshPath_, 0, *device_, allocator_.get(), nullptr,
                                                            root_, controller_, &error);
    if (FAILED(loaded)) {
        Fail(scenelog::kAnimHierarchy, "hierarchy not loaded");
    }
    // The skinned mesh already exists here, since the allocator had it converted while the file
    // was loading.
    ComputeBounds();
    if (FAILED(SetupAnimations())) {
        Fail(scenelog::kAnimSequences, "no sequences");
    }
    // Bones are bound to frames by name, so this has to wait until the whole hierarchy is linked
    // under root_.
    if (FAILED(SetupBonePointers())) {
        Fail(scenelog::kAnimFrames, "no bone pointers");
    }
}

AnimationInstance::~AnimationInstance() {
    // The sequences were built on the controller, so they go first.
    sequences_.clear();
    // The controller writes into the frames: it goes before them.
    controller_.reset();
    root_.reset();
    // The material is shared through the manager, so the figure gives back its own hold rather
    // than freeing it. If the manager is already gone there is nothing to give it back to.
    if (!material_.IsNone()) {
        if (EffectMaterialManager* effects = TheEffectMaterialManager()) {
            effects->Release(material_);
        }
    }
}

void AnimationInstance::Fail(std::uint32_t code, const char* what) {
    valid_ = false;
    core::ClientMessageLog::Log(core::TheLog(), code, kFail, "animation instance: %s", what);
}

HRESULT AnimationInstance::CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                               const D3DXMATERIAL* materials, std::uint32_t numMaterials,
                                               const std::uint32_t* adjacency,
                                               std::shared_ptr<D3DXSkinInfo> skinInfo) {
    // Only plain meshes are accepted; a progressive or patch mesh fails, and the failure is passed
    // on to the loader.
    if (meshData == nullptr || meshData->Type != D3DXMESHTYPE_MESH || !meshData->pMesh) {
        return E_FAIL;
    }
    if (containerMade_) {
        // One skinned mesh a figure: the first of the file stays.
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimContainer, 0, "further mesh '%s' left out",
                                    name != nullptr ? name : "");
        return S_FALSE;
    }
    containerMade_ = true;
    // The name is needed before LoadMaterials, which makes the material name from it.
    Name = name != nullptr && name[0] != '\0' ? name : "_UNNAMED_CONTAINER_";
    MeshData = *meshData;
    const std::uint32_t faces = MeshData.pMesh->GetNumFaces();
    // Adjacency holds three neighbours a face, so 100 faces copy 300 entries.
    if (adjacency != nullptr) {
        pAdjacency.assign(adjacency, adjacency + static_cast<std::size_t>(faces) * 3);
    }
    NumMaterials = std::max<std::uint32_t>(numMaterials, 1);
    if (materials != nullptr && numMaterials > 0) {
        pMaterials.assign(materials, materials + numMaterials);
    } else {
        pMaterials.assign(1, D3DXMATERIAL{});
    }
    // This comes before ConvertSkin, which reads the palette size from the effect loaded here. A
    // null material array counts as zero entries, so only the untextured fallback is tried.
    LoadMaterials(materials, materials != nullptr ? numMaterials : 0);
    // A mesh without a skin loads successfully, but DrawMeshContainer refuses it later because no
    // skinned mesh was made.
    if (!skinInfo) {
        return S_OK;
    }
    pSkinInfo = std::move(skinInfo);
    const HRESULT result = ConvertSkin();
    if (FAILED(result)) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimContainer, Context(result),
                                    "skin not converted");
    }
    return result;
}

// Equal descriptions share one effect material, so many figures of a mesh
// use one slot; a figure without a texture still gets the animated effect.
void AnimationInstance::LoadMaterials(const D3DXMATERIAL* materials, std::uint32_t count) {
    EffectMaterialManager* effects = TheEffectMaterialManager();
    TextureManager* textures = TheTextureManager();
    if (effects == nullptr) {
        return;
    }
    // The new material is taken before the old one is released, so a failed load leaves the
    // earlier one in place, and a material that both share is not let go in between.
    auto take = [&](NamedFileRecord& record) {
        ResourceHandle handle;
        if (!effects->LoadMaterial(handle, record)) {
            return false;
        }
        if (!material_.IsNone()) {
            effects->Release(material_);
        }
        material_ = handle;
        return true;
    };
    // The figure has a single material, so the last textured entry wins: with textures a, none and
    // b it ends up with b. A failure stops the loop and keeps what was taken before it.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (materials[i].pTextureFilename.empty()) {
            continue;
        }
        NamedFileRecord record;
        record.name = "ANIM_MAT_" + Name;
        record.fileName = kEffectFile;
        const std::string path = texturePath_ + "\\" + materials[i].pTextureFilename;
        ResourceHandle texture;
        if (textures == nullptr || !textures->LoadTexture(texture, path.c_str(), true, true, true, 0, 0)) {
            break;
        }
        record.textures[0] = texture;
        if (!take(record)) {
            break;
        }
    }
    // Reached with no material when no entry had a texture or the first textured one failed.
    if (material_.IsNone()) {
        NamedFileRecord record;
        record.name = "ANIM_MAT_" + Name;
        record.fileName = kEffectFile;
        take(record);
    }
}

HRESULT AnimationInstance::ConvertSkin() {
    const std::uint32_t bones = pSkinInfo->GetNumBones();
    // One offset matrix a bone, taking the vertices from mesh space into that bone's space. A bone
    // without an offset gets identity, so the table can be indexed by bone number without gaps.
    boneOffsets_.resize(bones);
    for (std::uint32_t b = 0; b < bones; ++b) {
        const D3DXMATRIX* offset = pSkinInfo->GetBoneOffsetMatrix(b);
        if (offset != nullptr) {
            boneOffsets_[b] = *offset;
        } else {
            D3DXMatrixIdentity(&boneOffsets_[b]);
        }
    }
    EffectMaterialManager* effects = TheEffectMaterialManager();
    EffectMaterial* material = effects != nullptr ? effects->GetMaterial(material_, false) : nullptr;
    // Without an effect the palette size is unknown, so the conversion fails here, and with it the
    // container.
    if (material == nullptr || material->Effect() == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimTextures, kFail, "no effect material");
        return E_FAIL;
    }
    std::int32_t paletteSize = 0;
    const D3DXHANDLE sizeParameter = material->Effect()->GetParameterByName("MATRIX_PALETTE_SIZE");
    if (!sizeParameter || FAILED(material->Effect()->GetInt(sizeParameter, paletteSize)) || paletteSize < 0) {
        paletteSize = 0;
    }
    // The palette never exceeds the number of bones: an effect with room for 26 gives 26 for a
    // skin of 40 bones, but 18 for a skin of 18.
    paletteSize_ = std::min<std::int32_t>(paletteSize, static_cast<std::int32_t>(bones));
    std::uint32_t combinationCount = 0;
    // An effect without a palette still gets its groups made; such a figure
    // is refused when it is drawn.
    const std::uint32_t convertPalette = paletteSize_ > 0 ? static_cast<std::uint32_t>(paletteSize_) : bones;
    // The mesh is cut into groups that each need no more than convertPalette bones.
    // boneCombinations_ records, for each group, which bone belongs in which palette entry;
    // DrawCombination fills the palette from it.
    const HRESULT converted = pSkinInfo->ConvertToIndexedBlendedMesh(
        *MeshData.pMesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE, convertPalette,
        pAdjacency.empty() ? nullptr : pAdjacency.data(), nullptr, nullptr, nullptr, &maxFaceInfluences_,
        &combinationCount, boneCombinations_, skinnedMesh_);
    if (FAILED(converted) || !skinnedMesh_) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimSkinning, Context(converted),
                                    "not skinned");
        skinnedMesh_.reset();
        // Success without a mesh is also turned into a failure, so callers need to test only the
        // result.
        return FAILED(converted) ? converted : E_FAIL;
    }
    palette_.resize(static_cast<std::size_t>(paletteSize_));
    // Entries that a group leaves unused are not written when drawing, so they start from identity
    // rather than from undefined numbers.
    for (D3DXMATRIX& entry : palette_) {
        D3DXMatrixIdentity(&entry);
    }
    const std::uint32_t fvf = skinnedMesh_->GetFVF();
    // The position and blend weight layout is kept, while a normal, one set of texture coordinates
    // and packed blend indices are forced. The mesh is cloned only if its format differs.
    const std::uint32_t wanted =
        (fvf & D3DFVF_POSITION_MASK) | D3DFVF_NORMAL | D3DFVF_TEX1 | D3DFVF_LASTBETA_UBYTE4;
    if (fvf != wanted) {
        std::shared_ptr<D3DXMesh> clone;
        const HRESULT cloned =
            skinnedMesh_->CloneMeshFVF(skinnedMesh_->GetOptions(), wanted, *device_, clone);
        if (FAILED(cloned) || !clone) {
            return FAILED(cloned) ? cloned : E_FAIL;
        }
        skinnedMesh_ = std::move(clone);
        // The test uses the format from before the clone: the clone has room for normals, but a
        // source without them gives it nothing to copy.
        if ((fvf & D3DFVF_NORMAL) == 0) {
            (void)D3DXComputeNormals(*skinnedMesh_, nullptr);
        }
    }
    // Blend indices as D3DCOLOR: the animated effect swizzles them back, so
    // bone i reaches palette entry i.
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    HRESULT result = skinnedMesh_->GetDeclaration(decl);
    if (FAILED(result)) {
        return result;
    }
    // Only the type of the blend indices changes. Both types take four bytes, so offsets and
    // vertex size stay the same and the declaration can be updated without touching the vertices.
    for (D3DVERTEXELEMENT9* element = decl; !IsDeclEnd(*element); ++element) {
        if (element->Usage == D3DDECLUSAGE_BLENDINDICES && element->UsageIndex == 0) {
            element->Type = D3DDECLTYPE_D3DCOLOR;
        }
    }
    return skinnedMesh_->UpdateSemantics(decl);
}

void AnimationInstance::ComputeBounds() {
    void* data = nullptr;
    // A figure without a skinned mesh keeps its initial bounds, and boundsValid_ is not set.
    if (!skinnedMesh_ || FAILED(skinnedMesh_->LockVertexBuffer(D3DLOCK_READONLY, &data)) || data == nullptr) {
        return;
    }
    (void)D3DXComputeBoundingSphere(static_cast<const D3DXVECTOR3*>(data), skinnedMesh_->GetNumVertices(),
                                    skinnedMesh_->GetNumBytesPerVertex(), &centre_, &radius_);
    skinnedMesh_->UnlockVertexBuffer();
    // Centre and radius are measured on the raw vertices, in the units of the file, before the
    // turn and the scaling of SetTransform.
    boundsValid_ = true;
}

HRESULT AnimationInstance::SetupAnimations() {
    if (!controller_) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimController, kFail, "no controller");
        return E_FAIL;
    }
    controller_->ResetTime();
    trackCount_ = static_cast<std::int32_t>(controller_->GetMaxNumTracks());
    // Every track is switched off so that nothing plays until Update starts a sequence.
    for (std::int32_t t = 0; t < trackCount_; ++t) {
        controller_->SetTrackEnable(static_cast<std::uint32_t>(t), false);
    }
    const std::uint32_t sets = controller_->GetNumAnimationSets();
    if (sets == 0) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimNoSets, kFail, "no animation sets");
        return E_FAIL;
    }
    for (std::uint32_t i = 0; i < sets; ++i) {
        std::shared_ptr<D3DXAnimationSet> set;
        if (FAILED(controller_->GetAnimationSet(i, set)) || !set) {
            core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimController, kFail, "set %u missing",
                                        i);
            continue;
        }
        std::string name = set->GetName();
        if (name.empty()) {
            core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimUnnamedSet, 0, "unnamed set %u", i);
            // A set without a name still takes a place in the list, but Update looks for three
            // fixed names and does not pick it.
            name = "UNAMED_ANIM_";
        }
        // Sets past the limit are each logged and skipped; the figure stays usable.
        if (static_cast<std::int32_t>(sequences_.size()) >= kMaxSequences) {
            core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimSequence, 0, "set %u beyond the last",
                                        i);
            continue;
        }
        // The sequence is given the controller's own index i, which can differ from its place in
        // sequences_: if set 1 is skipped, set 2 sits at place 1 but keeps index 2.
        auto sequence = std::make_unique<AnimationSequence>(controller_, name, static_cast<std::int32_t>(i),
                                                            AnimationSequence::kBlendSeconds,
                                                            AnimationSequence::kBlendSeconds, this);
        if (!sequence->Valid()) {
            core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimSequence, 0, "set %u not a sequence",
                                        i);
            continue;
        }
        sequences_.push_back(std::move(sequence));
    }
    // Skipped sets do not fail the setup, even if none is left; Update then reports the missing
    // sequences.
    return S_OK;
}

HRESULT AnimationInstance::SetupBonePointers() {
    if (!pSkinInfo) {
        return S_OK;
    }
    const std::uint32_t bones = pSkinInfo->GetNumBones();
    // Null marks a bone without a frame, and DrawCombination then uses the figure's placement
    // instead.
    bonePointers_.assign(bones, nullptr);
    for (std::uint32_t b = 0; b < bones; ++b) {
        const char* boneName = pSkinInfo->GetBoneName(b);
        auto* frame =
            static_cast<AnimFrame*>(boneName != nullptr ? D3DXFrameFind(root_.get(), boneName) : nullptr);
        if (frame == nullptr) {
            core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimFrames, kFail, "bone %u has no frame",
                                        b);
            continue;
        }
        // The address is stored, not a copy: UpdateFrameMatrices rewrites the matrix in place and
        // drawing sees the new value. The pointers are good only while root_ holds the frames.
        bonePointers_[b] = &frame->combined;
    }
    return S_OK;
}

AnimationSequence* AnimationInstance::FindSequence(std::string_view name) {
    // Names must match exactly, including case, and of two equal names the first is found.
    for (const auto& sequence : sequences_) {
        if (sequence->Name() == name) {
            return sequence.get();
        }
    }
    return nullptr;
}

// --- Per frame

void AnimationInstance::SetTransform(const D3DXMATRIX* world, const D3DXVECTOR3* velocity, std::int32_t) {
    // Set even for a null world, so any first call lets Update start working.
    transformSet_ = true;
    // A null world keeps the last placement. That one is already turned and scaled, so it must not
    // go through the conversion again.
    D3DXMATRIX placed = world != nullptr ? *world : world_;
    if (world != nullptr) {
        // The model stands on its head and in centimetres: turned by pi about
        // x and scaled by 0.01 before it is placed.
        D3DXMATRIX turn;
        D3DXMATRIX scale;
        D3DXMatrixRotationX(&turn, std::numbers::pi_v<float>);
        D3DXMatrixScaling(&scale, 0.01f, 0.01f, 0.01f);
        D3DXMATRIX turned;
        // With row vectors the left matrix acts first: a model point (0, 100, 0) turns to (0,
        // -100, 0), shrinks to (0, -1, 0), and only then is moved by world.
        D3DXMatrixMultiply(&turned, &turn, &scale);
        D3DXMatrixMultiply(&placed, &turned, world);
        world_ = placed;
    }
    // A null velocity keeps the previous speed, and so the previous gait.
    if (velocity != nullptr) {
        velocity_ = *velocity;
        speed_ = D3DXVec3Length(velocity);
    }
    // The gait follows from speed alone, and the state argument is ignored. A velocity of (3, 0,
    // 4) has length 5 and walks; exactly 3.5 already walks and exactly 7.5 already jogs.
    state_ = speed_ < 3.5f ? kLoiter : speed_ < 7.5f ? kWalk : kJog;
}

double AnimationInstance::Advance() {
    // Returns the milliseconds since the last call and moves the mark forward, so a second call in
    // the same update would return almost nothing. A clock without a frequency counts as zero
    // seconds.
    Clock& clock = platform::clock();
    const std::int64_t frequency = clock.PerformanceFrequency();
    const double seconds = frequency > 0 ? static_cast<double>(clock.PerformanceCounter() - clockStart_) /
                                               static_cast<double>(frequency)
                                         : 0.0;
    const double ms = (seconds - lastClockSeconds_) * 1000.0;
    lastClockSeconds_ = seconds;
    return ms;
}

void AnimationInstance::UpdateFrameMatrices(D3DXFRAME* frame, const D3DXMATRIX& parent) {
    // Siblings are handled by the loop and children by recursion, so the depth of the recursion
    // follows the depth of the tree, not the number of frames.
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        auto* own = static_cast<AnimFrame*>(frame);
        // A frame's own matrix is finished before its children are visited, because they are built
        // on it.
        D3DXMatrixMultiply(&own->combined, &own->TransformationMatrix, &parent);
        UpdateFrameMatrices(frame->pFrameFirstChild, own->combined);
    }
}

HRESULT AnimationInstance::Update() {
    if (!transformSet_) {
        return S_OK;
    }
    if (!controller_) {
        return E_FAIL;
    }
    const double ms = Advance();
    // The speed factor enters twice, so dt is ms times its square divided by a million; doubling
    // the factor makes the animation run four times as fast.
    const double dt = ms / (1000.0 / kSpeedFactor) * kSpeedFactor * 0.001;
    // A clock that ran backwards gives a negative step, which is not applied; the matrices below
    // are still rebuilt.
    if (dt >= 0.0) {
        const HRESULT advanced = controller_->AdvanceTime(dt, nullptr);
        if (FAILED(advanced)) {
            core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimAdvance, Context(advanced),
                                        "advance failed");
        }
        elapsed_ += dt;
    }
    if (!root_) {
        return E_FAIL;
    }
    // This follows AdvanceTime, which writes the local frame matrices. Starting from world_ puts
    // the figure's placement into each combined matrix, so the palette needs no further world
    // transform.
    UpdateFrameMatrices(root_.get(), world_);
    AnimationSequence* loiter = FindSequence("Loiter");
    AnimationSequence* walk = FindSequence("Walk");
    AnimationSequence* jog = FindSequence("Jog");
    // All three sequences are required whichever one is wanted. The matrices are already rebuilt
    // at this point, so such a figure can still be drawn, but no gait is started.
    if (loiter == nullptr || walk == nullptr || jog == nullptr) {
        return E_FAIL;
    }
    AnimationSequence* wanted = state_ == kLoiter ? loiter
                                : state_ == kWalk ? walk
                                : state_ == kJog  ? jog
                                                  : playing_;
    if (wanted == nullptr) {
        return S_OK;
    }
    wantedSequence_ = wanted->SetIndex();
    // The running sequence is left alone while the gait stays the same; without this test it would
    // restart on each update.
    if (wantedSequence_ == currentSequence_) {
        return S_OK;
    }
    if (!firstChange_ && playing_ != nullptr) {
        playing_->Stop();
    }
    // Two tracks take turns, 0 then 1 then 0, so the new sequence does not overwrite the track of
    // the one just stopped. The change takes effect at the next AdvanceTime.
    track_ = 1 - track_;
    wanted->Play(track_);
    playing_ = wanted;
    currentSequence_ = wantedSequence_;
    firstChange_ = false;
    return S_OK;
}

// --- Drawing

const char* AnimationInstance::TechniqueFor(std::int32_t major, std::int32_t minor) {
    // The order of the tests matters only for versions such as 0.5, which match here first.
    // Version 2.0 gives VS20, 1.1 falls through to VS11, and 0.0 means no vertex shader and gives
    // the software technique.
    if (major >= 2 || minor >= 5) {
        return "TAnimVShader_VS20";
    }
    if (major == 0 && minor == 0) {
        return "TAnimVShader_Software";
    }
    return "TAnimVShader_VS11";
}

HRESULT AnimationInstance::DrawFrames(D3DXFRAME* frame) {
    // Only a null from the caller gets here, as the recursion below tests each child first.
    if (frame == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimFrames, kFail, "no frame");
        return E_FAIL;
    }
    HRESULT first = S_OK;
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        // At most one frame carries the container, since a file's further meshes were left out, so
        // the figure's mesh is not drawn twice.
        if (frame->pMeshContainer != nullptr) {
            const HRESULT drawn = DrawMeshContainer();
            if (FAILED(drawn) && SUCCEEDED(first)) {
                return drawn;
            }
        }
        if (frame->pFrameFirstChild != nullptr) {
            const HRESULT drawn = DrawFrames(frame->pFrameFirstChild);
            // A failure in a child ends the walk at every level above it, and the remaining frames
            // are not drawn.
            if (FAILED(drawn)) {
                return drawn;
            }
        }
    }
    return first;
}

HRESULT AnimationInstance::DrawMeshContainer() {
    if (device_ == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimDevice, kFail, "no device");
        return E_FAIL;
    }
    // Stops a figure whose mesh had no skin, since there are no groups to draw.
    if (boneCombinations_.empty() || !skinnedMesh_) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimNoSkin, kFail, "no skin");
        return E_FAIL;
    }
    // The place in the list is also the subset number: the conversion gave the faces of group c
    // the attribute c.
    for (std::size_t c = 0; c < boneCombinations_.size(); ++c) {
        const HRESULT drawn = DrawCombination(boneCombinations_[c], static_cast<std::uint32_t>(c));
        if (FAILED(drawn)) {
            return drawn;
        }
    }
    return S_OK;
}

HRESULT AnimationInstance::DrawCombination(const D3DXBONECOMBINATION& combination, std::uint32_t subset) {
    // Hands the result back, so a failure can be logged and returned in one statement; where the
    // return value is dropped, drawing goes on.
    auto log = [](std::uint32_t code, HRESULT result, const char* what) {
        core::ClientMessageLog::Log(core::TheLog(), code, Context(result), "animated draw: %s", what);
        return result;
    };
    EffectMaterialManager* effects = TheEffectMaterialManager();
    EffectMaterial* material = effects != nullptr ? effects->GetMaterial(material_, false) : nullptr;
    if (material == nullptr || material->Effect() == nullptr) {
        return log(scenelog::kAnimNoMaterial, E_FAIL, "no material");
    }
    // An effect without a usable palette size ends here, before an empty array is handed to it.
    if (paletteSize_ == 0) {
        return log(scenelog::kAnimEmptyPalette, E_FAIL, "empty palette");
    }
    for (std::int32_t i = 0; i < paletteSize_ && static_cast<std::size_t>(i) < combination.BoneId.size();
         ++i) {
        // BoneId maps palette entry to bone: if entry 0 holds 7, the vertices of this group that
        // use index 0 follow bone 7.
        const std::uint32_t bone = combination.BoneId[static_cast<std::size_t>(i)];
        if (bone == kUnusedBone || bone >= boneOffsets_.size()) {
            continue;
        }
        // Offset times frame takes a vertex from mesh space into the bone's space and from there
        // into the world, in that order.
        const D3DXMATRIX* frame = bone < bonePointers_.size() ? bonePointers_[bone] : nullptr;
        // A bone without a frame follows the figure's own placement.
        D3DXMatrixMultiply(&palette_[static_cast<std::size_t>(i)], &boneOffsets_[bone],
                           frame != nullptr ? frame : &world_);
    }
    D3DXEffect& effect = *material->Effect();
    if (FAILED(effect.SetMatrixArray(effect.GetParameterByName("CurPalette"), palette_.data(),
                                     static_cast<std::uint32_t>(paletteSize_)))) {
        return log(scenelog::kAnimParameter, E_FAIL, "no palette parameter");
    }
    material->SetAutoParameters(world_);
    // The effect receives the highest influence index, not the count: four influences send 3, one
    // sends 0.
    if (FAILED(effect.SetInt(effect.GetParameterByName("CurNumBones"),
                             static_cast<std::int32_t>(maxFaceInfluences_) - 1))) {
        return log(scenelog::kAnimParameter, E_FAIL, "no bone count parameter");
    }
    std::int32_t major = 0;
    std::int32_t minor = 0;
    // A supplied version source takes precedence over the device. If the device cannot be asked
    // either, the version stays 0.0 and the software technique is chosen.
    if (shaderVersion_) {
        shaderVersion_(major, minor);
    } else {
        D3DCAPS9 caps;
        if (SUCCEEDED(device_->GetDeviceCaps(caps))) {
            // Major and minor are the two low bytes: 0xFFFE0101 gives 1 and 1.
            major = static_cast<std::int32_t>((caps.VertexShaderVersion >> 8) & 0xFF);
            minor = static_cast<std::int32_t>(caps.VertexShaderVersion & 0xFF);
        }
    }
    const char* technique = TechniqueFor(major, minor);
    bool software = major == 0 && minor == 0;
    HRESULT chosen = effect.SetTechnique(effect.GetTechniqueByName(technique));
    if (FAILED(chosen)) {
        log(scenelog::kAnimTechnique, chosen, technique);
        // The software technique is the last resort. It also needs the device switched to software
        // vertex processing, and if it fails too, the first error is the one returned.
        const HRESULT fallback = effect.SetTechnique(effect.GetTechniqueByName("TAnimVShader_Software"));
        if (FAILED(fallback)) {
            return log(scenelog::kAnimTechnique, chosen, "TAnimVShader_Software");
        }
        software = true;
    }
    // Only a change is sent: a device without mixed processing refuses every
    // call, and a figure would log that each frame.
    const bool savedSoftware = device_->GetSoftwareVertexProcessing();
    const bool switchProcessing = savedSoftware != software;
    if (switchProcessing && FAILED(device_->SetSoftwareVertexProcessing(software))) {
        log(scenelog::kAnimVertexProcessing, E_FAIL, "vertex processing");
    }
    // Missing textures are logged but do not stop the draw.
    if (!material->BindTextures()) {
        log(scenelog::kAnimTextures, E_FAIL, "textures");
    }
    std::uint32_t passes = 0;
    HRESULT result = effect.Begin(passes, 0);
    if (FAILED(result)) {
        // This early return skips the restore further down, so the device mode has to be put back
        // here.
        if (switchProcessing) {
            (void)device_->SetSoftwareVertexProcessing(savedSoftware);
        }
        return log(scenelog::kAnimBegin, result, "begin");
    }
    // The first failed pass ends the loop. A pass that began is always ended, even when its draw
    // failed, while one that did not begin must not be.
    for (std::uint32_t pass = 0; pass < passes && SUCCEEDED(result); ++pass) {
        result = effect.BeginPass(pass);
        if (FAILED(result)) {
            log(scenelog::kAnimPass, result, "pass");
            break;
        }
        result = skinnedMesh_->DrawSubset(subset);
        if (FAILED(result)) {
            log(scenelog::kAnimDrawSubset, result, "draw");
        }
        effect.EndPass();
    }
    // The device is shared, so its former mode is restored for whatever is drawn next.
    if (switchProcessing && FAILED(device_->SetSoftwareVertexProcessing(savedSoftware))) {
        log(scenelog::kAnimVertexProcessing, E_FAIL, "vertex processing");
    }
    // End runs after a failed pass too, because Begin succeeded and must be matched. Its own
    // failure replaces the result; otherwise the last pass decides whether DrawMeshContainer goes
    // on to the next group.
    const HRESULT ended = effect.End();
    if (FAILED(ended)) {
        return log(scenelog::kAnimEnd, ended, "end");
    }
    return result;
}

}  // namespace client
