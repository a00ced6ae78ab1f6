/*
 * Loads a text file that maps keys, buttons and mouse movement to action numbers, and looks up the
 * action for an input event. Load and LoadText reset the state, feed numbered lines to ReadLine
 * and let Finish decide whether the package is usable. ReadLine tidies a line and picks a parser
 * by its command; the parsers append to actions_, whose order matters because FindAction searches
 * it from the end.
 */
#include "client/hunting/InteractionPackage.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "client/hunting/HuntingLogCodes.h"
#include "client/hunting/HuntingText.h"
#include "core/ClientMessageLog.h"
#include "core/LeadingInt32.h"
#include "core/TextEdit.h"
#include "platform/base/LineReader.h"
#include "platform/base/PathResolver.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::TheLog;
using platform::PathResolver;

// Lines of a package file and the arguments of a line are cut here.
constexpr std::size_t kMaxLine = 254;
// A key or button name keeps at most this many characters.
constexpr std::size_t kMaxKeyName = 62;

struct Named {
    std::string_view name;
    std::int32_t value;
};

// Must stay above kButton and differ from kMouseYaw, or ReadLine would hand pitch lines to one of
// those parsers.
constexpr std::int32_t kPitchLine = 4;
constexpr Named kCommands[] = {
    {"#keydown", ARInputEvent::kKeyDown},      {"#keyup", ARInputEvent::kKeyUp},
    {"#specialbutton", ARInputEvent::kButton}, {"#mousemoveyaw", ARInputEvent::kMouseYaw},
    {"#mousemovepitch", kPitchLine},
};
constexpr Named kSpecialActions[] = {
    {"$zoomtoggle", kActionZoomToggle},
    {"$chattoggle", kActionChatToggle},
    {"$togglemouseptr", kActionMousePointerToggle},
    {"$toggleoptionswindow", kActionOptionsWindowToggle},
};
// Negative values keep the arrows apart from character codes and from numeric codes, which start
// with 0 and so are not negative.
constexpr Named kKeyNames[] = {{"$leftarrow", -3}, {"$rightarrow", -4}, {"$uparrow", -1}, {"$downarrow", -2}};
constexpr Named kButtonNames[] = {{"$lmb", 1}, {"$rmb", 2}, {"$mmb", 3}};
constexpr Named kDataKinds[] = {
    {"%ptragent", kDataPointerAgent},
    {"%camlookdir", kDataCameraLook},
    {"%ptragentandcamlookdir", kDataPointerAgentAndCameraLook},
    {"%compassheadingplusyawdelta", kDataYaw},
};

template <std::size_t N>
const Named* Find(const Named (&table)[N], std::string_view name) {
    for (const Named& row : table) {
        if (PathResolver::EqualsIgnoreCase(row.name, name)) {
            return &row;
        }
    }
    return nullptr;
}

std::string_view UpToBlank(std::string_view text) {
    return text.substr(0, text.find(' '));
}

// The key a package line names from `at` on; nothing on failure.
std::optional<std::pair<std::int32_t, std::int32_t>> ReadKeyName(std::string_view text, bool buttons) {
    // Modifier marks may come in any order and number before the key, and the first key found ends
    // the scan. With buttons set, " s*$lmb" gives kShift | kRepeat and button 1.
    std::int32_t modifiers = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        switch (c) {
            case ' ':
                continue;
            case 's':
                modifiers |= InteractionPackage::kShift;
                continue;
            case 'c':
                modifiers |= InteractionPackage::kCtrl;
                continue;
            case '^':
                modifiers |= InteractionPackage::kMark;
                continue;
            case '*':
                modifiers |= InteractionPackage::kRepeat;
                continue;
            case '\'':
            case '"': {
                // Needs one character and the same quote again, so 'a" fails; the size test comes
                // first to keep the index in range.
                if (buttons || at + 2 >= text.size() || text[at + 2] != c) {
                    return std::nullopt;
                }
                const auto code = static_cast<unsigned char>(text[at + 1]);
                if (code < 32 || code > 254) {
                    return std::nullopt;
                }
                return std::pair{modifiers, static_cast<std::int32_t>(code)};
            }
            case '0':
                // A numeric code has to begin with 0, which makes it hexadecimal or octal: 0x20 is
                // 32 and 010 is 8, while a plain 32 falls to the default case and fails. Button
                // lines skip the zero.
                if (buttons) {
                    continue;
                }
                return std::pair{modifiers, LeadingAutoBase(text.substr(at))};
            case '$': {
                const std::string_view name = UpToBlank(text.substr(at)).substr(0, kMaxKeyName);
                const Named* key = buttons ? Find(kButtonNames, name) : Find(kKeyNames, name);
                if (key == nullptr) {
                    return std::nullopt;
                }
                return std::pair{modifiers, key->value};
            }
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

// A failed load is not reported to the creator; the object then simply holds no actions and
// FindAction returns false.
InteractionPackage::InteractionPackage(std::int32_t number1, std::int32_t number2, AgentId agent,
                                       std::string base)
    : number1_(number1), number2_(number2), agent_(agent), base_(std::move(base)) {
    (void)Load();
}

// Numbers 3 and -1 give M4IP_3_-1.mips. Two 32-bit numbers take at most 11 characters each, so the
// buffer is ample.
std::string InteractionPackage::Path() const {
    char path[256];
    std::snprintf(path, sizeof path, "Assets\\Binaries\\M4IP_%-ld_%-ld.mips", static_cast<long>(number1_),
                  static_cast<long>(number2_));
    return path;
}

bool InteractionPackage::Load() {
    actions_.clear();
    warnings_ = 0;
    loaded_ = false;
    const std::string path = Path();
    platform::LineReader reader =
        platform::LineReader::FromFile(PathResolver::Resolve(path, base_), kMaxLine);
    if (reader.error()) {
        return ClientMessageLog::Log(TheLog(), kLogPackageMissing, 0, "[%s]", path.c_str());
    }
    std::string line;
    std::int32_t lines = 0;
    while (reader.Next(line)) {
        ReadLine(line, ++lines);
    }
    return Finish(lines);
}

// Parses like Load but from memory, replacing the actions held before.
bool InteractionPackage::LoadText(std::string_view text) {
    actions_.clear();
    warnings_ = 0;
    loaded_ = false;
    platform::LineReader reader(text, kMaxLine);
    std::string line;
    std::int32_t lines = 0;
    while (reader.Next(line)) {
        ReadLine(line, ++lines);
    }
    return Finish(lines);
}

// One usable action is enough: a package with warnings still counts as loaded, while one with no
// actions leaves loaded_ false.
bool InteractionPackage::Finish(std::int32_t lines) {
    if (actions_.empty()) {
        return ClientMessageLog::Log(TheLog(), kLogPackageEmpty, 0,
                                     "IPK %-ld:%-ld; %-ld warnings, %-ld lines, %-ld actions",
                                     static_cast<long>(number1_), static_cast<long>(number2_),
                                     static_cast<long>(warnings_), static_cast<long>(lines), 0L);
    }
    ClientMessageLog::Log(TheLog(), 0, 0,
                          "IPK %-ld:%-ld; ready for use... (%-ld mapped actions, %ld warnings)",
                          static_cast<long>(number1_), static_cast<long>(number2_),
                          static_cast<long>(actions_.size()), static_cast<long>(warnings_));
    loaded_ = true;
    return true;
}

void InteractionPackage::Unload() {
    actions_.clear();
    warnings_ = 0;
    loaded_ = false;
    ClientMessageLog::Log(TheLog(), 0, 0, "InteractionPackage(%-ld:%-ld): Unloaded",
                          static_cast<long>(number1_), static_cast<long>(number2_));
}

// Lines with a bad header, no parameters or an unknown command are logged but not counted in
// warnings_; lines whose arguments fail to parse are counted but not logged.
void InteractionPackage::ReadLine(std::string_view raw, std::int32_t line) {
    std::string text(raw.substr(0, raw.find('\0')));
    // The text is rewritten in its own buffer, so its size may no longer match the content. It is
    // measured again up to the terminator and cut at a line feed.
    core::NormaliseLine(text.data(), text.c_str(), true);
    const std::string_view normalised(text.c_str());
    text.resize(normalised.substr(0, normalised.find('\n')).size());
    // Trailing blanks must go because ParseKeyLine compares the data name with the whole rest of
    // the line. It also means that a blank found below has something after it.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    // Blank and very short lines are skipped silently, though they still count in the line
    // numbers.
    if (text.size() < 3) {
        return;
    }
    if (text[0] != '#') {
        ClientMessageLog::Log(TheLog(), kLogPackageBadLine, 0, "line %-ld; bad header",
                              static_cast<long>(line));
        return;
    }
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        ClientMessageLog::Log(TheLog(), kLogPackageBadLine, 0, "line %-ld; command without parameters!",
                              static_cast<long>(line));
        return;
    }
    const std::string command = text.substr(0, blank);
    const Named* kind = Find(kCommands, command);
    if (kind == nullptr) {
        ClientMessageLog::Log(TheLog(), kLogPackageBadLine, 0, "line %-ld; command '%s' is unknown",
                              static_cast<long>(line), command.c_str());
        return;
    }
    const std::string_view arguments = std::string_view(text).substr(blank + 1, kMaxLine);
    bool parsed = true;
    // Relies on the key and button kinds being numbered no higher than kButton. A pitch line
    // matches neither branch, so it adds no action and no warning.
    if (kind->value <= ARInputEvent::kButton) {
        parsed = ParseKeyLine(arguments, kind->value, kind->value == ARInputEvent::kButton);
    } else if (kind->value == ARInputEvent::kMouseYaw) {
        parsed = ParseYawLine(arguments);
    }
    if (!parsed) {
        ++warnings_;
    }
}

// Takes the action, then the key, then an optional data name. The arguments 12 s"w" %camlookdir
// give action 12, kShift, key 119 and kDataCameraLook.
bool InteractionPackage::ParseKeyLine(std::string_view arguments, std::int32_t kind, bool buttons) {
    if (arguments.empty()) {
        return false;
    }
    std::int32_t actionId = 0;
    const char first = arguments[0];
    if ((first >= '0' && first <= '9') || first == '-') {
        actionId = core::LeadingInt32(arguments).value_or(0);
    } else if (first == '$') {
        const Named* special = Find(kSpecialActions, UpToBlank(arguments));
        if (special == nullptr) {
            return false;
        }
        actionId = special->value;
    } else {
        return false;
    }
    const std::size_t blank = arguments.find(' ');
    if (blank == std::string_view::npos) {
        return false;
    }
    const auto key = ReadKeyName(arguments.substr(blank), buttons);
    if (!key) {
        return false;
    }
    std::int32_t dataKind = kDataNone;
    // An unknown data name is not an error: the action is kept with kDataNone.
    if (const std::size_t percent = arguments.find('%', blank); percent != std::string_view::npos) {
        if (const Named* data = Find(kDataKinds, arguments.substr(percent))) {
            dataKind = data->value;
        }
    }
    actions_.push_back({kind, key->first, key->second, actionId, dataKind});
    return true;
}

// Text without a leading number gives action 0. The entry has no modifiers and no repeat mark, so
// it matches only events with key 0, without shift or ctrl, and with kFirstPress set.
bool InteractionPackage::ParseYawLine(std::string_view arguments) {
    if (arguments.empty()) {
        return false;
    }
    actions_.push_back({ARInputEvent::kMouseYaw, 0, 0, core::LeadingInt32(arguments).value_or(0), kDataYaw});
    return true;
}

// Leaves found untouched when nothing matches.
bool InteractionPackage::FindAction(const ARInputEvent& event, Found& found) const {
    constexpr std::int32_t kShiftAndCtrl = kShift | kCtrl;
    static_assert(kShift == ARInputEvent::kShift && kCtrl == ARInputEvent::kCtrl,
                  "one bit for each modifier");
    // Going backwards lets a later line override an earlier one for the same input.
    for (auto action = actions_.rbegin(); action != actions_.rend(); ++action) {
        // Shift and ctrl must match exactly: a line with only s does not answer shift and ctrl
        // together. kMark is not compared. Without kRepeat an action answers only events flagged
        // as a first press.
        if (action->eventKind == event.kind && action->key == event.key &&
            (action->modifiers & kShiftAndCtrl) == (event.flags & kShiftAndCtrl) &&
            ((action->modifiers & kRepeat) != 0 || (event.flags & ARInputEvent::kFirstPress) != 0)) {
            found = {action->actionId, action->dataKind, agent_};
            return true;
        }
    }
    return false;
}

}  // namespace client
