#pragma once

// The player's local text database for one game: map markers, the names of
// the players met, gate codes, island surveys and the automatic marker type
// of each kind of grid square. Held in memory and kept in
// "LDB\_cdb_SSSS_CCCCCCC_PPPPPPP.mcdb".

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/SparseTable.h"
#include "client/world/WorldTypes.h"
#include "core/SettingsStore.h"

namespace client {

// What the database keeps of one island it surveyed.
struct SurveyEntry {
    std::int32_t surveyTime = 0;
    float values[6] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
};

struct MapMarker {
    std::int32_t id = 0;
    TheatrePosition position;
    std::int32_t type = 0;
    std::uint32_t flags = 0;
    std::string text;
};

struct GateCodeEntry {
    AgentId gate;
    std::int32_t code = 0;
    std::int32_t source = 0;
    std::int32_t count = 0;
    std::string text;
};

// Where the automatic markers stand: empty square, unclaimed, enemy, ally, owned.
enum class SquareAttitude : std::int32_t { Empty = 0, Unclaimed = 1, Enemy = 2, Ally = 3, Owned = 4 };

// What one write of the database puts on disk, taken on the main thread so
// that another thread can write it.
struct ClientDatabaseImage {
    std::string name;  // as the database names its file
    std::string path;  // resolved; empty when the name does not resolve
    // The file's text with CRLF line ends.
    std::string bytes;
    // The marker types of the five square attitudes, kept in the settings.
    std::optional<core::SettingsStore> settings;
    std::array<std::int32_t, 5> attitudeTypes{};
    // The database's change count when the image was taken.
    std::uint64_t revision = 0;

    // Writes the settings and replaces the file; false when the file stays as
    // it was. Any thread, through the image's copy of the store; the main
    // thread passes the store itself, whose open scope then holds the values.
    bool Write(const core::SettingsStore* store = nullptr) const;
};

struct ClientDatabaseSetup {
    std::int32_t customerId = 0;
    std::int32_t playerId = 0;
    std::int32_t serverId = 0;
    std::int32_t playerSlots = 0;
    std::int32_t theatreWidth = 0;
    std::int32_t theatreHeight = 0;
    float halfExtent = 0.0f;
    std::int32_t gameNumber = 0;
    std::string empireName;
    std::int32_t versionMajor = 0;
    std::int32_t versionMinor = 0;
    // The folder that holds "LDB"; empty: the current folder.
    std::string base;
};

class ClientDatabase {
public:
    static constexpr std::int32_t kMarkerLimit = 4500;
    static constexpr std::int32_t kMarkerTextSize = 128;
    static constexpr std::int32_t kNameLimit = 47;
    static constexpr std::int32_t kTypes = 15;
    static constexpr std::uint32_t kAutoMarkerFlags = 0x39;
    // The scramble key of the gate-code lines; the file travels between machines.
    static constexpr std::uint8_t kGateCodeKey = 0x5A;

    explicit ClientDatabase(const ClientDatabaseSetup& setup);
    ~ClientDatabase();
    ClientDatabase(const ClientDatabase&) = delete;
    ClientDatabase& operator=(const ClientDatabase&) = delete;

    bool Invalid() const { return invalid_; }
    bool Changed() const { return changed_; }
    const std::string& Path() const { return path_; }
    std::int32_t StoredGameNumber() const { return storedGameNumber_; }
    std::int32_t LastNoticeboardSerial() const { return lastNoticeboardSerial_; }
    void SetLastNoticeboardSerial(std::int32_t serial);

    bool Load();
    bool Write();
    // The image of what Write would put on disk; nothing when the database is
    // invalid or has no unsaved changes.
    std::optional<ClientDatabaseImage> TakeImage() const;
    // After the image was written: unchanged since it was taken, the database
    // has nothing left to save.
    void MarkWritten(std::uint64_t revision);
    void Reset();
    void Teardown();

    bool AddMarker(const TheatrePosition* position, std::int32_t type, const char* text, std::uint32_t flags);
    bool SetMarkerText(std::int32_t id, const char* text);
    bool ChangeMarker(std::int32_t id, const char* text, std::int32_t type, std::uint32_t flags);
    bool DeleteMarker(std::int32_t id);
    const MapMarker* GetMarker(std::int32_t id) const;
    // Id of the next marker, -1 at the end or when none are held.
    std::int32_t NextMarker(bool restart, MapMarker& out);
    bool ForEachMarker(std::uint32_t mask, const std::function<bool(const MapMarker&)>& callback) const;
    std::optional<std::int32_t> FindMarkerAt(std::int32_t squareX, std::int32_t squareY,
                                             std::uint32_t mask) const;
    std::optional<std::int32_t> FindAutoMarker(std::int32_t squareX, std::int32_t squareY) const;
    std::int32_t FindMarkerNear(const TheatrePosition& position) const;
    std::int32_t MarkerCount() const { return static_cast<std::int32_t>(markers_.size()); }
    // Newest first.
    const std::list<MapMarker>& Markers() const { return markers_; }

    std::int32_t GetAttitudeMarkerType(std::int32_t attitude) const;
    void SetAttitudeMarkerType(std::int32_t attitude, std::int32_t type);
    static std::uint32_t MarkerTypeColour(std::int32_t type);
    static bool MarkerTypeByColourName(std::string_view name, std::int32_t& type);
    static const char* ColourName(std::int32_t type);

    bool SetPlayerName(std::int32_t slot, const char* name, std::uint32_t value = 0);
    const std::string* GetPlayerName(std::int32_t slot) const;

    bool FormatMarkerText(std::int32_t id, char* buffer, std::int32_t size) const;
    bool ImportMarkerText(const char* text, TheatrePosition* position);

    bool StoreGateCodeText(const char* text, std::int32_t source, bool store);
    static bool ParseGateCodeText(const char* text, AgentId& gate, std::int32_t& code);
    bool SetGateCode(const AgentId& gate, std::int32_t code, std::int32_t source, std::string_view text,
                     std::int32_t count);
    const GateCodeEntry* FindGateCode(const AgentId& gate) const;
    bool ForEachGateCode(const std::function<bool(const GateCodeEntry&)>& callback) const;

    bool GetSurveyEntry(std::int32_t island, SurveyEntry& entry) const;
    void SetSurveyEntry(std::int32_t island, const float amounts[6], std::int32_t time);
    void StampSurveyEntry(std::int32_t island, const float amounts[6]);

    // The file's text as Write would put it (LF line ends).
    std::string FileText() const;
    // Reads the database's lines from a text (either line end); what Load does after opening.
    void LoadText(std::string_view text);

    struct LoadCounts {
        std::int32_t warnings = 0;
        std::int32_t lines = 0;
        std::int32_t players = 0;
        std::int32_t markers = 0;
        std::int32_t surveys = 0;
        std::int32_t gateCodes = 0;
    };
    const LoadCounts& LastLoad() const { return lastLoad_; }

private:
    struct NameSlot {
        std::optional<std::string> name;
        std::uint32_t value = 0;
    };
    struct StoredSurvey {
        std::int32_t island = 0;
        SurveyEntry entry;
    };

    MapMarker* FindMarker(std::int32_t id);
    const MapMarker* FindMarker(std::int32_t id) const;
    void ApplyMarkup(MapMarker& marker);
    bool ReadLine(const char* line);
    bool ReadPlayerLine(const char* text);
    bool ReadMarkerLine(const char* text);
    bool ReadSurveyLine(const char* text);
    bool ReadGateCodeLine(const char* text);
    // Square in the grid, coordinates finite; x, y limited to the half extent
    // and z beyond 1000 set to 0.
    bool CheckMarkerPosition(TheatrePosition& position) const;

    ClientDatabaseSetup setup_;
    void MarkChanged() {
        changed_ = true;
        ++revision_;
    }

    bool invalid_ = true;
    bool changed_ = false;
    std::uint64_t revision_ = 0;
    std::int32_t storedGameNumber_ = -1;
    std::int32_t lastNoticeboardSerial_ = 0;
    std::int32_t attitudeTypes_[5] = {3, 9, 1, 0, 2};
    std::string path_;
    bool iteratorRestart_ = true;
    std::list<MapMarker>::const_iterator iterator_;
    std::int32_t nextMarkerId_ = 0;
    std::list<MapMarker> markers_;
    SparseTable<NameSlot> playerNames_;
    std::list<StoredSurvey> surveys_;
    std::list<GateCodeEntry> gateCodes_;
    LoadCounts lastLoad_;
};

}  // namespace client
