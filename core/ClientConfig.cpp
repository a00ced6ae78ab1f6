/*
 * Turns a text file of "$Keyword = value" lines into a table of typed items and serves them by id.
 * Data flows one way: ConfigLoad cuts the file into lines, CleanLine normalises each, kKeywords
 * maps the keyword to an item id, and ParseValue stores the value by the kind of that item.
 * Defaults are set before the file is read, so an item the file does not name keeps its default.
 * Bad lines are logged and counted while reading goes on, and one error makes the whole load fail.
 * CreateClientConfig installs the object in theConfig only after a clean load, so TheClientConfig
 * is null until one has succeeded.
 */
#include "core/ClientConfig.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>

#include "core/ClientMessageLog.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace core {
namespace {

// Codes handed to ClientMessageLog::Log. kRangeCorrected also marks vector parts replaced by 0,
// and kUnprocessed covers both overlong lines and commands that failed. The closing summary of
// ConfigLoad uses code 0 instead.
constexpr std::uint32_t kRangeCorrected = 0x1C00;
constexpr std::uint32_t kFileMissing = 0x1C01;
constexpr std::uint32_t kUnprocessed = 0x1C02;
constexpr std::uint32_t kNotLoaded = 0x1C03;
constexpr std::uint32_t kDuplicated = 0x1C04;
constexpr std::uint32_t kRequiredMissing = 0x1C05;
constexpr std::uint32_t kWrongItem = 0x1C06;
constexpr std::uint32_t kIndexOutOfRange = 0x1C07;

// A configuration file is a few dozen lines; anything this large is not one.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;
// Limits how much of each line ReadProductNameFromConfig searches. A longer line is cut there,
// whereas ConfigLoad counts a line over kMaxLine as an error.
constexpr std::size_t kMaxProductLine = 258;

using Kind = ClientConfig::Kind;

// Describes how one item is found and parsed. An item with a null keyword can't be set by a line
// of its own.
struct KeywordRow {
    const char* keyword;  // null: the item has no keyword
    Kind kind;
    // Feeds only the count of missing items. A required item that is absent is logged and keeps
    // its default, and the load can still succeed.
    bool required;
};

// The row index is the ItemId, so the rows must stay in the order of that enum, and a new item
// needs a row and an enumerator at the same position. Row 4 has no keyword: ParseValue fills
// kRegistryProductName when it reads $ProductName.
constexpr std::array<KeywordRow, ClientConfig::kItemCount> kKeywords = {{
    {"$PrimaryDMLoaderFile", Kind::File, true},
    {"$SecondaryDMLoaderFile", Kind::File, false},
    {"$ZiredSphereConfigFile", Kind::File, false},
    {"$ProductName", Kind::Text, true},
    {nullptr, Kind::Text, false},
    {"$InhibitPublisherLogo", Kind::Bool, false},
    {"$SecondaryAudioLoader", Kind::File, false},
    {"$InhibitTipOfTheDay", Kind::Bool, false},
    {"$ARConfigFile", Kind::File, false},
    {"$LoadingAssetsTextureFile", Kind::File, true},
    {"$ConnectDisconnectTextureFile", Kind::File, true},
    {"$FirstSessionWelcomeTextureFile", Kind::File, false},
    {"$LoginBanner0TextureFile", Kind::File, true},
    {"$LoginBanner1TextureFile", Kind::File, true},
    {"$LoginBanner2TextureFile", Kind::File, true},
    {"$ShowAgentClassSequence", Kind::Bool, false},
    {"$RotateSceneCamera", Kind::Bool, false},
    {"$RotateAgent", Kind::Bool, false},
    {"$AgentClassSequence", Kind::LongArray, false},
    {"$ClassSequenceSeparationTime", Kind::Float, false},
    {"$LoginBoxHorizAlign", Kind::HorizAlign, false},
    {"$LoginBoxVertAlign", Kind::VertAlign, false},
    {"$LoginBoxHorizOffset", Kind::Long, false},
    {"$LoginBoxVertOffset", Kind::Long, false},
    {"$AttractLengthOfDay", Kind::Float, false},
    {"$AttractTimeOfDayStart", Kind::Float, false},
    {"$AttractRunDayNight", Kind::Bool, false},
    {"$AttractSceneCompassHeading", Kind::Float, false},
    {"$TimeForOneSceneRotation", Kind::Float, false},
    {"$AttractModeMesh", Kind::Long, false},
    {"$AttractMeshPosition", Kind::Vector, false},
    {"$AttractMeshOrientationAxis", Kind::Vector, false},
    {"$AttractMeshOrientationAngle", Kind::Float, false},
}};

// Range rules of the float items: outside [low, high] the value becomes reset.
struct RangeRule {
    // Matched against the id being parsed; a float item without a rule is stored as read.
    std::int32_t id;
    // Both limits are inclusive: a value equal to low or high is kept.
    float low;
    float high;
    float reset;
    // Used as a format string with a long and then a double, so it must hold exactly one %ld and
    // one %f conversion, in that order.
    const char* message;
};

// kAttractMeshOrientationAngle is the one float item with no row here, so its value is not
// limited. Example: a separation time of 25 is above 20 and becomes 1, while 20 itself stays.
constexpr std::array<RangeRule, 5> kRangeRules = {{
    {ClientConfig::kClassSequenceSeparationTime, 0.0f, 20.0f, 1.0f,
     "line %-ld; class sep time %.2f is rediculous. Setting to 1."},
    {ClientConfig::kAttractLengthOfDay, 0.5f, 10000.0f, 2.0f,
     "line %-ld; attract time of day length %.2fsecs is rediculous. Setting to 2."},
    {ClientConfig::kAttractTimeOfDayStart, 0.0f, 1.0f, 0.0f,
     "line %-ld; time of day %.2f not in 0-1.0 range"},
    {ClientConfig::kAttractSceneCompassHeading, 0.0f, 6.2831855f, 0.0f,
     "line %-ld; heading %.2f out of 0->2PI range, setting to 0"},
    {ClientConfig::kTimeForOneSceneRotation, 4.0f, 500.0f, 60.0f,
     "line %-ld; scene rot time %.2f is rediculous. Setting to 60."},
}};

// Owns the current configuration. Pointers from TheClientConfig and references from GetString end
// when it is reset or replaced.
std::unique_ptr<ClientConfig> theConfig;

// GetString returns a reference, so its fall-back needs an object that outlives the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return platform::PathResolver::EqualsIgnoreCase(a, b);
}

// Tabs, CR and LF become blanks; a double quote toggles the quoted state;
// outside quotes 'A'-'Z' are lowered and "//" ends the line at the first '/'.
std::string CleanLine(std::string_view raw) {
    std::string line;
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char ch = raw[i];
        // Applies inside quotes as well, so the code after this needs to know only ' ' as a blank.
        if (ch == '\t' || ch == '\r' || ch == '\n') {
            ch = ' ';
        } else if (ch == '"') {
            // The quote itself stays in the line, because QuotedText looks for it later. After an
            // unclosed quote the rest of the line counts as quoted: it keeps its case and "//"
            // does not end it.
            quoted = !quoted;
        } else if (!quoted) {
            // Lowering lets ParseValue search for plain "true" or "left", while quoted product and
            // file names keep their case. Example: "$RotateAgent = TRUE // on" becomes
            // "$rotateagent = true ".
            if (ch >= 'A' && ch <= 'Z') {
                ch = static_cast<char>(ch - 'A' + 'a');
            } else if (ch == '/' && i > 0 && raw[i - 1] == '/') {
                // The first slash was already copied in the previous round. It must have been
                // unquoted too, since no quote lies between the two, so the last character of line
                // is that slash.
                line.pop_back();
                break;
            }
        }
        line.push_back(ch);
    }
    return line;
}

// The result points into the caller's text, which must outlive it.
std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

// The text between the first two double quotes.
std::optional<std::string> QuotedText(std::string_view value) {
    // Text after the second quote is ignored. An empty pair of quotes gives an empty string, which
    // is different from no result.
    std::size_t open = value.find('"');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t close = value.find('"', open + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(value.substr(open + 1, close - open - 1));
}

// The integer at the start, as strtol would read it, clamped to 32 bits;
// `used` tells how many characters it took (0: no number).
std::int32_t LeadingLong(std::string_view text, std::size_t& used) {
    std::size_t start = !text.empty() && text.front() == '+' ? 1 : 0;
    // std::from_chars takes no leading '+', so it is stepped over above. Without this test "+-5"
    // would then be read as -5.
    if (start == 1 && text.size() > 1 && text[1] == '-') {
        used = 0;
        return 0;
    }
    std::int64_t value = 0;
    auto [next, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // std::from_chars does not skip leading blanks either, so callers strip them first.
    if (error == std::errc::invalid_argument) {
        used = 0;
        return 0;
    }
    if (error == std::errc::result_out_of_range) {
        // Too many digits: skip them all and take the limit of the sign.
        const char* end = text.data() + start + (text.size() > start && text[start] == '-' ? 1 : 0);
        while (end < text.data() + text.size() && *end >= '0' && *end <= '9') {
            ++end;
        }
        used = static_cast<std::size_t>(end - text.data());
        return text.size() > start && text[start] == '-' ? INT32_MIN : INT32_MAX;
    }
    used = static_cast<std::size_t>(next - text.data());
    // Fits 64 bits but not 32. Example: 3000000000 gives 2147483647 with used = 10, so the whole
    // number still counts as read.
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

// The number at the start, as atof would read it in the C locale, whatever
// the process locale. Nothing for infinities, NaN or values beyond float.
std::optional<float> LeadingFloat(std::string_view text, std::size_t& used) {
    std::size_t start = !text.empty() && text.front() == '+' ? 1 : 0;
    if (start == 1 && text.size() > 1 && text[1] == '-') {
        used = 0;
        return 0.0f;
    }
    double value = 0.0;
    auto [next, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // No number at all gives 0 with used = 0, which callers can tell from an unusable number,
    // where the result is empty.
    if (error == std::errc::invalid_argument) {
        used = 0;
        return 0.0f;
    }
    used = static_cast<std::size_t>(next - text.data());
    auto single = static_cast<float>(value);
    // The float is tested as well as the double: 1e39 is finite as a double but not as a float.
    // NaN has to stop here because it would pass both comparisons of a range rule.
    if (error != std::errc{} || !std::isfinite(value) || !std::isfinite(single)) {
        return std::nullopt;
    }
    return single;
}

// Tests a file by opening it for reading, so one that exists but can't be opened counts as
// missing. The stream closes on return.
bool FileOpens(const std::string& windowsPath) {
    std::string path = platform::PathResolver::Resolve(windowsPath);
    if (path.empty()) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// The log formats use %-ld, which expects a long; on platforms where long is 64 bits a bare
// std::int32_t would not match it.
long AsLong(std::int32_t value) {
    return value;
}

}  // namespace

// Defaults must come first, since ParseValue relies on the kinds that SetDefaults puts into the
// items. After a failed load the object still exists, holding defaults mixed with the values read
// so far, and loaded() tells the two outcomes apart.
ClientConfig::ClientConfig(const std::string& fileName) {
    SetDefaults();
    if (ConfigLoad(fileName)) {
        loaded_ = true;
    } else {
        ClientMessageLog::Log(TheLog(), kNotLoaded, 0, "file [%s] was not loaded due to error(s)",
                              fileName.c_str());
    }
}

void ClientConfig::SetDefaults() {
    for (std::size_t id = 0; id < items_.size(); ++id) {
        items_[id] = Item{};
        // ParseValue and the getters go by this copy of the kind, not by the table.
        items_[id].kind = kKeywords[id].kind;
        // Filler only: count is 0, and GetLongArrayItem refuses an index at or beyond count.
        items_[id].array.fill(-1);
    }
    items_[kPrimaryDMLoaderFile].text = "Assets\\client_dm.mlf";
    items_[kZiredSphereConfigFile].text = "Assets\\zired_config.ru4";
    items_[kProductName].text = "Un-named product";
    items_[kLoadingAssetsTextureFile].text = "assets\\textures\\logos\\loading.png";
    items_[kConnectDisconnectTextureFile].text = "Assets\\Textures\\Logos\\water_mark.png";
    items_[kFirstSessionWelcomeTextureFile].text = "Assets\\Textures\\Logos\\FirstSessionWelcome.png";
    items_[kLoginBanner0TextureFile].text = "assets\\textures\\banner0.png";
    items_[kLoginBanner1TextureFile].text = "assets\\textures\\banner1.png";
    items_[kLoginBanner2TextureFile].text = "assets\\textures\\banner2.png";
    items_[kClassSequenceSeparationTime].value = 1.0f;
    items_[kLoginBoxHorizAlign].number = kAlignCentre;
    items_[kLoginBoxVertAlign].number = kAlignCentre;
    items_[kAttractLengthOfDay].value = 2.0f;
    items_[kAttractTimeOfDayStart].value = 0.3f;
    items_[kAttractRunDayNight].flag = true;
    items_[kTimeForOneSceneRotation].value = 60.0f;
    items_[kAttractModeMesh].number = -1;
}

// Returns true only when the file was read and no line failed. It does not stop at the first bad
// line, so one run logs the problems of the whole file.
bool ClientConfig::ConfigLoad(const std::string& fileName) {
    std::string content;
    if (!platform::ReadWholeFile(platform::PathResolver::Resolve(fileName), kMaxFileBytes, content).ok()) {
        return false;
    }
    std::int32_t requiredTotal = 0;
    for (const auto& row : kKeywords) {
        requiredTotal += row.required ? 1 : 0;
    }
    // Marks items already set, which makes the first good line for a keyword win.
    std::array<bool, kItemCount> seen{};
    std::int32_t lines = 0;
    std::int32_t commands = 0;
    std::int32_t errors = 0;
    std::int32_t required = 0;

    std::string_view rest = content;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view raw = rest.substr(0, end);
        // Drops the line with its newline, so a newline at the very end adds no extra line:
        // "a\nb\n" counts as 2. Blank lines are counted too, which keeps the logged numbers in
        // step with the file.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++lines;
        // Text after a NUL is ignored. The CR of a CRLF ending goes before the length test, so it
        // does not count towards the 254 characters.
        raw = raw.substr(0, raw.find('\0'));
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        if (raw.size() > kMaxLine) {
            ++errors;
            ClientMessageLog::Log(TheLog(), kUnprocessed, static_cast<std::uint32_t>(lines),
                                  "[%s] line %-ld: line longer than 254 characters", fileName.c_str(),
                                  AsLong(lines));
            continue;
        }
        // Must stay a named string, because line below is a view into it.
        std::string cleaned = CleanLine(raw);
        std::string_view line = SkipBlanks(cleaned);
        std::size_t equals = line.find('=');
        // Blank lines, pure comments and lines without '=' are skipped and are not errors.
        if (line.empty() || equals == std::string_view::npos) {
            continue;
        }
        std::string value(SkipBlanks(line.substr(equals + 1)));
        // The keyword ends at the first blank, so one is needed before '='. "$RotateAgent=true"
        // yields the keyword "$rotateagent=true", which matches no row.
        std::string keyword(line.substr(0, line.find(' ')));
        // Counted as an error without a log entry of its own; it shows only in the summary.
        if (value.empty()) {
            ++errors;
            continue;
        }
        std::int32_t id = -1;
        for (std::size_t row = 0; row < kKeywords.size(); ++row) {
            // The keyword has been lowered but the table is in mixed case, so the comparison has
            // to ignore case.
            if (kKeywords[row].keyword != nullptr && EqualsIgnoreCase(keyword, kKeywords[row].keyword)) {
                id = static_cast<std::int32_t>(row);
                break;
            }
        }
        if (id >= 0 && seen[static_cast<std::size_t>(id)]) {
            ClientMessageLog::Log(TheLog(), kDuplicated, static_cast<std::uint32_t>(lines),
                                  "line %-ld; command %s duplicated", AsLong(lines), keyword.c_str());
            // Sends the duplicate through the error branch below, so it gets a second log entry,
            // fails the load and leaves the first value in place.
            id = -1;
        }
        if (id < 0 || !ParseValue(id, value, lines)) {
            ++errors;
            ClientMessageLog::Log(TheLog(), kUnprocessed, static_cast<std::uint32_t>(lines),
                                  "[%s] line %-ld: unprocessed command '%s'", fileName.c_str(), AsLong(lines),
                                  keyword.c_str());
            continue;
        }
        // Set only after a successful parse, so a later good line can still fill an item whose
        // first line failed. The load fails all the same, because errors is already above 0.
        seen[static_cast<std::size_t>(id)] = true;
        ++commands;
        // Counts an item at most once, thanks to seen, so requiredTotal - required is the exact
        // number missing.
        required += kKeywords[static_cast<std::size_t>(id)].required ? 1 : 0;
    }

    // Reports only; errors is left alone, so missing items do not fail the load.
    if (required < requiredTotal) {
        ClientMessageLog::Log(TheLog(), kRequiredMissing,
                              static_cast<std::uint32_t>(requiredTotal - required),
                              "Config file %s missing %-ld required items; some are defaulted",
                              fileName.c_str(), AsLong(requiredTotal - required));
    }
    ClientMessageLog::Log(TheLog(), 0, 0, "ConfigLoad [%s]: %-ld line(s), %-ld cmd(s), %-ld error(s) %s",
                          fileName.c_str(), AsLong(lines), AsLong(commands), AsLong(errors),
                          errors == 0 ? "OK" : "FAIL");
    return errors == 0;
}

// Expects a value that has been through CleanLine, with its leading blanks removed, and an id
// inside the table. After a false result a list item may hold the entries read so far;
// CreateClientConfig then drops the whole object.
bool ClientConfig::ParseValue(std::int32_t id, const std::string& value, std::int32_t line) {
    Item& item = items_[static_cast<std::size_t>(id)];
    switch (item.kind) {
        case Kind::Text:
        case Kind::File: {
            std::optional<std::string> text = QuotedText(value);
            if (!text) {
                return false;
            }
            // Only the secondary loader may be given as "", and it then skips the open test.
            bool emptyAllowed = id == kSecondaryDMLoaderFile && text->empty();
            if (item.kind == Kind::File && !emptyAllowed && !FileOpens(*text)) {
                ClientMessageLog::Log(TheLog(), kFileMissing, static_cast<std::uint32_t>(line),
                                      "line %-ld; specified file [%s] does not exist", AsLong(line),
                                      text->c_str());
                return false;
            }
            // Keeps the name as written in the file, not the resolved path, so whoever opens it
            // must resolve it again.
            item.text = *text;
            if (id == kProductName) {
                // Derived here so that both names change together: "Foo" gives "Foo (CLIENT)".
                items_[kRegistryProductName].text = *text + " (CLIENT)";
            }
            return true;
        }
        case Kind::Bool:
            // A substring search, so quotes or extra words around the word do no harm, and "true"
            // wins if both appear. Capitals inside quotes were not lowered and do not match.
            if (value.find("true") != std::string::npos) {
                item.flag = true;
            } else if (value.find("false") != std::string::npos) {
                item.flag = false;
            } else {
                return false;
            }
            return true;
        case Kind::Long: {
            std::size_t used = 0;
            // A value with no number is stored as 0 and accepted, and one beyond 32 bits is
            // clamped.
            item.number = LeadingLong(value, used);
            return true;
        }
        case Kind::Float: {
            std::size_t used = 0;
            std::optional<float> number = LeadingFloat(value, used);
            if (!number) {
                return false;
            }
            item.value = *number;
            for (const auto& rule : kRangeRules) {
                // A correction is not an error. Example: "abc" for $TimeForOneSceneRotation reads
                // as 0, which is below 4, so 60 is stored and the line counts as a good command.
                if (rule.id == id && (item.value < rule.low || item.value > rule.high)) {
                    // Logged before the reset so that the message shows the rejected value.
                    ClientMessageLog::Log(TheLog(), kRangeCorrected, static_cast<std::uint32_t>(line),
                                          rule.message, AsLong(line), static_cast<double>(item.value));
                    item.value = rule.reset;
                }
            }
            return true;
        }
        case Kind::HorizAlign:
        case Kind::VertAlign: {
            struct Word {
                const char* text;
                std::int32_t number;
            };
            // The two directions need separate tables because their numbers overlap: left and
            // bottom are both 1, right and top both 0. The first word in table order found
            // anywhere in the value decides.
            const std::array<Word, 3> words =
                item.kind == Kind::HorizAlign
                    ? std::array<Word, 3>{{{"left", kAlignLeft},
                                           {"centre", kAlignCentre},
                                           {"right", kAlignRight}}}
                    : std::array<Word, 3>{
                          {{"top", kAlignTop}, {"centre", kAlignCentre}, {"bottom", kAlignBottom}}};
            for (const auto& word : words) {
                if (value.find(word.text) != std::string::npos) {
                    item.number = word.number;
                    return true;
                }
            }
            return false;
        }
        case Kind::LongArray: {
            std::string_view rest = value;
            // Reads "3, 1,2" as three entries. The list ends at the first number not followed by a
            // comma, and text after that is ignored; a comma with nothing behind it fails the
            // item.
            item.count = 0;
            while (true) {
                rest = SkipBlanks(rest);
                // Demanding a digit refuses signs, so entries can't be negative, and it ensures
                // that LeadingLong takes at least one character in each round.
                if (rest.empty() || rest.front() < '0' || rest.front() > '9') {
                    return false;
                }
                if (item.count == kMaxArray) {
                    return false;  // the list must end within 16 entries
                }
                std::size_t used = 0;
                item.array[static_cast<std::size_t>(item.count++)] = LeadingLong(rest, used);
                rest = SkipBlanks(rest.substr(used));
                if (rest.empty() || rest.front() != ',') {
                    return true;
                }
                rest.remove_prefix(1);
            }
        }
        case Kind::Vector: {
            // Each component is the number at the start of its comma-separated
            // part, as atof reads it: a blank part reads as 0, and so does one
            // that holds no number, with a note of the line. Only a missing
            // comma fails the item.
            std::string_view rest = value;
            std::array<float, 3> parts{};
            for (std::size_t i = 0; i < parts.size(); ++i) {
                std::size_t comma = rest.find(',');
                // The third part needs no comma after it. If there is one, the text behind it is
                // ignored: "1,2,3,4" gives (1,2,3).
                if (i + 1 < parts.size() && comma == std::string_view::npos) {
                    return false;
                }
                std::string_view part = SkipBlanks(rest.substr(0, comma));
                std::size_t used = 0;
                std::optional<float> number = LeadingFloat(part, used);
                // Requiring used > 0 separates a real 0 from a part with no number. "1,,3" gives
                // (1,0,3) silently, while "1,x,3" gives the same vector and a log entry.
                if (number && used > 0) {
                    parts[i] = *number;
                } else if (!part.empty()) {
                    ClientMessageLog::Log(TheLog(), kRangeCorrected, static_cast<std::uint32_t>(line),
                                          "line %-ld; vector part '%s' is not a number; 0 used", AsLong(line),
                                          std::string(part).c_str());
                }
                rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            }
            // Stored only once the commas have been checked, so a failed line leaves the previous
            // vector.
            item.vector = MVector{parts[0], parts[1], parts[2]};
            return true;
        }
    }
    return false;
}

// The common check behind the getters: null for an id outside the table or an item of another
// kind. A File item also answers a request for Text, which lets GetString serve both, but a Text
// item does not answer for File.
const ClientConfig::Item* ClientConfig::ItemOfKind(std::int32_t id, Kind kind) const {
    if (id < 0 || id >= kItemCount) {
        return nullptr;
    }
    const Item& item = items_[static_cast<std::size_t>(id)];
    bool matches = item.kind == kind || (kind == Kind::Text && item.kind == Kind::File);
    return matches ? &item : nullptr;
}

// A returned false may be the stored value or the fall-back; only the log entry tells them apart.
// The other getters that return a plain value work the same way.
bool ClientConfig::GetBool(std::int32_t id) const {
    const Item* item = ItemOfKind(id, Kind::Bool);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not a BOOL; false returned", AsLong(id));
        return false;
    }
    return item->flag;
}

float ClientConfig::GetFloat(std::int32_t id) const {
    const Item* item = ItemOfKind(id, Kind::Float);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not a FLOAT; 0.0f returned", AsLong(id));
        return 0.0f;
    }
    return item->value;
}

// The reference points into this object, so copy the text if it must outlive the configuration.
const std::string& ClientConfig::GetString(std::int32_t id) const {
    const Item* item = ItemOfKind(id, Kind::Text);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not a STRING; \"\" returned", AsLong(id));
        return EmptyText();
    }
    return item->text;
}

// Alignment items also keep their value in number, but their kind differs, so asking for one here
// logs and returns 0.
std::int32_t ClientConfig::GetLong(std::int32_t id) const {
    const Item* item = ItemOfKind(id, Kind::Long);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not a LONG; 0 returned", AsLong(id));
        return 0;
    }
    return item->number;
}

MVector ClientConfig::GetVector(std::int32_t id) const {
    const Item* item = ItemOfKind(id, Kind::Vector);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not an MVECTOR; (0,0,0) returned", AsLong(id));
        return MVector{};
    }
    return item->vector;
}

std::int32_t ClientConfig::GetHorizAlign(std::int32_t id) const {
    const Item* item = ItemOfKind(id, Kind::HorizAlign);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not a HORIZ-ALIGN; CENTRE returned", AsLong(id));
        return kAlignCentre;
    }
    return item->number;
}

std::int32_t ClientConfig::GetVertAlign(std::int32_t id) const {
    const Item* item = ItemOfKind(id, Kind::VertAlign);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not a VERT-ALIGN; CENTRE returned", AsLong(id));
        return kAlignCentre;
    }
    return item->number;
}

// Between 0 and kMaxArray; valid indexes for GetLongArrayItem lie below it.
std::int32_t ClientConfig::GetLongArrayCount(std::int32_t id) const {
    const Item* item = ItemOfKind(id, Kind::LongArray);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not a LONG ARRAY; 0 returned", AsLong(id));
        return 0;
    }
    return item->count;
}

bool ClientConfig::GetLongArrayItem(std::int32_t id, std::int32_t index, std::int32_t& result) const {
    // Cleared first so that both failing paths leave 0 in the caller's variable.
    result = 0;
    const Item* item = ItemOfKind(id, Kind::LongArray);
    if (item == nullptr) {
        ClientMessageLog::Log(TheLog(), kWrongItem, static_cast<std::uint32_t>(id),
                              "item %-ld not a LONG ARRAY; 0 returned", AsLong(id));
        return false;
    }
    if (index < 0 || index >= item->count) {
        // With three entries, index 3 is reported as out of the 0-2 range.
        ClientMessageLog::Log(TheLog(), kIndexOutOfRange, static_cast<std::uint32_t>(index),
                              "item %-ld array index %-ld out of 0-%-ld range", AsLong(id), AsLong(index),
                              AsLong(item->count - 1));
        return false;
    }
    result = item->array[static_cast<std::size_t>(index)];
    return true;
}

// Loads into a separate object, so the current configuration stays in use until the new one has
// proved good. A successful call destroys the old object, and pointers taken from TheClientConfig
// earlier must be fetched again.
bool CreateClientConfig(const std::string& fileName) {
    auto config = std::make_unique<ClientConfig>(fileName);
    if (!config->loaded()) {
        return false;
    }
    theConfig = std::move(config);
    return true;
}

// Afterwards TheClientConfig returns null until the next successful create; with nothing held the
// call has no effect.
void DestroyClientConfig() {
    theConfig.reset();
}

ClientConfig* TheClientConfig() {
    return theConfig.get();
}

// Works on the raw text without CleanLine or theConfig, so case matters and a match behind "//"
// counts too. The first line with the keyword settles the result, even when its value is
// malformed.
std::string ReadProductNameFromConfig(const std::string& fileName) {
    const std::string unknown = "*Unknown Product*";
    std::string content;
    if (!platform::ReadWholeFile(platform::PathResolver::Resolve(fileName), kMaxFileBytes, content).ok()) {
        return unknown;
    }
    std::string_view rest = content;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        // npos is the largest size, so std::min also handles a last line without a newline. The
        // step below uses end rather than the cut length, so the tail of a long line is not
        // searched as a line of its own.
        std::string_view line = rest.substr(0, std::min(end, kMaxProductLine));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        line = line.substr(0, line.find('\0'));
        std::size_t at = line.find("$ProductName =");
        if (at == std::string_view::npos) {
            continue;
        }
        // 14 is the length of "$ProductName =". Only ' ' is skipped here, so a tab before the
        // quote gives the unknown name.
        std::string_view value = SkipBlanks(line.substr(at + 14));
        if (value.empty() || value.front() != '"') {
            return unknown;
        }
        std::size_t close = value.find('"', 1);
        if (close == std::string_view::npos) {
            return unknown;
        }
        // close counts from the opening quote at 0: for "Foo" in quotes it is 4, and the 3
        // characters from position 1 are taken.
        return std::string(value.substr(1, close - 1));
    }
    return unknown;
}

}  // namespace core
