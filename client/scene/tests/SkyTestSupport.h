/*
 * Lets a test display run with the real sky and particle managers over a temporary folder. The
 * fixture fills that folder with effects and textures copied from the source tree and hands its
 * seams to the base fixture. When a display asks the seams for a manager, it gets the ownership,
 * while the seams keep a plain pointer through which a test can look inside. Files that a manager
 * reads must be written before the display is made.
 */
#pragma once

#include <memory>
#include <string>

#include "client/display/tests/DisplayTestSupport.h"
#include "client/scene/AtmosphereManager.h"
#include "client/scene/ParticleSystemManager.h"
#include "client/scene/SceneSeams.h"
#include "tests/support/TempDir.h"

namespace skytest {

// The display's makers give the real sky and particle managers, reading
// from the fixture's folder.
class SkySeams final : public client::SceneSeams {
public:
    explicit SkySeams(std::string folder) : folder_(std::move(folder)) {}
    // The caller owns the manager. The plain pointer is taken before the return moves the
    // unique_ptr away, and a second call makes it point to the newer manager.
    std::unique_ptr<client::ParticleSystemInterface> MakeParticleSystemManager() override {
        auto manager = std::make_unique<client::ParticleSystemManager>(folder_);
        particles = manager.get();
        return manager;
    }
    std::unique_ptr<client::AtmosphereInterface> MakeAtmosphereManager() override {
        auto manager = std::make_unique<client::AtmosphereManager>(folder_);
        atmosphere = manager.get();
        return manager;
    }

    // Null until the matching maker has run, and valid only as long as the owner keeps the manager
    // alive.
    client::ParticleSystemManager* particles = nullptr;
    client::AtmosphereManager* atmosphere = nullptr;

private:
    std::string folder_;
};

// A display on the recording backend with the shipped sky and particle
// effects and textures in its folder; the sky file is "sky.def".
class SkyFixture : public displaytest::DisplayFixture {
public:
    // folder_ belongs to the base class, so it already exists when sceneSeams is built from its
    // path. The base then holds the address of a member of this object, so a copied or moved
    // fixture would still refer to the old one.
    explicit SkyFixture(const std::string& skyText = "$SphereResolution = 10\n") : sceneSeams(folder_.str()) {
        seams = &sceneSeams;
        for (const char* name :
             {"AtmosphereSphere.fx", "AtmosphereSphereInner.fx", "AtmosphereSphereSuperSimple.fx", "stars.fx",
              "particles.fx", "particles_additive.fx"}) {
            CopyAsset(std::string("Effects/") + name, std::string("assets/Effects/") + name);
        }
        for (const char* name : {"glow.png", "smoke.png", "spark.png", "ring.png"}) {
            CopyAsset(std::string("ParticleSystems/Textures/") + name,
                      std::string("assets/ParticleSystems/Textures/") + name);
        }
        // The source and target paths differ in letter case, which matters on a case-sensitive
        // file system.
        CopyAsset("Textures/Sky/sun.png", "assets/textures/sky/sun.png");
        Write("sky.def", skyText);
        Write("assets/ParticleSystems/.keep", "");
    }

    // The source is relative to the assets folder of the source tree, but the target is relative
    // to the fixture's folder and has to spell out its own "assets/" prefix.
    void CopyAsset(const std::string& from, const std::string& to) {
        testsupport::WriteFile(folder_ / to,
                               testsupport::ReadFile(testsupport::SourceDir() / "assets" / from));
    }
    void Write(const std::string& path, const std::string& text) {
        testsupport::WriteFile(folder_ / path, text);
    }
    // Removing a path that does not exist is no error; std::filesystem::remove then just returns
    // false.
    void Remove(const std::string& path) {
        std::filesystem::remove(std::filesystem::path(folder_.str()) / path);
    }

    SkySeams sceneSeams;
};

}  // namespace skytest
