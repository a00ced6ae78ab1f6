/*
 * Keeps a player's map markers, player names, gate codes and surveys in memory and saves them,
 * surveys aside, as a text file of one record per line. Loading splits the text into lines and
 * hands them by first letter to readers that store through the same setters other callers use.
 * Saving takes an image of the text, writes it, and clears the changed mark only if the revision
 * has not moved since. Only a usable slot count clears invalid_, without which nothing is written.
 * Adding or deleting a marker also restarts the walk of NextMarker.
 */
#include "client/world/ClientDatabase.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <type_traits>

#include "client/world/WorldLogCodes.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "core/TextEdit.h"
#include "core/TextScrambler.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {
namespace {

using core::ClientMessageLog;

constexpr std::size_t kFileLimit = 64u * 1024u * 1024u;
// Bounds the G lines too: "G:" and at most 252 letters, with their terminator in 253 bytes, make
// 254.
constexpr std::size_t kLinePiece = 254;
constexpr float kMarkerDepthLimit = 1000.0f;
// Gate codes are the player's secrets.
constexpr mode_t kFileMode = 0600;

struct AttitudeSetting {
    std::string_view value;
    std::int32_t defaultType;
};
// The order is that of the attitude numbers 0 to 4, which FileText and the settings loops rely on.
// The defaults index kColours, so 3 is blue and 9 is lime.
constexpr AttitudeSetting kAttitudeSettings[5] = {
    {core::setting::kAttEmptyTGU, 3}, {core::setting::kAttUnclaimed, 9}, {core::setting::kAttEnemy, 1},
    {core::setting::kAttAlly, 0},     {core::setting::kAttOwned, 2},
};

struct MarkerColour {
    const char* name;
    std::uint32_t argb;
};
// The index is the marker type stored in the file, so entries must keep their places. The empty
// name ends the search in MarkerTypeByColourName.
constexpr MarkerColour kColours[ClientDatabase::kTypes + 1] = {
    {"orange", 0xFFFF7600}, {"red", 0xFFC00000},     {"green", 0xFF00C000},     {"blue", 0xFF0000C0},
    {"grey", 0xFF808080},   {"darkred", 0xFF800000}, {"yellow", 0xFFC0C000},    {"white", 0xFFD0D0D0},
    {"purple", 0xFFA000A0}, {"lime", 0xFF90D800},    {"cyan", 0xFF00D0D0},      {"brown", 0xFF707000},
    {"pink", 0xFFF030F0},   {"black", 0xFF101010},   {"darkgreen", 0xFF009000}, {"", 0},
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) {
        return {};
    }
    // vsnprintf gives the length it wanted, which can be past the buffer; a longer text is cut to
    // 1023 characters.
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// The bounded copy of a text that never holds control characters, '|' or '~'.
std::string FieldText(const char* text, std::int32_t size) {
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    core::zfrcpy(buffer.data(), text, size);
    return std::string(buffer.data());
}

// A name from outside cannot forge lines of the file: no control characters
// or '|', and short enough for its P line to be read back.
std::string CleanName(const char* name) {
    std::string out;
    for (const char* p = name; *p != '\0' && out.size() < ClientDatabase::kNameLimit; ++p) {
        // The cast keeps bytes from 0x80 up, which a signed char would make negative and drop.
        if (static_cast<unsigned char>(*p) >= 32 && *p != '|' && *p != 0x7F) {
            out.push_back(*p);
        }
    }
    return out;
}

// The slot plus the bytes of the name: slot 5 with "Ab" gives 5 + 65 + 98 = 168, written as
// 000000a8. A P line whose sum differs is refused on load.
std::uint32_t NameCheck(std::int32_t slot, std::string_view name) {
    std::uint32_t check = static_cast<std::uint32_t>(slot);
    for (const char c : name) {
        check += static_cast<unsigned char>(c);
    }
    return check;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Clamps rather than wraps, so an oversized number in the file ends at the int32 limit and keeps
// its sign.
std::int32_t ToInt32(long long value) {
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

// Text without a number at its start gives 0, not an error.
std::int32_t ReadInt(const char* text) {
    return ToInt32(std::strtoll(text, nullptr, 10));
}

// Skips blanks and tabs.
const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    return p;
}

// A number, the blanks before it and the comma after it; null when either is missing.
template <typename T>
const char* ReadField(const char* p, T& value) {
    p = SkipBlanks(p);
    char* end = nullptr;
    if constexpr (std::is_same_v<T, float>) {
        value = std::strtof(p, &end);
    } else {
        value = ToInt32(std::strtoll(p, &end, 10));
    }
    if (end == p) {
        return nullptr;
    }
    p = SkipBlanks(end);
    return *p == ',' ? p + 1 : nullptr;
}

}  // namespace

ClientDatabase::ClientDatabase(const ClientDatabaseSetup& setup) : setup_(setup) {
    // Server 3, customer 42 and player 7 give _cdb_0003_0000042_0000007.mcdb. The path is kept
    // unresolved and joined to the base on loading and saving.
    path_ = Format("LDB\\_cdb_%04ld_%07ld_%07ld.mcdb", static_cast<long>(setup.serverId),
                   static_cast<long>(setup.customerId), static_cast<long>(setup.playerId));
    // The name goes into a key line: it must not start a line of its own.
    setup_.empireName = FieldText(setup.empireName.c_str(), 48);
    iterator_ = markers_.cbegin();
    // Names are held by slot, so the count must lie between 1 and 4194304; outside that nothing is
    // loaded and invalid_ is not cleared.
    if (setup.playerSlots > 0 && setup.playerSlots <= (1 << 22)) {
        playerNames_.Reset(static_cast<std::size_t>(setup.playerSlots));
        Load();
        invalid_ = false;
    }
    // The types come from the settings, not the file: ReadLine passes over the type lines that
    // FileText writes.
    const core::SettingsStore* settings = core::TheSettings();
    for (std::int32_t i = 0; i < 5; ++i) {
        const AttitudeSetting& s = kAttitudeSettings[i];
        attitudeTypes_[i] =
            settings != nullptr ? settings->ReadLong(s.value, 0, kTypes - 1, s.defaultType) : s.defaultType;
    }
}

// Saves nothing: Teardown or Write has to run first for changes to last.
ClientDatabase::~ClientDatabase() = default;

void ClientDatabase::SetLastNoticeboardSerial(std::int32_t serial) {
    if (serial != lastNoticeboardSerial_) {
        lastNoticeboardSerial_ = serial;
        MarkChanged();
    }
}

// ---- the file ------------------------------------------------------------

std::string ClientDatabase::FileText() const {
    // Builds the text that ReadLine takes apart: the keys, then gate codes, names and markers. A
    // change of form here needs the same change in the readers.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string out;
    out += "// Orvandel: Player local database.\n";
    out +=
        Format("// Autogenerated %02d/%02d/%02d, %02d:%02d:%02d by client version %-ld.%-ld.\n",
               local.tm_mon + 1, local.tm_mday, local.tm_year % 100, local.tm_hour, local.tm_min,
               local.tm_sec, static_cast<long>(setup_.versionMajor), static_cast<long>(setup_.versionMinor));
    out += "// >>> NO HAND EDIT >>>\n";
    out += Format("#theatresize\t%-ld,%-ld\n", static_cast<long>(setup_.theatreWidth),
                  static_cast<long>(setup_.theatreHeight));
    out += Format("#serverid\t%-ld\n#gamenumber\t%-ld\n#lastehnbserialnumber\t%-ld\n#empirename\t%s [%-ld]\n",
                  static_cast<long>(setup_.serverId), static_cast<long>(setup_.gameNumber),
                  static_cast<long>(lastNoticeboardSerial_), setup_.empireName.c_str(),
                  static_cast<long>(setup_.playerId));
    out +=
        "// These are the marker types dropped automatically (0 is orange, etc...)\n"
        "// ... but these cannot be edited here; they are stored in the registry. This is\n"
        "//     for information only...\n";
    out += Format(
        "#emptytype\t%-ld\n#unclaimedtype\t%-ld\n#ownedtype\t%-ld\n#allytype\t%-ld\n#enemytype\t%-ld\n",
        static_cast<long>(attitudeTypes_[0]), static_cast<long>(attitudeTypes_[1]),
        static_cast<long>(attitudeTypes_[4]), static_cast<long>(attitudeTypes_[3]),
        static_cast<long>(attitudeTypes_[2]));
    out +=
        "// In versions prior to 4.513 the survey data was stored below. For 3rd party developers,\n"
        "// this information is now held in the IDB file (binary format) which contains other\n"
        "// useful data too.\n";
    if (!gateCodes_.empty()) {
        out +=
            "// These are the gate-codes; they're lightly encrypted so people can't steal your codes\n"
            "// by just looking at this file:\n";
        long written = 0;
        long errors = 0;
        for (const GateCodeEntry& entry : gateCodes_) {
            char payload[256];
            // The field order is the one ReadGateCodeLine reads back, with the source before the
            // code, while SetGateCode takes the code first.
            std::snprintf(payload, sizeof payload, "%-ld|%-ld|%-ld|%-ld|%-ld|%s",
                          static_cast<long>(entry.gate.id), static_cast<long>(entry.gate.rev),
                          static_cast<long>(entry.source), static_cast<long>(entry.code),
                          static_cast<long>(entry.count), entry.text.c_str());
            // The letters are kept short enough for the line to be read back whole.
            char letters[kLinePiece - 1];
            // An entry that does not encode is left out and counted; the ones after it are still
            // written.
            if (!core::XorToLetters(payload, letters, kGateCodeKey, sizeof letters)) {
                ++errors;
                continue;
            }
            out += "G:";
            out += letters;
            out += '\n';
            ++written;
        }
        out += Format("// %-ld written OK, %-ld error(s)\n", written, errors);
    }
    long players = 0;
    playerNames_.ForEachMade([&](std::size_t slot, const NameSlot& entry) {
        // A slot can be made without having a name; such a slot gets no line.
        if (entry.name) {
            const auto s = static_cast<std::int32_t>(slot);
            out += Format("P%-ld:%s|%08x|%08x\n", static_cast<long>(s), entry.name->c_str(), entry.value,
                          NameCheck(s, *entry.name));
            ++players;
        }
        return true;
    });
    out += Format("// %-ld players(s) written OK\n", players);
    for (const MapMarker& m : markers_) {
        // The id is left out: AddMarker hands out new ones on load, so an id is good only for this
        // session.
        out += Format("M:%-ld|%.5f|%.5f|%.5f|%-ld|%-ld|%s|0x%08x\n", static_cast<long>(m.type),
                      static_cast<double>(m.position.x), static_cast<double>(m.position.y),
                      static_cast<double>(m.position.z), static_cast<long>(m.position.squareX),
                      static_cast<long>(m.position.squareY), m.text.c_str(), m.flags);
    }
    out += Format("// %-ld marker(s) written OK\n", static_cast<long>(markers_.size()));
    return out;
}

bool ClientDatabase::Write() {
    if (invalid_) {
        return false;
    }
    const std::optional<ClientDatabaseImage> image = TakeImage();
    // TakeImage also gives nothing for an invalid database, but that was ruled out above, so here
    // it means there is no change to save.
    if (!image) {
        return true;
    }
    if (!image->Write(core::TheSettings())) {
        // The old file stays and the next save tries again.
        return ClientMessageLog::Log(core::TheLog(), kLogClientDatabaseWrite, 0, "[%s]", path_.c_str());
    }
    MarkWritten(image->revision);
    return true;
}

// Makes a copy that can be written without the database: text, path, settings and the revision
// they belong to. changed_ stays set until MarkWritten.
std::optional<ClientDatabaseImage> ClientDatabase::TakeImage() const {
    if (invalid_ || !changed_) {
        return std::nullopt;
    }
    ClientDatabaseImage image;
    image.name = path_;
    image.path = platform::PathResolver::Resolve(path_, setup_.base);
    if (const core::SettingsStore* settings = core::TheSettings()) {
        image.settings = *settings;
    }
    std::copy(std::begin(attitudeTypes_), std::end(attitudeTypes_), image.attitudeTypes.begin());
    image.revision = revision_;
    const std::string text = FileText();
    image.bytes.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // The file's lines end in CR LF; LoadText takes the CR off again.
        if (c == '\n') {
            image.bytes += '\r';
        }
        image.bytes += c;
    }
    return image;
}

void ClientDatabase::MarkWritten(std::uint64_t revision) {
    // If the revision has moved on since the image was taken, the file lacks the newer change and
    // changed_ must stay set for the next save.
    if (revision == revision_) {
        changed_ = false;
    }
}

bool ClientDatabaseImage::Write(const core::SettingsStore* store) const {
    // A store passed in wins over the copy taken with the image; with neither, only the file is
    // written.
    if (store == nullptr && settings) {
        store = &*settings;
    }
    if (store != nullptr) {
        core::SettingsBatch batch(*store);
        for (std::size_t i = 0; i < attitudeTypes.size(); ++i) {
            batch.WriteLong(kAttitudeSettings[i].value, attitudeTypes[i]);
        }
    }
    // The settings above are written even when the file then fails. Replace's result is negated: a
    // true value from it counts as failure.
    return !path.empty() && !platform::AtomicFileWriter::Replace(path, bytes, kFileMode,
                                                                 platform::AtomicFileWriter::Mode::Force);
}

bool ClientDatabase::Load() {
    std::vector<std::uint8_t> file;
    const std::string path = platform::PathResolver::Resolve(path_, setup_.base);
    // A file past 64 MB is cut to its first part and still loaded; the log line then ends in FAIL.
    const platform::ReadFileResult read =
        platform::ReadWholeFile(path, kFileLimit, file, platform::WhenLarger::KeepPrefix);
    // A file that cannot be read is taken as a new database, so the lists stay empty and the
    // result is still true.
    if (!read.ok()) {
        ClientMessageLog::Log(core::TheLog(), 0, 0, "CDB: New database [%s] for pid %-ld", path_.c_str(),
                              static_cast<long>(setup_.playerId));
        return true;
    }
    LoadText(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    ClientMessageLog::Log(
        core::TheLog(), 0, 0,
        "CDB: Loaded database for pid %-ld (%-ld warns, %-ld lines, %-ld plrs, %-ld markers, "
        "%-ld surveys, %-ld gatecodes) %s",
        static_cast<long>(setup_.playerId), static_cast<long>(lastLoad_.warnings),
        static_cast<long>(lastLoad_.lines), static_cast<long>(lastLoad_.players),
        static_cast<long>(lastLoad_.markers), static_cast<long>(lastLoad_.surveys),
        static_cast<long>(lastLoad_.gateCodes),
        read.status == platform::ReadFileStatus::Truncated ? "FAIL" : "OK");
    return true;
}

void ClientDatabase::LoadText(std::string_view text) {
    // Stays -1 when the file holds no game number.
    storedGameNumber_ = -1;
    lastLoad_ = {};
    std::size_t at = 0;
    std::string piece;
    while (at < text.size()) {
        // Lines are read in pieces of at most 254 characters, each taken as a line.
        std::size_t end = at;
        // A line of 300 characters comes as 254 and 46, and the second piece is judged by its own
        // first letter. One of exactly 254 takes its LF along.
        while (end < text.size() && end - at < kLinePiece && text[end] != '\n') {
            ++end;
        }
        piece.assign(text.substr(at, end - at));
        at = end < text.size() && text[end] == '\n' ? end + 1 : end;
        if (!piece.empty() && piece.back() == '\r') {
            piece.pop_back();
        }
        piece.erase(std::find(piece.begin(), piece.end(), '\0'), piece.end());
        ++lastLoad_.lines;
        if (!ReadLine(piece.c_str())) {
            ++lastLoad_.warnings;
        }
    }
    // The setters used while loading mark changes; without this a fresh load would be saved
    // straight back.
    changed_ = false;
}

// Gives false for a line it cannot use, which LoadText counts as a warning before going on with
// the next.
bool ClientDatabase::ReadLine(const char* raw) {
    const char first = raw[0];
    switch (first) {
        case 'G':
        case 'g':
        case 'M':
        case 'm':
        case 'P':
        case 'p':
        case 'S':
        case 's': {
            // Record lines are read as written: a "//" or a run of blanks inside a
            // marker text or a name is part of it, not a comment.
            std::string line(raw);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
                line.pop_back();
            }
            if (line.size() < 2) {
                return true;
            }
            const char* rest = line.c_str() + 1;
            if (first == 'G' || first == 'g') {
                return ReadGateCodeLine(rest);
            }
            if (first == 'M' || first == 'm') {
                return ReadMarkerLine(rest);
            }
            if (first == 'P' || first == 'p') {
                return ReadPlayerLine(rest);
            }
            return ReadSurveyLine(rest);
        }
        default:
            break;
    }
    std::vector<char> line(std::strlen(raw) + 1, '\0');
    // FileText puts a tab after the key but the search below looks for a blank, so this step has
    // to turn one into the other.
    core::NormaliseLine(line.data(), raw, false);
    const std::size_t length = std::strlen(line.data());
    if (length < 2) {
        return true;
    }
    if (line[0] != '#') {
        return false;
    }
    const char* blank = std::strchr(line.data(), ' ');
    // A value that does not start with a digit, such as -1, is passed over without a warning, and
    // so is a key not listed below.
    if (blank == nullptr || !IsDigit(blank[1])) {
        return true;
    }
    const std::string_view key(line.data() + 1, static_cast<std::size_t>(blank - line.data() - 1));
    if (key == "gamenumber") {
        storedGameNumber_ = ReadInt(blank + 1);
    } else if (key == "lastehnbserialnumber") {
        lastNoticeboardSerial_ = ReadInt(blank + 1);
    }
    return true;
}

// The form after the letter is slot:name|value|check, the last two in hex. Slot, name length and
// check are tested before the name is stored.
bool ClientDatabase::ReadPlayerLine(const char* text) {
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) {
        return false;
    }
    const std::int32_t slot = ReadInt(text);
    if (slot < 1 || slot >= setup_.playerSlots) {
        return false;
    }
    const char* bar = std::strchr(colon + 1, '|');
    if (bar == nullptr) {
        return false;
    }
    const std::string name(colon + 1, bar);
    if (name.size() >= 48) {
        return false;
    }
    const char* second = std::strchr(bar + 1, '|');
    if (second == nullptr) {
        return false;
    }
    const auto value = static_cast<std::uint32_t>(std::strtoul(bar + 1, nullptr, 16));
    const auto check = static_cast<std::uint32_t>(std::strtoul(second + 1, nullptr, 16));
    if (check != NameCheck(slot, name)) {
        return false;
    }
    ++lastLoad_.players;
    return SetPlayerName(slot, name.c_str(), value);
}

bool ClientDatabase::ReadMarkerLine(const char* text) {
    if (text[0] != ':') {
        return false;
    }
    // Six bars are required; the seventh, before the flags, is optional. In
    // ":1|10|20|0|3|4|Base|0x20" the type is 1, the square 3, 4, the text lies between the sixth
    // and seventh bars and the flags are 0x20. Without the seventh the text runs to the end and
    // the flags are 0.
    const char* bars[7] = {};
    const char* p = text + 1;
    for (int i = 0; i < 7; ++i) {
        p = std::strchr(p, '|');
        if (p == nullptr) {
            if (i < 6) {
                return false;
            }
            break;
        }
        bars[i] = p++;
    }
    TheatrePosition position;
    const std::int32_t type = ReadInt(text + 1);
    position.x = std::strtof(bars[0] + 1, nullptr);
    position.y = std::strtof(bars[1] + 1, nullptr);
    position.z = std::strtof(bars[2] + 1, nullptr);
    position.squareX = ReadInt(bars[3] + 1);
    position.squareY = ReadInt(bars[4] + 1);
    const char* textEnd = bars[6] != nullptr ? bars[6] : bars[5] + std::strlen(bars[5]);
    const std::string markerText(bars[5] + 1, textEnd);
    // Base 0 lets strtoul take the 0x prefix that FileText writes.
    const std::uint32_t flags =
        bars[6] != nullptr ? static_cast<std::uint32_t>(std::strtoul(bars[6] + 1, nullptr, 0)) : 0;
    if (markerText.size() >= 127 || !CheckMarkerPosition(position)) {
        return false;
    }
    if (!AddMarker(&position, type, markerText.c_str(), flags)) {
        return false;
    }
    ++lastLoad_.markers;
    return true;
}

bool ClientDatabase::ReadSurveyLine(const char* text) {
    if (text[0] != ':') {
        return false;
    }
    // Island, time and six amounts. FileText writes no such line.
    const char* fields[8] = {text + 1};
    for (int i = 1; i < 8; ++i) {
        const char* bar = std::strchr(fields[i - 1], '|');
        if (bar == nullptr) {
            return false;
        }
        fields[i] = bar + 1;
    }
    // The amounts are gathered first, so one that is not finite refuses the line before anything
    // is stored.
    float amounts[6];
    for (int i = 0; i < 6; ++i) {
        amounts[i] = std::strtof(fields[i + 2], nullptr);
        if (!std::isfinite(amounts[i])) {
            return false;
        }
    }
    SetSurveyEntry(ReadInt(fields[0]), amounts, ReadInt(fields[1]));
    ++lastLoad_.surveys;
    return true;
}

bool ClientDatabase::ReadGateCodeLine(const char* text) {
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) {
        return false;
    }
    char payload[256];
    if (!core::LettersFromXor(colon + 1, payload, kGateCodeKey, sizeof payload)) {
        return false;
    }
    const char* fields[6] = {payload};
    for (int i = 1; i < 6; ++i) {
        const char* bar = std::strchr(fields[i - 1], '|');
        if (bar == nullptr) {
            return false;
        }
        fields[i] = bar + 1;
    }
    AgentId gate;
    gate.id = ReadInt(fields[0]);
    gate.rev = ReadInt(fields[1]);
    // A gate not yet held takes its saved count; a second line for the same gate replaces code,
    // source and text and adds 1 to the count instead.
    SetGateCode(gate, ReadInt(fields[3]), ReadInt(fields[2]), fields[5], ReadInt(fields[4]));
    ++lastLoad_.gateCodes;
    return true;
}

bool ClientDatabase::CheckMarkerPosition(TheatrePosition& position) const {
    // Has to come first: clamp lets a NaN through.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        return false;
    }
    const float limit = setup_.halfExtent;
    position.x = std::clamp(position.x, -limit, limit);
    position.y = std::clamp(position.y, -limit, limit);
    // The sides are pulled in but the depth is dropped: with a half extent of 500, x 620 becomes
    // 500, while z 1200 becomes 0.
    if (std::fabs(position.z) > kMarkerDepthLimit) {
        position.z = 0.0f;
    }
    // A square outside the theatre is not pulled in; it refuses the marker.
    return position.squareX >= 0 && position.squareX < setup_.theatreWidth && position.squareY >= 0 &&
           position.squareY < setup_.theatreHeight;
}

void ClientDatabase::Reset() {
    markers_.clear();
    surveys_.clear();
    gateCodes_.clear();
    // Keeps the number of slots and drops the names, so names can be set again; Teardown lets the
    // slots go as well.
    playerNames_.Reset(playerNames_.size());
    nextMarkerId_ = 0;
    lastNoticeboardSerial_ = 0;
    // iterator_ may still stand on a marker that was just cleared.
    iteratorRestart_ = true;
    MarkChanged();
}

void ClientDatabase::Teardown() {
    // Has to come before Reset, which empties what would be saved.
    if (changed_) {
        Write();
    }
    Reset();
    playerNames_.clear();
}

// ---- markers -------------------------------------------------------------

MapMarker* ClientDatabase::FindMarker(std::int32_t id) {
    for (MapMarker& m : markers_) {
        if (m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

const MapMarker* ClientDatabase::FindMarker(std::int32_t id) const {
    return const_cast<ClientDatabase*>(this)->FindMarker(id);
}

// Takes a colour and flags out of braces in the text: "Base {red!}" becomes "Base " with type 1
// and flag 0x04. Signs are read from the end back to the last letter: '!' sets 0x04, '*' 0x01 and
// '+' 0x18. With either brace missing the marker stays as it is.
void ClientDatabase::ApplyMarkup(MapMarker& marker) {
    std::string& text = marker.text;
    const std::size_t open = text.find('{');
    if (open == std::string::npos) {
        return;
    }
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) {
        return;
    }
    text.erase(close, 1);
    // Empty braces are cut off along with what follows them; type and flags stay.
    if (close == open + 1) {
        text.resize(open);
        return;
    }
    // Flags given in the markup replace the old ones; 0x02 and 0x20 cannot be written there and
    // stay.
    marker.flags &= ~std::uint32_t{0x01 | 0x04 | 0x08 | 0x10};
    std::size_t i = close;
    while (i > open + 1) {
        --i;
        const char c = text[i];
        if (IsLetter(c)) {
            break;
        }
        if (c == '!') {
            marker.flags |= 0x04;
        } else if (c == '*') {
            marker.flags |= 0x01;
        } else if (c == '+') {
            marker.flags |= 0x08 | 0x10;
        }
        text.erase(i, 1);
    }
    if (text.size() == open + 1) {
        return;  // nothing but markup inside: the '{' stays
    }
    const std::string_view letters(text.c_str() + open + 1);
    // Names are compared as written, so "Red" matches nothing; the type then stays, but the markup
    // is still cut from the text.
    for (std::int32_t type = 0; type < kTypes; ++type) {
        if (letters == kColours[type].name) {
            marker.type = type;
            break;
        }
    }
    text.resize(open);
}

bool ClientDatabase::AddMarker(const TheatrePosition* position, std::int32_t type, const char* text,
                               std::uint32_t flags) {
    if (position == nullptr || text == nullptr || MarkerCount() > kMarkerLimit) {
        return false;
    }
    MapMarker marker;
    marker.id = nextMarkerId_++;
    marker.position = *position;
    // An unknown type becomes 0, orange.
    marker.type = type >= 0 && type < kTypes ? type : 0;
    marker.flags = flags & 0x3F;
    marker.text = FieldText(text, kMarkerTextSize);
    // Runs after type and flags are set, since markup overrides both.
    ApplyMarkup(marker);
    // Adding at the front makes the searches below meet the newest marker first.
    markers_.push_front(std::move(marker));
    MarkChanged();
    // A walk already under way would miss the new front, so NextMarker starts over.
    iteratorRestart_ = true;
    return true;
}

bool ClientDatabase::SetMarkerText(std::int32_t id, const char* text) {
    MapMarker* marker = FindMarker(id);
    if (marker == nullptr || text == nullptr) {
        return false;
    }
    marker->text = FieldText(text, kMarkerTextSize);
    ApplyMarkup(*marker);
    MarkChanged();
    return true;
}

// Takes type and flags as given and leaves braces in the text; SetMarkerText is the one that reads
// markup.
bool ClientDatabase::ChangeMarker(std::int32_t id, const char* text, std::int32_t type, std::uint32_t flags) {
    MapMarker* marker = FindMarker(id);
    if (marker == nullptr || text == nullptr) {
        return false;
    }
    marker->text = FieldText(text, kMarkerTextSize);
    marker->type = type;
    marker->flags = flags;
    MarkChanged();
    return true;
}

bool ClientDatabase::DeleteMarker(std::int32_t id) {
    for (auto it = markers_.begin(); it != markers_.end(); ++it) {
        if (it->id == id) {
            markers_.erase(it);
            MarkChanged();
            // iterator_ may stand on the marker just erased.
            iteratorRestart_ = true;
            return true;
        }
    }
    return false;
}

const MapMarker* ClientDatabase::GetMarker(std::int32_t id) const {
    return FindMarker(id);
}

// Hands out one marker per call and gives its id, or -1 at the end. A marker added or deleted
// between calls sends the walk back to the front, so a caller can meet the same marker twice.
std::int32_t ClientDatabase::NextMarker(bool restart, MapMarker& out) {
    if (markers_.empty()) {
        return -1;
    }
    if (restart || iteratorRestart_) {
        iterator_ = markers_.cbegin();
        iteratorRestart_ = false;
    }
    if (iterator_ == markers_.cend()) {
        return -1;
    }
    out = *iterator_++;
    return out.id;
}

// Visits the markers that have every bit of mask, so 0 visits all, until the callback gives false.
// The callback must not delete the marker it is given, because the loop steps on from it.
bool ClientDatabase::ForEachMarker(std::uint32_t mask,
                                   const std::function<bool(const MapMarker&)>& callback) const {
    for (const MapMarker& m : markers_) {
        if ((m.flags & mask) == mask && !callback(m)) {
            break;
        }
    }
    return true;
}

std::optional<std::int32_t> ClientDatabase::FindMarkerAt(std::int32_t squareX, std::int32_t squareY,
                                                         std::uint32_t mask) const {
    for (const MapMarker& m : markers_) {
        if (m.position.squareX == squareX && m.position.squareY == squareY && (m.flags & mask) == mask) {
            return m.id;
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> ClientDatabase::FindAutoMarker(std::int32_t squareX, std::int32_t squareY) const {
    // Flag 0x20 picks out the markers meant here; ApplyMarkup leaves it alone, so a new text from
    // SetMarkerText does not lose it.
    return FindMarkerAt(squareX, squareY, 0x20);
}

std::int32_t ClientDatabase::FindMarkerNear(const TheatrePosition& position) const {
    for (const MapMarker& m : markers_) {
        if (m.position.squareX != position.squareX || m.position.squareY != position.squareY) {
            continue;
        }
        const float dx = m.position.x - position.x;
        const float dy = m.position.y - position.y;
        const float dz = m.position.z - position.z;
        // The squared distance is compared, which spares the root: 0.5 off on each axis gives 0.75
        // and matches, 1 off on a single axis does not.
        if (dx * dx + dy * dy + dz * dz < 1.0f) {
            return m.id;
        }
    }
    return -1;
}

std::int32_t ClientDatabase::GetAttitudeMarkerType(std::int32_t attitude) const {
    return attitude >= 0 && attitude < 5 ? attitudeTypes_[attitude] : 10;
}

void ClientDatabase::SetAttitudeMarkerType(std::int32_t attitude, std::int32_t type) {
    if (attitude >= 0 && attitude < 5) {
        attitudeTypes_[attitude] = type;
    }
    // ClientDatabaseImage::Write puts these types into the settings, so they count as a change to
    // save.
    MarkChanged();
}

std::uint32_t ClientDatabase::MarkerTypeColour(std::int32_t type) {
    return type >= 0 && type < kTypes ? kColours[type].argb : kColours[0].argb;
}

const char* ClientDatabase::ColourName(std::int32_t type) {
    return type >= 0 && type < kTypes ? kColours[type].name : kColours[0].name;
}

bool ClientDatabase::MarkerTypeByColourName(std::string_view name, std::int32_t& type) {
    for (std::int32_t i = 0; kColours[i].name[0] != '\0'; ++i) {
        if (platform::PathResolver::EqualsIgnoreCase(name, kColours[i].name)) {
            type = i;
            return true;
        }
    }
    type = 0;
    return false;
}

// ---- player names --------------------------------------------------------

bool ClientDatabase::SetPlayerName(std::int32_t slot, const char* name, std::uint32_t value) {
    if (name == nullptr || slot < 0 || slot >= static_cast<std::int32_t>(playerNames_.size())) {
        return false;
    }
    // Cleaned before the comparison, since stored names are clean; otherwise a name with a dropped
    // character would look new each time.
    const std::string clean = CleanName(name);
    NameSlot& entry = playerNames_.Touch(static_cast<std::size_t>(slot));
    if (entry.name && *entry.name == clean) {
        return true;
    }
    entry.name = clean;
    entry.value = value;
    MarkChanged();
    return true;
}

// Gives a pointer into the slot: a later SetPlayerName, Reset or Teardown changes or ends the text
// behind it.
const std::string* ClientDatabase::GetPlayerName(std::int32_t slot) const {
    if (invalid_ || slot < 0 || slot >= static_cast<std::int32_t>(playerNames_.size())) {
        return nullptr;
    }
    const NameSlot& entry = playerNames_[static_cast<std::size_t>(slot)];
    return entry.name ? &*entry.name : nullptr;
}

// ---- marker texts --------------------------------------------------------

bool ClientDatabase::FormatMarkerText(std::int32_t id, char* buffer, std::int32_t size) const {
    const MapMarker* m = FindMarker(id);
    if (m == nullptr || buffer == nullptr || size < 1) {
        return false;
    }
    std::ostringstream out;
    // Order and separators are those ImportMarkerText reads. Floats get the stream's six
    // significant digits, so 1234.567 comes out as 1234.57.
    out << "Marker: " << m->type << ", " << m->flags << ", " << m->position.x << ", " << m->position.y << ", "
        << m->position.z << ", " << m->position.squareX << ", " << m->position.squareY << ", " << m->text;
    const std::string text = out.str();
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return true;
}

bool ClientDatabase::ImportMarkerText(const char* text, TheatrePosition* position) {
    if (text == nullptr) {
        return false;
    }
    // The mark may stand anywhere, so a marker inside a longer text is found.
    const char* p = std::strstr(text, "Marker: ");
    if (p == nullptr) {
        return false;
    }
    p += 8;
    std::int32_t type = 0;
    std::int32_t flags = 0;
    TheatrePosition at;
    // The chain stops at the first null, so ReadField is not handed one. Each call leaves p just
    // past a comma: once "3, 4, Base" has given its two squares, p stands on the blank before
    // "Base".
    if (!(p = ReadField(p, type)) || !(p = ReadField(p, flags)) || !(p = ReadField(p, at.x)) ||
        !(p = ReadField(p, at.y)) || !(p = ReadField(p, at.z)) || !(p = ReadField(p, at.squareX)) ||
        !(p = ReadField(p, at.squareY))) {
        return false;
    }
    if (*p != ' ') {
        return false;
    }
    // Checked as a line of the file would be before anything is stored.
    if (!CheckMarkerPosition(at)) {
        return ClientMessageLog::Log(core::TheLog(), kLogClientDatabaseText, 0, "marker text out of range");
    }
    const std::string markerText(p + 1, std::min<std::size_t>(std::strlen(p + 1), 127));
    if (!AddMarker(&at, type, markerText.c_str(), static_cast<std::uint32_t>(flags))) {
        return false;
    }
    // The caller gets the position only once the marker is stored, with the clamping applied.
    if (position != nullptr) {
        *position = at;
    }
    return true;
}

// ---- gate codes ----------------------------------------------------------

bool ClientDatabase::ParseGateCodeText(const char* text, AgentId& gate, std::int32_t& code) {
    if (text == nullptr) {
        return false;
    }
    // Looks for id:rev-code around each colon in turn. In "12:30 gate 1234:5-6789" the first colon
    // fails for want of a '-', and the second gives id 1234, rev 5 and code 6789. The outputs are
    // written only on success.
    for (const char* colon = std::strchr(text, ':'); colon != nullptr; colon = std::strchr(colon + 1, ':')) {
        const char* a = colon;
        while (a > text && IsDigit(a[-1])) {
            --a;
        }
        if (a == colon) {
            continue;
        }
        const char* b = colon + 1;
        while (IsDigit(*b)) {
            ++b;
        }
        const std::ptrdiff_t bDigits = b - (colon + 1);
        // Nine digits, at most 999999999, fit an int32, so rev needs no range check.
        if (bDigits < 1 || bDigits > 9 || b[0] != '-' || !IsDigit(b[1])) {
            continue;
        }
        // strtoll sets errno on overflow but does not clear it, so an old error would be taken for
        // a new one.
        errno = 0;
        const long long first = std::strtoll(a, nullptr, 10);
        const long long value = std::strtoll(b + 1, nullptr, 10);
        if (errno != 0 || first > INT32_MAX || value > INT32_MAX) {
            continue;
        }
        gate.rev = ReadInt(colon + 1);
        gate.id = static_cast<std::int32_t>(first);
        code = static_cast<std::int32_t>(value);
        return true;
    }
    return false;
}

bool ClientDatabase::StoreGateCodeText(const char* text, std::int32_t source, bool store) {
    AgentId gate;
    std::int32_t code = 0;
    if (!ParseGateCodeText(text, gate, code)) {
        return false;
    }
    // With store false the text is only tested. A new gate starts with an empty text and count 0;
    // one already held has its text emptied and its count raised.
    return !store || SetGateCode(gate, code, source, {}, 0);
}

bool ClientDatabase::SetGateCode(const AgentId& gate, std::int32_t code, std::int32_t source,
                                 std::string_view text, std::int32_t count) {
    const std::string clean = FieldText(std::string(text).c_str(), 256);
    // A stored code is worth saving like any other change.
    MarkChanged();
    for (GateCodeEntry& entry : gateCodes_) {
        if (entry.gate == gate) {
            entry.code = code;
            entry.source = source;
            entry.text = clean;
            // The count passed in is for new gates only; here the old one goes up by 1.
            ++entry.count;
            return true;
        }
    }
    gateCodes_.push_front(GateCodeEntry{gate, code, source, count, clean});
    return true;
}

const GateCodeEntry* ClientDatabase::FindGateCode(const AgentId& gate) const {
    for (const GateCodeEntry& entry : gateCodes_) {
        if (entry.gate == gate) {
            return &entry;
        }
    }
    return nullptr;
}

bool ClientDatabase::ForEachGateCode(const std::function<bool(const GateCodeEntry&)>& callback) const {
    for (const GateCodeEntry& entry : gateCodes_) {
        if (!callback(entry)) {
            break;
        }
    }
    return true;
}

// ---- surveys -------------------------------------------------------------

bool ClientDatabase::GetSurveyEntry(std::int32_t island, SurveyEntry& entry) const {
    for (const StoredSurvey& s : surveys_) {
        if (s.island == island) {
            entry = s.entry;
            return true;
        }
    }
    return false;
}

void ClientDatabase::SetSurveyEntry(std::int32_t island, const float amounts[6], std::int32_t time) {
    for (StoredSurvey& s : surveys_) {
        if (s.island == island) {
            s.entry.surveyTime = time;
            for (int i = 0; i < 6; ++i) {
                // A negative amount does not replace one of 0 or more: 5 followed by -1 stays 5,
                // while -1 followed by 3 becomes 3.
                if (s.entry.values[i] < 0.0f || amounts[i] >= 0.0f) {
                    s.entry.values[i] = amounts[i];
                }
            }
            return;
        }
    }
    StoredSurvey s;
    s.island = island;
    s.entry.surveyTime = time;
    std::copy(amounts, amounts + 6, s.entry.values);
    surveys_.push_front(s);
}

void ClientDatabase::StampSurveyEntry(std::int32_t island, const float amounts[6]) {
    SetSurveyEntry(island, amounts, static_cast<std::int32_t>(std::time(nullptr)));
    // SetSurveyEntry itself marks no change, so it is done here.
    MarkChanged();
}

}  // namespace client
