/*
 * Holds at most one landscape mesh and ties it to the material source and the display. Loading
 * takes two steps: Read builds a mesh from a file without touching a holder, then Install drops
 * the old mesh, sizes the draw batches, resolves the surface materials and registers the surfaces
 * with the display. A failure after Install has taken the mesh frees it again, so a mesh stays
 * held only with its materials resolved. Query and Draw then work on that mesh.
 */
#include "client/scene/LandscapeCollision.h"

#include <array>
#include <cstring>
#include <new>

#include "client/display/DebugOutput.h"
#include "client/display/DisplaySystem.h"
#include "client/scene/LandscapeLogCodes.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "platform/base/ConfinedPath.h"
#include "platform/base/PathResolver.h"

namespace client {

namespace {

constexpr const char* kRemovedText = ">>>> RemoveLandscape()\n\r";

bool Log(std::uint32_t code) {
    return core::ClientMessageLog::Log(core::TheLog(), code, 0, "%s", "");
}

// The display hands back the untyped pointer given to it in Draw, so that pointer must be a
// LandscapeMesh and nothing else for the cast to hold.
void WalkVisible(const DisplaySystem::LandscapeView& view, void* landscape) {
    static_cast<LandscapeMesh*>(landscape)->DrawVisible(view.camera, view.boxMin, view.boxMax,
                                                        view.planes.data(),
                                                        static_cast<std::uint32_t>(view.planes.size()));
}

}  // namespace

// For "rock__mt_stone_p__" the marker is found at 4, the tag text begins at 9 and the closing "__"
// is at 16. That leaves "stone_p", which splits into the tag "stone" and the flags "p". A name
// without the marker or without the closing "__" gives nullopt.
std::optional<LandscapeMaterialTag> LandscapeMaterialTag::Parse(const char* surfaceName) {
    std::array<char, LandscapeSurface::kNameSize> copy{};
    core::zcpy(copy.data(), surfaceName, static_cast<std::int32_t>(copy.size()));
    const std::string_view name(copy.data());
    constexpr std::string_view kMarker = "__mt_";
    const std::size_t marker = name.find(kMarker);
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t begin = marker + kMarker.size();
    const std::size_t close = name.find("__", begin);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view text = name.substr(begin, close - begin);
    LandscapeMaterialTag result;
    // The split is at the first underscore, so a tag cannot hold one itself: "wet_sand" becomes
    // the tag "wet" with the flags "sand", which has no p.
    if (const std::size_t underscore = text.find('_'); underscore != std::string_view::npos) {
        const std::string_view flags = text.substr(underscore + 1);
        result.permeable = flags.find_first_of("pP") != std::string_view::npos;
        text = text.substr(0, underscore);
    }
    result.tag = std::string(text);
    return result;
}

LandscapeCollision::LandscapeCollision(LandscapeEnvironment environment)
    : environment_(std::move(environment)) {}

// Removal calls into the display through a plain pointer, so the display must outlive this holder.
LandscapeCollision::~LandscapeCollision() {
    RemoveLandscape();
}

// Does not touch the display. RemoveLandscape adds the LSRelease, while the failure paths of
// Install come here before LSPrep has succeeded and so have nothing to release.
void LandscapeCollision::FreeMesh() {
    mesh_.reset();
    loaded_ = false;
    DebugOutput(kRemovedText);
}

// An installed mesh has passed LSPrep when there is a display, so each successful LSPrep is
// matched by one LSRelease here. The file name is kept: FileName() still gives the last one
// installed, and only IsLoaded() tells whether it is held.
bool LandscapeCollision::RemoveLandscape() {
    if (!mesh_) {
        return false;
    }
    FreeMesh();
    if (environment_.display != nullptr) {
        environment_.display->LSRelease();
    }
    return true;
}

bool LandscapeCollision::FailLoad() {
    FreeMesh();
    return Log(kLogLandscapeRefused);
}

bool LandscapeCollision::Load(std::string_view fileName) {
    return Install(Read(fileName, ReadContext()));
}

bool LandscapeCollision::IsLandscapeName(std::string_view fileName) {
    return platform::ConfinedPath::IsPlainFileName(fileName);
}

// Copies what Read needs, so that Read has no use for the holder. Without a display the callback
// stays null, and the mesh's DrawVisible then returns at once.
LandscapeReadContext LandscapeCollision::ReadContext() const {
    LandscapeReadContext context;
    context.baseFolder = environment_.baseFolder;
    if (DisplaySystem* display = environment_.display) {
        context.device = display->Device();
        context.drawCallback = display->GetTriangleBatchCallback();
        context.user = display;
    }
    return context;
}

// The outcome is either a mesh with refusal 0 or a null mesh with a log code. Nothing is logged
// here; Install does that when it receives the result.
ReadLandscape LandscapeCollision::Read(std::string_view fileName, const LandscapeReadContext& context) {
    ReadLandscape read;
    read.fileName = std::string(fileName);
    // The name comes from the server: a plain name inside the landscape folder only.
    if (!IsLandscapeName(fileName)) {
        read.refusal = kLogLandscapeRefused;
        return read;
    }
    const std::string path =
        platform::PathResolver::Resolve(std::string(kFolder) + "\\" + read.fileName, context.baseFolder);
    std::unique_ptr<LandscapeMesh> mesh(
        new (std::nothrow) LandscapeMesh(context.device, context.drawCallback, context.user));
    if (!mesh) {
        read.refusal = kLogLandscapeNoMemory;
        return read;
    }
    // An empty path counts as a refusal, and testing it first keeps it from reaching the mesh's
    // loader.
    if (path.empty() || !mesh->Load(path)) {
        read.refusal = kLogLandscapeRefused;
        return read;
    }
    read.mesh = std::move(mesh);
    return read;
}

bool LandscapeCollision::Install(ReadLandscape read) {
    RemoveLandscape();
    if (!read.mesh) {
        // A ReadLandscape that Read did not fill has no mesh and refusal 0, so it is logged with
        // the general refusal code.
        return Log(read.refusal != 0 ? read.refusal : kLogLandscapeRefused);
    }
    DisplaySystem* display = environment_.display;
    mesh_ = std::move(read.mesh);
    // Without a display nothing is drawn, so no batch storage is needed.
    if (display != nullptr) {
        mesh_->AllocateBatches(display->GetSharedTriangleCapacity());
    }
    // Must come before LSPrep, so that the surfaces passed to the display already carry their
    // material ids.
    if (!ResolveMaterials()) {
        return FailLoad();
    }
    if (display != nullptr && !display->LSPrep(mesh_->Surfaces())) {
        FreeMesh();
        return Log(kLogLandscapeNotRegistered);
    }
    fileName_ = std::move(read.fileName);
    loaded_ = true;
    return true;
}

// A missing tag, an unknown tag or an id out of range ends the load. A differing permeability or a
// material the display has not loaded is only logged. Surfaces handled before a failure keep their
// new ids, so the caller has to discard the mesh.
bool LandscapeCollision::ResolveMaterials() {
    const std::span<const LandscapeSurface> surfaces = mesh_->Surfaces();
    for (std::size_t index = 0; index < surfaces.size(); ++index) {
        const std::optional<LandscapeMaterialTag> tag =
            LandscapeMaterialTag::Parse(surfaces[index].name.data());
        std::int32_t id = -1;
        if (!tag || environment_.materials == nullptr ||
            !environment_.materials->FindMaterialByTag(tag->tag, id)) {
            return false;
        }
        // The triangles keep the id in 14 bits; a wider one would spill into their flags.
        if (id < 0 || id > LandscapeTriangle::kMaterialMask) {
            return false;
        }
        PhysicalMaterialRecord record;
        if (!environment_.materials->GetMaterial(id, record) || (record.permeable != 0) != tag->permeable) {
            Log(kLogLandscapeMaterialMismatch);
        }
        if (environment_.display != nullptr && !environment_.display->IsLandscapeMaterialLoaded(id)) {
            Log(kLogLandscapeNoDrawMaterial);
        }
        // The tag in the name decides permeability, even where the material record disagrees. A
        // permeable surface is also made double-sided, so the draw does not drop its back faces.
        mesh_->SetSurfaceMaterial(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(id),
                                  tag->permeable, tag->permeable);
    }
    return true;
}

int LandscapeCollision::Query(const DoubleVector& start, const DoubleVector& end, DoubleVector& hit,
                              DoubleVector& offset, double& distanceSquared, LandscapeTriangle& triangle,
                              std::uint32_t& triangleIndex, PhysicalMaterialRecord& material) const {
    if (!mesh_) {
        return 0;
    }
    const int result = mesh_->Query(start, end, hit, offset, distanceSquared, triangle, triangleIndex);
    // The order of the tests matters: without a hit the triangle was not written, so its material
    // word must not be read. The mask strips the flag bits, so 0xC005 looks up material 5. In the
    // other cases the caller gets the Miss record instead of a stale one.
    if (result == 0 || environment_.materials == nullptr ||
        !environment_.materials->GetMaterial(triangle.materialWord & LandscapeTriangle::kMaterialMask,
                                             material)) {
        material = PhysicalMaterialRecord::Miss();
    }
    return result;
}

void LandscapeCollision::Draw() {
    if (mesh_ && environment_.display != nullptr) {
        environment_.display->CullLandscape(mesh_->Surfaces(), &WalkVisible, mesh_.get(), mesh_->Revision());
    }
}

}  // namespace client
