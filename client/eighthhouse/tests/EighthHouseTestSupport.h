/*
 * Lets tests drive the real window and then read back what it asked for and drew. The window works
 * against a host and a scene that write their calls into public lists, and public fields set
 * beforehand decide what they answer. The base fixture loads the language texts and builds the
 * theatre; the gate fixture adds the players, the gate and the amounts, then feeds the window
 * through its own message handlers. Requests to the server end up in the host's list, while orders
 * to the gate are read from the world's link.
 */
#pragma once

// The Eighth House over a small theatre: the language texts of the English
// file, a recording renderer and manual clock, a host that notes what the
// window asks of the session, and a scene that notes what it draws.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHouseRecords.h"
#include "client/eighthhouse/EighthHouseScene.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ingame/EighthHouseActions.h"
#include "client/ingame/tests/FakeInGameHost.h"
#include "client/ui/UiTexts.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "tests/support/TempDir.h"

namespace ehtest {

// Plays both the host and the house actions, so requests made through either interface land in one
// object. Records, texts and sounds go to separate lists, so the order between, say, a sound and a
// sent record is not kept.
class RecordingHost final : public ingametest::FakeInGameHost, public client::EighthHouseActions {
public:
    // The theatre is borrowed and must outlive the host.
    explicit RecordingHost(client::ClientTheatre* theatre) : theatre_(theatre) {}
    client::EighthHouseActions* HouseRequests() override { return this; }
    bool SendToServer(std::span<const std::uint8_t> record, bool) override {
        // The bytes are copied, since a span does not own them. The record is noted even when
        // sendResult makes the call report failure, so a test can check a refused send too.
        sent.emplace_back(record.begin(), record.end());
        return sendResult;
    }
    void PlaySfx(std::int32_t id) override { sounds.push_back(id); }
    bool WideLanguage() const override { return wide; }
    bool RequestWaitingCount() override {
        sent.push_back(kRefresh);
        return sendResult;
    }
    client::ClientTheatre* Theatre() const override { return theatre_; }
    client::ViewType CurrentView() const override { return view; }
    void ShowHelpPage(std::int32_t page) override { calls.push_back("help " + std::to_string(page)); }
    // std::to_string writes six decimals, so 2.5 becomes "range 2.500000"; expected texts must
    // match that.
    std::string RangeBandText(float value) const override { return "range " + std::to_string(value); }
    std::string SizeBandText(float value) const override { return "size " + std::to_string(value); }
    bool RequestViewChange(std::int32_t v, std::int32_t value) override {
        calls.push_back("view " + std::to_string(v) + " " + std::to_string(value));
        return true;
    }
    bool GoToObject(client::AgentId agent, bool select) override {
        // Rev 4 and id 10 with select set give "go 4:10 select".
        calls.push_back("go " + std::to_string(agent.rev) + ":" + std::to_string(agent.id) +
                        (select ? " select" : ""));
        return true;
    }
    bool ActivateChat(std::int32_t player, bool) override {
        calls.push_back("chat " + std::to_string(player));
        return true;
    }

    // With `hasHelp`, the help index: the texts listed, "no entry <id>" for any other id.
    std::optional<std::string> HelpText(std::int32_t id) const override {
        // Having no index gives nullopt, which a caller can tell apart from an index that lacks
        // the id: that one still returns a text.
        if (!hasHelp) {
            return std::nullopt;
        }
        const auto found = helpTexts.find(id);
        return found != helpTexts.end() ? found->second : "no entry " + std::to_string(id);
    }

    // What RequestWaitingCount sends.
    static inline const std::vector<std::uint8_t> kRefresh{0x0B, 0x30, 8, 0, 0, 0, 0, 0};

    client::ViewType view = client::kViewEighthHouse;
    std::vector<std::string> calls;
    std::vector<std::vector<std::uint8_t>> sent;
    // Returned by both SendToServer and RequestWaitingCount. It starts false, so a test that needs
    // a send to succeed sets it first.
    bool sendResult = false;
    std::vector<std::int32_t> sounds;
    bool wide = false;
    bool hasHelp = false;
    std::map<std::int32_t, std::string> helpTexts;

private:
    client::ClientTheatre* theatre_;
};

// Notes drawing in place of doing it. Triangles go to their own list and leave no entry in calls;
// there, only "flush" marks their place among the other steps.
class RecordingScene final : public client::EighthHouseScene {
public:
    void PlaceCamera() override {
        calls.push_back("place");
        // Follows the last of PlaceCamera and StopRotation, so a test can check the state without
        // searching the calls.
        rotating = true;
    }
    void StopRotation() override {
        calls.push_back("stop");
        rotating = false;
    }
    bool CameraPosition(platform::D3DXVECTOR3& position) override {
        position = eye;
        return true;
    }
    void DrawScene() override { calls.push_back("scene"); }
    void Triangle(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                  const platform::D3DXVECTOR3& p2, std::uint32_t c0, std::uint32_t c1,
                  std::uint32_t c2) override {
        triangles.push_back({p0, p1, p2, c0, c1, c2});
    }
    // Flushing does not empty the triangle list. It grows over several draws, so a test that
    // counts one frame clears it beforehand.
    void FlushTriangles() override { calls.push_back("flush"); }
    // The map answers what the test set: `map` as the distance and bearing, with the gate at `gateAt`.
    void BearingMap(client::ClientTheatre&, const client::BearingMapArea& area, client::AgentId,
                    client::BearingMapResult& result) override {
        // Keeps the area asked for, so a test can check the request apart from the answer. The
        // theatre and the agent play no part in the result.
        areas.push_back(area);
        result.gateX = gateAtX;
        result.gateY = gateAtY;
        result.distance = mapDistance;
        result.bearing = mapBearing;
    }
    void ScreenLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t c0,
                    std::uint32_t c1) override {
        calls.push_back("line " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) +
                        "," + std::to_string(y1) + " " + Hex(c0) + " " + Hex(c1));
    }
    void ScreenBox(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t c) override {
        calls.push_back("box " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(r) + "," +
                        std::to_string(b) + " " + Hex(c));
    }
    static std::string Hex(std::uint32_t value) {
        char text[16];
        // Pads to eight digits, so 0xFF becomes "000000FF" and texts compare exactly. Eight digits
        // and the ending zero fit the 16 bytes.
        std::snprintf(text, sizeof text, "%08X", value);
        return text;
    }

    struct Tri {
        platform::D3DXVECTOR3 p0, p1, p2;
        std::uint32_t c0, c1, c2;
    };
    // The position CameraPosition hands out; tests may move it before drawing.
    platform::D3DXVECTOR3 eye{120.0f, 0.0f, -2.0f};
    std::vector<std::string> calls;
    std::vector<Tri> triangles;
    std::vector<client::BearingMapArea> areas;
    std::int32_t gateAtX = 0;
    std::int32_t gateAtY = 0;
    float mapDistance = -1.0f;
    float mapBearing = 0.0f;
    bool rotating = false;
};

// The texts of the English language file, and a theatre with its own player 7.
class EighthHouseTest : public uitest::UiTest {
protected:
    explicit EighthHouseTest(const std::vector<worldtest::ClassSpec>& classes = worldtest::StandardClasses())
        : world(classes) {
        // The database is a global that the fixture creates and destroys, so it lives for one
        // test. The texts are loaded before the theatre is made. The path text carries no final
        // slash, hence the one added.
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        theatre = world.Make();
    }
    ~EighthHouseTest() override {
        // Members are destroyed only after this body has run, so without the reset the theatre
        // would outlive the language database.
        theatre.reset();
        core::DestroyLanguageDatabase();
    }

    static std::string Text(std::int32_t id);

    worldtest::WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
};

// Looks the text up as the client does, so expectations follow the language file and not a copy of
// its wording.
inline std::string EighthHouseTest::Text(std::int32_t id) {
    return client::UiText(id);
}

inline constexpr client::AgentId kGate{4, 10};
inline constexpr std::int32_t kOwn = 7;

// The window at the player's gate, with two other named players, amounts of
// 100 each, and the orders the gate was sent.
class GateWindowTest : public EighthHouseTest {
protected:
    explicit GateWindowTest(const std::vector<worldtest::ClassSpec>& classes = worldtest::StandardClasses())
        : EighthHouseTest(classes), host(theatre.get()), window(host, scene, 600, 1024, 768) {
        theatre->SetPlayerName(kOwn, "Own", false, false);
        theatre->SetPlayerName(12, "Ferris", false, false);
        theatre->SetPlayerName(30, "Oona", false, false);
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow. A failure here is reported and the test still runs.
        EXPECT_NE(
            theatre->CreateLocalAgent(80, 0, kGate, kOwn, client::TheatrePosition{0.0f, 0.0f, 0.0f, 1, 1},
                                      client::kIdentityQuaternion, 0),
            nullptr);
        SetAmounts(100.0f, 100.0f);
    }
    // Note the order: water (the first amount) first, as the record has it.
    void SetAmounts(float first, float second) {
        // Goes through the window's handler for the amounts record, so the window updates itself
        // as it would for one from the server. Fields not set here keep their defaults.
        client::EighthHouseAmountsMsg amounts;
        amounts.gate = kGate;
        amounts.first = first;
        amounts.second = second;
        window.OnAmountsUpdate(amounts);
    }
    // The last order sent: its number and three values.
    std::vector<std::uint32_t> LastOrder() const {
        // An empty result means nothing was sent, so a test can check that no order went out.
        if (world.link.sent.empty()) {
            return {};
        }
        const auto& bytes = world.link.sent.back();
        std::uint32_t fields[4];
        // Skips the first 16 bytes and reads four 32-bit words, bytes 16 to 31, so the last record
        // sent must have at least 32 bytes.
        std::memcpy(fields, bytes.data() + 16, sizeof fields);
        return {fields[0], fields[1], fields[2], fields[3]};
    }
    // The gate's reply, so another order may be placed.
    void Reply() { window.OnOrderReply(true, "", kGate); }

    // The order of these three matters: the window is built from the host and the scene, so it is
    // declared last, and is therefore also destroyed first.
    RecordingHost host;
    RecordingScene scene;
    client::EighthHouseWindow window;
};

}  // namespace ehtest
