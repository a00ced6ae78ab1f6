/*
 * Sets up the surroundings a status window needs in a test and records what the window asks of
 * them. The two guards install a global object when constructed and take it away when destroyed,
 * so they must outlive whatever reads it. The host answers FinderRequests with itself, so requests
 * made through that interface land in the same list of calls as those made on the host, while
 * records for the server are kept apart. The inline helpers fill a theatre with objects and
 * islands to be listed.
 */
#pragma once

// What the status windows' tests share: the English texts, a settings store
// in a temporary folder and a session host that notes what a window asks.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/ingame/FinderActions.h"
#include "client/ingame/tests/FakeInGameHost.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace statustest {

class EnglishTexts {
public:
    EnglishTexts() {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string());
        core::TheLanguageDatabase()->LoadAll();
    }
    ~EnglishTexts() { core::DestroyLanguageDatabase(); }
};

class SettingsFolder {
public:
    // The store opens its registry in dir_, so dir_ has to stay declared above it: members are
    // built in declaration order and destroyed in reverse, which keeps the folder there for the
    // store's whole life.
    SettingsFolder() : store(platform::Registry::InFolder(dir_.path())) {
        store.SetProductName("Status Test");
        core::SetTheSettings(&store);
    }
    // The destructor body runs before the members go, so the global pointer is cleared while the
    // store still exists.
    ~SettingsFolder() { core::SetTheSettings(nullptr); }

private:
    testsupport::TempDir dir_;

public:
    core::SettingsStore store;
};

// Every request as a line of words; records sent are kept whole.
class RecordingHost final : public ingametest::FakeInGameHost, public client::FinderActions {
public:
    explicit RecordingHost(client::ClientTheatre* theatre) : theatre_(theatre) {}

    client::FinderActions* FinderRequests() override { return this; }
    bool SendToServer(std::span<const std::uint8_t> record, bool) override {
        // The record is kept even when linkUp is false, so a test can see what was tried over a
        // dead link.
        sent.emplace_back(record.begin(), record.end());
        return linkUp;
    }
    client::ClientTheatre* Theatre() const override { return theatre_; }
    void SetTheatre(client::ClientTheatre* theatre) { theatre_ = theatre; }
    client::ViewType CurrentView() const override { return client::kViewStatus; }
    void TogglePlayerFinder() override { calls.push_back("toggle player finder"); }
    bool GoToObject(client::AgentId agent, bool select) override {
        // Agent rev 1, id 5 with select set becomes "go 1:5 select".
        return Note("go " + std::to_string(agent.rev) + ":" + std::to_string(agent.id) +
                    (select ? " select" : ""));
    }
    bool GoToIsland(std::int32_t island) override { return Note("island " + std::to_string(island)); }
    bool ShowIslandDetails(std::int32_t island) override { return Note("details " + std::to_string(island)); }
    bool ActivateChat(std::int32_t player, bool clearInput) override {
        return Note("chat " + std::to_string(player) + (clearInput ? " clear" : ""));
    }
    bool FriendOperation(std::int32_t operation, std::int32_t player) override {
        return Note("list " + std::to_string(operation) + " " + std::to_string(player));
    }
    // The world's name; an unknown one is asked for (and noted).
    std::optional<std::string> LookUpPlayerName(std::int32_t player) override {
        char name[48] = "";
        if (theatre_ != nullptr && theatre_->GetPlayerName(player, name, sizeof name)) {
            return std::string(name);
        }
        // The true from Note is dropped here: the caller gets no name, and the request shows up in
        // calls.
        Note("ask name " + std::to_string(player));
        return std::nullopt;
    }

    std::vector<std::string> calls;
    std::vector<std::vector<std::uint8_t>> sent;
    bool linkUp = true;

private:
    // Returns true whatever the call, so a window sees its request as accepted.
    bool Note(std::string call) {
        calls.push_back(std::move(call));
        return true;
    }

    // Not owned and may be null; LookUpPlayerName checks for that before using it.
    client::ClientTheatre* theatre_;
};

// A listed object of class 1 in square (1, 1), named when a name is given.
inline client::Agent* AddListedObject(client::ClientTheatre& theatre, std::int32_t slot, std::int32_t owner,
                                      const char* name) {
    const client::TheatrePosition at{1.0f, 1.0f, 0.0f, 1, 1};
    // Creation can yield null, which is passed on to the caller unnamed, so tests should check the
    // result before using it.
    client::Agent* agent = theatre.CreateLocalAgent(1, client::Agent::kFlagListed, {1, slot}, owner, at,
                                                    client::kIdentityQuaternion, 0);
    if (agent != nullptr && name != nullptr) {
        agent->SetName(name);
    }
    return agent;
}

// An island on row 0 of the grid, as the island list brings it.
inline bool AddListedIsland(client::ClientTheatre& theatre, std::int32_t index, std::int32_t owner,
                            const std::string& name, std::int32_t squareX) {
    client::IslandListRecord record;
    record.index = index;
    record.owner = owner;
    record.name = name;
    record.squareX = squareX;
    record.squareY = 0;
    return theatre.CreateIslandFS(record);
}

}  // namespace statustest
