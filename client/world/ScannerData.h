#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/display/ResourceHandle.h"
#include "client/world/WorldTypes.h"

namespace client {

class Agent;
class DisplaySystem;
class Island;
class RenderStateBlock;

struct ScannerIslandRecord {
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;
    std::uint32_t colour = 0;
    std::int32_t island = -1;
    const char* name = nullptr;
};

struct ScannerDirectionRecord {
    float angle = 0.0f;
    std::uint32_t colour = 0;
    std::int32_t island = -1;
    const char* name = nullptr;
};

struct ScannerAgentRecord {
    float x = 0.0f;
    float y = 0.0f;
    bool moving = false;
    float heading = 0.0f;
    std::uint32_t colour = 0;
    AgentId id;
    const char* name = nullptr;
};

// The radar in the top-right corner of the detail view: what one frame of
// the view adds, drawn and picked at the frame's end. Names point into the
// world's islands and objects and live only until the records are emptied.
class ScannerData {
public:
    static constexpr float kPixelsPerSquare = 150.0f;
    static constexpr float kCentreFromRight = 114.0f;
    static constexpr float kCentreY = 105.0f;

    // `display` may be null (no drawing, records still picked).
    ScannerData(DisplaySystem* display, std::int32_t screenWidth);
    ~ScannerData();
    ScannerData(const ScannerData&) = delete;
    ScannerData& operator=(const ScannerData&) = delete;

    void AddIsland(const Island& island, std::uint32_t colour, float squareSize);
    void AddDistantIsland(const Island& island, std::uint32_t colour, float angle);
    void AddAgent(Agent& agent, std::uint32_t colour, float squareSize);
    // Draws (with a display), hit-tests and empties the records. The camera
    // gives the view wedge and its marker.
    void Draw(float squareSize, std::int32_t pointerX, std::int32_t pointerY, const Vector3& eye,
              const Vector3& direction);
    void Clear();

    std::int32_t GetHoveredIsland() const { return hoveredIsland_; }
    AgentId GetHoveredAgent() const { return hoveredAgent_; }
    bool PointerOver() const { return pointerOver_; }
    // A place inside the drawn square on the scanner.
    void MapPoint(float x, float y, float squareSize, float& outX, float& outY) const;
    std::size_t IslandRecords() const { return islands_.size(); }
    std::size_t DirectionRecords() const { return directions_.size(); }
    std::size_t AgentRecords() const { return agents_.size(); }

private:
    void DrawBlips(std::int32_t pointerX, std::int32_t pointerY);
    void DrawDirections(std::int32_t pointerX, std::int32_t pointerY);
    void DrawCamera(float squareSize, const Vector3& eye, const Vector3& direction);
    void DrawHoverName(const char* name, std::int32_t x, std::int32_t y);

    DisplaySystem* display_;
    std::unique_ptr<RenderStateBlock> stateBlock_;
    ResourceHandle texture_;
    std::int32_t screenWidth_;
    float centreX_;
    std::vector<ScannerIslandRecord> islands_;
    std::vector<ScannerDirectionRecord> directions_;
    std::vector<ScannerAgentRecord> agents_;
    std::int32_t hoveredIsland_ = -1;
    AgentId hoveredAgent_{0, AgentId::kNone};
    bool pointerOver_ = false;
};

}  // namespace client
