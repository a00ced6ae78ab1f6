// The loading frame and the notice band drawn by the GL device, checked by
// their pixels and saved as pictures under the build folder.
#include <gtest/gtest.h>

#include "client/display/TextureManager.h"
#include "client/shell/NoticeQueue.h"
#include "client/shell/StartupChecks.h"
#include "client/shell/tests/GlDisplaySupport.h"
#include "client/shell/tests/ShellTestSupport.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;

constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 600;

class ShellDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    void SetUp() override {
        display_ = shelltest::MakeGlDisplay(Environment(), kWidth, kHeight);
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureText();
    }
    void TearDown() override { client::ProcessValues() = client::ClientProcessValues{}; }

    static std::int32_t Count(const Picture& picture, std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom, std::uint32_t colour, int tolerance = 8) {
        return testsupport::PixelsNear(picture, left, top, right, bottom, colour, tolerance);
    }

    shelltest::EnglishTexts texts_;
    std::unique_ptr<client::DisplaySystem> display_;
};

TEST_F(ShellDisplayTest, TheLoadingFrameShowsThePictureAndAProgressBarOfTwoPixelsAPercent) {
    testsupport::WriteFile(
        folder().path() / "loading.png",
        testsupport::ReadFile(testsupport::SourceDir() / "assets/Textures/Logos/loading.png"));
    client::ResourceHandle picture;
    ASSERT_TRUE(client::TheTextureManager()->LoadTexture(picture, "loading.png", false, false, false,
                                                         client::TextureManager::kTypeTexture, 1));
    client::ProcessValues().loadingPicture = picture;
    client::DrawLoadingProgress(60.0f, nullptr, "Orvandel");
    const Picture frame = DisplayTestHarness::Capture(*display_->Device());
    DisplayTestHarness::SaveTestPng(frame, "loading_frame");

    const std::int32_t x0 = kWidth / 2 - 128;
    const std::int32_t y0 = kHeight / 2 - 128;
    // The bar: 120 pixels of green from x0 + 28, nothing of it beyond.
    EXPECT_GT(Count(frame, x0 + 28, y0 + 200, x0 + 148, y0 + 203, 0xFF009030u), 300);
    EXPECT_EQ(Count(frame, x0 + 150, y0 + 187, x0 + 240, y0 + 203, 0xFF009030u), 0);
    // Outside the picture the screen stays clear.
    EXPECT_EQ(Count(frame, 0, 0, x0 - 1, kHeight, 0xFF009030u), 0);
}

TEST_F(ShellDisplayTest, TheNoticeBandShowsTheNoticeAndHowManyWait) {
    client::NoticeQueue queue(kWidth, kHeight, nullptr);
    queue.PostAnsi(0, "The connection to the server was lost.");
    queue.PostAnsi(0, "Second notice");
    queue.PostAnsi(0, "Third notice");
    ASSERT_TRUE(display_->BeginScene(0.5));
    queue.Draw();
    ASSERT_TRUE(display_->EndScene());
    const Picture frame = DisplayTestHarness::Capture(*display_->Device());
    DisplayTestHarness::SaveTestPng(frame, "notice_band");

    const client::NoticeQueue::Area& area = queue.NoticeArea();
    EXPECT_EQ(std::string(queue.WaitingLine().begin(), queue.WaitingLine().end()), "(2 messages waiting...)");
    // In the frame a notice arrives the band is filled in the arrival colour,
    // with the inner frame line and bright text on it.
    EXPECT_GT(Count(frame, area.left + 4, area.top + 4, area.right - 4, area.bottom - 4, 0xFFA0A0F0u), 20000);
    EXPECT_GT(Count(frame, area.left + 3, area.top + 3, area.right - 3, area.top + 4, 0xFF005080u), 500);
    EXPECT_GT(Count(frame, area.left + 50, area.top + 14, area.left + 300, area.top + 30, 0xFFFFFFFFu, 40),
              50);
    // The waiting line ends 5 pixels left of the band's right edge.
    EXPECT_GT(
        Count(frame, area.right - 120, area.bottom - 16, area.right - 5, area.bottom - 4, 0xFFFFFFFFu, 60),
        20);
    EXPECT_EQ(
        Count(frame, area.right - 4, area.bottom - 16, area.right - 2, area.bottom - 4, 0xFFFFFFFFu, 60), 0);
    EXPECT_EQ(Count(frame, 0, 0, kWidth, area.top - 2, 0xFFA0A0F0u), 0);

    // Later frames use the band's own colour.
    clock_.AdvanceMs(100);
    ASSERT_TRUE(display_->BeginScene(0.5));
    queue.Draw();
    ASSERT_TRUE(display_->EndScene());
    const Picture later = DisplayTestHarness::Capture(*display_->Device());
    DisplayTestHarness::SaveTestPng(later, "notice_band_later");
    EXPECT_GT(Count(later, area.left + 4, area.top + 4, area.right - 4, area.bottom - 4, 0xFF0075A0u), 20000);
}

}  // namespace
