// The log-on screen as the program shows it: the shipped configuration and
// assets, the session's real help, the log-on state entered on a whole
// application drawn by the GL device, with the class showcase under the form
// (its help text and its turning model) saved as a picture.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "client/display/DisplaySystem.h"
#include "client/shell/SessionHelp.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GlDisplaySupport.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/HelpManager.h"
#include "client/ui/MeshView.h"
#include "client/windows/status/AgentClassSequenceWindow.h"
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

}  // namespace
