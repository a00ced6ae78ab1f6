// Conference events and texts: a decoded record lies inside its message, and
// a manager fed any sequence of them keeps its slots and counter in range.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "client/ingame/InGameHost.h"
#include "client/orders/ChatCodeCapture.h"
#include "client/windows/chat/ChatHost.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceRecords.h"
#include "client/world/ClientTheatre.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/RecordFuzz.h"
#include "fuzz/support/WorldFuzz.h"

namespace {

// No code is ever awaited: conference records never reach the menu.
class NoCodeCapture final : public client::ChatCodeCapture {
public:
    bool TextHasCode(std::string_view) const override { return false; }
    bool IsAwaitingCode() const override { return false; }
    void CaptureCode(std::string_view) override {}
    bool IsGateCodeDialogShown() const override { return false; }
    void PasteGateCode(std::string_view) override {}
};

// Answers as a session would, with a small world and every send taken.
class FuzzChatHost final : public client::ChatHost, public client::InGameHost {
public:
    // Keeps only a reference, so the theatre must outlive the host; the target declares the
    // theatre first for that reason.
    explicit FuzzChatHost(client::ClientTheatre& theatre) : theatre_(theatre) {}
    // One object plays both roles, so a call made through the core host and one made through the
    // chat host meet the same theatre.
    client::InGameHost& Core() override { return *this; }
    void PrintLine(std::string_view, std::int32_t) override {}
    client::ViewType CurrentView() const override { return client::kViewStatus; }
    void ShowHelpPage(std::int32_t) override {}
    void TogglePlayerFinder() override {}
    // Must stay the same id the target passes to Reset below, or the host and the manager would
    // disagree about who the own player is.
    std::int32_t OwnPlayerId() const override { return 7; }
    client::ClientTheatre* Theatre() const override { return &theatre_; }
    bool SendChatInput(std::int32_t, std::u16string_view, std::int32_t) override { return true; }
    void WriteChatLine(std::u16string_view text, std::int32_t, std::uint32_t) override {
        // The limit counts UTF-16 units, not bytes. It is checked here because each console line
        // the manager writes through its host passes this call.
        fuzz::Check(text.size() <= 255, "a console line past its buffer");
    }
    bool SendToServer(std::span<const std::uint8_t>, bool) override { return true; }
    std::u16string GetPlayerNameOrUnknown(std::int32_t) override { return u"Unknown player"; }
    // Succeeds for each id, so a name look-up through the host never fails here, whatever player
    // id a record carries.
    bool GetPlayerNameW(std::int32_t, std::u16string& name) override {
        name = u"Someone";
        return true;
    }
    std::string ServerErrorText(std::int32_t) const override { return "error"; }
    bool ActivateChat(std::int32_t, bool) override { return true; }
    void ImportMarkerText(std::string_view, std::int32_t) override {}
    void ImportSurveyText(std::string_view, std::int32_t) override {}
    bool RequestList(std::int32_t) override { return true; }
    bool StartAmbassadorChat(bool) override { return true; }
    bool RequestNewConference() override { return true; }
    std::int32_t VisiblePlayerCount() const override { return 0; }
    client::ChatCodeCapture& CodeCapture() override { return capture_; }

private:
    client::ClientTheatre& theatre_;
    NoCodeCapture capture_;
};

// The event type and the two text types, narrow and wide: one for each of the three readers the
// loop below tries.
constexpr std::uint16_t kTypes[] = {client::ConferenceEventMsg::kType, client::ConferenceTextMsg::kType,
                                    client::ConferenceTextMsg::kWideType};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the folder is set up once per process and shared by all inputs; the theatre, host
    // and manager are built anew for each input.
    static const std::filesystem::path folder = fuzz::WorldFolder("conference_records");
    const client::TheatreSetup setup = fuzz::SmallTheatreSetup(2, 2, 2);
    client::WorldServices services;
    services.base = folder.string();
    client::ClientTheatre theatre(setup, services);
    FuzzChatHost host(theatre);
    client::ConferenceManager manager(&host);
    manager.Reset(7);

    // The input is a sequence of records, each led by its length byte.
    std::size_t at = 0;
    // While this holds, data[at] can be read and size - at - 1 cannot wrap below zero.
    while (at < size) {
        // The length byte counts in threes, so one byte can ask for up to 765 bytes, and the
        // request is cut to what is left. With 10 bytes of input and a first byte of 5, 15 are
        // asked for and 9 are taken.
        const std::size_t length = std::min<std::size_t>(data[at] * 3u, size - at - 1);
        const client::GameMessage record = fuzz::TypedRecord(data + at + 1, length, kTypes);
        // Moves on before the empty-record test, so the continue below cannot loop on the same
        // byte; even a length of 0 advances by one. The cut above keeps the position from passing
        // the end.
        at += 1 + length;
        if (record.size() == 0) {
            continue;
        }
        const std::span<const std::uint8_t> bytes = record.bytes();
        // The readers are tried in turn and the first that accepts the record feeds the manager. A
        // record that all three refuse leaves the manager untouched, but the checks after the
        // chain still run.
        if (const auto event = client::ConferenceEventMsg::Read(bytes)) {
            fuzz::Check(bytes.size() >= client::ConferenceEventMsg::kMinLength, "an event read past its end");
            manager.OnConferenceEvent(*event);
        } else if (const auto text = client::ConferenceTextMsg::Read(bytes)) {
            // Narrow text may hold 255 characters, while the wide form below may hold 256, so the
            // two limits are not interchangeable.
            fuzz::Check(bytes.size() >= client::ConferenceTextMsg::kLength && text->text.size() <= 255,
                        "a text read past its end");
            manager.OnConferenceText(*text);
        } else if (const auto wide = client::ConferenceTextMsg::ReadWide(bytes)) {
            fuzz::Check(bytes.size() >= client::ConferenceTextMsg::kWideLength && wide->text.size() <= 256,
                        "a wide text read past its end");
            manager.OnConferenceText(*wide);
        }
        // Checked after each record and not once at the end, so a failure points at the record
        // that caused it.
        fuzz::Check(manager.Outstanding() >= 0, "the request counter below zero");
        for (const auto& conference : manager.Conferences()) {
            fuzz::Check(conference->title.size() <= client::Conference::kTitleChars,
                        "a title past its field");
        }
        // Comes after the checks, so they see the state exactly as the record left it.
        manager.DropInvitations();
    }
    return 0;
}
