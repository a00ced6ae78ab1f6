// The construction and transfer panels against the game-server peer over
// loopback: a build order changes the peer's queue and its update rebuilds
// the panel, a transfer carries the panel's resources and amount, and spoilt
// updates change nothing shown and are logged.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "client/orders/PieLogCodes.h"
#include "client/orders/tests/PieSidePanelsTest.h"
#include "client/shell/GameMessageHeader.h"
#include "client/shell/NetworkClient.h"
#include "client/shell/NetworkLink.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldRecordRows.h"
#include "client/world/tests/NetworkDrain.h"
#include "tests/peers/game_server/BuildQueueScript.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using client::AgentId;
using peers::ValuesFault;

// The same number is the player who connects, the owner of the yard and both ships, and the player
// the menu is attached for, so the panels act on the player's own objects. The ids below double as
// keys into the peer: their slots are what Queue() and Cargo() are asked with.
constexpr std::int32_t kOwn = 7;
constexpr AgentId kYard{1, 30};
constexpr AgentId kBarge{1, 31};
constexpr AgentId kHauler{1, 32};

// A yard (class 50) with a smelter and a sloop queued, and two haulers in square (1, 1).
peers::BuildQueueScript::Settings Builds(ValuesFault fault) {
    peers::BuildQueueScript::Settings builds;
    builds.ownPlayer = kOwn;
    builds.fault = fault;
    // An hour for each queued item is far beyond the ten seconds a wait lasts, so a queue changes
    // here because of an order, not because an item was finished.
    builds.buildSeconds = {{51, 3600}, {57, 3600}};
    peers::BuildQueueScript::Builder yard;
    yard.slot = kYard.id;
    yard.squareX = 1;
    yard.squareY = 1;
    yard.items = {51, 57};
    builds.builders = {yard};
    peers::BuildQueueScript::Ship barge;
    barge.slot = kBarge.id;
    barge.squareX = 1;
    barge.squareY = 1;
    // Cargo is indexed by resource. The barge holds 40000 of resource 0 and 8000 of resource 5, so
    // one transfer amount can be below one stock and above the other.
    barge.cargo = {40000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 8000.0f};
    // Copying the barge puts the hauler in the same square; its slot and its emptied hold are what
    // differ.
    peers::BuildQueueScript::Ship hauler = barge;
    hauler.slot = kHauler.id;
    hauler.cargo = {};
    builds.ships = {barge, hauler};
    return builds;
}

peers::WorldScript::Settings World(const peers::BuildQueueScript::Settings& builds) {
    peers::WorldScript::Settings world;
    world.gridWidth = 4;
    world.gridHeight = 3;
    // Reads the first builder unchecked, so the settings passed in need at least one. Yard and
    // ships take their slots from these settings, which keeps the world script and the build
    // script talking about the same objects.
    world.objects.push_back(peers::BuildQueueScript::BuilderObject(builds.builders[0], kOwn));
    for (const auto& ship : builds.ships) {
        peers::WorldObject o;
        o.fields.slot = ship.slot;
        o.fields.owner = kOwn;
        o.fields.classId = 85;
        o.fields.flags = client::Agent::kFlagListed | client::Agent::kFlagMobile | 0x80;
        o.fields.squareX = 1;
        o.fields.squareY = 1;
        // The slot doubles as an offset, 31 for the barge and 32 for the hauler, so two ships in
        // one square do not share a position.
        o.fields.offsets[0] = static_cast<float>(ship.slot);
        o.name = "Hauler " + std::to_string(ship.slot);
        world.objects.push_back(o);
    }
    return world;
}

class PanelsPeerTest : public sidepanels::SidePanelsTest {
protected:
    // Starts a fresh peer, connects, builds a world on the connection and attaches the menu to it.
    // It returns once the square's values have arrived, so a test can open a panel at once.
    void Enter(ValuesFault fault) {
        builds_ = std::make_unique<peers::BuildQueueScript>(Builds(fault));
        world_ = std::make_unique<peers::WorldScript>(World(Builds(fault)));
        peer_ = std::make_unique<peers::GameServerPeer>();
        // One test enters several times on the same fixture; a flag left over from the last
        // connection would end the wait below too early.
        connected_ = false;
        ASSERT_TRUE(peer_->Start());
        // The build script is asked first and its answer is final. Everything else goes to the
        // world script, or gets an empty answer, and the build script then adds its square values
        // to that answer.
        peer_->SetResponder([this](const peers::MessageSeen& message) {
            if (auto answer = builds_->Answer(message)) {
                return *answer;
            }
            peers::ScriptAnswer answer = world_->Answer(message).value_or(peers::ScriptAnswer{});
            builds_->AddSquareValues(message, 4, answer);
            return answer;
        });
        platform::TransportSettings settings;
        // Whatever port the client asks for, it is led to the one the peer listens on.
        settings.portMap = [this](std::uint16_t) { return peer_->port(); };
        network_ = std::make_unique<client::NetworkClient>(std::move(settings));
        ASSERT_TRUE(network_->Connect("127.0.0.1", 1, kOwn, 1234, "0123456789abcdef0123456789abcdef"));
        ASSERT_TRUE(WaitFor([this] { return connected_; }));
        link_ = std::make_unique<client::NetworkLink>([this] { return network_.get(); });
        client::WorldServices services = folder.Services();
        services.link = link_.get();
        theatre_ = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        ASSERT_TRUE(theatre_->IsReady());
        pie->Attach(theatre_.get(), &host, kOwn);
        ASSERT_TRUE(theatre_->RequestGridSquare(1, 1));
        ASSERT_TRUE(WaitFor([this] {
            // Finding the objects is not enough: the wait also needs a readable value on the yard
            // and on the hauler, since the panels work from those.
            client::Agent* yard = theatre_->FindAgent(kYard);
            client::Agent* hauler = theatre_->FindAgent(kHauler);
            float value = 0.0f;
            float capacity = 0.0f;
            return yard != nullptr && yard->GetSVAR(0, value) && hauler != nullptr &&
                   hauler->GetResource(0, value, capacity);
        }));
    }
    void TearDown() override { Leave(); }
    // Undoes Enter from the user down to the used: the menu lets go of the world before the world
    // is destroyed, and the world goes before the network. It also runs before the first Enter,
    // when the pointers are still null, hence the checks.
    void Leave() {
        pie->Attach(nullptr, nullptr, -1);
        theatre_.reset();
        if (network_) {
            network_->Close();
            network_.reset();
        }
        if (peer_) {
            peer_->Stop();
            peer_.reset();
        }
    }
    template <typename Condition>
    bool WaitFor(Condition condition, std::chrono::milliseconds limit = 10s) {
        return worldtest::DrainUntil(*network_, this, &Route, condition, limit);
    }
    static bool Route(const client::GameMessage& record, void* argument) {
        auto* self = static_cast<PanelsPeerTest*>(argument);
        // Sees every record drained during a wait. The connection's record sets the flag; server
        // records are routed once a world exists and are dropped before that.
        if (record.type() == 0x1002) {
            self->connected_ = true;
        } else if (record.type() >= client::GameMessageHeader::kFirstServerType && self->theatre_) {
            const client::WorldRecordResult result =
                client::RouteWorldRecord(client::WorldRecordRows(), self->theatre_.get(), record.bytes());
            // The run state logs what no row serves; the world logs what a row refuses.
            self->unknown_ += result == client::WorldRecordResult::UnknownType ? 1 : 0;
            // Counts records of unknown type too, so a test can wait for a spoilt update to arrive
            // even when no row serves it.
            ++self->routed_;
        }
        return true;
    }
    std::int32_t OptionWithClass(std::int32_t code) const {
        for (std::int32_t i = 0; i < construction->OptionRowCount(); ++i) {
            if (construction->OptionRow(i).ClassCode() == code) {
                return i;
            }
        }
        return -1;
    }
    // The class must be on offer: OptionWithClass gives -1 for a missing one, and that goes
    // straight in as a row index.
    void Build(std::int32_t code) {
        construction->OnButtonClicked(construction->OptionRow(OptionWithClass(code)).BuildButton());
    }

    std::unique_ptr<peers::BuildQueueScript> builds_;
    std::unique_ptr<peers::WorldScript> world_;
    std::unique_ptr<peers::GameServerPeer> peer_;
    std::unique_ptr<client::NetworkClient> network_;
    std::unique_ptr<client::NetworkLink> link_;
    std::unique_ptr<client::ClientTheatre> theatre_;
    bool connected_ = false;
    int routed_ = 0;
    int unknown_ = 0;
};

TEST_F(PanelsPeerTest, ABuildOrderChangesThePeersQueueAndItsUpdateRebuildsThePanel) {
    Enter(ValuesFault::None);
    ASSERT_TRUE(construction->ShowForBuilder(kYard, 0, 214, 100));
    EXPECT_EQ(construction->EntryCount(), 2);
    Build(58);
    // This wait shows that the order reached the peer; the next one, on the yard's value in the
    // client's world, shows that the update came back.
    ASSERT_TRUE(WaitFor([this] { return builds_->Queue(kYard.id).size() == 3; }));
    EXPECT_EQ(builds_->Queue(kYard.id), (std::vector<std::int32_t>{51, 57, 58}));
    float value = 0.0f;
    ASSERT_TRUE(WaitFor([&] {
        return theatre_->FindAgent(kYard)->GetSVAR(0, value) &&
               value == peers::BuildQueueScript::Pack({51, 57, 58}, false)[0];
    }));
    // Drawing is when the panel takes up the changed queue, so the rows are looked at after it.
    Draw();
    EXPECT_EQ(construction->EntryCount(), 3);
    EXPECT_EQ(sidepanels::Narrow(construction->QueueRow(2).GetCaptionTextW()), "2. Lugger");
    EXPECT_FALSE(construction->OrderPending());

    // The first item removed: the peer's queue and the panel follow.
    client::PieConstructionRow& first = construction->QueueRow(0);
    // An unchecked row is a chosen one. SetChecked changes the state alone, so the handler is
    // called by hand, and the edit button then removes the chosen row: {51, 57, 58} becomes {57,
    // 58}.
    first.SetChecked(0);
    construction->OnUnchecked(&first);
    construction->OnButtonClicked(&construction->QueueEditButton(2));
    ASSERT_TRUE(WaitFor([this] { return builds_->Queue(kYard.id).size() == 2; }));
    ASSERT_TRUE(WaitFor([&] {
        return theatre_->FindAgent(kYard)->GetSVAR(0, value) &&
               value == peers::BuildQueueScript::Pack({57, 58}, false)[0];
    }));
    Draw();
    EXPECT_EQ(sidepanels::Narrow(construction->QueueRow(0).GetCaptionTextW()), ">> Sloop");
}

TEST_F(PanelsPeerTest, ATransferCarriesThePanelsResourcesAndAmount) {
    Enter(ValuesFault::None);
    // The selected barge is the giver; the hauler is named as the target when the order is
    // executed.
    ASSERT_TRUE(pie->SelectObject(kBarge, client::PieManager::kToggle));
    const client::PieEntry entry{657, 1, 56, 0, 0x10};
    ASSERT_TRUE(pie->LoadEntries(std::span<const client::PieEntry>(&entry, 1)));
    // Bits 0 and 5 offer the two resources the barge carries; both rows are then chosen by
    // unchecking them.
    transfer->ShowFor(0b100001, 214, 100);
    for (const std::int32_t resource : {0, 5}) {
        client::TransferResourceRow& row = transfer->Row(resource);
        row.SetChecked(0);
        transfer->OnUnchecked(&row);
    }
    transfer->OnButtonClicked(&transfer->AmountButton(3));  // 25 tons
    ASSERT_TRUE(pie->ExecuteOrder(0, -1, kHauler));
    ASSERT_TRUE(WaitFor([this] { return builds_->Cargo(kHauler.id)[0] != 0.0f; }));
    // The amount counts for each resource by itself and is capped by the stock: 25000 of the 40000
    // leaves 15000, while all 8000 of resource 5 go over.
    EXPECT_EQ(builds_->Cargo(kHauler.id), (std::array<float, 6>{25000.0f, 0, 0, 0, 0, 8000.0f}));
    EXPECT_EQ(builds_->Cargo(kBarge.id), (std::array<float, 6>{15000.0f, 0, 0, 0, 0, 0}));
    float held = 0.0f;
    float capacity = 0.0f;
    ASSERT_TRUE(WaitFor(
        [&] { return theatre_->FindAgent(kHauler)->GetResource(0, held, capacity) && held == 25000.0f; }));
}

TEST_F(PanelsPeerTest, SpoiltUpdatesChangeNothingShownAndAreLogged) {
    const struct {
        ValuesFault fault;
        // Two entries mean that the update was dropped and the old queue still shows; none means
        // that its values were taken in but could not be read as a queue.
        std::int32_t entries;  // what the panel shows after the update
    } cases[] = {
        {ValuesFault::Short, 2},      {ValuesFault::OverCount, 2}, {ValuesFault::UnknownType, 2},
        {ValuesFault::NotFinite, 0},  // unreadable: an empty queue, never a wild conversion
        {ValuesFault::Over24Bits, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // Each case needs a peer whose queue is back at two items, as the wait below expects
        // exactly three after one order.
        Leave();
        Enter(ValuesFault::None);
        construction->Hide();
        ASSERT_TRUE(construction->ShowForBuilder(kYard, 0, 214, 100));
        ASSERT_EQ(construction->EntryCount(), 2);
        testsupport::LogCapture log;
        // Set after the panel has shown two good entries, so the fault hits the update and not the
        // square's first values.
        builds_->SetFault(c.fault);
        const int before = routed_;
        const int unknownBefore = unknown_;
        Build(58);
        // The reply and the update both arrive (or are dropped) before the panel looks.
        ASSERT_TRUE(WaitFor([&] { return builds_->Queue(kYard.id).size() == 3 && routed_ >= before + 2; }));
        Draw();
        EXPECT_EQ(construction->EntryCount(), c.entries);
        // A record of unknown type is counted by Route instead of being logged by the world, so
        // either sign will do.
        EXPECT_TRUE(!log.Take().empty() || unknown_ > unknownBefore);
    }
}

}  // namespace
