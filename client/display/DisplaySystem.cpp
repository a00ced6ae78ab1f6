/*
 * Brings the display up and takes it down again. The constructor runs Start, which makes the
 * Direct3D object and device, then the managers, then the fonts, primitive queues and widget
 * toolkit; later steps use what earlier ones made. A failing step is recorded in the failure
 * fields and ends the start-up without throwing, leaving what exists to the destructor. Flags note
 * which shared managers this display created, so that a half-started display is torn down
 * correctly. Progress goes to a report that is closed at each way out.
 */
#include "client/display/DisplaySystem.h"

#include <cstdio>
#include <utility>

#include "client/display/DebugOutput.h"
#include "client/display/DisplayLogCodes.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureFileLoader.h"
#include "client/display/TextureManager.h"
#include "core/ClientMessageLog.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/base/PathResolver.h"

namespace client {

using namespace platform;

namespace {

// Doesn't own the display. Start sets it once the device exists, and the destructor clears it.
DisplaySystem* gDisplay = nullptr;

constexpr const char* kCursorImage = "assets\\textures\\cursor.png";
constexpr const char* kScannerImage = "assets\\textures\\scanner.png";
// The surface is larger than the 16-pixel image, which fills just its top left quarter.
constexpr std::int32_t kCursorSurfaceSide = 32;
constexpr std::int32_t kCursorImageSide = 16;

constexpr const char* kDirect3DFailedText =
    "Direct3DCreate9() - incorrect version? (DirectX 9.0c or higher required)";
constexpr const char* kDirect3DFailedCaption = "DirectX9.0c Initialisation Error";
constexpr const char* kDirect3DFailedMessage =
    "DirectX 9.0c could not be initialised.\n"
    "The most probable reason is that the DirectX installed on this computer is not new enough.\n"
    "Please install DirectX 9.0c or later through the system's update service.";
constexpr const char* kReferenceCaption = "Performance Warning";
constexpr const char* kReferenceQuestion =
    "You have asked to run this application using the Reference Rasteriser.\n"
    "This is probably in order to verify a display problem. This application\n"
    "will run *very* slowly using the software reference rasteriser. Are\n"
    "you sure you meant to do this?";

// Pairs a creation flag with the number stored in vertexProcessing_, which ReportDevice turns back
// into words.
struct VertexProcessingKind {
    std::uint32_t flag;
    std::int32_t value;
};
// The order is the order of preference: Start takes the first kind the device accepts, so hardware
// must stay ahead of mixed and software.
constexpr VertexProcessingKind kVertexProcessingKinds[] = {
    {D3DCREATE_HARDWARE_VERTEXPROCESSING, 2},
    {D3DCREATE_MIXED_VERTEXPROCESSING, 1},
    {D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0},
};

// The cast prints a negative result as its bit pattern: E_FAIL becomes "0x80004005". That is ten
// characters and a terminator, well within the buffer.
std::string Hex(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08x", static_cast<std::uint32_t>(value));
    return text;
}

}  // namespace

// Null until Start has made a device, and again after that display is destroyed. During the later
// start-up steps it already points to a display that isn't finished.
DisplaySystem* TheDisplay() {
    return gDisplay;
}

// Created on the first call and shared by the whole process. Start leaves it running if it already
// runs, so a second display doesn't set the time back.
core::Stopwatch& ApplicationStopwatch() {
    static core::Stopwatch stopwatch;
    return stopwatch;
}

// Returns the shared rectangle itself, so a write through the reference is seen by the other
// callers.
RECT& ScreenClipRect() {
    static RECT rect;
    return rect;
}

// Mode 0, automatic, has no technique and gives the empty string, as does any number outside 1 to
// 6. The result is never null.
const char* TechniqueNameForMode(std::int32_t mode) {
    switch (mode) {
        case 1:
            return "TAbsoluteBasicNoShader";
        case 2:
            return "TNoShader";
        case 3:
            return "TVertexShaderOnly";
        case 4:
            return "TVertexAndPixelShader";
        case 5:
            return "TVertexAndPixelShader2_0";
        case 6:
            return "TVertexAndPixelShader3_0";
        default:
            return "";
    }
}

// The environment is moved in first, because seams_ and report_ are initialised from the member
// and not from the argument. In C++ the order of declaration in the class decides this, so
// environment_ has to stay declared ahead of them. Start reports no result, so a caller has to
// look at the display's state afterwards.
DisplaySystem::DisplaySystem(void* window, bool windowed, std::int32_t width, std::int32_t height,
                             std::int32_t textureDetail, std::int32_t effectsDetail, bool versionChanged,
                             bool meshFlag, const std::string& skyFileName, DisplayEnvironment environment)
    : environment_(std::move(environment)),
      seams_(environment_.seams != nullptr ? environment_.seams : &defaultSeams_),
      report_(environment_.workingFolder),
      window_(window),
      width_(width),
      height_(height),
      windowed_(windowed),
      textureDetail_(textureDetail),
      effectsDetail_(effectsDetail) {
    // A null result is tolerated here and reported later, by StartDrawing as step 8.
    threeDee_ = seams_->MakeThreeDee();
    if (threeDee_) {
        threeDee_->Clear();
    }
    // Both batchers must exist before Start, since StartDrawing passes them to the 2D and 3D
    // queues.
    screenBatcher_ = std::make_unique<ScreenBatcher>();
    worldBatcher_ = std::make_unique<WorldBatcher>();
    // No font until the start-up loads them: texts are refused and logged.
    fonts_ = std::make_unique<FontSet>(FontSetup{});
    Start(skyFileName, versionChanged, meshFlag);
}

// With no settings store the default is returned as it is, so it should lie within the range.
std::int32_t DisplaySystem::ReadSetting(std::string_view name, std::int32_t minimum, std::int32_t maximum,
                                        std::int32_t defaultValue) const {
    const core::SettingsStore* settings = core::TheSettings();
    return settings != nullptr ? settings->ReadLong(name, minimum, maximum, defaultValue) : defaultValue;
}

// Records the step, closes the report and logs, but releases nothing. Callers must return straight
// after it.
void DisplaySystem::FailStep(std::int32_t code, const char* text) {
    failureCode_ = code;
    failureText_ = text;
    report_.Close();
    core::ClientMessageLog::Log(core::TheLog(), kLogStartupStepFailed, 0, "display start-up step %d: %s",
                                code, text);
}

// Runs the steps in a fixed order and returns at the first that fails. The cursor surface, the
// fonts and the scanner texture are exceptions: their failure is noted and the start-up goes on.
void DisplaySystem::Start(const std::string& skyFileName, bool versionChanged, bool meshFlag) {
    if (!CreateDirect3DObject()) {
        return;
    }
    // Must come before the device is created, because the answer sets the device type passed to
    // it.
    AskForReferenceRasteriser();
    antiAliasRequested_ = ReadSetting(core::setting::kRu4FullSceneAntiAlias, 0, 1, 0) == 1;

    // Stands as the result if CreateDevice() refuses and no attempt is made; the failure text is
    // then "0x80004005".
    HRESULT result = E_FAIL;
    if (CreateDevice()) {
        const D3DPRESENT_PARAMETERS& params = CurrentParams();
        for (const VertexProcessingKind& kind : kVertexProcessingKinds) {
            // Direct3D may write to the parameters it is given, so each attempt starts from a
            // fresh copy.
            D3DPRESENT_PARAMETERS copy = params;
            result =
                direct3D_->CreateDevice(D3DADAPTER_DEFAULT, deviceType_, window_, kind.flag, copy, device_);
            // Success needs both a good result and an actual device. Otherwise the pointer is
            // cleared so that the next kind starts clean.
            if (SUCCEEDED(result) && device_) {
                vertexProcessing_ = kind.value;
                break;
            }
            device_.reset();
        }
        if (!device_) {
            core::ClientMessageLog::Log(core::TheLog(), kLogDeviceCreation,
                                        static_cast<std::uint32_t>(result),
                                        "< No device vertex processing type available");
        }
    }
    if (!device_) {
        failureCode_ = 1;
        failureResult_ = result;
        failureText_ = Hex(result);
        core::ClientMessageLog::Log(core::TheLog(), kLogDeviceCreation, static_cast<std::uint32_t>(result),
                                    "E_FAIL means screenmode failure");
        return;
    }
    ReportDevice();

    // Published before the managers start, so code they call can already reach the display through
    // TheDisplay().
    gDisplay = this;
    failureCode_ = 1;
    // A known clock rate is used directly. Otherwise the rate is measured over calibrationWait,
    // and a failed measurement ends the start-up at step 11.
    if (environment_.cyclesPerSecond > 0) {
        core::CalibrateCpuClock(environment_.cyclesPerSecond);
    } else if (!core::CalibrateCpuClock(environment_.calibrationWait)) {
        return FailStep(11, "");
    }
    if (!ApplicationStopwatch().IsRunning()) {
        ApplicationStopwatch().Start();
    }
    // ReportDevice closed the report, so it is opened again for the managers' lines. It stays open
    // until FailStep or the end of this method closes it.
    report_.OpenForAppend();
    if (!StartManagers(skyFileName, versionChanged, meshFlag)) {
        return;
    }
    CreateCursorSurface();
    // Runs after the managers exist and before the fonts and the drawing queues are made.
    if (!RecreateAfterReset()) {
        return FailStep(6, "RecreateAfterReset() failed");
    }
    if (!StartDrawing()) {
        return;
    }
    LoadScannerTexture();
    report_.Write("-> Display system initialised OK\n");
    report_.Close();
    // Both flags change only here, after the last step, so a start-up that returned early never
    // looks ready.
    notInitialised_ = false;
    deviceReady_ = true;
}

// An unset factory and a factory that returns null end the same way: a dialog if there is one to
// show, the failure text, and false.
bool DisplaySystem::CreateDirect3DObject() {
    if (environment_.createDirect3D) {
        direct3D_ = environment_.createDirect3D(kSdkVersion);
    }
    if (direct3D_) {
        // Calls the graphics layer refuses end up in the client's numbered log.
        direct3D_->SetLogSink([](const GfxLogEntry& entry) {
            // The message is passed as an argument to "%s" so that a percent sign inside it isn't
            // taken as a format.
            core::ClientMessageLog::Log(core::TheLog(), entry.code, entry.context, "%s",
                                        entry.message.c_str());
        });
        return true;
    }
    if (environment_.dialogs != nullptr) {
        environment_.dialogs->MessageBox(nullptr, kDirect3DFailedMessage, kDirect3DFailedCaption,
                                         platform::MessageBoxButtons::Ok,
                                         platform::MessageBoxIcon::Information);
    }
    failureText_ = kDirect3DFailedText;
    return false;
}

// The reference device needs both the setting at 1 and a Yes to the question. Without a dialog
// service nobody can answer, so the type stays unchanged.
void DisplaySystem::AskForReferenceRasteriser() {
    if (ReadSetting(core::setting::kRu4UseReferenceRast, 0, 1, 0) != 1) {
        return;
    }
    if (environment_.dialogs != nullptr &&
        environment_.dialogs->MessageBox(nullptr, kReferenceQuestion, kReferenceCaption,
                                         platform::MessageBoxButtons::YesNo,
                                         platform::MessageBoxIcon::Warning) == platform::IDYES) {
        deviceType_ = D3DDEVTYPE_REF;
    }
}

void DisplaySystem::ReportDevice() {
    textureMemory_ = device_->GetAvailableTextureMem();
    // The report was closed by the device choice; these lines continue it.
    report_.OpenForAppend();
    // Shifting by 20 turns bytes into whole megabytes, rounding down: 268435456 becomes 256.
    report_.Write("Approximate texture memory available: " + std::to_string(textureMemory_ >> 20) + "MB\n");
    switch (vertexProcessing_) {
        case 0:
            report_.Write("Vertex Processing: SOFTWARE\n");
            break;
        case 1:
            report_.Write("Vertex Processing: MIXED\n");
            break;
        case 2:
            report_.Write("Vertex Processing: HARDWARE\n");
            break;
        default:
            report_.Write("Vertex Processing: !UNKNOWN!\n");
            break;
    }
    switch (deviceType_) {
        case D3DDEVTYPE_HAL:
            report_.Write("Device type: HAL\n");
            break;
        case D3DDEVTYPE_REF:
            report_.Write("Device type: REF-RAST\n");
            break;
        default:
            report_.Write("Device type: !UNKNOWN!\n");
            break;
    }
    report_.Close();
}

// Starts textures, effects, particles, sky and meshes, in that order. The first failure records
// its own step number and returns false, with the managers made so far left in place for the
// destructor.
bool DisplaySystem::StartManagers(const std::string& skyFileName, bool versionChanged, bool meshFlag) {
    TextureManagerSetup setup;
    setup.direct3D = direct3D_.get();
    setup.deviceType = deviceType_;
    setup.windowedFormat = windowedParams_.BackBufferFormat;
    setup.fullScreenFormat = fullScreenParams_.BackBufferFormat;
    setup.baseFolder = environment_.workingFolder;
    if (!TextureManager::Create(*device_, setup)) {
        FailStep(10, "");
        return false;
    }
    // Set as soon as creation succeeds, because the manager is reached through a global: the
    // destructor may destroy it only if this display made it.
    textureManagerCreated_ = true;
    TheTextureManager()->SetQuality(textureDetail_);
    if (versionChanged) {
        TheTextureManager()->SetIgnoreDdsCopies();
    }

    if (!EffectMaterialManager::Create(*device_, environment_.workingFolder)) {
        FailStep(17, "");
        return false;
    }
    effectManagerCreated_ = true;
    std::int32_t shaderMode = ReadSetting(core::setting::kRu4ShaderMode, 0, 100, 0);
    // The setting may be read as high as 100, but techniques end at 6. A value of 6 is kept, while
    // 7 or 42 falls back to 0, automatic.
    if (shaderMode >= 7) {
        shaderMode = 0;
    }
    TheEffectMaterialManager()->SetTechniqueOverride(shaderMode);
    report_.Write("Material attempted technique overload mode: " + std::to_string(shaderMode) +
                  " (0 == automatic)\n");

    // Stored in the member before LoadAll, so a manager whose loading fails is still torn down by
    // the destructor.
    particles_ = seams_->MakeParticleSystemManager();
    if (!particles_ || !particles_->LoadAll(*device_)) {
        FailStep(16, "");
        return false;
    }
    camera_.Reset();

    atmosphere_ = seams_->MakeAtmosphereManager();
    // Both sky failures share step 5; the text shows whether the manager was missing or its Create
    // failed.
    if (!atmosphere_) {
        FailStep(5, "AtmosphereManager failed to start");
        return false;
    }
    if (!atmosphere_->Create(skyFileName, *device_)) {
        FailStep(5, "AtmosphereManager failed to start - Create()");
        return false;
    }
    meshes_ = seams_->MakeMeshManager(*device_, meshFlag, bumpEnvMaps_, bumpEnvMapsLuminance_);
    if (!meshes_) {
        FailStep(13, "MeshManager failed to start");
        return false;
    }
    animatedMeshes_ = seams_->MakeAnimMeshManager(*device_);
    if (!animatedMeshes_) {
        FailStep(15, "AnimMeshManager failed to start");
        return false;
    }
    // Uses meshes_ without a check, so it must stay behind the null test above.
    ApplyMeshSettings();
    return true;
}

// Passes the user's mesh settings to the library and notes them in the report. The switches are
// sent only when set, so an unset one leaves the library at its own default.
void DisplaySystem::ApplyMeshSettings() {
    const std::int32_t level = ReadSetting(core::setting::kRu4MeshEffectLevel, 0, 4, 3);
    const bool noSpecular = ReadSetting(core::setting::kRu4DisableAutoSpecular, 0, 1, 0) == 1;
    const bool noBump = ReadSetting(core::setting::kRu4DisableAutoBump, 0, 1, 0) == 1;
    meshes_->SetBestEffectLevel(level);
    if (noSpecular) {
        meshes_->DisableAutoSpecular(true);
    }
    if (noBump) {
        meshes_->DisableAutoBump(true);
        meshes_->DisableAutoBumpAlt(true);
    }
    report_.Write("Best mesh effect detail: " + std::to_string(level) + "\n");
    report_.Write(std::string("Disable auto-specular: ") +
                  (noSpecular ? "Auto-specular DISABLED" : "Auto-specular on automatic") + "\n");
    report_.Write(std::string("Disable auto-bump: ") +
                  (noBump ? "Auto-bump DISABLED" : "Auto-bump on automatic") + "\n");
}

// Failure here is written to the debug output and never stops the start-up. A surface that can't
// be made is left null; one whose image fails to load is kept.
void DisplaySystem::CreateCursorSurface() {
    if (FAILED(device_->CreateOffscreenPlainSurface(kCursorSurfaceSide, kCursorSurfaceSide, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_SCRATCH, cursorSurface_)) ||
        !cursorSurface_) {
        cursorSurface_.reset();
        DebugOutput("Failed to CreateImageSurface()!");
        return;
    }
    // The same rectangle serves as source and target, so the image is copied at its own size,
    // without stretching.
    const RECT rect{0, 0, kCursorImageSide, kCursorImageSide};
    const std::string path = PathResolver::Resolve(kCursorImage, environment_.workingFolder);
    if (FAILED(TextureFileLoader::LoadSurfaceFromFile(*cursorSurface_, path, rect, rect))) {
        DebugOutput("Failed to load cursor into surface!");
    }
}

// Replaces the empty font set from the constructor with one built for the current screen size. The
// new set stays in place even when some fonts fail to load.
bool DisplaySystem::LoadFonts() {
    FontSetup setup;
    setup.baseFolder = environment_.workingFolder;
    setup.screenWidth = width_;
    setup.screenHeight = height_;
    setup.makeGlyphs = environment_.makeGlyphs;
    fonts_ = std::make_unique<FontSet>(std::move(setup));
    return fonts_->LoadFonts(*device_);
}

// Loads the fonts, then starts the 2D queue, the 3D queue, the state blocks and the widget
// toolkit. Missing fonts are reported and tolerated; a queue or toolkit failure ends the start-up.
bool DisplaySystem::StartDrawing() {
    const bool fontsLoaded = LoadFonts();
    if (!fontsLoaded) {
        DebugOutput("Failed to load all fonts OK!");
    }
    const bool unicodeLoaded = fonts_->UnicodeFontsLoaded();
    report_.Write(std::string("Fonts loaded OK:") + (fontsLoaded ? "YES" : "NO") + "\n");
    report_.Write(std::string("Unicode fonts loaded OK:") + (unicodeLoaded ? "YES" : "NO") + "\n");
    report_.Write("Loaded unicode fonts: " + fonts_->ListFonts() + "\n");

    twoDee_ = seams_->MakeTwoDee(*screenBatcher_);
    if (!twoDee_ || !twoDee_->Started()) {
        FailStep(7, "TwoDee failed to start");
        return false;
    }
    if (!threeDee_ || !threeDee_->Start(*device_, *worldBatcher_)) {
        FailStep(8, "ThreeDee failed to start");
        return false;
    }
    if (!CreateDefaultStateBlock()) {
        FailStep(9, "");
        return false;
    }
    UiToolkitSeam& toolkit = seams_->UiToolkit();
    if (!toolkit.CreateComponentManager(width_, height_)) {
        FailStep(12, "ComponentManager failed to start");
        return false;
    }
    // Set before the factory is tried, so a factory failure still lets the destructor remove the
    // component manager.
    componentManagerCreated_ = true;
    if (!toolkit.CreateOvlUIFactory()) {
        FailStep(12, "OvlUIFactory failed to start");
        return false;
    }
    uiFactoryCreated_ = true;
    return true;
}

// Needs the texture manager from StartManagers. The display works on without the image, so a
// failure is just logged.
void DisplaySystem::LoadScannerTexture() {
    if (!TheTextureManager()->LoadTexture(scannerTexture_, kScannerImage, false, false, false,
                                          TextureManager::kTypeTexture, 1)) {
        core::ClientMessageLog::Log(core::TheLog(), kLogStartupStepFailed, 0,
                                    "WARNING ONLY: scanner.png fail; continuing anyway...");
    }
}

// Describes two sets of render states: the base that the sky and particle drawing start from, and
// one for additive drawing. Nothing is sent to the device until a block is applied.
bool DisplaySystem::CreateDefaultStateBlock() {
    // Blending between mip levels is used where the device offers it; otherwise the nearest level
    // is taken.
    const std::uint32_t mipFilter =
        (caps_.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR) != 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;

    defaultStateBlock_ = std::make_unique<RenderStateBlock>();
    defaultStateBlock_->SetAmbient(0);
    defaultStateBlock_->SetSpecularEnable(0);
    defaultStateBlock_->SetDiffuseMaterialSource(D3DMCS_MATERIAL);
    defaultStateBlock_->SetSpecularMaterialSource(D3DMCS_MATERIAL);
    defaultStateBlock_->SetAmbientMaterialSource(D3DMCS_MATERIAL);
    defaultStateBlock_->SetEmissiveMaterialSource(D3DMCS_MATERIAL);
    defaultStateBlock_->Stage(0).magFilter = D3DTEXF_LINEAR;
    defaultStateBlock_->Stage(0).minFilter = D3DTEXF_LINEAR;
    defaultStateBlock_->Stage(0).mipFilter = mipFilter;
    // Disabling stage 1 ends the texture chain after stage 0, so a second texture left set by
    // other drawing has no effect.
    defaultStateBlock_->Stage(1).colorOp = D3DTOP_DISABLE;
    defaultStateBlock_->Stage(1).alphaOp = D3DTOP_DISABLE;

    additiveStateBlock_ = std::make_unique<RenderStateBlock>();
    additiveStateBlock_->SetAlphaBlendEnable(1);
    // One plus one adds the source to what is already on screen: 0.3 over 0.5 gives 0.8, and sums
    // above 1 saturate in an ordinary colour target.
    additiveStateBlock_->SetSrcBlend(D3DBLEND_ONE);
    additiveStateBlock_->SetDestBlend(D3DBLEND_ONE);
    additiveStateBlock_->SetLighting(0);
    additiveStateBlock_->SetSpecularEnable(0);
    additiveStateBlock_->SetShadeMode(D3DSHADE_FLAT);
    additiveStateBlock_->SetCullMode(D3DCULL_NONE);
    // Additive shapes leave the depth buffer alone, so they don't hide what is drawn behind them
    // later.
    additiveStateBlock_->SetZWriteEnable(0);
    additiveStateBlock_->Stage(0).magFilter = D3DTEXF_LINEAR;
    additiveStateBlock_->Stage(0).minFilter = D3DTEXF_LINEAR;
    additiveStateBlock_->Stage(0).mipFilter = mipFilter;
    return true;
}

// Works for a display that stopped at any step, which is why the members and flags are tested
// first. Users go before what they use: materials before the effect manager, texture handles
// before the texture manager, and the device near the end.
DisplaySystem::~DisplaySystem() {
    ReleaseDeviceResources();
    if (effectManagerCreated_) {
        EffectMaterialManager* effects = TheEffectMaterialManager();
        // These handles belong to the effect manager, so they are given back while it still
        // exists.
        if (!simpleLandscapeMaterial_.IsNone()) {
            effects->Release(simpleLandscapeMaterial_);
        }
        for (const ResourceHandle& material : landscapeMaterials_) {
            if (!material.IsNone()) {
                effects->Release(material);
            }
        }
    }
    for (auto& holder : environmentMaps_) {
        holder.reset();
    }
    if (fonts_) {
        fonts_->Release();
        fonts_.reset();
    }
    if (meshes_) {
        meshes_->Teardown();
        meshes_.reset();
    }
    if (particles_) {
        particles_->Teardown();
        particles_.reset();
    }
    if (animatedMeshes_) {
        animatedMeshes_->Destroy();
        animatedMeshes_.reset();
    }
    if (atmosphere_) {
        atmosphere_->Release();
        atmosphere_.reset();
    }
    if (effectManagerCreated_) {
        // Logged after the meshes, particles and sky are gone, so the list shows what is still
        // held at that point.
        TheEffectMaterialManager()->LogContents();
        EffectMaterialManager::Destroy();
        effectManagerCreated_ = false;
    }
    defaultStateBlock_.reset();
    additiveStateBlock_.reset();
    if (uiFactoryCreated_) {
        seams_->UiToolkit().DestroyOvlUIFactory();
    }
    if (componentManagerCreated_) {
        seams_->UiToolkit().DestroyComponentManager();
    }
    // The display's own textures are returned first; the manager itself is destroyed further down,
    // once the 2D queue and the cursor surface are gone.
    if (textureManagerCreated_) {
        TextureManager* textures = TheTextureManager();
        textures->ReleaseIfLoaded(scannerTexture_);
        textures->ReleaseIfLoaded(cursorTexture_);
        for (const ResourceHandle& handle : preloadedTextures_) {
            textures->ReleaseIfLoaded(handle);
        }
        preloadedTextures_.clear();
    }
    // The 2D queue was made with a reference to the screen batcher, so it goes before the batcher
    // does.
    twoDee_.reset();
    cursorSurface_.reset();
    if (textureManagerCreated_) {
        TheTextureManager()->LogContents();
        TextureManager::Destroy();
    }
    endOfFrameCallbacks_.clear();
    screenBatcher_.reset();
    worldBatcher_.reset();
    sharedTriangleBuffer_.reset();
    // The device is dropped before the Direct3D object that created it.
    device_.reset();
    direct3D_.reset();
    threeDee_.reset();
    // Cleared only if it still points here, so destroying an older display doesn't unregister a
    // newer one.
    if (gDisplay == this) {
        gDisplay = nullptr;
    }
}

}  // namespace client
