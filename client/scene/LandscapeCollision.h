#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/scene/LandscapeMesh.h"
#include "client/scene/PhysicalMaterialSource.h"

namespace client {

class DisplaySystem;

// What a landscape holder reaches outside itself.
struct LandscapeEnvironment {
    // Draws the landscape and counts its use. Null: collision only, nothing drawn.
    DisplaySystem* display = nullptr;
    // Turns surface tags into physical materials. Null: every tag is unknown.
    const PhysicalMaterialSource* materials = nullptr;
    // The installation folder holding Assets (empty: the working folder).
    std::string baseFolder;
};

// The material tag of a surface name: "<name>__mt_<tag>[_<flags>]__"; the flag
// letter p (either case) marks the surface permeable.
struct LandscapeMaterialTag {
    std::string tag;
    bool permeable = false;

    // Only the first 62 characters of the name take part, as a bounded copy keeps them.
    static std::optional<LandscapeMaterialTag> Parse(const char* surfaceName);
};

// What a read of a landscape file needs, taken on the main thread: the folder
// it looks in and what its mesh will draw with.
struct LandscapeReadContext {
    std::string baseFolder;
    platform::Direct3DDevice9* device = nullptr;
    LandscapeDrawCallback drawCallback = nullptr;
    void* user = nullptr;
};

// A landscape file read and checked, not yet installed in a holder.
struct ReadLandscape {
    std::string fileName;
    // Null when the file was refused.
    std::unique_ptr<LandscapeMesh> mesh;
    // The log code of a refusal.
    std::uint32_t refusal = 0;
};

// The landscape of one grid square: loads a landscape file named by the
// server, answers the segment queries of the object dynamics and draws the
// visible part through the display.
class LandscapeCollision {
public:
    static constexpr const char* kFolder = "Assets\\Landscapes";

    explicit LandscapeCollision(LandscapeEnvironment environment = {});
    ~LandscapeCollision();
    LandscapeCollision(const LandscapeCollision&) = delete;
    LandscapeCollision& operator=(const LandscapeCollision&) = delete;

    // Loads `fileName`, a plain file name in Assets\Landscapes, replacing the
    // landscape held (which is dropped first, even when this load fails).
    bool Load(std::string_view fileName);
    // A name the server may give: a plain file name, no folders.
    static bool IsLandscapeName(std::string_view fileName);
    // What a read for this holder needs (main thread).
    LandscapeReadContext ReadContext() const;
    // Reads and checks the file; touches nothing but the file, so any thread may call it.
    static ReadLandscape Read(std::string_view fileName, const LandscapeReadContext& context);
    // Main thread: drops the landscape held and takes the read one in its
    // place, with its materials and its place in the display.
    bool Install(ReadLandscape read);
    // False when no landscape is held.
    bool RemoveLandscape();

    // 0 without a landscape or without a hit (then only `material` is
    // written, and only when a landscape is held); else 1 or 2 as
    // LandscapeMesh::Query, with the hit triangle's physical material.
    int Query(const DoubleVector& start, const DoubleVector& end, DoubleVector& hit, DoubleVector& offset,
              double& distanceSquared, LandscapeTriangle& triangle, std::uint32_t& triangleIndex,
              PhysicalMaterialRecord& material) const;

    void Draw();

    bool IsLoaded() const { return loaded_; }
    const std::string& FileName() const { return fileName_; }
    const LandscapeMesh* Mesh() const { return mesh_.get(); }
    const LandscapeEnvironment& Environment() const { return environment_; }

private:
    bool ResolveMaterials();
    bool FailLoad();
    void FreeMesh();

    LandscapeEnvironment environment_;
    bool loaded_ = false;
    std::string fileName_;
    std::unique_ptr<LandscapeMesh> mesh_;
};

}  // namespace client
