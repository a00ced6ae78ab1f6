/*
 * Keeps animated mesh definitions by slot and, inside each slot, the figures built from that
 * definition by instance id. LoadConfig must fill a slot before EnsureInstance can build a figure
 * there; the setters then place and show it, and UpdateAndRender advances and draws the figures.
 * Calls that name a figure resolve slot and id first, and an unknown pair gives a quiet failure
 * value or does nothing. Loading a slot again destroys the figures it held.
 */
#include "client/scene/AnimMeshManager.h"

#include <algorithm>

#include "client/scene/MeshBlockReader.h"
#include "client/scene/SceneLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using namespace platform;

// --- Entry

AnimationInstance* AnimMeshEntry::Find(std::int32_t instanceId) const {
    for (const auto& instance : instances_) {
        if (instance->InstanceId() == instanceId) {
            return instance.get();
        }
    }
    return nullptr;
}

// Asking for an existing id succeeds without building anything, which keeps ids unique within the
// entry. A figure whose constructor failed is discarded here, so the next call with that id loads
// the file again.
bool AnimMeshEntry::EnsureInstance(std::int32_t instanceId) {
    if (Find(instanceId) != nullptr) {
        return true;
    }
    auto instance = std::make_unique<AnimationInstance>(device_, definition_, instanceId, shaderVersion_);
    if (!instance->Valid()) {
        return false;
    }
    instances_.push_back(std::move(instance));
    return true;
}

bool AnimMeshEntry::RemoveInstance(std::int32_t instanceId) {
    const auto found = std::find_if(instances_.begin(), instances_.end(), [instanceId](const auto& instance) {
        return instance->InstanceId() == instanceId;
    });
    if (found == instances_.end()) {
        return false;
    }
    // Erasing keeps the order of the rest, so the remaining figures are still drawn in creation
    // order.
    instances_.erase(found);
    return true;
}

bool AnimMeshEntry::ClearInstances() {
    instances_.clear();
    return true;
}

void AnimMeshEntry::UpdateInstances() {
    // The result is dropped on purpose: a figure that lacks one of its sequences fails here on
    // each call, yet its matrices are up to date and it can be drawn.
    for (const auto& instance : instances_) {
        (void)instance->Update();
    }
}

void AnimMeshEntry::RenderInstances() {
    for (const auto& instance : instances_) {
        // Hidden figures are skipped only here; UpdateInstances still advances them, so they
        // reappear in step with the clock.
        if (!instance->Visible() || instance->Root() == nullptr) {
            continue;
        }
        const HRESULT drawn = instance->DrawFrames(instance->Root());
        // One figure that cannot be drawn is logged and the loop goes on to the others.
        if (FAILED(drawn)) {
            core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimDraw,
                                        static_cast<std::uint32_t>(drawn), "instance %d not drawn",
                                        instance->InstanceId());
        }
    }
}

// --- Manager

AnimMeshManager::AnimMeshManager(Direct3DDevice9* device, ShaderVersionSource shaderVersion)
    : device_(device), shaderVersion_(std::move(shaderVersion)) {
    // A missing device is only logged. Definitions can still be loaded, but each figure then fails
    // in its own constructor.
    if (device_ == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimDevice, static_cast<std::uint32_t>(E_FAIL),
                                    "animated meshes without a device");
    }
}

void AnimMeshManager::Destroy() {
    for (auto& entry : entries_) {
        entry.reset();
    }
    count_ = 0;
}

// Slots outside the range give null just as empty ones do: 1 and 255 never reach the array, 2 and
// 254 do.
AnimMeshEntry* AnimMeshManager::Entry(std::int32_t slot) const {
    return slot >= kFirstSlot && slot < kSlotCount ? entries_[static_cast<std::size_t>(slot)].get() : nullptr;
}

AnimationInstance* AnimMeshManager::Instance(std::int32_t slot, std::int32_t instanceId) const {
    const AnimMeshEntry* entry = Entry(slot);
    return entry != nullptr ? entry->Find(instanceId) : nullptr;
}

bool AnimMeshManager::LoadConfig(AssetLineSource& source, std::int32_t slot) {
    if (slot < kFirstSlot || slot >= kSlotCount) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimSlot, 0, "animated slot %d", slot);
    }
    auto& held = entries_[static_cast<std::size_t>(slot)];
    if (held) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimReplaced, 0, "animated mesh %d replaced",
                                    slot);
        // The old entry goes before the new block is read, so a block that fails leaves the slot
        // empty. Lowering the count at the same moment keeps it equal to the number of filled
        // slots.
        held.reset();
        --count_;
    }
    AnimMeshConfig definition;
    // Level 0 is required because a figure takes its mesh and texture path from that level alone.
    if (!MeshBlockReader::ReadBlock(source, definition, MeshBlockReader::Kind::Animated) ||
        !definition.HasLevel(0)) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kAnimBlock, 0,
                                           "animated block %d failed", slot);
    }
    held = std::make_unique<AnimMeshEntry>(device_, definition, shaderVersion_);
    ++count_;
    return true;
}

bool AnimMeshManager::EnsureInstance(std::int32_t slot, std::int32_t instanceId) {
    AnimMeshEntry* entry = Entry(slot);
    return entry != nullptr && entry->EnsureInstance(instanceId);
}

// Returns 0 when the figure was placed and 1 when it was not found, the reverse of the bool calls
// around it.
std::int32_t AnimMeshManager::SetInstanceTransform(std::int32_t slot, const D3DXMATRIX* world,
                                                   const D3DXVECTOR3* velocity, std::int32_t state,
                                                   std::int32_t instanceId) {
    AnimationInstance* instance = Instance(slot, instanceId);
    if (instance == nullptr) {
        return 1;
    }
    instance->SetTransform(world, velocity, state);
    return 0;
}

void AnimMeshManager::SetInstanceVisible(std::int32_t slot, bool visible, std::int32_t instanceId) {
    if (AnimationInstance* instance = Instance(slot, instanceId)) {
        instance->SetVisible(visible);
    }
}

float AnimMeshManager::GetInstanceRadius(std::int32_t slot, std::int32_t instanceId) {
    const AnimationInstance* instance = Instance(slot, instanceId);
    return instance != nullptr ? instance->Radius() : 0.0f;
}

D3DXVECTOR3 AnimMeshManager::GetInstanceCentre(std::int32_t slot, std::int32_t instanceId) {
    const AnimationInstance* instance = Instance(slot, instanceId);
    return instance != nullptr ? instance->Centre() : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

bool AnimMeshManager::RemoveInstance(std::int32_t slot, std::int32_t instanceId) {
    AnimMeshEntry* entry = Entry(slot);
    return entry != nullptr && entry->RemoveInstance(instanceId);
}

// Only the figures go; the definitions and the count stay, so EnsureInstance can build new ones
// without another LoadConfig.
bool AnimMeshManager::ClearAllInstances() {
    for (auto& entry : entries_) {
        if (entry) {
            entry->ClearInstances();
        }
    }
    return true;
}

bool AnimMeshManager::UpdateAndRender() {
    if (count_ == 0 || paused_) {
        return true;
    }
    for (auto& entry : entries_) {
        if (entry) {
            // Updating comes first because drawing reads the frame matrices that the update
            // rebuilds.
            entry->UpdateInstances();
            entry->RenderInstances();
        }
    }
    return true;
}

}  // namespace client
