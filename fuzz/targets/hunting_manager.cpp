// The hunting-mode manager's record entry over a small world: the own agent,
// a child it carries and a parent that carries it, each able to take a
// package. The input is a run of records, each a byte that picks the type, a
// byte of length and that many bytes (the header is written over them). The
// mode's types are always taken and no other; no record names an own agent
// unless it was long enough; the children stay within their two slots; the
// unanswered actions never go below zero.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/hunting/ARManager.h"
#include "client/hunting/HuntingHost.h"
#include "client/hunting/HuntingRecords.h"
#include "client/ingame/InGameHost.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/PlayerListMsg.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/WorldFuzz.h"

namespace {

constexpr client::AgentId kOwn{1, 1};
constexpr client::AgentId kChild{1, 2};
constexpr client::AgentId kParent{1, 3};

class QuietHost final : public client::HuntingHost, public client::InGameHost {
public:
    explicit QuietHost(client::ClientTheatre& theatre, std::string folder)
        : theatre_(theatre), folder_(std::move(folder)) {}
    client::InGameHost& Core() override { return *this; }
    bool SendToServer(std::span<const std::uint8_t>, bool) override { return true; }
    bool SendChat(std::uint32_t, std::int32_t, std::string_view) override { return true; }
    client::ClientTheatre* Theatre() const override { return &theatre_; }
    client::DisplaySystem* Display() const override { return nullptr; }
    client::ViewType CurrentView() const override { return client::kViewHunting; }
    void PrintLine(std::string_view text, std::int32_t) override {
        fuzz::Check(text.size() < 256, "a console line past its buffer");
    }
    std::string ServerErrorText(std::int32_t) const override { return "refused"; }
    void AskDisconnect() override {}
    void ShowHelpPage(std::int32_t) override {}
    void TogglePlayerFinder() override {}
    std::string ConfigFile() const override { return {}; }
    std::string InstallFolder() const override { return folder_; }
    void WarpCursor(std::int32_t, std::int32_t) override {}
    std::int32_t ScreenWidth() const override { return 1024; }
    std::int32_t ScreenHeight() const override { return 768; }

private:
    client::ClientTheatre& theatre_;
    std::string folder_;
};

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// The own player's object of class 0 in square (0, 0), upright.
bool AddAgent(client::ClientTheatre& theatre, client::AgentId id) {
    std::vector<std::uint8_t> aao(46, 0);
    aao[0] = 0x50;
    aao[1] = 0x30;
    aao[2] = 46;
    Put32(aao, 8, static_cast<std::uint32_t>(id.rev));
    Put32(aao, 12, static_cast<std::uint32_t>(id.id));
    aao[16] = 3;  // the own player's: kept outside the squares asked for
    aao[18] = 1;  // operation: create
    const std::int16_t up = 32767;
    std::memcpy(aao.data() + 38, &up, 2);
    aao[44] = aao[45] = 0xFF;  // no mesh of its own
    return theatre.ProcessAAO(aao) && theatre.FindAgent(id) != nullptr;
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = fuzz::WorldFolder("hunting_manager");
        fuzz::WriteFile(f / "Assets" / "Binaries" / "M4IP_1_1.mips", "#keydown 1 'w'\n");
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint16_t kTypes[] = {
        client::AROwnAgentMsg::kType,
        client::ARProfileFailureMsg::kType,
        client::ARPackageMsg::kType,
        client::ARActionAckMsg::kType,
        client::PlayerListMsg::kType,
        0x3000,
        0x30F1,
    };
    client::RecordingUiRenderer renderer;
    client::ScopedUiRenderer rendererGuard(renderer);
    const std::unique_ptr<client::ComponentManager> root = client::MakeComponentManager(1024, 768);
    client::WorldServices services;
    services.base = Folder().string();
    client::ClientTheatre theatre(fuzz::SmallTheatreSetup(2, 2, 2), services);
    for (const client::AgentId id : {kOwn, kChild, kParent}) {
        fuzz::Check(AddAgent(theatre, id), "the world took its agent");
    }
    theatre.FindAgent(kChild)->DockTo(kOwn, {0, 0, 0}, 0);
    theatre.FindAgent(kOwn)->DockTo(kParent, {0, 0, 0}, 0);
    QuietHost host(theatre, Folder().string());
    std::int32_t units = 1;
    client::ARManager manager(host, nullptr, units);
    (void)manager.Frame();  // the display, so chat and player lists have somewhere to go

    bool ownNamed = false;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint16_t type = kTypes[data[at] % std::size(kTypes)];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        at += 2;
        std::vector<std::uint8_t> record(data + at, data + at + length);
        at += length;
        if (record.size() >= 4) {
            record[0] = static_cast<std::uint8_t>(type);
            record[1] = static_cast<std::uint8_t>(type >> 8);
            record[2] = static_cast<std::uint8_t>(record.size());
            record[3] = 0;
        }
        const bool taken = manager.OnServerMessage(record);
        const bool ours = record.size() >= client::kHuntingHeaderLength && type != 0x3000 && type != 0x30F1;
        fuzz::Check(taken == ours, "the mode took a record not its own, or left one of its own");
        ownNamed = ownNamed || (type == client::AROwnAgentMsg::kType &&
                                record.size() >= client::AROwnAgentMsg::kMinLength);
        fuzz::Check(ownNamed || manager.GetOwnAgent().IsNone(), "a short record named the own agent");
        std::int32_t children = 0;
        for (std::int32_t slot = 0; slot < client::ARManager::kMaxChildren; ++slot) {
            children += manager.ChildPackage(slot) != nullptr ? 1 : 0;
        }
        fuzz::Check(children == manager.ChildCount(), "the child count is not the packages kept");
        fuzz::Check(manager.GetOutstanding() >= 0, "acknowledgements took the count below zero");
        manager.Update();
    }
    return 0;
}
