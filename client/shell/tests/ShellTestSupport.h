#pragma once

// What the shell's tests share: recording stand-ins of the later components,
// the English texts, and an application object on a display of the recording
// backend with a manual clock.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/audio/ThreeDSoundManager.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/scene/AtmosphereManager.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ExternalAppLink.h"
#include "client/shell/MirelUI.h"
#include "client/shell/TheatreWorld.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/MouseState.h"
#include "client/ui/UiToolkit.h"
#include "client/ui/Widget.h"
#include "core/LanguageDatabase.h"
#include "platform/base/PathResolver.h"
#include "platform/window/ScriptedEventQueue.h"

namespace shelltest {

// Audio that plays whatever it is asked for and notes it.
class RecordingAudio final : public client::AudioSeam {
public:
    bool LoadDefinitions(const std::string& fileName) override {
        loaded.push_back(fileName);
        return true;
    }
    void Update3DSound() override { ++updates; }
    bool IsSoundLoaded(std::int32_t id) const override { return id >= 0 && id < 30; }
    bool PlaySfx(std::int32_t id, std::int32_t pan, std::int32_t volume) override {
        played.push_back({id, pan, volume});
        return true;
    }
    bool ThreeDReady() const override { return true; }
    client::ThreeDSoundManager* ThreeDSounds() override { return threeD; }
    bool IsThreeDSoundLoaded(std::int32_t) const override { return true; }
    std::uint32_t PlayEffect(std::int32_t id, bool) override {
        started.push_back(id);
        return ++nextHandle;
    }
    bool VoiceAlive(std::uint32_t handle) const override { return handle != 0 && handle == live; }
    void UpdateVoice(std::uint32_t handle, std::int32_t, std::int32_t, float, float, float, float,
                     float) override {
        live = handle;
    }
    void StopVoice(std::uint32_t handle) override { stopped.push_back(handle); }
    bool PlayTune(std::int32_t id, std::int32_t repeats) override {
        music.push_back("tune " + std::to_string(id) + " " + std::to_string(repeats));
        return true;
    }
    bool StopSound(std::int32_t id) override {
        music.push_back("stop " + std::to_string(id));
        return true;
    }
    bool PlayStream(const std::string& fileName) override {
        music.push_back("stream " + fileName);
        return streamStarts;
    }
    void StopStream() override { music.push_back("stop stream"); }
    bool PlayAs3D(std::int32_t id, std::int32_t squareX, std::int32_t squareY, float x, float y,
                  float z) override {
        placed.push_back({id, squareX, squareY, x, y, z});
        return true;
    }

    struct Play {
        std::int32_t id;
        std::int32_t pan;
        std::int32_t volume;
    };
    struct Placed {
        std::int32_t id;
        std::int32_t squareX;
        std::int32_t squareY;
        float x;
        float y;
        float z;
    };
    std::vector<std::string> loaded;
    // The positional sound the world and the run state talk to; none unless a test gives one.
    client::ThreeDSoundManager* threeD = nullptr;
    std::vector<Play> played;
    std::vector<Placed> placed;
    std::vector<std::int32_t> started;
    std::vector<std::uint32_t> stopped;
    std::vector<std::string> music;
    bool streamStarts = true;
    std::uint32_t nextHandle = 0;
    std::uint32_t live = 0;
    std::int32_t updates = 0;
};

// Everything a session or application object test watches.
struct Watch {
    // Each console line as "kind:text", as the session writes it to every
    // outlet (seen at the external-application link, which gets the kind word).
    std::vector<std::string> console;
    // What reached the chat window: "main c<channel>:text" or "tab <conversation> k<kind>:text".
    std::vector<std::string> chatLines;
    std::vector<std::u16string> wideChatLines;
    // What each line the chat window got is about: "rev,id/value".
    std::vector<std::string> chatAbout;
    std::vector<std::int32_t> refreshedPlayers;
    std::int32_t playerPanelRebuilds = 0;
    // Every forward to the external applications: "player/kind/destination/value:text".
    std::vector<std::string> forwards;
    // Called with each console line as it is written, when set.
    std::function<void(const std::string&)> onConsoleLine;
    std::vector<std::string> chatInput;
    std::vector<std::string> hunting;
    bool chatWindow = true;
};

class WatchedChat final : public client::ChatWindowSeam {
public:
    explicit WatchedChat(Watch& watch) : watch_(watch) {}
    bool Exists() const override { return watch_.chatWindow; }
    void FocusInput() override { watch_.chatInput.push_back("<focus>"); }
    void SetInputText(std::string_view text) override { watch_.chatInput.emplace_back(text); }
    void AddLine(std::u16string_view text, client::AgentId object, std::int32_t value,
                 std::int32_t channel) override {
        watch_.chatLines.push_back("main c" + std::to_string(channel) + ":" + client::NarrowWide(text, '?'));
        watch_.wideChatLines.emplace_back(text);
        NoteAbout(object, value);
    }
    void AddConversationLine(std::u16string_view text, std::uint32_t kind, client::AgentId object,
                             std::int32_t value, std::int32_t conversation) override {
        watch_.chatLines.push_back("tab " + std::to_string(conversation) + " k" + std::to_string(kind) + ":" +
                                   client::NarrowWide(text, '?'));
        watch_.wideChatLines.emplace_back(text);
        NoteAbout(object, value);
    }
    void RefreshPlayerEntry(std::int32_t player) override { watch_.refreshedPlayers.push_back(player); }
    void RefreshPlayerPanel() override { ++watch_.playerPanelRebuilds; }

private:
    void NoteAbout(client::AgentId object, std::int32_t value) {
        watch_.chatAbout.push_back(std::to_string(object.rev) + "," + std::to_string(object.id) + "/" +
                                   std::to_string(value));
    }

    Watch& watch_;
};

// The real external-application link, with the lines it is given noted:
// console lines as "kind:text", every forward with its player, kind,
// destination and value.
class WatchedExternalApps final : public client::ExternalAppSeam {
public:
    explicit WatchedExternalApps(Watch& watch) : watch_(watch) {}
    client::ExternalAppLink& Link() { return link_; }
    bool Start() override { return link_.Start(); }
    void Stop() override { link_.Stop(); }
    void AttachSession(client::GameSession* session) override { link_.AttachSession(session); }
    void AttachBus(client::ExternalAppBus* bus) override { link_.AttachBus(bus); }
    std::int32_t OnRequest(platform::ipc::BusConnection& from,
                           const platform::ipc::BusRequest& request) override {
        return link_.OnRequest(from, request);
    }
    void BroadcastToExternalApps(const client::ExternalEventInfo& info) override {
        link_.BroadcastToExternalApps(info);
    }
    bool ForwardChatToExternal(std::string_view text, std::int32_t player, std::uint32_t kind,
                               const client::AgentId* sender, std::int32_t value,
                               std::int32_t destination) override {
        if (destination == -1) {
            watch_.console.push_back(std::to_string(kind) + ":" + std::string(text));
            if (watch_.onConsoleLine) {
                watch_.onConsoleLine(watch_.console.back());
            }
        }
        watch_.forwards.push_back(std::to_string(player) + "/" + std::to_string(kind) + "/" +
                                  std::to_string(destination) + "/" + std::to_string(value) + ":" +
                                  std::string(text));
        return link_.ForwardChatToExternal(text, player, kind, sender, value, destination);
    }
    std::vector<std::string> List() const override { return link_.List(); }
    std::int32_t UnregisterAll() override { return link_.UnregisterAll(); }
    bool UnregisterIndex(std::int32_t index) override { return link_.UnregisterIndex(index); }
    std::optional<std::string> GetName(std::int32_t index) const override { return link_.GetName(index); }

private:
    Watch& watch_;
    client::ExternalAppLink link_;
};

// The real link inside a session made with the watched services.
inline client::ExternalAppLink& WatchedLink(client::GameSession& session) {
    return static_cast<WatchedExternalApps&>(*session.Services().externalApps).Link();
}

class WatchedHunting final : public client::HuntingSeam {
public:
    explicit WatchedHunting(Watch& watch) : watch_(watch) {}
    bool Exists() const override { return true; }
    bool PointerCaptured() const override { return false; }
    bool TextEntryTakesCharacters() const override { return false; }
    bool OnMouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return false; }
    bool OnInputEvent(std::int32_t kind, std::int32_t code, bool, bool, bool) override {
        watch_.hunting.push_back(std::to_string(kind) + ":" + std::to_string(code));
        return true;
    }

private:
    Watch& watch_;
};

class WatchedFrontEnd final : public client::FrontEnd {
public:
    explicit WatchedFrontEnd(Watch& watch) : watch_(watch) {}
    float AttractTimeOfDay() const override { return 0.25f; }

private:
    Watch& watch_;
};

// What the session and its world send to the server, in order; every send
// is kept, and answered as `works` says. A set `onSend` is called with each
// record's type as it goes: what a test notes at that moment.
class RecordingServerLink final : public client::ServerLink {
public:
    using Sent = std::vector<std::vector<std::uint8_t>>;
    using Hook = std::function<void(std::uint16_t type)>;
    RecordingServerLink(Sent& sent, const bool& works, const Hook* onSend = nullptr)
        : sent_(sent), works_(works), onSend_(onSend) {}
    bool Send(std::span<const std::uint8_t> message, bool) override {
        sent_.emplace_back(message.begin(), message.end());
        if (onSend_ != nullptr && *onSend_ && message.size() >= 2) {
            (*onSend_)(static_cast<std::uint16_t>(message[0] | message[1] << 8));
        }
        return works_;
    }

private:
    Sent& sent_;
    const bool& works_;
    const Hook* onSend_;
};

inline client::SessionServices WatchedServices(Watch& watch) {
    client::SessionServices services;
    services.externalApps = std::make_unique<WatchedExternalApps>(watch);
    services.chat = std::make_unique<WatchedChat>(watch);
    services.hunting = std::make_unique<WatchedHunting>(watch);
    services.frontEnd = std::make_unique<WatchedFrontEnd>(watch);
    return services;
}

// The English texts of the shipped language file.
class EnglishTexts {
public:
    EnglishTexts() {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string());
        core::TheLanguageDatabase()->LoadAll();
        client::ProcessValues().languageNumber = 1;
    }
    ~EnglishTexts() { core::DestroyLanguageDatabase(); }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};

// A display on the recording backend with the toolkit's root and mouse record;
// with a sky folder, the real sky drawn from it as the program draws it.
class ToolkitSeams final : public client::SceneSeams {
public:
    client::UiToolkitSeam& UiToolkit() override { return toolkit_; }
    std::unique_ptr<client::AtmosphereInterface> MakeAtmosphereManager() override {
        if (skyFolder.empty()) {
            return SceneSeams::MakeAtmosphereManager();
        }
        return std::make_unique<client::AtmosphereManager>(skyFolder);
    }

    std::string skyFolder;

private:
    client::UiToolkit toolkit_;
};

class ShellFixture : public displaytest::DisplayFixture {
public:
    ShellFixture() {
        client::CreateMouseState();
        client::TheMouseState()->SetWindow(&window);
        seams = &toolkitSeams_;
        display = Make(true, 1024, 768);
        client::ProcessValues() = client::ClientProcessValues{};
        client::ProcessValues().screenWidth = 1024;
        client::ProcessValues().screenHeight = 768;
        client::ProcessValues().productName = "Orvandel";
    }
    ~ShellFixture() {
        application.reset();
        display.reset();
        client::DestroyMouseState();
    }

    // The application object with watched stand-ins, started or not.
    client::MirelUI& MakeApplication(bool start = true) {
        application.reset();
        client::ApplicationServices services;
        auto recording = std::make_unique<RecordingAudio>();
        audio = recording.get();
        services.audio = std::move(recording);
        services.session = WatchedServices(watch);
        services.session.chatHistoryFile = (folder().path() / "chat_history.txt").string();
        application = std::make_unique<client::MirelUI>(nullptr, true, std::move(services));
        if (start) {
            EXPECT_TRUE(application->Start());
        }
        return *application;
    }
    client::GameSession& Session() { return *application->Session(); }

    // The installation's class file in the fixture's folder, which the world is built from.
    void InstallClassFile() {
        const std::filesystem::path classFile =
            platform::PathResolver::Resolve("assets\\client.MAL", folder().str());
        if (!std::filesystem::exists(classFile)) {
            std::filesystem::create_directories(classFile.parent_path());
            std::filesystem::copy_file(testsupport::SourceDir() / "assets" / "client.MAL", classFile);
        }
    }
    // A world of 1000-unit squares for player 7 (10 x 10 unless told) in the
    // session, on the session's link and subsystems as the program builds it.
    // sessionNumber 1 is a new game's first session: the world starts with fresh databases.
    bool MakeSmallWorld(std::int32_t gridWidth = 10, std::int32_t gridHeight = 10,
                        std::int32_t playerTableSize = 64, std::int32_t sessionNumber = 0) {
        InstallClassFile();
        client::SessionSetupMsg setup;
        setup.gridWidth = gridWidth;
        setup.gridHeight = gridHeight;
        setup.islandTableSize = 64;
        setup.agentTableSize = 256;
        setup.playerTableSize = playerTableSize;
        setup.squareSize = 1000.0f;
        setup.scale = 1.0f;
        setup.ticksPerSecond = 10;
        setup.sessionNumber = sessionNumber;
        client::TheatreWorld::Inputs inputs = client::TheatreWorld::SessionInputs(Session(), folder().str());
        inputs.ownPlayer = 7;
        Session().SetWorld(client::TheatreWorld::Create(setup, std::move(inputs)));
        return Session().World() != nullptr;
    }

    platform::ScriptedEventQueue window;
    ToolkitSeams toolkitSeams_;
    std::unique_ptr<client::DisplaySystem> display;
    EnglishTexts texts;
    Watch watch;
    RecordingAudio* audio = nullptr;
    std::unique_ptr<client::MirelUI> application;
};

}  // namespace shelltest
