/*
 * Carries out the scene's drawing and camera calls on the process's display system. The class has
 * no fields: its display calls fetch the system anew and do nothing when there is none, so a scene
 * can be made before the display exists. The bearing map is the exception, as the theatre draws
 * it. Meshes and triangles are handed over first and then flushed.
 */
#include "client/eighthhouse/EighthHouseScene.h"

#include "client/display/DisplaySystem.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

// Used as plus and minus on all three axes, which makes the bounds so wide that the camera at x
// 120 is far from any of them.
constexpr float kBound = 1000000.0f;
constexpr float kRotationSpeed = 200.0f;
// The hall has its own library entry; mesh 0 is the hut the islands use.
constexpr std::int32_t kSceneMesh = 18;

class DisplayScene final : public EighthHouseScene {
public:
    // The reset comes first so that it cannot undo the settings after it. The target lies one unit
    // from the camera, at 119 against 120, so the view runs along negative x towards the middle of
    // the scene. The rotation started last goes on until StopRotation is called.
    void PlaceCamera() override {
        DisplaySystem* display = TheDisplay();
        if (display == nullptr) {
            return;
        }
        display->ResetCamera();
        display->SetCameraPosition(platform::D3DXVECTOR3(120.0f, 0.0f, -2.0f));
        display->FaceCameraTowards(platform::D3DXVECTOR3(119.0f, 0.0f, -2.0f), false);
        display->SetCameraBounds(platform::D3DXVECTOR3(-kBound, -kBound, -kBound),
                                 platform::D3DXVECTOR3(kBound, kBound, kBound));
        display->SetCameraAutoAdvance(true, kRotationSpeed);
    }
    void StopRotation() override {
        if (DisplaySystem* display = TheDisplay()) {
            display->SetCameraAutoAdvance(false, 0.0f);
        }
    }
    // Without a display the answer is false and the position is left untouched, so callers must
    // test the result before using it.
    bool CameraPosition(platform::D3DXVECTOR3& position) override {
        DisplaySystem* display = TheDisplay();
        return display != nullptr && display->GetCameraPosition(position);
    }
    void DrawScene() override {
        DisplaySystem* display = TheDisplay();
        if (display == nullptr) {
            return;
        }
        display->RenderMesh(kSceneMesh, platform::D3DXVECTOR3(0.0f, 0.0f, 0.0f),
                            platform::D3DXVECTOR3(0.0f, 0.0f, 1.0f), 0.0f, 1.0f, 0);
        // Flushes the queued mesh at once, so that it is not left waiting among meshes queued
        // later.
        display->FlushMeshQueue();
    }
    // Triangles are passed on one by one, with a colour for each corner; FlushTriangles has to
    // follow once the whole shape has been handed over.
    void Triangle(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                  const platform::D3DXVECTOR3& p2, std::uint32_t c0, std::uint32_t c1,
                  std::uint32_t c2) override {
        if (DisplaySystem* display = TheDisplay()) {
            display->Triangle3D3COL(p0, p1, p2, c0, c1, c2);
        }
    }
    void FlushTriangles() override {
        if (DisplaySystem* display = TheDisplay()) {
            display->FlushThreeDee(true, 1);
        }
    }
    // The gate is a copy, and its address is good only during this call. The theatre writes
    // straight into the four fields of the result, so the caller's defaults, such as the distance
    // of -1, stand where it writes nothing.
    void BearingMap(ClientTheatre& theatre, const BearingMapArea& area, AgentId gate,
                    BearingMapResult& result) override {
        theatre.DrawBearingMap(area.pointerX, area.pointerY, area.centreX, area.centreY, area.halfSide, &gate,
                               result.gateX, result.gateY, result.bearing, result.distance);
    }
    void ScreenLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour0,
                    std::uint32_t colour1) override {
        if (DisplaySystem* display = TheDisplay()) {
            display->TwoColorLine(x0, y0, x1, y1, colour0, colour1);
        }
    }
    void ScreenBox(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   std::uint32_t colour) override {
        if (DisplaySystem* display = TheDisplay()) {
            display->Box(left, top, right, bottom, colour, 0);
        }
    }
};

}  // namespace

// Each call makes a new scene that the caller owns; as scenes hold no state, several of them would
// act alike.
std::unique_ptr<EighthHouseScene> MakeDisplayScene() {
    return std::make_unique<DisplayScene>();
}

}  // namespace client
