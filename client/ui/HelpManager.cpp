/*
 * Loads a help index into a map from id to text and builds from it what the help screens show:
 * full help, short tips and picture paths. The constructor works out the index path and loads it;
 * Load reads the file whole and hands the bytes to LoadText, which sends each line through
 * ReadLine to AddEntry. The queries only read that map, and for class ids they add facts from a
 * class table. The table and the session values are borrowed pointers that may be null, so their
 * users have a fallback, and both must outlive their use here.
 */
#include "client/ui/HelpManager.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "client/ui/UiTexts.h"
#include "core/ClientMessageLog.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "core/StepRate.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::TheLog;

// Keys for the class table's properties. Int or Float in a name tells which getter takes the key,
// and DescribeItem pairs them that way.
constexpr std::int32_t kFloatArmour = 10;
constexpr std::int32_t kFloatManeuverability = 6;
constexpr std::int32_t kFloatSpeed = 5;
constexpr std::int32_t kIntFuelResource = 26;
constexpr std::int32_t kFloatFuelUse = 27;
constexpr std::int32_t kIntFootprint = 37;
constexpr std::int32_t kFloatMiningRate = 38;

// Cuts the result to 511 characters, as snprintf keeps the last byte for the terminator; a
// formatting error gives an empty string. The values go through C varargs, so a std::string must
// be passed as its c_str().
std::string Format(const char* format, auto... values) {
    char buffer[512];
    const int written = std::snprintf(buffer, sizeof buffer, format, values...);
    return written < 0 ? std::string() : std::string(buffer);
}

// Only ASCII a to z change; a name that begins with any other byte is left as it is.
void CapitaliseFirst(std::string& text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
}

// Shorter texts are left alone, since resize would pad them with zero bytes.
void CutTo(std::string& text, std::size_t limit) {
    if (text.size() > limit) {
        text.resize(limit);
    }
}

// A signed decimal after blanks, up to the first other character; 0 without digits.
std::int32_t ReadId(std::string_view text) {
    // ReadLine hands over only what stands before the bar: " -15" gives -15, "12x" gives 12, and
    // "abc" gives 0, which ReadLine then refuses.
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');  // at most six characters: no overflow
    }
    return negative ? -value : value;
}

// Takes any char, negative values included, which isspace would not accept without a cast.
bool IsTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string PieResourceName(std::int32_t index) {
    if (index < 0 || index > 5) {
        return "Bad resource";
    }
    return UiText(312 + index);
}

// A session may override this. Without a session DescribeItem calls PieResourceName itself, so
// both ways give the same names by default.
std::string HelpSessionValues::ResourceName(std::int32_t index) const {
    return PieResourceName(index);
}

std::string HelpIndexPath(std::int32_t language) {
    return Format("Assets\\Languages\\_ContextHelp_%03d.hindex", static_cast<int>(language));
}

// The class table is still null here, so class helps show their own text alone until SetClassTable
// is called. Load comes last because it needs the folder and the index path.
HelpManager::HelpManager(std::string folder, const HelpSessionValues* session)
    : session_(session),
      folder_(std::move(folder)),
      indexPath_(HelpIndexPath(UiLanguageSlot())),
      supportAddress_(kDefaultSupportAddress) {
    // The default address stays unless the settings exist, the read succeeds and the value is not
    // empty.
    if (const core::SettingsStore* settings = core::TheSettings()) {
        char buffer[core::SettingsStore::kReadStringSize] = {};
        if (settings->ReadString(core::setting::kSupportEmailAddress, buffer) && buffer[0] != '\0') {
            supportAddress_ = buffer;
        }
    }
    Load(indexPath_);
}

bool HelpManager::Load(const std::string& windowsPath) {
    // Clearing before the read means that a failed load leaves no texts of an earlier index
    // behind.
    Clear();
    std::string bytes;
    const platform::ReadFileResult read =
        platform::ReadWholeFile(platform::PathResolver::Resolve(windowsPath, folder_), kFileLimit, bytes);
    if (read.status == platform::ReadFileStatus::TooLarge) {
        return ClientMessageLog::Log(TheLog(), kLogHelpNoMemory, 0, "help index %s too large",
                                     windowsPath.c_str());
    }
    // A failed read returns without a log entry, so this test has to stand before the general one
    // below, which logs the index as missing.
    if (read.status == platform::ReadFileStatus::ReadFailed) {
        return false;
    }
    if (!read.ok()) {
        return ClientMessageLog::Log(TheLog(), kLogHelpIndexMissing, 0, "no help index %s",
                                     windowsPath.c_str());
    }
    return LoadText(bytes);
}

// A bad line is logged and counted but does not stop the load, so after a false result the good
// entries are still in the map.
bool HelpManager::LoadText(std::string_view bytes) {
    Clear();
    std::int32_t lines = 0;
    std::int32_t errors = 0;
    std::int32_t classHelps = 0;
    std::int32_t fixedHelps = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A line ends after its line feed; a longer one is read in pieces.
        std::size_t end = bytes.find('\n', at);
        // The line feed stays in the line and counts in ReadLine's length tests; the last line may
        // lack one.
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        // Each piece goes through ReadLine as a line of its own and raises the line count used in
        // the log.
        if (end - at > kLineLimit) {
            end = at + kLineLimit;
        }
        std::string line(bytes.substr(at, end - at));
        at = end;
        ++lines;
        // Text mode: a carriage return before the line feed is not part of the line.
        if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n') {
            line.erase(line.size() - 2, 1);
        }
        // Text after a zero byte is dropped; without one, find gives npos and substr keeps the
        // whole line.
        line = line.substr(0, line.find('\0'));
        if (!ReadLine(line, classHelps, fixedHelps)) {
            ClientMessageLog::Log(TheLog(), kLogHelpBadLine, 0, "bad help line %d", static_cast<int>(lines));
            ++errors;
        }
    }
    ClientMessageLog::Log(TheLog(), 0, 0, "help: %d class helps, %d fixed helps, %d lines, %d errors",
                          static_cast<int>(classHelps), static_cast<int>(fixedHelps), static_cast<int>(lines),
                          static_cast<int>(errors));
    return errors == 0;
}

bool HelpManager::ReadLine(std::string_view line, std::int32_t& classHelps, std::int32_t& fixedHelps) {
    if (line.size() < 6 || line.substr(0, 2) == "//") {
        return true;
    }
    const std::size_t bar = line.find('|');
    // The bar may be the seventh character at the latest, which leaves at most six for the id and
    // keeps the sum in ReadId within range.
    if (bar == std::string_view::npos || bar > 6) {
        return false;
    }
    const std::int32_t id = ReadId(line.substr(0, bar));
    const std::string_view text = line.substr(bar + 1);
    // The text still holds its line feed here: "7|abcd" with a line feed leaves five characters
    // and passes, "7|abc" leaves four and is an error. Id 0 is refused because GetHelpText takes
    // it as no item. AddEntry is tried last, so a line refused by the other tests stores nothing.
    if (id == 0 || text.size() < 5 || !AddEntry(id, text)) {
        return false;
    }
    ++(id > 0 ? classHelps : fixedHelps);
    return true;
}

std::string HelpManager::ConvertText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up are kept; as negative chars they would compare
        // below 0x20 and turn into blanks.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            // A backslash and the character after it leave one character together, so the second
            // one is skipped here. With nothing after it, the backslash alone becomes a blank.
            if (i + 1 < text.size()) {
                out.push_back(text[i + 1] == 'n' ? '\n' : ' ');
                ++i;
            } else {
                out.push_back(' ');
            }
        } else {
            out.push_back(c < 0x20 ? ' ' : static_cast<char>(c));
        }
    }
    return out;
}

// The first text of an id is kept; a later one is logged and not stored.
bool HelpManager::AddEntry(std::int32_t id, std::string_view text) {
    if (entries_.count(id) != 0) {
        return ClientMessageLog::Log(TheLog(), kLogHelpDuplicateId, 0, "help id %d twice",
                                     static_cast<int>(id));
    }
    entries_.emplace(id, ConvertText(text));
    return true;
}

// The pointer leads into the map itself. Adding other entries leaves it valid, but Clear, Load and
// LoadText end its life.
const std::string* HelpManager::FindEntry(std::int32_t id) const {
    const auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : &found->second;
}

std::string HelpManager::GetHelpText(std::int32_t id) const {
    if (id == 0) {
        return kNoHelpText;
    }
    const std::string* entry = FindEntry(id);
    if (entry == nullptr) {
        std::string message = Format("Could not load help text for help ID %d. Please contact support at ",
                                     static_cast<int>(id));
        message += supportAddress_;
        message += " quoting the help ID that could not be found. Thank-you!";
        CutTo(message, kMessageLimit);
        return message;
    }
    // Without a class table a class help shows its own text alone.
    if (id < 0 || classTable_ == nullptr) {
        return *entry;
    }
    // The description takes at most 4095 bytes of the 4351, so at least 256 remain for the entry's
    // own text.
    std::string combined = DescribeItem(id);
    CutTo(combined, kCombinedLimit);
    combined += *entry;
    CutTo(combined, kCombinedLimit);
    return combined;
}

// A line is left out when the table lacks its property, while a missing session leaves the label
// with an empty value. Categories 1 to 6 go on to the mining rate below the switch; others return
// from the default branch.
std::string HelpManager::DescribeItem(std::int32_t classId) const {
    if (classTable_ == nullptr) {
        return "\n\n";
    }
    const HelpClassTable& table = *classTable_;
    std::string text = table.GetClassName(classId) + " ";
    CapitaliseFirst(text);
    float value = 0.0f;
    std::int32_t level = 0;
    const auto sizeText = [this](float v) { return session_ ? session_->SizeText(v) : std::string(); };
    const std::int32_t category = table.GetClassCategory(classId);
    switch (category) {
        case 1: {
            text += "(Vehicle)\n\n";
            if (table.GetFloatProperty(classId, kFloatArmour, value)) {
                text += "Armour: " + sizeText(value) + "\n";
            }
            if (table.GetFloatProperty(classId, kFloatManeuverability, value)) {
                text += "Maneuverability: " + (session_ ? session_->RangeText(value) : std::string()) + "\n";
            }
            float speed = 0.0f;
            if (table.GetFloatProperty(classId, kFloatSpeed, speed)) {
                // A stored speed of 0.05 shows as 90 km/h.
                text += Format("Maximum speed: %.0f km/h\n", static_cast<double>(speed) * 1800.0);
                std::int32_t fuel = 0;
                float use = 0.0f;
                float amount = 0.0f;
                // The order matters: fuel must be read and found within 0 to 5 before it serves as
                // a slot, and use must be above 0 before the division.
                if (table.GetIntProperty(classId, kIntFuelResource, fuel) &&
                    table.GetFloatProperty(classId, kFloatFuelUse, use) && fuel >= 0 && fuel < 6 &&
                    use > 0.0f && table.GetSlotValue(classId, fuel, amount)) {
                    const double seconds = static_cast<double>(amount) / static_cast<double>(use);
                    const std::string resource =
                        session_ ? session_->ResourceName(fuel) : PieResourceName(fuel);
                    text += Format("Maximum range: %.1f km (fuel is %s)\n",
                                   static_cast<double>(speed) * core::kStepsPerSecond * seconds * 0.01,
                                   resource.c_str());
                    // A value from the class file becomes an integer only when it fits.
                    if (std::isfinite(seconds) && seconds >= 0.0 && seconds < 2147483647.0) {
                        // An amount of 3662.5 used at 0.5 lasts 7325 seconds and shows as
                        // 2h:02m.05s: two whole hours, 122 minutes less those hours, and 5 seconds
                        // over.
                        const auto s = static_cast<std::int32_t>(seconds);
                        text +=
                            Format("Maximum range in: %dh:%02dm.%02ds\n", s / 3600, (s / 60) % 60, s % 60);
                    }
                }
            }
            break;
        }
        case 2:
            text += "(Building)\n\n";
            if (table.GetFloatProperty(classId, kFloatArmour, value)) {
                text += "Armour: " + sizeText(value) + "\n";
            }
            if (table.GetIntProperty(classId, kIntFootprint, level)) {
                text +=
                    "Building's footprint: " + (session_ ? session_->LevelText(level) : std::string()) + "\n";
            }
            break;
        case 3:
            text += "(Weapon)\n\n";
            break;
        case 4:
            text += "(Ancient Vurizu Relic)\n\n";
            break;
        case 5:
            text += "(Neutral or nature object)\n\n";
            break;
        case 6:
            text += "(Component)\n\n";
            break;
        default:
            text += "\n\n";
            CutTo(text, kDescriptionLimit);
            return text;
    }
    if (table.GetFloatProperty(classId, kFloatMiningRate, value)) {
        const std::int32_t speed = session_ ? session_->GameSpeed() : 0;
        // A value of 10 at game speed 2 becomes 40, shown as 2.40 tons/hour and 57.60 tons/day, 24
        // times as much.
        const double factor = speed == 1 ? 2.0 : speed == 2 ? 4.0 : speed == 3 ? 8.0 : 1.0;
        const double rate = static_cast<double>(value) * factor;
        text += Format("Mining rate: %.2f tons/hour, %.2f tons/day\n", rate * 0.06, rate * 1.44);
    }
    text += "\n";
    CutTo(text, kDescriptionLimit);
    return text;
}

std::string HelpManager::GetItemTip(std::int32_t classId) const {
    // Ids below 1 are turned away because fixed pages live in the same map under negative ids and
    // are not classes.
    const std::string* entry = classId >= 1 ? FindEntry(classId) : nullptr;
    if (classTable_ == nullptr || entry == nullptr) {
        return kNoHelpText;
    }
    std::string plain = StripMarkup(*entry);
    static constexpr std::string_view kUnitList = "Unit List";
    // The search goes on from the place of the erased words, since the text behind them has moved
    // there.
    for (std::size_t at = plain.find(kUnitList); at != std::string::npos; at = plain.find(kUnitList, at)) {
        plain.erase(at, kUnitList.size());
    }
    // Blanks may be left by the words taken out, and by the line feed at the end of an index line,
    // which ConvertText turned into one.
    while (!plain.empty() && IsTrailingSpace(plain.back())) {
        plain.pop_back();
    }
    std::string tip = classTable_->GetClassName(classId) + ": " + plain;
    CutTo(tip, kDescriptionLimit);
    CapitaliseFirst(tip);
    return tip;
}

// Tags do not nest: the first closing bracket ends one, a lone closing bracket is dropped, and an
// opening bracket that is never closed drops the rest of the text.
std::string HelpManager::StripMarkup(std::string_view text) {
    std::string plain;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            plain.push_back(c);
        }
    }
    return plain;
}

// Opening the file is the test for its presence. What comes back is the Windows form with the
// folder in front, not the resolved path that was opened: id 12 with "_thumb" under "Data" gives
// Data\Help\Illustrations\12_thumb.png.
std::optional<std::string> HelpManager::PicturePath(std::int32_t id, const char* suffix) const {
    const std::string path = Format("Help\\Illustrations\\%d%s.png", static_cast<int>(id), suffix);
    std::ifstream file(platform::PathResolver::Resolve(path, folder_), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return folder_.empty() ? path : folder_ + "\\" + path;
}

std::optional<std::string> HelpManager::GetIllustrationPath(std::int32_t id) const {
    return PicturePath(id, "");
}

std::optional<std::string> HelpManager::GetThumbnailPath(std::int32_t id) const {
    return PicturePath(id, "_thumb");
}

// Gives -1 both without a table and for a class that lacks the property.
std::int32_t HelpManager::GetItemMeshIndex(std::int32_t classId) const {
    std::int32_t mesh = -1;
    if (classTable_ == nullptr || !classTable_->GetIntProperty(classId, kMeshProperty, mesh)) {
        return -1;
    }
    return mesh;
}

// Without a table this gives the -1 that the table uses for a missing class, so callers need one
// test for both.
std::int32_t HelpManager::GetItemCategory(std::int32_t classId) const {
    return classTable_ == nullptr ? -1 : classTable_->GetClassCategory(classId);
}

}  // namespace client
