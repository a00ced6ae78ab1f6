#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/display/Camera.h"
#include "client/display/DisplaySeams.h"
#include "client/display/EffectMaterialManager.h"
#include "client/display/FontSet.h"
#include "client/display/GlyphSource.h"
#include "client/display/HardwareReport.h"
#include "client/display/LandscapeBatchCache.h"
#include "client/display/LandscapeTypes.h"
#include "client/display/PrimitiveBatcher.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/ResourceHandle.h"
#include "client/display/TargetOverlay.h"
#include "client/display/ThreeDee.h"
#include "client/display/TwoDee.h"
#include "client/display/ViewFrustum.h"
#include "core/StepRate.h"
#include "core/Stopwatch.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/gfx/Direct3D9.h"

namespace client {

// The system lines of the hardware report.
struct HardwareSystemInfo {
    std::string windowsVersion;
    std::int32_t directXMajor = 0;
    std::int32_t directXMinor = 0;
    std::int32_t directXLetter = 0;
    std::uint32_t cpuMHz = 0;
    std::uint32_t totalMemoryMB = 0;
    std::uint32_t availableMemoryMB = 0;
};

// What the display is built on besides its constructor's arguments.
struct DisplayEnvironment {
    // Direct3DCreate9 of the graphics backend.
    platform::Direct3DCreator createDirect3D;
    // The stand-ins for later components; null: the minimal ones.
    DisplaySeams* seams = nullptr;
    // The start-up's message boxes. Null: no box is shown and the
    // reference-rasteriser question is answered No.
    platform::DialogSystem* dialogs = nullptr;
    // The report and the assets are found here (empty: the working folder).
    std::string workingFolder;
    std::string clientVersion;
    std::string buildDate;
    // Null: the system's own figures (a quarter second to measure the processor).
    std::function<HardwareSystemInfo()> systemInfo;
    // The cycle rate the start-up checks measured; 0: the display measures it
    // itself (with the wait step below; tests step a manual clock).
    std::uint64_t cyclesPerSecond = 0;
    core::ClockWaitStep calibrationWait;
    // The glyphs of the Unicode fonts; null: FreeType (tests give fixed metrics).
    GlyphSourceMaker makeGlyphs;
};

// An object whose one operation runs at the end of the frame.
class EndOfFrameCallback {
public:
    virtual ~EndOfFrameCallback() = default;
    virtual void OnEndOfFrame() = 0;
};

// Counters of the frame statistics, read and reset at the end of every frame.
struct FrameCounters {
    std::int32_t blits = 0;
    std::uint32_t screenTriangles = 0;
    std::uint32_t worldTriangles = 0;
    std::int32_t extraTriangles = 0;
    std::int32_t meshes = 0;
    std::int32_t meshTriangles = 0;
};

// The client's one display object: the Direct3D device and everything that
// depends on it. The constructor never fails outright; the caller reads
// NotInitialised(), FailureCode() and FailureText().
class DisplaySystem {
public:
    static constexpr std::uint32_t kSdkVersion = 31;
    static constexpr float kFarPlane = 1600.0f;
    static constexpr float kBaseFieldOfView = 0.9519978f;
    static constexpr std::int32_t kLandscapeMaterialCount = 48;
    static constexpr std::int32_t kEnvironmentMapCount = 32;
    // Frames and particles are counted over one second of steps.
    static constexpr std::int32_t kStatisticsPeriod = core::kStepsPerSecond;

    DisplaySystem(void* window, bool windowed, std::int32_t width, std::int32_t height,
                  std::int32_t textureDetail, std::int32_t effectsDetail, bool versionChanged, bool meshFlag,
                  const std::string& skyFileName, DisplayEnvironment environment);
    ~DisplaySystem();
    DisplaySystem(const DisplaySystem&) = delete;
    DisplaySystem& operator=(const DisplaySystem&) = delete;

    // --- Device choice and the report's first half
    [[nodiscard]] bool CreateDevice();
    bool DepthFormatUsable(platform::D3DFORMAT adapterFormat, platform::D3DFORMAT depthFormat);
    static const char* FormatName(platform::D3DFORMAT format);
    // (Re)creates the default and the additive block; always true.
    bool CreateDefaultStateBlock();

    // --- The frame and device loss
    bool Tick();
    bool BeginScene(double timeOfDay);
    bool EndScene();
    bool NotReady(const char* caller);
    void ReleaseDeviceResources();
    [[nodiscard]] bool RecreateAfterReset();
    bool ToggleFullScreen();
    void SetEffectsDetail(std::int32_t level);
    void SetTextureDetail(std::int32_t level);
    void QueueEndOfFrame(EndOfFrameCallback* callback);

    // --- Asset configuration files (DisplayAssetConfig.cpp)
    // Progress: the percentage read and the callback data, after every line.
    using AssetProgress = void (*)(float percent, void* data);
    bool LoadAssetConfig(const char* fileName, std::int32_t& errors, bool stopOnError, AssetProgress progress,
                         void* progressData);
    bool ParseMeshReference(const char* arguments, AssetLineSource& source);
    bool ParsePreloadTexture(const char* arguments);
    bool ParseLandscapeMaterial(const char* arguments);
    bool ParseDefaultMaterial(const char* arguments);
    bool ParseEnvironmentMap(const char* arguments);
    TextureHolder* GetEnvironmentMap(std::int32_t number);
    std::int32_t BoundingSphereMeshId() const { return boundingSphereMeshId_; }
    std::int32_t TeapotMeshId() const { return teapotMeshId_; }
    std::int32_t LandscapeMaterialCount() const { return landscapeMaterialCount_; }
    ResourceHandle LandscapeMaterial(std::int32_t id) const {
        return id >= 0 && id < kLandscapeMaterialCount ? landscapeMaterials_[static_cast<std::size_t>(id)]
                                                       : ResourceHandle{};
    }
    ResourceHandle SimpleLandscapeMaterial() const { return simpleLandscapeMaterial_; }
    // The fog colour the sky gives at a world position.
    platform::D3DXVECTOR4 FogColourAt(const platform::D3DXVECTOR3& position) const;

    // --- Landscape drawing (DisplayLandscape.cpp)
    static constexpr std::uint32_t kSharedTriangleCapacity = 1000;
    // Counts one prepared landscape; the first creates the shared triangle buffer.
    [[nodiscard]] bool LSPrep(std::span<const LandscapeSurface> surfaces);
    // Gives one back; the last releases the shared buffer.
    void LSRelease();
    std::uint32_t GetSharedTriangleCapacity() const { return kSharedTriangleCapacity; }
    LandscapeDrawCallback GetTriangleBatchCallback() const;
    bool IsLandscapeMaterialLoaded(std::int32_t id) const;
    // Draws up to the shared buffer's capacity at a time with the landscape
    // material `id`; during a visible walk the batch is kept instead.
    void DrawLandscapeBatch(std::uint32_t id, const LandscapeVertex* vertices, std::uint32_t triangleCount);
    using LandscapeView = client::LandscapeView;
    using LandscapeWalk = void (*)(const LandscapeView& view, void* landscape);
    // Draws the landscape's triangles in the current view; the batches read
    // `surfaces`, those of the landscape being drawn. `walk` runs only when
    // the view or the landscape (its address or `revision`) changed since
    // the last call; otherwise the batches it handed over then are drawn
    // again. Nothing without a camera.
    void CullLandscape(std::span<const LandscapeSurface> surfaces, LandscapeWalk walk, void* landscape,
                       std::uint32_t revision);
    std::int32_t LandscapeUses() const { return landscapeUses_; }
    bool HasSharedTriangleBuffer() const { return sharedTriangleBuffer_ != nullptr; }

    // --- Console commands and statistics (DisplayConsole.cpp)
    bool HandleConsoleCommand(const char* line);
    bool SetDebugDisplay(bool on);
    bool SetDebugFont(std::int32_t font);
    void SetShowFps(bool on) { showFps_ = on; }
    bool ShowFps() const { return showFps_; }
    bool DebugDisplay() const { return debugDisplay_; }
    // True after a failed sky reload the player gave up on: the sky is not drawn.
    bool SkyOff() const { return skyOff_; }
    std::int32_t DebugFont() const { return debugFont_; }
    AtmosphereInterface* Atmosphere() { return atmosphere_.get(); }
    ParticleSystemInterface* Particles() { return particles_.get(); }
    AnimMeshLibrary* AnimatedMeshes() { return animatedMeshes_.get(); }

    // --- Sky and particle entry points (DisplaySky.cpp)
    bool RenderZiredSphere(const platform::D3DXVECTOR3& position);
    // The sky's light colour with red, green and blue times its alpha.
    void GetSkyLightColour(platform::D3DXVECTOR4& colour, const platform::D3DXVECTOR3& position) const;
    std::int32_t GetCloudDetail() const;
    void SetCloudDetail(std::int32_t detail);
    bool GetCloudsEnabled() const;
    void SetCloudsEnabled(bool enabled);
    void NoOp() {}
    bool RenderParticleSystems(std::int32_t ownerFilter);
    bool CreateParticleSystem(std::int32_t systemId, std::int32_t& instanceId, std::int32_t owner);
    bool DestroyParticleSystem(std::int32_t instanceId);
    bool SetParticleSystemPosition(std::int32_t instanceId, const platform::D3DXVECTOR3& position);
    bool SetParticleSystemOrientation(std::int32_t instanceId, const platform::D3DXVECTOR3& direction);
    // `oneShot` true: the particles live once.
    bool SetParticleSystemContinuous(std::int32_t instanceId, bool oneShot);
    bool SetParticleSystemDestination(std::int32_t instanceId, const platform::D3DXVECTOR3& point);
    bool DestroyAllParticleSystems();

    // --- Drawing entry points: the named calls refuse (and log) outside a frame
    bool RenderTT(const OverlayTarget* targets, std::int32_t count, std::int32_t pointerX,
                  std::int32_t pointerY, std::int32_t& hovered);
    bool Line3D(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1, std::uint32_t colour);
    bool TwoColorLine3D(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                        std::uint32_t colour0, std::uint32_t colour1);
    bool Triangle3D(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                    const platform::D3DXVECTOR3& p2, std::uint32_t colour);
    bool Triangle3D3COL(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                        const platform::D3DXVECTOR3& p2, std::uint32_t colour0, std::uint32_t colour1,
                        std::uint32_t colour2);
    // Left corners in `colour`, right ones in `rightColour` (0: the same).
    bool Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   std::uint32_t colour, std::uint32_t rightColour = 0);
    bool Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour);
    bool TwoColorLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint32_t colour0, std::uint32_t colour1);
    // Flag 1: the bottom and right edges fade to 70 %; flag 2: the corners are left out.
    bool Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
             std::uint32_t colour, std::uint32_t flags);
    bool BorderedRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           std::uint32_t fill, std::uint32_t border);
    bool Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::uint32_t colour);
    bool ThreeColorTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                            std::int32_t x2, std::int32_t y2, std::uint32_t colour0, std::uint32_t colour1,
                            std::uint32_t colour2);
    // An arrow with a marching-ants body towards (x1, y1).
    bool ThickLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t width,
                   std::int32_t headWidth, std::int32_t headLength, std::uint32_t colour);
    bool FlushThreeDee(bool blended, std::int32_t mode);
    bool ThreeDeeHasRoom(std::int32_t triangles) const;
    std::int32_t ThreeDeeQueuedTriangles() const;
    bool ThreeDeeShape(const ThreeDeeShapeRecord* table, const platform::D3DXVECTOR3* position, float scale,
                       std::uint32_t colour);
    bool BevelPanel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::uint32_t colour, std::uint32_t rightColour, float alpha);
    // Red, green and blue times `factor`, alpha 0..1 given; each clamped.
    static std::uint32_t ScaleColour(std::uint32_t colour, float factor, float alpha);
    // Only the last hover text of a frame is shown, at the frame's end.
    bool SetHoverText(std::int32_t x, std::int32_t y, const char* text, std::int32_t font);
    // The hover text waiting for the frame's end; empty when none.
    std::string_view PendingHoverText() const { return hoverPending_ ? std::string_view(hoverText_) : ""; }
    // Draws the queued 2D primitives and texts now.
    bool Flush2D();

    // --- Primitive batches, passed through to the screen and world batchers
    void BeginScreenTriangles(RenderStateBlock* block, ResourceHandle texture);
    void BeginScreenLines(RenderStateBlock* block, ResourceHandle texture);
    void AddScreenLine(const ScreenVertex& a, const ScreenVertex& b);
    void FlushScreenTriangles();
    void FlushScreenLines();
    void BeginWorldTriangles(RenderStateBlock* block, ResourceHandle texture);
    void BeginWorldLines(RenderStateBlock* block, ResourceHandle texture);
    void AddWorldTriangle(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c);
    void AddWorldQuad(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c, const WorldVertex& d);
    void AddWorldLine(const WorldVertex& a, const WorldVertex& b);
    void FlushWorldTriangles();
    void FlushWorldLines();

    // --- Text: font ids 0..3 bitmap fonts, 4..7 Unicode fonts; maxWidth < 0 is no limit
    bool Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
              std::uint32_t colour, std::uint32_t flags, bool immediate);
    bool TextW(std::u16string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
               std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate);
    std::int32_t TextWidth(std::string_view text, std::int32_t font, std::uint32_t flags);
    std::int32_t TextWidthW(std::u16string_view text, std::int32_t font, std::uint32_t flags);
    // -1 for an illegal id or a missing font.
    std::int32_t FontHeight(std::int32_t font) const;
    std::string ListFonts() const;
    static FontSet::FontSlot MapFontId(std::int32_t font) { return FontSet::MapFontId(font); }
    static bool WideToAnsiChecked(std::u16string_view text, std::string& out) {
        return FontSet::WideToAnsiChecked(text, out);
    }
    static bool AnsiToWide(std::string_view text, std::u16string& out) {
        return FontSet::AnsiToWide(text, out);
    }
    FontSet* Fonts() { return fonts_.get(); }

    // --- Cursor
    void SetupCursor();
    void SetCursorPosition(std::int32_t x, std::int32_t y);
    void ApplyCursorVisibility();
    void UpdateCursorPosition();
    void ShowCursor(bool visible);

    // --- View transforms, frustum tests and picking
    void ApplyCameraTransforms();
    void BuildProjection(platform::D3DXMATRIX& projection);
    void UpdateViewFrustum();
    Frustum& BuildSelectionFrustum(Frustum& frustum, std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom);
    static FrustumPlane& BuildFrustumPlane(FrustumPlane& plane, const platform::D3DXVECTOR3& a,
                                           const platform::D3DXVECTOR3& b, const platform::D3DXVECTOR3& c);
    static bool SphereInFrustum(const Frustum& frustum, const platform::D3DXVECTOR3& centre, float radius,
                                bool testFar);
    static bool PlaneSphereTest(const platform::D3DXVECTOR3& point, float radius, const FrustumPlane& plane);
    bool IsInFrontOfCamera(const platform::D3DXVECTOR3& point) const;
    bool ProjectToScreen(platform::D3DXVECTOR3& point);
    bool IntersectMesh(float screenX, float screenY, std::int32_t meshId, const platform::D3DXMATRIX& world,
                       float scale, MeshHitResult& result);
    bool IntersectObjectTypeMesh(float screenX, float screenY, std::int32_t objectType, std::int32_t unused1,
                                 std::int32_t unused2, const platform::D3DXVECTOR3& position,
                                 MeshHitResult& result);
    void SetWorldTransform(const platform::D3DXMATRIX& matrix);
    static float Distance(const platform::D3DXVECTOR3& a, const platform::D3DXVECTOR3& b);
    static platform::D3DXVECTOR3 Normalize(const platform::D3DXVECTOR3& vector, platform::D3DXVECTOR3& unit,
                                           float& length);
    static void RoundToPixels(float x, float y, std::int32_t& ix, std::int32_t& iy);

    // --- Static and animated meshes (DisplayMeshes.cpp)
    static constexpr std::int32_t kDefaultMarkerMeshId = 79;
    static std::int32_t MeshIdForObjectType(std::int32_t objectType);
    bool RenderMesh(std::int32_t id, const platform::D3DXVECTOR3& position, const platform::D3DXVECTOR3& axis,
                    float angle, float scale, std::uint32_t flags);
    bool RenderMeshMatrix(std::int32_t id, const platform::D3DXMATRIX& world, std::uint32_t flags,
                          float scale, const std::uint32_t* extra);
    bool QueueMeshRotated(std::int32_t id, const platform::D3DXVECTOR3& position,
                          const platform::D3DXVECTOR3& axis, float angle, float scale, std::uint32_t flags);
    bool RenderObjectTypeMesh(std::int32_t objectType, const platform::D3DXVECTOR3& position);
    bool RenderMarkerMesh(const platform::D3DXVECTOR3& position, const platform::D3DXVECTOR3& axis,
                          float angle, float scale);
    void DrawSelectionMarker(std::int32_t objectType, const platform::D3DXVECTOR3& position, float spinRate);
    // The marker's grey at a distance from the eye: 48 near, black from 1520 on.
    static std::uint32_t MarkerColour(float distance);
    bool IsMeshAvailable(std::int32_t id);
    platform::D3DXVECTOR3& GetMeshCentre(platform::D3DXVECTOR3& centre, std::int32_t id);
    float GetMeshRadius(std::int32_t id);
    bool FindMeshNamedNode(std::int32_t id, std::string_view name, std::int32_t first, std::int32_t* index,
                           platform::D3DXMATRIX& matrix);
    void FlushMeshQueue();
    bool RenderAnimatedMesh(std::int32_t id, const platform::D3DXMATRIX& world,
                            const platform::D3DXVECTOR3* velocity, std::int32_t state, std::int32_t unused,
                            float scale, std::int32_t instanceId);
    void UpdateAnimatedMeshes();
    bool RemoveAnimatedMeshInstance(std::int32_t id, std::int32_t instanceId);
    bool ClearAnimatedMeshInstances();
    void SetMarkerMeshId(std::int32_t id) { markerMeshId_ = id; }
    std::int32_t MarkerMeshId() const { return markerMeshId_; }
    void SetShowBoundingSpheres(bool show) { showBoundingSpheres_ = show; }
    void SetTeapotMode(bool on) { teapotMode_ = on; }

    // --- Camera requests
    void ResetCamera() { camera_.Reset(); }
    void AddCameraTurnRates(float z, float x, float y);
    void TurnCamera(float heading, float pitch);
    void AddCameraVelocityZ(float amount) { camera_.AddVelocityZ(amount); }
    void AddCameraVelocityX(float amount) { camera_.AddVelocityX(amount); }
    void AddCameraVelocityY(float amount) { camera_.AddVelocityY(amount); }
    void MoveCameraForwardLevel(float amount) { camera_.MoveForwardLevel(amount); }
    void MoveCameraSidewaysLevel(float amount) { camera_.MoveSidewaysLevel(amount); }
    bool SetCameraAutoAdvance(bool on, float speed);
    bool GetCameraPosition(platform::D3DXVECTOR3& position) const;
    bool SetCameraPosition(const platform::D3DXVECTOR3& position);
    bool FaceCameraTowards(const platform::D3DXVECTOR3& point, bool smooth);
    bool FaceCameraTowardsWithUp(const platform::D3DXVECTOR3& point, const platform::D3DXVECTOR3& up,
                                 bool smooth);
    bool LookAt(const platform::D3DXVECTOR3& eye, const platform::D3DXVECTOR3& target);
    float GetCameraHeading() const { return camera_.GetHeading(); }
    platform::D3DXVECTOR3 GetCameraDirection() const { return camera_.GetDirection(); }
    platform::D3DXVECTOR3 GetCameraUp() const { return camera_.GetUp(); }
    float GetCameraForwardSpeed() const { return camera_.Velocity().z * core::kStepsPerSecondF; }
    void SetCameraBounds(const platform::D3DXVECTOR3& minimum, const platform::D3DXVECTOR3& maximum);
    void SetCameraOrientation(float x, float y, float z, float w) { camera_.SetOrientation(x, y, z, w); }
    void SetCameraTarget(const platform::D3DXVECTOR3& point) { camera_.SetTarget(point); }
    void DragCameraYaw(float amount) { camera_.DragYaw(amount); }
    void DragCameraPitch(float amount) { camera_.DragPitch(amount); }
    void SetCameraMinDistance(float length) { camera_.SetMinDistance(length); }
    void SetCameraMinDistanceEnabled(bool on) { camera_.SetMinDistanceEnabled(on); }

    // --- State
    bool NotInitialised() const { return notInitialised_; }
    std::int32_t FailureCode() const { return failureCode_; }
    std::int32_t FailureResult() const { return failureResult_; }
    const std::string& FailureText() const { return failureText_; }
    bool Windowed() const { return windowed_; }
    bool DeviceReady() const { return deviceReady_; }
    bool ForcedWindowed() const { return forcedWindowed_; }
    bool InScene() const { return inScene_; }
    std::int32_t Width() const { return width_; }
    std::int32_t TextureDetail() const { return textureDetail_; }
    std::int32_t EffectsDetail() const { return effectsDetail_; }
    std::int32_t Height() const { return height_; }
    platform::D3DDEVTYPE DeviceType() const { return deviceType_; }
    std::int32_t VertexProcessing() const { return vertexProcessing_; }
    bool AntiAliasAvailable() const { return antiAliasAvailable_; }
    bool AntiAliasPending() const { return antiAliasPending_; }
    bool HardwareTnL() const { return hardwareTnL_; }
    bool CubeMaps() const { return cubeMaps_; }
    bool BumpEnvMaps() const { return bumpEnvMaps_; }
    bool BumpEnvMapsLuminance() const { return bumpEnvMapsLuminance_; }
    std::uint32_t TextureMemory() const { return textureMemory_; }
    const platform::D3DPRESENT_PARAMETERS& WindowedParams() const { return windowedParams_; }
    const platform::D3DPRESENT_PARAMETERS& FullScreenParams() const { return fullScreenParams_; }
    float TimeOfDay() const { return timeOfDay_; }
    std::int32_t FramesPerSecond() const { return framesPerSecond_; }
    std::int32_t FramesInPeriod() const { return framesInPeriod_; }
    std::int32_t StepsInPeriod() const { return stepsInPeriod_; }
    std::int32_t ParticlesPerSecond() const { return particlesPerSecond_; }
    const FrameCounters& LastFrameCounters() const { return lastFrameCounters_; }
    // The tags of the objects the last re-creation could not make (empty: all made).
    const std::string& LastRecreateTags() const { return lastRecreateTags_; }
    void AddExtraTriangles(std::int32_t count) { extraTriangles_ += count; }

    float ZoomTarget() const { return zoomTarget_; }
    float ZoomCurrent() const { return zoomCurrent_; }
    float ZoomStep() const { return zoomStep_; }
    void SetZoom(float target, float current, float step);
    float FieldOfView() const { return fieldOfView_; }
    float NearPlane() const { return nearPlane_; }
    // The hunting mode's zoom: the target and the rate, unless the target is
    // the current factor or below 0.1.
    void SetZoomTarget(float target, float rate);
    // Unless both the target and the current factor are 1.
    bool IsZoomed() const;
    // The vertical field of view over the screen width; 0 on a screen without width.
    float RadiansPerPixel() const;
    // Taken only when 0 < distance < 10.
    void SetNearClip(float distance);
    void ResetNearClip() { nearPlane_ = kDefaultNearPlane; }

    Camera& GetCamera() { return camera_; }
    const Camera& GetCamera() const { return camera_; }
    const Frustum& ViewFrustum() const { return viewFrustum_; }
    const platform::D3DXVECTOR3& ViewVolumeMin() const { return viewVolumeMin_; }
    const platform::D3DXVECTOR3& ViewVolumeMax() const { return viewVolumeMax_; }
    const platform::D3DXMATRIX& Projection() const { return projection_; }
    const platform::D3DXMATRIX& ViewProjection() const { return viewProjection_; }

    platform::Direct3DDevice9* Device() { return device_.get(); }
    const platform::D3DCAPS9& Caps() const { return caps_; }
    platform::Direct3D9* Direct3D() { return direct3D_.get(); }
    ScreenBatcher& GetScreenBatcher() { return *screenBatcher_; }
    WorldBatcher& GetWorldBatcher() { return *worldBatcher_; }
    RenderStateBlock* DefaultStateBlock() { return defaultStateBlock_.get(); }
    RenderStateBlock* AdditiveStateBlock() { return additiveStateBlock_.get(); }
    MeshLibrary* Meshes() { return meshes_.get(); }
    TwoDee* GetTwoDee() { return twoDee_.get(); }
    ThreeDee* GetThreeDee() { return threeDee_.get(); }
    TargetOverlay* Overlay() { return overlay_.get(); }

    bool SoftwareCursor() const { return softwareCursor_; }
    bool CursorVisible() const { return cursorVisible_; }
    std::int32_t SoftwareCursorX() const { return softwareCursorX_; }
    std::int32_t SoftwareCursorY() const { return softwareCursorY_; }
    ResourceHandle CursorTexture() const { return cursorTexture_; }
    ResourceHandle ScannerTexture() const { return scannerTexture_; }
    bool HasCursorSurface() const { return cursorSurface_ != nullptr; }
    std::vector<ResourceHandle>& PreloadedTextures() { return preloadedTextures_; }

private:
    void Start(const std::string& skyFileName, bool versionChanged, bool meshFlag);
    bool CreateDirect3DObject();
    void AskForReferenceRasteriser();
    void ReportDevice();
    bool StartManagers(const std::string& skyFileName, bool versionChanged, bool meshFlag);
    void ApplyMeshSettings();
    void CreateCursorSurface();
    bool StartDrawing();
    void LoadScannerTexture();
    // Stops the start-up at a step after the device: the report is closed
    // and the step's code logged.
    void FailStep(std::int32_t code, const char* text);

    void WriteSystemInfo(const platform::D3DDISPLAYMODE& desktop);
    bool WriteAdapterInfo();
    bool ReadCapabilities(const platform::D3DDISPLAYMODE& desktop);
    platform::D3DFORMAT PickFullScreenFormat();
    bool ChooseDepthFormats(platform::D3DFORMAT desktopFormat, platform::D3DFORMAT& windowedDepth,
                            platform::D3DFORMAT& fullScreenDepth);
    void ChooseAntiAliasing(platform::D3DFORMAT desktopFormat, platform::D3DFORMAT fullScreenFormat,
                            platform::D3DMULTISAMPLE_TYPE& windowedType,
                            platform::D3DMULTISAMPLE_TYPE& fullScreenType);
    const platform::D3DPRESENT_PARAMETERS& CurrentParams() const {
        return windowed_ ? windowedParams_ : fullScreenParams_;
    }
    bool ResetDevice(const platform::D3DPRESENT_PARAMETERS& params);
    std::int32_t ReadSetting(std::string_view name, std::int32_t minimum, std::int32_t maximum,
                             std::int32_t defaultValue) const;
    void ReadFrameCounters();
    void DrawFpsLine();
    void DrawStatistics();
    bool RunAssetCommand(const std::string& command, const char* arguments, AssetLineSource& source,
                         bool& counted, bool& isError);
    bool CreateSharedTriangleBuffer();
    // Releases the kept batches' buffer too.
    void ReleaseSharedTriangleBuffer();
    bool RecreateSharedTriangleBuffer();
    std::span<const LandscapeSurface> DrawingSurfaces() const;
    // The effect material of a landscape batch; `simple` when the simple one
    // stands in. Null when neither is loaded.
    EffectMaterial* LandscapeBatchMaterial(std::uint32_t id, bool& simple);
    // False when the effect would not begin.
    bool DrawLandscapeTriangles(EffectMaterial& material, bool simple, std::uint32_t id,
                                std::span<const LandscapeSurface> surfaces,
                                const std::shared_ptr<platform::Direct3DVertexBuffer9>& buffer,
                                std::uint32_t firstVertex, std::uint32_t triangleCount);
    void DrawKeptLandscapeBatches();
    bool LoadFonts();
    void DrawHoverText();

    DisplayEnvironment environment_;
    DisplaySeams defaultSeams_;
    DisplaySeams* seams_;
    HardwareReport report_;

    bool notInitialised_ = true;
    std::int32_t failureCode_ = 0;
    std::int32_t failureResult_ = 0;
    void* window_;
    std::int32_t width_;
    std::int32_t height_;
    bool windowed_;
    bool deviceReady_ = false;
    bool forcedWindowed_ = false;
    std::int32_t stepsInPeriod_ = 0;
    std::int32_t framesPerSecond_ = 0;
    std::int32_t framesInPeriod_ = 0;
    std::int32_t particlesPerSecond_ = 0;
    bool inScene_ = false;
    std::unique_ptr<platform::Direct3D9> direct3D_;
    std::unique_ptr<platform::Direct3DDevice9> device_;
    platform::D3DCAPS9 caps_;
    platform::D3DDEVTYPE deviceType_ = platform::D3DDEVTYPE_HAL;
    platform::D3DPRESENT_PARAMETERS windowedParams_;
    platform::D3DPRESENT_PARAMETERS fullScreenParams_;
    bool antiAliasRequested_ = false;
    bool antiAliasPending_ = false;
    bool antiAliasAvailable_ = false;
    bool hardwareTnL_ = false;
    bool cubeMaps_ = false;
    bool bumpEnvMaps_ = false;
    bool bumpEnvMapsLuminance_ = false;
    std::int32_t vertexProcessing_ = -1;
    std::int32_t pixelShaderMajor_ = 0;
    std::int32_t pixelShaderMinor_ = 0;
    std::int32_t vertexShaderMajor_ = 0;
    std::int32_t vertexShaderMinor_ = 0;
    std::int32_t maxBlendStages_ = 0;
    std::int32_t maxSimultaneousTextures_ = 0;
    std::uint32_t textureMemory_ = 0;
    float timeOfDay_ = 0.0f;
    Camera camera_;
    float zoomTarget_ = 1.0f;
    float zoomCurrent_ = 1.0f;
    float zoomStep_ = 1.0f;
    float fieldOfView_ = kBaseFieldOfView;
    static constexpr float kDefaultNearPlane = 0.3f;
    float nearPlane_ = kDefaultNearPlane;
    std::unique_ptr<AtmosphereInterface> atmosphere_;
    std::unique_ptr<MeshLibrary> meshes_;
    std::unique_ptr<AnimMeshLibrary> animatedMeshes_;
    std::unique_ptr<ParticleSystemInterface> particles_;
    bool effectManagerCreated_ = false;
    std::array<std::unique_ptr<TextureHolder>, kEnvironmentMapCount> environmentMaps_;
    std::int32_t landscapeMaterialCount_ = 0;
    std::int32_t boundingSphereMeshId_ = -1;
    std::int32_t teapotMeshId_ = -1;
    std::int32_t markerMeshId_ = kDefaultMarkerMeshId;
    bool showBoundingSpheres_ = false;
    bool teapotMode_ = false;
    core::Stopwatch markerClock_;
    // The view distance of a point for the level of detail; the screen size of a sphere.
    float MeshViewDistance(const platform::D3DXVECTOR3& position) const;
    bool MeshTooSmall(const platform::D3DXVECTOR3& centre, float radius) const;
    std::int32_t OverlayMeshId(bool teapotAllowed) const;
    // What the asset file being read has loaded (for its summary and the shape slots).
    struct AssetCounts {
        std::int32_t lines = 0;
        std::int32_t staticMeshes = 0;
        std::int32_t animatedMeshes = 0;
        std::int32_t landscapes = 0;
        std::int32_t preloads = 0;
        std::int32_t defaults = 0;
        std::int32_t environmentMaps = 0;
        std::int32_t warnings = 0;
        std::int32_t triangles = 0;
        std::int32_t worstMesh = 0;
        std::int32_t highestStaticId = 0;
    } assetCounts_;
    bool showFps_ = false;
    bool skyOff_ = false;
    bool debugDisplay_ = false;
    std::int32_t debugFont_ = 0;
    std::array<char, 256> textBuffer_{};
    std::vector<ResourceHandle> preloadedTextures_;
    std::unique_ptr<TwoDee> twoDee_;
    std::unique_ptr<ThreeDee> threeDee_;
    std::unique_ptr<TargetOverlay> overlay_;
    std::unique_ptr<FontSet> fonts_;
    Frustum viewFrustum_;
    platform::D3DXVECTOR3 viewVolumeMin_;
    platform::D3DXVECTOR3 viewVolumeMax_;
    platform::D3DXMATRIX projection_;
    platform::D3DXMATRIX viewProjection_;
    std::unique_ptr<RenderStateBlock> defaultStateBlock_;
    std::unique_ptr<RenderStateBlock> additiveStateBlock_;
    std::int32_t textureDetail_;
    std::int32_t effectsDetail_;
    std::string failureText_;
    std::vector<EndOfFrameCallback*> endOfFrameCallbacks_;
    std::unique_ptr<ScreenBatcher> screenBatcher_;
    std::unique_ptr<WorldBatcher> worldBatcher_;
    std::int32_t extraTriangles_ = 0;
    FrameCounters lastFrameCounters_;
    std::string lastRecreateTags_;
    ResourceHandle scannerTexture_;
    bool cursorVisible_ = false;
    // The pending hover text, drawn at the end of the frame.
    bool hoverPending_ = false;
    std::int32_t hoverX_ = 0;
    std::int32_t hoverY_ = 0;
    std::int32_t hoverWidth_ = 0;
    std::int32_t hoverHeight_ = 0;
    std::string hoverText_;
    std::int32_t hoverFont_ = 0;
    std::shared_ptr<platform::Direct3DSurface9> cursorSurface_;
    std::int32_t softwareCursorX_ = 0;
    std::int32_t softwareCursorY_ = 0;
    bool softwareCursor_ = false;
    ResourceHandle cursorTexture_;
    std::array<ResourceHandle, kLandscapeMaterialCount> landscapeMaterials_{};
    ResourceHandle simpleLandscapeMaterial_;
    std::int32_t landscapeUses_ = 0;
    // The surfaces of the landscape prepared last, and of the one being drawn.
    std::span<const LandscapeSurface> landscapeSurfaces_;
    std::span<const LandscapeSurface> drawingSurfaces_;
    std::shared_ptr<platform::Direct3DVertexBuffer9> sharedTriangleBuffer_;
    LandscapeBatchCache landscapeBatches_;
    // True while a visible walk hands its batches over to be kept.
    bool walkingLandscape_ = false;
    bool textureManagerCreated_ = false;
    bool componentManagerCreated_ = false;
    bool uiFactoryCreated_ = false;
};

// The one display object, published as soon as its device exists; null otherwise.
DisplaySystem* TheDisplay();

// Elapsed seconds of this stopwatch are the time value of effect materials;
// started once during the display start-up and never stopped.
core::Stopwatch& ApplicationStopwatch();

// The rectangle the fonts clip against; each frame starts with the whole viewport.
platform::RECT& ScreenClipRect();

// The technique name effect materials attempt for a shader mode (empty: automatic).
const char* TechniqueNameForMode(std::int32_t mode);

}  // namespace client
