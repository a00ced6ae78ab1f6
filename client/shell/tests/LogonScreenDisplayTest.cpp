// The log-on screen as the program shows it: the shipped configuration and
// assets, the session's real help, the log-on state entered on a whole
// application drawn by the GL device, with the class showcase under the form
// (its help text and its turning model) saved as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "client/display/DisplaySystem.h"
#include "client/shell/SessionHelp.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GlDisplaySupport.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/HelpManager.h"
#include "client/ui/MeshView.h"
#include "client/windows/frontend/AgentClassSequenceWindow.h"
#include "core/ClientConfig.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;

class LogonScreenDisplayTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void SetUp() override {
        // The installation's Assets, with its configuration, meshes and help index.
        installed_.emplace(*this, kWidth, kHeight);
        ASSERT_EQ(installed_->Failure(), "");
        ASSERT_TRUE(core::CreateClientConfig("Assets/mirel_client.config"));
        renderer_ = std::make_unique<client::DisplayUiRenderer>(*display);
        client::SetTheUiRenderer(renderer_.get());
        auto help = std::make_unique<client::SessionHelp>(folder().str());
        help_ = help.get();
        MakeFrontEndApplication(true, std::move(help));
    }
    void TearDown() override {
        application.reset();
        client::SetTheUiRenderer(nullptr);
        renderer_.reset();
        core::DestroyClientConfig();
    }

    Picture Frame() {
        Step();
        return DisplayTestHarness::Capture(*display->Device());
    }

    std::optional<shelltest::ShippedAssetsOnGl> installed_;
    std::unique_ptr<client::DisplayUiRenderer> renderer_;
    client::SessionHelp* help_ = nullptr;
};

TEST_F(LogonScreenDisplayTest, TheClassShowcaseShowsItsHelpTextAndTurnsItsModelUnderTheForm) {
    Session().RequestState(client::kStateLogon);
    Step();
    ASSERT_EQ(Session().CurrentState(), client::kStateLogon);
    client::LogonScreen* screen = Front().Logon();
    ASSERT_NE(screen, nullptr);
    client::AgentClassSequenceWindow* showcase = screen->GetShowcase();
    ASSERT_NE(showcase, nullptr);
    // The built-in list over the shipped class file, whose table the help now describes classes by.
    ASSERT_EQ(showcase->GetEntries().size(), 12u);
    EXPECT_EQ(showcase->GetEntries()[0].classId, 50);
    EXPECT_EQ(showcase->GetEntries()[0].category, 2);
    ASSERT_NE(help_->GetHelpManager()->GetClassTable(), nullptr);
    EXPECT_EQ(help_->GetHelpText(50).rfind("Windmill (Building)", 0), 0u) << help_->GetHelpText(50);
    EXPECT_FALSE(showcase->GetDescription().GetText().empty());

    Picture picture;
    for (int frame = 0; frame < 3; ++frame) {
        picture = Frame();
    }
    DisplayTestHarness::SaveTestPng(picture, "logon_showcase");

    // The description on the left half in its light blue.
    const std::int32_t x0 = showcase->GetAbsoluteX();
    const std::int32_t y0 = showcase->GetAbsoluteY();
    const std::int32_t half = showcase->GetWidth() / 2;
    EXPECT_GT(testsupport::PixelsNear(picture, x0 + 8, y0 + 8, x0 + half, y0 + showcase->GetHeight() - 8,
                                      0xFF00C6FFu, 48),
              100);
    // The model on the right half: the frame without it differs there.
    showcase->GetMeshView().SetVisible(false);
    const Picture withoutModel = Frame();
    showcase->GetMeshView().SetVisible(true);
    EXPECT_GT(testsupport::ChangedPixels(picture, withoutModel, x0 + half, y0, x0 + showcase->GetWidth(),
                                         y0 + showcase->GetHeight(), 24),
              200);
}

// The version line in the bottom left corner reads on whatever part of the
// attract scene's day lies behind it: the most common colour around its
// letters against the letters' colour.
TEST_F(LogonScreenDisplayTest, TheVersionLineReadsThroughTheAttractDay) {
    Session().RequestState(client::kStateLogon);
    Step();
    ASSERT_EQ(Session().CurrentState(), client::kStateLogon);
    constexpr std::uint32_t kVersionColour = 0xFF3000F0u;
    const auto luminance = [](std::uint32_t argb) {
        const auto linear = [](std::uint32_t channel) {
            const double c = static_cast<double>(channel & 0xFFu) / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
    };
    // The day of the shipped configuration lasts 120 seconds: six looks across it.
    for (int look = 0; look < 6; ++look) {
        const Picture picture = Frame();
        if (look == 0) {
            DisplayTestHarness::SaveTestPng(picture, "logon_version");
        }
        std::map<std::uint32_t, std::int32_t> counts;
        std::int32_t ink = 0;
        for (std::int32_t y = kHeight - 14; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < 160; ++x) {
                const std::uint32_t pixel =
                    picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) | 0xFF000000u;
                ++counts[pixel];
                ink += testsupport::PixelsNear(picture, x, y, x + 1, y + 1, kVersionColour, 96);
            }
        }
        ASSERT_GT(ink, 40) << "look " << look;
        const auto ground = std::max_element(
            counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        const double a = luminance(kVersionColour);
        const double b = luminance(ground->first);
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5)
            << "look " << look << ": ground " << std::hex << ground->first;
        Step(20000);
    }
}

}  // namespace
