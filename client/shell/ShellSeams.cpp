#include "client/shell/ShellSeams.h"

#include <fstream>

#include "platform/base/PathResolver.h"
#include "platform/window/WindowMessages.h"

namespace client {
namespace {

bool FileOpens(const std::string& windowsPath, const std::string& base) {
    std::ifstream file(platform::PathResolver::Resolve(windowsPath, base), std::ios::binary);
    return file.good();
}

// No sound is loaded, so nothing plays; the switches are kept for the console.
class SilentAudio final : public AudioSeam {
public:
    bool LoadDefinitions(const std::string& fileName) override { return FileOpens(fileName, {}); }
    void Update3DSound() override {}
    bool IsSoundLoaded(std::int32_t) const override { return false; }
    bool PlaySfx(std::int32_t, std::int32_t, std::int32_t) override { return false; }
    bool ThreeDReady() const override { return false; }
    bool IsThreeDSoundLoaded(std::int32_t) const override { return false; }
    std::uint32_t PlayEffect(std::int32_t, bool) override { return 0; }
    bool VoiceAlive(std::uint32_t) const override { return false; }
    void UpdateVoice(std::uint32_t, std::int32_t, std::int32_t, float, float, float, float, float) override {}
    void StopVoice(std::uint32_t) override {}
};

class NoSpeech final : public SpeechSeam {
public:
    bool Create() override { return false; }
    void Release() override {}
    bool Speak(std::int32_t, std::string_view) override { return false; }
};

// No help manager: no texts, no class table kept, no models.
class NoHelp final : public HelpSeam {
public:
    bool CreateHelpManager() override { return true; }
    bool CreateHelpWindow() override { return true; }
    bool CreateTipOfTheDay(std::int32_t, std::int32_t) override { return true; }
    void CreateBubbleHelp() override {}
    void Destroy() override {}
    void ShowContextHelp(std::optional<std::int32_t>) override {}
    void SetClassTable(const MalClassTable*) override {}
    void ShareClassTable(std::shared_ptr<const MalClassTable>) override {}
    std::string GetHelpText(std::int32_t) override { return {}; }
    MeshViewHost* MeshHost() override { return nullptr; }
};

class NoChatWindow final : public ChatWindowSeam {
public:
    bool Exists() const override { return false; }
    void FocusInput() override {}
    void SetInputText(std::string_view) override {}
};

class NoPieMenu final : public PieMenuSeam {
public:
    void Attach(bool, std::int32_t) override {}
    bool SelectionGroupCommand(std::int32_t, std::int32_t) override { return false; }
};

// Outside the run state every console line is dropped, and the run state is not built yet.
class DroppedConsole final : public ConsoleSeam {
public:
    void PrintLine(std::string_view, std::int32_t) override {}
};

// No application registers, so an event reaches nobody.
class NoExternalApps final : public ExternalAppSeam {
public:
    bool Start() override { return true; }
    void Stop() override {}
    bool OnWindowMessage(std::uint32_t, std::uint64_t, std::int64_t, std::int64_t&) override { return false; }
    void BroadcastToExternalApps(const ExternalEventInfo&) override {}
};

// No status display to flash and no spoken notices.
class NoNotices final : public SessionNoticesSeam {
public:
    void FlashMessagesButton(std::int32_t) override {}
    void SpeakLine(std::string_view) override {}
};

// Without the chat's sending every private message is refused.
class NoPrivateMessages final : public PrivateMessageSeam {
public:
    bool SendPrivateMessage(std::int32_t, std::uint32_t, std::string_view) override { return false; }
};

// No finder window to name players in or to open.
class NoPlayerFinder final : public PlayerFinderSeam {
public:
    void UpdatePlayerFinderName(std::int32_t, std::string_view) override {}
    void TogglePlayerFinder() override {}
};

}  // namespace

std::int32_t ARKeyFromVirtualKey(std::int32_t key) {
    switch (key) {
        case platform::VK_TAB:
            return 9;
        case platform::VK_ESCAPE:
            return 27;
        case platform::VK_SPACE:
            return 32;
        case platform::VK_UP:
            return -1;
        case platform::VK_DOWN:
            return -2;
        case platform::VK_LEFT:
            return -3;
        case platform::VK_RIGHT:
            return -4;
        default:
            break;
    }
    if (key >= '0' && key <= '9') {
        return key;
    }
    if (key >= 'A' && key <= 'Z') {
        return key - 'A' + 'a';
    }
    return 0;
}

std::unique_ptr<AudioSeam> MakeSilentAudio() {
    return std::make_unique<SilentAudio>();
}
std::unique_ptr<SpeechSeam> MakeNoSpeech() {
    return std::make_unique<NoSpeech>();
}
std::unique_ptr<HelpSeam> MakeNoHelp() {
    return std::make_unique<NoHelp>();
}
std::unique_ptr<ChatWindowSeam> MakeNoChatWindow() {
    return std::make_unique<NoChatWindow>();
}
std::unique_ptr<PieMenuSeam> MakeNoPieMenu() {
    return std::make_unique<NoPieMenu>();
}
std::unique_ptr<ConsoleSeam> MakeDroppedConsole() {
    return std::make_unique<DroppedConsole>();
}
std::unique_ptr<ExternalAppSeam> MakeNoExternalApps() {
    return std::make_unique<NoExternalApps>();
}
std::unique_ptr<SessionNoticesSeam> MakeNoNotices() {
    return std::make_unique<NoNotices>();
}
std::unique_ptr<PrivateMessageSeam> MakeNoPrivateMessages() {
    return std::make_unique<NoPrivateMessages>();
}
std::unique_ptr<PlayerFinderSeam> MakeNoPlayerFinder() {
    return std::make_unique<NoPlayerFinder>();
}
std::unique_ptr<MapObjectsSeam> MakeNoMapObjects() {
    return std::make_unique<NoMapObjects>();
}

}  // namespace client
