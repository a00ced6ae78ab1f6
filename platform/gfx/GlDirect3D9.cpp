/*
 * Answers a program's questions about the display adapter and creates its devices on top of SDL
 * and OpenGL. Creation starts the video layer, opens a short-lived probing context and turns its
 * features, together with SDL's display modes, into one adapter description. Later queries read
 * that stored description or hand it to the shared Adapter... rules, so they need no GL context.
 * CreateDevice works on a copy of it adjusted to the target window, checks the present parameters,
 * then builds context, core and device in that order. Only adapter 0 exists, and the methods that
 * take an adapter number test it first or right after clearing their output.
 */
#include "platform/gfx/GlDirect3D9.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/GlFormats.h"
#include "platform/gfx/RecordingAdapterRules.h"

namespace platform {

namespace {

// A window the backend makes for a windowed device asked for with no size.
constexpr std::uint32_t kDefaultWindowWidth = 800;
constexpr std::uint32_t kDefaultWindowHeight = 600;

// N is deduced from the array, so the copy cannot run past the field. A 32-byte field takes at
// most 31 characters and longer text is cut, which leaves room for the terminator written last.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Only the depth decides, not the order of the channels. 24 and 32 share a case because SDL counts
// just the used bits: a 4-byte pixel without alpha reports 24. Other depths give D3DFMT_UNKNOWN,
// which DescribeAdapter takes as a mode to leave out.
D3DFORMAT DisplayFormat(Uint32 sdlFormat) {
    switch (SDL_BITSPERPIXEL(sdlFormat)) {
        case 24:
        case 32:
            return D3DFMT_X8R8G8B8;
        case 16:
            return D3DFMT_R5G6B5;
        case 15:
            return D3DFMT_X1R5G5B5;
        default:
            return D3DFMT_UNKNOWN;
    }
}

// SDL's sizes and rates are signed. Clamping at 0 before the cast stops a negative one from
// turning into a huge unsigned number, as -1 would become 4294967295.
D3DDISPLAYMODE ModeOf(const SDL_DisplayMode& mode) {
    return D3DDISPLAYMODE{
        static_cast<std::uint32_t>(std::max(mode.w, 0)), static_cast<std::uint32_t>(std::max(mode.h, 0)),
        static_cast<std::uint32_t>(std::max(mode.refresh_rate, 0)), DisplayFormat(mode.format)};
}

// Sizes a program may ask to run full screen at. Full screen here is the
// desktop-sized kind that never changes the display's mode: the back buffer is
// scaled onto the desktop, so every one of them that the desktop holds is a
// mode of the desktop's own format and refresh rate.
constexpr std::pair<std::uint32_t, std::uint32_t> kFullScreenSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

void AddDesktopSizedModes(const D3DDISPLAYMODE& desktop, std::vector<D3DDISPLAYMODE>& modes) {
    // Added apart from the table, so the desktop's own size is listed even when it is an unusual
    // one. If the table holds it too, the caller removes the duplicate.
    modes.push_back(desktop);
    for (const auto& [width, height] : kFullScreenSizes) {
        // Both sides must fit. A 1920x1080 desktop gets 1600x900, but neither 1600x1200 nor
        // 1920x1200, as their heights exceed 1080.
        if (width <= desktop.Width && height <= desktop.Height) {
            modes.push_back(D3DDISPLAYMODE{width, height, desktop.RefreshRate, desktop.Format});
        }
    }
}

// Up to four numbers of the driver's own version ("... Mesa 22.3.6" gives
// 22.3.6.0), the first in the highest 16 bits.
std::uint64_t DriverVersion(const std::string& version) {
    std::istringstream words(version);
    std::string word;
    std::string last;
    while (words >> word) {
        // The last word that starts with a digit and has a dot wins, because GL puts its own
        // version first and the driver's later. In "4.6 (Core Profile) Mesa 22.3.6" the word "4.6"
        // is replaced by "22.3.6". With no such word the result is 0.
        if (!word.empty() && word[0] >= '0' && word[0] <= '9' && word.find('.') != std::string::npos) {
            last = word;
        }
    }
    std::uint64_t packed = 0;
    int parts = 0;
    std::size_t at = 0;
    while (parts < 4 && at < last.size()) {
        std::uint64_t number = 0;
        while (at < last.size() && last[at] >= '0' && last[at] <= '9') {
            // Held to 16 bits after each digit, so a long number can neither overflow nor spill
            // into the part above it: 70000 becomes 65535.
            number =
                std::min<std::uint64_t>(number * 10 + static_cast<std::uint64_t>(last[at] - '0'), 0xFFFF);
            ++at;
        }
        // The shifts are 48, 32, 16 and 0. For "22.3.6" the parts 22, 3 and 6 give
        // 0x0016000300060000, and the lowest 16 bits stay 0 because there is no fourth part.
        packed |= number << (48 - 16 * parts);
        ++parts;
        // Anything but a dot ends the version, so "22.3.6-rc1" reads the same as "22.3.6".
        if (at >= last.size() || last[at] != '.') {
            break;
        }
        ++at;
    }
    return packed;
}

// Fills the description that the queries and CreateDevice work from. It needs the video layer
// running for the SDL display calls, but no current GL context, since the driver's answers arrive
// in features.
RecordingAdapter DescribeAdapter(const GlFeatures& features, const GlBackendConfig& config) {
    RecordingAdapter adapter;
    adapter.driver = "OpenGL";
    adapter.description = features.renderer;
    // SDL gives null when it cannot name the display, and a std::string must not be built from
    // null, hence the fallback name.
    const char* display = SDL_GetDisplayName(0);
    adapter.deviceName = display != nullptr ? display : "DISPLAY1";
    adapter.driverVersion = DriverVersion(features.version);
    adapter.vendorId = 0;
    adapter.deviceId = 0;
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        adapter.desktop = ModeOf(desktop);
    }
    // Drops whatever list a new RecordingAdapter starts with, so that only modes found here are
    // offered.
    adapter.modes.clear();
    // SDL returns a negative count on failure. The loop then does not run, and the list rests on
    // the desktop sizes added below.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && DisplayFormat(mode.format) != D3DFMT_UNKNOWN) {
            adapter.modes.push_back(ModeOf(mode));
        }
    }
    // The added modes take the desktop's format, so with an unknown one they would be entries that
    // no format query is meant to find.
    if (adapter.desktop.Format != D3DFMT_UNKNOWN) {
        AddDesktopSizedModes(adapter.desktop, adapter.modes);
    }
    // Smallest first, as Direct3D lists them.
    const auto key = [](const D3DDISPLAYMODE& m) {
        // Sorting and removing duplicates share this key, so modes count as equal only if all four
        // values match. The format comes first, which groups the modes of one format together, and
        // the refresh rate decides last.
        return std::tuple(m.Format, m.Width, m.Height, m.RefreshRate);
    };
    std::sort(adapter.modes.begin(), adapter.modes.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    // std::unique drops only neighbours that are equal, so it relies on the sort above. Duplicates
    // are normal here, as the desktop's mode can come from SDL, from AddDesktopSizedModes itself
    // and from the size table.
    adapter.modes.erase(std::unique(adapter.modes.begin(), adapter.modes.end(),
                                    [&](const auto& a, const auto& b) { return key(a) == key(b); }),
                        adapter.modes.end());
    // These stand for the case of no window. CreateDevice overwrites them in its own copy when the
    // program names one.
    adapter.windowWidth = kDefaultWindowWidth;
    adapter.windowHeight = kDefaultWindowHeight;
    adapter.textureFormats = GlOfferedTextureFormats(features.s3tc);
    adapter.renderTargetFormats = GlOfferedRenderTargetFormats();
    adapter.depthFormats = GlOfferedDepthFormats();
    adapter.multiSampleTypes.clear();
    for (const D3DMULTISAMPLE_TYPE type :
         {D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_8_SAMPLES}) {
        // A driver with maxSamples of 4 gets the 2 and 4 sample types but not 8, and one below 2
        // leaves the list empty.
        if (static_cast<std::int32_t>(type) <= features.maxSamples) {
            adapter.multiSampleTypes.push_back(RecordingMultiSample{type, 1, true, true, D3DFMT_UNKNOWN});
        }
    }
    adapter.caps = GlDeviceCaps(features);
    adapter.referenceRasteriser = false;
    // Shifting by 20 turns megabytes into bytes: 256 becomes 268435456.
    adapter.textureMemory = config.textureMemoryMegabytes << 20;
    return adapter;
}

}  // namespace

// Most values are fixed by what the backend implements. The driver decides only the anisotropy
// bits and limit, the mirror-once addressing mode and the largest texture size. A bit set here is
// a promise to programs, so it should change together with the code that carries the feature out.
D3DCAPS9 GlDeviceCaps(const GlFeatures& features) {
    D3DCAPS9 caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.CursorCaps = D3DCURSORCAPS_COLOR;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY |
                   D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
                   D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                   D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                   D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_PUREDEVICE;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                             D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP |
                             D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                      D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ZFOG |
                      D3DPRASTERCAPS_COLORPERSPECTIVE | D3DPRASTERCAPS_DEPTHBIAS |
                      D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_MULTISAMPLE_TOGGLE |
                      (features.anisotropy ? D3DPRASTERCAPS_ANISOTROPY : 0u);
    // One set serves both the depth and the alpha test, as all eight comparisons are offered for
    // each.
    const std::uint32_t compares = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL |
                                   D3DPCMPCAPS_LESSEQUAL | D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL |
                                   D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    caps.ZCmpCaps = compares;
    caps.AlphaCmpCaps = compares;
    const std::uint32_t blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                                 D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA |
                                 D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                                 D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                                 D3DPBLENDCAPS_INVDESTCOLOR | D3DPBLENDCAPS_SRCALPHASAT;
    caps.SrcBlendCaps = blends;
    caps.DestBlendCaps = blends;
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                     D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    // The bits that would limit textures to power-of-two sizes are absent, which tells programs
    // that other sizes work. No volume texture bit is set either.
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                       D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP |
                       D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE;
    std::uint32_t filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                            D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                            D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    // Added before the set is copied to the 2D and cube fields below, so that both report the same
    // filters.
    if (features.anisotropy) {
        filters |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    }
    caps.TextureFilterCaps = filters;
    caps.CubeTextureFilterCaps = filters;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                              D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV |
                              (features.mirrorClampToEdge ? D3DPTADDRESSCAPS_MIRRORONCE : 0u);
    caps.MaxTextureWidth = static_cast<std::uint32_t>(features.maxTextureSize);
    caps.MaxTextureHeight = static_cast<std::uint32_t>(features.maxTextureSize);
    caps.MaxTextureRepeat = 8192;
    // Equal to the largest side, so the ratio adds no limit of its own: even a texture one texel
    // high may be as wide as the maximum.
    caps.MaxTextureAspectRatio = static_cast<std::uint32_t>(features.maxTextureSize);
    // Without the extension the limit is 1, which means plain filtering and agrees with the
    // missing anisotropic filter bits above.
    caps.MaxAnisotropy = features.anisotropy ? static_cast<std::uint32_t>(features.maxAnisotropy) : 1u;
    caps.MaxVertexW = 1e10f;
    caps.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE |
                       D3DSTENCILCAPS_INCRSAT | D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT |
                       D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR | D3DSTENCILCAPS_TWOSIDED;
    // The low 16 bits hold the number of texture coordinate sets, here 8, and the flag for a point
    // size in each vertex is combined with it.
    caps.FVFCaps = 8u | D3DFVFCAPS_PSIZE;
    // Every operation the program runs; PREMODULATE is not among them.
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                         D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_ADDSIGNED2X |
                         D3DTEXOPCAPS_SUBTRACT | D3DTEXOPCAPS_ADDSMOOTH | D3DTEXOPCAPS_BLENDDIFFUSEALPHA |
                         D3DTEXOPCAPS_BLENDTEXTUREALPHA | D3DTEXOPCAPS_BLENDFACTORALPHA |
                         D3DTEXOPCAPS_BLENDTEXTUREALPHAPM | D3DTEXOPCAPS_BLENDCURRENTALPHA |
                         D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR | D3DTEXOPCAPS_MODULATECOLOR_ADDALPHA |
                         D3DTEXOPCAPS_MODULATEINVALPHA_ADDCOLOR | D3DTEXOPCAPS_MODULATEINVCOLOR_ADDALPHA |
                         D3DTEXOPCAPS_BUMPENVMAP | D3DTEXOPCAPS_BUMPENVMAPLUMINANCE |
                         D3DTEXOPCAPS_DOTPRODUCT3 | D3DTEXOPCAPS_MULTIPLYADD | D3DTEXOPCAPS_LERP;
    // The same constant bounds the stage argument in the device's SetTextureStageState, so a
    // program that keeps to this limit is not refused there.
    caps.MaxTextureBlendStages = kMaxTextureStages;
    caps.MaxSimultaneousTextures = kMaxTextureStages;
    caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                                D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                                D3DVTXPCAPS_LOCALVIEWER;
    // Counts the lights enabled at once. It does not limit the index given to SetLight, which may
    // be higher.
    caps.MaxActiveLights = 8;
    caps.MaxPointSize = 64.0f;
    caps.MaxPrimitiveCount = 0xFFFFFu;
    // 16777215, which is above 65535 and so tells programs that 32-bit index buffers can be used.
    caps.MaxVertexIndex = 0xFFFFFFu;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 2048;
    // Effects run their shaders as GLSL (shader model 3 level); Direct3DVertexShader9
    // and Direct3DPixelShader9 objects are not made here.
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.NumSimultaneousRTs = 1;
    return caps;
}

std::unique_ptr<GlDirect3D9> GlDirect3D9::Create(const GlBackendConfig& config, std::string& error) {
    // Uses new because the constructor is private and std::make_unique could not reach it. The
    // early returns below destroy the half-built object along with what it already holds.
    std::unique_ptr<GlDirect3D9> object(new GlDirect3D9());
    object->config_ = config;
    object->video_ = GlVideo::Start(error);
    if (object->video_ == nullptr) {
        return nullptr;
    }
    // A small hidden window tells what the driver offers before any device exists.
    auto probe = GlContext::Create(object->video_, nullptr, 16, 16, true, error);
    if (probe == nullptr) {
        return nullptr;
    }
    // Copied out while the probe still exists, since the next line destroys the context together
    // with its features. DescribeAdapter then works from the copy.
    object->features_ = probe->features();
    probe.reset();
    object->adapter_ = DescribeAdapter(object->features_, config);
    return object;
}

// Shared refusal for adapter numbers other than 0: it logs the number and gives the code that the
// callers return unchanged.
HRESULT GlDirect3D9::NoAdapter(std::uint32_t adapter) const {
    logger_.Log(kGfxInvalidArgument, adapter, "no such adapter");
    return D3DERR_INVALIDCALL;
}

void GlDirect3D9::SetLogSink(GfxLogSink sink) {
    logger_.SetSink(std::move(sink));
}

std::uint32_t GlDirect3D9::GetAdapterCount() {
    return 1;
}

HRESULT GlDirect3D9::GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                          D3DADAPTER_IDENTIFIER9& identifier) {
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    // No flag is understood, so any bit set refuses the call instead of being ignored.
    if (flags != 0) {
        logger_.Log(kGfxUnknownFlags, flags, "GetAdapterIdentifier: unknown flags");
        return D3DERR_INVALIDCALL;
    }
    // Blanks the whole structure first, so that fields not filled below, and the bytes after each
    // copied text, hold nothing left over from the caller.
    identifier = D3DADAPTER_IDENTIFIER9{};
    CopyText(identifier.Driver, adapter_.driver);
    CopyText(identifier.Description, adapter_.description);
    CopyText(identifier.DeviceName, adapter_.deviceName);
    identifier.DriverVersion = adapter_.driverVersion;
    identifier.VendorId = adapter_.vendorId;
    identifier.DeviceId = adapter_.deviceId;
    return D3D_OK;
}

std::uint32_t GlDirect3D9::GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) {
    // The return type has no room for an error code, so a wrong adapter simply has no modes and
    // nothing is logged.
    if (adapter != 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(
        std::count_if(adapter_.modes.begin(), adapter_.modes.end(),
                      [format](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT GlDirect3D9::EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode,
                                      D3DDISPLAYMODE& displayMode) {
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    std::uint32_t index = 0;
    for (const D3DDISPLAYMODE& candidate : adapter_.modes) {
        // The index counts only modes of the asked format, because && skips the increment for the
        // others. If two modes of another format come first, mode 0 is the third entry. Valid
        // numbers run from 0 to GetAdapterModeCount minus 1 for the same format.
        if (candidate.Format == format && index++ == mode) {
            displayMode = candidate;
            return D3D_OK;
        }
    }
    logger_.Log(kGfxInvalidArgument, mode, "EnumAdapterModes: no such mode");
    return D3DERR_INVALIDCALL;
}

HRESULT GlDirect3D9::GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE& mode) {
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    mode = adapter_.desktop;
    return D3D_OK;
}

HRESULT GlDirect3D9::GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9& caps) {
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    if (!AdapterOffers(adapter_, deviceType)) {
        return D3DERR_NOTAVAILABLE;
    }
    caps = adapter_.caps;
    // The stored capabilities name the hardware device type, so the copy is changed to the type
    // that was asked about.
    caps.DeviceType = deviceType;
    return D3D_OK;
}

HRESULT GlDirect3D9::CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                     D3DFORMAT backBufferFormat, bool windowed) {
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    return AdapterCheckDeviceType(adapter_, deviceType, adapterFormat, backBufferFormat, windowed);
}

HRESULT GlDirect3D9::CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                       std::uint32_t usage, D3DRESOURCETYPE resourceType,
                                       D3DFORMAT checkFormat) {
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    // Keeps just the bits outside the known set, so the log shows the offending ones and not the
    // whole usage value.
    if (const std::uint32_t unknown = usage & ~kCheckFormatUsageKnown) {
        logger_.Log(kGfxUnknownFlags, unknown, "CheckDeviceFormat: unknown usage bits");
        return D3DERR_INVALIDCALL;
    }
    // Textures here are only ever sampled: no render or depth textures.
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DMAP)) &&
        resourceType != D3DRTYPE_SURFACE) {
        // Displacement maps are turned down here as well. Render-target and depth usage on a plain
        // surface passes this test and is judged by the shared rules below.
        return D3DERR_NOTAVAILABLE;
    }
    return AdapterCheckDeviceFormat(adapter_, deviceType, adapterFormat, usage, resourceType, checkFormat);
}

HRESULT GlDirect3D9::CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                                D3DFORMAT surfaceFormat, bool windowed,
                                                D3DMULTISAMPLE_TYPE multiSampleType,
                                                std::uint32_t* qualityLevels) {
    // Set before any check, so a refused call leaves 0 levels behind. The pointer is optional and
    // may be null.
    if (qualityLevels != nullptr) {
        *qualityLevels = 0;
    }
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    return AdapterCheckMultiSample(adapter_, deviceType, surfaceFormat, windowed, multiSampleType,
                                   qualityLevels);
}

HRESULT GlDirect3D9::CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                            D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                            D3DFORMAT depthStencilFormat) {
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    return AdapterCheckDepthStencilMatch(adapter_, deviceType, adapterFormat, renderTargetFormat,
                                         depthStencilFormat);
}

HRESULT GlDirect3D9::CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, void* focusWindow,
                                  std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS& params,
                                  std::unique_ptr<Direct3DDevice9>& device) {
    // Empties the output first, which also destroys a device it still held, so each failing path
    // leaves it null.
    device.reset();
    if (adapter != 0) {
        return NoAdapter(adapter);
    }
    if (!AdapterOffers(adapter_, deviceType)) {
        return D3DERR_NOTAVAILABLE;
    }
    if (const std::uint32_t unknown = behaviorFlags & ~kCreateFlagsKnown) {
        logger_.Log(kGfxUnknownFlags, unknown, "CreateDevice: unknown behaviour flags");
        return D3DERR_INVALIDCALL;
    }
    // The vertex-processing flags exclude one another. Naming none gives a count of 0 and naming
    // both hardware and software gives 2, and either is refused.
    if (std::popcount(behaviorFlags & kVertexProcessingFlags) != 1) {
        logger_.Log(kGfxInvalidArgument, behaviorFlags,
                    "CreateDevice: name exactly one vertex-processing kind");
        return D3DERR_INVALIDCALL;
    }
    // A GL context is current on one thread at a time; calls from others cannot be served.
    if (behaviorFlags & D3DCREATE_MULTITHREADED) {
        logger_.Log(kGfxNotImplemented, behaviorFlags, "CreateDevice: multithreaded devices are not offered");
        return D3DERR_NOTAVAILABLE;
    }
    // The window in the parameters wins over the focus window. If both are null, window stays null
    // and the default size from DescribeAdapter is used for the checks.
    auto* window =
        static_cast<SDL_Window*>(params.hDeviceWindow != nullptr ? params.hDeviceWindow : focusWindow);
    // A copy, because the window's size belongs to this one device, while adapter_ goes on
    // answering queries and serving later devices.
    RecordingAdapter described = adapter_;
    if (window != nullptr) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // At least 1 by 1, so a window that reports no size, or a failed SDL call that leaves the
        // zeros, does not yield an empty area.
        described.windowWidth = static_cast<std::uint32_t>(std::max(width, 1));
        described.windowHeight = static_cast<std::uint32_t>(std::max(height, 1));
    }
    // The checks work on a copy and the caller's parameters are written only after everything has
    // succeeded. A failed call therefore leaves them as they were and the program can try again
    // with them.
    D3DPRESENT_PARAMETERS checked = params;
    if (const HRESULT result = CheckPresentParameters(described, deviceType, checked, logger_);
        FAILED(result)) {
        return result;
    }
    std::string error;
    // Comes after the parameter checks, so bad parameters are refused before any window or context
    // is made. The size is taken from checked, not from the caller's params.
    auto context = GlContext::Create(video_, window, checked.BackBufferWidth, checked.BackBufferHeight,
                                     config_.hiddenWindow, error);
    if (context == nullptr) {
        logger_.Log(kGfxNotImplemented, 0, "CreateDevice: " + error);
        return D3DERR_NOTAVAILABLE;
    }
    // The core takes over the context and gets the description with this window's size in it. It
    // is then handed on to the device, so a failure in GlDevice::Create leaves nothing for this
    // method to release by hand.
    auto core = std::make_shared<GlDeviceCore>(logger_, std::move(context), described, config_, deviceType,
                                               behaviorFlags);
    auto created = GlDevice::Create(std::move(core), checked, error);
    if (created == nullptr) {
        logger_.Log(kGfxNotImplemented, 0, "CreateDevice: " + error);
        return D3DERR_NOTAVAILABLE;
    }
    // Gives the program the parameters the device was really made with, including any change made
    // to them on the way.
    params = checked;
    device = std::move(created);
    return D3D_OK;
}

// ---------------------------------------------------------------------------

std::unique_ptr<Direct3D9> GlDirect3DCreate9(std::uint32_t sdkVersion, const GlBackendConfig& config) {
    // The client asks for 31 (9.0c); older interfaces are not offered.
    if (sdkVersion < 31) {
        return nullptr;
    }
    std::string error;
    auto object = GlDirect3D9::Create(config, error);
    if (object == nullptr) {
        // Goes to stderr because the log sink is set on the object, and here there is no object to
        // set it on. The caller sees only null.
        std::fprintf(stderr, "gfx: OpenGL backend unavailable: %s\n", error.c_str());
    }
    return object;
}

Direct3DCreator GlDirect3DCreator(const GlBackendConfig& config) {
    // Captures the configuration by value, so the returned function stays usable after the
    // caller's config is gone. Each call starts a new backend object from that same copy.
    return [config](std::uint32_t sdkVersion) { return GlDirect3DCreate9(sdkVersion, config); };
}

}  // namespace platform
