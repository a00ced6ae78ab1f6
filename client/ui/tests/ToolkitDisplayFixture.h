#pragma once

// The ground the display tests of the in-game windows share: a toolkit display
// over the shipped pictures a test names, the language texts, the interface
// renderer on the display and the component manager the windows join.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "client/display/tests/DisplayTestSupport.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "core/LanguageDatabase.h"
#include "tests/support/TempDir.h"

namespace uidisplaytest {

class ToolkitDisplayFixture : public testing::Test, public displaytest::DisplayFixture {
protected:
    static constexpr std::int32_t kScreenWidth = 1024;
    static constexpr std::int32_t kScreenHeight = 768;

    // The first step of a test's SetUp; it checks with HasFatalFailure().
    void StartDisplay(std::initializer_list<const char*> textures, bool languageTexts = true) {
        CopyShippedTextures(textures);
        if (languageTexts) {
            core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
            core::TheLanguageDatabase()->LoadAll();
        }
        seams = &toolkitSeams;
        display = MakeToolkitDisplay(Environment(), kScreenWidth, kScreenHeight);
        ASSERT_FALSE(display->NotInitialised()) << display->FailureText();
        renderer = std::make_unique<client::DisplayUiRenderer>(*display);
        client::SetTheUiRenderer(renderer.get());
        manager = client::GetComponentManager();
        ASSERT_NE(manager, nullptr);
    }

    // The skins the status and front-end windows are drawn from.
    void StartWindowSkinsDisplay() {
        StartDisplay({"ChatWindow.png", "ChatWindow3.png", "UI.png", "OnlineStatus.png",
                      "eighthhousewindow2.png", "ui_factory.png", "banner0.png", "banner1.png", "banner2.png",
                      "Logos/water_mark.png", "scanner.png"});
    }

    void TearDown() override {
        client::SetTheUiRenderer(nullptr);
        display.reset();
        core::DestroyLanguageDatabase();
    }

    // Two frames of `under`, the windows and `over` (what the first frame
    // loads is drawn by the second); the last one's pixels.
    testsupport::Picture DrawFrames(const std::function<void()>& under,
                                    const std::function<void()>& over = {}) {
        testsupport::Picture picture;
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_TRUE(display->BeginScene(0.5));
            under();
            display->Flush2D();
            manager->Layout(0, 0, kScreenWidth, kScreenHeight);
            manager->Draw(client::ClipRect{0, 0, kScreenWidth, kScreenHeight});
            if (over) {
                over();
            }
            display->Flush2D();
            picture = testsupport::DisplayTestHarness::Capture(*display->Device());
            EXPECT_TRUE(display->EndScene());
        }
        return picture;
    }
    // One frame of the interface alone.
    testsupport::Picture DrawFrame() { return DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight); }
    // Two frames over a plain ground.
    testsupport::Picture DrawOverGround(std::uint32_t ground, const std::function<void()>& over = {}) {
        return DrawFrames([&] { display->Rectangle(0, 0, kScreenWidth, kScreenHeight, ground); }, over);
    }

    ToolkitSeams toolkitSeams;
    std::unique_ptr<client::DisplaySystem> display;
    std::unique_ptr<client::DisplayUiRenderer> renderer;
    client::ComponentManager* manager = nullptr;
};

}  // namespace uidisplaytest
