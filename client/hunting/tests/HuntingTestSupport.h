/*
 * Lets hunting tests run without a real session. The recording host answers queries from public
 * fields that a test sets beforehand, and keeps the requests made of it in public lists that the
 * test reads afterwards. The helper at the end puts an agent into a theatre by way of a wire
 * message, for tests that need one to exist. The host does not look into what it is sent, so
 * judging the content is up to the test.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/hunting/HuntingHost.h"
#include "client/ingame/tests/FakeInGameHost.h"
#include "client/world/ClientTheatre.h"
#include "tests/peers/game_server/WorldWire.h"

namespace huntingtest {

// The session as the hunting mode sees it: every request is kept, and sends
// are answered as `sendWorks` says.
class RecordingHost final : public client::HuntingHost, public ingametest::FakeInGameHost {
public:
    // The object is its own in-game host through the second base, so calls made by either route
    // reach the same instance.
    client::InGameHost& Core() override { return *this; }
    struct Chat {
        std::uint32_t flags;
        std::int32_t destination;
        std::string text;
    };

    bool SendToServer(std::span<const std::uint8_t> record, bool) override {
        // The bytes are copied because the span only borrows them, and they are kept before the
        // answer is given, so a send reported as failed can still be inspected.
        sent.emplace_back(record.begin(), record.end());
        return sendWorks;
    }
    bool SendChat(std::uint32_t flags, std::int32_t destination, std::string_view text) override {
        chats.push_back({flags, destination, std::string(text)});
        return sendWorks;
    }
    client::ClientTheatre* Theatre() const override { return theatre; }
    // There is no display here, so the screen size comes from the width and height fields.
    client::DisplaySystem* Display() const override { return nullptr; }
    // The mode prints refusals only.
    void PrintLine(std::string_view text, std::int32_t) override { printed.emplace_back(text); }
    std::string ServerErrorText(std::int32_t code) const override { return "error " + std::to_string(code); }
    void AskDisconnect() override { ++disconnectsAsked; }
    void ShowHelpPage(std::int32_t page) override { helpPages.push_back(page); }
    // Granted whatever sendWorks says; that flag governs only the two sends.
    bool RequestViewChange(std::int32_t view, std::int32_t value) override {
        views.push_back({view, value});
        return true;
    }
    std::uint64_t StepCount() const override { return steps; }
    std::string ConfigFile() const override { return configFile; }
    std::string InstallFolder() const override { return installFolder; }
    void WarpCursor(std::int32_t x, std::int32_t y) override { warps.push_back({x, y}); }
    std::int32_t ScreenWidth() const override { return width; }
    std::int32_t ScreenHeight() const override { return height; }

    // The sent records of one type.
    std::vector<std::vector<std::uint8_t>> SentOf(std::uint16_t type) const {
        std::vector<std::vector<std::uint8_t>> of;
        for (const auto& record : sent) {
            // The size is tested first because a shorter record has no full type. The low byte
            // comes first: F1 30 reads as 0x30F1.
            if (record.size() >= 2 && (record[0] | record[1] << 8) == type) {
                of.push_back(record);
            }
        }
        return of;
    }

    // Not owned: the test keeps the theatre alive for as long as the host may be asked for it.
    client::ClientTheatre* theatre = nullptr;
    bool sendWorks = true;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<Chat> chats;
    std::vector<std::string> printed;
    std::int32_t disconnectsAsked = 0;
    std::vector<std::int32_t> helpPages;
    std::vector<std::pair<std::int32_t, std::int32_t>> views;
    std::uint32_t steps = 0;
    std::string configFile;
    std::string installFolder;
    std::vector<std::pair<std::int32_t, std::int32_t>> warps;
    std::int32_t width = 1024;
    std::int32_t height = 768;
};

// A building of the own player (7) in square (1, 1); false when the world refused it.
inline bool AddAgent(client::ClientTheatre& theatre, client::AgentId id) {
    peers::ObjectFields f;
    f.slot = id.id;
    f.rev = id.rev;
    f.owner = 7;
    f.operation = 1;
    f.classId = 3;
    f.squareX = 1;
    f.squareY = 1;
    // The agent enters through the theatre's own message handling, so it is subject to the same
    // checks as any object message.
    return theatre.ProcessAAO(peers::ObjectMessage(f));
}

}  // namespace huntingtest
