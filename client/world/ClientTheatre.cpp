/*
 * Holds the client's picture of one game world: a grid of squares with their landscapes, tables of
 * agents, islands and players, and the player's local database. Construct builds these in a fixed
 * order and stops early on bad sizes or a class table that doesn't load; notReady_ then keeps the
 * value it had. Landscape requests are queued in landscapeLoads_ and reach their squares through
 * InstallLandscapes, which Tick runs before it steps the agents. Lookups take plain indices and
 * answer null, zero or false outside the tables. The destructor saves first and then takes the
 * world apart, agents before islands before squares.
 */
#include "client/world/ClientTheatre.h"
#include "client/display/RenderStateBlock.h"

#include <cmath>
#include <cstdio>

#include "client/display/TextureManager.h"
#include "client/world/EmpireCompass.h"
#include "client/world/LandscapeRequestMsg.h"
#include "client/world/ScannerData.h"
#include "client/world/SquareLandscape.h"
#include "client/world/WorldLogCodes.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "core/LanguageDatabase.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

using core::ClientMessageLog;

}  // namespace

// True when the setup can't be used. It reads only its argument and constants, so it can run
// before a table is sized.
bool ClientTheatre::RefusesSizes(const TheatreSetup& s) const {
    const bool badSquare = !std::isfinite(s.squareSize) || !(s.squareSize > 0.0f);
    // Multiplied in 64 bits, because two large sides can exceed 32 bits: 65537 by 65536 is
    // 4295032832, which has to reach the kMaxSquares test unwrapped.
    const std::int64_t squares = static_cast<std::int64_t>(s.gridWidth) * s.gridHeight;
    return s.gridWidth < 2 || s.gridHeight < 2 || s.agentTableSize < 100 || s.islandTableSize < 2 ||
           squares < 4 || s.playerTableSize < 2 || squares > kMaxSquares || s.agentTableSize > kMaxTable ||
           s.islandTableSize > kMaxTable || s.playerTableSize > kMaxTable || badSquare ||
           !std::isfinite(s.scale) || !(s.scale > 0.0f);
}

// The services are moved in first, since Construct reads services_ for the folder, the display,
// the help manager and the map object factory.
ClientTheatre::ClientTheatre(const TheatreSetup& setup, WorldServices services)
    : services_(std::move(services)) {
    Construct(setup);
}

// Fills the theatre in order of dependence: sizes, tables, class table, map objects, textures,
// database, materials. Either early return leaves database_, materials_ and mapObjects_ unset,
// which is why the destructor tests the pointers it calls through.
void ClientTheatre::Construct(const TheatreSetup& setup) {
    // The setup is copied before it is checked, so the log line for refused sizes can print the
    // members.
    width_ = setup.gridWidth;
    height_ = setup.gridHeight;
    squareSize_ = setup.squareSize;
    scale_ = setup.scale;
    // Half a square plus a margin of 400, handed to each agent's Step in Tick. A square size of
    // 1000 gives 900, so the bound lies beyond the square's own edge at 500.
    coordinateBound_ = squareSize_ * 0.5f + 400.0f;
    islandTableSize_ = setup.islandTableSize;
    agentTableSize_ = setup.agentTableSize;
    playerTableSize_ = setup.playerTableSize;
    versionMajor_ = setup.versionMajor;
    versionMinor_ = setup.versionMinor;
    ownPlayer_ = setup.ownPlayer;
    // empireName_ is limited to this 48-byte buffer; the database further down gets the setup's
    // string as it came.
    char empire[48];
    core::zcpy(empire, setup.empireName.c_str(), sizeof empire);
    empireName_ = empire;
    customer_ = setup.customer;
    server_ = setup.server;
    gameNumber_ = setup.gameNumber;
    ClearEvents();

    if (RefusesSizes(setup)) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldBadSizes, 0, "w%-ld/h%-ld/ma%-ld/mi%-ld/mp%-ld",
                              static_cast<long>(width_), static_cast<long>(height_),
                              static_cast<long>(agentTableSize_), static_cast<long>(islandTableSize_),
                              static_cast<long>(playerTableSize_));
        return;
    }
    squareCount_ = width_ * height_;
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    // Two runs of six factors laid out alike, for sides of 130 and 18: units per square across and
    // down, half the side, units per world unit across and down, and a small negative offset. A
    // grid 10 squares wide gives 13 per square in the first run. The divisions rely on
    // RefusesSizes having ruled out zero sizes.
    mapValues_ = {130.0f / w, 130.0f / h, 65.0f, 130.0f / w / squareSize_, 130.0f / h / squareSize_, -0.005f,
                  18.0f / w,  18.0f / h,  9.0f,  18.0f / w / squareSize_,  18.0f / h / squareSize_,  -0.001f};
    SetGlobalSquareSize(squareSize_);

    agentTable_.Reset(static_cast<std::size_t>(agentTableSize_));
    islandTable_.Reset(static_cast<std::size_t>(islandTableSize_));
    squares_.Reset(static_cast<std::size_t>(squareCount_));
    players_.Reset(static_cast<std::size_t>(playerTableSize_));
    for (auto& list : lists_) {
        list.fill(ListEntry{});
    }

    // Without the class table nothing below is built: no map objects, no database, no materials.
    if (!classes_.Load(MalClassTable::kFileName, services_.base)) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldClassFile, 0, "%s didn't load",
                              MalClassTable::kFileName);
        return;
    }
    if (services_.help != nullptr) {
        // The help manager gets a pointer to a member of this theatre, so the destructor has to
        // take it back.
        services_.help->SetClassTable(&classes_);
    }
    // The factory receives a theatre that is still being built. It can count on the tables and
    // classes_, but compass_, database_ and materials_ are not set yet.
    mapObjects_ =
        services_.makeMapObjects ? services_.makeMapObjects(*this) : std::make_unique<NoMapObjects>();
    compass_ = std::make_unique<EmpireCompass>(services_.display);
    LoadViewTextures();
    ClientMessageLog::Log(
        core::TheLog(), 0, 0,
        "CLIENT-THEATRE: Set for %ld I, %ld A, %-6.0fkm by %-6.0fkm for APID %ld (of %ld) - OK",
        static_cast<long>(islandTableSize_), static_cast<long>(agentTableSize_),
        static_cast<double>(w * squareSize_ / scale_ * 0.001f),
        static_cast<double>(h * squareSize_ / scale_ * 0.001f), static_cast<long>(ownPlayer_),
        static_cast<long>(playerTableSize_));

    ClientDatabaseSetup databaseSetup;
    databaseSetup.customerId = customer_;
    databaseSetup.playerId = ownPlayer_;
    databaseSetup.serverId = server_;
    databaseSetup.playerSlots = playerTableSize_;
    databaseSetup.theatreWidth = w;
    databaseSetup.theatreHeight = h;
    databaseSetup.halfExtent = squareSize_ * 0.5f;
    databaseSetup.gameNumber = gameNumber_;
    databaseSetup.empireName = setup.empireName;
    databaseSetup.versionMajor = setup.versionMajor;
    databaseSetup.versionMinor = setup.versionMinor;
    databaseSetup.base = services_.base;
    database_ = std::make_unique<ClientDatabase>(databaseSetup);
    // An invalid database is dropped and the theatre goes on without one, so database_ can be null
    // in a ready theatre. islandDatabaseOpened_ isn't set on this path, and the destructor then
    // skips saving the islands.
    if (database_->Invalid()) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldDatabase, 0, "cid %-ld, pid %-ld, gid %-ld",
                              static_cast<long>(customer_), static_cast<long>(ownPlayer_),
                              static_cast<long>(server_));
        database_->Teardown();
        database_.reset();
        notReady_ = false;
    } else {
        notReady_ = false;
        const std::int32_t stored = database_->StoredGameNumber();
        // -1 is the database's starting value for "no game number stored" and doesn't count as
        // another game. Stored 12 against game 13 forces a reset; stored -1 does not.
        const bool newSerial = stored != -1 && stored != gameNumber_;
        islandDatabaseOpened_ = true;
        if (setup.firstSession || newSerial) {
            ClientMessageLog::Log(core::TheLog(), 0, 0, "CT: First session of new game - LDB reset: %s",
                                  newSerial ? "SERIAL#" : "SESH1");
            // Both stores are emptied together, so that neither the text database nor the island
            // database carries entries of an earlier game into this one.
            database_->Reset();
            DeleteIslandDatabase();
            databaseReset_ = true;
        } else {
            LoadIslandDatabase();
        }
    }

    materials_ = std::make_unique<PhysicalMaterialManager>(services_.base);
    // A missing material table is only logged; the manager is still installed below.
    if (materials_->NotLoaded()) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldMaterialTable, 0,
                              "continuing anyway; NOTHING will be translated");
    }
    // Only the pointer is shared here; materials_ keeps ownership, and the destructor clears the
    // global before it frees the manager.
    SetThePhysicalMaterials(materials_.get());

    // This comes after the database branch, which clears notReady_ on both of its paths; tested
    // any earlier, a failure here would be overwritten. The factory may also have returned null.
    if (mapObjects_ == nullptr || !mapObjects_->CreatePopupController()) {
        notReady_ = true;
    }
}

// The order matters: whatever still has to be saved is saved while agents and islands exist, and
// only then are they removed. mapObjects_ is closed early but freed last, so the object is still
// there while agents and islands go.
ClientTheatre::~ClientTheatre() {
    scanner_.reset();
    compass_.reset();
    ReleaseViewTextures();
    // The help manager outlives the theatre: it must not keep reading the table that goes with it.
    if (services_.help != nullptr) {
        services_.help->SetClassTable(nullptr);
    }
    // A save under way completes; its lines have no console left to go to.
    if (std::optional<LocalDatabaseSave::Outcome> saved = localSave_.Finish()) {
        saved->job.print = nullptr;
        ReportLocalDatabaseSave(*saved);
    }
    ClearEvents();
    // Notes still being typed are the player's: into the islands before they are saved.
    CloseIslandPanels();
    // Saved only if Construct got as far as a valid database.
    if (islandDatabaseOpened_) {
        SaveIslandDatabase();
    }
    if (mapObjects_ != nullptr) {
        mapObjects_->SaveAndClose();
    }
    while (Agent* agent = agents_.Front()) {
        // The id is copied out first, since RemoveAgent takes a pointer and the agent itself is
        // about to go. The loop reads the front anew each time and ends when the list is empty.
        const AgentId id = agent->Id();
        RemoveAgent(&id);
    }
    // Indices are gathered first and deleted afterwards, so DeleteIsland doesn't change the table
    // while ForEachMade is walking it.
    std::vector<std::int32_t> islands;
    islandTable_.ForEachMade([&](std::size_t index, const std::unique_ptr<Island>& island) {
        if (island != nullptr) {
            islands.push_back(static_cast<std::int32_t>(index));
        }
        return true;
    });
    for (const std::int32_t index : islands) {
        DeleteIsland(index);
    }
    squares_.clear();
    if (database_ != nullptr) {
        database_->Teardown();
    }
    database_.reset();
    // Cleared only if the global still points at this theatre's manager; one installed since by
    // someone else stays.
    if (ThePhysicalMaterials() == materials_.get()) {
        SetThePhysicalMaterials(nullptr);
    }
    materials_.reset();
    mapObjects_.reset();
}

// Returns true whatever happens, so a guard can log the refused operation and report "not ready"
// in one expression.
bool ClientTheatre::LogNotReady(const char* operation) const {
    ClientMessageLog::Log(core::TheLog(), kLogTheatreNotReady, 0, "(%s)",
                          operation != nullptr ? operation : "");
    return true;
}

// Null outside the grid. The square is fetched through Touch because callers change it; the const
// methods index squares_ instead.
GridSquare* ClientTheatre::Square(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(squares_.size())) {
        return nullptr;
    }
    return &squares_.Touch(static_cast<std::size_t>(index));
}

// Takes ownership of the landscape. With a bad index it is destroyed along with the parameter.
void ClientTheatre::SetSquareLandscape(std::int32_t index, std::unique_ptr<LandscapeQuery> landscape) {
    if (GridSquare* square = Square(index)) {
        // Drops the load requested for this square, so that a later InstallLandscapes doesn't put
        // an older result over the landscape set here.
        landscapeLoads_.Forget(index);
        square->landscape = std::move(landscape);
    }
}

// Loads at once, on the caller's time, unlike ProcessLandscapeRequest, which queues the read.
bool ClientTheatre::LoadSquareLandscape(std::int32_t index, std::string_view fileName) {
    GridSquare* square = Square(index);
    if (square == nullptr) {
        return false;
    }
    landscapeLoads_.Forget(index);
    LandscapeEnvironment environment;
    environment.display = services_.display;
    environment.materials = materials_.get();
    environment.baseFolder = services_.base;
    auto landscape = std::make_unique<SquareLandscape>(std::move(environment));
    // The old landscape goes before the new one is read, so a failed load leaves the square with
    // none rather than with the former one.
    square->landscape.reset();
    if (!landscape->Load(fileName)) {
        return false;
    }
    square->landscape = std::move(landscape);
    return true;
}

// Returns the square's SquareLandscape and makes an empty one if the square has no landscape or
// one of another class, which is then replaced. Null means the index is off the grid. The square
// owns the result, so the pointer is good only until its landscape is next replaced.
SquareLandscape* ClientTheatre::LandscapeForSquare(std::int32_t index) {
    GridSquare* square = Square(index);
    if (square == nullptr) {
        return nullptr;
    }
    if (auto* holder = dynamic_cast<SquareLandscape*>(square->landscape.get())) {
        return holder;
    }
    LandscapeEnvironment environment;
    environment.display = services_.display;
    environment.materials = materials_.get();
    environment.baseFolder = services_.base;
    auto holder = std::make_unique<SquareLandscape>(std::move(environment));
    SquareLandscape* made = holder.get();
    square->landscape = std::move(holder);
    return made;
}

// Decodes the message and passes it to the overload below; an unreadable one is logged with its
// size and changes no square.
bool ClientTheatre::ProcessLandscapeRequest(std::span<const std::uint8_t> message) {
    const std::optional<LandscapeRequestMsg> request = LandscapeRequestMsg::Read(message);
    if (!request) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldLandscapeRequest, 0, "(%zu bytes)",
                                     message.size());
    }
    return ProcessLandscapeRequest(*request);
}

bool ClientTheatre::ProcessLandscapeRequest(const LandscapeRequestMsg& request) {
    ClientMessageLog::Log(
        core::TheLog(), 0, 0, "Great! TGU %-ld asked us to load landscape [%s] @ (%.2f, %.2f,%.2f)",
        static_cast<long>(request.square), request.fileName.c_str(), static_cast<double>(request.x),
        static_cast<double>(request.y), static_cast<double>(request.z));
    SquareLandscape* holder = LandscapeForSquare(request.square);
    if (holder == nullptr) {
        return ClientMessageLog::Log(core::TheLog(), 0, 0, "WARNING: No PhysicalEnvironment");
    }
    // A name that could leave the landscape folder is refused here and now,
    // and drops the square's landscape as a refused file does.
    if (!LandscapeCollision::IsLandscapeName(request.fileName)) {
        landscapeLoads_.Forget(request.square);
        return holder->Load(request.fileName);
    }
    // True means only that the read was queued. The square keeps its present landscape until
    // InstallLandscapes collects the result.
    landscapeLoads_.Request(request.square, request.fileName, holder->Holder().ReadContext());
    return true;
}

// Moves finished reads into their squares. The holder is looked up again because the square's
// landscape may have been replaced since the request, which would leave a remembered pointer
// dangling.
void ClientTheatre::InstallLandscapes() {
    for (LandscapeLoads::Finished& finished : landscapeLoads_.TakeFinished()) {
        if (SquareLandscape* holder = LandscapeForSquare(finished.square)) {
            holder->Holder().Install(std::move(finished.read));
        }
    }
}

// Blocks until the queued reads are done and installs them, for callers that can't wait for the
// next Tick.
void ClientTheatre::FinishLandscapeLoads() {
    landscapeLoads_.Wait();
    InstallLandscapes();
}

// Null for a slot outside the table as well as for an empty one; the table keeps ownership.
Agent* ClientTheatre::AgentAtSlot(std::int32_t slot) const {
    if (slot < 0 || slot >= static_cast<std::int32_t>(agentTable_.size())) {
        return nullptr;
    }
    return agentTable_[static_cast<std::size_t>(slot)].agent.get();
}

// Gives the first match in list order. When nothing matches, out is left as it was.
bool ClientTheatre::FindAgentByClass(AgentId& out, std::int32_t classId, bool ownOnly) const {
    for (Agent* agent = agents_.Front(); agent != nullptr; agent = agents_.Next(agent)) {
        if (agent->ClassId() == classId && (!ownOnly || agent->Owner() == ownPlayer_)) {
            out = agent->Id();
            return true;
        }
    }
    return false;
}

Island* ClientTheatre::GetIsland(std::int32_t index) const {
    if (index < 0 || index >= static_cast<std::int32_t>(islandTable_.size())) {
        return nullptr;
    }
    return islandTable_[static_cast<std::size_t>(index)].get();
}

// True means bad, and the index is logged. A good index says only that the slot exists; GetIsland
// can still return null for it.
bool ClientTheatre::IsBadIslandIndex(std::int32_t index, const char* operation) const {
    if (index >= 0 && index < islandTableSize_) {
        return false;
    }
    ClientMessageLog::Log(core::TheLog(), kLogWorldBadIsland, 0, "(%s): %ld bad", operation,
                          static_cast<long>(index));
    return true;
}

bool ClientTheatre::SquareCoords(std::int32_t index, std::int32_t& x, std::int32_t& y) const {
    if (width_ <= 0) {
        x = y = 0;
        return false;
    }
    // Squares are numbered row by row: in a grid 10 wide, index 23 is x 3, y 2. The coordinates
    // are written even when the index is out of range, so callers have to look at the result.
    x = index % width_;
    y = index / width_;
    return index >= 0 && index < squareCount_;
}

std::uint8_t ClientTheatre::SquareFlag(std::int32_t x, std::int32_t y) const {
    return SquareFlagByIndex(SquareIndex(x, y));
}

std::uint8_t ClientTheatre::SquareFlagByIndex(std::int32_t index) const {
    // A theatre that isn't ready answers 0, the same as a square whose contents were not
    // requested.
    if (notReady_ || index < 0 || index >= static_cast<std::int32_t>(squares_.size())) {
        return 0;
    }
    return squares_[static_cast<std::size_t>(index)].contentsRequested;
}

void ClientTheatre::GetSquareCounts(std::int32_t index, std::int32_t& agents, std::int32_t& islands) const {
    // Zeroed first, so a bad index reads as an empty square.
    agents = islands = 0;
    if (index >= 0 && index < static_cast<std::int32_t>(squares_.size())) {
        agents = squares_[static_cast<std::size_t>(index)].agents.Count();
        islands = squares_[static_cast<std::size_t>(index)].islands.Count();
    }
}

bool ClientTheatre::GetAgentCountByGroup(std::int32_t kind, bool own, std::int32_t& count) const {
    // On a refusal count is not written, so the caller must test the result before using it.
    if (IsNotReady("GetAgentCountByGroup") || kind < 0 || kind >= Agent::kKinds) {
        return false;
    }
    count = own ? ownCounts_[kind] : foreignCounts_[kind];
    return true;
}

void ClientTheatre::GetIslandCounts(std::int32_t& own, std::int32_t& foreign, std::int32_t& unowned) const {
    own = ownIslands_;
    foreign = foreignIslands_;
    unowned = unownedIslands_;
}

// Fills five groups of three columns: islands at 0, then four groups of agents at 3, 6, 9 and 12.
// A bad index returns false and leaves the table untouched.
bool ClientTheatre::CountSquareObjects(std::int32_t index, std::int32_t table[15]) const {
    if (index < 0 || index >= static_cast<std::int32_t>(squares_.size())) {
        return false;
    }
    std::fill(table, table + 15, 0);
    // Column 0 is the own player, 1 any other owner from 1 up, 2 an owner of 0 or below. The own
    // player is tested first and so never lands in column 1.
    const auto column = [this](std::int32_t owner) { return owner == ownPlayer_ ? 0 : (owner >= 1 ? 1 : 2); };
    const GridSquare& square = squares_[static_cast<std::size_t>(index)];
    for (Island* island = square.islands.Front(); island != nullptr; island = square.islands.Next(island)) {
        ++table[column(island->Owner())];
    }
    for (Agent* agent = square.agents.Front(); agent != nullptr; agent = square.agents.Next(agent)) {
        const std::int32_t kind = agent->Kind();
        // Kinds 2 and 6 share a group and kinds without one of their own fall into the last. A
        // kind 1 agent of another player counts in entry 6 + 1 = 7.
        const std::int32_t group = kind == 2 || kind == 6 ? 3 : kind == 1 ? 6 : kind == 4 ? 9 : 12;
        ++table[group + column(agent->Owner())];
    }
    return true;
}

// The special owners 0 and -1 are settled before IsAlly is asked. These codes differ from
// SquareAttitude: own is 1 here and 4 there, an ally 0 here and 3 there, so the two can't be
// mixed.
std::int32_t ClientTheatre::OwnerRelation(std::int32_t owner) const {
    if (owner == 0) {
        return 3;
    }
    if (owner == ownPlayer_) {
        return 1;
    }
    if (owner == -1) {
        return 4;
    }
    return IsAlly(owner) ? 0 : 2;
}

// Expresses a position relative to the centre square given. Rows count against the y axis, hence
// the subtraction: with squares of 1000, a point at x 20, y 20 that lies two columns and one row
// further on becomes x 2020, y -980.
Vector3 ClientTheatre::SquareToWorld(const TheatrePosition& p, std::int32_t referenceSquare) const {
    std::int32_t rx = 0;
    std::int32_t ry = 0;
    SquareCoords(referenceSquare, rx, ry);
    return Vector3(static_cast<float>(p.squareX - rx) * squareSize_ + p.x,
                   p.y - static_cast<float>(p.squareY - ry) * squareSize_, p.z);
}

Vector3 ClientTheatre::RelativeVector(const TheatrePosition& from, const TheatrePosition& to) const {
    return TheatreVector(from, to, squareSize_);
}

// With a null position it returns false and writes neither output.
bool ClientTheatre::DirectionTo(const TheatrePosition* from, const TheatrePosition* to, Vector3& unit,
                                float& length) const {
    if (from == nullptr || to == nullptr) {
        return false;
    }
    const Vector3 v = RelativeVector(*from, *to);
    length = platform::D3DXVec3Length(&v);
    platform::D3DXVec3Normalize(&unit, &v);
    return true;
}

bool ClientTheatre::Distance(const TheatrePosition* from, const TheatrePosition* to, float& length) const {
    if (from == nullptr || to == nullptr) {
        return false;
    }
    const Vector3 v = RelativeVector(*from, *to);
    length = platform::D3DXVec3Length(&v);
    return true;
}

// Visits listed agents until the callback returns false. Stopping early still returns true; false
// means only that there was no callback.
bool ClientTheatre::ForEachAgent(const std::function<bool(Agent&)>& callback) const {
    if (!callback) {
        return false;
    }
    for (Agent* agent = agents_.Front(); agent != nullptr;) {
        // Fetched before the callback, so the callback may remove the agent it was given. Removing
        // the following agent would leave this pointer dangling.
        Agent* next = agents_.Next(agent);
        if ((agent->Flags() & Agent::kFlagListed) != 0 && !callback(*agent)) {
            break;
        }
        agent = next;
    }
    return true;
}

bool ClientTheatre::ForEachAgentInSquare(std::int32_t index,
                                         const std::function<bool(Agent&)>& callback) const {
    if (!callback || index < 0 || index >= static_cast<std::int32_t>(squares_.size())) {
        return false;
    }
    const GridSquare& square = squares_[static_cast<std::size_t>(index)];
    // A square whose contents were not requested returns false, which tells "not known" apart from
    // "no agents here".
    if (square.contentsRequested == 0) {
        return false;
    }
    for (Agent* agent = square.agents.Front(); agent != nullptr;) {
        Agent* next = square.agents.Next(agent);
        if ((agent->Flags() & Agent::kFlagListed) != 0 && !callback(*agent)) {
            break;
        }
        agent = next;
    }
    return true;
}

bool ClientTheatre::ForEachIsland(const std::function<bool(Island&)>& callback) const {
    if (!callback) {
        return false;
    }
    islandTable_.ForEachMade([&](std::size_t, const std::unique_ptr<Island>& island) {
        return island == nullptr || callback(*island);
    });
    return true;
}

// One step of the world. Finished landscapes go in first, so agents already step on them, and the
// map objects run last, after the agents have moved or gone.
bool ClientTheatre::Tick() {
    InstallLandscapes();
    if (std::optional<LocalDatabaseSave::Outcome> saved = localSave_.TakeFinished()) {
        ReportLocalDatabaseSave(*saved);
    }
    // At 20 ticks a second the twentieth call adds a game second and restarts the count. With
    // ticksPerSecond_ at 0, each call adds one.
    if (++tickCounter_ >= ticksPerSecond_) {
        ++gameSeconds_;
        tickCounter_ = 0;
    }
    for (Agent* agent = agents_.Front(); agent != nullptr;) {
        // Taken now because the agent may be removed below.
        Agent* next = agents_.Next(agent);
        const std::int32_t index = SquareIndex(agent->SquareX(), agent->SquareY());
        const LandscapeQuery* landscape =
            index >= 0 ? squares_[static_cast<std::size_t>(index)].landscape.get() : nullptr;
        agent->Step(coordinateBound_, *this, landscape);
        // Step only asks for removal. The agent is freed here, after its own method has returned,
        // and removedByTick_ counts just the removals that succeeded.
        if (agent->RemovalRequested()) {
            const AgentId id = agent->Id();
            if (RemoveAgent(&id)) {
                ++removedByTick_;
            }
        }
        agent = next;
    }
    if (mapObjects_ != nullptr) {
        mapObjects_->Tick();
    }
    return true;
}

void ClientTheatre::SetGameClock(std::int32_t seconds, std::uint32_t ticksPerSecond) {
    gameSeconds_ = seconds;
    ticksPerSecond_ = ticksPerSecond;
    // A part of a second counted under the old clock is dropped, so the next second is a full one.
    tickCounter_ = 0;
}

// Writes day, time and part of day in the player's language, with days counted from 1. 100000
// seconds is day 2 with 13600 seconds gone, so 3:46am and text 228.
void ClientTheatre::FormatGameTime(char* buffer, std::int32_t size) const {
    const std::int64_t s = gameSeconds_;
    const std::int64_t day = s / 86400 + 1;
    // Adding a day before the second remainder keeps the time of day between 0 and 86399 for a
    // negative clock too: -1 gives 86399.
    const std::int64_t inDay = ((s % 86400) + 86400) % 86400;
    const float hours = static_cast<float>(inDay) / 86400.0f * 24.0f;
    const auto h = static_cast<std::int32_t>(std::floor(hours));
    const auto minutes = static_cast<std::int32_t>(std::floor((hours - static_cast<float>(h)) * 60.0f));
    // Hours 5 to 11, 12 to 17 and 18 to 21 each have their text; 228 covers the rest, which runs
    // over midnight from 22 to 4.
    const std::int32_t partText = h >= 5 && h <= 11    ? 229
                                  : h >= 12 && h <= 17 ? 230
                                  : h >= 18 && h <= 21 ? 231
                                                       : 228;
    const std::int32_t slot = services_.languageSlot;
    char part[33];
    core::zcpy(part, core::getANSIString(slot, partText), sizeof part);
    char text[128];
    // The hour stays on the 24-hour clock beside am or pm, so three in the afternoon shows as
    // 15:00pm.
    core::snprintf(text, sizeof text, "%s %-ld, %ld:%02ld%s %s", core::getANSIString(slot, 227),
                   static_cast<long>(day), static_cast<long>(h), static_cast<long>(minutes),
                   h < 12 ? "am" : "pm", part);
    core::zcpy(buffer, text, size);
}

}  // namespace client
