// A display object on the recording device over a copy of the shipped
// assets, for the benchmarks that time the client's own frame work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "platform/base/Clock.h"
#include "platform/gfx/RecordingBackend.h"

namespace benchsupport {

// Null when the display does not start or its asset configuration does not
// load. The device keeps no call log: it would grow every frame and cost more
// than the frame itself.
inline std::unique_ptr<client::DisplaySystem> StartRecordingDisplay(platform::RecordingBackend& backend,
                                                                    client::SceneSeams& seams,
                                                                    platform::ManualClock& clock,
                                                                    const std::string& folder) {
    client::DisplayEnvironment environment;
    environment.createDirect3D = backend.Creator();
    environment.seams = &seams;
    environment.workingFolder = folder;
    environment.calibrationWait = [&clock] { clock.AdvanceMs(1); };
    // Measuring the processor's speed waits on the clock, which only the benchmark moves.
    environment.systemInfo = [] {
        client::HardwareSystemInfo info;
        info.windowsVersion = "Bench";
        info.cpuMHz = 2000;
        return info;
    };
    auto display = std::make_unique<client::DisplaySystem>(nullptr, true, 1024, 768, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
    std::int32_t errors = 0;
    if (display->NotInitialised() ||
        !display->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr)) {
        return nullptr;
    }
    backend.log().SetEnabled(false);
    return display;
}

}  // namespace benchsupport
