// Map markers through the client database, and the marker and island texts
// players send each other.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <strings.h>

#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "core/LanguageDatabase.h"

namespace client {

using core::ClientMessageLog;

namespace {

// Forwards marker calls to the client database and exchanges markers and islands with other
// players as private messages. FormatIslandSurvey writes an island as comma-separated fields and
// ImportIslandSurvey reads them back in the same order through NextCommaField, so the two must
// change together. The import checks the fixed fields first, then creates or finds the island,
// merges the survey and reports an event. SetIslandResourcesFromText reads another, looser text of
// amounts and resource words.
constexpr std::int32_t kTextSize = 256;
constexpr std::int32_t kFieldSize = 64;
constexpr const char* kIslandTag = "Island: ";
constexpr const char* kNoSurvey = "$nosurvey$";

// A whole decimal number in int32 range, blanks around it allowed.
bool ParseInt(const char* field, std::int32_t& value) {
    // strtoll sets errno on overflow but doesn't clear it on success, so a stale error would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(field, &end, 10);
    while (end != nullptr && *end == ' ') {
        ++end;
    }
    if (end == field || end == nullptr || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(v);
    return true;
}

// Overflow needs no errno check here: strtof returns infinity, which the finite test refuses
// together with "inf" and "nan". The value is left alone on failure.
bool ParseFloat(const char* field, float& value) {
    char* end = nullptr;
    const float v = std::strtof(field, &end);
    while (end != nullptr && *end == ' ') {
        ++end;
    }
    if (end == field || end == nullptr || *end != '\0' || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

// The default stream form: six significant digits, shortest.
std::string Number(float value) {
    // Large values lose digits on the way: 1234567 travels as 1.23457e+06, which ParseFloat can
    // read.
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// Returns the place after the comma, or null when no comma follows, so a field counts only if a
// comma ends it. From "7, 3, x" two calls give "7" and "3", and the third returns null. Null input
// gives null again, so a chain of calls stays failed after the first miss.
const char* NextCommaField(const char* text, char* out, std::int32_t size) {
    if (text == nullptr) {
        return nullptr;
    }
    while (*text == ' ') {
        ++text;
    }
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) {
        return nullptr;
    }
    const std::string field(text, static_cast<std::size_t>(comma - text));
    core::zcpy(out, field.c_str(), size);
    return comma + 1;
}

// --- Markers ----------------------------------------------------------------

bool ClientTheatre::AddMarker(const TheatrePosition* position, std::int32_t type, const char* text,
                              std::uint32_t flags) {
    if (database_ == nullptr || position == nullptr) {
        return false;
    }
    // A missing text is replaced by a placeholder and does not stop the marker from being added.
    return database_->AddMarker(position, type, text != nullptr ? text : "Unset marker", flags);
}

std::uint32_t ClientTheatre::MarkerColour(std::int32_t id) const {
    const MapMarker* marker = database_ != nullptr ? database_->GetMarker(id) : nullptr;
    return marker != nullptr ? ClientDatabase::MarkerTypeColour(marker->type) : 0;
}

// 0 is also a real type, so the result doesn't tell a missing marker from one of type 0.
std::int32_t ClientTheatre::MarkerType(std::int32_t id) const {
    const MapMarker* marker = database_ != nullptr ? database_->GetMarker(id) : nullptr;
    return marker != nullptr ? marker->type : 0;
}

bool ClientTheatre::ChangeMarker(std::int32_t id, const char* text, std::int32_t type, std::uint32_t flags) {
    return database_ != nullptr && database_->ChangeMarker(id, text, type, flags);
}

bool ClientTheatre::DeleteMarker(std::int32_t id) {
    return database_ != nullptr && database_->DeleteMarker(id);
}

// On failure the buffer is not written, so the caller must check the result before using it.
bool ClientTheatre::GetMarkerText(std::int32_t id, char* buffer, std::int32_t size) const {
    const MapMarker* marker = database_ != nullptr ? database_->GetMarker(id) : nullptr;
    if (marker == nullptr || buffer == nullptr || size < 1) {
        return false;
    }
    core::zcpy(buffer, marker->text.c_str(), size);
    return true;
}

std::int32_t ClientTheatre::MarkerAt(const TheatrePosition& position) const {
    return database_ != nullptr ? database_->FindMarkerNear(position) : -1;
}

std::int32_t ClientTheatre::AutoMarkerType(std::int32_t attitude) const {
    return database_ != nullptr ? database_->GetAttitudeMarkerType(attitude) : 0;
}

// Searches the types in ascending order, so the lowest type wins if two share a colour. An unknown
// colour gives 0, the same as a match on type 0.
std::int32_t ClientTheatre::FindMarkerColour(std::uint32_t colour) {
    for (std::int32_t type = 0; type < ClientDatabase::kTypes; ++type) {
        if (ClientDatabase::MarkerTypeColour(type) == colour) {
            return type;
        }
    }
    return 0;
}

// --- Texts shared with other players -----------------------------------------

bool ClientTheatre::SendMarkerToPlayer(std::int32_t id, std::int32_t player) {
    char text[kTextSize];
    // A marker that no longer exists has nothing to send.
    if (database_ == nullptr || !database_->FormatMarkerText(id, text, sizeof text)) {
        return false;
    }
    return services_.privateMessages != nullptr &&
           services_.privateMessages->SendPrivateMessage(player, kMarkerMessageFlag, text);
}

bool ClientTheatre::ImportMarkerText(const char* text) {
    TheatrePosition at;
    if (database_ == nullptr || !database_->ImportMarkerText(text, &at)) {
        return false;
    }
    // Reported only after the database has accepted the text.
    ReportEvent(5, &at, nullptr, -1, 0, -1, 0);
    return true;
}

bool ClientTheatre::FormatIslandSurvey(std::int32_t index, std::string& out) const {
    const Island* island = GetIsland(index);
    if (island == nullptr) {
        return false;
    }
    // A comma would shift the receiver's fields: it travels as a semicolon.
    std::string name = island->Name();
    for (char& c : name) {
        c = c == ',' ? ';' : c;
    }
    const Vector3 at = island->GetPosition();
    std::ostringstream text;
    // Each value is followed by a comma because NextCommaField needs one to end a field. The
    // constant 0 fills the third place, which the import reads into the record's reserved field.
    text << kIslandTag << island->Index() << ", " << island->IslandType() << ", " << 0 << ", "
         << island->SizeValue() << ", " << island->FurnitureWord(0) << ", " << island->FurnitureWord(1)
         << ", " << name << ", " << island->Owner() << ", " << Number(at.x) << ", " << Number(at.y) << ", "
         << Number(at.z) << ", " << island->SquareX() << ", " << island->SquareY() << ", ";
    // A surveyed island sends its time and then one amount per resource. Otherwise a single tag
    // stands in the place of the time and no amounts follow.
    if (island->SurveyTime() > 0) {
        text << island->SurveyTime() << ", ";
        for (std::int32_t r = 0; r < Island::kResources; ++r) {
            // Starts negative because the import doesn't store amounts below zero.
            float amount = -1.0f;
            island->GetResource(r, amount);
            text << Number(amount) << ", ";
        }
    } else {
        text << kNoSurvey << ", ";
    }
    // The notes come last without a closing comma; the receiver takes the whole remainder, so they
    // may contain commas.
    text << island->Notes();
    out = text.str();
    return true;
}

bool ClientTheatre::SendIslandSurvey(std::int32_t index, std::int32_t player) {
    // Player 0 is refused as well: with a table size of 8, players 1 to 7 pass.
    if (player < 1 || player > playerTableSize_ - 1) {
        return false;
    }
    std::string text;
    if (!FormatIslandSurvey(index, text)) {
        return false;
    }
    return services_.privateMessages != nullptr &&
           services_.privateMessages->SendPrivateMessage(player, kIslandMessageFlag, text);
}

// The result text is cleared first and filled only once the island exists, so a refused message
// leaves it empty. After that point the import no longer fails: damaged survey fields are passed
// over.
bool ClientTheatre::ImportIslandSurvey(const char* received, std::int32_t sender, std::string& result) {
    result.clear();
    if (received == nullptr || IsNotReady("ImportIslandSurvey")) {
        return false;
    }
    // p, tag and rest point into this local copy, so anything kept from it, such as the notes, has
    // to be copied out.
    char text[kTextSize];
    core::zcpy(text, received, sizeof text);
    const char* tag = std::strstr(text, kIslandTag);
    if (tag == nullptr) {
        return false;
    }
    // The tag itself contains a colon, so this search can't come back null.
    const char* p = std::strchr(tag, ':') + 1;

    // Every field is read and checked before anything is stored.
    IslandListRecord record;
    char field[kFieldSize];
    std::int32_t mesh = 0;
    const auto refuse = [&](const char* why) {
        return ClientMessageLog::Log(core::TheLog(), kLogClientDatabaseText, 0, "island text: %s", why);
    };
    // Both readers advance the shared p and reuse the field buffer, so they must be called in the
    // order of the text. A missing field leaves p null, which makes later reads fail too.
    const auto nextInt = [&](std::int32_t& value) {
        p = NextCommaField(p, field, sizeof field);
        return p != nullptr && ParseInt(field, value);
    };
    const auto nextFloat = [&](float& value) {
        p = NextCommaField(p, field, sizeof field);
        return p != nullptr && ParseFloat(field, value);
    };
    // The || operators run left to right, which gives the field order, and stop at the first bad
    // field.
    if (!nextInt(record.index) || !nextInt(mesh) || !nextInt(record.reserved) || !nextInt(record.sizeValue) ||
        !nextInt(record.furniture[0]) || !nextInt(record.furniture[1])) {
        return refuse("fields");
    }
    char name[Island::kNameSize];
    p = NextCommaField(p, field, sizeof field);
    if (p == nullptr) {
        return refuse("name");
    }
    core::zfrcpy(name, field, sizeof name);
    if (!nextInt(record.owner) || !nextFloat(record.x) || !nextFloat(record.y) || !nextFloat(record.z) ||
        !nextInt(record.squareX) || !nextInt(record.squareY)) {
        return refuse("position");
    }
    // The index and the square come from another player, so both are checked before they are used
    // for lookup or creation.
    if (record.index < 0 || record.index >= islandTableSize_ ||
        SquareIndex(record.squareX, record.squareY) < 0) {
        return refuse("index or square out of range");
    }
    // Offsets as the database's marker lines keep them.
    record.x = std::clamp(record.x, -coordinateBound_, coordinateBound_);
    record.y = std::clamp(record.y, -coordinateBound_, coordinateBound_);
    // A height out of range is reset, not clamped: 1500 becomes 0, while x and y stop at the
    // bound.
    if (std::fabs(record.z) > 1000.0f) {
        record.z = 0.0f;
    }
    record.islandType = mesh;
    record.name = name;

    // For an existing island only the index of the record matters; its name, owner and position
    // stay as they are.
    Island* island = GetIsland(record.index);
    const bool created = island == nullptr;
    if (created) {
        // The island is looked up again because creation reports only success or failure.
        if (!CreateIslandFS(record) || (island = GetIsland(record.index)) == nullptr) {
            return false;
        }
        result = "New island added. ";
    } else {
        result = "Existing island updated from player. ";
    }

    // Marks where the notes begin if no comma follows. The next read goes into afterTime and not
    // p, so this place isn't lost.
    const char* rest = p;
    const char* afterTime = NextCommaField(p, field, sizeof field);
    if (afterTime != nullptr && std::strstr(field, kNoSurvey) == nullptr) {
        result += "Survey data received. ";
        std::int32_t time = 0;
        // An unreadable time counts as 0. The amounts are still merged, but the island's survey
        // time won't be changed.
        if (!ParseInt(field, time)) {
            time = 0;
        }
        p = afterTime;
        // Compared with the time the island had before this merge stamped it.
        const std::int32_t knownTime = island->SurveyTime();
        bool stored = false;
        for (std::int32_t r = 0; r < Island::kResources; ++r) {
            float amount = -1.0f;
            // If no further comma is found, p stays put and the remaining text ends up as notes.
            const char* next = NextCommaField(p, field, sizeof field);
            if (next != nullptr) {
                p = next;
                if (!ParseFloat(field, amount)) {
                    amount = -1.0f;
                }
            }
            float known = 0.0f;
            // With 500 known, a received 300 replaces it, while 700 and -1 are ignored. With
            // nothing known, 700 is stored.
            const bool has = island->GetResource(r, known);
            // Amounts only fall.
            if ((!has && amount >= 0.0f) || (has && amount >= 0.0f && amount < known)) {
                island->SetResource(r, amount);
                stored = true;
            }
        }
        // The time moves only forward and only with new data: a later survey that changed no
        // amount leaves the old time in place.
        if (stored && time > 0 && time > knownTime) {
            island->SetSurveyTime(time);
        }
        rest = p;
    } else if (afterTime != nullptr) {
        rest = afterTime;
    }
    while (rest != nullptr && *rest == ' ') {
        ++rest;
    }
    // Received notes are used only for an island this import has just created.
    if (created) {
        char notes[kTextSize];
        core::zfrcpy(notes, rest != nullptr ? rest : "", sizeof notes);
        island->SetNotes(notes);
    } else {
        result += "Your notes were not overwritten by received notes.";
    }
    TheatrePosition at;
    // The position is read from the island and not from the message, because an existing island
    // ignores the received coordinates.
    island->GetTheatrePosition(&at);
    ReportEvent(11, &at, nullptr, record.index, 0, sender, 0);
    return true;
}

// Takes groups of number, unit and resource word after the second colon. In "Island: A: 1200 kg
// wood, 30 kg coal" it finds 1200 for wood and 30 for coal. Resources that aren't mentioned keep
// their amounts.
bool ClientTheatre::SetIslandResourcesFromText(std::int32_t index, const char* text) {
    Island* island = GetIsland(index);
    if (island == nullptr || text == nullptr) {
        return false;
    }
    // Skipping to the second colon keeps digits in the leading part from being read as amounts.
    const char* p = std::strchr(text, ':');
    p = p != nullptr ? std::strchr(p + 1, ':') : nullptr;
    if (p == nullptr) {
        return false;
    }
    ++p;
    static constexpr const char* kWords[Island::kResources] = {"wood",  "metal", "coal",
                                                               "stone", "water", "moss"};
    // -1 means not mentioned. Numbers are read from a digit onwards, so a parsed amount can't be
    // negative and be mistaken for it.
    float amounts[Island::kResources] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    bool any = false;
    for (;;) {
        // The cast is needed because isdigit is undefined for negative char values.
        while (*p != '\0' && !std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        char* end = nullptr;
        const float amount = std::strtof(p, &end);
        p = end != nullptr && end > p ? end : p + 1;
        // The resource word follows the unit: after the next two blanks.
        std::int32_t blanks = 0;
        // For "1200 kg wood" the first blank ends the number and the second ends the unit, which
        // leaves p on the "w".
        while (*p != '\0' && blanks < 2) {
            blanks += *p == ' ' ? 1 : 0;
            ++p;
        }
        char word[31];
        std::int32_t n = 0;
        // Stops at 30 characters to leave room for the closing zero in the 31-byte buffer.
        while (*p != '\0' && *p != ' ' && *p != ',' && *p != '.' && n < 30) {
            word[n++] = *p++;
        }
        word[n] = '\0';
        std::int32_t resource = -1;
        for (std::int32_t r = 0; r < Island::kResources && resource < 0; ++r) {
            // Accepts the English word or the one in the player's language, ignoring case. The
            // language entries from 312 on must follow the order of kWords: coal, at 2, uses 314.
            if (strcasecmp(word, kWords[r]) == 0 ||
                strcasecmp(word, core::getANSIString(services_.languageSlot, 312 + r)) == 0) {
                resource = r;
            }
        }
        // An unknown word ends the scan, but amounts found before it are still stored.
        if (resource < 0) {
            break;
        }
        // A number too large for a float becomes infinity and is dropped here, while the scan goes
        // on.
        if (std::isfinite(amount)) {
            amounts[resource] = amount;
            any = true;
        }
    }
    if (!any) {
        return false;
    }
    for (std::int32_t r = 0; r < Island::kResources; ++r) {
        // Stored whether higher or lower than before, unlike the import from other players, which
        // only lowers known amounts.
        if (amounts[r] >= 0.0f) {
            island->SetResource(r, amounts[r]);
        }
    }
    // Refreshed after the last write, so the map object is updated once with the full set of
    // amounts.
    if (mapObjects_ != nullptr) {
        mapObjects_->RefreshIsland(index);
    }
    return true;
}

}  // namespace client
