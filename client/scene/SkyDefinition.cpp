/*
 * Turns the text of a sky file into settings, starting from built-in defaults. The reader cuts the
 * text into pieces, cleans each one, splits it into key and value, and looks the key up in a table
 * that names a parser and a field number. The parser scans the value and writes to the settings
 * only once the whole value has been read, so a bad line leaves the earlier value in place. A
 * separate helper packs a colour into 32 bits, and that is where channels are clamped, not while
 * reading.
 */
#include "client/scene/SkyDefinition.h"

#include <algorithm>
#include <cmath>

#include "client/scene/SceneScan.h"
#include "client/scene/SceneTextLines.h"
#include "client/scene/SkyLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using platform::D3DXVECTOR4;

namespace {

// A line is read with a 255-character buffer.
constexpr std::size_t kLinePieceChars = 254;

// Indexed by table, key point and channel (red, green, blue, alpha). The blocks must stay in the
// order of the SkyTable enum, because the constructor copies them by index and a swapped block
// would silently give one table another's colours.
constexpr float kDefaultColours[kSkyTableCount][kSkyKeyPoints][4] = {
    // $SkyAbove
    {{0, 0, 0.1f, 1},
     {0.2f, 0.2f, 0.4f, 1},
     {0.5f, 0.2f, 0.2f, 1},
     {0.5f, 0.5f, 0.8f, 1},
     {0.8f, 0.8f, 1, 1},
     {0.8f, 0.8f, 0.8f, 1},
     {0.7f, 0.7f, 0.8f, 1},
     {0.8f, 0.2f, 0.1f, 1}},
    // $SkyBelow
    {{0, 0, 0.05f, 1},
     {0.1f, 0.1f, 0.2f, 1},
     {0.25f, 0.1f, 0.1f, 1},
     {0.25f, 0.25f, 0.4f, 1},
     {0.4f, 0.4f, 0.5f, 1},
     {0.4f, 0.4f, 0.4f, 1},
     {0.35f, 0.35f, 0.4f, 1},
     {0.4f, 0.1f, 0.05f, 1}},
    // $HorizonAM
    {{0.3f, 0, 0, 1},
     {0.4f, 0.1f, 0.1f, 1},
     {0.7f, 0.4f, 0.4f, 1},
     {0.9f, 0.6f, 0.6f, 1},
     {1, 0.9f, 1, 1},
     {1, 0.8f, 0.8f, 1},
     {0.9f, 0.6f, 0.6f, 1},
     {0.6f, 0.3f, 0.3f, 1}},
    // $HorizonPM
    {{0, 0, 0.3f, 1},
     {0.1f, 0.1f, 0.4f, 1},
     {0.4f, 0.4f, 0.7f, 1},
     {0.6f, 0.6f, 0.9f, 1},
     {0.9f, 0.9f, 1, 1},
     {0.8f, 0.8f, 1, 1},
     {0.6f, 0.6f, 0.9f, 1},
     {0.3f, 0.3f, 0.6f, 1}},
    // $AmbientLight
    {{0.2f, 0.2f, 0.2f, 1},
     {0.3f, 0.3f, 0.3f, 1},
     {0.4f, 0.4f, 0.4f, 1},
     {0.7f, 0.7f, 0.7f, 1},
     {1, 1, 1, 1},
     {1, 1, 1, 1},
     {0.6f, 0.6f, 0.6f, 1},
     {0.3f, 0.3f, 0.3f, 1}},
    // $SunDirect
    {{0, 0, 0, 1},
     {0, 0, 0, 1},
     {0.6f, 0.4f, 0, 1},
     {0.7f, 0.5f, 0.3f, 1},
     {1, 1, 1, 1},
     {1, 1, 0.7f, 1},
     {0.7f, 0.6f, 0.2f, 1},
     {0.3f, 0.1f, 0.1f, 1}},
    // $SunDiffuse
    {{0.1f, 0.1f, 0.1f, 1},
     {0.1f, 0.1f, 0.1f, 1},
     {0.6f, 0.4f, 0, 1},
     {0.7f, 0.5f, 0.3f, 1},
     {1, 1, 1, 1},
     {1, 1, 0.7f, 1},
     {0.6f, 0.6f, 0.2f, 1},
     {0.3f, 0.1f, 0.1f, 1}},
    // $SunColor (blue 4.0 and 2.0 are as designed; packing clamps them)
    {{1, 0.5f, 0, 1},
     {1, 0.7f, 0.1f, 1},
     {1, 0.85f, 0.55f, 1},
     {1, 0.95f, 0.75f, 1},
     {1, 1, 1, 1},
     {1, 0.9f, 4.0f, 1},
     {1, 0.8f, 2.0f, 1},
     {1, 0.6f, 1, 1}},
    // $StarColour
    {{1, 1, 1, 1},
     {1, 1, 1, 0.8f},
     {1, 1, 1, 0.3f},
     {1, 1, 1, 0.1f},
     {1, 1, 1, 0},
     {1, 1, 1, 0},
     {1, 1, 1, 0.3f},
     {1, 1, 1, 0.6f}},
};

using Parser = bool (*)(SceneScan& scan, SkySettings& settings, std::size_t field);

bool ParseFloatField(SceneScan& scan, SkySettings& settings, std::size_t field);
bool ParseKeyColour(SceneScan& scan, SkySettings& settings, std::size_t table);

// The result is a valid index into the eight-entry arrays whatever the file says: 3 stays 3, while
// 9 and -1 both become 7.
std::size_t KeyPoint(std::int64_t value) {
    // A key point above 7 (or one that wrapped as unsigned) is taken as 7.
    return value < 0 || value > 7 ? 7 : static_cast<std::size_t>(value);
}

// Out-of-range numbers are pulled to the nearest limit, not refused: 500 gives 180, and 0 or -5
// gives 1. Clamping is done in 64 bits before the cast, so a negative number cannot wrap into a
// huge unsigned one.
bool ParseResolution(SceneScan& scan, SkySettings& settings, std::size_t) {
    std::int64_t value = 0;
    if (!scan.Integer(value, 10)) {
        return false;
    }
    // 0 gave no rows (an endless loop) and above 180 no vertices: keep it drawable.
    settings.sphereResolution =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, kSkyMinResolution, kSkyMaxResolution));
    return true;
}

// Unlike the resolution, a negative number is refused and the old value stays; a large one is
// capped, so 120 becomes 89.
bool ParseHorizon(SceneScan& scan, SkySettings& settings, std::size_t) {
    std::int64_t value = 0;
    if (!scan.Integer(value, 10) || value < 0 || value > UINT32_MAX) {
        return false;
    }
    // The band's half height is an elevation: more than 89 degrees leaves no sky colour.
    settings.horizonExtents = static_cast<std::int32_t>(std::min<std::int64_t>(value, 89));
    return true;
}

// Expects a key point, a comma and a density. "2, 0.004" sets entry 2 to 0.004; the entry is
// written only after both numbers have been read.
bool ParseKeyFog(SceneScan& scan, SkySettings& settings, std::size_t) {
    std::int64_t point = 0;
    float value = 0.0f;
    if (!scan.Integer(point, 10) || !scan.Literal(',') || !scan.Float(value)) {
        return false;
    }
    settings.fogDensities[KeyPoint(point)] = value;
    return true;
}

// Needs the key point and all four channels, each after a comma. They are gathered in a local
// array first, so a line that breaks off after two channels changes nothing. Channel values are
// not limited here; 4.0 is stored as it is.
bool ParseKeyColour(SceneScan& scan, SkySettings& settings, std::size_t table) {
    std::int64_t point = 0;
    float c[4] = {};
    if (!scan.Integer(point, 10)) {
        return false;
    }
    for (float& channel : c) {
        if (!scan.Literal(',') || !scan.Float(channel)) {
            return false;
        }
    }
    settings.tables[table][KeyPoint(point)] = D3DXVECTOR4(c[0], c[1], c[2], c[3]);
    return true;
}

// The field number comes from the third column of kSkyKeys, and any number above 1 lands on the
// bottom cap. A new file key therefore needs its own case here as well as a table row.
std::string* FileField(SkySettings& settings, std::size_t field) {
    switch (field) {
        case 0:
            return &settings.sunTexture;
        case 1:
            return &settings.topCapTexture;
        default:
            return &settings.bottomCapTexture;
    }
}

// Takes only the first blank-delimited word, so a file name cannot contain blanks. The text has
// already been put in lower case by CleanLine, and so is the stored name.
bool ParseFile(SceneScan& scan, SkySettings& settings, std::size_t field) {
    std::string word;
    if (!scan.Word(word)) {
        return false;
    }
    *FileField(settings, field) = word;
    return true;
}

std::int32_t* MeshField(SkySettings& settings, std::size_t field) {
    switch (field) {
        case 0:
            return &settings.planetMeshId;
        case 1:
            return &settings.planetAtmosphereMeshId;
        case 2:
            return &settings.moonMeshId;
        default:
            return &settings.moonAtmosphereMeshId;
    }
}

// Any number that fits 32 bits is accepted, including -1, which is also the default.
bool ParseMeshId(SceneScan& scan, SkySettings& settings, std::size_t field) {
    std::int32_t value = 0;
    if (!scan.Int32(value, 10)) {
        return false;
    }
    *MeshField(settings, field) = value;
    return true;
}

// The case numbers must agree with the ParseFloatField rows of kSkyKeys; an unlisted number falls
// through to the moon's orbit radius.
float* FloatField(SkySettings& settings, std::size_t field) {
    switch (field) {
        case 0:
            return &settings.sphereRadius;
        case 1:
            return &settings.planetScale;
        case 2:
            return &settings.planetAtmosphereScale;
        case 3:
            return &settings.moonScale;
        case 4:
            return &settings.moonAtmosphereScale;
        case 5:
            return &settings.planetRotationCoefficient;
        case 6:
            return &settings.moonOrbitCoefficient;
        default:
            return &settings.moonOrbitRadius;
    }
}

// The scan refuses infinities and NaN, but there is no range check: zero and negative sizes are
// stored as given.
bool ParseFloatField(SceneScan& scan, SkySettings& settings, std::size_t field) {
    float value = 0.0f;
    if (!scan.Float(value)) {
        return false;
    }
    *FloatField(settings, field) = value;
    return true;
}

// What `field` means depends on the parser: a SkyTable index for colours, a case number for files,
// meshes and floats, and nothing for resolution, horizon and fog, which ignore it.
struct SkyKey {
    const char* name;
    Parser parser;
    std::size_t field;
};

// The keys in table order (compared in lower case).
constexpr SkyKey kSkyKeys[] = {
    {"$sphereradius", ParseFloatField, 0},
    {"$sphereresolution", ParseResolution, 0},
    {"$horizonextents", ParseHorizon, 0},
    {"$skyabove", ParseKeyColour, kSkyAbove},
    {"$skybelow", ParseKeyColour, kSkyBelow},
    {"$horizonam", ParseKeyColour, kSkyHorizon},
    {"$horizonpm", ParseKeyColour, kSkyHorizonPM},
    {"$ambientlight", ParseKeyColour, kSkyAmbientLight},
    {"$sundirect", ParseKeyColour, kSkySunDirect},
    {"$sundiffuse", ParseKeyColour, kSkySunDiffuse},
    {"$suncolor", ParseKeyColour, kSkySunColour},
    {"$starcolour", ParseKeyColour, kSkyStarColour},
    {"$fogdensity", ParseKeyFog, 0},
    {"$suntexture", ParseFile, 0},
    {"$planetmeshid", ParseMeshId, 0},
    {"$planetatmospheremeshid", ParseMeshId, 1},
    {"$moonmeshid", ParseMeshId, 2},
    {"$moonatmospheremeshid", ParseMeshId, 3},
    {"$planetscalefactor", ParseFloatField, 1},
    {"$planetatmospherescalefactor", ParseFloatField, 2},
    {"$moonscalefactor", ParseFloatField, 3},
    {"$moonatmospherescalefactor", ParseFloatField, 4},
    {"$planetrotationcoefficient", ParseFloatField, 5},
    {"$moonorbitcoefficient", ParseFloatField, 6},
    {"$moonorbitradius", ParseFloatField, 7},
    {"$topcaptexturefilename", ParseFile, 1},
    {"$bottomcaptexturefilename", ParseFile, 2},
};
// Stops the build when a row is added or dropped without this count being changed too.
static_assert(std::size(kSkyKeys) == 27);

// Tabs and line ends become blanks, letters lower case; "//" ends the line.
std::string CleanLine(const std::string& piece) {
    std::string line;
    line.reserve(piece.size());
    for (std::size_t i = 0; i < piece.size(); ++i) {
        char c = piece[i];
        // Only a double slash starts a comment; a single one stays, so paths with forward slashes
        // survive.
        if (c == '/' && i + 1 < piece.size() && piece[i + 1] == '/') {
            break;
        }
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        } else if (c >= 'A' && c <= 'Z') {
            // Needed because the names in kSkyKeys are in lower case and are compared exactly.
            // Only ASCII letters change; other bytes pass through.
            c = static_cast<char>(c - 'A' + 'a');
        }
        line.push_back(c);
    }
    return line;
}

}  // namespace

// Fills the two array members, which have no initialisers in the class; the other members take
// theirs from their declarations.
SkySettings::SkySettings() {
    for (std::size_t t = 0; t < kSkyTableCount; ++t) {
        for (std::size_t k = 0; k < kSkyKeyPoints; ++k) {
            const float* c = kDefaultColours[t][k];
            tables[t][k] = D3DXVECTOR4(c[0], c[1], c[2], c[3]);
        }
    }
    fogDensities.fill(0.001f);
}

// Works on `settings` in place, line by line, so when a key appears twice the last value that
// parses wins. No line stops the reading; each problem is logged or counted and the loop goes on.
SkyReadResult ReadSkyDefinition(std::string_view text, std::string_view fileName, SkySettings& settings) {
    SkyReadResult result;
    // A line longer than 254 characters comes out as several pieces, and each is counted and read
    // as a line of its own. Carriage returns are kept here and turned into blanks by CleanLine.
    SceneTextLines lines(text, kLinePieceChars, false);
    std::string piece;
    const std::string file(fileName);
    while (lines.Next(piece)) {
        // Counted before any skipping, so blank and comment lines keep the logged line number in
        // step with the file.
        ++result.lines;
        const std::string line = CleanLine(piece);
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) {
            continue;
        }
        const std::size_t equals = line.find('=', start);
        // Text without an equals sign is passed over silently and is not an error.
        if (equals == std::string::npos) {
            continue;
        }
        // The key ends at the first blank, not at the equals sign, so the format needs a blank
        // between them: "$moonmeshid = 12" gives the key "$moonmeshid".
        const std::size_t blank = line.find(' ', start);
        const std::string key =
            line.substr(start, (blank == std::string::npos ? line.size() : blank) - start);
        const std::size_t valueStart = line.find_first_not_of(' ', equals + 1);
        if (valueStart == std::string::npos) {
            ++result.errors;
            continue;
        }
        const std::string value = line.substr(valueStart);
        const SkyKey* found = nullptr;
        for (const SkyKey& entry : kSkyKeys) {
            if (key == entry.name) {
                found = &entry;
                break;
            }
        }
        if (found == nullptr) {
            ++result.errors;
            core::ClientMessageLog::Log(core::TheLog(), kLogSkyFile, 0,
                                        "[%s] line %-ld: unprocessed command '%s'", file.c_str(),
                                        static_cast<long>(result.lines), key.c_str());
            continue;
        }
        // Comparing the parser pointer picks out the file-name keys, whose value is capped at 259
        // characters. The scanner copies the text into its own string, so the temporary made here
        // may die at the end of the statement.
        SceneScan scan(found->parser == ParseFile ? value.substr(0, kSkyFileNameChars) : value);
        if (!found->parser(scan, settings, found->field)) {
            core::ClientMessageLog::Log(core::TheLog(), kLogSkyValue, kLogSkyFailContext,
                                        "[%s] line %-ld: '%s'", file.c_str(), static_cast<long>(result.lines),
                                        value.c_str());
        }
    }
    core::ClientMessageLog::Log(core::TheLog(), 0, 0, "DSCreate: %-ld line(s), %-ld error(s) %s",
                                static_cast<long>(result.lines), static_cast<long>(result.errors),
                                result.errors != 0 ? "FAIL" : "OK");
    return result;
}

// Alpha comes from w and goes to the top byte, followed by x, y and z as red, green and blue. The
// colour (1, 0.5, 0, 1) packs to 0xffff8000.
std::uint32_t PackClampedColour(const D3DXVECTOR4& colour) {
    auto byte = [](float channel) -> std::uint32_t {
        // Written as a negated test so that NaN also gives 0; a plain "<= 0" would let it through
        // to the integer conversion, which is undefined for NaN.
        if (!(channel > 0.0f)) {
            return 0;
        }
        if (channel >= 1.0f) {
            return 255;
        }
        // Adding 0.5 makes the cut-off round to nearest: 0.5 becomes 127.5, then 128. The channel
        // is below 1 here, so the result fits one byte.
        return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
    };
    return byte(colour.w) << 24 | byte(colour.x) << 16 | byte(colour.y) << 8 | byte(colour.z);
}

}  // namespace client
