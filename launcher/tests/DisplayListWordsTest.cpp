// The words of the Display Settings lists against what the game client makes
// of the position each one stores: every entry is picked in the launcher's
// dialog, and the client's own readers read the shared key the launcher wrote.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/display/EffectMaterialManager.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/shell/StartupChecks.h"
#include "core/SettingsStore.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/process/RecordingProcessLauncher.h"

namespace launcher::flowtest {
namespace {

using platform::Dialog;
using platform::IDCANCEL;
using platform::IDOK;

constexpr std::int32_t kDisplayButton = 1006;  // on the Settings dialog
constexpr std::int32_t kResolutionList = 1026;
constexpr std::int32_t kCloudList = 1030;
constexpr std::int32_t kDriverUseList = 1033;

// Large enough that no choice is capped to the desktop.
constexpr std::int32_t kDesktopSide = 4096;

// An entry's word and what the client made of the key after it was picked.
struct Picked {
    std::string word;
    std::string client;
};

class DisplayListWordsTest : public LauncherFixture {
protected:
    DisplayListWordsTest() { usePeer_ = false; }

    // Picks each entry of the list in turn, OK, and asks `client` what it
    // makes of the key then.
    std::vector<Picked> PickEach(std::int32_t list, const std::function<std::string()>& client) {
        std::vector<std::string> words;
        InDisplaySettings([&] {
            dialogs_.QueueClick(kDisplayButton)
                .QueueCall([&](Dialog& dialog) { words = dialog.ComboOf(list)->items; })
                .QueueClick(IDCANCEL);
        });
        EXPECT_FALSE(words.empty()) << list;
        std::vector<Picked> picked;
        InDisplaySettings([&] {
            for (std::size_t position = 0; position < words.size(); ++position) {
                dialogs_.QueueClick(kDisplayButton)
                    .QueueSelect(list, static_cast<std::int32_t>(position))
                    .QueueClick(IDOK)
                    .QueueCall([&, position](Dialog&) {
                        picked.push_back({words[position], client()});
                    });
            }
        });
        return picked;
    }

    // The launcher's key as the client opens it.
    core::SettingsStore ClientSettings() const {
        core::SettingsStore store(registry_);
        store.SetProductName(std::string(kProduct) + std::string(core::kClientKeySuffix));
        return store;
    }

    // The screen the client's start-up chooses, in the list's words.
    std::string ClientScreen() const {
        platform::HeadlessDialogSystem boxes{platform::HeadlessDialogSystem::Options{.strict = false}};
        client::ScreenChoice choice;
        EXPECT_TRUE(client::ChooseScreenSize(boxes, ClientSettings(), kProduct, kDesktopSide, kDesktopSide,
                                             false, choice));
        EXPECT_TRUE(boxes.MessageBoxes().empty());
        return std::to_string(choice.width) + " x " + std::to_string(choice.height) +
               (choice.windowed ? " in a window" : "");
    }

    // The effect technique the client's display attempts first.
    std::string ClientTechnique() const {
        displaytest::DisplayFixture display;
        core::SettingsStore store = ClientSettings();
        core::SetTheSettings(&store);
        std::unique_ptr<client::DisplaySystem> system = display.Make();
        const client::EffectMaterialManager* effects = client::TheEffectMaterialManager();
        const std::string technique = effects != nullptr ? effects->TechniqueName() : "no effect manager";
        system.reset();
        core::SetTheSettings(nullptr);
        return technique;
    }

    // The clouds the client's start-up switches on, by the sky's cloud detail
    // (0 low, 1 medium, 2 high).
    std::string ClientClouds() const {
        const client::CloudChoice clouds = client::ReadCloudChoice(ClientSettings());
        static const char* const kDetail[] = {"Low", "Medium", "High"};
        if (!clouds.enabled) {
            return "Off";
        }
        return clouds.level >= 0 && clouds.level < 3 ? kDetail[clouds.level] : "level out of range";
    }

private:
    void InDisplaySettings(const std::function<void()>& script) {
        dialogs_.QueueClick(login::kSettings);
        script();
        dialogs_.QueueClick(IDCANCEL).QueueClick(login::kExit);
        MakeApp(processes_)->WinMain();
    }

    platform::RecordingProcessLauncher processes_;
};

TEST_F(DisplayListWordsTest, EachResolutionIsTheScreenTheClientStartsWith) {
    const std::vector<Picked> picked = PickEach(kResolutionList, [this] { return ClientScreen(); });
    EXPECT_EQ(picked.size(), 5u);
    for (const Picked& entry : picked) {
        EXPECT_EQ(entry.word, entry.client);
    }
}

TEST_F(DisplayListWordsTest, EachDriverUseIsTheTechniqueTheClientAttempts) {
    // The techniques by their words; the empty name leaves the choice to each material.
    const std::map<std::string, std::string> kWordOf = {
        {"", "Automatic"},
        {"TAbsoluteBasicNoShader", "Basic, without shaders"},
        {"TNoShader", "Without shaders"},
        {"TVertexShaderOnly", "Vertex shaders only"},
        {"TVertexAndPixelShader", "Vertex and pixel shaders"},
        {"TVertexAndPixelShader2_0", "Shader model 2.0"},
        {"TVertexAndPixelShader3_0", "Shader model 3.0"},
    };
    const std::vector<Picked> picked = PickEach(kDriverUseList, [this] { return ClientTechnique(); });
    EXPECT_EQ(picked.size(), kWordOf.size());
    for (const Picked& entry : picked) {
        const auto word = kWordOf.find(entry.client);
        ASSERT_NE(word, kWordOf.end()) << entry.client;
        EXPECT_EQ(entry.word, word->second) << entry.client;
    }
}

TEST_F(DisplayListWordsTest, EachCloudDetailIsTheDetailTheClientSwitchesOn) {
    const std::vector<Picked> picked = PickEach(kCloudList, [this] { return ClientClouds(); });
    EXPECT_EQ(picked.size(), 3u);
    for (const Picked& entry : picked) {
        EXPECT_EQ(entry.word, entry.client);
    }
}

}  // namespace
}  // namespace launcher::flowtest
