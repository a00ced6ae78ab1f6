#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/display/ResourceHandle.h"
#include "client/display/Vertices.h"
#include "client/world/WorldTypes.h"

namespace client {

class DisplaySystem;
class RenderStateBlock;

// The textured square laid flat under the status map. Its quad is rebuilt
// only when the size it is drawn at changes.
class EmpireCompass {
public:
    static constexpr const char* kTexturePath = "assets\\textures\\empire_compass.png";
    static constexpr float kStartHalfSize = 60.0f;

    // Without a display or its texture the compass stays failed and draws nothing.
    explicit EmpireCompass(DisplaySystem* display);
    ~EmpireCompass();
    EmpireCompass(const EmpireCompass&) = delete;
    EmpireCompass& operator=(const EmpireCompass&) = delete;

    void SetSize(float halfSize);
    void Draw(const Vector3& position, float halfSize);
    void Destroy();

    bool Failed() const { return failed_; }
    float HalfSize() const { return halfSize_; }
    std::int32_t Builds() const { return builds_; }
    const std::array<WorldVertex, 4>& Vertices() const { return vertices_; }

private:
    DisplaySystem* display_;
    bool failed_ = true;
    float halfSize_ = -1.0f;
    std::unique_ptr<RenderStateBlock> stateBlock_;
    std::array<WorldVertex, 4> vertices_{};
    ResourceHandle texture_;
    std::int32_t builds_ = 0;
};

}  // namespace client
