// The server's object messages into a theatre of 10,000 agents (object
// updates and value updates, each beside a loop that only reads the same
// bytes into plain arrays), and the client database at its largest: a write of
// 4,501 markers and 10,000 player names (the whole file text and its atomic
// replace) and the load of that file, lines read and markers rebuilt.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <cstring>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/peers/game_server/WorldWire.h"

namespace {

// Measures two kinds of client work on data prepared before the timed loops. For the database,
// Setup and Fill make the same content for writing and loading, and the load opens a file that an
// earlier instance wrote to the same folder. For the messages, ObjectUpdates and ValueUpdates
// encode one message per agent, and ObjectWorld holds the agents they address: message i carries
// revision 1 and slot i, the identity agent i was created with. The reference loops read those
// bytes at fixed offsets, so the gap between a pair of figures is the cost of the theatre's own
// handling.
constexpr std::int32_t kNames = 10000;

// A scratch folder with the database's LDB folder.
class BenchFolder : public benchsupport::ScratchFolder {
public:
    BenchFolder() : ScratchFolder("cdb-bench") {
        // Passing an error code keeps create_directories from throwing; the result is not looked
        // at.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path()) / "LDB", ignored);
    }
};

client::ClientDatabaseSetup Setup(const BenchFolder& folder) {
    client::ClientDatabaseSetup s;
    s.customerId = 1;
    s.playerId = 2;
    s.serverId = 3;
    // Fill names the slots 1 to kNames, so the highest index is 10,000 and the table needs one
    // slot more, with slot 0 left unnamed.
    s.playerSlots = kNames + 1;
    s.theatreWidth = 64;
    s.theatreHeight = 64;
    s.halfExtent = 5000.0f;
    s.gameNumber = 7;
    s.empireName = "Bench";
    // The writer and the loader both get their settings from here. The identifiers and the folder
    // must stay equal between them for the load to find the file that was written.
    s.base = folder.path();
    return s;
}

void Fill(client::ClientDatabase& db) {
    // The limit itself is included, so kMarkerLimit + 1 markers are added, the number that the
    // load benchmark checks for.
    for (std::int32_t i = 0; i <= client::ClientDatabase::kMarkerLimit; ++i) {
        // The squares fill a row of 64 before starting the next and wrap after 64 rows, within the
        // 64 x 64 theatre of Setup. Marker 4,500 goes to column 4500 % 64 = 20 and row 70 % 64 =
        // 6.
        const client::TheatrePosition at{static_cast<float>(i % 900), -static_cast<float>(i % 700), 1.5f,
                                         i % 64, (i / 64) % 64};
        db.AddMarker(&at, i % 15, ("Marker number " + std::to_string(i)).c_str(), 0x39);
    }
    for (std::int32_t slot = 1; slot <= kNames; ++slot) {
        db.SetPlayerName(slot, ("Player " + std::to_string(slot)).c_str(), static_cast<std::uint32_t>(slot));
    }
}

void BM_ClientDatabaseWrite(benchmark::State& state) {
    BenchFolder folder;
    client::ClientDatabase db(Setup(folder));
    Fill(db);
    for (auto _ : state) {
        db.SetAttitudeMarkerType(0, 3);  // marks it changed
        if (!db.Write()) {
            // SkipWithError only records the failure, so the loop has to be left by hand.
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_ClientDatabaseWrite)->Unit(benchmark::kMillisecond);

void BM_ClientDatabaseLoad(benchmark::State& state) {
    BenchFolder folder;
    {
        // The inner scope ends the writing database before the timed loop, so that the loads work
        // on a finished file with no other instance open on the folder.
        client::ClientDatabase db(Setup(folder));
        Fill(db);
        db.Write();
    }
    for (auto _ : state) {
        // The constructor does the loading, so making the object is the measured work. Its
        // destruction at the end of each pass is timed too.
        client::ClientDatabase db(Setup(folder));
        benchmark::DoNotOptimize(db.MarkerCount());
        // A file that was missing or cut short would load quickly and give a flattering figure, so
        // the count is checked on each pass.
        if (db.MarkerCount() != client::ClientDatabase::kMarkerLimit + 1) {
            state.SkipWithError("markers lost");
            break;
        }
    }
}
BENCHMARK(BM_ClientDatabaseLoad)->Unit(benchmark::kMillisecond);

constexpr std::int32_t kAgents = 10000;
constexpr std::int32_t kGrid = 10;
// The owner given both to the agents and to their updates, so an update does not ask for a change
// of owner.
constexpr std::int32_t kOwn = 7;

// A theatre of 10,000 of the player's objects (links on) over a 10 x 10 grid.
class ObjectWorld {
    benchsupport::ScratchFolder folder_{"object-bench"};
    worldtest::RecordingLink link_;

public:
    ObjectWorld() {
        // The class file has to be on disk before the theatre is built, because the agents below
        // are created with class 3, which it describes.
        worldtest::WriteBytes(std::filesystem::path(folder_.path()) / "Assets" / "client.MAL",
                              worldtest::ClassFile({{3, 2, "Hall", {}, {}, {}}}, 4));
        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.gridWidth = setup.gridHeight = kGrid;
        // Exactly as large as the number of agents: slots 0 to 9,999 fill the table, so raising
        // the loop's count alone would overrun it.
        setup.agentTableSize = kAgents;
        client::WorldServices services;
        services.base = folder_.path();
        services.link = &link_;
        theatre = std::make_unique<client::ClientTheatre>(setup, services);
        for (std::int32_t i = 0; i < kAgents; ++i) {
            // Each of the 100 squares receives 100 objects. Agent 123 starts in column 3 and row
            // 12 % 10 = 2.
            theatre->CreateLocalAgent(3, client::Agent::kFlagLinks, {1, i}, kOwn,
                                      {0.0f, 0.0f, 0.0f, i % kGrid, (i / kGrid) % kGrid},
                                      client::kIdentityQuaternion, 0);
        }
    }

    // Last, so that it goes first: its closing writes into the folder.
    std::unique_ptr<client::ClientTheatre> theatre;
};

// One update of every object: new offsets, a turn and the next square.
std::vector<peers::Bytes> ObjectUpdates() {
    std::vector<peers::Bytes> messages;
    for (std::int32_t i = 0; i < kAgents; ++i) {
        peers::ObjectFields f;
        f.rev = 1;
        f.slot = i;
        f.owner = kOwn;
        f.operation = 3;
        f.classId = 3;
        f.flags = client::Agent::kFlagLinks;
        // One column on from where the agent was created, wrapping at the edge: agent 9 goes from
        // column 9 to column 0. The messages are built once, so later iterations send the same
        // positions again.
        f.squareX = static_cast<std::uint8_t>((i + 1) % kGrid);
        f.squareY = static_cast<std::uint8_t>((i / kGrid) % kGrid);
        f.offsets[0] = static_cast<float>(i % 500);
        f.offsets[1] = -static_cast<float>(i % 300);
        // The remainder keeps the value within a signed 16-bit angle, should kAgents ever grow
        // past 32,767.
        f.angle = static_cast<std::int16_t>(i % 32767);
        messages.push_back(peers::ObjectMessage(f));
    }
    return messages;
}

// Per object: six resources, the condition, four SVARs and two links.
std::vector<peers::Bytes> ValueUpdates() {
    std::vector<peers::Bytes> messages;
    for (std::int32_t i = 0; i < kAgents; ++i) {
        const float v = static_cast<float>(i % 100);
        // The last argument of each header is the number of words that follow it, and the two must
        // be changed together. The message has 7 + 2 + 5 + 5 = 19 words. The link targets wrap, so
        // object 9,999 points to 0 and 1 and no link leaves the table.
        const std::vector<float> words = {peers::ValueHeader(0, 0, 6),
                                          v,
                                          v,
                                          v,
                                          v,
                                          v,
                                          v,
                                          peers::ValueHeader(1, 0, 1),
                                          0.5f,
                                          peers::ValueHeader(3, 0, 4),
                                          1.0f,
                                          2.0f,
                                          3.0f,
                                          4.0f,
                                          peers::ValueHeader(4, 0, 4),
                                          static_cast<float>((i + 1) % kAgents),
                                          1.0f,
                                          static_cast<float>((i + 2) % kAgents),
                                          1.0f};
        messages.push_back(peers::ObjectValuesMessage(1, i, words));
    }
    return messages;
}

// Copies the bytes instead of casting the pointer, because fields such as the float at offset 22
// are not aligned for their type. The caller must make sure that sizeof(T) bytes are there; the
// value is taken in the machine's own byte order.
template <typename T>
T Load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void BM_ObjectUpdates(benchmark::State& state) {
    ObjectWorld world;
    const std::vector<peers::Bytes> messages = ObjectUpdates();
    for (auto _ : state) {
        for (const peers::Bytes& message : messages) {
            benchmark::DoNotOptimize(world.theatre->ProcessAAO(message));
        }
    }
    // Counting objects and not passes makes the rate comparable with the reference loop's.
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_ObjectUpdates)->Unit(benchmark::kMillisecond);

// The floor: the same bytes read straight into flat arrays, nothing checked.
void BM_ObjectUpdatesReference(benchmark::State& state) {
    const std::vector<peers::Bytes> messages = ObjectUpdates();
    std::vector<float> positions(3 * kAgents);
    std::vector<std::int32_t> squares(2 * kAgents);
    for (auto _ : state) {
        for (const peers::Bytes& message : messages) {
            const std::uint8_t* m = message.data();
            // The slot indexes the arrays without a check. That holds because ObjectUpdates
            // numbers its messages 0 to kAgents - 1, the range the arrays are sized for.
            const auto slot = static_cast<std::size_t>(Load<std::int32_t>(m + 12));
            squares[2 * slot] = m[20];
            squares[2 * slot + 1] = m[21];
            positions[3 * slot] = Load<float>(m + 22);
            positions[3 * slot + 1] = Load<float>(m + 26);
            positions[3 * slot + 2] = Load<float>(m + 30);
        }
        // Makes the array's address visible outside the loop, so the compiler cannot drop the
        // stores as unused.
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_ObjectUpdatesReference)->Unit(benchmark::kMillisecond);

void BM_ValueUpdates(benchmark::State& state) {
    ObjectWorld world;
    const std::vector<peers::Bytes> messages = ValueUpdates();
    for (auto _ : state) {
        for (const peers::Bytes& message : messages) {
            benchmark::DoNotOptimize(world.theatre->ProcessRTOO(message));
        }
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_ValueUpdates)->Unit(benchmark::kMillisecond);

// The floor: every word of the same bytes copied into a flat array.
void BM_ValueUpdatesReference(benchmark::State& state) {
    const std::vector<peers::Bytes> messages = ValueUpdates();
    // Each object has a row of 20 floats, enough for the 19 words that ValueUpdates sends.
    std::vector<float> values(20 * kAgents);
    for (auto _ : state) {
        for (const peers::Bytes& message : messages) {
            const std::uint8_t* m = message.data();
            const auto slot = static_cast<std::size_t>(Load<std::int32_t>(m + 12));
            const std::uint32_t count = Load<std::uint32_t>(m + 4);
            // The count comes from the message, so the second condition keeps a longer one from
            // running into the next object's row. The words start at byte 16, and word w lies at
            // 16 + 4 * w.
            for (std::uint32_t w = 0; w < count && w < 20; ++w) {
                values[20 * slot + w] = Load<float>(m + 16 + 4 * w);
            }
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_ValueUpdatesReference)->Unit(benchmark::kMillisecond);

}  // namespace
