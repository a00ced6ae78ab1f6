#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/ui/Widget.h"

namespace client {

// What the log-on showcase needs of a class table: a class's category and
// mesh property. Stands in for the class-file reader until it is built.
class ShowcaseClassTable {
public:
    struct Record {
        std::int32_t category = 0;
        std::int32_t meshProperty = 0;  // integer property 11
    };
    virtual ~ShowcaseClassTable() = default;
    virtual std::optional<Record> GetClassRecord(std::int32_t classId) const = 0;
};

// The neighbours the showcase talks to: the class-file loader, the help
// manager (which keeps a share of the table for the rest of the session) and
// the display's mesh list.
class ShowcaseServices {
public:
    virtual ~ShowcaseServices() = default;
    // Null when the class file does not load.
    virtual std::shared_ptr<const ShowcaseClassTable> LoadClassTable(const std::string& path) = 0;
    virtual void ShareClassTable(std::shared_ptr<const ShowcaseClassTable> table) = 0;
    virtual std::string GetHelpText(std::int32_t classId) = 0;
    virtual bool IsMeshAvailable(std::int32_t mesh) = 0;
};

// The 3D model view's place in the showcase until the mesh view is built:
// it keeps what it was told and draws nothing.
class MeshViewSeam : public Widget {
public:
    void SetMesh(std::int32_t mesh) { mesh_ = mesh; }
    void SetPose(std::int32_t pose) { pose_ = pose; }
    // Rotation about the z axis, radians.
    void SetOrientation(float angle) { angle_ = angle; }
    std::int32_t GetMesh() const { return mesh_; }
    std::int32_t GetPose() const { return pose_; }
    float GetOrientation() const { return angle_; }

private:
    std::int32_t mesh_ = 0;
    std::int32_t pose_ = 0;
    float angle_ = 0.0f;
};

}  // namespace client
