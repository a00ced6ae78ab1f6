// The hunting view as the player first sees it: the shipped assets and
// configuration on a whole application drawn by the GL device, the home
// square served by the game-server peer's small world, "/ar" answered by the
// peer's hunting script and the program's hunting mode run until it draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/hunting/ARManager.h"
#include "client/shell/HuntingMode.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/GlDisplaySupport.h"
#include "client/shell/tests/PeerServedRunFixture.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/DisplayUiRenderer.h"
#include "core/ClientConfig.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/HuntingScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using client::ARManager;
using testsupport::DisplayTestHarness;
using testsupport::Picture;

class HuntingViewDisplayTest : public runtest::PeerServedRunFixture {
protected:
    void SetUp() override {
        InstallOnGl();
        // The shipped configuration names the hunting mode's settings file.
        ASSERT_TRUE(core::CreateClientConfig("Assets/mirel_client.config"));
        renderer_ = std::make_unique<client::DisplayUiRenderer>(*display);
        client::SetTheUiRenderer(renderer_.get());
        RunFixture::SetUp();
        JoinSmallWorld();
        // The program's hunting mode in place of the watched stand-in.
        Session().Services().hunting = client::MakeHuntingMode();
    }
    void TearDown() override {
        RunFixture::TearDown();
        client::SetTheUiRenderer(nullptr);
        renderer_.reset();
        core::DestroyClientConfig();
    }

    // The hunting script first, as the peer asks its scripts.
    std::optional<std::vector<peers::Bytes>> Answer(const peers::MessageSeen& seen) override {
        if (std::optional<peers::ScriptAnswer> answer = hunting_.Answer(seen)) {
            return answer->messages;
        }
        return PeerServedRunFixture::Answer(seen);
    }

    const ARManager* Manager() {
        return Session().Services().hunting ? Session().Services().hunting->Manager() : nullptr;
    }

    // The run entered with the home square served at noon, then "/ar" until
    // the mode runs with the hunter on his mount.
    void EnterHunting() {
        client::GameSession& session = Session();
        EnterRunAtHomeAtNoon();
        Serve();
        ASSERT_TRUE(session.ExecuteSlashCommand("/ar", 0));
        const auto riding = [&] {
            return Manager() != nullptr && Manager()->GetState() == ARManager::kRunning &&
                   Manager()->ParentPackage() != nullptr;
        };
        for (int frame = 0; frame < 20 && !riding(); ++frame) {
            Serve();
            Step();
        }
        ASSERT_EQ(session.Views().Current(), client::kViewHunting);
        ASSERT_NE(Manager(), nullptr);
        ASSERT_EQ(Manager()->GetState(), ARManager::kRunning);
        ASSERT_NE(Manager()->ParentPackage(), nullptr) << "the hunter rides his mount";
    }

    std::unique_ptr<client::DisplayUiRenderer> renderer_;
    peers::HuntingScript hunting_{peers::HuntingScript::Settings{}};
};

// The noon sky runs from lavender overhead to a pale pink at the horizon:
// blue is its strongest channel, well above green. The mount's timber and
// paint have more red than blue, and so have the sand, grass and rock.
bool IsSky(std::uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return b >= r && b >= g + 16;
}

// The samples of a grid over [left, right) x [top, bottom) that IsSky does
// not judge `sky`, each as "(x,y) RRGGBB".
std::vector<std::string> SamplesNot(const Picture& picture, bool sky, std::int32_t left, std::int32_t top,
                                    std::int32_t right, std::int32_t bottom) {
    std::vector<std::string> wrong;
    for (std::int32_t y = top; y < bottom; y += 24) {
        for (std::int32_t x = left; x < right; x += 32) {
            const std::uint32_t pixel =
                picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            if (IsSky(pixel) != sky) {
                char text[40];
                std::snprintf(text, sizeof text, "(%d,%d) %06X", x, y, pixel & 0xFFFFFFu);
                wrong.emplace_back(text);
            }
        }
    }
    return wrong;
}

std::string Listed(const std::vector<std::string>& samples) {
    std::string text;
    for (std::size_t i = 0; i < samples.size() && i < 8; ++i) {
        text += samples[i] + " ";
    }
    return text;
}

TEST_F(HuntingViewDisplayTest, TheHuntersFirstLookShowsTheSkyAboveTheShore) {
    ASSERT_NO_FATAL_FAILURE(EnterHunting());
    Picture picture;
    for (int frame = 0; frame < 4; ++frame) {
        picture = Frame();
    }
    DisplayTestHarness::SaveTestPng(picture, "start");

    // The upper third is sky, between the compass at the left and the map at
    // the right.
    const std::vector<std::string> notSky = SamplesNot(picture, true, 140, 12, 880, kHeight / 3);
    EXPECT_TRUE(notSky.empty()) << notSky.size() << " samples are not sky: " << Listed(notSky);
    // Below the horizon the shore, above the chat panel and left of the
    // hunter's portrait.
    const std::vector<std::string> sky = SamplesNot(picture, false, 40, 564, 720, 620);
    EXPECT_TRUE(sky.empty()) << sky.size() << " samples of the ground are sky: " << Listed(sky);
}

}  // namespace
