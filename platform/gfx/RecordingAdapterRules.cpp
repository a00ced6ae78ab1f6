/*
 * Answers capability questions about a configured adapter by looking up formats, display modes and
 * multisample offers in its RecordingAdapter record. The individual checks only read that record
 * and return a result code, mainly D3DERR_NOTAVAILABLE for what is not offered.
 * CheckPresentParameters builds on them: it rejects bad fields, fills in windowed defaults,
 * derives the display format and then runs the device, multisample and depth checks on the
 * completed values. That order matters, because later steps use fields that earlier ones filled
 * in.
 */
#include "platform/gfx/RecordingAdapterRules.h"

#include <algorithm>
#include <string>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/D3DValidation.h"

namespace platform {

namespace {

// An empty list offers nothing, and duplicates do no harm.
bool Contains(const std::vector<D3DFORMAT>& formats, D3DFORMAT format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// A back buffer may carry an alpha channel its display format lacks.
bool BackBufferFits(D3DFORMAT displayFormat, D3DFORMAT backBufferFormat) {
    // The relation runs one way: an X8R8G8B8 display takes an A8R8G8B8 back buffer, but not the
    // reverse. Formats outside these two pairs must be identical.
    return backBufferFormat == displayFormat ||
           (displayFormat == D3DFMT_X8R8G8B8 && backBufferFormat == D3DFMT_A8R8G8B8) ||
           (displayFormat == D3DFMT_X1R5G5B5 && backBufferFormat == D3DFMT_A1R5G5B5);
}

// Logs the offending value as context and returns the error code, so a check can report and fail
// in one return statement.
HRESULT Invalid(const GfxLogger& logger, std::uint32_t context, const std::string& message) {
    logger.Log(kGfxInvalidArgument, context, message);
    return D3DERR_INVALIDCALL;
}

}  // namespace

// Hardware devices are offered unconditionally, the reference rasteriser only if configured, and
// other device types are refused.
bool AdapterOffers(const RecordingAdapter& adapter, D3DDEVTYPE deviceType) {
    return deviceType == D3DDEVTYPE_HAL || (deviceType == D3DDEVTYPE_REF && adapter.referenceRasteriser);
}

// The desktop format counts even when no listed mode uses it.
bool IsAdapterDisplayFormat(const RecordingAdapter& adapter, D3DFORMAT format) {
    if (format == adapter.desktop.Format) {
        return true;
    }
    return std::any_of(adapter.modes.begin(), adapter.modes.end(),
                       [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; });
}

HRESULT AdapterCheckDeviceType(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                               D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool windowed) {
    if (!AdapterOffers(adapter, deviceType)) {
        return D3DERR_NOTAVAILABLE;
    }
    // A window shares the desktop, so only the desktop's own format will do; full screen may
    // switch to the format of any listed mode.
    if (windowed ? adapterFormat != adapter.desktop.Format
                 : !IsAdapterDisplayFormat(adapter, adapterFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    // In a window an unknown format means the desktop's, so there is nothing further to compare.
    // Full screen has no such default and goes on to the test below.
    if (windowed && backBufferFormat == D3DFMT_UNKNOWN) {
        return D3D_OK;
    }
    // Both conditions are needed: a format that fits the display is still refused if the adapter
    // does not list it as a render target.
    if (!BackBufferFits(adapterFormat, backBufferFormat) ||
        !Contains(adapter.renderTargetFormats, backBufferFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

// Works in three stages: the configured lists decide first, then the optional filter may object,
// and last comes the mipmap answer.
HRESULT AdapterCheckDeviceFormat(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                                 D3DFORMAT adapterFormat, std::uint32_t usage, D3DRESOURCETYPE resourceType,
                                 D3DFORMAT format) {
    if (!AdapterOffers(adapter, deviceType) || !IsAdapterDisplayFormat(adapter, adapterFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    // Stays false for a resource type without a case below, which is therefore reported as
    // unavailable.
    bool offered = false;
    switch (resourceType) {
        case D3DRTYPE_VERTEXBUFFER:
            offered = format == D3DFMT_VERTEXDATA;
            break;
        case D3DRTYPE_INDEXBUFFER:
            offered = format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32;
            break;
        // Cube textures first need the adapter's capability bit, then follow the same format lists
        // as other textures.
        case D3DRTYPE_CUBETEXTURE:
            if (!(adapter.caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) {
                return D3DERR_NOTAVAILABLE;
            }
            [[fallthrough]];
        case D3DRTYPE_SURFACE:
        case D3DRTYPE_TEXTURE:
        case D3DRTYPE_VOLUMETEXTURE:
        case D3DRTYPE_VOLUME:
            // Exactly one list is consulted. If both usage bits are set, depth-stencil wins and
            // the render-target list is ignored.
            if (usage & D3DUSAGE_DEPTHSTENCIL) {
                offered = Contains(adapter.depthFormats, format);
            } else if (usage & D3DUSAGE_RENDERTARGET) {
                offered = Contains(adapter.renderTargetFormats, format);
            } else {
                offered = Contains(adapter.textureFormats, format);
            }
            break;
    }
    if (!offered) {
        return D3DERR_NOTAVAILABLE;
    }
    // The filter can only narrow the offer: it is asked after the lists have accepted the format,
    // so it cannot add one. An empty filter is skipped.
    if (adapter.formatFilter &&
        !adapter.formatFilter(RecordingFormatQuery{deviceType, adapterFormat, usage, resourceType, format})) {
        return D3DERR_NOTAVAILABLE;
    }
    // D3DOK_NOAUTOGEN is a success code: the format is usable but its mip levels are not
    // generated, so FAILED() does not catch this answer.
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) && !(adapter.caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP)) {
        return D3DOK_NOAUTOGEN;
    }
    return D3D_OK;
}

HRESULT AdapterCheckMultiSample(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                                D3DFORMAT surfaceFormat, bool windowed, D3DMULTISAMPLE_TYPE type,
                                std::uint32_t* qualityLevels) {
    // Cleared before any return, so a refused query leaves 0 and not a stale count.
    if (qualityLevels != nullptr) {
        *qualityLevels = 0;
    }
    // A type beyond the enumeration is a wrong call, not a missing feature, and so gets a
    // different error.
    if (type > D3DMULTISAMPLE_16_SAMPLES) {
        return D3DERR_INVALIDCALL;
    }
    if (!AdapterOffers(adapter, deviceType)) {
        return D3DERR_NOTAVAILABLE;
    }
    // No multisampling is accepted without looking at the surface format. It has one quality
    // level, so quality 0 is the valid choice.
    if (type == D3DMULTISAMPLE_NONE) {
        if (qualityLevels != nullptr) {
            *qualityLevels = 1;
        }
        return D3D_OK;
    }
    if (!Contains(adapter.renderTargetFormats, surfaceFormat) &&
        !Contains(adapter.depthFormats, surfaceFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    // The first matching offer wins, so order matters when two overlap with different quality
    // counts. An offer with D3DFMT_UNKNOWN covers every format that passed the test above.
    for (const RecordingMultiSample& offer : adapter.multiSampleTypes) {
        if (offer.type == type && (windowed ? offer.windowed : offer.fullScreen) &&
            (offer.format == D3DFMT_UNKNOWN || offer.format == surfaceFormat)) {
            if (qualityLevels != nullptr) {
                *qualityLevels = offer.qualityLevels;
            }
            return D3D_OK;
        }
    }
    return D3DERR_NOTAVAILABLE;
}

HRESULT AdapterCheckDepthStencilMatch(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                                      D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                      D3DFORMAT depthStencilFormat) {
    if (!AdapterOffers(adapter, deviceType) || !IsAdapterDisplayFormat(adapter, adapterFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    // Each format is judged by itself: any listed depth format goes with any accepted colour
    // format. The adapter's own display format is accepted as a render target even if it is not
    // listed.
    if (!Contains(adapter.depthFormats, depthStencilFormat) ||
        (renderTargetFormat != adapterFormat && !Contains(adapter.renderTargetFormats, renderTargetFormat))) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

// Goes back from the back buffer to the display format: an A8R8G8B8 back buffer whose size matches
// an X8R8G8B8 mode yields X8R8G8B8.
D3DFORMAT PresentationAdapterFormat(const RecordingAdapter& adapter, const D3DPRESENT_PARAMETERS& params) {
    if (params.Windowed) {
        return adapter.desktop.Format;
    }
    // The display mode a full-screen back buffer runs on.
    for (const D3DDISPLAYMODE& mode : adapter.modes) {
        if (mode.Width == params.BackBufferWidth && mode.Height == params.BackBufferHeight &&
            BackBufferFits(mode.Format, params.BackBufferFormat)) {
            return mode.Format;
        }
    }
    // Reached when no mode fits. CheckPresentParameters calls this only after finding a fitting
    // full-screen mode, so it does not end here.
    return params.BackBufferFormat;
}

// Windowed defaults are written as the checks proceed, so they remain in `params` even if a later
// check fails.
HRESULT CheckPresentParameters(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                               D3DPRESENT_PARAMETERS& params, const GfxLogger& logger) {
    if (const std::uint32_t unknown = params.Flags & ~kPresentFlagsKnown) {
        logger.Log(kGfxUnknownFlags, unknown, "present parameters: unknown flags");
        return D3DERR_INVALIDCALL;
    }
    // The range test relies on the swap effects being consecutive values. Zero, as in a cleared
    // record, is refused.
    if (params.SwapEffect < D3DSWAPEFFECT_DISCARD || params.SwapEffect > D3DSWAPEFFECT_COPY) {
        return Invalid(logger, params.SwapEffect, "present parameters: unknown swap effect");
    }
    // Zero passes here and is turned into 1 at the very end.
    if (params.BackBufferCount > 3) {
        return Invalid(logger, params.BackBufferCount, "present parameters: more than 3 back buffers");
    }
    if (!IsKnownPresentInterval(params.PresentationInterval)) {
        return Invalid(logger, params.PresentationInterval,
                       "present parameters: unknown presentation interval");
    }
    if (params.Windowed) {
        if (params.FullScreen_RefreshRateInHz != 0) {
            return Invalid(logger, params.FullScreen_RefreshRateInHz,
                           "present parameters: refresh rate in a window");
        }
        // Width and height default separately: 0 by 300 in an 800 by 600 window becomes 800 by
        // 300.
        if (params.BackBufferWidth == 0) {
            params.BackBufferWidth = adapter.windowWidth;
        }
        if (params.BackBufferHeight == 0) {
            params.BackBufferHeight = adapter.windowHeight;
        }
        // Must happen before the checks below, which look this format up in the adapter's lists.
        if (params.BackBufferFormat == D3DFMT_UNKNOWN) {
            params.BackBufferFormat = adapter.desktop.Format;
        }
    } else {
        // Full screen must match a listed mode in size, compatible format and refresh rate. A rate
        // of 0 accepts any; asking for 75 fails if the mode is listed only at 60.
        const auto mode =
            std::find_if(adapter.modes.begin(), adapter.modes.end(), [&](const D3DDISPLAYMODE& m) {
                return m.Width == params.BackBufferWidth && m.Height == params.BackBufferHeight &&
                       BackBufferFits(m.Format, params.BackBufferFormat) &&
                       (params.FullScreen_RefreshRateInHz == 0 ||
                        params.FullScreen_RefreshRateInHz == m.RefreshRate);
            });
        // The unknown format is refused explicitly, since BackBufferFits would accept it against a
        // mode whose format is also unknown.
        if (params.BackBufferFormat == D3DFMT_UNKNOWN || mode == adapter.modes.end()) {
            return Invalid(logger, params.BackBufferFormat, "present parameters: no such full-screen mode");
        }
    }
    const D3DFORMAT adapterFormat = PresentationAdapterFormat(adapter, params);
    if (FAILED(AdapterCheckDeviceType(adapter, deviceType, adapterFormat, params.BackBufferFormat,
                                      params.Windowed))) {
        return Invalid(logger, params.BackBufferFormat, "present parameters: back-buffer format not offered");
    }
    if (params.MultiSampleType != D3DMULTISAMPLE_NONE) {
        std::uint32_t levels = 0;
        // Multisampling requires the discard swap effect and a back buffer that cannot be locked.
        // The quality test must stay last, because `levels` is filled by the call before it. With
        // 4 levels, qualities 0 to 3 pass.
        if (params.SwapEffect != D3DSWAPEFFECT_DISCARD ||
            (params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) ||
            FAILED(AdapterCheckMultiSample(adapter, deviceType, params.BackBufferFormat, params.Windowed,
                                           params.MultiSampleType, &levels)) ||
            params.MultiSampleQuality >= levels) {
            return Invalid(logger, params.MultiSampleType, "present parameters: multisampling not offered");
        }
    }
    if (params.EnableAutoDepthStencil) {
        // A format without an entry counts as colour, so the test below refuses it and the null
        // result is never dereferenced.
        const FormatKind kind = FindFormatInfo(params.AutoDepthStencilFormat) != nullptr
                                    ? FindFormatInfo(params.AutoDepthStencilFormat)->kind
                                    : FormatKind::Colour;
        // The kind is tested first, so a colour format is refused even if the adapter's depth list
        // names it.
        if (kind != FormatKind::Depth ||
            FAILED(AdapterCheckDeviceFormat(adapter, deviceType, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                            D3DRTYPE_SURFACE, params.AutoDepthStencilFormat)) ||
            FAILED(AdapterCheckDepthStencilMatch(adapter, deviceType, adapterFormat, params.BackBufferFormat,
                                                 params.AutoDepthStencilFormat))) {
            return Invalid(logger, params.AutoDepthStencilFormat,
                           "present parameters: depth format not offered");
        }
    }
    // Applied only after every check has passed, so a refused record keeps the count it came with.
    if (params.BackBufferCount == 0) {
        params.BackBufferCount = 1;
    }
    return D3D_OK;
}

}  // namespace platform
