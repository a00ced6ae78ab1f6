/*
 * Loads particle templates from the definition folder and runs the live systems copied from them.
 * LoadFiles has to succeed first; after that CreateSystem copies a template and hands out an
 * instance id, by which the setters and DestroySystem find the system again. RenderWith drives
 * each frame: Step removes finished systems and simulates the others, then the list is drawn in
 * its sorted order. Teardown and Reload return the templates to their defaults.
 */
#include "client/scene/ParticleSystemManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "client/display/DisplaySystem.h"
#include "client/scene/ParticleLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/base/Clock.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// Raises the caller's counter with each name, so names from one counter do not repeat until it
// wraps; the first is Particle_System_NoName_0 if it starts at 0.
std::string NoName(std::int32_t& counter) {
    char text[64];
    std::snprintf(text, sizeof text, "Particle_System_NoName_%i", counter++);
    return text;
}

// Requires more than four characters, so a file called just ".zps" does not count.
bool HasZpsExtension(const std::string& name) {
    return name.size() > 4 &&
           PathResolver::EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".zps");
}

}  // namespace

ParticleSystemManager::ParticleSystemManager(std::string baseFolder) : baseFolder_(std::move(baseFolder)) {
    for (auto& slot : templates_) {
        // The slots are filled once here and later only reset in place, so code that indexes them
        // can rely on an object being there.
        slot = std::make_unique<ParticleSystem>();
        slot->name = NoName(buildNameCounter_);
    }
    // Step divides by the frequency, so it is kept at 1 or more.
    frequency_ = std::max<std::int64_t>(platform::clock().PerformanceFrequency(), 1);
}

ParticleSystemManager::~ParticleSystemManager() {
    Teardown();
}

void ParticleSystemManager::ResetTemplate(std::size_t slot) {
    templates_[slot]->ResetParameters(NoName(resetNameCounter_), 0);
}

// A folder that cannot be opened gives false and leaves the manager uninitialised, so loading may
// be tried again. A single unreadable or oversized file is logged and skipped, and the load still
// counts as a success.
bool ParticleSystemManager::LoadFiles(Direct3DDevice9* device) {
    if (initialised_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogParticleManager, 0, "initialised twice");
    }
    device_ = device;
    const std::string folder = PathResolver::Resolve(kFolder, baseFolder_);
    std::error_code error;
    // The error_code form reports a missing folder through `error` instead of throwing.
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return false;
    }
    // Name order, so that duplicate system ids resolve alike on every machine.
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        std::error_code kindError;
        if (entry.is_directory(kindError)) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        if (HasZpsExtension(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // This form of the path goes into the log and the parser; the read below uses the resolved
        // folder.
        const std::string path = std::string(kFolder) + "\\" + name;
        std::string text;
        const platform::ReadFileResult read =
            platform::ReadWholeFile(folder + "/" + name, kMaxFileBytes, text);
        if (read.status == platform::ReadFileStatus::TooLarge) {
            core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, kLogParticleFailContext,
                                        "ZPS ERROR: file %s is too large", path.c_str());
            continue;
        }
        if (!read.ok()) {
            core::ClientMessageLog::Log(core::TheLog(), kLogParticleDefinition, kLogParticleFailContext,
                                        "ZPS ERROR: Error opening file %s", path.c_str());
            continue;
        }
        if (!text.empty()) {
            ParseZpsText(text, path);
        }
    }
    initialised_ = true;
    return true;
}

bool ParticleSystemManager::LoadAll(Direct3DDevice9& device) {
    return LoadFiles(&device);
}

// Leaves the device null, which makes Render return at once, while RenderWith can still step the
// systems and count particles.
bool ParticleSystemManager::LoadAllWithoutDevice() {
    return LoadFiles(nullptr);
}

// The flags must be cleared before loading, or LoadFiles would refuse to run twice. The last
// instance id is kept, so an id handed out earlier does not come to name a new system.
bool ParticleSystemManager::Reload(Direct3DDevice9& device) {
    DestroyAllSystems();
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        ResetTemplate(i);
    }
    current_ = 0;
    initialised_ = false;
    inProgress_ = false;
    failed_ = false;
    return LoadAll(device);
}

void ParticleSystemManager::Teardown() {
    live_.clear();
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        if (templates_[i]) {
            ResetTemplate(i);
        }
    }
    current_ = 0;
    initialised_ = false;
}

// Returns the particles counted since the previous call and starts again from zero.
std::int32_t ParticleSystemManager::TakeParticleCount() {
    return std::exchange(particlesDrawn_, 0);
}

// The pointer stays good when the list is sorted, as only the owning pointers move, but not once
// the system is destroyed or removed by Step.
ParticleSystem* ParticleSystemManager::FindLive(std::int32_t instanceId) {
    for (const auto& system : live_) {
        if (system->instanceId == instanceId) {
            return system.get();
        }
    }
    return nullptr;
}

// Writes `instanceId` only on success. If several templates share a system id, the one in the
// lowest slot is used.
bool ParticleSystemManager::CreateSystem(std::int32_t systemId, std::int32_t& instanceId,
                                         std::int32_t owner) {
    // The id counter stops at its maximum, because another increment would overflow.
    if (!initialised_ || current_ == 0 || lastInstanceId_ == INT32_MAX) {
        return false;
    }
    const ParticleSystem* source = nullptr;
    for (std::int32_t i = 0; i < current_; ++i) {
        if (templates_[static_cast<std::size_t>(i)]->systemId == systemId) {
            source = templates_[static_cast<std::size_t>(i)].get();
            break;
        }
    }
    if (source == nullptr) {
        return false;
    }
    auto system = std::make_unique<ParticleSystem>();
    system->CopyFromTemplate(*source);
    system->instanceId = ++lastInstanceId_;
    instanceId = system->instanceId;
    system->ownerValue = owner;
    // Integer division rounds down: 100 particles become 20 at level 0 and 50 at level 1, and 4
    // become none at level 0.
    if (detailLevel_ == 0) {
        system->particleCount /= 5;
    } else if (detailLevel_ == 1) {
        system->particleCount /= 2;
    }
    // Matches the array to the reduced count. It has to happen before the first Render, which
    // sizes the vertex buffer from the array.
    system->particles.resize(static_cast<std::size_t>(system->particleCount));
    live_.push_back(std::move(system));
    return true;
}

bool ParticleSystemManager::DestroySystem(std::int32_t instanceId) {
    if (!initialised_ || live_.empty()) {
        return false;
    }
    const auto found = std::find_if(live_.begin(), live_.end(), [instanceId](const auto& system) {
        return system->instanceId == instanceId;
    });
    if (found == live_.end()) {
        return false;
    }
    live_.erase(found);
    return true;
}

bool ParticleSystemManager::DestroyAllSystems() {
    live_.clear();
    return true;
}

bool ParticleSystemManager::SetEmitterPosition(std::int32_t instanceId, const D3DXVECTOR3& position) {
    ParticleSystem* system = FindLive(instanceId);
    if (system == nullptr) {
        return false;
    }
    system->emitterPosition = position;
    return true;
}

bool ParticleSystemManager::SetEmitterDirection(std::int32_t instanceId, const D3DXVECTOR3& direction) {
    ParticleSystem* system = FindLive(instanceId);
    if (system == nullptr) {
        return false;
    }
    const float length = D3DXVec3Length(&direction);
    // Stored at unit length, because Birth multiplies it by the speed. A zero or non-finite
    // direction becomes the zero vector, which leaves directional emitters with nothing but their
    // variance.
    system->emitterDirection = length > 0.0f && std::isfinite(length) ? direction / length : D3DXVECTOR3{};
    return true;
}

bool ParticleSystemManager::SetDestination(std::int32_t instanceId, const D3DXVECTOR3& point) {
    ParticleSystem* system = FindLive(instanceId);
    if (system == nullptr) {
        return false;
    }
    // The point is taken as an offset from the emitter when the template's destination is not
    // absolute.
    system->destination = point;
    system->destinationOn = true;
    return true;
}

bool ParticleSystemManager::SetOneShot(std::int32_t instanceId, bool oneShot) {
    if (!initialised_) {
        return false;
    }
    ParticleSystem* system = FindLive(instanceId);
    if (system == nullptr) {
        return false;
    }
    system->oneShot = oneShot;
    return true;
}

// Advances the live systems by the real time since the previous call.
void ParticleSystemManager::Step() {
    if (!initialised_) {
        return;
    }
    const std::int64_t now = platform::clock().PerformanceCounter();
    // The first call has no earlier reading to measure from, so it only records the counter.
    if (firstStep_) {
        lastCounter_ = now;
        firstStep_ = false;
        return;
    }
    // The subtraction is done on integers, which keeps small steps exact however large the counter
    // is: 160000 ticks at 10000000 per second give 0.016.
    const float seconds =
        static_cast<float>(static_cast<double>(now - lastCounter_) / static_cast<double>(frequency_));
    // Systems marked by the last Render go before the simulation; from here on their ids are no
    // longer found.
    std::erase_if(live_, [](const auto& system) { return system->finished; });
    for (const auto& system : live_) {
        system->Simulate(seconds);
    }
    lastCounter_ = now;
}

// RenderWith draws in list order, so farther systems come before nearer ones. Squared lengths
// suffice for comparing and save the roots.
void ParticleSystemManager::SortByDistance(const D3DXVECTOR3& camera) {
    // Farthest first; equal distances by instance id, the newer first. (A
    // closeness rule that is not transitive would break the sort.)
    std::stable_sort(live_.begin(), live_.end(), [&camera](const auto& a, const auto& b) {
        const D3DXVECTOR3 da = a->emitterPosition - camera;
        const D3DXVECTOR3 db = b->emitterPosition - camera;
        const float la = D3DXVec3LengthSq(&da);
        const float lb = D3DXVec3LengthSq(&db);
        if (la != lb) {
            return la > lb;
        }
        return a->instanceId > b->instanceId;
    });
}

void ParticleSystemManager::RenderWith(const D3DXVECTOR3& camera, const D3DXVECTOR3& up,
                                       const D3DXVECTOR3& right, const D3DXMATRIX& world,
                                       std::int32_t ownerFilter,
                                       bool (*inView)(const D3DXVECTOR3& centre, void* data),
                                       void* viewData) {
    Step();
    if (!(camera == lastSortPosition_)) {
        SortByDistance(camera);
    }
    for (const auto& system : live_) {
        // A filter of -1 draws the systems of every owner. A system skipped here or by the view
        // test has still been aged by Step, but its quads are not rebuilt, so its spin stands
        // still and it cannot be marked as finished.
        if (ownerFilter != -1 && system->ownerValue != ownerFilter) {
            continue;
        }
        if (inView == nullptr || inView(system->emitterPosition, viewData)) {
            particlesDrawn_ += system->Render(up, right, world);
        }
    }
    lastSortPosition_ = camera;
}

void ParticleSystemManager::Render(DisplaySystem& display, std::int32_t ownerFilter) {
    if (!initialised_ || device_ == nullptr) {
        return;
    }
    D3DXVECTOR3 camera;
    if (!display.GetCameraPosition(camera)) {
        // Without a camera position the last one is used again, which also means that no new sort
        // takes place.
        camera = lastSortPosition_;
    }
    D3DXMATRIX view;
    D3DXMATRIX world;
    device_->GetTransform(D3DTS_VIEW, view);
    device_->GetTransform(D3DTS_WORLD, world);
    // With row vectors, the columns of the view matrix hold the camera's axes in world space: the
    // first is right and the second is up.
    D3DXVECTOR3 right(view.m[0][0], view.m[1][0], view.m[2][0]);
    D3DXVECTOR3 up(view.m[0][1], view.m[1][1], view.m[2][1]);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Normalize(&up, &up);
    Frustum frustum;
    display.BuildSelectionFrustum(frustum, 0, 0, display.Width(), display.Height());
    // A lambda without captures converts to the plain function pointer that RenderWith expects, so
    // the frustum travels through `data`. It is a local variable and must not be kept beyond that
    // call.
    auto inView = [](const D3DXVECTOR3& centre, void* data) {
        return DisplaySystem::SphereInFrustum(*static_cast<Frustum*>(data), centre, kCullRadius, true);
    };
    RenderWith(camera, up, right, world, ownerFilter, inView, &frustum);
}

}  // namespace client
