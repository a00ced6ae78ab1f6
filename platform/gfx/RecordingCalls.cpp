/*
 * Names recorded calls and keeps them in a log that several threads can append to. One mutex
 * covers the records, the enabled flag and the sequence counter, so a number and the record
 * carrying it are stored in one step. Counting goes on while storing is off, which keeps the total
 * independent of what was kept.
 */
#include "platform/gfx/RecordingCalls.h"

#include <array>

namespace platform {

namespace {

// In the order of the CallArgs alternatives.
constexpr std::array<std::string_view, std::variant_size_v<CallArgs>> kCallNames = {
    "Direct3DCreate9",
    "CheckDeviceType",
    "CheckDeviceFormat",
    "CheckDeviceMultiSampleType",
    "CheckDepthStencilMatch",
    "CreateDevice",
    "Query",
    "TestCooperativeLevel",
    "Reset",
    "Present",
    "BeginScene",
    "EndScene",
    "Clear",
    "EvictManagedResources",
    "SetSoftwareVertexProcessing",
    "ReleaseDevice",
    "SetRenderState",
    "SetTextureStageState",
    "SetSamplerState",
    "SetTexture",
    "SetTransform",
    "SetViewport",
    "SetMaterial",
    "SetLight",
    "LightEnable",
    "SetFVF",
    "SetVertexShader",
    "SetPixelShader",
    "SetStreamSource",
    "SetIndices",
    "DrawPrimitive",
    "DrawIndexedPrimitive",
    "DrawPrimitiveUP",
    "DrawIndexedPrimitiveUP",
    "CreateVertexBuffer",
    "CreateIndexBuffer",
    "CreateTexture",
    "CreateCubeTexture",
    "CreateOffscreenPlainSurface",
    "Lock",
    "Unlock",
    "SetPriority",
    "Release",
    "SetCursorProperties",
    "SetCursorPosition",
    "ShowCursor",
    "Effect",
};

}  // namespace

std::string_view CallName(const CallArgs& args) {
    if (const auto* query = std::get_if<QueryCall>(&args)) {
        // Query and effect calls share one type each, so the operation is in the record, not in
        // the table.
        return query->name;
    }
    if (const auto* effect = std::get_if<EffectCall>(&args)) {
        return effect->name;
    }
    // Reset is alternative 8 and entry 8; inserting one without the other shifts every later name.
    return kCallNames[args.index()];
}

void CallLog::Append(HRESULT result, CallArgs args) {
    std::lock_guard lock(mutex_);
    // The number is taken even while disabled: with the second of three calls unrecorded,
    // sequences are 1 and 3, Size is 2 and Total is 3.
    const std::uint64_t sequence = nextSequence_++;
    if (enabled_) {
        records_.push_back(CallRecord{sequence, result, std::move(args)});
    }
}

// The counter is left alone, so later records continue the numbering.
void CallLog::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

void CallLog::SetEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

std::vector<CallRecord> CallLog::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::size_t CallLog::Size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

std::uint64_t CallLog::Total() const {
    std::lock_guard lock(mutex_);
    return nextSequence_ - 1;
}

}  // namespace platform
