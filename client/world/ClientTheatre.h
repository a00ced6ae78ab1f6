#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/display/TargetOverlay.h"
#include "client/display/ViewFrustum.h"
#include "client/world/Agent.h"
#include "client/world/ClientDatabase.h"
#include "client/world/FurnitureTable.h"
#include "client/world/Island.h"
#include "client/world/LandscapeLoads.h"
#include "client/world/LandscapeQuery.h"
#include "client/world/LocalDatabaseSave.h"
#include "client/world/MalClassTable.h"
#include "client/world/PhysicalMaterialManager.h"
#include "client/world/PlayerListMsg.h"
#include "client/world/WorldSeams.h"
#include "client/world/WorldViewGeometry.h"
#include "core/Stopwatch.h"

namespace client {

class EventCanvas;
class ScannerData;
class EmpireCompass;
class RenderStateBlock;

// A label of the detail view is one target of the display's label overlay.
using ObjectLabel = OverlayTarget;
class SquareLandscape;
struct AAOMsg;
struct AgentMotionMsg;
struct AgentNameMsg;
struct AppearanceMsg;
struct BodyEventMsg;
struct ExtendedAAOMsg;
struct GSVARMsg;
struct IslandListMsg;
struct LandscapeRequestMsg;
struct PlayerNameEntryMsg;
struct RTOOMsg;
struct SquareEmptiedMsg;

// The session set-up's values a theatre is built from, in their order.
struct TheatreSetup {
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    std::int32_t islandTableSize = 0;
    std::int32_t agentTableSize = 0;
    std::int32_t playerTableSize = 0;
    float squareSize = 0.0f;
    float scale = 0.0f;
    std::int32_t ownPlayer = 0;
    std::int32_t customer = 0;
    std::int32_t server = 0;
    bool firstSession = false;
    std::int32_t gameNumber = 0;
    std::string empireName;
    std::int32_t versionMajor = 0;
    std::int32_t versionMinor = 0;
};

// What the theatre reaches outside the world model. Every pointer may be null
// (the world alone, in its own tests); the program sets them all.
struct WorldServices {
    ServerLink* link = nullptr;
    WorldPresentation* presentation = nullptr;
    HelpClassTableSeam* help = nullptr;
    SessionNoticesSeam* notices = nullptr;
    ExternalAppsSeam* externalApps = nullptr;
    PrivateMessageSeam* privateMessages = nullptr;
    // Told every player name the world stores for the first time (the player finder lists them); null:
    // nobody.
    std::function<void(std::int32_t player, std::string_view name)> playerNamed;
    // Plays a 2D interface sound at the default pan and volume; null: silence.
    std::function<bool(std::int32_t soundId)> playSound;
    // The application's count of fixed 20 ms steps; null: always 0.
    std::function<std::uint64_t()> fixedSteps;
    // Null: the least map objects (NoMapObjects). Made while the theatre is
    // built: it may keep the theatre but not call it yet.
    std::function<std::unique_ptr<MapObjectsSeam>(ClientTheatre&)> makeMapObjects;
    // Draws the squares' landscapes; null: collision only.
    DisplaySystem* display = nullptr;
    // The session's option of reporting other players' objects.
    const bool* reportOthersObjects = nullptr;
    // The folder that holds "Assets" and "LDB"; empty: the current folder.
    std::string base;
    // The language slot of the texts the world shows.
    std::int32_t languageSlot = 1;
};

// One entry of the recent-event list.
struct RecentEvent {
    std::int32_t type = 0;
    AgentId agent;
    std::int32_t subject = -1;
    TheatrePosition position;
    std::int32_t value = 0;
    // The fixed-step count when it was reported or last repeated.
    std::uint64_t time = 0;
    std::int32_t repeats = 0;
    std::int32_t classId = 0;
    std::int32_t player = -1;
};

// The three colours of an event's box: left, right and text.
struct EventColours {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t text = 0;
};

// Where the overview map lies on the screen: origin, cell size per square and
// scale per world unit, across and down.
struct MapPlacement {
    float originX = 0.0f;
    float originY = 0.0f;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
};

// Skips blanks and copies up to the next comma into `out` (at most size - 2
// characters); the text after the comma, or null when there is none.
const char* NextCommaField(const char* text, char* out, std::int32_t size);

// What the flat maps' marker walk needs: the squares shown, the cells and
// their corner, and quads (blitted) or rectangles.
struct MarkerCellContext {
    ClientDatabase* database = nullptr;
    std::int32_t firstX = 0;
    std::int32_t firstY = 0;
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    std::int32_t left = 0;
    std::int32_t top = 0;
    bool blitted = false;
    EventCanvas* canvas = nullptr;
    std::uint32_t milliseconds = 0;
};

// Fills the marker's cell; false only when the marker, the context or its
// database is missing (the walk stops).
bool DrawMarkerCell(const MapMarker* marker, MarkerCellContext* context);

// What the pie menu asks of the range map.
struct RangeMapOptions {
    enum Flag : std::int32_t {
        kPointPick = 0x1,
        kGivenRange = 0x4,
        kHeading = 0x8,
        kRoute = 0x40,
        kNumberStops = 0x80,
        kCloseRoute = 0x100,
        kBlinkHighlighted = 0x200,
    };
    std::int32_t flags = 0;
    // The fraction of the reachable rings to show.
    float zoom = 1.0f;
    // With kGivenRange; negative or not finite: no map.
    float range = 0.0f;
    float heading = 0.0f;
    std::int32_t highlightedIsland = -1;
    // Ended early by -1.
    std::int32_t route[5] = {-1, -1, -1, -1, -1};
};

// What the range map found under the pointer.
struct RangeMapResult {
    // -1 nothing, 0 an island, 1 a picked place.
    std::int32_t kind = -1;
    std::int32_t zoomable = 0;
    std::int32_t island = -1;
    std::int32_t reservedA = 0;
    std::int32_t reservedB = -1;
    float bearing = 0.0f;
    float distance = 0.0f;
    std::int32_t objectX = 0;
    std::int32_t objectY = 0;
};

// One cell of the world's grid.
struct GridSquare {
    std::uint8_t contentsRequested = 0;
    std::uint8_t markerChecked = 0;
    std::uint8_t islandsReceived = 0;
    std::unique_ptr<LandscapeQuery> landscape;
    IntrusiveList<Agent, &Agent::squareLinks> agents;
    IntrusiveList<Island, &Island::squareLinks> islands;
};

// The client's copy of the game world for one session.
class ClientTheatre {
public:
    static constexpr std::int32_t kListSize = 32;
    static constexpr std::int32_t kPlayerLists = 5;
    // Far beyond any world the server describes; products stay well inside 32 bits.
    static constexpr std::int64_t kMaxSquares = 1 << 24;
    static constexpr std::int32_t kMaxTable = 1 << 22;

    enum PlayerList : std::int32_t { kFriends = 0, kAllies = 1, kIgnored = 2, kVisible = 3, kWatched = 4 };

    ClientTheatre(const TheatreSetup& setup, WorldServices services);
    ~ClientTheatre();
    ClientTheatre(const ClientTheatre&) = delete;
    ClientTheatre& operator=(const ClientTheatre&) = delete;

    // False when ready; else logs the operation's name and answers true.
    bool IsNotReady(const char* operation) const { return notReady_ && LogNotReady(operation); }
    bool IsReady() const { return !notReady_; }
    bool DatabaseReset() const { return databaseReset_; }

    // --- Sizes and objects the theatre owns
    std::int32_t GridWidth() const { return width_; }
    std::int32_t GridHeight() const { return height_; }
    std::int32_t SquareCount() const { return squareCount_; }
    float SquareSize() const { return squareSize_; }
    float Scale() const { return scale_; }
    float CoordinateBound() const { return coordinateBound_; }
    std::int32_t IslandTableSize() const { return islandTableSize_; }
    std::int32_t AgentTableSize() const { return agentTableSize_; }
    std::int32_t PlayerTableSize() const { return playerTableSize_; }
    std::int32_t OwnPlayer() const { return ownPlayer_; }
    // The own empire's name as the log-on gave it (at most 47 characters).
    const std::string& EmpireName() const { return empireName_; }
    const MalClassTable& ClassTable() const { return classes_; }
    PhysicalMaterialManager* Materials() { return materials_.get(); }
    WorldPresentation* Presentation() const { return services_.presentation; }
    // The components the theatre was handed.
    const WorldServices& Services() const { return services_; }
    ClientDatabase* Database() { return database_.get(); }
    const std::array<float, 12>& MapDrawingValues() const { return mapValues_; }
    GridSquare* Square(std::int32_t index);
    void SetSquareLandscape(std::int32_t index, std::unique_ptr<LandscapeQuery> landscape);
    // Loads a landscape file of Assets\Landscapes into a square, replacing the one it had; false
    // (and no landscape there) when the index is bad or the file is refused.
    bool LoadSquareLandscape(std::int32_t index, std::string_view fileName);
    // The square's landscape holder, made empty on first use and kept; null
    // for an index outside the grid.
    SquareLandscape* LandscapeForSquare(std::int32_t index);
    // LandscapeRequestMsg: the named file is read off the main thread and
    // installed into the square's holder by a later Tick; the last word on a
    // square wins. A record that does not hold its layout is dropped (log
    // 1820), a name that is not a plain file name refused at once.
    bool ProcessLandscapeRequest(std::span<const std::uint8_t> message);
    bool ProcessLandscapeRequest(const LandscapeRequestMsg& request);
    // Blocks until the landscape reads asked for have ended (they are
    // installed by the next Tick).
    void WaitForLandscapeReads() { landscapeLoads_.Wait(); }
    // Waits for the reads and installs them now.
    void FinishLandscapeLoads();
    // PlayerNameEntryMsg: true when a name was stored. A record without its
    // layout or with a name not terminated inside it is dropped (log 1806).
    bool ProcessPNE(std::span<const std::uint8_t> message);
    bool ProcessPNE(const PlayerNameEntryMsg& entry);

    // --- Look-ups
    // Inline, as SquareIndex: every object and value update looks up its object.
    Agent* FindAgent(AgentId id) const {
        if (id.id < 0 || id.id >= static_cast<std::int32_t>(agentTable_.size())) {
            return nullptr;
        }
        const AgentSlot& slot = agentTable_[static_cast<std::size_t>(id.id)];
        return slot.agent != nullptr && slot.revision == id.rev ? slot.agent.get() : nullptr;
    }
    Agent* AgentAtSlot(std::int32_t slot) const;
    bool FindAgentByClass(AgentId& out, std::int32_t classId, bool ownOnly) const;
    Island* GetIsland(std::int32_t index) const;
    bool IsIslandSlotUsed(std::int32_t index) const { return GetIsland(index) != nullptr; }
    bool IsBadIslandIndex(std::int32_t index, const char* operation) const;
    std::int32_t SquareIndex(std::int32_t x, std::int32_t y) const {
        if (notReady_ || x < 0 || y < 0 || x >= width_ || y >= height_) {
            return -1;
        }
        return x + y * width_;
    }
    bool SquareCoords(std::int32_t index, std::int32_t& x, std::int32_t& y) const;
    std::uint8_t SquareFlag(std::int32_t x, std::int32_t y) const;
    std::uint8_t SquareFlagByIndex(std::int32_t index) const;
    void GetSquareCounts(std::int32_t index, std::int32_t& agents, std::int32_t& islands) const;
    bool GetAgentCountByGroup(std::int32_t kind, bool own, std::int32_t& count) const;
    void GetIslandCounts(std::int32_t& own, std::int32_t& foreign, std::int32_t& unowned) const;
    bool CountSquareObjects(std::int32_t index, std::int32_t table[15]) const;
    std::int32_t OwnerRelation(std::int32_t owner) const;

    // --- Counters
    std::int32_t AgentTotal() const { return agentTotal_; }
    std::int32_t OwnListed() const { return ownListed_; }
    std::int32_t OwnCounted() const { return ownBit2_; }
    std::int32_t ForeignCounted() const { return foreignBit2_; }
    std::int32_t OwnGatesAndCommunicators() const { return ownGates_; }
    std::int32_t RemovedByTick() const { return removedByTick_; }
    std::int32_t IslandTotal() const { return islandTotal_; }
    std::int32_t SquaresRequested() const { return squaresRequested_; }
    std::int32_t AgentListCount() const { return agents_.Count(); }
    std::int32_t IslandListCount() const { return islands_.Count(); }
    Agent* FirstAgent() const { return agents_.Front(); }

    // --- Geometry
    Vector3 SquareToWorld(const TheatrePosition& position, std::int32_t referenceSquare) const;
    Vector3 RelativeVector(const TheatrePosition& from, const TheatrePosition& to) const;
    bool DirectionTo(const TheatrePosition* from, const TheatrePosition* to, Vector3& unit,
                     float& length) const;
    bool Distance(const TheatrePosition* from, const TheatrePosition* to, float& length) const;

    // --- Iteration; a callback answering false stops the walk
    bool ForEachAgent(const std::function<bool(Agent&)>& callback) const;
    bool ForEachAgentInSquare(std::int32_t index, const std::function<bool(Agent&)>& callback) const;
    bool ForEachIsland(const std::function<bool(Island&)>& callback) const;

    // --- Creation and removal
    Agent* CreateLocalAgent(std::int32_t classId, std::uint32_t flags, AgentId id, std::int32_t owner,
                            const TheatrePosition& position, const Quaternion& orientation,
                            std::uint32_t motionBits);
    bool RemoveAgent(const AgentId* id);
    bool UnlinkAgent(Agent& agent);
    void MoveAgentToSquare(Agent& agent, std::int32_t x, std::int32_t y) {
        if (agent.SquareX() != x || agent.SquareY() != y) {
            MoveAgentToOtherSquare(agent, x, y);
        }
    }
    void RegisterAgent(Agent& agent);
    void UncountAgent(Agent& agent);
    bool CreateIslandFS(const IslandListRecord& record);
    bool DeleteIsland(std::int32_t index);
    bool UnlinkIsland(Island& island);
    void SetArrivalReports(bool enabled) { arrivalReports_ = enabled; }

    // --- Step and clock
    bool Tick();
    void SetGameClock(std::int32_t seconds, std::uint32_t ticksPerSecond);
    std::int32_t GameSeconds() const { return gameSeconds_; }
    void FormatGameTime(char* buffer, std::int32_t size) const;

    // --- Requests
    bool SendAgentCMD(AgentId id, std::uint32_t command, std::uint32_t v1, std::uint32_t v2,
                      std::uint32_t v3);
    bool SendEAgentCMD(AgentId id, std::uint32_t command, const std::uint32_t values[5]);
    bool RequestGridSquare(std::int32_t x, std::int32_t y);
    bool RequestIsland(std::int32_t index);
    bool SetIslandFlag(std::int32_t index, std::int32_t flag);
    bool RenameAgent(AgentId id, const char* name);
    // A whole message through the network client; false without a link.
    bool SendMessage(std::span<const std::uint8_t> message) const;
    void SetFirstSquareReportPending(bool pending) { firstSquareReport_ = pending; }

    // --- Players
    bool GetPlayerName(std::int32_t player, char* buffer, std::int32_t size) const;
    bool GetPlayerNameW(std::int32_t player, char16_t* buffer, std::int32_t size) const;
    const char* GetPlayerDisplayName(std::int32_t player, char* buffer, std::int32_t size);
    const char16_t* GetPlayerDisplayNameW(std::int32_t player, char16_t* buffer, std::int32_t size);
    std::int32_t FindPlayerByName(const char* text) const;
    std::uint8_t IsPlayerNameRequested(std::int32_t player) const;
    bool SetPlayerName(std::int32_t player, const char* name, bool online, bool keepOnline);
    void RestorePlayerNames();
    bool ForEachNamedPlayer(
        const std::function<bool(std::int32_t player, std::int32_t value)>& callback) const;
    bool SetAllyList(const PlayerListMsg& message) { return StoreList(kAllies, message); }
    bool SetFriendList(const PlayerListMsg& message) { return StoreList(kFriends, message); }
    bool SetIgnoreList(const PlayerListMsg& message) { return StoreList(kIgnored, message); }
    bool SetVisiblePlayerList(const PlayerListMsg& message) { return StoreList(kVisible, message); }
    bool SetWatchList(const PlayerListMsg& message) { return StoreList(kWatched, message); }
    // The list a player-list message of this kind is stored in; false for a printed-only kind.
    bool StorePlayerList(std::span<const std::uint8_t> message);
    bool IsAlly(std::int32_t player) const { return InList(kAllies, player); }
    bool IsFriend(std::int32_t player) const { return InList(kFriends, player); }
    bool IsIgnored(std::int32_t player) const { return InList(kIgnored, player); }
    bool IsWatched(std::int32_t player) const { return InList(kWatched, player); }
    bool ForEachListedPlayer(std::int32_t list,
                             const std::function<bool(std::int32_t player, bool online)>& callback) const;
    std::int32_t ListCount(std::int32_t list) const { return listCounts_[static_cast<std::size_t>(list)]; }

    // --- Island database
    bool IslandDatabasePath(std::string* out) const;
    // Writes the file now (after a save under way). A file refused when the
    // world was built is never saved over while it exists (log 2306).
    bool SaveIslandDatabase();
    bool LoadIslandDatabase();
    void DeleteIslandDatabase();
    // What SaveIslandDatabase would write.
    IslandDatabaseImage TakeIslandDatabaseImage() const;

    // --- The local databases saved in the background: images of the island
    // database and of the client database's unsaved changes are taken now, a
    // worker writes them, and `print` gets the console lines on the main
    // thread, from Tick or FinishLocalDatabaseSave, once it is done. A save
    // still under way ends and reports first.
    bool SaveLocalDatabases(std::string tag, LocalDatabaseSave::Print print);
    // Waits for a save under way and reports it; false when its client
    // database write failed.
    bool FinishLocalDatabaseSave();
    // The display is gone and the program ends: the typed notes go into their
    // islands, and both databases and the island windows' places are written
    // now. Nothing is drawn, released or closed.
    void StoreWithoutDisplay();

    // --- Object and island messages. Each takes either the whole record,
    // dropping one that does not hold its layout and logging under the
    // handler's code, or the record its decoder read (the world's rows,
    // WorldRecordRows.h, decode and then call these).
    // AAOMsg: true when applied or discarded by the square filter.
    bool ProcessAAO(std::span<const std::uint8_t> message);
    bool ProcessAAO(const AAOMsg& aao);
    // ExtendedAAOMsg: as ProcessAAO.
    bool ProcessExtendedAAO(std::span<const std::uint8_t> message);
    bool ProcessExtendedAAO(const ExtendedAAOMsg& aao);
    // RTOOMsg: false only when the object is unknown or the record is refused.
    bool ProcessRTOO(std::span<const std::uint8_t> message);
    bool ProcessRTOO(const RTOOMsg& values);
    // IslandListMsg: true when every island was created.
    bool ProcessAIL(std::span<const std::uint8_t> message);
    bool ProcessAIL(const IslandListMsg& list);
    // SquareEmptiedMsg (or its square index): false for a bad index.
    bool ProcessTKO(std::int32_t squareIndex);
    bool ProcessTKO(const SquareEmptiedMsg& emptied);
    bool ProcessTKOMessage(std::span<const std::uint8_t> message);
    // AgentNameMsg: false when the object is unknown.
    bool SetAgentName(std::span<const std::uint8_t> message);
    bool SetAgentName(const AgentNameMsg& named);
    // GSVARMsg: false when the object is unknown.
    bool ProcessGSVAR(std::span<const std::uint8_t> message);
    bool ProcessGSVAR(const GSVARMsg& gsvar);
    // AgentMotionMsg (its four types): true unless the record is refused.
    bool ProcessAgentMessage(std::span<const std::uint8_t> message);
    bool ProcessAgentMessage(const AgentMotionMsg& order);
    // AppearanceMsg, profile and missing profile: false when the object is unknown.
    bool ApplyAppearanceProfile(std::span<const std::uint8_t> message);
    bool ApplyAppearanceProfile(const AppearanceMsg& appearance);
    bool MarkAppearanceProfileMissing(std::span<const std::uint8_t> message);
    bool MarkAppearanceProfileMissing(const AppearanceMsg& appearance);
    // True when the object message was for a foreign object of a square the
    // client does not hold (any copy it had is removed).
    bool DiscardOutsideKnownSquares(const AgentId& id, std::int32_t x, std::int32_t y, std::int32_t owner);

    // --- Body events (BodyEventMsg, its five types)
    bool ProcessAgentEvent(std::span<const std::uint8_t> message);
    bool ProcessAgentEvent(const BodyEventMsg& event);

    // --- Per frame: the detail view of one square
    // What lies nearest under the pointer.
    struct SquarePick {
        bool isAgent = false;
        AgentId agent{0, AgentId::kNone};
        std::int32_t island = -1;
        float distance = 0.0f;
    };
    // Updates effects and sounds of the square's islands and agents, draws them
    // and the links, and picks under the pointer (x below 0: no pointer). The
    // highlighted agent is drawn highlighted. False for a square outside the grid;
    // `pick` is set only when something lies under the pointer.
    bool DrawSquareObjects(std::int32_t square, float pointerX, float pointerY, AgentId highlight,
                           std::uint32_t drawValue, std::optional<SquarePick>* pick);
    // Stops the sounds of the square's islands and agents; nothing for an unknown square.
    void StopSquareSounds(std::int32_t square);
    // Stops the particle effects of the square's islands and agents.
    void StopSquareEffects(std::int32_t square);
    // Seconds of the selection marker's pulse, restarting after 20 pi.
    double PulseSeconds();
    void StartPulse() { pulse_.Start(); }

    // --- World views: colours, the status map's focus and its class-list filter (TheatreMap.cpp)
    OwnerRow OwnerRowOf(std::int32_t owner) const;
    // Texts and windows.
    std::uint32_t OwnerColour(std::int32_t owner) const { return OwnerColourFor(OwnerRowOf(owner)); }
    // Islands (island true) and objects on the maps.
    std::uint32_t OwnerMapColour(std::int32_t owner, bool island) const {
        return OwnerMapColourFor(OwnerRowOf(owner), island);
    }
    bool PassesClassListFilter(const Agent& agent, const ClassListDisplayMode& mode) const;
    // The grid-square listing box; "Unknown" without a name.
    bool DrawSquareListing(std::int32_t square, const char* ownerName);
    bool DrawSquareListing(EventCanvas& canvas, std::int32_t square, const char* ownerName) const;
    // The player's markers on the status map: the square pass fills marked
    // squares, the point pass draws and picks the markers. True on a marker.
    bool DrawMapMarkers(float cellWidth, float cellHeight, std::int32_t pointerX, std::int32_t pointerY,
                        std::int32_t& outMarker, std::int32_t& textX, std::int32_t& textY, bool pointPass,
                        bool squarePass);
    void DrawHighlightSprite(const Vector3& point);
    // The session's target-line option.
    void SetTargetLines(bool on) { targetLines_ = on; }
    EmpireCompass* Compass() const { return compass_.get(); }
    // Centres the map on the object (when it exists) or else the island; no
    // object and island -1 clears the focus. False, focus kept, when neither exists.
    bool UpdateMapFocus(const AgentId* object, std::int32_t island);
    const Vector3& MapFocus() const { return mapFocus_; }
    bool MapFocusClamped() const { return mapFocusClamped_; }
    // Each frame: the focus from the camera ray (DrawTheatreMap's step).
    void FocusFromCamera(const Vector3& eye, const Vector3& direction);

    // --- The detail view of one square (TheatreDetailView.cpp)
    static constexpr std::int32_t kMaxLabels = 150;
    static constexpr std::int32_t kCensusSize = 13;
    enum DetailOption : std::uint32_t {
        kDetailNoPointerHighlight = 1,
        kDetailPickWithoutCursor = 2,
        kDetailNoLabels = 4,
        kDetailNoDragBox = 8,
        kDetailNoScanner = 16,
    };
    // The pointer (-1, -1: none) picks the island or object under it. False,
    // nothing drawn, for a square outside the grid.
    bool DrawDetailView(std::int32_t square, std::int32_t pointerX, std::int32_t pointerY,
                        std::int32_t& outIsland, AgentId& outObject, std::int32_t* outScannerIsland,
                        AgentId* outScannerObject, std::uint32_t labelFilter, const AgentId* highlighted,
                        bool showDistance, std::uint32_t options);
    bool MakeIslandLabel(std::uint32_t labelFilter, ObjectLabel& label, const Island& island, float offsetX,
                         float offsetY);
    bool MakeAgentLabel(bool showDistance, std::uint32_t labelFilter, ObjectLabel& label, Agent& agent,
                        bool highlighted);
    std::span<const ObjectLabel> Labels() const {
        return {labels_.data(), static_cast<std::size_t>(labelCount_)};
    }
    const std::array<std::int32_t, kCensusSize>& Census() const { return census_; }
    std::int32_t LastDrawnSquare() const { return lastDrawnSquare_; }
    // The scanner, made when the run state starts. Its shown byte follows the in-game
    // interface, and the hunting mode clears it while it runs (it has a map of its own).
    void CreateScanner();
    void DestroyScanner();
    ScannerData* Scanner() const { return scanner_.get(); }
    void SetScannerShown(bool shown) { scannerShown_ = shown; }
    bool ScannerShown() const { return scannerShown_; }
    bool IsScannerVisible() const;
    // Whether the detail view draws its islands' gravity wells (both pictures loaded).
    bool GravityWellsShown() const { return gravityWells_; }
    // The drag box reaches the pointer's button and the pie menu through this; null: no drag box.
    void SetBoxSelection(BoxSelectionSeam* seam) { boxSelection_ = seam; }
    bool Dragging() const { return drag_.dragging; }
    bool DragBoxValid() const { return drag_.valid; }

    // --- The world views' maps (TheatreMap.cpp, TheatreFlatMaps.cpp)
    // The status map (view 2): ring, compass, focus, grid, markers, islands,
    // objects with the class list's list, events, the pop-up's rest ring, the
    // hover text and the hovered square. The caller resets the island and
    // object outs; they are written only when something is hovered.
    enum MapOption : std::uint32_t { kMapIslandNames = 0x100, kMapEvents = 0x200, kMapMarkers = 0x400 };
    bool DrawTheatreMap(std::int32_t pointerX, std::int32_t pointerY, std::int32_t& outIsland,
                        AgentId& outObject, std::uint32_t options, AgentId* outListPicked,
                        std::int32_t& outMarker, std::int32_t listBottom, AgentId highlightedObject,
                        std::int32_t highlightedIsland, std::int32_t& outEvent,
                        const ClassListDisplayMode& mode);
    // The last status map's object list: rows drawn and matching objects left out.
    std::int32_t MapListed() const { return mapListed_; }
    std::int32_t MapUnlisted() const { return mapUnlisted_; }
    // The status page's radar: islands, markers and, with a panel, the recent
    // events; the event under the pointer or -1.
    bool DrawOverviewMap(std::int32_t pointerX, std::int32_t pointerY, std::int32_t centreX,
                         std::int32_t centreY, std::int32_t halfSize, std::int32_t panelTop,
                         std::int32_t panelRight, std::int32_t panelHeight, std::int32_t& hoveredEvent);
    // The distance-and-bearing map: with the pointer inside its frame and the
    // object alive, bearing and distance (ten times theatre units) are written.
    bool DrawBearingMap(std::int32_t pointerX, std::int32_t pointerY, std::int32_t centreX,
                        std::int32_t centreY, std::int32_t halfSize, const AgentId* object,
                        std::int32_t& objectX, std::int32_t& objectY, float& bearing, float& distance);
    // The range map of one object, drawn and picked; false, nothing drawn, for
    // a missing object or one without a range (or a range that is negative or
    // not finite).
    bool DrawRangeMap(std::int32_t pointerX, std::int32_t pointerY, std::int32_t left, std::int32_t top,
                      AgentId object, std::int32_t width, std::int32_t height, RangeMapResult& result,
                      const RangeMapOptions& options, const char* actionText);
    bool DrawRangeMap(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t left,
                      std::int32_t top, AgentId object, std::int32_t width, std::int32_t height,
                      RangeMapResult& result, const RangeMapOptions& options, const char* actionText);
    // The same through a canvas of the caller's.
    bool DrawOverviewMap(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                         std::int32_t centreX, std::int32_t centreY, std::int32_t halfSize,
                         std::int32_t panelTop, std::int32_t panelRight, std::int32_t panelHeight,
                         std::int32_t& hoveredEvent);
    bool DrawBearingMap(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                        std::int32_t centreX, std::int32_t centreY, std::int32_t halfSize,
                        const AgentId* object, std::int32_t& objectX, std::int32_t& objectY, float& bearing,
                        float& distance);

    // --- Recent events (at most 12, oldest first)
    static constexpr std::int32_t kMaxEvents = 12;
    static constexpr std::int32_t kEventBoxWidth = 176;
    static constexpr std::int32_t kEventBoxHeight = 24;
    static constexpr std::int32_t kEventRowStep = 26;
    bool ReportEvent(std::int32_t type, const TheatrePosition* position, const Agent* agent,
                     std::int32_t subject, std::int32_t value, std::int32_t player, std::int32_t classId);
    // The entry's position and its square's requested flag; for a missing
    // index position 0, 0, 0 in square -1, -1 and false.
    bool GetEvent(std::int32_t index, TheatrePosition& position) const;
    const RecentEvent* EventAt(std::int32_t index) const;
    std::int32_t EventCount() const { return static_cast<std::int32_t>(events_.size()); }
    bool DeleteEvent(std::int32_t index);
    void ClearEvents();
    static EventColours TypeColours(std::int32_t type);
    const char* EventTypeText(std::int32_t type) const;
    // Draws one box; true when the pointer is over it (its frame colour in `colour`).
    bool DrawEventEntry(EventCanvas& canvas, const RecentEvent& entry, std::int32_t x, std::int32_t y,
                        std::int32_t pointerX, std::int32_t pointerY, std::uint32_t& colour);
    // The list joined to the overview map; the hovered index (0 the oldest) or -1.
    bool DrawEventList(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                       std::int32_t y, std::int32_t maxRows, const MapPlacement& map, std::int32_t& hovered);
    // The list joined to the events' places in the 3D view, whose world
    // points are relative to the reference square.
    bool DrawEventList2(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                        std::int32_t y, std::int32_t maxRows, std::int32_t referenceSquare,
                        std::int32_t& hovered);
    // A line from (x, y) to the point's place on the screen, or to the border
    // on the way to it (marked by a green tick); nothing behind the camera.
    void ProjectToScreen(EventCanvas& canvas, std::int32_t x, std::int32_t y, const Vector3& point,
                         std::uint32_t colour0, std::uint32_t colour1, bool doubleLine) const;

    // --- Markers, through the client database
    bool AddMarker(const TheatrePosition* position, std::int32_t type, const char* text, std::uint32_t flags);
    std::uint32_t MarkerColour(std::int32_t id) const;
    std::int32_t MarkerType(std::int32_t id) const;
    bool ChangeMarker(std::int32_t id, const char* text, std::int32_t type, std::uint32_t flags);
    bool DeleteMarker(std::int32_t id);
    bool GetMarkerText(std::int32_t id, char* buffer, std::int32_t size) const;
    std::int32_t MarkerAt(const TheatrePosition& position) const;
    std::int32_t AutoMarkerType(std::int32_t attitude) const;
    static std::int32_t FindMarkerColour(std::uint32_t colour);

    // --- Texts shared with other players
    static constexpr std::uint32_t kMarkerMessageFlag = 0x20000;
    static constexpr std::uint32_t kIslandMessageFlag = 0x40000;
    bool SendMarkerToPlayer(std::int32_t id, std::int32_t player);
    bool ImportMarkerText(const char* text);
    // The "Island: " text of an island; false when there is none at the index.
    bool FormatIslandSurvey(std::int32_t index, std::string& out) const;
    bool SendIslandSurvey(std::int32_t index, std::int32_t player);
    bool ImportIslandSurvey(const char* text, std::int32_t sender, std::string& result);
    bool SetIslandResourcesFromText(std::int32_t index, const char* text);
    // The island pinned into the details window of the map objects; false when it cannot be.
    bool ShowIslandDetails(std::int32_t index) {
        return mapObjects_ != nullptr && mapObjects_->ShowIslandDetails(index);
    }
    // Closes the island pop-up and details window, committing the notes typed there.
    void CloseIslandPanels() {
        if (mapObjects_ != nullptr) {
            mapObjects_->CloseIslandPanels();
        }
    }
    // Closes the hover pop-up of the status map.
    void CloseIslandPanel() {
        if (mapObjects_ != nullptr) {
            mapObjects_->CloseIslandPanel();
        }
    }
    bool MapObjectsHoldPointer() const { return mapObjects_ != nullptr && mapObjects_->HoldsPointer(); }
    std::int32_t PinnedIsland() const { return mapObjects_ != nullptr ? mapObjects_->PinnedIsland() : -1; }

private:
    struct AgentSlot {
        std::int32_t revision = 0;
        std::unique_ptr<Agent> agent;
    };
    // Not asked for again: asking on every frame it is shown would flood the server.
    static constexpr std::uint8_t kNoSuchPlayer = 2;
    struct PlayerSlot {
        // 1 while a name request is out; kNoSuchPlayer once the server said the number is invalid.
        std::uint8_t pending = 0;
        std::uint8_t online = 0;
        std::optional<std::string> name;
    };
    struct ListEntry {
        std::int32_t player = -1;
        std::uint8_t online = 0;
    };

    bool RefusesSizes(const TheatreSetup& setup) const;
    void Construct(const TheatreSetup& setup);
    void CountAgent(Agent& agent, std::int32_t step);
    void ReportArrival(Agent& agent);
    void ResolveMaterial(Agent& agent);
    bool StoreList(std::int32_t list, const PlayerListMsg& message);
    // Joins a drawn row (from its left middle, in the row's line colour) to its event's place.
    using EventJoin =
        std::function<void(const RecentEvent& entry, std::int32_t x, std::int32_t y, std::uint32_t colour)>;
    bool DrawEventRows(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                       std::int32_t y, std::int32_t maxRows, std::int32_t& hovered, const EventJoin& join);
    bool InList(std::int32_t list, std::int32_t player) const;
    bool RequestPlayerName(std::int32_t player);
    struct ObjectUpdate;
    bool ApplyObjectUpdate(const ObjectUpdate& update);
    // DiscardOutsideKnownSquares and RequestGridSquare for a square index
    // already checked.
    bool DiscardOutsideKnownSquare(const AgentId& id, std::int32_t index, std::int32_t owner);
    bool RequestGridSquareAt(std::int32_t index, std::int32_t x, std::int32_t y);
    void MoveAgentToOtherSquare(Agent& agent, std::int32_t x, std::int32_t y);
    // Logs the operation the theatre is not ready for; true.
    bool LogNotReady(const char* operation) const;
    void ChangeOwnerAndFlags(Agent& agent, std::int32_t owner, std::uint32_t flags);
    bool ApplyValueBlocks(Agent& agent, const RTOOMsg& values);
    // Logs a save of the island database that did not happen; false then.
    bool IslandDatabaseWritten(const IslandDatabaseImage& image, bool written) const;
    // The lines and log codes of a finished background save; false when its
    // client database write failed.
    bool ReportLocalDatabaseSave(const LocalDatabaseSave::Outcome& outcome);
    // Puts the landscapes read since the last step into their squares.
    void InstallLandscapes();
    // The detail view's passes (TheatreDetailView.cpp).
    void UpdateDragBox(GridSquare& cell, std::int32_t pointerX, std::int32_t pointerY);
    bool InBox(const Agent& agent) const;
    void SetInBox(const Agent& agent, bool inBox);
    void PickObjects(GridSquare& cell, std::int32_t pointerX, std::int32_t pointerY, std::uint32_t options,
                     float best, std::int32_t& outIsland, AgentId& outObject);
    void CountInCensus(const Agent& agent);
    void DrawSquareAgents(GridSquare& cell, std::int32_t pointerX, std::int32_t pointerY,
                          const AgentId& picked, std::uint32_t labelFilter, const AgentId* highlighted,
                          bool showDistance, std::uint32_t options, bool scannerShown);
    void DrawGravityWells(GridSquare& cell);
    void LoadViewTextures();
    void ReleaseViewTextures();
    // The status map's passes (TheatreMap.cpp).
    struct MapListResult {
        Agent* hovered = nullptr;
        std::string hoverText;
        std::int32_t textX = 0;
        std::int32_t textY = 0;
        bool listPicked = false;
        std::int32_t listed = 0;
        std::int32_t unlisted = 0;
    };
    bool MapScreenPoint(const Vector3& point, std::int32_t& x, std::int32_t& y) const;
    void TrackPointerRest(std::int32_t pointerX, std::int32_t pointerY);
    void DrawBearingRing(DisplaySystem& display);
    void DrawFocusMarker(DisplaySystem& display);
    void DrawMapGrid(DisplaySystem& display);
    MapListResult DrawMapObjects(std::int32_t pointerX, std::int32_t pointerY, float f, bool islandHovered,
                                 AgentId& outObject, AgentId* outListPicked, std::int32_t listBottom,
                                 AgentId highlightedObject, bool highlightDrawn,
                                 const ClassListDisplayMode& mode, std::int32_t screenWidth);
    std::string ObjectHoverText(Agent& agent);
    void DrawTargetLine(Agent& agent, const Vector3& point);
    void DrawRestRing(std::int32_t island, std::int32_t x, std::int32_t y);
    void DrawHoveredSquare(std::int32_t square, bool listing, const std::string& name);
    // The range map's passes (TheatreRangeMap.cpp).
    struct RangeMapPlace {
        float cellWidth = 0.0f;
        float cellHeight = 0.0f;
        float centreX = 0.0f;
        float centreY = 0.0f;
        float objectX = 0.0f;
        float objectY = 0.0f;
        TheatrePosition at;
        std::int32_t firstX = 0;
        std::int32_t firstY = 0;
        std::int32_t lastX = 0;
        std::int32_t lastY = 0;
    };
    bool RangeOf(const Agent& agent, const RangeMapOptions& options, float& range) const;
    Vector3 RangeMapPoint(const RangeMapPlace& place, const TheatrePosition& where) const;
    std::string TravelTimeText(const Agent& agent, float distance) const;
    void DrawRangeIslands(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                          const RangeMapPlace& place, const Agent& agent, float range,
                          const RangeMapOptions& options, const char* actionText, RangeMapResult& result,
                          std::string& hover, std::int32_t& hoverY);
    void DrawRoute(EventCanvas& canvas, const RangeMapPlace& place, std::int32_t left, std::int32_t top,
                   std::int32_t right, std::int32_t bottom, std::int32_t width,
                   const RangeMapOptions& options, std::uint32_t milliseconds);
    void DrawMarkerCells(EventCanvas& canvas, const FlatMapArea& area, std::int32_t firstX,
                         std::int32_t firstY, std::int32_t lastX, std::int32_t lastY, std::int32_t left,
                         std::int32_t top, bool blitted);

    WorldServices services_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t squareCount_ = 0;
    float squareSize_ = 0.0f;
    float scale_ = 0.0f;
    float coordinateBound_ = 0.0f;
    std::int32_t islandTableSize_ = 0;
    std::int32_t agentTableSize_ = 0;
    std::int32_t playerTableSize_ = 0;
    std::int32_t versionMajor_ = 0;
    std::int32_t versionMinor_ = 0;
    std::array<float, 12> mapValues_{};
    std::int32_t ownPlayer_ = 0;
    std::string empireName_;
    std::int32_t customer_ = 0;
    std::int32_t server_ = 0;
    std::int32_t gameNumber_ = 0;
    bool arrivalReports_ = false;
    MalClassTable classes_;
    std::unique_ptr<ClientDatabase> database_;
    std::unique_ptr<PhysicalMaterialManager> materials_;
    std::unique_ptr<MapObjectsSeam> mapObjects_;
    std::weak_ptr<FurnitureTable> furniture_;
    std::int32_t gameSeconds_ = 0;
    std::uint32_t ticksPerSecond_ = 0;
    std::uint32_t tickCounter_ = 0;
    bool notReady_ = true;
    // Set once the island database was read or reset, so that a theatre that
    // never got that far does not save an empty table over the player's file.
    bool islandDatabaseOpened_ = false;
    // The player's file was there and could not be read whole with its version.
    bool islandDatabaseRefused_ = false;
    bool databaseReset_ = false;
    std::int32_t ownCounts_[Agent::kKinds] = {};
    std::int32_t foreignCounts_[Agent::kKinds] = {};
    std::int32_t squaresRequested_ = 0;
    bool firstSquareReport_ = false;
    std::int32_t agentTotal_ = 0;
    std::int32_t ownListed_ = 0;
    std::int32_t ownBit2_ = 0;
    std::int32_t foreignBit2_ = 0;
    std::int32_t removedByTick_ = 0;
    std::int32_t ownGates_ = 0;
    SparseTable<AgentSlot> agentTable_;
    IntrusiveList<Agent, &Agent::theatreLinks> agents_;
    std::int32_t islandTotal_ = 0;
    std::int32_t ownIslands_ = 0;
    std::int32_t unownedIslands_ = 0;
    std::int32_t foreignIslands_ = 0;
    SparseTable<std::unique_ptr<Island>> islandTable_;
    IntrusiveList<Island, &Island::theatreLinks> islands_;
    SparseTable<GridSquare> squares_;
    SparseTable<PlayerSlot> players_;
    std::array<std::array<ListEntry, kListSize>, kPlayerLists> lists_{};
    std::array<std::int32_t, kPlayerLists> listCounts_{};
    std::vector<RecentEvent> events_;
    core::Stopwatch pulse_;
    // World views.
    struct DragBox {
        bool dragging = false;
        bool valid = false;
        std::int32_t startX = 0;
        std::int32_t startY = 0;
        Frustum frustum{};
    };
    Vector3 mapFocus_{0.0f, 0.0f, 0.0f};
    bool mapFocusClamped_ = false;
    std::int32_t mapListed_ = 0;
    std::int32_t mapUnlisted_ = 0;
    std::array<ObjectLabel, kMaxLabels> labels_{};
    std::int32_t labelCount_ = 0;
    std::array<std::int32_t, kCensusSize> census_{};
    std::int32_t lastDrawnSquare_ = -1;
    std::unique_ptr<ScannerData> scanner_;
    bool scannerShown_ = true;
    bool targetLines_ = false;
    std::unique_ptr<EmpireCompass> compass_;
    ResourceHandle highlightTexture_;
    std::array<ResourceHandle, 2> gravityTextures_{};
    std::unique_ptr<RenderStateBlock> wellBlock_;
    core::Stopwatch restWatch_;
    std::int32_t restX_ = -1;
    std::int32_t restY_ = -1;
    std::int32_t unchangedFrames_ = 0;
    bool pointerUnchanged_ = false;
    bool gravityWells_ = true;
    BoxSelectionSeam* boxSelection_ = nullptr;
    DragBox drag_;
    std::vector<std::uint8_t> inBox_;
    // Last: their workers end before anything else of the theatre goes.
    LandscapeLoads landscapeLoads_;
    LocalDatabaseSave localSave_;
};

}  // namespace client
