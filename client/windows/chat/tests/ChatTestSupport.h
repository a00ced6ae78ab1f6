/*
 * Tests of the chat windows run against a host that answers from public fields, which a test sets
 * beforehand, and notes what the chat asks for as short texts in one list. The same object serves
 * as session, core and code capture, so requests through these faces keep their common order.
 * Console lines and server records go to lists of their own. The fixtures install the settings and
 * the language database for the whole process, and the second one also lends the host a theatre. A
 * derived fixture builds its windows on top of this and must destroy them in its own destructor,
 * before the bases take these things away.
 */
#pragma once

// A recording chat host and a UI fixture with the shipped language texts and
// a settings store in a temporary folder, shared by the chat windows' tests.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/ingame/tests/FakeInGameHost.h"
#include "client/ui/UiTexts.h"
#include "client/ui/Widget.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/chat/ChatHost.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace chattest {

// Every call the chat makes of the session (its core face too), as text, in order.
class RecordingChatHost final : public client::ChatHost,
                                public ingametest::FakeInGameHost,
                                public client::ChatCodeCapture {
public:
    client::InGameHost& Core() override { return *this; }
    std::int32_t OwnPlayerId() const override { return ownPlayer; }
    client::ClientTheatre* Theatre() const override { return theatre; }
    // The call is noted before the answer is given, so a refused line shows up too: target 12 with
    // "hi there" gives "send 12 hi there" whatever acceptInput says.
    bool SendChatInput(std::int32_t target, std::u16string_view text, std::int32_t) override {
        Note("send " + std::to_string(target) + " " + Narrow(text));
        return acceptInput;
    }
    // Each line is kept twice at the same index: as flags and narrowed text, such as "3:hi", and
    // as the wide text, which still has the characters that Narrow turns into question marks.
    void WriteChatLine(std::u16string_view text, std::int32_t channel, std::uint32_t flags) override {
        console.push_back(std::to_string(flags) + ":" + Narrow(text));
        wideConsole.emplace_back(text);
        (void)channel;
    }
    bool SendToServer(std::span<const std::uint8_t> record, bool) override {
        // The bytes are copied because the span does not own them. A record is kept even when
        // sendWorks makes the call report failure.
        sent.emplace_back(record.begin(), record.end());
        return sendWorks;
    }
    std::u16string GetPlayerNameOrUnknown(std::int32_t player) override {
        std::u16string name;
        // On a miss the pending text that GetPlayerNameW filled in is dropped for the fixed
        // "Unknown player".
        return GetPlayerNameW(player, name) ? name : u"Unknown player";
    }
    bool GetPlayerNameW(std::int32_t player, std::u16string& name) override {
        for (const auto& [id, known] : names) {
            if (id == player) {
                name = Widen(known);
                return true;
            }
        }
        // A miss still fills the name, so player 99 reads "Player 99 (pending...)"; only the false
        // result tells it from a known name.
        name = u"Player " + Widen(std::to_string(player)) + u" (pending...)";
        return false;
    }
    std::string ServerErrorText(std::int32_t code) const override {
        return errorWord + " " + std::to_string(code);
    }
    bool GoToObject(client::AgentId object, bool select) override {
        // The rev comes before the id: rev 3 and id 8 with select set give "object 3,8 select".
        Note("object " + std::to_string(object.rev) + "," + std::to_string(object.id) +
             (select ? " select" : ""));
        return true;
    }
    bool GoToIsland(std::int32_t island) override {
        Note("island " + std::to_string(island));
        return true;
    }
    bool ActivateChat(std::int32_t player, bool clearInput) override {
        Note("activate " + std::to_string(player) + (clearInput ? " clear" : ""));
        return true;
    }
    void ImportMarkerText(std::string_view text, std::int32_t sender) override {
        Note("marker " + std::to_string(sender) + " " + std::string(text));
    }
    void ImportSurveyText(std::string_view text, std::int32_t sender) override {
        Note("survey " + std::to_string(sender) + " " + std::string(text));
    }
    bool RequestList(std::int32_t kind) override {
        Note("list " + std::to_string(kind));
        return true;
    }
    bool StartAmbassadorChat(bool fallback) override {
        Note(std::string("ambassador") + (fallback ? " fallback" : ""));
        return true;
    }
    bool RequestNewConference() override {
        Note("new conference");
        return true;
    }
    void TogglePlayerFinder() override { Note("finder"); }
    void PlaySfx(std::int32_t id) override { Note("sound " + std::to_string(id)); }
    std::int32_t VisiblePlayerCount() const override { return visibleCount; }
    client::ChatCodeCapture& CodeCapture() override { return *this; }

    // The code capture.
    bool TextHasCode(std::string_view text) const override {
        // Matches the exact letters "Code:" anywhere in the text, upper and lower case being
        // different.
        return text.find("Code:") != std::string_view::npos;
    }
    // CaptureCode does not change this answer; a test that wants the waiting to end clears the
    // field itself.
    bool IsAwaitingCode() const override { return awaitingCode; }
    void CaptureCode(std::string_view text) override { calls.push_back("capture " + std::string(text)); }
    bool IsGateCodeDialogShown() const override { return gateDialog; }
    void PasteGateCode(std::string_view text) override { calls.push_back("paste " + std::string(text)); }

    static std::u16string Widen(std::string_view text) { return client::WidenAnsi(text); }
    static std::string Narrow(std::u16string_view text) {
        std::string out;
        for (const char16_t c : text) {
            // Each UTF-16 unit from 128 up becomes one question mark, so the length is kept and a
            // surrogate pair gives two.
            out.push_back(c < 128 ? static_cast<char>(c) : '?');
        }
        return out;
    }

    std::int32_t ownPlayer = 7;
    // Not owned. ChatWorldTest sets it and clears it again; under plain ChatUiTest it stays null.
    client::ClientTheatre* theatre = nullptr;
    bool acceptInput = true;
    bool sendWorks = true;
    bool awaitingCode = false;
    bool gateDialog = false;
    std::int32_t visibleCount = 0;
    // The players with known names; any other id takes the unknown path. Id 7 is the default
    // ownPlayer.
    std::vector<std::pair<std::int32_t, std::string>> names{{12, "Ann"}, {7, "Me"}, {30, "Bo"}};
    std::vector<std::string> calls;
    std::vector<std::string> console;
    std::vector<std::u16string> wideConsole;
    std::string errorWord = "error";
    std::vector<std::vector<std::uint8_t>> sent;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
};

// The recording renderer, a manual clock, the English texts and a settings store.
class ChatUiTest : public uitest::UiTest {
protected:
    ChatUiTest() : settings_(platform::Registry::InFolder(registry_.path())) {
        // The process-wide pointer refers to a member of this fixture, so the destructor has to
        // reset it before that member goes.
        core::SetTheSettings(&settings_);
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        client::SetUiLanguageSlot(1);
    }
    ~ChatUiTest() override {
        core::DestroyLanguageDatabase();
        core::SetTheSettings(nullptr);
    }

    // Declared before settings_, which is opened on this folder in the constructor. The folder
    // thus exists first and outlives the store.
    testsupport::TempDir registry_;
    core::SettingsStore settings_;
    RecordingChatHost host;
};

// The same with a small world, for what needs a theatre.
class ChatWorldTest : public ChatUiTest {
protected:
    ChatWorldTest() {
        theatre_ = world_.Make();
        host.theatre = theatre_.get();
    }
    ~ChatWorldTest() override {
        // The host's plain pointer is cleared before the theatre is destroyed, so it never points
        // at a dead one.
        host.theatre = nullptr;
        theatre_.reset();
    }

    worldtest::WorldFolder world_;
    std::unique_ptr<client::ClientTheatre> theatre_;
};

}  // namespace chattest
