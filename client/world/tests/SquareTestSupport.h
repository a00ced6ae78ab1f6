#pragma once

// One square of the small world as a player sees it in the detail view: a
// green island with its furniture, a boat that is selected and two carts
// joined by a link, drawn through a real display with the shipped mesh
// library. The display test and the frame benchmark draw it; windows that
// sit over the detail view can draw it underneath.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/EffectMaterial.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/gfx/Math.h"
#include "tests/support/TempDir.h"

namespace squaretest {

constexpr std::int32_t kSquareX = 1;
constexpr std::int32_t kSquareY = 1;
constexpr std::int32_t kSquare = kSquareX + kSquareY * 4;  // in the 4 x 3 grid of SmallWorld
constexpr std::int32_t kIsland = 0;
constexpr std::int32_t kIslandType = -2;

// Classes whose meshes are in the shipped library: a cart (2) and a boat (3).
inline std::vector<worldtest::ClassSpec> SquareClasses() {
    return {
        {2, 1, "Cart", {{12, 1.0f}}, {{11, 2}}, {}},
        {3, 1, "Boat", {{12, 1.0f}}, {{11, 3}}, {}},
    };
}

// The installation under `base` gets the square's class file; the rest of
// its Assets folder (meshes, furniture places) is the shipped one.
inline void WriteSquareFiles(const std::filesystem::path& base) {
    worldtest::WriteBytes(base / "Assets" / "client.MAL", worldtest::ClassFile(SquareClasses(), 8));
    std::filesystem::create_directories(base / "LDB");
}

// While it lives, `folder` is the current folder and holds an installation:
// the shipped assets as its "Assets" with the square's class file.
class SquareInstallation {
public:
    explicit SquareInstallation(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::copy(
            testsupport::SourceDir() / "assets", folder / "Assets",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        WriteSquareFiles(folder);
        std::filesystem::current_path(folder);
    }
    ~SquareInstallation() { std::filesystem::current_path(previous_); }
    SquareInstallation(const SquareInstallation&) = delete;
    SquareInstallation& operator=(const SquareInstallation&) = delete;

private:
    std::filesystem::path previous_;
};

// Six-bit furniture codes 1 to 3 (pine, cottage, well), five to a word.
inline std::int32_t FurnitureWord(const std::int32_t (&codes)[5]) {
    std::int32_t word = 0;
    for (int i = 0; i < 5; ++i) {
        word |= codes[i] << (6 * i);
    }
    return word;
}

class SquareScene {
public:
    // `steps` is the application's step count (events age by it); null: always 0.
    SquareScene(client::DisplaySystem* display, const std::string& base,
                std::function<std::uint64_t()> steps = nullptr)
        : presentation_(display, nullptr, nullptr), display_(display) {
        client::WorldServices services;
        services.presentation = &presentation_;
        services.link = &link_;
        services.base = base;
        services.fixedSteps = std::move(steps);
        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.agentTableSize = 6000;  // room for the frame benchmarks' crowds
        theatre = std::make_unique<client::ClientTheatre>(setup, services);
    }

    // The island, its furniture and the three agents.
    bool Populate() {
        client::IslandListRecord record;
        record.index = kIsland;
        record.owner = 7;
        record.name = "Greenholm";
        record.islandType = kIslandType;
        record.furniture[0] = FurnitureWord({1, 2, 3, 1, 2});
        record.furniture[1] = FurnitureWord({1, 1, 0, 3, 1});
        record.squareX = kSquareX;
        record.squareY = kSquareY;
        if (!theatre->CreateIslandFS(record)) {
            return false;
        }
        boat = Add(3, client::Agent::kFlagListed, 1, {16.0f, -34.0f, 0.0f}, 0.4f);
        cartA =
            Add(2, client::Agent::kFlagListed | client::Agent::kFlagLinks, 2, {-10.0f, -10.0f, -1.5f}, 0.3f);
        cartB =
            Add(2, client::Agent::kFlagListed | client::Agent::kFlagLinks, 3, {4.0f, -14.0f, -1.5f}, -0.5f);
        client::Agent* a = theatre->FindAgent(cartA);
        client::Agent* b = theatre->FindAgent(cartB);
        client::Agent* selected = theatre->FindAgent(boat);
        if (a == nullptr || b == nullptr || selected == nullptr) {
            return false;
        }
        a->SetLink(0, cartB);
        b->SetLink(0, cartA);
        selected->SetSelected(true, 1);
        return true;
    }

    // `count` boats and carts in rows over the square's middle: `columns` a
    // row, `spacing` apart, centred across the view.
    void AddCrowd(std::int32_t count, std::int32_t firstSlot, std::int32_t columns = 20,
                  float spacing = 12.0f) {
        const float left = static_cast<float>(columns - 1) * spacing * 0.5f;
        for (std::int32_t i = 0; i < count; ++i) {
            const float x = static_cast<float>(i % columns) * spacing - left;
            const float y = static_cast<float>(i / columns) * spacing - 90.0f;
            Add(2 + (i & 1), client::Agent::kFlagListed, firstSlot + i, {x, y, 0.0f},
                0.1f * static_cast<float>(i));
        }
    }

    // The eye south of the island, above the water, looking at its middle.
    void PlaceCamera() {
        display_->SetCameraPosition(platform::D3DXVECTOR3(0.0f, -80.0f, -38.0f));
        display_->FaceCameraTowards(platform::D3DXVECTOR3(0.0f, -8.0f, -2.0f), false);
        display_->Tick();
    }

    // One frame of the square; the pick under the pointer comes back.
    bool Frame(float pointerX, float pointerY, std::optional<client::ClientTheatre::SquarePick>* pick) {
        if (!display_->BeginScene(0.5)) {
            return false;
        }
        const bool drawn = Draw(pointerX, pointerY, pick);
        return display_->EndScene() && drawn;
    }

    // The square inside a scene begun by the caller; what is drawn over it
    // comes after FlushMeshQueue.
    bool Draw(float pointerX, float pointerY, std::optional<client::ClientTheatre::SquarePick>* pick) {
        display_->UpdateViewFrustum();
        // No sky runs here: light the square as a morning sun would.
        if (client::EffectDefaults* defaults = client::TheEffectDefaults()) {
            defaults->lightDirection = platform::D3DXVECTOR4(0.35f, 0.45f, -0.82f, 1.0f);
            defaults->lightAmbient = platform::D3DXVECTOR4(0.45f, 0.45f, 0.45f, 1.0f);
        }
        return theatre->DrawSquareObjects(kSquare, pointerX, pointerY, highlight, 0, pick);
    }

private:
    // Before the theatre: its objects stop their voices and effects through it when they go.
    client::DisplayAudioPresentation presentation_;
    // Requests for squares are taken and kept.
    worldtest::RecordingLink link_;

public:
    std::unique_ptr<client::ClientTheatre> theatre;
    client::AgentId boat;
    client::AgentId cartA;
    client::AgentId cartB;
    client::AgentId highlight{0, client::AgentId::kNone};

private:
    client::AgentId Add(std::int32_t classId, std::uint32_t flags, std::int32_t slot, client::Vector3 at,
                        float heading) {
        client::Quaternion turn;
        const client::Vector3 up(0.0f, 0.0f, 1.0f);
        platform::D3DXQuaternionRotationAxis(&turn, &up, heading);
        const client::AgentId id{1, slot};
        theatre->CreateLocalAgent(classId, flags, id, 7,
                                  client::TheatrePosition{at.x, at.y, at.z, kSquareX, kSquareY}, turn, 0);
        return id;
    }

    client::DisplaySystem* display_;
};

// For the windows drawn over the detail view: the shipped mesh library loaded
// into `display`, the square populated and the eye placed; null when a step fails.
inline std::unique_ptr<SquareScene> StartSquareScene(client::DisplaySystem& display, const std::string& base,
                                                     std::function<std::uint64_t()> steps = nullptr) {
    std::int32_t errors = 0;
    if (!display.LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr)) {
        return nullptr;
    }
    auto scene = std::make_unique<SquareScene>(&display, base, std::move(steps));
    if (!scene->theatre->IsReady() || !scene->Populate()) {
        return nullptr;
    }
    scene->PlaceCamera();
    return scene;
}

}  // namespace squaretest
