/*
 * Answers adapter questions from the configured adapters and creates recording devices. A typical
 * method builds a record of its call, looks up the adapter, checks the arguments, asks the core
 * for a planned fault, and writes its outputs last. Nearly every path ends in Record, which
 * appends the call and its result to the shared log and hands the result back to the caller.
 * CreateDevice adds checks of the flags and the present parameters, then registers a new device
 * core before wrapping it in a device.
 */
#include "platform/gfx/RecordingDirect3D9.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/RecordingAdapterRules.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingDeviceCore.h"

namespace platform {

namespace {

// Copies text into a fixed character field and always ends it with a zero, cutting what does not
// fit. A field of 4 characters given "abcdef" ends up holding "abc" and the terminator. Characters
// after the terminator are left alone, so the caller clears the field first if that matters.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Keeps the configured order of the modes. GetAdapterModeCount and EnumAdapterModes both use this
// list, so mode numbers count within one format: if the first and third configured modes have the
// format, mode 1 is the third one.
std::vector<D3DDISPLAYMODE> ModesOf(const RecordingAdapter& adapter, D3DFORMAT format) {
    std::vector<D3DDISPLAYMODE> modes;
    std::copy_if(adapter.modes.begin(), adapter.modes.end(), std::back_inserter(modes),
                 [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; });
    return modes;
}

}  // namespace

RecordingDirect3D9::RecordingDirect3D9(std::shared_ptr<RecordingCore> core) : core_(std::move(core)) {}

// Returns the result unchanged so that callers can record and return in one statement.
HRESULT RecordingDirect3D9::Record(HRESULT result, CallArgs call) {
    core_->log().Append(result, std::move(call));
    return result;
}

// Gives the logger the bad adapter number and also records the call, so the failure shows up in
// both places.
HRESULT RecordingDirect3D9::NoAdapter(std::uint32_t adapter, CallArgs call) {
    core_->logger().Log(kGfxInvalidArgument, adapter, "no such adapter");
    return Record(D3DERR_INVALIDCALL, std::move(call));
}

// Changes where messages go; this is a setting of the logger and is not recorded as a call.
void RecordingDirect3D9::SetLogSink(GfxLogSink sink) {
    core_->logger().SetSink(std::move(sink));
}

std::uint32_t RecordingDirect3D9::GetAdapterCount() {
    const auto count = static_cast<std::uint32_t>(core_->config().adapters.size());
    // A count query has no arguments of its own, so the answer is recorded in the place of the
    // first one.
    Record(D3D_OK, QueryCall{"GetAdapterCount", count, 0});
    return count;
}

HRESULT RecordingDirect3D9::GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                                 D3DADAPTER_IDENTIFIER9& identifier) {
    QueryCall call{"GetAdapterIdentifier", adapter, flags};
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    // No flag is accepted; a value other than 0 is logged whole and refused.
    if (flags != 0) {
        core_->logger().Log(kGfxUnknownFlags, flags, "GetAdapterIdentifier: unknown flags");
        return Record(D3DERR_INVALIDCALL, call);
    }
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    // Clearing the whole structure first gives the fields not set below their default values and
    // leaves no old text behind the terminators that CopyText writes.
    identifier = D3DADAPTER_IDENTIFIER9{};
    CopyText(identifier.Driver, config->driver);
    CopyText(identifier.Description, config->description);
    CopyText(identifier.DeviceName, config->deviceName);
    identifier.DriverVersion = config->driverVersion;
    identifier.VendorId = config->vendorId;
    identifier.DeviceId = config->deviceId;
    return Record(D3D_OK, call);
}

std::uint32_t RecordingDirect3D9::GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) {
    const RecordingAdapter* config = core_->Adapter(adapter);
    // The return type has no room for an error, so an unknown adapter gives 0 modes and the call
    // is still recorded as D3D_OK.
    const auto count = config != nullptr ? static_cast<std::uint32_t>(ModesOf(*config, format).size()) : 0u;
    Record(D3D_OK, QueryCall{"GetAdapterModeCount", adapter, format});
    return count;
}

HRESULT RecordingDirect3D9::EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode,
                                             D3DDISPLAYMODE& displayMode) {
    // The recorded numbers are the format and the mode; the adapter number is not part of this
    // record.
    QueryCall call{"EnumAdapterModes", format, mode};
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    const auto modes = ModesOf(*config, format);
    // Valid modes run from 0 to one less than GetAdapterModeCount gives for the same format. A
    // format without modes therefore refuses mode 0 as well.
    if (mode >= modes.size()) {
        core_->logger().Log(kGfxInvalidArgument, mode, "EnumAdapterModes: no such mode");
        return Record(D3DERR_INVALIDCALL, call);
    }
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    displayMode = modes[mode];
    return Record(D3D_OK, call);
}

HRESULT RecordingDirect3D9::GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE& mode) {
    QueryCall call{"GetAdapterDisplayMode", adapter, 0};
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    // The desktop mode is a configured value of its own and is not looked up in the adapter's list
    // of modes.
    mode = config->desktop;
    return Record(D3D_OK, call);
}

HRESULT RecordingDirect3D9::GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9& caps) {
    QueryCall call{"GetDeviceCaps", adapter, deviceType};
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    // A device type the adapter does not offer is an ordinary answer to this query, so it is
    // recorded but no message is logged.
    if (!AdapterOffers(*config, deviceType)) {
        return Record(D3DERR_NOTAVAILABLE, call);
    }
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    // The configured caps serve every offered device type, so the type and adapter number must be
    // overwritten after the copy to match the question.
    caps = config->caps;
    caps.DeviceType = deviceType;
    caps.AdapterOrdinal = adapter;
    return Record(D3D_OK, call);
}

HRESULT RecordingDirect3D9::CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                            D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                            bool windowed) {
    CheckDeviceTypeCall call{adapter, deviceType, adapterFormat, backBufferFormat, windowed};
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    // The fault is taken before the adapter rules are applied, so a planned failure replaces
    // whatever answer the rules would have given.
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    return Record(AdapterCheckDeviceType(*config, deviceType, adapterFormat, backBufferFormat, windowed),
                  call);
}

HRESULT RecordingDirect3D9::CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                              D3DFORMAT adapterFormat, std::uint32_t usage,
                                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    CheckDeviceFormatCall call{adapter, deviceType, adapterFormat, usage, resourceType, checkFormat};
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    // Masking out the known bits leaves just the unknown ones, and those are what is logged. If
    // the known bits were 3, a usage of 5 would leave 4.
    if (const std::uint32_t unknown = usage & ~kCheckFormatUsageKnown) {
        core_->logger().Log(kGfxUnknownFlags, unknown, "CheckDeviceFormat: unknown usage bits");
        return Record(D3DERR_INVALIDCALL, call);
    }
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    return Record(
        AdapterCheckDeviceFormat(*config, deviceType, adapterFormat, usage, resourceType, checkFormat), call);
}

HRESULT RecordingDirect3D9::CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                                       D3DFORMAT surfaceFormat, bool windowed,
                                                       D3DMULTISAMPLE_TYPE multiSampleType,
                                                       std::uint32_t* qualityLevels) {
    CheckDeviceMultiSampleTypeCall call{adapter, deviceType, surfaceFormat, windowed, multiSampleType};
    // The pointer is optional. Setting the value to 0 before the first check means that a caller
    // never reads an old level count after a failure.
    if (qualityLevels != nullptr) {
        *qualityLevels = 0;
    }
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    return Record(
        AdapterCheckMultiSample(*config, deviceType, surfaceFormat, windowed, multiSampleType, qualityLevels),
        call);
}

HRESULT RecordingDirect3D9::CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                                   D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                                   D3DFORMAT depthStencilFormat) {
    CheckDepthStencilMatchCall call{adapter, deviceType, adapterFormat, renderTargetFormat,
                                    depthStencilFormat};
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    // The rules give the result directly; a mismatch is returned and recorded the same way as a
    // match.
    return Record(AdapterCheckDepthStencilMatch(*config, deviceType, adapterFormat, renderTargetFormat,
                                                depthStencilFormat),
                  call);
}

// Creates a device only after the device type, the flags and the present parameters have all
// passed, and hands it over as the sole owner of the device object. The focus window is ignored.
HRESULT RecordingDirect3D9::CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, void* /*focusWindow*/,
                                         std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS& params,
                                         std::unique_ptr<Direct3DDevice9>& device) {
    CreateDeviceCall call{adapter, deviceType, behaviorFlags, params};
    // A device still held by the caller's pointer is destroyed here, before the new call is
    // checked. After a failure the pointer is null.
    device.reset();
    const RecordingAdapter* config = core_->Adapter(adapter);
    if (config == nullptr) {
        return NoAdapter(adapter, call);
    }
    if (!AdapterOffers(*config, deviceType)) {
        return Record(D3DERR_NOTAVAILABLE, call);
    }
    const GfxLogger& logger = core_->logger();
    if (const std::uint32_t unknown = behaviorFlags & ~kCreateFlagsKnown) {
        logger.Log(kGfxUnknownFlags, unknown, "CreateDevice: unknown behaviour flags");
        return Record(D3DERR_INVALIDCALL, call);
    }
    const std::uint32_t processing = behaviorFlags & kVertexProcessingFlags;
    // The kinds exclude each other, so exactly one bit must be set. Naming none gives 0 bits and
    // naming two gives 2 bits, and both are refused.
    if (std::popcount(processing) != 1) {
        logger.Log(kGfxInvalidArgument, behaviorFlags,
                   "CreateDevice: name exactly one vertex-processing kind");
        return Record(D3DERR_INVALIDCALL, call);
    }
    // Every kind other than software counts as needing hardware, mixed processing included. A pure
    // device needs it too, even when it is combined with software processing.
    const bool hardwareProcessing = processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if ((hardwareProcessing || (behaviorFlags & D3DCREATE_PUREDEVICE)) &&
        !(config->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) {
        logger.Log(kGfxInvalidArgument, behaviorFlags,
                   "CreateDevice: the adapter has no hardware vertex processing");
        return Record(D3DERR_INVALIDCALL, call);
    }
    // The check works on a copy, so a call that fails there or at the fault check leaves the
    // caller's params as they were.
    D3DPRESENT_PARAMETERS checked = params;
    if (const HRESULT result = CheckPresentParameters(*config, deviceType, checked, logger); FAILED(result)) {
        return Record(result, call);
    }
    if (const HRESULT fault = core_->TakeFault(call); FAILED(fault)) {
        return Record(fault, call);
    }
    auto deviceCore = std::make_shared<RecordingDeviceCore>(core_, adapter, deviceType, behaviorFlags);
    // The core must be registered before the pointer is moved into the device below, because
    // deviceCore is empty after that.
    core_->AddDevice(deviceCore);
    // The caller gets back the same parameters that the device is built with.
    params = checked;
    device = std::make_unique<RecordingDevice>(std::move(deviceCore), checked);
    return Record(D3D_OK, call);
}

}  // namespace platform
