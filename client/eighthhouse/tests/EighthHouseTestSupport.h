#pragma once

// The Eighth House over a small theatre: the language texts of the English
// file, a recording renderer and manual clock, a host that notes what the
// window asks of the session, and a scene that notes what it draws.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHouseScene.h"
#include "client/ingame/InGameHost.h"
#include "client/ui/UiTexts.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "tests/support/TempDir.h"

namespace ehtest {

class RecordingHost final : public client::InGameHost {
public:
    explicit RecordingHost(client::ClientTheatre* theatre) : theatre_(theatre) {}
    void PrintLine(std::string_view, std::int32_t) override {}
    bool SendToServer(std::span<const std::uint8_t>, bool) override { return false; }
    client::ClientTheatre* Theatre() const override { return theatre_; }
    client::ViewType CurrentView() const override { return view; }
    void ShowHelpPage(std::int32_t) override {}
    std::int32_t OnlineStatus() const override { return 0; }
    bool SetOnlineStatus(std::int32_t) override { return false; }
    void RequestDisconnect() override {}
    void RequestQuit() override {}
    void TogglePlayerFinder() override {}
    bool RequestViewChange(std::int32_t v, std::int32_t value) override {
        calls.push_back("view " + std::to_string(v) + " " + std::to_string(value));
        return true;
    }
    bool GoToObject(client::AgentId agent, bool select) override {
        calls.push_back("go " + std::to_string(agent.rev) + ":" + std::to_string(agent.id) +
                        (select ? " select" : ""));
        return true;
    }

    client::ViewType view = client::kViewEighthHouse;
    std::vector<std::string> calls;

private:
    client::ClientTheatre* theatre_;
};

class RecordingScene final : public client::EighthHouseScene {
public:
    void PlaceCamera() override {
        calls.push_back("place");
        rotating = true;
    }
    void StopRotation() override {
        calls.push_back("stop");
        rotating = false;
    }
    bool CameraPosition(platform::D3DXVECTOR3& position) override {
        position = eye;
        return true;
    }
    void DrawScene() override { calls.push_back("scene"); }
    void Triangle(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                  const platform::D3DXVECTOR3& p2, std::uint32_t c0, std::uint32_t c1,
                  std::uint32_t c2) override {
        triangles.push_back({p0, p1, p2, c0, c1, c2});
    }
    void FlushTriangles() override { calls.push_back("flush"); }

    struct Tri {
        platform::D3DXVECTOR3 p0, p1, p2;
        std::uint32_t c0, c1, c2;
    };
    platform::D3DXVECTOR3 eye{120.0f, 0.0f, -2.0f};
    std::vector<std::string> calls;
    std::vector<Tri> triangles;
    bool rotating = false;
};

// The texts of the English language file, and a theatre with its own player 7.
class EighthHouseTest : public uitest::UiTest {
protected:
    EighthHouseTest() {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        theatre = world.Make();
    }
    ~EighthHouseTest() override {
        theatre.reset();
        core::DestroyLanguageDatabase();
    }

    static std::string Text(std::int32_t id);

    worldtest::WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
};

inline std::string EighthHouseTest::Text(std::int32_t id) {
    return client::UiText(id);
}

}  // namespace ehtest
