/*
 * Examines the default Direct3D 9 adapter, writes what it finds to a hardware report and works out
 * the presentation parameters for windowed and full-screen use. CreateDevice drives the other
 * methods in a fixed order and opens and closes the report they write to. The desktop mode is read
 * first, because its format is the basis for the texture, depth and windowed anti-aliasing checks.
 * The full-screen search follows and may switch the client to windowed mode, which the depth and
 * anti-aliasing steps then take into account. Results are kept in members, ending with the two
 * parameter sets.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "client/display/DisplaySystem.h"
#include "core/SystemInfo.h"
#include "core/TextConvert.h"
#include "platform/gfx/D3DResultName.h"

namespace client {

using namespace platform;

namespace {

// Full-screen formats the client draws in; a mode in any other format is reported but not taken.
constexpr D3DFORMAT kPreferredFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,
                                           D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5,
                                           D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_UNKNOWN};
// Adapter formats searched for a full-screen mode, in this order.
constexpr D3DFORMAT kAdapterFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                         D3DFMT_X4R4G4B4};

// Pairs a depth format with the number printed for it in the report. The text is a literal, so
// nothing has to be freed.
struct DepthChoice {
    D3DFORMAT format;
    const char* bits;
};
// Deepest first. The searches stop at the first usable entry, so the order of this table is the
// order of preference.
constexpr DepthChoice kDepthFormats[] = {{D3DFMT_D32, "32"}, {D3DFMT_D24X8, "24"}, {D3DFMT_D16, "16"}};

// Applied while narrowing and again when the report is written, because a version string supplied
// through environment_.systemInfo does not pass through NarrowForReport.
constexpr std::size_t kMaxWindowsVersionLength = 255;

const char* YesNo(bool value) {
    return value ? "Yes" : "No";
}

// D3DFMT_UNKNOWN is in the table but is skipped here, so it can't pass as a preferred format.
// PickFullScreenFormat relies on that value to mean that nothing was found.
bool IsPreferred(D3DFORMAT format) {
    for (D3DFORMAT preferred : kPreferredFormats) {
        if (preferred != D3DFMT_UNKNOWN && preferred == format) {
            return true;
        }
    }
    return false;
}

// A text field of a driver record, read no further than its size.
std::string Bounded(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// Converts one UTF-16 unit at a time and puts a question mark where a unit has no ANSI form. A
// character made of two units is therefore handled as two separate conversions.
std::string NarrowForReport(const std::u16string& wide) {
    std::string narrow;
    for (char16_t character : wide) {
        if (narrow.size() >= kMaxWindowsVersionLength) {
            break;
        }
        char byte = '?';
        if (!core::WideCharToAnsi(character, byte)) {
            // Set again so that the result doesn't depend on what a failed conversion leaves in
            // byte.
            byte = '?';
        }
        narrow.push_back(byte);
    }
    return narrow;
}

HardwareSystemInfo ReadSystemInfo(std::uint64_t cyclesPerSecond) {
    HardwareSystemInfo info;
    std::u16string windows;
    core::GetWindowsVersionName(0, 0, windows);
    info.windowsVersion = NarrowForReport(windows);
    core::GetDirectXVersionParts(info.directXMajor, info.directXMinor, info.directXLetter);
    // A rate of zero means that the caller has no measured figure, and the speed is then asked of
    // the system instead.
    info.cpuMHz = cyclesPerSecond > 0 ? core::CpuMHzFromCycleRate(cyclesPerSecond) : core::GetCpuSpeedMHz();
    core::CheckPhysicalMemory(info.availableMemoryMB, info.totalMemoryMB, 0, 0);
    return info;
}

// Supplies the tail and the line break for both mode lines below. A 1024x768 mode at 60 Hz gives
// "Found 1024x768 screen mode - Format: D3DFMT_X8R8G8B8 Refresh Rate: 60Hz".
std::string FormatAndRate(const D3DDISPLAYMODE& mode) {
    return std::string(" - Format: ") + DisplaySystem::FormatName(mode.Format) +
           " Refresh Rate: " + std::to_string(mode.RefreshRate) + "Hz\n";
}

std::string WindowedModeLine(const D3DDISPLAYMODE& desktop) {
    return "Windowed screen mode is " + std::to_string(desktop.Width) + "x" + std::to_string(desktop.Height) +
           FormatAndRate(desktop);
}

std::string FoundModeLine(const D3DDISPLAYMODE& mode) {
    return "Found " + std::to_string(mode.Width) + "x" + std::to_string(mode.Height) + " screen mode" +
           FormatAndRate(mode);
}

}  // namespace

// Returns literals and never null, so callers can append the result to a string directly and need
// not free it. Formats without a case, the depth formats among them, get the default text.
const char* DisplaySystem::FormatName(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_UNKNOWN:
            return "D3DFMT_UNKNOWN";
        case D3DFMT_R8G8B8:
            return "D3DFMT_R8G8B8";
        case D3DFMT_A8R8G8B8:
            return "D3DFMT_A8R8G8B8";
        case D3DFMT_X8R8G8B8:
            return "D3DFMT_X8R8G8B8";
        case D3DFMT_R5G6B5:
            return "D3DFMT_R5G6B5";
        case D3DFMT_X1R5G5B5:
            return "D3DFMT_X1R5G5B5";
        case D3DFMT_A1R5G5B5:
            return "D3DFMT_A1R5G5B5";
        case D3DFMT_A4R4G4B4:
            return "D3DFMT_A4R4G4B4";
        case D3DFMT_R3G3B2:
            return "D3DFMT_R3G3B2";
        case D3DFMT_A8:
            return "D3DFMT_A8";
        case D3DFMT_A8R3G3B2:
            return "D3DFMT_A8R3G3B2";
        case D3DFMT_X4R4G4B4:
            return "D3DFMT_X4R4G4B4";
        case D3DFMT_A2B10G10R10:
            return "D3DFMT_A2B10G10R10";
        case D3DFMT_G16R16:
            return "D3DFMT_G16R16";
        case D3DFMT_V8U8:
            return "D3DFMT_V8U8";
        case D3DFMT_L6V5U5:
            return "D3DFMT_L6V5U5";
        case D3DFMT_X8L8V8U8:
            return "D3DFMT_X8L8V8U8";
        default:
            return "Some weird format";
    }
}

// Two conditions must hold: the format exists as a depth surface under this adapter format, and it
// can be paired with a render target. The adapter format is passed twice to the second check
// because it also serves as the render target format.
bool DisplaySystem::DepthFormatUsable(D3DFORMAT adapterFormat, D3DFORMAT depthFormat) {
    return SUCCEEDED(direct3D_->CheckDeviceFormat(D3DADAPTER_DEFAULT, deviceType_, adapterFormat,
                                                  D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depthFormat)) &&
           SUCCEEDED(direct3D_->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, deviceType_, adapterFormat,
                                                       adapterFormat, depthFormat));
}

void DisplaySystem::WriteSystemInfo(const D3DDISPLAYMODE&) {
    // A systemInfo callback in the environment takes the place of the real queries; the cycle rate
    // is used only when there is none.
    const HardwareSystemInfo info =
        environment_.systemInfo ? environment_.systemInfo() : ReadSystemInfo(environment_.cyclesPerSecond);
    report_.Write("System Info\n");
    report_.Write("-----------\n");
    report_.Write("Windows version: " + info.windowsVersion.substr(0, kMaxWindowsVersionLength) + "\n");
    report_.Write("Mirel version: " + environment_.clientVersion + " (" + environment_.buildDate + ")\n");
    report_.Write("DirectX version: " + std::to_string(info.directXMajor) + "." +
                  std::to_string(info.directXMinor) + "." + std::to_string(info.directXLetter) + "\n");
    report_.Write("CPU clock speed: " + std::to_string(info.cpuMHz) + "MHz\n");
    report_.Write("Total physical memory: " + std::to_string(info.totalMemoryMB) + "MB (" +
                  std::to_string(info.availableMemoryMB) + "MB available)\n");
}

bool DisplaySystem::WriteAdapterInfo() {
    D3DADAPTER_IDENTIFIER9 identifier;
    // Fails before the section heading is written, so the report doesn't end up with an empty
    // graphics card section.
    if (FAILED(direct3D_->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, identifier))) {
        return false;
    }
    const std::uint64_t version = identifier.DriverVersion;
    report_.Write("\n");
    report_.Write("Graphics Card\n");
    report_.Write("-------------\n");
    report_.Write("Driver: " + Bounded(identifier.Driver, sizeof(identifier.Driver)) + "\n");
    // The driver version packs four 16-bit numbers into 64 bits, highest first. 0x0006000E000A1234
    // is printed as 6.14.10.4660.
    report_.Write("Driver version: " + std::to_string((version >> 48) & 0xFFFF) + "." +
                  std::to_string((version >> 32) & 0xFFFF) + "." + std::to_string((version >> 16) & 0xFFFF) +
                  "." + std::to_string(version & 0xFFFF) + "\n");
    report_.Write("Description: " + Bounded(identifier.Description, sizeof(identifier.Description)) + "\n");
    return true;
}

// Fills caps_, derives the feature members from it and reports them. When the capability query
// fails, it returns before any derived member is changed.
bool DisplaySystem::ReadCapabilities(const D3DDISPLAYMODE& desktop) {
    if (FAILED(direct3D_->GetDeviceCaps(D3DADAPTER_DEFAULT, deviceType_, caps_))) {
        return false;
    }
    // Asks whether a format can be used for ordinary textures while the adapter runs in the
    // desktop format; the usage argument of 0 asks for no special use.
    const auto textureSupported = [&](D3DFORMAT format) {
        return SUCCEEDED(direct3D_->CheckDeviceFormat(D3DADAPTER_DEFAULT, deviceType_, desktop.Format, 0,
                                                      D3DRTYPE_TEXTURE, format));
    };
    hardwareTnL_ = (caps_.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    cubeMaps_ = (caps_.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) != 0;
    // Bump mapping disturbs the texture coordinates of the following stage, so one blend stage is
    // not enough. The operation flag alone doesn't suffice either: the texture format holding the
    // offsets must be available too. The device is asked last, only if the capability bits already
    // allow it.
    bumpEnvMaps_ = caps_.MaxTextureBlendStages > 1 && (caps_.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) != 0 &&
                   textureSupported(D3DFMT_V8U8);
    bumpEnvMapsLuminance_ = caps_.MaxTextureBlendStages > 2 &&
                            (caps_.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAPLUMINANCE) != 0 &&
                            textureSupported(D3DFMT_L6V5U5);
    // The version words carry a marker in their upper half, so the macros pick out the two low
    // bytes: 0xFFFF0200 becomes major 2, minor 0.
    pixelShaderMajor_ = static_cast<std::int32_t>(D3DSHADER_VERSION_MAJOR(caps_.PixelShaderVersion));
    pixelShaderMinor_ = static_cast<std::int32_t>(D3DSHADER_VERSION_MINOR(caps_.PixelShaderVersion));
    vertexShaderMajor_ = static_cast<std::int32_t>(D3DSHADER_VERSION_MAJOR(caps_.VertexShaderVersion));
    vertexShaderMinor_ = static_cast<std::int32_t>(D3DSHADER_VERSION_MINOR(caps_.VertexShaderVersion));
    maxBlendStages_ = static_cast<std::int32_t>(caps_.MaxTextureBlendStages);
    maxSimultaneousTextures_ = static_cast<std::int32_t>(caps_.MaxSimultaneousTextures);

    const auto line = [&](const std::string& text) { report_.Write(text + "\n"); };
    line(std::string("Hardware T&L support: ") + YesNo(hardwareTnL_));
    line("Texture blend stages: " + std::to_string(maxBlendStages_));
    line("Texture simultaneous textures: " + std::to_string(maxSimultaneousTextures_));
    line("Maximum primatives: " + std::to_string(caps_.MaxPrimitiveCount));
    line("Maximum texture size: " + std::to_string(caps_.MaxTextureWidth) + " x " +
         std::to_string(caps_.MaxTextureHeight));
    line("Pixel shader version: " + std::to_string(pixelShaderMajor_) + "." +
         std::to_string(pixelShaderMinor_));
    line("Vertex shader version: " + std::to_string(vertexShaderMajor_) + "." +
         std::to_string(vertexShaderMinor_));
    line(std::string("Cubic environment maps: ") + YesNo(cubeMaps_));
    line(std::string("Bump environment maps: ") + YesNo(bumpEnvMaps_));
    line(std::string("Bump environment maps with luminance: ") + YesNo(bumpEnvMapsLuminance_));
    line(std::string("Fog table available: ") + YesNo((caps_.RasterCaps & D3DPRASTERCAPS_FOGTABLE) != 0));
    line(std::string("Vertex fog available: ") + YesNo((caps_.RasterCaps & D3DPRASTERCAPS_FOGVERTEX) != 0));
    line(std::string("Range fog available: ") + YesNo((caps_.RasterCaps & D3DPRASTERCAPS_FOGRANGE) != 0));
    line(std::string("W fog available: ") + YesNo((caps_.RasterCaps & D3DPRASTERCAPS_WFOG) != 0));
    line(std::string("Z fog available: ") + YesNo((caps_.RasterCaps & D3DPRASTERCAPS_ZFOG) != 0));
    // A maximum point size of 1.0 means that the device can't scale points at all, hence the
    // strict comparison.
    line(std::string("Point sprite scaling: ") + YesNo(caps_.MaxPointSize > 1.0f));
    return true;
}

// Looks for a mode with exactly the requested width and height, one adapter format after another.
// If the size is offered in both X8R8G8B8 and R5G6B5, the first is returned because it comes
// earlier in the table. D3DFMT_UNKNOWN means that no format had a fitting mode.
D3DFORMAT DisplaySystem::PickFullScreenFormat() {
    for (D3DFORMAT adapterFormat : kAdapterFormats) {
        // The count is zero for a format the adapter doesn't offer, and the inner loop then does
        // nothing.
        const std::uint32_t count = direct3D_->GetAdapterModeCount(D3DADAPTER_DEFAULT, adapterFormat);
        for (std::uint32_t index = 0; index < count; ++index) {
            D3DDISPLAYMODE mode;
            if (FAILED(direct3D_->EnumAdapterModes(D3DADAPTER_DEFAULT, adapterFormat, index, mode))) {
                // One unreadable mode doesn't end the search; the next index is tried.
                continue;
            }
            // Refresh rates are not compared, so the first mode of the right size decides for its
            // adapter format.
            if (mode.Width != static_cast<std::uint32_t>(width_) ||
                mode.Height != static_cast<std::uint32_t>(height_)) {
                continue;
            }
            report_.Write(FoundModeLine(mode));
            if (IsPreferred(mode.Format)) {
                return mode.Format;
            }
            // Leaves only the inner loop. Further modes in this list would differ in size or rate,
            // not in format, so the search moves on to the next adapter format.
            break;
        }
    }
    return D3DFMT_UNKNOWN;
}

// Both outputs are filled in as far as possible, but only the mode in use can make the call fail.
// If D32 is unusable and D24X8 passes, the result is D24X8 and the report says 24 bit.
bool DisplaySystem::ChooseDepthFormats(D3DFORMAT desktopFormat, D3DFORMAT& windowedDepth,
                                       D3DFORMAT& fullScreenDepth) {
    windowedDepth = D3DFMT_UNKNOWN;
    fullScreenDepth = D3DFMT_UNKNOWN;
    for (const DepthChoice& choice : kDepthFormats) {
        if (DepthFormatUsable(desktopFormat, choice.format)) {
            windowedDepth = choice.format;
            report_.Write(std::string("Going with ") + choice.bits + " bit z buffer in windowed mode.\n");
            break;
        }
    }
    // Relies on windowed_ being final, so the full-screen search and its fallback must have run
    // before.
    if (windowedDepth == D3DFMT_UNKNOWN && windowed_) {
        return false;
    }
    for (const DepthChoice& choice : kDepthFormats) {
        if (DepthFormatUsable(desktopFormat, choice.format)) {
            fullScreenDepth = choice.format;
            report_.Write(std::string("Going with ") + choice.bits + " bit z buffer in full screen mode.\n");
            break;
        }
    }
    // A missing full-screen depth format is tolerated while the client runs windowed; the output
    // then stays D3DFMT_UNKNOWN.
    return !(fullScreenDepth == D3DFMT_UNKNOWN && !windowed_);
}

void DisplaySystem::ChooseAntiAliasing(D3DFORMAT desktopFormat, D3DFORMAT fullScreenFormat,
                                       D3DMULTISAMPLE_TYPE& windowedType,
                                       D3DMULTISAMPLE_TYPE& fullScreenType) {
    // Set before anything else, so that a disabled request, a skipped check or a failed one all
    // leave the type at no multisampling.
    windowedType = D3DMULTISAMPLE_NONE;
    fullScreenType = D3DMULTISAMPLE_NONE;
    if (!antiAliasRequested_) {
        report_.Write("Full scene anti-aliasing: Disabled\n");
        return;
    }
    // Tests two-sample anti-aliasing for one format and one mode. The two member flags are shared:
    // success in either mode sets them and a failure doesn't clear them, so the type outputs are
    // what tells the modes apart.
    const auto check = [&](D3DFORMAT format, bool windowed, const char* lead, D3DMULTISAMPLE_TYPE& type) {
        std::uint32_t qualityLevels = 0;
        const HRESULT result = direct3D_->CheckDeviceMultiSampleType(
            D3DADAPTER_DEFAULT, deviceType_, format, windowed, D3DMULTISAMPLE_2_SAMPLES, &qualityLevels);
        if (SUCCEEDED(result)) {
            antiAliasAvailable_ = true;
            antiAliasPending_ = true;
            type = D3DMULTISAMPLE_2_SAMPLES;
            report_.Write(std::string(lead) + " full-scene anti-aliasing: Enabled OK (" +
                          std::to_string(qualityLevels) + " quality levels)\n");
        } else {
            report_.Write(std::string(lead) + " full-scene anti-aliasing: Failed with " +
                          D3DResultName(result) + "\n");
        }
    };
    check(desktopFormat, true, "Windowed", windowedType);
    // After a forced fallback the picked format is D3DFMT_UNKNOWN, which leaves no full-screen
    // format to check.
    if (!forcedWindowed_) {
        check(fullScreenFormat, false, "Full-screen", fullScreenType);
    }
}

// Prepares both parameter sets and returns true once they are complete; no device is made in this
// method. If the desktop mode can't be read, it returns before the report is created. Each later
// failure closes the report first.
bool DisplaySystem::CreateDevice() {
    D3DDISPLAYMODE desktop;
    if (FAILED(direct3D_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, desktop))) {
        return false;
    }
    report_.Create();
    WriteSystemInfo(desktop);
    // What was written so far stays in the report when a later step fails.
    if (!WriteAdapterInfo() || !ReadCapabilities(desktop)) {
        report_.Close();
        return false;
    }
    report_.Write(WindowedModeLine(desktop));

    const D3DFORMAT picked = PickFullScreenFormat();
    if (picked == D3DFMT_UNKNOWN) {
        report_.Write("WARNING - could not find a full screen mode. Try windowed mode.\n");
        // Only a client that asked for full screen is switched over; one already windowed just
        // gets the warning. Both flags must be set before the depth and anti-aliasing steps, which
        // read them.
        if (!windowed_) {
            windowed_ = true;
            forcedWindowed_ = true;
            report_.Write("> Falling back into windowed mode...\n");
        }
    }
    report_.Write("Picked " + std::to_string(width_) + "x" + std::to_string(height_) + " mode with format " +
                  FormatName(picked) + " as preferred full screen format.\n");

    D3DFORMAT windowedDepth = D3DFMT_UNKNOWN;
    D3DFORMAT fullScreenDepth = D3DFMT_UNKNOWN;
    if (!ChooseDepthFormats(desktop.Format, windowedDepth, fullScreenDepth)) {
        report_.Close();
        return false;
    }
    D3DMULTISAMPLE_TYPE windowedSamples = D3DMULTISAMPLE_NONE;
    D3DMULTISAMPLE_TYPE fullScreenSamples = D3DMULTISAMPLE_NONE;
    ChooseAntiAliasing(desktop.Format, picked, windowedSamples, fullScreenSamples);

    // Starts from a zeroed structure, so no value from an earlier call survives.
    windowedParams_ = D3DPRESENT_PARAMETERS{};
    windowedParams_.BackBufferWidth = static_cast<std::uint32_t>(width_);
    windowedParams_.BackBufferHeight = static_cast<std::uint32_t>(height_);
    // A windowed back buffer takes the desktop format, the one the depth and multisample checks
    // were made against.
    windowedParams_.BackBufferFormat = desktop.Format;
    // Direct3D treats a count of zero as one back buffer.
    windowedParams_.BackBufferCount = 0;
    windowedParams_.MultiSampleType = windowedSamples;
    // Valid levels run from zero to the reported number minus one, so zero fits whatever number
    // the check returned.
    windowedParams_.MultiSampleQuality = 0;
    // Multisampling works only with this swap effect, so it can't be changed while two-sample
    // types may be chosen above.
    windowedParams_.SwapEffect = D3DSWAPEFFECT_DISCARD;
    windowedParams_.hDeviceWindow = window_;
    windowedParams_.Windowed = true;
    windowedParams_.EnableAutoDepthStencil = true;
    windowedParams_.AutoDepthStencilFormat = windowedDepth;
    windowedParams_.Flags = 0;
    // Must be zero in windowed mode. The full-screen copy keeps it, which there means the default
    // rate.
    windowedParams_.FullScreen_RefreshRateInHz = 0;
    windowedParams_.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    // Copied once all shared fields are filled in; only the fields that differ are replaced
    // afterwards. A new shared setting belongs above this line, or full-screen mode won't get it.
    fullScreenParams_ = windowedParams_;
    fullScreenParams_.BackBufferFormat = picked;
    fullScreenParams_.MultiSampleType = fullScreenSamples;
    fullScreenParams_.Windowed = false;
    fullScreenParams_.AutoDepthStencilFormat = fullScreenDepth;

    report_.Close();
    return true;
}

}  // namespace client
